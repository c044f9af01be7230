// The details folder: one dot per track point, grouped by segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "output/kml/Details.h"
#include "state/TrackPasses.h"
#include "output/OutputTesting.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Returns lines.size() when the line is absent, so callers' ASSERT_LT checks on at + N also catch
// a missing line.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// Marks days and then segments before writing, because the details writer groups its dots by those
// marks; the result is the written file split into lines.
std::vector<std::string> Details(TestProgram& t) {
  MarkDays(*t);
  MarkSegments(*t);
  return WrittenLines(t, [](Molvar& m, OutputFile& out) { WriteDetailedData(m, out); });
}

// Two points a day on three days, with a break inside the first day.
void AddThreeDays(TestProgram& t) {
  const char* times[] = {"2007-05-01 10:00:00 AM", "2007-05-01 10:01:00 AM", "2007-05-01 10:02:00 AM",
                         "2007-05-02 10:00:00 AM", "2007-05-03 10:00:00 AM", "2007-05-03 10:01:00 AM"};
  // Latitude steps 0.01 degree, so each dot has its own coordinates; points are numbered from 1,
  // matching Track.at(i + 1) in the other tests.
  for (int i = 0; i < 6; ++i) t.AddPoint(45.0 + 0.01 * i, -75.0, times[i]);
  // A flag on point 2 starts a new segment there, inside the first day.
  t->Track.at(2).Flag = 1;
}

// A document per segment numbered from 1 (per day when collapsed), opened after the comment of its
// first point.
TEST(Details, OneDocumentPerSegment) {
  struct Case {
    bool collapsed;
    std::vector<int> firstPoints;  // of segments 2, 3, ...
  };
  // Not collapsed, segments start at point 2 (the flag), 4 (second day) and 5 (third day);
  // collapsed, the flag is ignored and only the day changes at 4 and 5 remain.
  for (const Case& c : {Case{false, {2, 4, 5}}, Case{true, {4, 5}}}) {
    SCOPED_TRACE(c.collapsed);
    TestProgram t;
    AddThreeDays(t);
    t->frmMain.chkCollapse.Value = c.collapsed ? 1 : 0;
    const auto lines = Details(t);
    std::vector<std::string> names = {"<name>Details</name>", "<name>Segment #1</name>"};
    for (std::size_t s = 0; s < c.firstPoints.size(); ++s) {
      const std::string name = "<name>Segment #" + std::to_string(s + 2) + "</name>";
      names.push_back(name);
      // The comment of a segment's first point is the anchor for where that segment's document
      // opens.
      const std::size_t at = IndexOf(lines, "<!--  Detailed data #" + std::to_string(c.firstPoints[s]) + "  -->");
      // Guards both a missing comment (at == size) and a slice past the end.
      ASSERT_LT(at + 4, lines.size());
      // The four lines after the comment close the previous document, leave a blank, open the next
      // and name it.
      EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(at) + 1, lines.begin() + static_cast<long>(at) + 5),
                (std::vector<std::string>{"</Document>", "", "<Document>", name}));
    }
    // Every name in order: the folder, then Segment #1 up to the last segment.
    EXPECT_EQ(StartingWith(lines, "<name>"), names);
    // The tail closes the last segment document, then the details document, then adds the end
    // comment and two empty lines.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"</Document>", "</Document>", "<!--  End of detailed data  -->", "", ""}));
  }
}

TEST(Details, RealTimeModeDetailsOnlyTheLastPoints) {
  TestProgram t;
  for (int i = 0; i < 100; ++i) t.AddPoint(45.0 + 0.0001 * i, -75.0, "2007-05-01 10:00:00 AM");
  t->ProgramMode = kModeRealTimeNmea;
  // With 100 points and a limit of 20, details start at 100 - 20 + 1 = 81.
  t->frmMain.txtTrkLimit.Text = "20";
  const auto comments = StartingWith(Details(t), "<!--  Detailed data #");
  ASSERT_EQ(comments.size(), 20u);
  EXPECT_EQ(comments.front(), "<!--  Detailed data #81  -->");
  EXPECT_EQ(comments.back(), "<!--  Detailed data #100  -->");

  struct {
    const char* limit;
    int32_t start;
  } const limits[] = {{"1", 1}, {"0", 100}, {"100", 1}, {"500", 1}, {"abc", 100}, {"99", 2}};
  for (const auto& l : limits) {
    t->frmMain.txtTrkLimit.Text = l.limit;
    DetailStartIndex(*t);
    EXPECT_EQ(t->Detail.DetailStart, l.start) << l.limit;
  }
  // Outside real-time mode the limit box is ignored and details start at point 1.
  t->ProgramMode = kModeConvertTracks;
  t->frmMain.txtTrkLimit.Text = "20";
  DetailStartIndex(*t);
  EXPECT_EQ(t->Detail.DetailStart, 1);
}

TEST(Details, GoogleMapsOutputHasNoDetails) {
  TestProgram t;
  AddThreeDays(t);
  // Google Maps output gets no details folder at all, not even its head.
  t->OutputMode = kOutputGoogleMaps;
  EXPECT_TRUE(Details(t).empty());
}

TEST(Details, SpeedColouringAddsTheStatusOfEachPointAfterItsCharacterData) {
  TestProgram t;
  t.AddPoint(45.00, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM");
  t->Track.at(1).ColorBand = 9;
  t->Track.at(2).ColorBand = 12;
  // Speed colouring makes each point's band show as a fix status after the CDATA of its
  // description.
  t->ColorVaryMode = 3;
  auto lines = Details(t);
  // 0.01 degree of latitude is about 1.11 km, the second point's distance from start.
  std::size_t at = IndexOf(lines, "  <br></br>Distance from start: 0.00 km]]>");
  ASSERT_LT(at + 3, lines.size());
  // Band 9 names EGNOS in the status table; band 12 has no name, so only its number follows.
  EXPECT_EQ(lines[at + 1], "    <br></br>GPS quality: EGNOS");
  EXPECT_EQ(lines[at + 2], " (9)");
  EXPECT_EQ(lines[at + 3], "  </description>");
  at = IndexOf(lines, "  <br></br>Distance from start: 1.11 km]]>");
  ASSERT_LT(at + 2, lines.size());
  EXPECT_EQ(lines[at + 1], " (12)");
  EXPECT_EQ(lines[at + 2], "  </description>");

  // KEL files carry no fix status.
  t->TrackFileType = 8;
  lines = Details(t);
  EXPECT_TRUE(StartingWith(lines, " (").empty());
  EXPECT_TRUE(StartingWith(lines, "    <br></br>GPS quality").empty());
}

// The status of each band (speed colouring); the CSV status picks the dot colour and speed as
// altitude lifts the dots.
TEST(Details, StatusNamesDotColoursAndHeights) {
  const char* names[] = {"Invalid",   "GPS fix (SPS)", "DGPS fix", "PPS fix",    "Fixed RTK",
                         "Float RTK", "Estimated",     "Manual",   "Simulation", "EGNOS"};
  TestProgram t;
  for (int i = 0; i < 10; ++i) t.AddPoint(45.0 + 0.01 * i, -75.0, "2007-05-01 10:00:00 AM");
  // Bands 0 to 9 on points 1 to 10 give the status names in table order.
  for (int i = 0; i < 10; ++i) t->Track.at(i + 1).ColorBand = static_cast<int16_t>(i);
  t->ColorVaryMode = 3;
  std::vector<std::string> status;
  for (const char* name : names) status.push_back(std::string("    <br></br>GPS quality: ") + name);
  EXPECT_EQ(StartingWith(Details(t), "    <br></br>GPS quality: "), status);

  TestProgram c;
  c.AddPoint(45.00, -75.0, "2007-05-01 10:00:00 AM");
  // Speed 12.5 times SpeedGain 9 gives the height 112.5 in the second coordinates; the first point
  // has speed 0 and stays at 0.
  c.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM", 12.5);
  // Band 3 selects icon 2, one below the band, as band 12 gives the out-of-range pointer 11 below.
  c->Track.at(2).ColorBand = 3;
  c->TrackFileType = 4;
  c->AltitudeMode = 3;
  c->SpeedGain = 9;
  const auto lines = Details(c);
  EXPECT_EQ(StartingWith(lines, "      <Icon><href>"),
            std::vector<std::string>{"      <Icon><href>" + c.folder.path().string() + "/Icons/2.png</href></Icon>"});
  EXPECT_EQ(StartingWith(lines, "    <coordinates>"), (std::vector<std::string>{"    <coordinates>-75,45,0</coordinates>",
                                                                              "    <coordinates>-75,45.01,112.5</coordinates>"}));
}

TEST(Details, ThresholdBoundariesUseTheSpeedAsShown) {
  TestProgram t;
  t->UnitFactor = 0.6213712;  // mph
  t->SpeedUnitLabel = " mph";
  t.AddPoint(45.00, -75.0, "2007-05-01 10:00:00 AM");
  // Multiplied by 0.6213712 these give 49.96, 50.05, 60.02 and 60.09, shown to one decimal, and
  // the threshold compares the shown value.
  const double speeds[] = {80.4, 80.54, 96.6, 96.7};  // 50.0, 50.0, 60.0, 60.1 mph as shown
  for (int i = 0; i < 4; ++i) t.AddPoint(45.01 + 0.01 * i, -75.0, "2007-05-01 10:01:00 AM", speeds[i]);
  t->frmMain.chkUseThreshold.Value = 1;
  t->frmMain.txtSpeedThreshold.Text = "50";
  const auto lines = Details(t);
  const auto icons = StartingWith(lines, "      <Icon><href>");
  const std::string dir = "      <Icon><href>" + t.folder.path().string() + "/Icons/";
  // Stopped first point, then 50.0 (none), 50.0 (none), 60.0 (orange), 60.1 (red).
  EXPECT_EQ(icons, (std::vector<std::string>{dir + "2.png</href></Icon>", dir + "6.png</href></Icon>",
                                             dir + "0.png</href></Icon>"}));
  EXPECT_EQ(StartingWith(lines, "  <br></br>Speed: "),
            (std::vector<std::string>{"  <br></br>Speed: 0.0 mph", "  <br></br>Speed: 50.0 mph", "  <br></br>Speed: 50.0 mph",
                                      "  <br></br>Speed: 60.0 mph", "  <br></br>Speed: 60.1 mph"}));
  // A threshold of 0 turns the check off.
  t->frmMain.txtSpeedThreshold.Text = "0";
  // With the threshold off, no dot gets a speed icon.
  EXPECT_TRUE(StartingWith(Details(t), "      <Icon><href>").empty());
}

// A platform whose palette warning box fails, as a broken desktop might.
class FailingPaletteBox : public ScriptedPlatform {
 public:
  // The box is recorded before the throw, so it still counts among the messages.
  int MsgBox(std::string_view text, std::string_view title, MsgButtons buttons, MsgIcon icon) override {
    const int answer = ScriptedPlatform::MsgBox(text, title, buttons, icon);
    // rfind at position 0 is a prefix test on the message text.
    if (text.rfind("VaryColorPtr", 0) == 0) throw RuntimeError(kErrOverflow);
    return answer;
  }
};

TEST(Details, AnErrorEndsTheBlockWithTheBugBox) {
  FailingPaletteBox platform;  // outlives the program that uses it
  TestProgram t;
  // Rebuilds the program on the failing platform so the writer's boxes go through it.
  t.m = std::make_unique<Molvar>(platform, t.folder.path().string());
  t.AddPoint(45.00, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM");
  t->Track.at(2).ColorBand = 12;  // a CSV status beyond the palette
  t->TrackFileType = 4;
  const auto lines = Details(t);
  const auto boxes = platform.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  // Band 12 gives colour pointer 11, beyond the palette.
  EXPECT_EQ(boxes[0].text, "VaryColorPtr out of range: \r\n11");
  // The writer's error handler catches the overflow and reports it under its own name.
  ExpectBox(boxes[1], "WriteDetailedData bug " + RuntimeError::StandardDescription(kErrOverflow), "Error");
  // The block stops where the error struck.
  ASSERT_FALSE(lines.empty());
  // Output ends at the opening of the icon style, where the colour lookup threw.
  EXPECT_EQ(lines.back(), "    <IconStyle>");
}

}  // namespace
}  // namespace molvar
