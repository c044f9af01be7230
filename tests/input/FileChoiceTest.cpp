// Choosing input and output files, the refused format combinations and the refused overwrite.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FileChoice.h"
#include "support/KmlTesting.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::ReadFile;
using testing::TestProgram;
using testing::WriteFile;
using Texts = std::vector<std::string>;

// With a CSV type 1 track input (TrackFileType 4), the open dialog gets that type's filter and
// starts in InputTrackPath. The answer fills LastSourceFile with the full path, InputName with the
// bare name and InputTrackPath with its folder. OutputName swaps only the last extension for .kml,
// so "lake.run.csv" proposes "lake.run.kml", not "lake.kml".
TEST(ChooseInputFile, SetsNamesFolderAndProposedOutput) {
  TestProgram t;
  t->TrackFileType = 4;
  t->InputTrackPath = "/data/in";
  // The stub platform answers the next dialog with this queued path instead of asking anyone.
  t.platform.dialogAnswers.push_back("/home/u/tracks/lake.run.csv");
  ASSERT_EQ(ChooseInputFile(*t), 0);
  // at(0) throws, and so fails the test, if no open dialog was shown at all.
  const auto dialog = t.platform.CallsOf("OpenFileDialog").at(0).dialog;
  EXPECT_EQ((Texts{dialog.filter, dialog.initialFolder, t->LastSourceFile, t->InputName, t->InputTrackPath, t->OutputName}),
            (Texts{"Text Files - CSV type 1 only! (*.csv)|*.csv", "/data/in", "/home/u/tracks/lake.run.csv",
                   "lake.run.csv", "/home/u/tracks", "lake.run.kml"}));
}

// In waypoint mode the filter and starting folder follow WptFileType and InputWaypointPath. The
// chosen file's folder ("/x") goes to InputWaypointPath rather than to the track folder.
TEST(ChooseInputFile, WaypointModeUsesItsFilterAndFolder) {
  TestProgram t;
  t->ProgramMode = kModeConvertWaypoints;
  t->WptFileType = 1;
  t->InputWaypointPath = "/w";
  t->OutputName = "before.kml";
  // "points" has no dot, so no output name is derived and OutputName must stay "before.kml".
  t.platform.dialogAnswers.push_back("/x/points");
  ASSERT_EQ(ChooseInputFile(*t), 0);
  const auto dialog = t.platform.CallsOf("OpenFileDialog").at(0).dialog;
  EXPECT_EQ(dialog.filter, "GPX Waypoint Files (*.gpx)|*.gpx");
  EXPECT_EQ(dialog.initialFolder, "/w");
  EXPECT_EQ(t->InputWaypointPath, "/x");
  EXPECT_EQ(t->OutputName, "before.kml") << "a name without a dot proposes nothing new";
}

// A std::nullopt answer is a cancelled dialog: the function returns 1 and LastSourceFile keeps its
// old value.
TEST(ChooseInputFile, CancelChangesNothing) {
  TestProgram t;
  t->LastSourceFile = "/old.plt";
  t.platform.dialogAnswers.push_back(std::nullopt);
  EXPECT_EQ(ChooseInputFile(*t), 1);
  EXPECT_EQ(t->LastSourceFile, "/old.plt");
}

// Only the file name's own extension counts, in any letter case; a folder's name never does.
TEST(OutputFormatOfName, TheNamesOwnExtensionOrThePrevious) {
  // Each row is a name, the format held before the call and the format expected. ".kml.gpx" and
  // ".gpx.txt" show that only the last extension matters. "/trips.gpx.d/out" shows a dotted folder
  // is ignored. ".kmlx", ".txt" and a trailing dot keep the previous format, and .wpt and .plt
  // both give Ozi.
  const struct {
    const char* name;
    int16_t before, want;
  } rows[] = {{"/a/b.kml", kFormatOzi, kFormatKml},          {"/a/b.GPX", kFormatKml, kFormatGpx},
              {"/a/b.wpt", kFormatKml, kFormatOzi},          {"/a/b.Plt", kFormatKml, kFormatOzi},
              {"/a/b.kml.gpx", kFormatKml, kFormatGpx},      {"/a/track.plt.kml", kFormatOzi, kFormatKml},
              {"/a/t.gpx.Kml", kFormatGpx, kFormatKml},      {"/trips.gpx.d/out.kml", kFormatOzi, kFormatKml},
              {"/trips.gpx.d/out", kFormatOzi, kFormatOzi},  {"/a/b.txt", kFormatGpx, kFormatGpx},
              {"/a/b.kmlx", kFormatGpx, kFormatGpx},         {"/a/b.gpx.txt", kFormatKml, kFormatKml},
              {"b.plt", kFormatKml, kFormatOzi},             {"/a/b.", kFormatGpx, kFormatGpx}};
  for (const auto& c : rows) EXPECT_EQ(OutputFormatOfName(c.name, c.before), c.want) << c.name;
}

// In track mode the save dialog offers three formats, starts in OutputTrackPath and proposes
// OutputName without its extension ("lake.kml" gives "lake"). The answer "/res/lake.plt" sets
// OutputPath, OutputName, the folder "/res" and, from ".plt", the Ozi format.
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

// With GPX waypoints (WptFileType 1) the filter drops the Ozi choice. Both the starting folder and
// the stored folder use OutputPlacemarkPath, not OutputTrackPath.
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

// One refused pairing: program mode, input track type, input waypoint type, the path answered in
// the save dialog and the expected error text.
struct Refusal {
  int16_t mode, trackType, wptType;
  const char* path;
  const char* text;
};

// GPX tracks to .gpx, GPX waypoints to .gpx and Ozi waypoints (type 0) to .wpt are each refused
// after the dialog answers, with one error box.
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
    // Both folders get the same marker so the checks below can show that a refusal stores neither.
    t->OutputTrackPath = t->OutputPlacemarkPath = "/kept";
    t.platform.dialogAnswers.push_back(c.path);
    // A refusal returns 1, the same value as a cancel.
    EXPECT_EQ(ChooseOutputFile(*t), 1) << c.path;
    const auto messages = t.platform.Messages();
    ASSERT_EQ(messages.size(), 1u);
    testing::ExpectBox(messages[0], c.text, " Error!...", MsgButtons::OK, MsgIcon::Information);
    EXPECT_EQ(t->OutputTrackPath, "/kept");
    EXPECT_EQ(t->OutputPlacemarkPath, "/kept");
  }
}

// The output named by the same path, another spelling of it, a hard link or a symbolic link is the
// input itself: writing it would replace what is being read.
TEST(ChooseOutputFile, RefusesTheInputItself) {
  namespace fs = std::filesystem;
  // A case gives a description, the mode, the input name, a function that builds the output path
  // inside the temporary folder, and whether it must be refused.
  struct Case {
    const char* what;
    int16_t mode;
    const char* input;
    std::string (*output)(const fs::path& folder);  // made beside the input
    bool refused;
  };
  // Refusal follows file identity, not path text or content. "." and "sub/.." spell the input's
  // own path, and both links reach it. A byte-identical copy and a different name are separate
  // files and are allowed.
  const Case cases[] = {
      {"same path", kModeConvertTracks, "t.plt", [](const fs::path& d) { return (d / "t.plt").string(); }, true},
      {"kml to kml", kModeConvertTracks, "t.kml", [](const fs::path& d) { return (d / "t.kml").string(); }, true},
      {"waypoints", kModeConvertWaypoints, "w.gpx", [](const fs::path& d) { return (d / "w.gpx").string(); }, true},
      {"another spelling", kModeConvertTracks, "t.plt",
       [](const fs::path& d) { return (d / "." / "sub" / ".." / "t.plt").string(); }, true},
      {"hard link", kModeConvertTracks, "t.plt",
       [](const fs::path& d) {
         // The lambda makes the link before returning its path, so the link exists when
         // ChooseOutputFile looks at it.
         fs::create_hard_link(d / "t.plt", d / "link.plt");
         return (d / "link.plt").string();
       },
       true},
      {"symbolic link", kModeConvertTracks, "t.kml",
       [](const fs::path& d) {
         fs::create_symlink(d / "t.kml", d / "link.kml");
         return (d / "link.kml").string();
       },
       true},
      {"a copy", kModeConvertTracks, "t.plt",
       [](const fs::path& d) {
         fs::copy_file(d / "t.plt", d / "copy.plt");
         return (d / "copy.plt").string();
       },
       false},
      {"a new file", kModeConvertTracks, "t.plt", [](const fs::path& d) { return (d / "t.kml").string(); }, false},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t->ProgramMode = c.mode;
    // Type 0 (Ozi) inputs match none of the three refused format pairings above, so only the
    // overwrite check can refuse here.
    t->TrackFileType = 0;
    t->WptFileType = 0;
    t->OutputTrackPath = t->OutputPlacemarkPath = "/kept";
    // "sub" must exist for the spelling "./sub/../t.plt" to resolve back to the input.
    fs::create_directory(t.folder.path() / "sub");
    WriteFile(t.folder.File(c.input), "the input\r\n");
    // The written file becomes the current input before the save dialog, giving the overwrite
    // check a file to compare with.
    TakeInputFile(*t, t.folder.File(c.input));
    // The output lambda runs only here, after the input exists, so links and copies have a target.
    t.platform.dialogAnswers.push_back(c.output(t.folder.path()));
    EXPECT_EQ(ChooseOutputFile(*t), c.refused ? 1 : 0) << c.what;
    const auto messages = t.platform.Messages();
    if (!c.refused) {
      EXPECT_TRUE(messages.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << c.what;
    // The overwrite refusal uses the title "Whoops!" and the default buttons and icon, unlike the
    // format refusals.
    testing::ExpectBox(messages[0],
                       "Attempting to overwrite file.\r\nUse the Read track file button and save to a different folder. ",
                       "Whoops!");
    EXPECT_EQ(t->OutputTrackPath, "/kept") << c.what;
    EXPECT_EQ(t->OutputPlacemarkPath, "/kept") << c.what;
    // The input file still holds exactly what was written, so nothing was opened for writing over
    // it.
    EXPECT_EQ(ReadFile(t.folder.File(c.input)), "the input\r\n");
  }
}

// An eye altitude under 100 rises to 100, a tilt over 90 becomes 45 (not 90), and a negative
// heading becomes 0. Values at the bounds, 100, 90 and 360, stay as typed.
TEST(NormaliseViewSettings, BringsViewValuesIntoRange) {
  // {eye altitude, tilt, heading} before and after.
  const std::pair<std::array<const char*, 3>, std::array<const char*, 3>> rows[] = {
      {{"99.9", "90.5", "-1"}, {"100", "45", "0"}}, {{"100", "90", "360"}, {"100", "90", "360"}}};
  // The first input value labels a failing row.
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
