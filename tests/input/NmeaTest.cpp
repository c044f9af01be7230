/*
 * Tests ParseNMEA, which cleans the caller's text down to one sentence and checks its checksum,
 * talker and type. It stores the sentence's fields in Nmea.Fields and the decoded position and
 * altitude in Nmea, and, depending on the program mode and file type, adds a track point. NmeaFile
 * sets up a program that reads an NMEA text file, and its Parse returns NmeaValid. Signed, Rmc and
 * Gga build sentences with correct checksums, and StampsOf lists the point times for comparison.
 * The cases cover the field count and checksum rules and the Ignore menu item, segment marks on
 * fix quality changes, the dating of GGA fixes, several sentences on one line, and cross-checks
 * against gpsbabel when it is installed.
 */
#include "input/Nmea.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Text.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::ExpectTrack;
using testing::TestProgram;
using Texts = std::vector<std::string>;

// Public example sentences with their published checksums.
constexpr const char* kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
constexpr const char* kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// Appends "*hh" for the characters after "$".
std::string Signed(std::string body) {
  // XORs every byte after the "$", starting from 0; for "$AB" this is 0x41 ^ 0x42 = 0x03, which is
  // appended as "*03".
  const unsigned x = std::accumulate(body.begin() + 1, body.end(), 0u,
                                     [](unsigned a, char c) { return a ^ static_cast<unsigned char>(c); });
  char hex[4];
  // %02X writes two upper-case hex digits, so hex[4] holds "*", the two digits and the NUL.
  std::snprintf(hex, sizeof hex, "*%02X", x);
  return body + hex;
}

// A program reading an NMEA text file, so that accepted sentences become points.
struct NmeaFile : testing::LineFile {
  NmeaFile() : LineFile(3) {}
  // Takes the text by value because ParseNMEA rewrites its argument, and returns NmeaValid as it
  // stands after the call.
  int16_t Parse(std::string s) {
    ParseNMEA(*m, s);
    return m->Nmea.NmeaValid;
  }
  // The checked mnuIgnore item loosens the checksum, status and field count rules, as the tests
  // below show.
  void Ignore(bool on) { m->frmMain.mnuIgnore.Checked = on; }
};

TEST(ParseNMEA, RmcFieldsAndStoredPoint) {
  NmeaFile p;
  ASSERT_EQ(p.Parse(kRmc), 1);
  const NmeaFields& n = p->Nmea.Fields;
  EXPECT_EQ((Texts{n.SentenceName, n.UtcTime, n.Status, n.LatitudeText, n.LongitudeHemisphere, n.CourseText, n.DateText,
                   n.MagneticVariation, n.MagneticVariationDirection, n.ChecksumText, n.SpeedText}),
            (Texts{"$GPRMC", "123519", "A", "4807.038", "E", "084.4", "230394", "003.1", "W", "*6A", "0"}));
  // 4807.038 N is 48 + 7.038 / 60 = 48.1173 degrees, and 01131.000 E is 11 + 31 / 60 =
  // 11.51666667; the speed is 22.4 × 1.852 = 41.48 km/h, shown as 41.5.
  EXPECT_DOUBLE_EQ(p->Nmea.NmeaLatitude, 48.1173);
  EXPECT_DOUBLE_EQ(p->Nmea.NmeaLongitude, 11.51666667);

  // The year is always "20" + yy; 22.4 knots; an RMC sentence starting a track sets the altitude to 1.
  ExpectTrack(p->Track, {{.lat = 48.1173, .alt = 1, .flag = 1, .time = "2094-03-23 12:35:19 PM", .speed = 41.5}});
  EXPECT_TRUE(p.platform.Messages().empty());
}

TEST(ParseNMEA, GgaFieldsAndAltitude) {
  NmeaFile p;
  ASSERT_EQ(p.Parse(kGga), 1);
  const NmeaFields& n = p->Nmea.Fields;
  EXPECT_EQ((Texts{n.FixQuality, n.Satellites, n.Hdop, n.AltitudeText, n.AltitudeUnit, n.GeoidSeparation, n.GeoidUnit,
                   n.ChecksumText}),
            (Texts{"1", "08", "0.9", "545", "M", "46.9", "M", "*47"}));
  // The altitude text 545.4 is stored as 545 both in AltitudeText and in NmeaAltitude.
  EXPECT_EQ(p->Nmea.NmeaAltitude, 545);
  // No date seen yet: the no-date placeholder, shifted by the GMT offset.
  ExpectTrack(p->Track, {{.alt = 545, .time = "2006-01-01 12:35:19 PM"}});
}

TEST(ParseNMEA, CleansTheCallersText) {
  NmeaFile p;
  // kRmc + 6 skips "$GPRMC", so the text becomes leading noise, a lower-case name, the rest of
  // kRmc, a CR LF and an unfinished GGA; after the call only kRmc remains.
  std::string s = std::string("  noise $gprmc") + (kRmc + 6) + "\r\n$GPGGA,1";
  s.replace(s.find("*6A"), 3, "*6a");  // a lower-case checksum passes once upper-cased
  ParseNMEA(*p, s);
  EXPECT_EQ(s, kRmc);
  EXPECT_EQ(p->Nmea.NmeaValid, 1);
}

TEST(ParseNMEA, RejectedSentenceLeavesTrackAndPosition) {
  NmeaFile p;
  ASSERT_EQ(p.Parse(kRmc), 1);
  // Status V refuses the sentence even though its checksum is correct.
  EXPECT_EQ(p.Parse(Signed("$GPRMC,130000,V,4900.000,N,01200.000,E,010.0,000.0,240394,,")), 0);
  EXPECT_EQ(p->Track.PointCount, 1);
  // A checksum of *00 refuses the sentence, yet its fields are still copied into Nmea.Fields,
  // while the decoded position keeps the last accepted fix.
  EXPECT_EQ(p.Parse("$GPRMC,130000,A,4900.000,N,01200.000,E,010.0,000.0,240394,,*00"), 0);
  EXPECT_EQ(p->Nmea.Fields.UtcTime, "130000");  // the status is checked after the fields are stored
  EXPECT_EQ(p->Track.PointCount, 1);
  EXPECT_EQ(p->Nmea.Fields.LatitudeText, "4900.000");
  EXPECT_DOUBLE_EQ(p->Nmea.NmeaLatitude, 48.1173);
}

TEST(ParseNMEA, EmptyTextChangesNothing) {
  NmeaFile p;
  ASSERT_EQ(p.Parse(kRmc), 1);
  // Empty text leaves NmeaValid at its previous value of 1 and adds no point.
  EXPECT_EQ(p.Parse(""), 1);
  EXPECT_EQ(p->Track.PointCount, 1);
  EXPECT_TRUE(p.platform.Messages().empty());
}

TEST(ParseNMEA, FieldCountRules) {
  // 11 fields: the variation direction and checksum field is missing.
  const std::string rmc11 = Signed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1");
  // The GGA sentence lacks its last two empty fields, so the checksum is no field of its own, just
  // like the 11-field RMC.
  const std::string gga13 = Signed("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M");
  {
    NmeaFile p;
    EXPECT_EQ(p.Parse(rmc11), 0);
    EXPECT_EQ(p.Parse(gga13), 0);
    EXPECT_EQ(p->Track.PointCount, 0);
  }
  {
    NmeaFile p;
    p.Ignore(true);
    EXPECT_EQ(p.Parse(rmc11), 1);
    // With Ignore on, the short RMC is accepted and its checksum text ends up in the variation
    // field.
    EXPECT_TRUE(StartsWith(p->Nmea.Fields.MagneticVariation, "003.1*"));
    EXPECT_EQ(p.Parse(gga13), 1);
    EXPECT_EQ(p->Track.PointCount, 2);
  }
  {
    // NMEA 2.3 adds a mode field: the fields after the 11th comma run together.
    NmeaFile p;
    EXPECT_EQ(p.Parse(Signed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A")), 1);
    EXPECT_EQ(p->Nmea.Fields.MagneticVariationDirection, "WA");
    EXPECT_EQ(p->Nmea.Fields.ChecksumText.size(), 3u);
  }
}

TEST(ParseNMEA, IgnoreChecksumAndValidFlag) {
  NmeaFile p;
  p.Ignore(true);
  // With Ignore on, status V and a wrong checksum are both accepted, and a point is stored.
  EXPECT_EQ(p.Parse("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*00"), 1);
  EXPECT_EQ(p->Track.PointCount, 1);
  // Fix quality 0 with no satellites is still stored when Ignore is on.
  EXPECT_EQ(p.Parse(Signed("$GPGGA,123520,4807.038,N,01131.000,E,0,00,,545.4,M,46.9,M,,")), 1);
  EXPECT_EQ(p->Track.PointCount, 2);
  // Without any "*" a sentence is still refused.
  EXPECT_EQ(p.Parse("$GPRMC,123521,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), 0);
  // Nothing to place: no point.
  EXPECT_EQ(p.Parse("$GPGGA,123522,4807.038,N*00"), 0);
  EXPECT_EQ(p->Track.PointCount, 2);
  EXPECT_TRUE(p.platform.Messages().empty());
}

TEST(ParseNMEA, HemispheresAndEmptyFields) {
  struct Case {
    const char* body;
    int16_t valid;
    double lat, lon;
  } cases[] = {
      {"$GPRMC,010203,A,4530.1234,S,07530.4500,W,,,140307,,", 1, -45.50205667, -75.5075},
      {"$GPRMC,010203,A,4530.1234,N,07530.4500,E,,,140307,,", 1, 45.50205667, 75.5075},
      {"$GPRMC,010203,A,4530.1234,X,07530.4500,E,,,140307,,", 0, 0, 0},
      {"$GPRMC,010203,A,4530.1234,N,07530.4500,,,,140307,,", 0, 0, 0},
      {"$GPRMC,010203,A,,N,07530.4500,E,,,140307,,", 0, 0, 0},
      {"$GPRMC,010203,A,4530.1234,N,,E,,,140307,,", 0, 0, 0},
      {"$GPGGA,010203,,,,,0,00,,,M,,M,,", 0, 0, 0},  // a receiver without a fix
  };
  // S and W make the values negative: 45 + 30.1234 / 60 = 45.50205667 and 75 + 30.45 / 60 =
  // 75.5075; an unknown or empty hemisphere, or an empty latitude or longitude, refuses the
  // sentence.
  for (const Case& c : cases) {
    NmeaFile p;
    SCOPED_TRACE(c.body);
    EXPECT_EQ(p.Parse(Signed(c.body)), c.valid);
    // An empty speed field is no speed.
    ExpectTrack(p->Track, c.valid ? std::vector<testing::Want>{{.lat = c.lat, .lon = c.lon, .speed = 0}}
                                  : std::vector<testing::Want>{});
  }
}

TEST(ParseNMEA, FixQualityChangeStartsSegment) {
  NmeaFile p;
  // Every sentence has the same position, so only the time and the fix quality change from one to
  // the next.
  auto gga = [&](const char* time, const char* quality) {
    return p.Parse(Signed(std::string("$GPGGA,") + time + ",4807.038,N,01131.000,E," + quality +
                          ",08,0.9,545.4,M,46.9,M,,"));
  };
  // DGPS from the fourth sentence: the last GPS point is marked; a lost fix marks, stores nothing.
  const std::pair<const char*, int16_t> rows[] = {{"1", 1}, {"1", 1}, {"1", 1}, {"2", 1}, {"2", 1}, {"0", 0}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(gga(("12000" + std::to_string(i)).c_str(), rows[i].first), rows[i].second) << i;
  }
  // The refused sentence with quality 0 still leaves its quality as the last one seen.
  EXPECT_EQ(p->NmeaParser.LastFixQuality, 0);
  // A change in quality marks the point stored just before it: point 3 is the last GPS point
  // before DGPS starts, and point 5 is the last point before the fix is lost.
  ExpectTrack(p->Track, {{.flag = 1}, {.flag = 0}, {.flag = 1}, {.flag = 0}, {.flag = 1}});
}

TEST(ParseNMEA, SpeedAltitudeAndTimeCarry) {
  NmeaFile p;
  p->GmtMinutes = -300;
  ASSERT_EQ(p.Parse(Signed("$GPGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")), 1);
  ASSERT_EQ(p.Parse(Signed("$GPRMC,120010.00,A,4807.038,N,01131.500,E,10.0,90.0,140307,,")), 1);
  // A GGA sentence without altitude keeps the last one; its speed comes from the positions (0.619
  // km in 10 s), the RMC's is as received (10 knots).
  ASSERT_EQ(p.Parse(Signed("$GPGGA,120020.00,4807.038,N,01132.000,E,1,08,0.9,-3.5,M,46.9,M,,")), 1);
  // NmeaAltitude takes -3 from -3.5, but the stored point keeps 545.
  EXPECT_EQ(p->Nmea.NmeaAltitude, -3);
  // 10 knots × 1.852 = 18.52 km/h, shown as 18.5; 0.5 minutes of longitude at 48.1173 N is about
  // 0.619 km, and over 10 s that is about 222.8 km/h, shown as 223.
  ExpectTrack(p->Track, {{}, {.alt = 545, .time = "2007-03-14 07:00:10 AM", .speed = 18.5},
                         {.alt = 545, .time = "2007-03-14 07:00:20 AM", .speed = 223}});
  EXPECT_GT(p->Track.at(3).Distance, p->Track.at(2).Distance);
}

TEST(ParseNMEA, ProgramModesThatStorePoints) {
  struct Case {
    int16_t mode, fileType, aprsSwitch;
    int32_t points;
  } cases[] = {
      {kModeConvertTracks, 3, 0, 1}, {kModeConvertTracks, 4, 0, 0}, {kModeAgw, 0, 0, 1},
      {kModeAprsWeb, 0, 0, 0},       {kModeAprsWeb, 0, 1, 1},       {kModeRealTimeNmea, 3, 0, 0},
  };
  // The sentence is accepted in every mode, but it becomes a point only in convert mode with file
  // type 3, in kModeAgw, or in kModeAprsWeb with AprsWebAddsPoints set; real-time mode stores
  // nothing here.
  for (const Case& c : cases) {
    TestProgram p;
    p->ProgramMode = c.mode;
    p->TrackFileType = c.fileType;
    p->NmeaParser.AprsWebAddsPoints = c.aprsSwitch;
    std::string s = kRmc;
    ParseNMEA(*p, s);
    EXPECT_EQ(p->Nmea.NmeaValid, 1);
    EXPECT_EQ(p->Track.PointCount, c.points) << c.mode << " " << c.fileType;
  }
}

TEST(ParseNMEA, GarbageAndHugeLines) {
  NmeaFile p;
  std::string noise;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A linear congruential step whose top byte supplies each noise byte, so the garbage is the
    // same on every run.
    seed = seed * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(seed >> 24));
  }
  // Windows of 200 bytes taken every 97 bytes, each tried after both an RMC and a GGA name.
  for (std::size_t start = 0; start + 200 <= noise.size(); start += 97) {
    std::string s = "$GPRMC," + noise.substr(start, 200);
    ParseNMEA(*p, s);
    s = "$GPGGA," + noise.substr(start, 200);
    ParseNMEA(*p, s);
  }
  EXPECT_EQ(p->Track.PointCount, 0);

  const std::string commas(2'000'000, ',');
  // Two million empty fields with a wrong checksum are refused without adding a point.
  EXPECT_EQ(p.Parse("$GPRMC" + commas + "*00"), 0);
  // A valid but huge sentence: the extra fields run into the variation direction.
  EXPECT_EQ(p.Parse(Signed(std::string(kRmc).substr(0, std::string(kRmc).size() - 3) + commas + "Z")), 1);
  EXPECT_EQ(p->Nmea.Fields.MagneticVariationDirection, "WZ");
  // A huge fix quality and an altitude of 1E300 are still accepted, and the altitude is read as 0.
  EXPECT_EQ(p.Parse(Signed("$GPGGA,120000,4807.038,N,01131.000,E,99999999999,08,0.9,1E300,M,46.9,M,,")), 1);
  EXPECT_EQ(p->Nmea.NmeaAltitude, 0);
  EXPECT_TRUE(p.platform.Messages().empty());
}

TEST(ParseNMEA, TruncatedSentences) {
  const std::string full = Signed("$GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // Every proper prefix of a valid sentence is refused, including the one that lacks only the last
  // checksum digit.
  for (std::size_t n = 1; n < full.size(); ++n) {
    NmeaFile p;
    EXPECT_EQ(p.Parse(full.substr(0, n)), 0) << n;
    EXPECT_EQ(p->Track.PointCount, 0);
  }
}

TEST(ConvertNmeaLocation, DegreesMinutesAndHemisphere) {
  const struct {
    const char *text, *hemisphere;
    double want;
  } rows[] = {{"4530.1234", "S", -45.50205667}, {"07530.45", "W", -75.5075}, {"01131.000", "E", 11.51666667},
              {"0000.6", "N", 0.01},           {"", "N", 0},               {"garbage", "S", 0}};
  // 0.6 minutes N is 0.6 / 60 = 0.01 degrees; empty or unreadable text gives 0 whatever the
  // hemisphere.
  for (const auto& c : rows) EXPECT_DOUBLE_EQ(ConvertNmeaLocation(c.text, c.hemisphere), c.want) << c.text;
}

TEST(AddParsedPoint, RealTimeModeAfterTheCallerCounted) {
  TestProgram p;
  p->ProgramMode = kModeRealTimeNmea;
  std::string s = kRmc;
  ParseNMEA(*p, s);
  ASSERT_EQ(p->Nmea.NmeaValid, 1);
  ASSERT_EQ(p->Track.PointCount, 0);
  p->Track.PointCount = 1;  // the sentence handler counts before the live file is written
  AddParsedPoint(*p);
  ExpectTrack(p->Track, {{.lon = 11.51666667, .alt = 1, .flag = 1, .time = "2094-03-23 12:35:19 PM", .speed = 41.5}});
  // The altitude of 1 m is reported as 3 feet, since 1 m is about 3.28 ft.
  EXPECT_EQ(p->frmMain.txtGpsNmeaInfo.Text, " Data received 2094-03-23 12:35:19 PM Speed: 41.5 kph  Alt: 3 feet");
}

// Converts the CSV waypoints into a track and writes NMEA without GPVTG or GPGSA sentences; an
// empty result means the command failed, and the caller skips the test.
std::string RunGpsbabel(const testing::TempFolder& folder, const std::string& csv) {
  testing::WriteFile(folder.File("in.csv"), csv);
  const std::string out = folder.File("out.nmea");
  const std::string cmd = "gpsbabel -i unicsv -f '" + folder.File("in.csv") +
                          "' -x transform,trk=wpt,del -o nmea,gpvtg=0,gpgsa=0 -F '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return testing::ReadFile(out);
}

TEST(ParseNMEA, ReadsWhatGpsbabelWrites) {
  NmeaFile p;
  // Speeds in m/s; fix kinds give GGA fix qualities 1 and 2.
  const std::string nmea = RunGpsbabel(p.folder,
                                       "lat,lon,alt,date,time,speed,fix,sat,hdop\n"
                                       "45.5020567,-75.5075,123.4,2007/03/14,13:45:12,5.0,3d,7,1.2\n"
                                       "-33.8688,151.2093,-12,2007/03/14,13:45:22,0,dgps,9,0.9\n");
  if (nmea.empty()) GTEST_SKIP() << "gpsbabel is not available";
  std::istringstream lines(nmea);
  std::string line;
  int sentences = 0;
  while (std::getline(lines, line)) {
    ParseNMEA(*p, line);
    EXPECT_EQ(p->Nmea.NmeaValid, 1) << line;
    ++sentences;
  }
  // 5.0 m/s × 3.6 = 18.0 km/h; point 3 is marked because the quality changes from 1 to 2 at the
  // GGA that follows it, and the -12 m GGA point keeps 123.
  ASSERT_EQ(sentences, 4);  // RMC and GGA for each position
  // Latitude written with three decimals of minutes; 9.72 knots; DGPS from the second GGA on;
  // below sea level reads as no altitude.
  ExpectTrack(p->Track, {{.lat = 45.50205, .lon = -75.5075, .time = "2007-03-14 01:45:12 PM", .speed = 18.0},
                         {.alt = 123},
                         {.lat = -33.8688, .lon = 151.2093, .flag = 1, .time = "2007-03-14 01:45:22 PM"},
                         {.alt = 123}});
  // NmeaAltitude still holds the negative value even though the track does not use it.
  EXPECT_EQ(p->Nmea.NmeaAltitude, -12);
  EXPECT_TRUE(p.platform.Messages().empty());
}

// A fix near Munich at `time` (hhmmss), from a receiver with talker `talker`.
std::string Rmc(const std::string& time, const std::string& date, const std::string& talker = "GP") {
  return Signed("$" + talker + "RMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4," + date + ",003.1,W");
}
std::string Gga(const std::string& time, const std::string& talker = "GP") {
  return Signed("$" + talker + "GGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
}

// Track points are numbered from 1, so this lists the times of points 1 to PointCount.
Texts StampsOf(const TrackStore& track) {
  Texts stamps;
  for (int32_t i = 1; i <= track.PointCount; ++i) stamps.emplace_back(track.at(i).DateTime.view());
  return stamps;
}


TEST(ParseNMEA, EveryGnssTalkerGivesTheSameFix) {
  for (const std::string talker : {"GP", "GN", "GL", "GA", "GB", "BD"}) {
    SCOPED_TRACE(talker);
    NmeaFile p;
    EXPECT_EQ(p.Parse(Rmc("123519", "230394", talker)), 1);
    EXPECT_EQ(p->Nmea.Fields.SentenceName, "$" + talker + "RMC");
    EXPECT_EQ(p.Parse(Gga("123520", talker)), 1);
    EXPECT_EQ(p->Nmea.Fields.SentenceName, "$" + talker + "GGA");
    // Each talker gives the same decoded fix; only SentenceName keeps the talker.
    ExpectTrack(p->Track, {{.lat = 48.1173, .time = "2094-03-23 12:35:19 PM", .speed = 41.5},
                           {.lon = 11.51666667, .alt = 545, .time = "2094-03-23 12:35:20 PM"}});
  }
}

// A sentence is read when its checksum is good and its talker and type are known ones; foreign
// text is no sentence.
TEST(ParseNMEA, ChecksumTalkerAndTypeMustAllMatch) {
  std::string gnWithGpChecksum = kRmc;
  // The checksum covers the talker letters, so *6A no longer matches once GP is replaced by GN.
  gnWithGpChecksum.replace(1, 2, "GN");
  const struct {
    std::string sentence;
    int16_t valid;
    int checksum;  // VerifyChecksum's answer; -1: not asked
  } cases[] = {
      {kRmc, 1, 1},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B", 0, 0},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", 0, 0},     // no "*"
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6", 0, 0},   // one digit
      {"$GPRMC,123519,A,4807.039,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", 0, 0},  // changed body
      {gnWithGpChecksum, 0, -1},
      {Rmc("123519", "230394", "XX"), 0, -1},
      {Rmc("123519", "230394", "G"), 0, -1},
      {Signed("$GNGSV,3,1,11,03,03,111,00"), 0, -1},
      {Signed("$GNVTG,054.7,T,,M,005.5,N,010.2,K"), 0, -1},
      {"GPRMC,123519,A*6A", 0, -1},
      {"$GPGSV,3,1,11,03,03,111,00*74", 0, -1},
      {"$GPVTG,054.7,T*00", 0, -1},
      {"$", 0, -1},
      {std::string("\x00\xff$\x01\x80", 5), 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    NmeaFile p;
    EXPECT_EQ(p.Parse(c.sentence), c.valid);
    // Every accepted sentence in these cases stores exactly one point, so the point count equals
    // valid.
    EXPECT_EQ(p->Track.PointCount, c.valid);
    EXPECT_TRUE(p.platform.Messages().empty());
    if (c.checksum >= 0) {
      EXPECT_EQ(VerifyChecksum(*p, c.sentence), c.checksum);
    }
  }
}

TEST(NmeaSentenceType, TalkerFree) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"$GPRMC", "RMC"}, {"$GNRMC,1,2", "RMC"}, {"$GLGGA", "GGA"}, {"$GAGGA", "GGA"}, {"$GBRMC", "RMC"},
      {"$BDGGA", "GGA"}, {"$GNGSV,3", "GSV"},   {"$XXRMC", ""},    {"$GNRM", ""},     {"GPRMC,", ""},
      {"", ""},          {"$GN", ""},
  };
  // Strips the "$" and a known two-letter talker and returns the three-letter type; an unknown
  // talker, a missing "$" or too short a name gives "".
  for (const auto& [name, type] : rows) EXPECT_EQ(NmeaSentenceType(name), type) << name;
}

TEST(ParseNMEA, SentencesRunTogetherOnOneLineAreReadInOrder) {
  const std::string gnRmc = Rmc("123521", "230394", "GN");
  struct Case {
    std::string line;
    Texts stamps;
    std::string last;  // what the caller's text holds afterwards
  } cases[] = {
      {std::string(kRmc) + kGga, {"2094-03-23 12:35:19 PM", "2094-03-23 12:35:19 PM"}, kGga},
      {Gga("123520", "GN") + gnRmc + "\r\n", {"2094-03-23 12:35:20 PM", "2094-03-23 12:35:21 PM"}, gnRmc},
      {"noise " + std::string(kRmc) + "$GPGGA,1234", {"2094-03-23 12:35:19 PM"}, "$GPGGA,1234"},
      {"$GPGGA,12" + std::string(kRmc) + "$$", {"2094-03-23 12:35:19 PM"}, "$"},
      {std::string(kRmc) + "\r\n" + kGga, {"2094-03-23 12:35:19 PM"}, kRmc},  // after a line end: not read
      {std::string(1'000'000, '$') + kRmc, {"2094-03-23 12:35:19 PM"}, kRmc},
  };
  // Each complete sentence on the line is read in order, and afterwards the text holds the last
  // sentence, or the unfinished tail when one is left.
  for (Case& c : cases) {
    NmeaFile p;
    std::string text = c.line;
    ParseNMEA(*p, text);
    EXPECT_EQ(StampsOf(p->Track), c.stamps) << c.line;
    EXPECT_EQ(text, c.last) << c.line;
  }
  NmeaFile p;
  ASSERT_EQ(p.Parse(std::string(kRmc) + kGga), 1);
  // The RMC point starts the track and so gets altitude 1, and the GGA point on the same line gets
  // 545.
  EXPECT_EQ(p->Track.at(1).Altitude, 1);
  EXPECT_EQ(p->Track.at(2).Altitude, 545);
}

// The time of each fix; fixes without a date take the date of the latest RMC sentence.
TEST(ParseNMEA, TimeStampsOfFixes) {
  struct Case {
    const char* what;
    int gmtMinutes;
    Texts sentences, stamps;
  } cases[] = {
      {"GGA before the first RMC", 0,
       {Gga("120000"), Gga("120005"), Rmc("120010", "140307")},
       {"2007-03-14 12:00:00 PM", "2007-03-14 12:00:05 PM", "2007-03-14 12:00:10 PM"}},
      {"GGA before the first RMC, which is past midnight", 0,
       {Gga("235950"), Rmc("000010", "150307")},
       {"2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM"}},
      {"the same five hours west", -300,
       {Gga("235950"), Rmc("000010", "150307")},
       {"2007-03-14 06:59:50 PM", "2007-03-14 07:00:10 PM"}},
      {"GGA after RMC, past midnight", 0,
       {Rmc("235950", "140307"), Gga("000010"), Rmc("000020", "150307"), Gga("000030")},
       {"2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM", "2007-03-15 12:00:20 AM", "2007-03-15 12:00:30 AM"}},
      {"a GGA-only log past midnight", 0,
       {Gga("235950"), Gga("000010"), Gga("000020")},
       {"2006-01-01 11:59:50 PM", "2006-01-02 12:00:10 AM", "2006-01-02 12:00:20 AM"}},
      {"a GGA-only day and a half, then RMC", 0,
       {Gga("120000"), Gga("235950"), Gga("000010"), Rmc("000020", "150307")},
       {"2007-03-14 12:00:00 PM", "2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM", "2007-03-15 12:00:20 AM"}},
      {"a GGA-only log whose midnight comes with its first RMC", 0,
       {Gga("235940"), Gga("235950"), Rmc("000010", "150307")},
       {"2007-03-14 11:59:40 PM", "2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM"}},
      {"a step back of 12 hours stays on the day", 0,
       {Rmc("120010", "140307"), Gga("120000"), Gga("000000")},
       {"2007-03-14 12:00:10 PM", "2007-03-14 12:00:00 PM", "2007-03-14 12:00:00 AM"}},
      {"a step back of 12 hours and a second is the next day", 0,
       {Rmc("120001", "140307"), Gga("000000")},
       {"2007-03-14 12:00:01 PM", "2007-03-15 12:00:00 AM"}},
      {"RMC time with a leading blank", 0,
       {Signed("$GPRMC, 222519,A,4807.038,N,01131.000,E,022.4,084.4,140307,003.1,W")}, {"2007-03-14 10:25:19 PM"}},
      {"GGA time with leading blanks", 0, {Signed("$GPGGA,  222519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
       {"2006-01-01 10:25:19 PM"}},
      {"GGA time with a leading blank and a fraction", 0,
       {Signed("$GPGGA, 222519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")}, {"2006-01-01 10:25:19 PM"}},
  };
  // Points before the first RMC take that RMC's date, moved back a day when its time has already
  // passed midnight; with no RMC the placeholder 2006-01-01 rolls over at each midnight. A time
  // more than 12 hours before the previous one counts as the next day: 12:00:01 to 00:00:00 is one
  // second over 12 hours, while 12:00:00 to 00:00:00 is exactly 12 hours and stays on the same
  // day.
  for (const Case& c : cases) {
    NmeaFile p;
    p->GmtMinutes = c.gmtMinutes;
    for (const std::string& s : c.sentences) EXPECT_EQ(p.Parse(s), 1) << c.what << ": " << s;
    EXPECT_EQ(StampsOf(p->Track), c.stamps) << c.what;
  }
}

TEST(ParseNMEA, LiveFixesWithoutADateTakeTheDateOfTheLatestRmc) {
  TestProgram p;
  p->ProgramMode = kModeRealTimeNmea;
  for (const std::string& s : {Rmc("235950", "140307"), Gga("000010", "GN")}) {
    std::string text = s;
    ParseNMEA(*p, text);
    ASSERT_EQ(p->Nmea.NmeaValid, 1) << s;
    // In live mode the caller counts the point before AddParsedPoint stores it.
    p->Track.PointCount += 1;
    AddParsedPoint(*p);
  }
  EXPECT_EQ(StampsOf(p->Track), (Texts{"2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM"}));
}

TEST(ReadTrackFile, GnssLogsAreReadLikeGpsLogs) {
  testing::TrackFileReader r;
  // The GSV line adds nothing, and the GGA and RMC that share the last line are both read, which
  // gives four points.
  r.Read(3, Gga("235950", "GN") + "\r\n" + Rmc("235950", "140307", "GN") + "\r\n$GNGSV,1,1,00*79\r\n" +
               Gga("000010", "GN") + Rmc("000010", "150307", "GN") + "\r\n");
  ASSERT_EQ(r->Track.PointCount, 4);
  EXPECT_EQ(StampsOf(r->Track), (Texts{"2007-03-14 11:59:50 PM", "2007-03-14 11:59:50 PM", "2007-03-15 12:00:10 AM",
                                       "2007-03-15 12:00:10 AM"}));
  EXPECT_TRUE(StartsWith(r->frmMain.txtInfo.Text, " Processed 4 trackpoints.")) << r->frmMain.txtInfo.Text;
  // The written KML gives longitude before latitude.
  EXPECT_NE(testing::ReadFile(r.folder.File("out.kml")).find("11.51666667,48.1173"), std::string::npos);
}

TEST(ReadTrackFile, ANewFileStartsWithoutTheLastFilesDate) {
  testing::TrackFileReader r;
  r.Read(3, Rmc("120000", "140307") + "\r\n" + Gga("120010") + "\r\n", "a.txt");
  EXPECT_EQ(StampsOf(r->Track), (Texts{"2007-03-14 12:00:00 PM", "2007-03-14 12:00:10 PM"}));
  r.Read(3, Gga("120000") + "\r\n", "b.txt");
  // The second file starts again from the placeholder date instead of the first file's 2007-03-14.
  EXPECT_EQ(StampsOf(r->Track), (Texts{"2006-01-01 12:00:00 PM"}));
}

// gpsbabel reads a $GN log as one fix per epoch, GGA and RMC together; our points of that epoch
// have its position and its time.
TEST(ReadTrackFile, GpsbabelReadsTheSameGnssLog) {
  testing::TrackFileReader r;
  // The second epoch uses a different position in the S and W hemispheres, so the comparison can
  // tell the two rows apart.
  const std::string log = Gga("235950", "GN") + "\r\n" + Rmc("235950", "140307", "GN") + "\r\n" +
                          Signed("$GNGGA,000010,4808.038,S,01131.000,W,1,08,0.9,545.4,M,46.9,M,,") + "\r\n" +
                          Signed("$GNRMC,000010,A,4808.038,S,01131.000,W,022.4,084.4,150307,003.1,W") + "\r\n";
  testing::WriteFile(r.folder.File("gn.nmea"), log);
  int status = 0;
  const std::string csv = testing::RunCommand(
      "gpsbabel -i nmea -f '" + r.folder.File("gn.nmea") + "' -x transform,wpt=trk,del -o unicsv -F - 2>/dev/null",
      &status);
  if (status != 0 || csv.empty()) GTEST_SKIP() << "gpsbabel is not available";
  r.Read(3, log, "gn.nmea");
  ASSERT_EQ(r->Track.PointCount, 4);
  std::istringstream lines(csv);
  std::string line;
  auto next = [&] {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // gpsbabel ends its lines with CR LF
    return true;
  };
  ASSERT_TRUE(next());
  ASSERT_EQ(line, "No,Latitude,Longitude,Name,Altitude,Speed,Course,FIX,HDOP,Satellites,Date,Time");
  int rows = 0;
  while (next()) {
    std::vector<std::string> cols;
    std::istringstream fields(line);
    for (std::string col; std::getline(fields, col, ',');) cols.push_back(col);
    ASSERT_EQ(cols.size(), 12u) << line;
    // Both gpsbabel's time and our own are parsed back to values, so their text formats do not
    // need to match.
    const auto babelTime = ParseDateTime(cols[10] + " " + cols[11]);
    ASSERT_TRUE(babelTime.has_value()) << line;
    // Row k of gpsbabel's output stands for our points 2k + 1 and 2k + 2, the GGA and RMC points
    // of the same epoch.
    for (int32_t i = 2 * rows + 1; i <= 2 * rows + 2; ++i) {
      const TrackPoint& pt = r->Track.at(i);
      EXPECT_NEAR(pt.Latitude, std::stod(cols[1]), 1e-6) << line;
      EXPECT_NEAR(pt.Longitude, std::stod(cols[2]), 1e-6) << line;
      EXPECT_EQ(ParseDateTime(pt.DateTime.view()), babelTime) << line << " / " << pt.DateTime.view();
    }
    ++rows;
  }
  EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace molvar
