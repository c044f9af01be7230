// Compressed position reports, with the examples of the APRS 1.0.1 protocol reference (chapter 9):
// "/5L!!<*e7" is 49 30.00 N, 72 45.00 W; "7P" course 88 and speed 36.2 knots; "S]" with a GGA
// compression type 10004 feet; "{?" a radio range of 20 miles. The base-91 longitude "<*e7" is
// 20427156 / 190463 degrees east of 180 W, which is 45.0002 minutes, not quite 45.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aprs/AprsDecode.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::TestProgram;

TEST(CompressedPosition, ReferenceExamples) {
  struct Case {
    const char* packet;
    double latitude, longitude;
    const char* speedKmh;  // "0": no speed in the report
    const char* course;    // "-": left as it was
    int32_t altitude;
  };
  const std::vector<Case> cases = {
      {"APRS,WIDE1-1:!/5L!!<*e7>7P[", 49.5, -72.75, "67.1", "88", 0},
      {"APRS:=/5L!!<*e7>7P[", 49.5, -72.75, "67.1", "88", 0},
      {"APRS:@092345z/5L!!<*e7>7P[", 49.5, -72.75, "67.1", "88", 0},
      {"APRS:/092345h/5L!!<*e7>7P[", 49.5, -72.75, "67.1", "88", 0},
      {"APRS:!/5L!!<*e7OS]S", 49.5, -72.75, "0", "-", 3049},  // 10004 feet
      {"APRS:!/5L!!<*e7>{?!", 49.5, -72.75, "0", "-", 0},      // range only
      {"APRS:!/5L!!<*e7>  !", 49.5, -72.75, "0", "-", 0},      // no cs data
      {"APRS:!/5L!!<*e7>  !/A=000328", 49.5, -72.75, "0", "-", 100},
      // Overlay table character; the web page hands the information field without a destination.
      {"!D5L!!<*e7>7P[", 49.5, -72.75, "67.1", "88", 0},
      // The corners: "!!!!" is 90 N / 180 W.
      {"APRS:!/!!!!!!!!>  !", 90, -180, "0", "-", 0},
  };
  constexpr double kLon = -180.0 + 20427156.0 / 190463.0;
  for (Case c : cases) {
    if (c.longitude == -72.75) c.longitude = kLon;
    TestProgram p;
    p->ProgramMode = kModeAgw;
    p->Nmea.Fields.CourseText = "-";
    ParseAprsPosition(*p, c.packet);
    ASSERT_EQ(p->Nmea.NmeaValid, 1) << c.packet;
    EXPECT_DOUBLE_EQ(p->Nmea.NmeaLatitude, c.latitude) << c.packet;
    EXPECT_NEAR(p->Nmea.NmeaLongitude, c.longitude, 1e-7) << c.packet;
    EXPECT_EQ(p->Nmea.Fields.SpeedText, c.speedKmh) << c.packet;
    EXPECT_EQ(p->Nmea.Fields.CourseText, c.course) << c.packet;
    EXPECT_EQ(p->Nmea.NmeaAltitude, c.altitude) << c.packet;
    ASSERT_EQ(p->Track.PointCount, 1) << c.packet;
    EXPECT_DOUBLE_EQ(p->Track.at(1).Latitude, c.latitude);
    EXPECT_EQ(p->Track.at(1).DateTime, "2006-01-01 00:00:00");
  }
}

TEST(CompressedPosition, NotCompressedOrBroken) {
  for (const char* packet : {
           "APRS:!/5L!!<*e7>7P",      // 12 characters
           "APRS:!#5L!!<*e7>7P[",     // no symbol table
           "APRS:!/5L! <*e7>7P[",     // a blank in the latitude
           "APRS:!/5L!!<*e}>7P[",     // "}" is beyond base 91
           "APRS:>/5L!!<*e7>7P[",     // status, not a position
           "APRS:@0923/5L!!<*e7>7P[",  // timestamp cut short
           "APRS:!/{{{{!!!!>7P[",     // latitude far below -90
           "APRS:!/!!!!{{{{>7P[",     // longitude far beyond 180
           "APRS:",
           "",
       }) {
    TestProgram p;
    p->ProgramMode = kModeAgw;
    ParseAprsPosition(*p, packet);
    EXPECT_EQ(p->Nmea.NmeaValid, 0) << packet;
    EXPECT_EQ(p->Track.PointCount, 0) << packet;
  }
}

// A plain report wins where both could be read.
TEST(CompressedPosition, PlainReportStillFirst) {
  TestProgram p;
  p->ProgramMode = kModeAgw;
  ParseAprsPosition(*p, "APRS:!4903.50N/07201.75W-/5L!!<*e7>7P[");
  ASSERT_EQ(p->Nmea.NmeaValid, 1);
  EXPECT_EQ(p->Nmea.Fields.LatitudeText, "4903.50");
  EXPECT_EQ(p->Nmea.Fields.SpeedText, "0");
}

}  // namespace
}  // namespace molvar
