// APRS position reports: plain, compressed and Mic-E. The compressed examples are those of the
// APRS 1.0.1 protocol reference (chapter 9): "/5L!!<*e7" is 49 30.00 N, 72 45.00 W; "7P" course 88
// and speed 36.2 knots; "S]" with a GGA compression type 10004 feet; "{?" a radio range of 20
// miles. The base-91 longitude "<*e7" is 20427156 / 190463 degrees east of 180 W, 45.000236
// minutes (six decimals of a minute are kept), so -72.75000393 at the fix's eight decimals.
#include "aprs/AprsDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::TestProgram;

struct AprsProgram : TestProgram {
  AprsProgram() { m->ProgramMode = kModeAgw; }
  const NmeaFix& fix() { return m->Nmea; }
};

// Mic-E information-field characters for values 0..99 (value + 28), after the data-type character.
std::string MicEData(char type, int lonDegrees, int lonMinutes, int lonHundredths, int sp, int dc, int se) {
  std::string s(1, type);
  for (int v : {lonDegrees, lonMinutes, lonHundredths, sp, dc, se}) s.push_back(static_cast<char>(v + 28));
  return s + ">/";  // symbol: car, primary table
}

// 33 25.64 N, bits "100", no longitude offset, West.
constexpr const char* kDest = "S32U6T,WIDE1-1:";

// A TM-D700 style report built by the APRS 1.0 rules: 33 25.64 N 112 07.74 W, "In Service",
// 20 knots, course 251, altitude 61 m ("]" type byte, then the base-91 altitude and "}").
constexpr const char* kTmD700 = "S3RUVT,WIDE1-1,WIDE2-1:`(_fn\"Oj/]\"4T}";

// The fix of a decoded report and the point it stored (as the station's `point`-th), with the
// placeholder time of a report that carries none.
void ExpectStored(AprsProgram& p, double latitude, double longitude, int32_t altitude, int32_t point = 1) {
  ASSERT_EQ(p.fix().NmeaValid, 1);
  EXPECT_DOUBLE_EQ(p.fix().NmeaLatitude, latitude);
  EXPECT_DOUBLE_EQ(p.fix().NmeaLongitude, longitude);
  EXPECT_EQ(p.fix().NmeaAltitude, altitude);
  ASSERT_EQ(p->Track.PointCount, point);
  const TrackPoint& pt = p->Track.at(point);
  EXPECT_DOUBLE_EQ(pt.Latitude, latitude);
  EXPECT_DOUBLE_EQ(pt.Longitude, longitude);
  EXPECT_EQ(pt.Altitude, altitude);
  EXPECT_EQ(pt.DateTime, "2006-01-01 00:00:00");
}

TEST(ParseAprsPosition, PlainReportFillsTheSentenceFields) {
  AprsProgram p;
  ParseAprsPosition(*p, "APRS,TCPIP*,qAC,T2TORONTO:=4530.12N/07530.45W-PHG2360/A=000328 Ottawa");
  const NmeaFields& n = p.fix().Fields;
  EXPECT_EQ((std::vector<std::string>{n.LatitudeText, n.LatitudeHemisphere, n.LongitudeText, n.LongitudeHemisphere,
                                      n.UtcTime, n.DateText}),
            (std::vector<std::string>{"4530.12", "N", "07530.45", "W", "000000", "010106"}));
  ExpectStored(p, 45.502, -75.5075, 100);  // 328 feet
  EXPECT_EQ(p->Track.at(1).Speed, 0);
  EXPECT_EQ(p->Track.at(1).Flag, 1);
}

// Every report form, plain and compressed; a compressed report's speed (km/h) and course only when
// it carries them, otherwise the course stays as it was and the speed is 0.
TEST(ParseAprsPosition, PositionsOfEveryForm) {
  constexpr double kLon = -72.75000393;
  struct Case {
    const char* packet;
    double lat, lon;
    int32_t altitude;
    const char* speed = "0";
    const char* course = "-";
  } cases[] = {
      // Plain report forms: without and with timestamp, with messaging.
      {"!4903.50N/07201.75W-Test 001234", 49.05833333, -72.02916667, 0},
      {"=4903.50N/07201.75W-Test 001234", 49.05833333, -72.02916667, 0},
      {"/092345z4903.50N/07201.75W>Test1234", 49.05833333, -72.02916667, 0},
      {"@092345/4903.50N/07201.75W>Test1234", 49.05833333, -72.02916667, 0},
      {"/234517h4903.50N/07201.75W>", 49.05833333, -72.02916667, 0},
      {"@092345z4903.50S\\07201.75E>088/036/A=001234", -49.05833333, 72.02916667, 376},
      {"APRS,WIDE2-1,qAR,W1ABC:!4903.50N/07201.75W>088/036/A=-00012", 49.05833333, -72.02916667, -4},
      {"!4903.50N\\07201.75W#PHG5132 overlay", 49.05833333, -72.02916667, 0},
      {"!4903.50NS07201.75W#", 49.05833333, -72.02916667, 0},  // overlay "S" as table
      {"!4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW", 49.05833333, -72.02916667, 0},
      {"!4903.5 N/07201.7 W-", 49.05833333, -72.02833333, 0},  // ambiguity 1 to 4: blanks read as 0
      {"!4903.  N/07201.  W-", 49.05, -72.01666667, 0},
      {"!490 .  N/0720 .  W-", 49, -72, 0},
      {"!49  .  N/072  .  W-", 49, -72, 0},
      {"4530.12N/07530.45W", 45.502, -75.5075, 0},  // exactly 14 characters from the "."
      {"4530.  N/07530.  W-", 45.5, -75.5, 0},
      // A plain report wins where both could be read.
      {"APRS:!4903.50N/07201.75W-/5L!!<*e7>7P[", 49.05833333, -72.02916667, 0},
      // Compressed.
      {"APRS,WIDE1-1:!/5L!!<*e7>7P[", 49.5, kLon, 0, "67.1", "88"},
      {"APRS:=/5L!!<*e7>7P[", 49.5, kLon, 0, "67.1", "88"},
      {"APRS:@092345z/5L!!<*e7>7P[", 49.5, kLon, 0, "67.1", "88"},
      {"APRS:/092345h/5L!!<*e7>7P[", 49.5, kLon, 0, "67.1", "88"},
      {"APRS:!/5L!!<*e7OS]S", 49.5, kLon, 3049},  // 10004 feet
      {"APRS:!/5L!!<*e7>{?!", 49.5, kLon, 0},     // range only
      {"APRS:!/5L!!<*e7>  !", 49.5, kLon, 0},     // no cs data
      {"APRS:!/5L!!<*e7>  !/A=000328", 49.5, kLon, 100},
      // Overlay table character; the web page hands the information field without a destination.
      {"!D5L!!<*e7>7P[", 49.5, kLon, 0, "67.1", "88"},
      {"APRS:!/!!!!!!!!>  !", 90, -180, 0},  // the corner: "!!!!" is 90 N / 180 W
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    AprsProgram p;
    p->Nmea.Fields.CourseText = "-";
    ParseAprsPosition(*p, c.packet);
    ExpectStored(p, c.lat, c.lon, c.altitude);
    EXPECT_EQ(p.fix().Fields.SpeedText, c.speed);
    EXPECT_EQ(p.fix().Fields.CourseText, c.course);
  }
}

TEST(ParseAprsPosition, RejectedPackets) {
  for (const char* packet : {
           // Mic-E, no longitude hemisphere, the "." at position 4, no position, bad hemispheres
           // and digits, no degrees, out of range, nothing.
           "S3RUVT,WIDE1-1:`(_fn\"Oj/]\"4T} Mic-E. status", "4530.12N/07530.45", "530.12N/07530.45W-comment",
           "APRS:>status only. nothing here at all", "4530.12X/07530.45W-", "4530.12N/07530.45Q-",
           "45a0.12N/07530.45W-", "4530.12N/0753x.45W-", "  30.12N/07530.45W-", "9130.00N/07530.45W-",
           "4560.00N/07530.45W-", "4530.12N/18100.00W-", "",
           // Compressed: 12 characters, no symbol table, a blank in the latitude, "}" beyond base
           // 91, a status, a timestamp cut short, latitude below -90, longitude beyond 180.
           "APRS:!/5L!!<*e7>7P", "APRS:!#5L!!<*e7>7P[", "APRS:!/5L! <*e7>7P[", "APRS:!/5L!!<*e}>7P[",
           "APRS:>/5L!!<*e7>7P[", "APRS:@0923/5L!!<*e7>7P[", "APRS:!/{{{{!!!!>7P[", "APRS:!/!!!!{{{{>7P[", "APRS:"}) {
    AprsProgram p;
    ParseAprsPosition(*p, packet);
    EXPECT_EQ(p.fix().NmeaValid, 0) << packet;
    EXPECT_EQ(p->Track.PointCount, 0) << packet;
    EXPECT_TRUE(p.fix().NmeaLatitude == 0 && p.fix().NmeaLongitude == 0 && p.fix().NmeaAltitude == 0) << packet;
  }
}

TEST(ParseAprsPosition, RejectedPacketKeepsTheLastFix) {
  AprsProgram p;
  ParseAprsPosition(*p, "!4903.50N/07201.75W-/A=001234");
  ASSERT_EQ(p.fix().NmeaValid, 1);
  for (const char* rejected : {"!9999.99N/07201.75W-/A=000100", "!4903.50N/07201.75", "", "."}) {
    ParseAprsPosition(*p, rejected);
    EXPECT_EQ(p.fix().NmeaValid, 0) << rejected;
    EXPECT_EQ(p.fix().Fields.LatitudeText, "4903.50") << rejected;
    EXPECT_EQ(p.fix().NmeaAltitude, 376) << rejected;
    EXPECT_DOUBLE_EQ(p.fix().NmeaLatitude, 49.05833333) << rejected;
    EXPECT_DOUBLE_EQ(p.fix().NmeaLongitude, -72.02916667) << rejected;
    EXPECT_EQ(p->Track.PointCount, 1) << rejected;
  }
  // A later report without altitude does not inherit this one's.
  ParseAprsPosition(*p, "!4904.50N/07201.75W-");
  ExpectStored(p, 49.075, -72.02916667, 0, 2);
  EXPECT_EQ(p->Track.at(1).Altitude, 376);
}

TEST(ParseAprsPosition, DoesNotInheritTheSpeedOfAMicEReport) {
  AprsProgram p;
  DecodeMicE(*p, kTmD700);
  ASSERT_EQ(p.fix().NmeaValid, 1);
  ParseAprsPosition(*p, "!3325.00N/11207.00W-");
  ExpectStored(p, 33.41666667, -112.11666667, 0, 2);
  EXPECT_DOUBLE_EQ(p->Track.at(1).Speed, 37.0);
  EXPECT_EQ(p->Track.at(2).Speed, 0);
}

// The status line names the message, the speed in km/h, the altitude and the course; the fields
// take the same values.
TEST(DecodeMicE, SpeedCourseAndAltitude) {
  const auto report = [](int sp, int dc, int se, const std::string& tail = "") {
    return kDest + MicEData('`', 75, 30, 45, sp, dc, se) + tail;
  };
  struct Case {
    std::string packet;
    const char* speed;
    int32_t altitude;
    const char* course;
  } cases[] = {
      // 77 knots; 802 knots -> 2; 799 knots stays and course 900 loses 400; course 999 loses 400
      // once; exactly 800 knots; exactly 400 degrees.
      {report(7, 70, 52), "142.6", 0, "52"},      {report(80, 20, 51), "3.7", 0, "51"},
      {report(79, 99, 0), "1479.7", 0, "500"},    {report(8, 9, 99), "148.2", 0, "599"},
      {report(0, 0, 0), "0.0", 0, "0"},           {report(80, 0, 0), "0.0", 0, "0"},
      {report(0, 4, 0), "0.0", 0, "0"},           {report(0, 3, 99), "0.0", 0, "399"},
      {report(79, 93, 59), "1479.7", 0, "359"},
      // Altitude only with "}" at 14: at 13 or 15, missing, or after a byte that is no base-91
      // digit, none.
      {report(0, 0, 0, "]\"4T}"), "0.0", 61, "0"}, {report(0, 0, 0, "]!!!}"), "0.0", -10000, "0"},
      {report(0, 0, 0, "]\"4T} more text"), "0.0", 61, "0"}, {report(0, 0, 0, "\"4T}"), "0.0", 0, "0"},
      {report(0, 0, 0, "]]\"4T}"), "0.0", 0, "0"}, {report(0, 0, 0, "]\"4T"), "0.0", 0, "0"},
      {report(0, 0, 0, "]\"4\x7f}"), "0.0", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    AprsProgram p;
    const std::string altitude = std::to_string(c.altitude);
    EXPECT_EQ(DecodeMicE(*p, c.packet), std::string(" Mic-E: OK data Msg: Returning Speed: ") + c.speed +
                                            " Alt: " + altitude + "M Hdg: " + c.course);
    ASSERT_EQ(p.fix().NmeaValid, 1);
    EXPECT_EQ(p.fix().Fields.SpeedText, c.speed);
    EXPECT_EQ(p.fix().Fields.CourseText, c.course);
    EXPECT_EQ(p.fix().Fields.AltitudeText, altitude);
    EXPECT_EQ(p.fix().NmeaAltitude, c.altitude);
  }
}

// The latitude digits, hemispheres and longitude offset from the destination, the longitude from
// the information bytes; an undecodable destination stores nothing.
TEST(DecodeMicE, DestinationCharactersAndLongitudeBytes) {
  struct Case {
    const char* dest;
    int degrees, minutes;
    const char* position;  // latitude, longitude as the fields have them; empty: undecodable
  } cases[] = {
      // Offset 100 ("V"): 112, 185 -> 105, 192 -> 2, 180 -> 100, 189 -> 109, 190 -> 0, 199 -> 9;
      // minutes 60 to 69 lose 60.
      {"S32U6T:", 75, 30, "3325.6400N 7530.4500W"},  {"S32UVT:", 12, 7, "3325.6400N 11207.4500W"},
      {"S32UVT:", 85, 7, "3325.6400N 10507.4500W"},  {"S32UVT:", 92, 7, "3325.6400N 207.4500W"},
      {"S32UVT:", 79, 67, "3325.6400N 17907.4500W"}, {"S32UVT:", 80, 7, "3325.6400N 10007.4500W"},
      {"S32UVT:", 89, 7, "3325.6400N 10907.4500W"},  {"S32UVT:", 90, 7, "3325.6400N 7.4500W"},
      {"S32UVT:", 99, 7, "3325.6400N 907.4500W"},    {"S32UVT:", 79, 59, "3325.6400N 17959.4500W"},
      {"S32UVT:", 10, 0, "3325.6400N 11000.4500W"},
      {"S32U6T:", 99, 30, "3325.6400N 9930.4500W"},  // no offset: nothing to reduce
      {"S32U6T:", 75, 60, "3325.6400N 7500.4500W"},  {"S32U6T:", 75, 69, "3325.6400N 7509.4500W"},
      {"S32U60:", 75, 30, "3325.6000N 7530.4500E"},  // East
      {"SL2U6T:", 75, 30, "3025.6400N 7530.4500W"},  // "L" adds a "0" bit and a blank digit
      {"S32L6T:", 75, 30, "3320.6400S 7530.4500W"},  // "L" in the fourth place: South
      {"S3200T:", 75, 30, "3320.0400S 7530.4500W"},
      {"S32UZZ:", 75, 30, "3325.0000N 17530.4500W"},  // "Z": blank digits, offset and West
      {"S32ZZZ:", 75, 30, "3320.0000N 17530.4500W"},  // a blank is the low end of its digit
      {"S32LLL:", 75, 30, "3320.0000S 7530.4500E"},
      {"SZZZZZ:", 75, 30, "3000.0000N 17530.4500W"},
      {"Y00P0P:", 75, 30, "9000.0000N 7530.4500W"},  // the pole
      // The fourth character outside every group or from "A" to "K" (no hemisphere), garbage
      // elsewhere, 90 degrees 00.10, 90 degrees 01, 99 degrees, 63 minutes.
      {"S32M6T:", 75, 30, ""}, {"S32a6T:", 75, 30, ""}, {"S32-6T:", 75, 30, ""}, {"S32A6T:", 75, 30, ""},
      {"S32K6T:", 75, 30, ""}, {"S3!U6T:", 75, 30, ""}, {"Y00P1P:", 75, 30, ""}, {"Y00Q0P:", 75, 30, ""},
      {"Y9PU6T:", 75, 30, ""}, {"S36U6T:", 75, 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dest) + " " + std::to_string(c.degrees) + " " + std::to_string(c.minutes));
    AprsProgram p;
    const std::string status = DecodeMicE(*p, c.dest + MicEData('`', c.degrees, c.minutes, 45, 0, 0, 0));
    const NmeaFields& n = p.fix().Fields;
    const std::string position =
        n.LatitudeText + n.LatitudeHemisphere + " " + n.LongitudeText + n.LongitudeHemisphere;
    EXPECT_EQ(n.LatitudeText.empty() ? "" : position, c.position);
    const int16_t valid = *c.position ? 1 : 0;
    EXPECT_EQ(p.fix().NmeaValid, valid);
    EXPECT_EQ(p->Track.PointCount, valid);
    if (!valid) {
      EXPECT_EQ(status, "  ** Can't decode binary data. **");
    }
  }
}

TEST(DecodeMicE, MessageTable) {
  struct Case {
    const char* first3;
    const char* message;
  } cases[] = {
      {"PPP", "Off Duty"}, {"PP0", "En Route"}, {"P0P", "In Service"}, {"P00", "Returning"}, {"0PP", "Committed"},
      {"0P0", "Special"},  {"00P", "Priority"}, {"000", "Emergency"},  {"AAA", "Custom 0"},  {"AA0", "Custom 1"},
      {"A0A", "Custom 2"}, {"A00", "Custom 3"}, {"0AA", "Custom 4"},   {"0A0", "Custom 5"},  {"00A", "Custom 6"},
      {"K00", "Custom 3"}, {"P0A", "Custom 2"}, {"SL2", "Returning"},  {"SPL", "En Route"},  {"LS2", "Special"},
      {"LLL", "Emergency"}, {"ZZZ", "Off Duty"}, {"KKK", "Custom 0"},
  };
  for (const Case& c : cases) {
    AprsProgram p;
    const std::string status = DecodeMicE(*p, c.first3 + std::string("U6T:") + MicEData('`', 75, 30, 45, 0, 0, 0));
    EXPECT_EQ(status, std::string(" Mic-E: OK data Msg: ") + c.message + " Speed: 0.0 Alt: 0M Hdg: 0") << c.first3;
  }
}

TEST(DecodeMicE, OldDataAndInformationType) {
  AprsProgram p;
  EXPECT_EQ(DecodeMicE(*p, kDest + MicEData('\'', 75, 30, 45, 80, 4, 45)),
            " Mic-E: Old data Msg: Returning Speed: 0.0 Alt: 0M Hdg: 45");
  EXPECT_EQ(p.fix().NmeaValid, 1);
  for (char type : {'!', '=', '"', '\x1c'}) {
    EXPECT_EQ(DecodeMicE(*p, kDest + MicEData(type, 75, 30, 45, 80, 4, 45)), "  ** Can't decode binary data. **");
    EXPECT_EQ(p.fix().NmeaValid, 0);
    EXPECT_EQ(p.fix().NmeaLatitude, 0);
  }
  EXPECT_EQ(DecodeMicE(*p, "S32U6T,WIDE1-1`g;Il I>/"), "  ** Can't decode binary data. **");  // no ":"
  EXPECT_EQ(p->Track.PointCount, 1);
}

TEST(DecodeMicE, StoredPointsOfAStation) {
  AprsProgram p;
  DecodeMicE(*p, kDest + MicEData('`', 75, 30, 45, 0, 0, 0));
  DecodeMicE(*p, kTmD700);
  ASSERT_EQ(p->Track.PointCount, 2);
  EXPECT_EQ(p->Track.at(1).Altitude, 61);  // the first point takes the second one's altitude
  EXPECT_EQ(p->Track.at(1).Flag, 1);
  EXPECT_EQ(p->Track.at(2).Flag, 0);
  EXPECT_EQ(p->Track.at(2).SegCtr, 0);
  EXPECT_TRUE(p.platform.Messages().empty());
}

// Whole reports: the fields, the stored point (speed in km/h; no time, so the GMT offset does not
// shift the placeholder) and the status line.
TEST(DecodeMicE, RealWorldReports) {
  struct Case {
    std::string packet;
    const char* lat;
    const char* ns;
    const char* lon;
    const char* ew;
    double latitude, longitude, speed;
    const char* course;
    int32_t altitude;
    const char* status;
  } cases[] = {
      // The destination and information-field examples of the APRS protocol: 33 25.64 N,
      // 112 07.74 W, 20 knots (speed pair with the 800 offset), course 251 (with the 400 offset).
      {kTmD700, "3325.6400", "N", "11207.7400", "W", 33.42733333, -112.129, 37.0, "251", 61,
       " Mic-E: OK data Msg: In Service Speed: 37.0 Alt: 61M Hdg: 251"},
      // Speed pair 80/4 gives 800 knots (-> 0), course 445 (-> 45).
      {kDest + MicEData('`', 75, 30, 45, 80, 4, 45), "3325.6400", "N", "7530.4500", "W", 33.42733333, -75.5075, 0,
       "45", 0, " Mic-E: OK data Msg: Returning Speed: 0.0 Alt: 0M Hdg: 45"},
      // South and east: 34 54.39 S with the longitude offset, 138 35.50 E, 45 knots at 270.
      {"ST54S9,VK5RHO-1,WIDE1*,WIDE2-2,qAR,VK5THB-5:`B?NpPb>/]", "3454.3900", "S", "13835.5000", "E", -34.9065,
       138.59166667, 83.3, "270", 0, " Mic-E: OK data Msg: En Route Speed: 83.3 Alt: 0M Hdg: 270"},
      // A logged satellite report: 35 23.05 N 139 36.61 E, message bits "011"; its speed and course
      // bytes read 646 knots and 464 degrees (reduced to 64).
      {"3URSP5,PCSAT-1*,qAO,JF1AJE-13:`C@Y\\\\\\-/test MIC-E", "3523.0500", "N", "13936.6100", "E", 35.38416667,
       139.61016667, 1196.4, "64", 0, " Mic-E: OK data Msg: Committed Speed: 1196.4 Alt: 0M Hdg: 64"},
      // Old data, a destination SSID, a blank last digit, and degrees 0 to 9 written with the
      // offset (195 -> 5).
      {"TTSQRZ-2:'{&+l\x1c\x1c[/", "4431.2000", "N", "510.1500", "W", 44.52, -5.16916667, 0, "0", 0,
       " Mic-E: Old data Msg: Off Duty Speed: 0.0 Alt: 0M Hdg: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    AprsProgram p;
    p->GmtMinutes = 120;
    EXPECT_EQ(DecodeMicE(*p, c.packet), c.status);
    const NmeaFields& n = p.fix().Fields;
    EXPECT_EQ((std::vector<std::string>{n.SentenceName, n.LatitudeText, n.LatitudeHemisphere, n.LongitudeText,
                                        n.LongitudeHemisphere, n.CourseText, n.AltitudeText}),
              (std::vector<std::string>{"$GPRMC", c.lat, c.ns, c.lon, c.ew, c.course, std::to_string(c.altitude)}));
    ExpectStored(p, c.latitude, c.longitude, c.altitude);
    EXPECT_DOUBLE_EQ(p->Track.at(1).Speed, c.speed);
  }
}

// What a decoder left behind, to compare before and after a packet.
std::tuple<int32_t, double, double, int32_t, std::string> Take(AprsProgram& p) {
  const TrackPoint& pt = p->Track.at(1);
  return {p->Track.PointCount, pt.Latitude, pt.Longitude, pt.Altitude, p.fix().Fields.LatitudeText};
}

enum class Decoder { Plain, MicE };

void Decode(AprsProgram& p, Decoder d, std::string_view packet) {
  if (d == Decoder::Plain) {
    ParseAprsPosition(*p, packet);
  } else {
    DecodeMicE(*p, packet);
  }
}

// A station already on the track, so that "unchanged" means something.
void Prime(AprsProgram& p) {
  ParseAprsPosition(*p, "!1000.00S/02000.00E-/A=003281");
  ASSERT_EQ(p->Track.PointCount, 1);
}

// Every prefix of a valid packet either gives nothing (NmeaValid 0, store and plain fix unchanged)
// or, from the first length that holds the whole position, the full packet's position.
TEST(AprsDecode, EveryTruncationOfAValidPacket) {
  struct Case {
    Decoder decoder;
    std::string packet;
    std::size_t firstDecodable;
  } cases[] = {
      {Decoder::Plain, "!4903.50N/07201.75W-Test 001234", 19},
      {Decoder::Plain, "APRS,qAR,W1ABC:@092345z4903.50S\\07201.75E>088/036/A=001234", 41},
      {Decoder::Plain, "=4530.12N/07530.45W-PHG2360/A=000328 Ottawa", 19},
      {Decoder::MicE, kTmD700, 32},  // destination, path, ":", type, six data characters, symbol
      {Decoder::MicE, "ST54S9,VK5RHO-1,WIDE1*,WIDE2-2,qAR,VK5THB-5:`B?NpPb>/]", 53},
      {Decoder::MicE, "TTSQRZ-2:'{&+l\x1c\x1c[/", 18},
  };
  for (const Case& c : cases) {
    AprsProgram whole;
    Decode(whole, c.decoder, c.packet);
    ASSERT_EQ(whole.fix().NmeaValid, 1) << c.packet;
    for (std::size_t n = 0; n <= c.packet.size(); ++n) {
      const std::string prefix = c.packet.substr(0, n);
      AprsProgram p;
      Prime(p);
      const auto before = Take(p);
      const double latitude = p.fix().NmeaLatitude;
      Decode(p, c.decoder, prefix);
      if (n < c.firstDecodable) {
        EXPECT_EQ(p.fix().NmeaValid, 0) << prefix;
        EXPECT_EQ(Take(p), before) << prefix;
        if (c.decoder == Decoder::Plain) {
          EXPECT_EQ(p.fix().NmeaLatitude, latitude) << prefix;
        }
      } else {
        EXPECT_EQ(p.fix().NmeaValid, 1) << prefix;
        ASSERT_EQ(p->Track.PointCount, 2) << prefix;
        EXPECT_EQ(p->Track.at(2).Latitude, whole->Track.at(1).Latitude) << prefix;
        EXPECT_EQ(p->Track.at(2).Longitude, whole->Track.at(1).Longitude) << prefix;
      }
    }
  }
}

// NUL characters and packets of a megabyte, after a station already on the track: a packet that
// holds a position adds it, any other leaves the track as it was.
TEST(AprsDecode, NulCharactersAndMegabytePackets) {
  using namespace std::string_literals;
  const std::size_t mb = 1 << 20;
  struct Case {
    Decoder decoder;
    std::string packet;
    int16_t valid;
    double lat;
    int32_t altitude;
  } cases[] = {
      {Decoder::Plain, "!4903.50N/07201.75W-\0comment\0"s, 1, 49.05833333, 0},
      {Decoder::Plain, "\0\0!4903.50N/07201.75W-"s, 1, 49.05833333, 0},
      {Decoder::Plain, "!4903.5\0N/07201.75W-"s, 0, 0, 0},
      {Decoder::Plain, "!4903.50\0/07201.75W-"s, 0, 0, 0},
      {Decoder::Plain, "!4903.50N/0720\0.75W-"s, 0, 0, 0},
      {Decoder::Plain, std::string(64, '\0') + "."s + std::string(64, '\0'), 0, 0, 0},
      {Decoder::MicE, "S32U6T:`(_fn\"Oj/\0\0\0}"s, 1, 33.42733333, 0},
      {Decoder::MicE, "S32U6T:`(_\0\"Oj/"s, 0, 0, 0},  // below code 28: not a data character
      {Decoder::MicE, "S32\0" "6T:`(_fn\"Oj/"s, 0, 0, 0},
      {Decoder::MicE, "S32U6T\0:`(_fn\"Oj/"s, 1, 33.42733333, 0},
      {Decoder::MicE, std::string(64, '\0'), 0, 0, 0},
      {Decoder::Plain, "!4903.50N/07201.75W-" + std::string(mb, 'x') + "/A=000328", 1, 49.05833333, 100},
      {Decoder::Plain, std::string(mb, '.'), 0, 0, 0},
      {Decoder::Plain, std::string(mb, '\0'), 0, 0, 0},
      {Decoder::Plain, std::string(mb, '4'), 0, 0, 0},
      {Decoder::Plain, std::string(mb, 'x') + "!4903.50N/07201.75W-", 1, 49.05833333, 0},
      {Decoder::MicE, kTmD700 + std::string(mb, '}'), 1, 33.42733333, 61},
      {Decoder::MicE, "S32U6T" + std::string(mb, ','), 0, 0, 0},
      {Decoder::MicE, "S32U6T:" + std::string(mb, '`'), 1, 33.42733333, 0},
      {Decoder::MicE, "S32U6T:`" + std::string(mb, '\xff'), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.packet.substr(0, 40)) + " of " + std::to_string(c.packet.size()));
    AprsProgram p;
    Prime(p);
    Decode(p, c.decoder, c.packet);
    EXPECT_EQ(p.fix().NmeaValid, c.valid);
    ASSERT_EQ(p->Track.PointCount, 1 + c.valid);
    EXPECT_DOUBLE_EQ(p->Track.at(1).Latitude, -10.0);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(p->Track.at(2).Latitude, c.lat);
      EXPECT_EQ(p->Track.at(2).Altitude, c.altitude);
    }
  }
  std::string noise(mb, '\0');
  uint32_t seed = 7;
  for (char& ch : noise) {
    seed = seed * 1664525u + 1013904223u;
    ch = static_cast<char>(seed >> 24);
  }
  // Noise: whatever it gives, the store grows only with a valid fix and never holds nonsense.
  for (const Decoder d : {Decoder::Plain, Decoder::MicE}) {
    AprsProgram p;
    Prime(p);
    Decode(p, d, noise);
    EXPECT_EQ(p->Track.PointCount, 1 + p.fix().NmeaValid);
    EXPECT_LE(std::fabs(p->Track.at(p->Track.PointCount).Latitude), 90.0);
  }
}

TEST(AprsDecode, RandomPacketsAreSafe) {
  AprsProgram p;
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  int32_t accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string packet = i % 2 ? std::string("S32U6T:`") : std::string();
    const unsigned length = next() % 40;
    for (unsigned k = 0; k < length; ++k) {
      char c = static_cast<char>(next());
      if (i % 3 == 0) c = "0123456789.NSEW/PZKL:`' "[next() % 24];
      packet.push_back(c);
    }
    ParseAprsPosition(*p, packet);
    if (p.fix().NmeaValid == 0) DecodeMicE(*p, packet);
    if (p.fix().NmeaValid == 1) {
      ++accepted;
      EXPECT_LE(std::fabs(p.fix().NmeaLatitude), 90.0) << packet;
      EXPECT_LE(std::fabs(p.fix().NmeaLongitude), 180.0) << packet;
    }
  }
  EXPECT_EQ(p->Track.PointCount, accepted);
  EXPECT_GT(accepted, 0);
  EXPECT_TRUE(p.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
