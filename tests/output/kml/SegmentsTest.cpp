// Segment cutting, colour rules and the style block.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/Errors.h"
#include "output/kml/Segments.h"
#include "state/TrackPasses.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Points lie 0.01 degree of latitude apart from 45.0 at one longitude, a minute apart from 10:00
// AM on one day; the minute is built as a single digit, so the callers pass counts under ten.
void AddPoints(TestProgram& t, int count) {
  for (int i = 0; i < count; ++i) t.AddPoint(45.0 + 0.01 * i, -75.0, "2007-05-01 10:0" + std::to_string(i) + ":00 AM");
}

// Gathers every (start, count) pair that ForEachSegment reports, in call order, so a test can
// compare the whole sequence with one equality.
std::vector<std::pair<int32_t, int32_t>> Segments(Molvar& m) {
  std::vector<std::pair<int32_t, int32_t>> calls;
  ForEachSegment(m, [&calls](int32_t start, int32_t count) { calls.emplace_back(start, count); });
  return calls;
}

// A segment starts at every flag with its point count; collapsed, only at new days, leaving
// CurrentPoint alone.
TEST(Segments, LoopCallsEachSegmentWithItsStartAndCount) {
  // One run of the loop: `flagged` holds 1-based track indexes whose Flag is set, and `segments`
  // is the exact sequence of callbacks expected.
  struct Case {
    bool collapsed;
    std::vector<const char*> times;
    std::vector<int> flagged;
    std::vector<std::pair<int32_t, int32_t>> segments;
    int16_t days;
    int32_t currentPoint;  // 0 before the loop
  };
  const char* day1 = "2007-05-01 11:00:00 PM";
  // Not collapsed, six points on one day flagged at 3 and 6 give starts 1, 3 and 6 with counts 2
  // (points 1-2), 3 (points 3-5) and 1 (point 6). Collapsed, the flag on point 2 is ignored and
  // the day changes at points 3 and 4 give {1,2}, {3,1} and {4,1}.
  const Case cases[] = {
      {false, {day1, day1, day1, day1, day1, day1}, {3, 6}, {{1, 2}, {3, 3}, {6, 1}}, 1, 6},
      {true,
       {day1, "2007-05-01 11:01:00 PM", "2007-05-02 01:00:00 AM", "2007-05-03 01:00:00 AM"},
       {2},
       {{1, 2}, {3, 1}, {4, 1}},
       3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collapsed);
    TestProgram t;
    Molvar& m = *t;
    for (std::size_t i = 0; i < c.times.size(); ++i) t.AddPoint(45.0 + 0.01 * static_cast<double>(i), -75.0, c.times[i]);
    // Track is indexed from 1, and a Flag of 1 marks the point as the start of a segment.
    for (const int i : c.flagged) m.Track.at(i).Flag = 1;
    m.frmMain.chkCollapse.Value = c.collapsed ? 1 : 0;
    MarkDays(m);
    MarkSegments(m);
    // Reset so the value left afterwards shows whether the loop itself moved CurrentPoint.
    m.Kml.CurrentPoint = 0;
    EXPECT_EQ(Segments(m), c.segments);
    // SegmentCount must equal the number of callbacks.
    EXPECT_EQ(m.Kml.SegmentCount, static_cast<int16_t>(c.segments.size()));
    EXPECT_EQ(m.Kml.DayCount, c.days);
    EXPECT_EQ(m.Kml.CurrentPoint, c.currentPoint);
  }
}

TEST(Segments, ColourStringsCarryTheTransparencyAsTwoHexDigits) {
  TestProgram t;
  Molvar& m = *t;
  // A fresh program gives FF as the two leading transparency digits.
  EXPECT_EQ(TrackColorString(m, 0, 0), "FF0000FF");
  // A level of 10 becomes the leading digits 0A, and a level of 0 becomes 00.
  m.TransparencyLevel = 10;
  EXPECT_EQ(TrackColorString(m, 1, 1), "0A00FF00");
  m.TransparencyLevel = 0;
  // With selector 0 the colour comes from the user's palette entry, here 9.
  m.UserColorPointer = 9;
  EXPECT_EQ(TrackColorString(m, 0, 0), "00800080");
  // A non-zero selector takes the entry, not the user's colour.
  EXPECT_EQ(TrackColorString(m, 4, 6), "004DABFB");
}

TEST(Segments, SpeedColourFollowsTheBandOfThePointAfterTheSegmentStart) {
  TestProgram t;
  Molvar& m = *t;
  AddPoints(t, 3);
  // Bands go on points 1 to 3; mode 3 makes the colour follow them.
  m.Track.at(1).ColorBand = 2;
  m.Track.at(2).ColorBand = 7;
  m.Track.at(3).ColorBand = 4;
  m.ColorVaryMode = 3;
  m.Kml.CurrentPoint = 1;
  // With the segment starting at point 1, the band of point 2 (7) is used.
  EXPECT_EQ(VaryColorPtr(m, 0), 7);
  // Speed colouring overrides the entry of a selector for the line colour.
  EXPECT_EQ(TrackColorString(m, 5, 1), "FFFFC0C0");
  // The last point starts a segment of its own: no point follows it.
  m.Kml.CurrentPoint = 3;
  // The last point has no successor, so its own band (4) is used.
  EXPECT_EQ(VaryColorPtr(m, 0), 4);
  // Neither lookup raised a message box.
  EXPECT_TRUE(t.platform.Messages().empty());
}

TEST(Segments, VaryColorPtrReportsAnIndexOutsideThePaletteAndUsesEntryZero) {
  TestProgram t;
  Molvar& m = *t;
  // Entry 12 is past the ten palette entries, so the lookup shows a message box with that index
  // and falls back to entry 0.
  m.UserColorPointer = 12;
  EXPECT_EQ(VaryColorPtr(m, 0), 0);
  // Selector 11 is reported as entry 10, one below the selector, which is still outside 0..9.
  EXPECT_EQ(VaryColorPtr(m, 11), 0);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  // Only the first box has its title checked as well as its text.
  ExpectBox(boxes[0], "VaryColorPtr out of range: \r\n12", " Error!");
  EXPECT_EQ(boxes[1].text, "VaryColorPtr out of range: \r\n10");
  // Segment and day colours wrap around the ten entries.
  m.UserColorPointer = 7;
  m.ColorVaryMode = 1;
  m.Kml.SegmentCount = 4;
  // Segment mode counts from the user's entry: 7 + 4 - 1 = 10 wraps to 0.
  EXPECT_EQ(VaryColorPtr(m, 0), 0);
  m.ColorVaryMode = 2;
  m.Kml.DayCount = 2;
  // Day mode uses DayCount in the same way: 7 + 2 - 1 = 8.
  EXPECT_EQ(VaryColorPtr(m, 0), 8);
}

TEST(Segments, StyleWithASelectorShowsThatIconButKeepsEntryZeroForTheLine) {
  TestProgram t;
  Molvar& m = *t;
  m.UserColorPointer = 5;
  m.AltitudeMode = 2;
  m.frmMain.sldrWidth.Value = 3;
  // Selector 7 gives the icon file 6.png, while the line keeps entry 0 despite user entry 5. The
  // width comes from the slider, and a PolyStyle follows with the same colour.
  const auto lines = WrittenLines(t, [](Molvar& mv, OutputFile& out) { WriteKmlStyle(mv, out, 7); });
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "  <Style>", "    <IconStyle>",
                       "      <Icon><href>" + t.folder.path().string() + "/Icons/6.png</href></Icon>",
                       "    </IconStyle>", "    <LineStyle>", "      <color>FF0000FF</color>", "      <width>3</width>",
                       "    </LineStyle>", "    <PolyStyle id=\"khPolyStyle566\"> <color>FF0000FF</color> </PolyStyle>",
                       "  </Style>"}));
  // Together, Google Maps output and altitude mode 1 drop the icon and the PolyStyle. Selector 0
  // then takes the user's colour for the line.
  m.OutputMode = kOutputGoogleMaps;
  m.AltitudeMode = 1;
  const auto maps = WrittenLines(t, [](Molvar& mv, OutputFile& out) { WriteKmlStyle(mv, out, 0); });
  EXPECT_EQ(maps, (std::vector<std::string>{"  <Style>", "    <LineStyle>", "      <color>FF00FFFF</color>",
                                            "      <width>3</width>", "    </LineStyle>", "  </Style>"}));
}

TEST(Segments, SegmentPastTheLastPointReportsTheBug) {
  TestProgram t;
  AddPoints(t, 2);
  // Start 5 lies beyond the two points, so writing the segment must end in one error box rather
  // than a crash.
  WrittenLines(t, [](Molvar& mv, OutputFile& out) { WriteKmlTrackSegment(mv, out, 5, 1); });
  ASSERT_EQ(t.platform.Messages().size(), 1u);
  ExpectBox(t.platform.Messages()[0], "WriteKmlTrackSegment bug " + RuntimeError::StandardDescription(kErrSubscript), "Error");
}

TEST(Segments, TitleUsesTheDayCountWhenCollapsed) {
  TestProgram t;
  Molvar& m = *t;
  AddPoints(t, 2);
  m.Track.at(1).SegCtr = 4;
  m.Track.at(1).DayCtr = 9;
  m.Kml.SegmentCount = 3;
  // The title is "#" plus SegmentCount, the point's time and, in brackets, the point's SegCtr.
  EXPECT_EQ(SegmentTitle(m, 1), "#3 10:00:00 AM (4)");
  m.frmMain.chkCollapse.Value = 1;
  // Collapsed, the bracket shows the point's DayCtr instead.
  EXPECT_EQ(SegmentTitle(m, 1), "#3 10:00:00 AM (9)");
  // Building a title never prompts the user.
  EXPECT_TRUE(t.platform.CallsOf("InputBox").empty());
}

}  // namespace
}  // namespace molvar
