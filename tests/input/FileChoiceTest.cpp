// Choosing input and output files, the refused format combinations and the line-end repair.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/FileChoice.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::ReadFile;
using testing::TestProgram;
using testing::WriteFile;
using Texts = std::vector<std::string>;

TEST(ChooseInputFile, SetsNamesFolderAndProposedOutput) {
  TestProgram t;
  t->TrackFileType = 4;
  t->InputTrackPath = "/data/in";
  t.platform.dialogAnswers.push_back("/home/u/tracks/lake.run.csv");
  ASSERT_EQ(ChooseInputFile(*t), 0);
  const auto dialog = t.platform.CallsOf("OpenFileDialog").at(0).dialog;
  EXPECT_EQ((Texts{dialog.filter, dialog.initialFolder, t->LastSourceFile, t->InputName, t->InputTrackPath, t->OutputName}),
            (Texts{"Text Files - CSV type 1 only! (*.csv)|*.csv", "/data/in", "/home/u/tracks/lake.run.csv",
                   "lake.run.csv", "/home/u/tracks", "lake.run.kml"}));
}

TEST(ChooseInputFile, WaypointModeUsesItsFilterAndFolder) {
  TestProgram t;
  t->ProgramMode = kModeConvertWaypoints;
  t->WptFileType = 1;
  t->InputWaypointPath = "/w";
  t->OutputName = "before.kml";
  t.platform.dialogAnswers.push_back("/x/points");
  ASSERT_EQ(ChooseInputFile(*t), 0);
  const auto dialog = t.platform.CallsOf("OpenFileDialog").at(0).dialog;
  EXPECT_EQ(dialog.filter, "GPX Waypoint Files (*.gpx)|*.gpx");
  EXPECT_EQ(dialog.initialFolder, "/w");
  EXPECT_EQ(t->InputWaypointPath, "/x");
  EXPECT_EQ(t->OutputName, "before.kml") << "a name without a dot proposes nothing new";
}

TEST(ChooseInputFile, CancelChangesNothing) {
  TestProgram t;
  t->LastSourceFile = "/old.plt";
  t.platform.dialogAnswers.push_back(std::nullopt);
  EXPECT_EQ(ChooseInputFile(*t), 1);
  EXPECT_EQ(t->LastSourceFile, "/old.plt");
}

TEST(OutputFormatOfName, LastMatchWinsAndNoMatchKeepsPrevious) {
  const struct {
    const char* name;
    int16_t before, want;
  } rows[] = {{"/a/b.kml", kFormatOzi, kFormatKml}, {"/a/b.GPX", kFormatKml, kFormatGpx},
              {"/a/b.wpt", kFormatKml, kFormatOzi}, {"/a/b.plt", kFormatKml, kFormatOzi},
              {"/a/b.kml.gpx", kFormatKml, kFormatGpx}, {"/a/b.txt", kFormatGpx, kFormatGpx}};
  for (const auto& c : rows) EXPECT_EQ(OutputFormatOfName(c.name, c.before), c.want) << c.name;
}

TEST(ChooseOutputFile, SetsPathNameFormatAndFolder) {
  TestProgram t;
  t->OutputName = "lake.kml";
  t->OutputTrackPath = "/out";
  t.platform.dialogAnswers.push_back("/res/lake.plt");
  ASSERT_EQ(ChooseOutputFile(*t), 0);
  const auto dialog = t.platform.CallsOf("SaveFileDialog").at(0).dialog;
  EXPECT_EQ((Texts{dialog.filter, dialog.initialFolder, dialog.proposedName, t->OutputPath, t->OutputName,
                   t->OutputTrackPath}),
            (Texts{"Save to GE (*.kml)|*.kml|Save to GPX (*.gpx)|*.gpx|Save to Ozi (*.plt)|*.plt", "/out", "lake",
                   "/res/lake.plt", "lake.plt", "/res"}));
  EXPECT_EQ(t->OutputFormat, kFormatOzi);
}

TEST(ChooseOutputFile, WaypointModeOffersNoOziAndKeepsPlacemarkFolder) {
  TestProgram t;
  t->ProgramMode = kModeConvertWaypoints;
  t->WptFileType = 1;
  t->OutputPlacemarkPath = "/pm";
  t.platform.dialogAnswers.push_back("/new/w.kml");
  ASSERT_EQ(ChooseOutputFile(*t), 0);
  EXPECT_EQ(t.platform.CallsOf("SaveFileDialog").at(0).dialog.filter,
            "Save to GE (*.kml)|*.kml|Save to GPX (*.gpx)|*.gpx");
  EXPECT_EQ(t.platform.CallsOf("SaveFileDialog").at(0).dialog.initialFolder, "/pm");
  EXPECT_EQ(t->OutputPlacemarkPath, "/new");
}

struct Refusal {
  int16_t mode, trackType, wptType;
  const char* path;
  const char* text;
};

TEST(ChooseOutputFile, RefusesTheThreeCombinations) {
  const Refusal cases[] = {
      {kModeConvertTracks, 1, 0, "/o/t.gpx", "You cannot write an output GPX track file when the input file is GPX."},
      {kModeConvertWaypoints, 0, 1, "/o/w.gpx",
       "You cannot write an output GPX waypoint file when the input file is GPX."},
      {kModeConvertWaypoints, 0, 0, "/o/w.wpt",
       "You cannot write an output OZI waypoint file when the input file is OZI."},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t->ProgramMode = c.mode;
    t->TrackFileType = c.trackType;
    t->WptFileType = c.wptType;
    t->OutputTrackPath = t->OutputPlacemarkPath = "/kept";
    t.platform.dialogAnswers.push_back(c.path);
    EXPECT_EQ(ChooseOutputFile(*t), 1) << c.path;
    const auto messages = t.platform.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.text);
    EXPECT_EQ(messages[0].title, " Error!...");
    EXPECT_EQ(messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(t->OutputTrackPath, "/kept");
    EXPECT_EQ(t->OutputPlacemarkPath, "/kept");
  }
}

// Bare line feeds become CR LF with nothing lost, and a last line gets its end; a file whose first
// line is under 300 characters, or that already has CR LF ends, is left alone.
TEST(FixLineEnds, RepairsOnlyLongFirstLinesWithBareLineFeeds) {
  std::string lf, crlf;
  for (int i = 0; i < 40; ++i) {
    lf += "45.1000,-75.2000,line " + std::to_string(i) + "\n";
    crlf += "45.1000,-75.2000,line " + std::to_string(i) + "\r\n";
  }
  const std::string x(310, 'x'), y(500, 'y');
  const std::pair<std::string, std::string> rows[] = {
      {lf, crlf},
      {x + "\nlast", x + "\r\nlast\r\n"},
      {"short\nline two\n", "short\nline two\n"},
      {y + "\r\nsecond\r\nthird\r\n", y + "\r\nsecond\r\nthird\r\n"},
  };
  TestProgram t;
  t->LastSourceFile = t.folder.File("lf.txt");
  for (const auto& [text, want] : rows) {
    WriteFile(t->LastSourceFile, text);
    FixLineEnds(*t);
    EXPECT_EQ(ReadFile(t->LastSourceFile), want) << text.substr(0, 20);
  }
}

// The file is converted in pieces: a CR LF or a bare LF that meets a piece boundary is handled
// as anywhere else, and nothing is left beside the file.
TEST(FixLineEnds, LargeFilesAreConvertedAcrossEveryBoundary) {
  TestProgram t;
  const std::string path = t.folder.File("big.txt");
  constexpr std::size_t kPiece = 1 << 20;
  std::string text(kPiece - 1, 'a');  // no CR anywhere in the first line
  text += "\r\nb";                    // CR the last byte of the first piece, LF the first of the next
  text.append(kPiece - 3, 'c');
  text += "\n\nd";                    // a bare LF ends the second piece, another begins the third
  WriteFile(path, text);
  t->LastSourceFile = path;
  FixLineEnds(*t);
  std::string expected(kPiece - 1, 'a');
  expected += "\r\nb";
  expected.append(kPiece - 3, 'c');
  expected += "\r\n\r\nd\r\n";
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.folder.path()), {}), 1);
}

TEST(FixLineEnds, MissingFileRaises) {
  TestProgram t;
  t->LastSourceFile = t.folder.File("none.plt");
  EXPECT_THROW(FixLineEnds(*t), RuntimeError);
}

TEST(NormaliseViewSettings, BringsViewValuesIntoRange) {
  // {eye altitude, tilt, heading} before and after.
  const std::pair<std::array<const char*, 3>, std::array<const char*, 3>> rows[] = {
      {{"99.9", "90.5", "-1"}, {"100", "45", "0"}}, {{"100", "90", "360"}, {"100", "90", "360"}}};
  for (const auto& [in, want] : rows) {
    TestProgram t;
    auto& f = t->frmMain;
    f.txtEyeAlt.Text = in[0];
    f.txtTilt.Text = in[1];
    f.txtHeading.Text = in[2];
    NormaliseViewSettings(*t);
    EXPECT_EQ((std::array<std::string, 3>{f.txtEyeAlt.Text, f.txtTilt.Text, f.txtHeading.Text}),
              (std::array<std::string, 3>{want[0], want[1], want[2]}))
        << in[0];
  }
}

}  // namespace
}  // namespace molvar
