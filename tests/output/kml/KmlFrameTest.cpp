// The KML head and tail, the altitude-mode line with its warning, the camera view and the error
// boxes, against a scripted platform.
#include <gtest/gtest.h>

#include <vector>

#include "core/Errors.h"
#include "core/OutputFile.h"
#include "output/kml/KmlFrame.h"
#include "output/OutputTesting.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

void AddTwoPoints(TestProgram& t) {
  t.AddPoint(45.0, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM");
}

// The peers read a document of AddTwoPoints: its detail dots when there are any, then start,
// finish and fastest (point 2) placemarks, and the one line.
void ExpectTwoPointsRead(const std::string& path, bool details) {
  std::vector<testing::Coord> points;
  if (details) points = {{-75, 45, 0}, {-75, 45.01, 0}};
  points.insert(points.end(), {{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45.01, 0}});
  ExpectPeersRead(path, points, {{{-75, 45, 0}, {-75, 45.01, 0}}});
}

TEST(KmlFrame, EmptyTitleWarnsOnceAndNamesTheDocumentEnterTitleHere) {
  TestProgram t;
  Molvar& m = *t;
  AddTwoPoints(t);
  Titled(m, "");
  m.frmMain.chkAuto.Value = 0;
  WriteTrack(t, "untitled.kml");
  ASSERT_EQ(t.platform.Messages().size(), 1u);
  ExpectBox(t.platform.Messages()[0],
            "You should enter a title in the track title box or \r\ncheck the \"Use filename as title\" checkbox.",
            " No track title entered");
  EXPECT_EQ(m.frmMain.txtTitle.Text, "Enter title here!");
  EXPECT_TRUE(Contains(ReadFile(t.folder.File("untitled.kml")), "<Folder>\r\n<name>Enter title here!</name>\r\n\r\n"));
  ExpectTwoPointsRead(t.folder.File("untitled.kml"), true);
  // The box put a title in place: the next write does not ask again.
  WriteTrack(t, "untitled2.kml");
  EXPECT_EQ(t.platform.Messages().size(), 1u);
  ExpectTwoPointsRead(t.folder.File("untitled2.kml"), true);
}

TEST(KmlFrame, TitleOfEachModeAndFromTheFileName) {
  struct Case {
    int16_t mode;
    bool useFilename;
    const char* outputName;
    const char* title;
  };
  const Case cases[] = {
      {kModeConvertTracks, true, "my.trip.kml", "my.trip"},  // up to the last dot
      {kModeConvertTracks, true, "noextension", "filename"},
      {kModeConvertTracks, true, ".kml", ""},
      {kModeGarmin, false, "x.kml", "Typed"},
      {kModeRealTimeNmea, false, "x.kml", "NMEA data"},
      {kModeAgw, true, "x.kml", "AGW data (12)"},
      {kModeAprsWeb, true, "x.kml", "VE3XYZ-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TestProgram t;
    t->ProgramMode = c.mode;
    t->frmMain.chkUseFilename.Value = c.useFilename ? 1 : 0;
    t->frmMain.txtTitle.Text = "Typed";
    t->OutputName = c.outputName;
    t->Aprs.StationCount = 12;
    t->Aprs.StationCallSign = "VE3XYZ-9";
    EXPECT_EQ(GetTrackTitle(*t), c.title);
  }
  // A title from the file name never warns, even with the box empty.
  TestProgram t;
  t->frmMain.txtTitle.Text = "";
  AddTwoPoints(t);
  WriteTrack(t, "x.kml");
  EXPECT_TRUE(t.platform.Messages().empty());
  ExpectTwoPointsRead(t.folder.File("x.kml"), true);
}

// The warning is asked once a run: "Yes" switches to clamped, "No" keeps the mode; either way a
// second write with a mode that would ask does not ask again.
TEST(KmlFrame, AltitudeWarningAnswerHoldsForTheRestOfTheRun) {
  struct Case {
    int answer;
    int16_t firstMode;
    int16_t modeAfter;
    const char* firstLine;  // the altitude line of every geometry in the first file
  };
  const Case cases[] = {
      {kAnswerYes, 1, 0, "    <tessellate>1</tessellate><altitudeMode>clampedToGround</altitudeMode>\r\n"},
      {kAnswerNo, 2, 2, "    <altitudeMode>absolute</altitudeMode> <extrude>1</extrude>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestProgram t;
    Molvar& m = *t;
    AddTwoPoints(t);
    m.AltitudeMode = c.firstMode;
    m.frmMain.comboAltitude.ListIndex = c.firstMode;
    m.frmMain.chkDetailed.Value = 0;
    m.frmMain.chkAuto.Value = 0;
    t.platform.msgAnswers = {c.answer};
    WriteTrack(t, "first.kml");
    ASSERT_EQ(t.platform.Messages().size(), 1u);
    ExpectBox(t.platform.Messages()[0],
              "There is no altitude information present.\r\n"
              "Do you want me to select \"Clamped to ground\" altitude mode instead?\r\n"
              "If you select \"No\" then GoogleEarth may plot the track incorrectly.",
              " Altitude warning...", MsgButtons::YesNo);
    EXPECT_EQ(m.AltitudeMode, c.modeAfter);
    EXPECT_EQ(m.frmMain.comboAltitude.ListIndex, c.modeAfter);
    const std::string doc = ReadFile(t.folder.File("first.kml"));
    EXPECT_EQ(CountOf(doc, "<altitudeMode>"), 4u);
    EXPECT_EQ(CountOf(doc, c.firstLine), 4u) << doc;
    ExpectTwoPointsRead(t.folder.File("first.kml"), false);

    m.AltitudeMode = 2;
    m.frmMain.comboAltitude.ListIndex = 2;
    WriteTrack(t, "second.kml");
    EXPECT_EQ(t.platform.Messages().size(), 1u);
    EXPECT_TRUE(Contains(ReadFile(t.folder.File("second.kml")), "    <altitudeMode>absolute</altitudeMode> <extrude>1</extrude>\r\n"));
    ExpectTwoPointsRead(t.folder.File("second.kml"), false);
  }
}

TEST(KmlFrame, AltitudeWarningOnlyForRecordedTracksWithoutHeightInAbsoluteModes) {
  struct Case {
    int16_t programMode;
    int16_t altitudeMode;
    int32_t altitude;
    bool warns;
  };
  const Case cases[] = {
      {kModeConvertTracks, 1, 0, true},     {kModeGarmin, 2, 0, true},         {kModeConvertTracks, 1, 5, false},
      {kModeConvertTracks, 0, 0, false},    {kModeConvertTracks, 3, 0, false}, {kModeConvertWaypoints, 1, 0, false},
      {kModeRealTimeNmea, 1, 0, false},     {kModeAprsWeb, 2, 0, false},       {kModeAgw, 1, 0, false},
  };
  for (const Case& c : cases) {
    TestProgram t;
    Molvar& m = *t;
    m.ProgramMode = c.programMode;
    m.AltitudeMode = c.altitudeMode;
    t.platform.msgAnswers = {kAnswerNo};
    WrittenLines(t, [&](Molvar& mv, OutputFile& out) { InsertAltitudeMode(mv, out, c.altitude); });
    EXPECT_EQ(t.platform.Messages().size(), c.warns ? 1u : 0u)
        << "mode " << c.programMode << " altitude mode " << c.altitudeMode << " altitude " << c.altitude;
  }
}

// The "above ground" label shows only for waypoints in a mode with height.
TEST(KmlFrame, AltitudeModeLinesAndTheAboveGroundLabel) {
  struct Case {
    int16_t altitudeMode;
    int16_t programMode;
    std::vector<std::string> lines;
    bool label;
  };
  const Case cases[] = {
      {0, kModeConvertWaypoints, {"    <tessellate>1</tessellate><altitudeMode>clampedToGround</altitudeMode>"}, false},
      {1, kModeConvertWaypoints, {"    <altitudeMode>absolute</altitudeMode>"}, true},
      {2, kModeConvertWaypoints, {"    <altitudeMode>absolute</altitudeMode> <extrude>1</extrude>"}, true},
      {3, kModeConvertWaypoints, {"    <altitudeMode>relativeToGround</altitudeMode> <extrude>1</extrude>"}, true},
      {4, kModeConvertWaypoints, {}, false},
      {2, kModeConvertTracks, {"    <altitudeMode>absolute</altitudeMode> <extrude>1</extrude>"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.altitudeMode) + " in mode " + std::to_string(c.programMode));
    TestProgram t;
    t->AltitudeMode = c.altitudeMode;
    t->ProgramMode = c.programMode;
    t->frmMain.AltLabel.Visible = true;
    EXPECT_EQ(WrittenLines(t, [](Molvar& m, OutputFile& out) { InsertAltitudeMode(m, out, 10); }), c.lines);
    EXPECT_EQ(t->frmMain.AltLabel.Visible, c.label);
  }
}

TEST(KmlFrame, LookAtRangeIsTheEyeAltitudeInMetresAndTiltAsTyped) {
  TestProgram t;
  t->frmMain.txtEyeAlt.Text = "1000";
  t->frmMain.txtTilt.Text = "12.5";
  const auto lines = WrittenLines(t, [](Molvar& m, OutputFile& out) { WriteLookAt(m, out, -0.000125, 51.4778, -20); });
  EXPECT_EQ(lines, (std::vector<std::string>{"<LookAt>", "  <longitude>-0.000125</longitude>",
                                             "  <latitude>51.4778</latitude>", "  <range>305</range>",
                                             "  <tilt>12.5</tilt>", "  <heading>-20</heading>", "</LookAt>", ""}));
}

TEST(KmlFrame, ErrorsAreReportedByTheProcedureThatMetThem) {
  // The altitude warning finds no answer: the handler reports and writes nothing.
  TestProgram t;
  t->AltitudeMode = 1;
  EXPECT_TRUE(WrittenLines(t, [](Molvar& m, OutputFile& out) { InsertAltitudeMode(m, out, 0); }).empty());
  ASSERT_EQ(t.platform.Messages().size(), 2u);
  ExpectBugBox(t.platform.Messages()[1], "InsertAltitudeMode bug ");

  // A head that cannot open its file returns the error number it reported.
  OutputFile out;
  TestProgram h;
  AddTwoPoints(h);
  h->OutputName = "x.kml";
  const int16_t result = WriteKmlHeader(*h, out, h.folder.File("missing/folder/x.kml"));
  EXPECT_NE(result, 0);
  ASSERT_EQ(h.platform.Messages().size(), 1u);
  ExpectBugBox(h.platform.Messages()[0], "WriteKmlHeader bug " + RuntimeError::StandardDescription(result));

  // A tail without an open file stops at the close: no summary.
  OutputFile closed;
  TestProgram f;
  AddTwoPoints(f);
  f->OutputName = "x.kml";
  EXPECT_FALSE(WriteKmlFooter(*f, closed));
  ASSERT_EQ(f.platform.Messages().size(), 1u);
  ExpectBox(f.platform.Messages()[0], "WriteKmlFooter bug " + RuntimeError::StandardDescription(kErrBadFileName), "Error");
  EXPECT_EQ(f->frmMain.txtInfo.Text, "");
}

}  // namespace
}  // namespace molvar
