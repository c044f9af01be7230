/*
 * Tests for the main window's event handlers: the mode, output, on-top, ignore and help menus,
 * auto-open, the editor buttons, track clearing, refresh-rate edits, and start and shutdown. Each
 * test builds a TestProgram whose platform stub records calls and hands out queued answers for
 * message boxes, shell opens and program starts. The test sets form and program fields, calls a
 * handler, then compares controls, program state, recorded calls or files written into the test's
 * folder. Dirty and Disabled serve the mode-change test: one plants values a mode change must
 * undo, the other lists disabled controls in window order so lists compare exactly.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>
#include <variant>

#include "app/AppTesting.h"
#include "app/Events.h"
#include "app/Options.h"

namespace molvar {
namespace {

using namespace testing;

// The icon hint text must match whole, CRLF breaks included, because ExpectBox and BoxTexts
// compare full strings.
const char* const kIconHint =
    "In NMEA mode, the icon is rotated to indicate heading.\r\nChoose an arrow for an icon (palettes 3 or 4)."
    "\r\n\r\nShow this message next time?";
// Every case in the mode test expects this tip, except the change into NMEA mode.
const char* const kStartingColorTip = " Also starting color if either \"Vary\" checked ";
// Dirty plants this tip, so a mode other than NMEA passes only if the handler puts the
// starting-colour tip back.
const char* const kFixedColorTip = " Track color is fixed in NMEA mode ";

// What the common part of a mode change resets, beyond the enabled states, set the other way.
void Dirty(Molvar& m) {
  MainForm& f = m.frmMain;
  // Set to 1 so the test can see the mode change reset it to 0.
  m.Aprs.NearestMode = 1;
  f.txtTest.Text = "old test";
  f.txtInfo.Text = "old info";
  f.TrkTimer.Enabled = true;
  f.AltLabel.Visible = true;
  f.cmdSetColor.ToolTipText = kFixedColorTip;
  // Every item is checked, so the test shows the handler unchecks all but the new mode's item.
  for (auto& [i, item] : f.mnuModeItem.Items()) item.Checked = true;
}

// The disabled controls of the whole window, in the window's order.
std::vector<std::string> Disabled(MainForm& f) {
  std::vector<std::string> names;
  // Controls() gives each entry's name, its array index and a variant of pointers to the control.
  for (const auto& e : f.Controls()) {
    std::visit(
        [&](auto* c) {
          // Variant alternatives not derived from Control are dropped at compile time, so they
          // never reach the list.
          if constexpr (std::is_base_of_v<Control, std::remove_pointer_t<decltype(c)>>) {
            // Array members get their index appended: optNorthUp with index 0 becomes
            // "optNorthUp0", and kNoIndex keeps the plain name.
            if (!c->Enabled) names.push_back(e.index == kNoIndex ? e.name : e.name + std::to_string(e.index));
          }
        },
        e.control);
  }
  return names;
}

// Array position equals the mode number, so only the frame at index c.mode may be in front.
Frame MainForm::*const kModeFrames[] = {&MainForm::TrackFrame,   &MainForm::WptFrame,     &MainForm::GpsTrackFrame,
                                        &MainForm::GpsNmeaFrame, &MainForm::WebpageFrame, &MainForm::AgwFrame};

// Each mode from one that locks other controls: what the previous mode locked is free again, and
// only the new mode's own locks remain.
TEST(ProgramMode, EachModeStartsFromTheCommonState) {
  // The controls locked by every mode that turns north-up off.
  const std::vector<std::string> northUpLocked = {"optNorthUp0", "optNorthUp1", "cmdViewInBrowser", "cmdOpen",
                                                  "mnuAutoFtp1"};
  // A case gives the mode to start from, the mode to switch to, the expected caption and tip, and
  // the disabled controls in window order.
  const struct {
    int from, mode;
    const char* caption;
    const char* colorTip;
    std::vector<std::string> disabled;
  } cases[] = {
      {kModeRealTimeNmea, kModeConvertTracks, " Molvar - Convert Tracks ", kStartingColorTip, northUpLocked},
      {kModeConvertWaypoints, kModeConvertTracks, " Molvar - Convert Tracks ", kStartingColorTip, northUpLocked},
      {kModeAgw, kModeGarmin, " Molvar - Download Garmin Track ", kStartingColorTip, northUpLocked},
      {kModeRealTimeNmea, kModeAprsWeb, " Molvar - Download Track from Findu ", kStartingColorTip,
       {"cmdViewInBrowser", "cmdOpen", "mnuAutoFtp1"}},
      // No waypoints held: nothing to refresh.
      {kModeAgw, kModeConvertWaypoints, " Molvar - Convert Waypoints ", kStartingColorTip,
       {"optNorthUp0", "optNorthUp1", "chkDetailed", "chkUseSplit", "txtSpltCount", "chkUseThreshold",
        "txtSpeedThreshold", "chkCollapse", "chkSplitColor0", "chkSplitColor1", "chkSplitColor2", "cmdSetColor",
        "sldrWidth", "chkFastest", "chkStartFinish", "cmdViewInBrowser", "cmdOpen", "cmdRefresh", "mnuAutoFtp1"}},
      {kModeConvertWaypoints, kModeRealTimeNmea, " Molvar - Real-time Location (NMEA mode) ", kFixedColorTip,
       {"chkSplitIfStopped", "chkUseSplit", "txtSpltCount", "chkCollapse", "chkSplitColor0", "chkSplitColor1",
        "chkSplitColor2", "txtHeading", "chkAuto", "cmdViewInBrowser", "cmdOpen", "cmdDisplayArray",
        "mnuAutoFtp1"}},
      // Details off locks the threshold too.
      {kModeRealTimeNmea, kModeAgw, " AGW Packet Engine ", kStartingColorTip,
       {"optNorthUp0", "optNorthUp1", "chkDetailed", "chkUseThreshold", "txtSpeedThreshold", "chkAuto",
        "cmdViewInBrowser", "cmdOpen", "OptionsFrame", "mnuAutoFtp1"}},
  };
  for (const auto& c : cases) {
    // A fresh program for each case, so no locks carry over from the previous case.
    TestProgram t;
    MainForm& f = t->frmMain;
    // A stored "No" keeps the icon hint box from appearing when a case enters NMEA mode.
    t->IconHintAnswer = kAnswerNo;
    // Entering the from-mode first sets its locks; the result then shows they are released when
    // the second mode is entered.
    mnuModeItem_Click(*t, c.from);
    // Dirty comes after the first switch, so only the second switch can have cleared these values.
    Dirty(*t);
    mnuModeItem_Click(*t, c.mode);
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(t->ProgramMode, c.mode);
    EXPECT_EQ(f.window.Caption, c.caption);
    // Six frames, one for each mode from 0 to 5.
    for (int i = 0; i < 6; ++i) EXPECT_EQ((f.*kModeFrames[i]).InFront, i == c.mode) << i;
    for (const auto& [i, item] : f.mnuModeItem.Items()) EXPECT_EQ(item.Checked, i == c.mode) << i;
    EXPECT_EQ(Disabled(f), c.disabled);
    EXPECT_EQ(f.cmdSetColor.ToolTipText, c.colorTip);
    EXPECT_EQ(t->Aprs.NearestMode, 0);
    EXPECT_EQ(f.txtTest.Text, "");
    EXPECT_EQ(f.txtInfo.Text, "");
    EXPECT_FALSE(f.TrkTimer.Enabled);
    EXPECT_FALSE(f.AltLabel.Visible);
  }
}

// With waypoints held, refresh stays usable; an altitude above the ground shows the note.
TEST(ProgramMode, WaypointsTurnSpeedAsAltitudeIntoExtrude) {
  TestProgram t;
  MainForm& f = t->frmMain;
  // One waypoint is held, which keeps cmdRefresh enabled in waypoint mode.
  t->Waypoints.Add();
  // The lambda reads the three values together, so one comparison checks the altitude mode, the
  // list and the gain slider.
  const auto altitude = [&] { return std::tuple(t->AltitudeMode, f.comboAltitude.ListIndex, f.sldrGain.Enabled); };
  f.comboAltitude.ListIndex = 3;
  // In the starting mode, list entry 3 sets AltitudeMode 3 and enables the gain slider.
  comboAltitude_Click(*t);
  EXPECT_EQ(altitude(), std::tuple(3, 3, true));
  // Mode 1 cannot take entry 3: it becomes 2, the extrude entry, and the gain controls are
  // disabled.
  mnuModeItem_Click(*t, 1);
  EXPECT_EQ(altitude(), std::tuple(2, 2, false));
  EXPECT_EQ(f.comboAltitude.Text(), " Extrude track to ground");
  EXPECT_FALSE(f.lblGain.Enabled);
  EXPECT_TRUE(f.AltLabel.Visible);
  EXPECT_TRUE(f.cmdRefresh.Enabled);

  // In waypoint mode the list refuses the speed entry.
  f.comboAltitude.ListIndex = 3;
  // Choosing entry 3 again in waypoint mode leaves entry 2 in place.
  comboAltitude_Click(*t);
  EXPECT_EQ(altitude(), std::tuple(2, 2, false));
  f.comboAltitude.ListIndex = 0;
  // Entry 0 hides the altitude note.
  comboAltitude_Click(*t);
  EXPECT_FALSE(f.AltLabel.Visible);
}

TEST(ProgramMode, RealTimeNmeaFixesColourAndAsksAboutIcons) {
  TestProgram t;
  MainForm& f = t->frmMain;
  f.chkSplitColor(1).Value = 1;
  // Checking split colour 1 and collapsing gives ColorVaryMode 2; the asserts make sure the reset
  // at 143 starts from a non-zero mode.
  ASSERT_TRUE(Fire(*t, "chkSplitColor", 1));
  f.chkCollapse.Value = 1;
  ASSERT_TRUE(Fire(*t, "chkCollapse"));
  ASSERT_EQ(t->ColorVaryMode, 2);
  // The first box is answered Yes and the second No.
  t.platform.msgAnswers = {kAnswerYes, kAnswerNo};
  mnuModeItem_Click(*t, kModeRealTimeNmea);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.chkSplitColor(i).Value, 0);
  EXPECT_EQ(std::tuple(f.chkCollapse.Value, t->CollapseSegments, t->ColorVaryMode), std::tuple(0, 0, 0));

  auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  ExpectBox(boxes[0], kIconHint, " Icon selection...", MsgButtons::YesNo, MsgIcon::Information);
  EXPECT_EQ(t->IconHintAnswer, kAnswerYes);

  // Asked again after a "Yes"; a "No" is stored and ends the asking (no third answer is queued).
  for (const int mode : {0, 3, 0, 3}) mnuModeItem_Click(*t, mode);
  EXPECT_EQ(BoxTexts(t.platform), std::vector<std::string>(2, kIconHint));
  EXPECT_EQ(t->IconHintAnswer, kAnswerNo);
}

TEST(ProgramMode, AgwUnchecksOptions) {
  TestProgram t;
  MainForm& f = t->frmMain;
  f.chkCollapse.Value = 1;
  ASSERT_TRUE(Fire(*t, "chkCollapse"));
  f.chkSplitIfStopped.Value = 1;
  // Both the checkbox and the program field are set, so the test sees the handler clear both.
  t->SplitIfStopped = 1;
  f.chkAuto.Value = 1;
  t->AutoOpen = 1;
  f.txtSpeedThreshold.Text = "50";
  // An output path exists, so a disabled cmdOpen shows that AGW mode locks it anyway.
  t->OutputPath = t.folder.File("out.kml");
  mnuModeItem_Click(*t, kModeAgw);
  EXPECT_EQ(std::tuple(f.chkDetailed.Value, f.chkCollapse.Value, f.chkSplitIfStopped.Value, f.chkAuto.Value,
                       t->CollapseSegments, t->SplitIfStopped, t->AutoOpen),
            std::tuple(0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(f.txtSpeedThreshold.Text, "");  // details off empties the threshold
  EXPECT_FALSE(f.cmdOpen.Enabled);          // even with an output to open
}

TEST(ProgramMode, UnknownIndexChangesNothing) {
  TestProgram t;
  t->frmMain.txtInfo.Text = "kept";
  // Indexes 6 and -1 fall outside the modes 0 to 5; neither call changes the mode or clears the
  // info text.
  mnuModeItem_Click(*t, 6);
  mnuModeItem_Click(*t, -1);
  EXPECT_EQ(t->ProgramMode, 0);
  EXPECT_EQ(t->frmMain.txtInfo.Text, "kept");
}

// Google Maps output checks "Collapse segments", with what collapsing clears; going back to Google
// Earth leaves it checked. In AGW mode Google Earth output keeps the details locked.
TEST(OutputMode, GoogleMapsChecksCollapseAndBackKeepsIt) {
  TestProgram t;
  MainForm& f = t->frmMain;
  // Split settings are set first, so each case shows collapsing clears them.
  f.chkUseSplit.Value = 1;
  f.txtSpltCount.Text = "12";
  f.chkSplitIfStopped.Value = 1;
  ApplySplitIfStopped(*t);
  const struct {
    int output;
    const char* caption;
    const char* tooltip;
  } cases[] = {{1, "FTP for Gmap", " FTP file to server for GoogleMaps (see help) "},
               {0, "Open in GE", " Open last output file in GoogleEarth "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(Fire(*t, "mnuOutputMode", c.output));
    EXPECT_EQ(t->OutputMode, c.output);
    EXPECT_TRUE(f.mnuOutputMode(c.output).Checked);
    // 1 - output gives the other item of the two-item menu.
    EXPECT_FALSE(f.mnuOutputMode(1 - c.output).Checked);
    EXPECT_EQ(std::tuple(f.cmdOpen.Caption, f.cmdOpen.ToolTipText), std::tuple(c.caption, c.tooltip));
    EXPECT_EQ(f.chkDetailed.Enabled, c.output == 0);
    EXPECT_EQ(std::tuple(f.chkCollapse.Value, t->CollapseSegments, f.chkUseSplit.Value, f.chkUseSplit.Enabled,
                         f.txtSpltCount.Text, f.chkSplitIfStopped.Value, t->SplitIfStopped),
              std::tuple(1, 1, 0, false, "", 0, 0));
  }
  // AGW mode switches details off, so choosing Earth output afterwards must not enable
  // chkDetailed.
  mnuModeItem_Click(*t, kModeAgw);
  ASSERT_TRUE(Fire(*t, "mnuOutputMode", 0));
  EXPECT_FALSE(f.chkDetailed.Enabled);
}

TEST(AutoOpen, CheckingOpensTheLastOutputAtOnce) {
  TestProgram t;
  MainForm& f = t->frmMain;
  f.chkAuto.Value = 0;
  // With no output written yet, checking auto-open starts nothing and leaves AutoOpen at 0.
  chkAuto_Click(*t);
  EXPECT_TRUE(t.platform.CallsOf("StartProgram").empty());  // nothing written yet
  EXPECT_EQ(t->AutoOpen, 0);

  t->OutputPath = t.folder.File("trip.kml");
  f.chkAuto.Value = 1;
  chkAuto_Click(*t);
  EXPECT_EQ(t->AutoOpen, 1);
  EXPECT_FALSE(f.cmdOpen.Enabled);
  const auto starts = t.platform.CallsOf("StartProgram");
  ASSERT_EQ(starts.size(), 1u);
  // The command line is the Google Earth path, a space, then the output path in double quotes.
  EXPECT_EQ(starts[0].text, t->GoogleEarthPath + " \"" + t->OutputPath + "\"");

  f.chkAuto.Value = 0;
  // Unchecking re-enables cmdOpen without starting anything: the start count stays at 1.
  chkAuto_Click(*t);
  EXPECT_TRUE(f.cmdOpen.Enabled);
  EXPECT_EQ(t.platform.CallsOf("StartProgram").size(), 1u);
}

TEST(Menus, OnTopAndIgnoreToggle) {
  TestProgram t;
  MainForm& f = t->frmMain;
  mnuOnTop_Click(*t);
  EXPECT_TRUE(f.mnuOnTop.Checked);
  EXPECT_TRUE(f.window.TopMost);
  EXPECT_TRUE(t->frmFtpSetup.window.TopMost);
  mnuOnTop_Click(*t);
  EXPECT_FALSE(f.mnuOnTop.Checked);
  EXPECT_FALSE(t->frmFtpSetup.window.TopMost);
  // Each toggle calls SetTopMost for the main window and then for the FTP setup window, so two
  // toggles make four calls.
  const auto calls = t.platform.CallsOf("SetTopMost");
  ASSERT_EQ(calls.size(), 4u);
  // Title and text are joined: "Main" with "1", then "FtpSetup" with "1".
  EXPECT_EQ(calls[0].title + calls[0].text + calls[1].title + calls[1].text, "Main1FtpSetup1");
  EXPECT_EQ(calls[2].title + calls[2].text + calls[3].title + calls[3].text, "Main0FtpSetup0");

  mnuIgnore_Click(*t);
  EXPECT_TRUE(f.mnuIgnore.Checked);
  mnuIgnore_Click(*t);
  EXPECT_FALSE(f.mnuIgnore.Checked);
  // The ignore toggles add no platform calls, so the total stays at the four SetTopMost calls.
  EXPECT_EQ(t.platform.calls.size(), 4u);
}

// An editor of the user's choice first; when it does not start, the desktop's own, and the
// setting is marked so the next edit goes straight there. No message either way.
TEST(EditInTextEditor, ChosenEditorThenTheDesktopDefault) {
  const struct {
    const char* editor;
    long shellResult;
    int index;
    bool shellUsed;
    const char* desktopEdits;  // the file the desktop's editor gets, "" for none
    const char* editorAfter;
  } cases[] = {
      {"/usr/bin/kate", 42, 1, true, "", "/usr/bin/kate"},
      {"/usr/bin/kate", kShellStarted + 1, 0, true, "", "/usr/bin/kate"},
      {"/usr/bin/kate", kShellStarted, 0, true, "/data/in.gpx", kNoEditorText},
      {"/no/such/editor", 2, 1, true, "/data/in.kml", kNoEditorText},
      {kNoEditorText, 42, 0, false, "/data/in.gpx", kNoEditorText},
      {"", 42, 0, false, "/data/in.gpx", kNoEditorText},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t->TextEditorPath = c.editor;
    t->LastSourceFile = "/data/in.gpx";
    t->OutputPath = "/data/in.kml";
    t.platform.shellResults = {c.shellResult};
    t.platform.startResults = {false};  // even the desktop's editor failing shows nothing
    cmdEdit_Click(*t, c.index);
    SCOPED_TRACE(std::string(c.editor) + " " + std::to_string(c.shellResult));
    // Index 0 edits the last source file and index 1 the output.
    const std::string file = c.index == 0 ? "/data/in.gpx" : "/data/in.kml";
    const auto shell = t.platform.CallsOf("ShellOpen");
    ASSERT_EQ(shell.size(), c.shellUsed ? 1u : 0u);
    if (c.shellUsed) {
      EXPECT_EQ(shell[0].title, "open");
      EXPECT_EQ(shell[0].text, c.editor);
      EXPECT_EQ(shell[0].parameters, file);
      EXPECT_EQ(shell[0].dialog.initialFolder, file);
    }
    const auto desktop = t.platform.CallsOf("StartTextEditor");
    // *c.desktopEdits is non-zero only when the string is not empty.
    ASSERT_EQ(desktop.size(), *c.desktopEdits ? 1u : 0u);
    if (!desktop.empty()) {
      EXPECT_EQ(desktop[0].text, c.desktopEdits);
    }
    EXPECT_EQ(t->TextEditorPath, c.editorAfter);
    EXPECT_TRUE(t.platform.Messages().empty());
  }
}

TEST(ClearTrack, AsksFirst) {
  TestProgram t;
  t.AddPoint(1, 2, "2026-12-01T10:00:00Z");
  t.AddPoint(1.1, 2, "2026-12-01T10:01:00Z");
  // The first question is cancelled and keeps both points; the second is confirmed and clears
  // them.
  t.platform.msgAnswers = {kAnswerCancel, kAnswerOK};
  cmdClearTrack_Click(*t);
  EXPECT_EQ(t->Track.PointCount, 2);
  cmdClearTrack_Click(*t);
  EXPECT_EQ(t->Track.PointCount, 0);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], "Are you sure?", " Delete track data", MsgButtons::OKCancel);
}

TEST(HelpMenu, ItemsOpenTheirPages) {
  TestProgram t;
  // A file address needs the absolute path of the program folder.
  const std::string localGuide =
      "file://" + std::filesystem::absolute(t.folder.path()).string() + "/Help/MolvarHelp.html";
  const struct {
    int item;
    bool internet;
    std::string opened;  // "" when the item opens nothing
  } cases[] = {
      {0, true, kOnlineHelpPage}, {0, false, localGuide}, {2, true, kHomePage},
      {3, false, kKmlTutorialPage}, {4, true, ""},  // the separator
  };
  for (const auto& c : cases) {
    // The same program serves every case, so calls are cleared so each case counts only its own.
    t.platform.calls.clear();
    t.platform.internet = c.internet;
    mnuHelpItem_Click(*t, c.item);
    const auto shell = t.platform.CallsOf("ShellOpen");
    if (c.opened.empty()) {
      // The separator must make no platform call of any kind, not just no shell open.
      EXPECT_TRUE(t.platform.calls.empty()) << c.item;
      continue;
    }
    ASSERT_EQ(shell.size(), 1u) << c.item;
    EXPECT_EQ(shell[0].title, "open") << c.item;
    EXPECT_EQ(shell[0].text, c.opened) << c.item;
  }
}

TEST(HelpMenu, LocalGuideIsShippedAndParses) {
  const std::string guide = std::string(MOLVAR_RESOURCE_DIR) + "/Help/MolvarHelp.html";
  ASSERT_TRUE(std::filesystem::exists(guide));
  int rc = -1;
  // With 2>&1, any parser complaint lands in the captured text; xmllint gives exit code 0 only
  // when the page parses.
  const std::string complaints = RunCommand("xmllint --html --noout '" + guide + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(complaints, "");
  const std::string text = ReadFile(guide);
  EXPECT_NE(text.find("not yet available in this version"), std::string::npos);
  EXPECT_NE(text.find("molvar-convert"), std::string::npos);
}

TEST(HelpMenu, AboutShowsBuildDateAndVersion) {
  TestProgram t;
  t.platform.programDate = "2026-11-30";
  mnuHelpItem_Click(*t, 5);
  // An empty build date shows "not found" in the About text.
  t.platform.programDate = "";
  mnuHelpItem_Click(*t, 5);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, " Molvar");
  EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
  EXPECT_EQ(boxes[0].text,
            "Molvar - 2026-11-30\n\nVersion number 17.0\n\nPerfecting software - one glitch at a time!");
  EXPECT_EQ(boxes[1].text,
            "Molvar - not found\n\nVersion number 17.0\n\nPerfecting software - one glitch at a time!");
}

// What the shutdown writes, the next start reads: the mode, the units and the last track (with no
// source file yet, the track data's first line is empty).
TEST(Start, ReadsWhatTheShutdownWrote) {
  TestProgram t;
  // Cleared so that the later load is seen to set the version.
  t->VersionText = "";
  // Unit entry 2 reads back as " kts".
  SelectSpeedUnits(*t, 2);
  t->IconHintAnswer = kAnswerNo;
  // With "No" stored, entering mode 2 shows no icon hint box.
  mnuModeItem_Click(*t, 2);
  t.AddPoint(-45.5, 170.25, "2026-12-01T10:00:00Z");
  t.AddPoint(-45.6, 170.25, "2026-12-01T10:05:00Z");
  t->OutputPath = t.folder.File("trip.kml");
  t->OutputName = "trip.kml";
  Form_Unload(*t);
  // No source file is set, so TrackData.txt starts with an empty line, then the output path, the
  // name and the first point.
  EXPECT_TRUE(ReadFile(t.folder.File("TrackData.txt")).starts_with("\r\n" + t->OutputPath + "\r\ntrip.kml\r\n-45.5,170.25,"));

  TestProgram again;
  for (const char* name : {"Molvar.ini", "TrackData.txt"}) {
    // The second program starts from copies of the two files the first one's shutdown wrote.
    std::filesystem::copy_file(t.folder.File(name), again.folder.File(name));
  }
  again->VersionText = "";
  Form_Load(*again);
  EXPECT_EQ(again->VersionText, "17.0");
  EXPECT_EQ(again->ProgramMode, 2);
  EXPECT_TRUE(again->frmMain.mnuModeItem(2).Checked);
  EXPECT_TRUE(again->frmMain.mnuUnitsItem(2).Checked);
  EXPECT_EQ(again->SpeedUnitLabel, " kts");
  ASSERT_EQ(again->Track.PointCount, 2);
  // Track indices start at 1: Track[2] is the second point added, at -45.6.
  EXPECT_EQ(again->Track[2].Latitude, -45.6);
  EXPECT_EQ(again->frmMain.txtInfo.Text, " Last saved track file was trip.kml, with 2 points.");
}

TEST(RefreshRate, RewritesTheLinkFileAndReopensLiveOutput) {
  TestProgram t;
  t->frmMain.txtGErefresh.Text = "7";
  // With no output name set, only the link file is rewritten and nothing is started.
  txtGErefresh_Change(*t);
  const std::string link = ReadFile(t.folder.File("gps.kml"));
  EXPECT_NE(link.find("<refreshInterval>7</refreshInterval>"), std::string::npos);
  EXPECT_TRUE(t.platform.CallsOf("StartProgram").empty());

  // With an output name set, a rate change also reopens the link file in Google Earth.
  t->OutputName = "nmea.kml";
  t->frmMain.txtGErefresh.Text = "15";
  // The start fails, yet the test expects the file rewritten and no message shown.
  t.platform.startResults = {false};  // Google Earth missing: no message, the file is written
  txtGErefresh_Change(*t);
  EXPECT_NE(ReadFile(t.folder.File("gps.kml")).find("<refreshInterval>15</refreshInterval>"), std::string::npos);
  const auto starts = t.platform.CallsOf("StartProgram");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].text, t->GoogleEarthPath + " \"" + t.folder.File("gps.kml") + "\"");
  EXPECT_TRUE(t.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
