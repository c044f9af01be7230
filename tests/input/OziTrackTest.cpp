#include "input/OziTrack.h"

#include <string>
#include <vector>

#include "support/PeerFiles.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::ExpectPoint;
using testing::ExpectTrack;

struct PltFile : testing::LineFile {
  PltFile() : LineFile(0, "track.plt") {}
  void Read(std::string_view line) { ReadOziTrackLine(*m, line); }
};

TEST(ReadOziTrackLine, StoresTheFieldsOfALine) {
  PltFile f;
  f.Read("45.1,-75.2,1,3280.83,39155.5,,");
  // 3281 feet.
  ExpectTrack(f->Track, {{45.1, -75.2, 1000, 1, "2007-03-14 12:00:00 PM", 0, 0, ""}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

// Lines of one file in order: trimmed fields, the file's own break flag (even on point 1), feet
// rounded to whole feet with ties to even, and a missing altitude (-777, 0 or below sea level)
// taking the last good one, which point 1 does not have.
TEST(ReadOziTrackLine, FlagsTimesAndAltitudesOfAFile) {
  PltFile f;
  const struct {
    const char* line;
    int16_t flag;
    int32_t altitude;
    std::optional<std::string_view> time;  // empty: not checked
  } rows[] = {
      {" 45.1 , -75.2 , 0 , 100 , 39155.5 ", 0, 30, "2007-03-14 12:00:00 PM"},
      {"45.2,-75.3, 1 ,200,39155.6", 1, 61, "2007-03-14 02:24:00 PM"},
      {"45.3,-75.4,0,300,39155.7", 0, 91, {}},
      {"45,-75,0,328.5,39155.5", 0, 100, {}},  // 328 feet (ties to even) = 99.97 m
      {"45,-75,0,329.5,39155.5", 0, 101, {}},  // 330 feet = 100.58 m
      {"45.1,-75.2,0,1000,39155.5", 0, 305, {}},
      {"45.1,-75.2,1,-777,39155.5", 1, 305, {}},
      {"45.1,-75.2,0,0,39155.5", 0, 305, {}},
      {"45.1,-75.2,0,-100,39155.5", 0, 305, {}},
      {"45.1,-75.2,0,3,39155.5", 0, 1, {}},  // 1 m is a good altitude
      {"45.1,-75.2,0,-777,39155.5", 0, 1, {}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.line);
    f.Read(c.line);
    ExpectPoint(f.At(f->Track.PointCount), {.alt = c.altitude, .flag = c.flag, .time = c.time});
  }
  ExpectPoint(f.At(1), {.lat = 45.1, .lon = -75.2});
  EXPECT_EQ(f->Track.PointCount, 11);
}

TEST(ReadOziTrackLine, LastGoodAltitudeDoesNotReachIntoTheNextFile) {
  PltFile f;
  f.Read("45.0,-75.0,1,-777,39155.5");  // point 1 has no previous altitude
  f.Read("45.1,-75.2,1,-777,39155.5");  // the previous one was 0: nothing to carry
  ExpectTrack(f->Track, {{.alt = 0}, {.alt = 0}});
  f.Read("45.0,-75.0,1,1000,39155.5");
  f->Track.PointCount = 0;  // the driver starts the next file
  f.Read("45.0,-75.0,1,-777,39155.5");
  f.Read("45.0,-75.0,0,-777,39155.5");
  ExpectTrack(f->Track, {{.alt = 0}, {.alt = 0}});
}

TEST(ReadOziTrackLine, DayNumberGetsTheGmtOffset) {
  PltFile f;
  f->GmtMinutes = -300;
  f.Read("45.1,-75.2,1,0,39155.5730556");
  EXPECT_EQ(f.At(1).DateTime, "2007-03-14 08:45:12 AM");
}

// Speed and distance come from positions and times; an empty line adds nothing.
TEST(ReadOziTrackLine, SpeedAndDistanceFromPositionsAndTimes) {
  PltFile f;
  f.Read("45.00,-75,1,0,39155.5");
  f.Read("");
  f.Read("45.01,-75,0,0,39155.5006944");  // one minute later
  ExpectTrack(f->Track, {{}, {.time = "2007-03-14 12:01:00 PM", .speed = 67, .distance = 1.1119892}});
  EXPECT_EQ(f->Track.Bound(), 2);
}

TEST(ReadOziTrackLine, EveryOtherLineAddsAPointOfWhatItsNumbersSay) {
  PltFile f;
  f.Read("this is no track line");
  f.Read("45.1");  // missing fields read as empty
  f.Read(std::string("\x00\xff,\x80\x01\x02,\x1b[0m,\xfe", 13));
  f.Read("45.1,-75.2,99999,1e300,39155.5");  // numbers too large for the stored whole numbers: 0
  f.Read("45.1,-75.2,1,100,99999999999999999999.5");  // no representable date
  ExpectTrack(f->Track, {{0, 0, 0, 0, ""}, {.lat = 45.1, .lon = 0, .time = ""}, {.lat = 0, .alt = 0},
                         {.alt = 0, .flag = 0, .time = "2007-03-14 12:00:00 PM"}, {.time = ""}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadOziTrackLine, HugeLineIsOnePoint) {
  PltFile f;
  std::string line = "45.1,-75.2,1,100,39155.5";
  line.append(1 << 20, ',');
  line.append(1 << 20, '7');
  f.Read(line);
  ExpectTrack(f->Track, {{.lat = 45.1, .alt = 30}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

// gpsbabel writes an Ozi PLT from our points; the lines after its six header lines come back.
TEST(ReadOziTrackLine, ReadsWhatGpsbabelWrites) {
  PltFile f;
  const std::string path = testing::WriteWithGpsbabel(f.folder,
                                                      "lat,lon,alt,date,time\n"
                                                      "45.1,-75.2,101.6,2007/03/14,13:45:12\n"
                                                      "45.11,-75.21,110,2007/03/14,13:46:12\n"
                                                      "-33.8688,151.2093,-12,2007/03/15,02:00:00\n",
                                                      "ozi", "track.plt");
  if (path.empty()) GTEST_SKIP() << "gpsbabel is not available";
  const std::vector<std::string> lines = testing::FileLines(path);
  ASSERT_GT(lines.size(), 6u);
  for (std::size_t i = 6; i < lines.size(); ++i) f.Read(lines[i]);
  // 101.6 m is written as 333.3 feet; below sea level takes the last good altitude.
  ExpectTrack(f->Track, {{45.1, -75.2, 101, 1, "2007-03-14 01:45:12 PM"},
                         {45.11, -75.21, 110, 0, "2007-03-14 01:46:12 PM", 82, 1.3610709},
                         {-33.8688, 151.2093, 110, 0, "2007-03-15 02:00:00 AM"}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
