// Molvar.ini and TrackData.txt: the start-up read with its messages and replay, the shutdown write.
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "app/AppTesting.h"
#include "app/Options.h"
#include "core/Numbers.h"

namespace molvar {
namespace {

using namespace testing;

// Settings line k with its label and `value`.
std::string Line(int k, const std::string& value) { return SettingsLabel(k) + value; }

// A golden settings file with some lines replaced; each new line goes where its leading number says.
std::string Edited(const std::string& golden, const std::vector<std::string>& newLines) {
  // Splits the golden file at CR LF so index k holds settings line k; lines.at throws if a
  // replacement's number is past the end instead of growing the file.
  auto lines = CrLfLines(Golden("settings/" + golden));
  // The first two characters must be the decimal line number that std::stoul reads, so "09" and
  // "10" both work. The whole stored line is replaced, label included.
  for (const std::string& l : newLines) lines.at(std::stoul(l.substr(0, 2))) = l;
  // Joined back with CR LF, the line end SaveSettings writes, so the result can be compared byte
  // for byte with a written file.
  return CrLfJoined(lines);
}

// The ini is written before LoadSettings runs because the load reads Molvar.ini from the test's
// program folder at that moment; a later write would not be seen.
void Start(TestProgram& t, const std::string& ini) {
  WriteFile(t.folder.File("Molvar.ini"), ini);
  LoadSettings(*t);
}

// A failed save is recorded as a test failure, and whatever file is there is still returned for
// the comparison that follows.
std::string Written(TestProgram& t) {
  EXPECT_TRUE(SaveSettings(*t));
  return ReadFile(t.folder.File("Molvar.ini"));
}

// The number in the start-up's "Ini file contains errors" box, 0 when no box was shown.
int IniErrorShown(const TestProgram& t) {
  // Every box the program showed during the test is taken, not only the start-up one, so any extra
  // box makes the size check below fail.
  const auto boxes = t.platform.Messages();
  if (boxes.empty()) return 0;
  EXPECT_EQ(boxes.size(), 1u);
  const std::size_t at = boxes[0].text.find("Error number: ");
  // -1 stands for a box with no error number. It matches no expected number, 0 included.
  if (at == std::string::npos) return -1;
  // 14 is the length of "Error number: ", so stoi reads the digits that follow it and stops at the
  // first non-digit.
  const int number = std::stoi(boxes[0].text.substr(at + 14));
  // The whole box is rebuilt from the number, so the text, title, buttons and icon must all match,
  // not only the number.
  ExpectBox(boxes[0],
            kIniErrorStart + std::to_string(number) +
                "\r\nIt should fix itself next time you run the program.\r\n"
                "If not, look at the ini file for any pathname errors.\r\n If that doesn't work, send me an email.",
            " No big deal, but...", MsgButtons::OK, MsgIcon::Information);
  return number;
}

TEST(LoadSettings, FirstRunWelcomesAndSavesTheDefaults) {
  TestProgram t;
  // No Molvar.ini was written, so the load takes the first-run path.
  LoadSettings(*t);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  ExpectBox(boxes[0],
            "Please read the help file before you use the program.\r\n"
            "(The help file is web-based and is under the \"Help\" menu.)\r\n"
            "Also, positioning the cursor over any control will pop up a help box.\r\n"
            "If there's something you still can't figure out, email me.\r\n"
            " (there is an email link in the help file)",
            " Welcome to Molvar...", MsgButtons::OK, MsgIcon::Information);
  // The initial values took effect as clicks would: auto name locks the title. No track data
  // either: refresh is off and no information text.
  EXPECT_FALSE(t->frmMain.txtTitle.Enabled);
  EXPECT_FALSE(t->frmMain.cmdRefresh.Enabled);
  EXPECT_EQ(t->frmMain.txtInfo.Text, "");
  EXPECT_TRUE(std::filesystem::exists(t.folder.File("agwpe.txt")));

  EXPECT_EQ(Written(t), Golden("settings/defaults.ini", t->ProgramFolder));
  struct stat st {};
  ASSERT_EQ(::stat(t.folder.File("Molvar.ini").c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits. 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the FTP password is in it
}

// Every line lands where it belongs (a round trip alone would not see two lines swapped both
// ways): what the program holds for line k, in the line's written form, is the file's value of
// line k. Then what the replay after the file sets, and the write gives the file back.
TEST(LoadSettings, EveryValueChangedIsRestoredAndWrittenBackUnchanged) {
  TestProgram t;
  const std::string changed = Golden("settings/changed.ini");
  Start(t, changed);
  // 0 means no box was shown at all, so the file was read to its end.
  EXPECT_EQ(IniErrorShown(t), 0);

  Molvar& m = *t;
  auto& f = m.frmMain;
  const auto I = [](long long v) { return IntToText(v); };
  const auto B = [](bool b) { return std::string(b ? "True" : "False"); };
  const std::vector<std::pair<int, std::string>> held = {
      {1, m.InputTrackPath}, {2, m.InputWaypointPath}, {3, m.OutputTrackPath}, {4, m.OutputPlacemarkPath},
      {5, m.TextEditorPath}, {6, m.GoogleEarthPath}, {7, I(f.chkSplitColor(0).Value)}, {8, I(f.chkSplitColor(1).Value)},
      {9, I(m.UserColorPointer)}, {10, f.txtTitle.Text}, {11, I(f.comboAltitude.ListIndex)},
      {12, I(SelectedIndex(f.optWptTitle))}, {13, I(f.chkUseFilename.Value)}, {14, I(m.frmIconSelect.chkCustomIcon.Value)},
      {15, f.txtEyeAlt.Text}, {16, f.txtHeading.Text}, {17, f.txtTilt.Text}, {18, I(SelectedIndex(f.mnuComNumber))},
      {19, I(SelectedIndex(f.mnuComBaud))}, {20, f.txtGErefresh.Text}, {21, I(m.IconPalette)}, {22, I(m.IconX)},
      {23, I(m.IconY)}, {24, I(SelectedIndex(f.mnuModeItem))}, {25, I(f.window.Left)}, {26, I(f.window.Top)},
      {27, I(SelectedIndex(f.optNorthUp))}, {28, I(m.IconHintAnswer)}, {29, f.txtGMT.Text}, {30, I(m.CollapseSegments)},
      {31, I(f.chkFastest.Value)}, {32, I(m.AutoOpen)}, {33, I(f.chkStartFinish.Value)}, {34, I(f.sldrWidth.Value)},
      {35, I(f.sldrFade.Value)}, {36, I(f.chkDetailed.Value)}, {37, I(m.SpeedGain)}, {38, f.txtCallSign.Text},
      {39, I(SelectedIndex(f.mnuUnitsItem))}, {40, I(SelectedIndex(f.mnuDistItem))}, {41, I(f.chkHalfSize.Value)},
      {42, I(f.comboTrackFileType.ListIndex)}, {43, I(SelectedIndex(f.optWptFileType))}, {44, I(m.SplitIfStopped)},
      {46, f.txtTrkLimit.Text}, {47, B(f.mnuOnTop.Checked)}, {48, B(f.mnuIgnore.Checked)}, {49, I(f.chkBalloon.Value)},
      {50, I(f.chkMoving.Value)}, {51, I(SelectedIndex(f.mnuOutputMode))}, {52, m.FtpUserName}, {53, m.FtpPassword},
      {54, m.FtpServer}, {55, m.FtpDirectory}, {56, m.FtpHttpPath}, {57, B(f.mnuAutoFtp(0).Checked)},
      {58, DoubleToText(m.FtpUploadRate)}, {59, m.EmailSignature}, {60, I(f.chkMoreInfo.Value)},
      {61, I(f.chkPort(0).Value)}, {62, I(f.chkPort(1).Value)}, {63, I(f.chkSplitColor(2).Value)},
      {64, I(f.chkGPGGA.Value)}};
  const auto lines = CrLfLines(changed);
  // Each value starts at column 27, the width of every label. For example, "53 FTP setup -
  // password  = " is 27 characters.
  for (const auto& [k, value] : held) EXPECT_EQ(value, lines.at(static_cast<std::size_t>(k)).substr(27)) << "line " << k;

  // What the values set off.
  EXPECT_EQ(m.ColorVaryMode, 2);
  EXPECT_EQ(f.ColorSample.BackColor, m.DisplayColorTable[7]);
  EXPECT_TRUE(f.txtTitle.Enabled);  // auto name is off
  EXPECT_TRUE(f.sldrGain.Enabled);
  EXPECT_TRUE(f.optWptTitle(2).Enabled);
  // -330 minutes is -5.5 hours times 60, the same conversion the GMT test below shows with 5.75
  // giving 345.
  EXPECT_EQ(m.GmtMinutes, -330);
  EXPECT_EQ(f.chkUseSplit.Value, 0);  // collapsing cleared it
  // These are the factor and labels the unit tests below show for mph speed and metre altitude.
  EXPECT_EQ(std::tuple(m.UnitFactor, m.SpeedUnitLabel, m.AltitudeUnitLabel, f.Label2.Caption),
            std::tuple(0.6213712, " mph", " meters", "Meters"));
  EXPECT_EQ(f.cmdOpen.Caption, "FTP for Gmap");
  EXPECT_TRUE(f.mnuAutoFtp(1).Enabled);
  // The write must give the file back byte for byte, so none of the replayed effects above altered
  // a stored value.
  EXPECT_EQ(Written(t), changed);
}

// Back slashes, drive letters and blanks are plain text; the reserved line is written in its own
// form whatever it held.
TEST(LoadSettings, WindowsPathsAreKeptAsText) {
  TestProgram t;
  Start(t, Golden("settings/windows-paths.ini"));
  EXPECT_EQ(IniErrorShown(t), 0);
  // In C++ escapes this is two back slashes at the start, then single ones, exactly as in the
  // file.
  EXPECT_EQ(t->OutputPlacemarkPath, "\\\\server\\share\\placemarks");
  EXPECT_EQ(Written(t), Edited("windows-paths.ini", {"45 reserved              = 1"}));
}

// Lines of the defaults file replaced, read and written back: each line's read form, range and
// replay show in what is written.
TEST(LoadSettings, EditedLinesAreWrittenBackAsRead) {
  struct Case {
    const char* name;
    std::vector<std::string> read;     // over the defaults
    std::vector<std::string> written;  // over the defaults
  };
  // Each case replaces a few lines. An empty written list means every replaced line came back as
  // its default, which is how a rejected value shows. The value starts two characters after the
  // first equals sign, so "path=http" loses its h. A line with no equals sign loses only its first
  // character, so "10 no..." becomes "0 no...". Whole numbers round down, so -0.5 gives -1.
  const std::vector<Case> cases = {
      {"whole numbers round down", {Line(22, "12.7"), Line(28, "-0.5")}, {Line(22, "12"), Line(28, "-1")}},
      {"rounded numbers go to the nearest, ties to even",
       {Line(35, "127.5"), Line(49, "0.6"), Line(50, "1.9")},
       {Line(35, "128"), Line(49, "1"), Line(50, "1")}},
      {"leading numbers never fail",
       {Line(58, "often"), Line(60, "1st"), Line(61, " 1e0x")},
       {Line(58, "0"), Line(60, "1"), Line(61, "1")}},
      {"true in any case, or a number not 0",
       {Line(47, " TRUE "), Line(48, "-2"), Line(57, "1")},
       {Line(47, "True"), Line(48, "True"), Line(57, "True")}},
      {"check boxes take only 0 and 1", {Line(31, "2"), Line(13, "-1"), Line(62, "1.2")}, {}},
      {"the value starts after the first equals sign",
       {"53 FTP setup - password  = a=b = c", "56 path=http://x.org/?q=1", "10 no equals sign here"},
       {Line(53, "a=b = c"), Line(56, "ttp://x.org/?q=1"), Line(10, "0 no equals sign here")}},
      // A choice outside its range counts as no line at all.
      {"tops of the ranges",
       {Line(9, "9"), Line(11, "3"), Line(12, "2"), Line(18, "10"), Line(19, "5"), Line(39, "2"), Line(42, "8")},
       {Line(9, "9"), Line(11, "3"), Line(12, "2"), Line(18, "10"), Line(19, "5"), Line(39, "2"), Line(42, "8")}},
      {"past the ranges",
       {Line(9, "10"), Line(11, "4"), Line(12, "3"), Line(18, "11"), Line(19, "6"), Line(24, "6"), Line(27, "2"),
        Line(39, "3"), Line(40, "2"), Line(42, "9"), Line(43, "2"), Line(51, "2")},
       {}},
      {"below the ranges", {Line(9, "-1"), Line(11, "-1"), Line(18, "0"), Line(24, "-1"), Line(39, "-1")}, {}},
      {"positions, icon and width brought back into range",
       {Line(25, "-200"), Line(26, "9000"), Line(21, "4"), Line(22, "257"), Line(23, "256"), Line(34, "12")},
       {Line(25, "0"), Line(26, "5000"), Line(21, "0"), Line(22, "0"), Line(23, "256"), Line(34, "8")}},
      {"positions past the other edges",
       {Line(25, "8001"), Line(26, "-1"), Line(21, "-1")},
       {Line(25, "8000"), Line(26, "0"), Line(21, "0")}},
      {"a stored waypoint mode refuses speed as altitude",
       {Line(11, "3"), Line(24, "1")},
       {Line(11, "2"), Line(24, "1")}},
      // The colour choices exclude each other: a later checked one clears those before.
      {"colour by segment", {Line(7, "1")}, {Line(7, "1")}},
      {"colour by date over segment", {Line(7, "1"), Line(8, "1")}, {Line(8, "1")}},
      {"colour by flag over both", {Line(7, "1"), Line(8, "1"), Line(63, "1")}, {Line(63, "1")}},
      {"colour by flag from a leading number", {Line(63, "1x")}, {Line(63, "1")}},
  };
  // A new TestProgram for each case, so nothing read in one case carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    Start(t, Edited("defaults.ini", c.read));
    // Out-of-range and rounded values never raise the error box. Only values a line cannot hold do
    // that, as BadValuesStopReadingWithTheirErrorNumber shows.
    EXPECT_EQ(IniErrorShown(t), 0);
    EXPECT_EQ(Written(t), Edited("defaults.ini", c.written));
  }
}

// The mode is restored through the mode menu's own handler, which lays out the window.
TEST(LoadSettings, StoredModeLaysOutTheWindow) {
  TestProgram t;
  // Altitude choice 3 is refused in waypoint mode and written back as 2, the choice shown as
  // extruding to ground.
  Start(t, Edited("defaults.ini", {Line(11, "3"), Line(24, "1")}));
  EXPECT_EQ(t->frmMain.comboAltitude.Text(), " Extrude track to ground");
  EXPECT_EQ(t->frmMain.window.Caption, " Molvar - Convert Waypoints ");
  EXPECT_TRUE(t->frmMain.WptFrame.InFront);
  EXPECT_FALSE(t->frmMain.TrackFrame.InFront);
  EXPECT_FALSE(t->frmMain.chkStartFinish.Enabled);
}

// A value its line cannot hold stops the reading there: what came before stays, the rest keeps
// its default.
TEST(LoadSettings, BadValuesStopReadingWithTheirErrorNumber) {
  struct Case {
    std::string line;
    int error;
  };
  // 13 is the error for text that is not a number; "18 four" has no equals sign, so its value is
  // not a number either. 6 is the error for a number too large for its line: 40000 and -32769 lie
  // just outside the 16-bit range of -32768 to 32767.
  for (const Case& c : {Case{Line(18, ""), 13}, Case{Line(18, "four"), 13}, Case{"18 four", 13},
                        Case{Line(28, "40000"), 6}, Case{Line(35, "-32769"), 6}, Case{Line(47, "maybe"), 13},
                        Case{Line(49, "x"), 13}}) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    Start(t, Edited("changed.ini", {c.line}));
    EXPECT_EQ(IniErrorShown(t), c.error);
    // 0 is changed.ini's value, not the default, so the lines before the failure were kept.
    EXPECT_EQ(t->frmMain.chkUseFilename.Value, 0);  // line 13, before every failing line
    EXPECT_EQ(t->frmMain.chkGPGGA.Value, 0);        // line 64, after every failing line
    EXPECT_EQ(t->frmMain.txtTrkLimit.Text, std::stoi(c.line.substr(0, 2)) < 46 ? "1" : "500");
  }
}

// Lines are counted, not searched for: once one is missing every later line has the wrong number
// and keeps its default, and the file runs out before line 64 (error 62).
TEST(LoadSettings, DamagedFilesAndLineEnds) {
  const std::string changed = Golden("settings/changed.ini");
  auto withoutLine10 = CrLfLines(changed);
  withoutLine10.erase(withoutLine10.begin() + 10);
  std::string junk(3000, '\0');
  // 37 shares no factor with 256, so i*37 mod 256 runs through every byte value in each 256 bytes,
  // NUL, CR and LF included.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 37) % 256);
  struct Case {
    const char* name;
    std::string content;
    int error;
    int colour;         // line 09
    const char* title;  // line 10
  };
  for (const Case& c : {Case{"empty", "", 62, 0, ""}, Case{"binary garbage", junk, 62, 0, ""},
                        Case{"a line missing", CrLfJoined(withoutLine10), 62, 7, ""},
                        Case{"bare line feeds", Replace(changed, "\r\n", "\n"), 0, 7, "Trip = fun"},
                        Case{"bare returns", Replace(changed, "\r\n", "\r"), 0, 7, "Trip = fun"}}) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    Start(t, c.content);
    EXPECT_EQ(IniErrorShown(t), c.error);
    EXPECT_EQ(t->UserColorPointer, c.colour);
    EXPECT_EQ(t->frmMain.txtTitle.Text, c.title);
    EXPECT_EQ(t->frmMain.chkGPGGA.Value, c.error == 0 ? 1 : 0);  // line 64
  }
}

TEST(SaveSettings, WrittenForms) {
  struct Case {
    std::function<void(Molvar&)> change;
    std::string line;
  };
  // Each case pins one written form. CR and LF in the signature each become a space. The callsign
  // loses its outer blanks and is upper-cased. 16777217 needs 25 bits, so it rounds to 16777216.
  // 0.25 keeps its fraction.
  const std::vector<Case> cases = {
      {[](Molvar& m) { m.EmailSignature = "73\r\nde VE3ABC"; }, "59 Email signature       = 73  de VE3ABC"},
      {[](Molvar& m) { m.frmMain.txtCallSign.Text = "  ve3abc-9 "; }, "38 Ham radio callsign    = VE3ABC-9"},
      // Positions go through single precision, which holds 24 bits.
      {[](Molvar& m) { m.frmMain.window.Left = 16777217; }, "25 window pos. (left)    = 16777216"},
      {[](Molvar& m) { m.FtpUploadRate = 0.25; }, "58 FTP upload rate       = 0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    // Loaded with no file first, so the program holds the first-run defaults before one value is
    // changed.
    LoadSettings(*t);
    c.change(*t);
    const auto lines = CrLfLines(Written(t));
    // There are 65 entries, so the number at the front of each expected line is also its index.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines.at(std::stoul(c.line.substr(0, 2))), c.line);
  }
}

// Every point field goes into one tuple, so two points compare whole and a failure prints all of
// them. DateTime is copied into a string so it compares as text.
auto Fields(const TrackPoint& p) {
  return std::tuple(p.Latitude, p.Longitude, std::string(p.DateTime.view()), p.Altitude, p.Speed, p.Distance,
                    p.Flag, p.SegCtr, p.DayCtr);
}

TEST(TrackData, LoadsTheGoldenFileAndWritesItBack) {
  TestProgram t;
  const std::string golden = Golden("settings/TrackData.txt");
  WriteFile(t.folder.File("TrackData.txt"), golden);
  LoadTrackData(*t);
  const TrackStore& s = t->Track;
  // Points are numbered from 1, so s[1] to s[3] are the three points.
  ASSERT_EQ(s.PointCount, 3);
  EXPECT_EQ(std::tuple(t->LastSourceFile, t->OutputPath, t->OutputName),
            std::tuple("C:\\GPS\\day one.plt", "/home/ham/out/day one.kml", "day one.kml"));
  EXPECT_EQ(Fields(s[1]), std::tuple(45.1, -75.2, "2007-03-04 01:02:03 PM", 120, 12.5, 0.25, 1, 2, 3));
  EXPECT_EQ(s[2].Altitude, -15);
  EXPECT_EQ(s[3].Flag, -2);
  EXPECT_EQ(s[3].Distance, 2000.75);
  // The information text and the enabled refresh button come from a good file with at least two
  // points.
  EXPECT_EQ(t->frmMain.txtInfo.Text, " Last saved track file was day one.kml, with 3 points.");
  EXPECT_TRUE(t->frmMain.cmdRefresh.Enabled);

  // The file is removed first so the comparison sees what SaveTrackData wrote. A save that wrote
  // nothing would otherwise leave the golden file in place and pass.
  std::filesystem::remove(t.folder.File("TrackData.txt"));
  SaveTrackData(*t);
  EXPECT_EQ(ReadFile(t.folder.File("TrackData.txt")), golden);
}

TEST(TrackData, RoundTripKeepsEveryField) {
  TestProgram t;
  // The speed's last digit checks that the written form keeps full double precision.
  t.AddPoint(51.477928, -0.001545, "2010-06-01 11:59:59 PM", 3.0000000000001);
  t.AddPoint(-89.999999, 179.999999, "2010-06-02 00:00:01 AM", 1234.5678);
  t->Track[2].Altitude = 8848;
  // 32767 is the top of a 16-bit flag. A flag of 40000 fails to load, as the damaged-file cases
  // show.
  t->Track[2].Flag = 32767;
  t->Track[2].SegCtr = 2147483647;
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int. With 2147483647
  // above, these are the two ends of int32.
  t->Track[2].DayCtr = -2147483647 - 1;
  t->LastSourceFile = "/data/in.plt";
  t->OutputPath = "/data/out.kml";
  t->OutputName = "out.kml";
  SaveTrackData(*t);

  // A second program reads the file, so nothing held in memory by the first can make the round
  // trip pass.
  TestProgram u;
  WriteFile(u.folder.File("TrackData.txt"), ReadFile(t.folder.File("TrackData.txt")));
  LoadTrackData(*u);
  ASSERT_EQ(u->Track.PointCount, 2);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(Fields(t->Track[i]), Fields(u->Track[i])) << i;
  EXPECT_EQ(u->LastSourceFile, "/data/in.plt");
}

TEST(TrackData, FewerThanTwoPointsLeaveTheOldFile) {
  TestProgram t;
  WriteFile(t.folder.File("TrackData.txt"), "old\r\n");
  // One point is below the two a save needs.
  t.AddPoint(1, 2, "2010-06-01 11:59:59 PM");
  t->OutputPath = "/x.kml";
  t->OutputName = "x.kml";
  SaveTrackData(*t);
  // The old content is left byte for byte, so the save did not rewrite the file.
  EXPECT_EQ(ReadFile(t.folder.File("TrackData.txt")), "old\r\n");
}

TEST(TrackData, DamagedFilesKeepWhatWasReadBefore) {
  // The three heading lines: source file, output path and output name.
  const std::string head = "in.plt\r\n/o/out.kml\r\nout.kml\r\n";
  // Nine comma-separated fields per point, in the order Fields lists them. DayCtr is 8 here, never
  // 0.
  const std::string p1 = "1,2,2007-01-01 00:00:00 AM,3,4,5,6,7,8\r\n";
  const std::string p2 = "1.5,2.5,2007-01-01 00:00:10 AM,3,4,5,6,7,8\r\n";
  struct Case {
    const char* name;
    std::string content;
    int points;
    bool refresh;
    double latitude = 1;  // point 1, when stored
    const char* time = "2007-01-01 00:00:00 AM";
  };
  // A point is stored only when its whole line parses. Reading stops at the first bad line and
  // keeps the points before it. Refresh and the information text come only from a file read to its
  // end with at least two points. Bytes above 127 are dropped from a field, so the first point in
  // that case reads latitude 45 and time "t".
  const std::vector<Case> cases = {
      {"single point", head + p1, 1, false},
      {"eleven fields", head + p1 + p2 + "1,2,3,4,5,6,7,8,9,10,11\r\n" + p1, 2, false},
      {"ten fields are fine", head + p1 + "1,2,t,4,5,6,7,8,9,extra\r\n", 2, true},
      {"letters in a number", head + p1 + "1,x,t,4,5,6,7,8,9\r\n" + p2, 1, false},
      {"truncated point", head + p1 + p2 + "1.5,2.5,2007-01-0", 2, false},
      {"flag out of range", head + p1 + "1,2,t,4,5,6,40000,8,9\r\n", 1, false},
      {"high characters dropped from fields", head + "4\xb0" "5,2,t\xe9,3,4,5,6,7,8\r\n" + p1, 2, true, 45, "t"},
      {"binary garbage", head + std::string("\x01\xff\xfe,\x80\x81\r\n\0\0\0", 12), 0, false},
      {"no output name", "in.plt\r\n/o/out.kml\r\n\r\n" + p1 + p2, 0, false},
      {"no output path", "in.plt\r\n\r\nout.kml\r\n" + p1 + p2, 0, false},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    WriteFile(t.folder.File("TrackData.txt"), c.content);
    LoadTrackData(*t);
    EXPECT_EQ(t->Track.PointCount, c.points);
    EXPECT_EQ(t->frmMain.cmdRefresh.Enabled, c.refresh);
    EXPECT_EQ(t->frmMain.txtInfo.Text, c.refresh ? " Last saved track file was out.kml, with 2 points." : "");
    if (c.points > 0) {
      EXPECT_EQ(t->Track[1].Latitude, c.latitude);
      EXPECT_EQ(t->Track[1].DateTime.view(), c.time);
    }
    // Every point that was stored is whole: no half-filled point from a bad line.
    for (int i = 1; i <= t->Track.PointCount; ++i) {
      // Every good line here has a time and a DayCtr of 8 or 9, so an empty time or a DayCtr of 0
      // would mark a half-filled point.
      EXPECT_NE(t->Track[i].DateTime.view(), "");
      EXPECT_NE(t->Track[i].DayCtr, 0);
    }
  }
}

TEST(Options, UnitChoicesSetFactorsAndLabels) {
  TestProgram t;
  const auto speed = [&] { return std::tuple(t->UnitFactor, t->SpeedUnitLabel, t->DistanceUnitLabel); };
  // Index 2 is knots, and the menu item is checked as a click would check it.
  SelectSpeedUnits(*t, 2);
  EXPECT_EQ(speed(), std::tuple(0.5399568, " kts", " nm"));
  EXPECT_EQ(SelectedIndex(t->frmMain.mnuUnitsItem), 2);
  SelectSpeedUnits(*t, 1);
  EXPECT_EQ(speed(), std::tuple(0.6213712, " mph", " miles"));
  SelectSpeedUnits(*t, 0);
  EXPECT_EQ(speed(), std::tuple(1.0, " kph", " km"));
  SelectAltitudeUnits(*t, 1);
  EXPECT_EQ(std::tuple(t->AltitudeFactor, t->AltitudeUnitLabel, t->frmMain.Label2.Caption),
            std::tuple(1.0, " meters", "Meters"));
  // 3.28083 is feet per metre.
  SelectAltitudeUnits(*t, 0);
  EXPECT_EQ(std::tuple(t->AltitudeFactor, t->AltitudeUnitLabel, t->frmMain.Label2.Caption),
            std::tuple(3.28083, " feet", "Feet"));
}

TEST(Options, GmtTextGivesHoursAndMinutes) {
  TestProgram t;
  // Minutes are hours times 60. "-3.5h" keeps its leading number, while text with no number and
  // 1e9 both give 0.
  for (const auto& [text, hours, minutes] :
       std::vector<std::tuple<std::string, double, int>>{{"5.75", 5.75, 345}, {"-3.5h", -3.5, -210},
                                                         {"east", 0, 0}, {"", 0, 0}, {"1e9", 0, 0}}) {
    SCOPED_TRACE(text);
    t->frmMain.txtGMT.Text = text;
    ApplyGmtText(*t);
    EXPECT_EQ(t->GmtHours, hours);
    EXPECT_EQ(t->GmtMinutes, minutes);
  }
  // Bad GMT text shows no message box.
  EXPECT_TRUE(t.platform.Messages().empty());
}

// OziExplorer files have no description: leaving GPX moves the label to the comment.
TEST(Options, OziWaypointsTakeTheCommentForADescriptionLabel) {
  TestProgram t;
  // Choice 2, the description, is picked while type 1 allows it.
  SelectWptFileType(*t, 1);
  SelectWptTitle(*t, 2);
  // Switching to type 0 disables choice 2 and falls back to choice 1, the comment, and
  // PlacemarkLabelSource follows.
  SelectWptFileType(*t, 0);
  EXPECT_FALSE(t->frmMain.optWptTitle(2).Enabled);
  EXPECT_TRUE(t->frmMain.optWptTitle(1).Value);
  EXPECT_EQ(t->PlacemarkLabelSource, 1);
}

}  // namespace
}  // namespace molvar
