/*
 * Tests of ReadAprsLine, which turns one line of APRS text into a track point and a last NMEA fix.
 * The AprsFile fixture feeds it either a short line with no time or a packet text with its time.
 * Both kinds go to one program, so points accumulate across calls. SetFix plants a nonzero fix
 * before a line, and ExpectNoFix then shows that the line failed by finding all three values
 * cleared. The cases cover degrees and minutes, rounding, station lines, altitude, packet times
 * and speed, where a position is searched for, hemisphere and zero checks, and bad or huge text.
 */
#include "input/AprsText.h"

#include <string>
#include <utility>

#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::Bytes;
using testing::ExpectTrack;

struct AprsFile : testing::LineFile {
  AprsFile() : LineFile(7, "aprs.txt") {}
  void Short(std::string_view line) { ReadAprsLine(*m, line, kAprsShortLine, ""); }
  void Packet(std::string_view text, std::string_view time) { ReadAprsLine(*m, text, kAprsPacketText, time); }
  // A last fix that a failing line must clear.
  void SetFix() {
    m->Nmea.NmeaValid = 1;
    m->Nmea.NmeaLatitude = 1;
    m->Nmea.NmeaLongitude = 1;
  }
  void ExpectNoFix() {
    EXPECT_EQ(m->Nmea.NmeaValid, 0);
    EXPECT_DOUBLE_EQ(m->Nmea.NmeaLatitude, 0);
    EXPECT_DOUBLE_EQ(m->Nmea.NmeaLongitude, 0);
  }
};

TEST(ReadAprsLine, PositionInDegreesAndMinutes) {
  AprsFile f;
  // 45 degrees and 30.00 minutes is 45.5, and the W hemisphere makes the longitude -75.5.
  f.Short("VE3XYZ-9>APRS,WIDE2-1:!4530.00N/07530.00W>Mobile");
  ExpectTrack(f->Track, {{45.5, -75.5, 0, 1, ""}});
  EXPECT_EQ(f->Nmea.NmeaValid, 1);
  EXPECT_DOUBLE_EQ(f->Nmea.NmeaLatitude, 45.5);
  EXPECT_DOUBLE_EQ(f->Nmea.NmeaLongitude, -75.5);
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadAprsLine, DegreesAreRoundedToEightDecimals) {
  AprsFile f;
  // 33 + 52.01/60 = 33.8668333..., negative for S, kept to eight decimals as -33.86683333.
  f.Short("=3352.01S/15112.56E-");
  f.Short("=4530.01N/00030.01E-");
  ExpectTrack(f->Track, {{-33.86683333, 151.20933333}, {.lat = 45.50016667, .lon = 0.50016667, .flag = 0}});
}

TEST(ReadAprsLine, StationLineNamesTheStation) {
  AprsFile f;
  f.SetFix();
  // The text before '*' becomes the call sign, and no point is added.
  f.Short("VE3XYZ-9*4530.00N/07530.00W");
  EXPECT_EQ(f->Aprs.StationCallSign, "VE3XYZ-9");
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Nmea.NmeaValid, 1);  // the last fix is not touched

  // Only a short line names a station; a packet text with "*" is searched for a position.
  f.Packet("APRS,WIDE1-1*:!4530.00N/07530.00W>", "2007-03-14 13:45:12");
  EXPECT_EQ(f->Aprs.StationCallSign, "VE3XYZ-9");
  ExpectTrack(f->Track, {{.time = "2007-03-14 13:45:12"}});
}

TEST(ReadAprsLine, AltitudeInFeetAfterAEquals) {
  AprsFile f;
  const std::pair<const char*, int32_t> rows[] = {
      {"001234 going home", 376}, {"-00050", 0}, {"", 0}, {"abc", 0}, {"3280.83", 1000}};
  for (const auto& [feet, metres] : rows) {
    f.Short(std::string("!4530.00N/07530.00W>/A=") + feet);
    EXPECT_EQ(f.At(f->Track.PointCount).Altitude, metres) << feet;
  }
  EXPECT_EQ(f->Track.PointCount, 5);
}

TEST(ReadAprsLine, PacketTimeIsKeptAndGivesSpeed) {
  AprsFile f;
  f->GmtMinutes = 300;
  f.Packet("APRS:!4530.00N/07500.00W>", "2007-03-14 12:00:00");
  // 1.1119892 km in 60 seconds is 66.7 km/h, stored as 67.
  f.Packet("APRS:!4530.60N/07500.00W>", "2007-03-14 12:01:00");  // 0.01 degree north
  // No GMT offset.
  ExpectTrack(f->Track, {{.time = "2007-03-14 12:00:00"},
                         {.lat = 45.51, .time = "2007-03-14 12:01:00", .speed = 67, .distance = 1.1119892}});
}

TEST(ReadAprsLine, PositionIsFoundAtTheFirstPoint) {
  AprsFile f;
  // "4530.00N/07530.00W": the point is at 5 and the text is p + 13 long, the least that holds one.
  f.Short("4530.00N/07530.00W");
  EXPECT_EQ(f->Track.PointCount, 1);

  // One character short, the point at 4, an earlier point that hides the position, no point.
  for (const char* line : {"4530.00N/07530.00", "530.00N/07530.00W>", "v1.2 !4530.00N/07530.00W",
                           "no position here at all, none"}) {
    SCOPED_TRACE(line);
    f.SetFix();
    f.Short(line);
    f.ExpectNoFix();
  }
  EXPECT_EQ(f->Track.PointCount, 1);
}

TEST(ReadAprsLine, HemispheresAndZeroPositionsAreChecked) {
  AprsFile f;
  const char* bad[] = {"!4530.00X/07530.00W>", "!4530.00n/07530.00W>", "!4530.00N/07530.00w>",
                       "!4530.00N/07530.00Q>", "!0000.00N/07530.00W>", "!4530.00N/00000.00W>",
                       "!abcd.efN/ghijk.lmW>"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    f.SetFix();
    f.Short(line);
    f.ExpectNoFix();
  }
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Track.Bound(), 0);
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadAprsLine, BadTextAddsNothing) {
  AprsFile f;
  f.SetFix();
  f.Short("");
  f.Packet("", "2007-03-14 12:00:00");
  EXPECT_EQ(f->Nmea.NmeaValid, 1);  // empty text is not looked at
  // A line of raw bytes finds no position, yet it still clears the fix, unlike the empty text
  // above.
  f.Short(Bytes("\x00\xff\x80\x01.\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e"));
  f.ExpectNoFix();
  // Over a million characters with no position are searched without adding a point.
  std::string huge(1 << 20, '.');
  f.Packet(huge, "");
  f.ExpectNoFix();
  std::string tail = "!4530.00N/07530.00W>";
  tail.append(1 << 20, 'x');
  // A valid position ahead of a tail of over a million characters still gives a point, with "x"
  // kept as its time.
  f.Packet(tail, "x");
  ExpectTrack(f->Track, {{.lat = 45.5, .time = "x"}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
