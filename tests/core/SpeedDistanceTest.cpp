#include "state/TrackPasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::TestProgram;

// One field of every stored point, 1 to PointCount.
template <typename T>
std::vector<T> Column(TestProgram& p, T TrackPoint::*field) {
  std::vector<T> values;
  for (int32_t i = 1; i <= p->Track.PointCount; ++i) values.push_back(p->Track.at(i).*field);
  return values;
}

// Distances are flat-earth steps of 111.19892 km a degree, rounded to 7 decimals and summed;
// speeds whole km/h over the whole seconds between the times.
TEST(CalcSpeedDistance, FlatEarthStepAndWholeKmh) {
  TestProgram p;
  p.AddPoint(45.00, -75.0, "2007-03-14 12:00:00 PM");
  p.AddPoint(45.01, -75.0, "2007-03-14 12:01:00 PM");
  p.AddPoint(45.01, -74.99, "2007-03-14 12:02:00 PM");  // dx = 0.01 * cos(45.01 deg) degrees
  EXPECT_EQ(Column(p, &TrackPoint::Distance), (std::vector<double>{0, 1.1119892, 1.8981471}));
  EXPECT_EQ(Column(p, &TrackPoint::Speed), (std::vector<double>{0, 67, 47}));
  EXPECT_EQ(p.platform.Messages().size(), 0u);
}

// A zero coordinate on either side computes nothing, and the next distance restarts from there;
// equal, default, empty and earlier times give no speed or a negative one.
TEST(CalcSpeedDistance, ZeroCoordinatesAndUnknownTimes) {
  TestProgram p;
  p.AddPoint(45.00, -75.0, "2007-03-14 12:00:00 PM");
  p.AddPoint(0, -75.0, "2007-03-14 12:01:00 PM");
  p.AddPoint(45.01, -75.0, "2007-03-14 12:02:00 PM");
  p.AddPoint(45.02, -75.0, "2007-03-14 12:02:00 PM");  // same time
  p.AddPoint(45.03, -75.0, "2006-01-01 00:00:00");
  p.AddPoint(45.04, -75.0, "");
  p.AddPoint(45.05, -75.0, "2007-03-14 12:01:00 PM");
  p.AddPoint(45.06, -75.0, "2007-03-14 12:00:00 PM");  // out of sequence
  EXPECT_EQ(Column(p, &TrackPoint::Distance),
            (std::vector<double>{0, 0, 0, 1.1119892, 2.2239784, 3.3359676, 4.4479568, 5.559946}));
  EXPECT_EQ(Column(p, &TrackPoint::Speed), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, -67}));
}

// A speed from the reader stays; the CSV types and live NMEA bring their own, so none is computed,
// but the distance is.
TEST(CalcSpeedDistance, KeepsReaderSpeedsAndSkipsSelfTimedSources) {
  TestProgram p;
  p.AddPoint(45.00, -75.0, "2007-03-14 12:00:00 PM");
  p.AddPoint(45.01, -75.0, "2007-03-14 12:01:00 PM", 12);
  EXPECT_EQ(p->Track.at(2).Speed, 12);
  const std::function<void(Molvar&)> sources[] = {[](Molvar& m) { m.TrackFileType = 4; },
                                                  [](Molvar& m) { m.TrackFileType = 5; },
                                                  [](Molvar& m) { m.ProgramMode = kModeRealTimeNmea; }};
  for (const auto& source : sources) {
    TestProgram q;
    source(*q);
    q.AddPoint(45.00, -75.0, "2007-03-14 12:00:00 PM");
    q.AddPoint(45.01, -75.0, "2007-03-14 12:01:00 PM");
    EXPECT_EQ(q->Track.at(2).Speed, 0) << q->TrackFileType << " " << q->ProgramMode;
    EXPECT_DOUBLE_EQ(q->Track.at(2).Distance, 1.1119892);
  }
}

TEST(CalcSpeedDistance, UnreadableTimeIsASnag) {
  TestProgram p;
  p.AddPoint(45.00, -75.0, "2007-03-14 12:00:00 PM");
  p.AddPoint(45.01, -75.0, "not a time");
  EXPECT_DOUBLE_EQ(p->Track.at(2).Distance, 1.1119892);
  EXPECT_EQ(p->Track.at(2).Speed, 0);
  auto messages = p.platform.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "CalcSpeedDistance snag Type mismatch");
  EXPECT_EQ(messages[0].title, " Whoa! An error!");
}

// Bands of 10 display units; a point starts a segment where its band differs from the last start's.
TEST(AssignSpeedBand, BandsInDisplayUnitsAndSegmentStarts) {
  TestProgram p;
  for (double s : {5.0, 9.99, 10.0, 40.0, 95.0}) {
    p.AddPoint(45, -75, "", s);
    AssignSpeedBand(*p, p->Track.PointCount);
  }
  EXPECT_EQ(Column(p, &TrackPoint::ColorBand), (std::vector<int16_t>{0, 0, 1, 4, 9}));
  EXPECT_EQ(Column(p, &TrackPoint::Flag), (std::vector<int16_t>{1, 0, 1, 1, 1}));
  for (const int16_t units : {1, 2}) {  // 40 km/h: 24.9 mph, 21.6 knots
    TestProgram q;
    q->SpeedUnits = units;
    q.AddPoint(45, -75, "");
    q.AddPoint(45, -75, "", 40);
    AssignSpeedBand(*q, 2);
    EXPECT_EQ(q->Track.at(2).ColorBand, 2) << units;
  }
}

// The first point of each later day starts a segment; the day counter runs down to 1 on each
// day's last point. The default date and a time without a space never change the day.
TEST(MarkDays, EachNewDayStartsASegment) {
  TestProgram p;
  for (const char* t : {"2007-03-14 10:00:00 PM", "2007-03-14 11:00:00 PM", "2007-03-15 01:00:00 AM",
                        "2007-03-15 02:00:00 AM", "2007-03-15 03:00:00 AM", "2007-03-16 09:00:00 AM"}) {
    p.AddPoint(45, -75, t);
  }
  MarkDays(*p);
  EXPECT_EQ(Column(p, &TrackPoint::Flag), (std::vector<int16_t>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(Column(p, &TrackPoint::DayCtr), (std::vector<int32_t>{2, 1, 3, 2, 1, 1}));

  TestProgram q;
  for (const char* t : {"2007-03-14 10:00:00 PM", "2006-01-01 00:00:00", "2007-03-15 01:00:00 AM", "nospace",
                        "2007-03-15 02:00:00 AM"}) {
    q.AddPoint(45, -75, t);
  }
  MarkDays(*q);
  EXPECT_EQ(Column(q, &TrackPoint::Flag), (std::vector<int16_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Column(q, &TrackPoint::DayCtr), (std::vector<int32_t>{5, 4, 3, 2, 1}));
}

// The split point starts a segment only from 1 to below the point count; the segment counter runs
// down to 1 on each segment's last point.
TEST(MarkSegments, SplitPointStopsAndCounters) {
  const struct {
    const char* split;
    std::vector<int16_t> flags;
    std::vector<int32_t> counters;
  } cases[] = {{"4", {1, 0, 0, 1, 0, 0}, {3, 2, 1, 3, 2, 1}},  {"6", {1, 0, 0, 0, 0, 0}, {6, 5, 4, 3, 2, 1}},
               {"0", {1, 0, 0, 0, 0, 0}, {6, 5, 4, 3, 2, 1}},  {"-1", {1, 0, 0, 0, 0, 0}, {6, 5, 4, 3, 2, 1}},
               {"abc", {1, 0, 0, 0, 0, 0}, {6, 5, 4, 3, 2, 1}},
               {"99999999999", {1, 0, 0, 0, 0, 0}, {6, 5, 4, 3, 2, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    TestProgram p;
    for (int i = 0; i < 6; ++i) p.AddPoint(45, -75, "", 10);
    p->frmMain.chkUseSplit.Value = 1;
    p->frmMain.txtSpltCount.Text = c.split;
    MarkSegments(*p);
    EXPECT_EQ(Column(p, &TrackPoint::Flag), c.flags);
    EXPECT_EQ(Column(p, &TrackPoint::SegCtr), c.counters);
  }
  // Split if stopped: every stopped point starts a segment.
  TestProgram p;
  for (double s : {10.0, 0.0, 0.0, 12.0, 14.0}) p.AddPoint(45, -75, "", s);
  p->frmMain.chkSplitIfStopped.Value = 1;
  MarkSegments(*p);
  EXPECT_EQ(Column(p, &TrackPoint::Flag), (std::vector<int16_t>{1, 1, 1, 0, 0}));
  EXPECT_EQ(Column(p, &TrackPoint::SegCtr), (std::vector<int32_t>{1, 1, 3, 2, 1}));
}

TEST(FindFastestPoint, EarliestOfEqualMaxima) {
  TestProgram p;
  for (double s : {0.0, 30.0, 50.0, 20.0, 50.0}) p.AddPoint(45, -75, "", s);
  EXPECT_EQ(FindFastestPoint(*p), 3);
  TestProgram flat;
  for (int i = 0; i < 3; ++i) flat.AddPoint(45, -75, "", 0);
  EXPECT_EQ(FindFastestPoint(*flat), 1);
}

}  // namespace
}  // namespace molvar
