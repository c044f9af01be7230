/*
 * Tests TrackStore's 1-based points, which grow in blocks and are read through a bounds-checked
 * at() that throws RuntimeError, and checks that growth keeps both contents and addresses. It also
 * tests ClearTrackStore's reset of the count and the NMEA fix, and WaypointStore's Add and
 * Restart. at() is checked against the size given to GrowTrackStore, not PointCount: the shrink
 * test never sets PointCount.
 */
#include "core/TrackStore.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Errors.h"

namespace molvar {
namespace {

TEST(TrackStore, FirstPointStartsEmpty) {
  TrackStore t;
  t.PointCount = 1;
  t.GrowTrackStore(1);
  const TrackPoint& p = t.at(1);
  EXPECT_TRUE(p.Latitude == 0 && p.Speed == 0 && p.Distance == 0 && p.Flag == 0 && p.ColorBand == 0);
  EXPECT_TRUE(p.DateTime.empty() && p.PointText.empty());
  EXPECT_THROW(t.at(0), RuntimeError);
  EXPECT_THROW(t.at(2), RuntimeError);
}

TEST(TrackStore, GrowthKeepsContentsAcrossBlocks) {
  TrackStore t;
  const auto block = static_cast<int32_t>(TrackStore::kPointsPerBlock);
  const int32_t n = 2 * block + block / 2;  // spans three storage blocks
  for (int32_t i = 1; i <= n; ++i) {
    t.PointCount = i;
    t.GrowTrackStore(i);
    t.at(i).Latitude = i;
    // Long texts at block edges and at the last point show that text stored outside the inline
    // buffer survives growth across blocks.
    if (i % 1000 == 0 || i % block <= 1 || i == n) t.at(i).DateTime = "a text too long for the inline buffer " + std::to_string(i);
  }
  EXPECT_EQ(t.Bound(), n);
  for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(t.at(i).Latitude, i);
  for (int32_t i : {1, block, block + 1, 2 * block, 2 * block + 1, n}) {
    EXPECT_EQ(t.at(i).DateTime, "a text too long for the inline buffer " + std::to_string(i)) << i;
    // at() and operator[] must reach the same element.
    EXPECT_EQ(&t.at(i), &t[i]);
  }
  // A point keeps its address while the store grows.
  const TrackPoint* first = &t.at(1);
  t.GrowTrackStore(n + block);
  EXPECT_EQ(&t.at(1), first);
  // A point beyond the old bound starts zeroed.
  EXPECT_EQ(t.at(n + block).Latitude, 0);
}

TEST(TrackStore, ShrinkThenRegrowGivesFreshElements) {
  TrackStore t;
  t.GrowTrackStore(5);
  t.at(5).Latitude = 9;
  // Shrinking to 3 drops points 4 and 5, so regrowing gives fresh zeroed points instead of the old
  // latitude 9.
  t.GrowTrackStore(3);
  EXPECT_THROW(t.at(5), RuntimeError);
  t.GrowTrackStore(5);
  EXPECT_EQ(t.at(5).Latitude, 0);
}

TEST(ClearTrackStore, ResetsCountAndFixButKeepsLaterPoints) {
  TrackStore t;
  NmeaFix fix;
  t.PointCount = 3;
  t.GrowTrackStore(3);
  t.at(1).PointText = "old";
  t.at(2).Latitude = 45;
  fix.NmeaValid = 1;
  fix.NmeaAltitude = 120;
  fix.Fields.SentenceName = "$GPGGA";
  fix.Fields.AltitudeText = "120.5";
  ClearTrackStore(t, fix);
  EXPECT_TRUE(t.PointCount == 0 && fix.NmeaValid == 0 && fix.NmeaAltitude == 0 && fix.Fields.SentenceName.empty());
  // AltitudeText is reset to "0", not emptied like SentenceName.
  EXPECT_EQ(fix.Fields.AltitudeText, "0");
  EXPECT_EQ(t.at(2).Latitude, 45);  // contents stay until overwritten
  EXPECT_EQ(t.at(1).PointText, "");  // point 1 starts fresh for the next reader
}

TEST(WaypointStore, AddsFromOneAndRestarts) {
  WaypointStore w;
  // Add numbers waypoints from 1 and returns a reference to the new one.
  w.Add().WptName = "A";
  w.Add().WptName = "B";
  EXPECT_EQ(w.WptCount, 2);
  EXPECT_EQ(w.at(2).WptName, "B");
  w.Restart();
  EXPECT_EQ(w.WptCount, 0);
  EXPECT_THROW(w.at(1), RuntimeError);
  // After Restart, Add gives a blank waypoint, not the old "A".
  Waypoint& again = w.Add();
  EXPECT_EQ(again.WptName, "");
}

}  // namespace
}  // namespace molvar
