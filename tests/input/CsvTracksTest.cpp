#include "input/CsvTracks.h"

#include <string>
#include <vector>

#include "input/KelTrack.h"
#include "support/KmlTesting.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::Bytes;
using testing::ExpectPoint;
using testing::ExpectTrack;

constexpr const char* kOutOfSequenceTitle = " Bad timestamp in input file";

std::string OutOfSequenceText(int line, std::string_view file) {
  return "Timestamp out of sequence (near line " + std::to_string(line) + ") in file " + std::string(file) +
         ". \r\nPlease check your input file for this, and possibly other, errors.\r\n"
         "Consider deleting the bad line and loading the file again.";
}

struct CsvFile : testing::LineFile {
  explicit CsvFile(int16_t type) : LineFile(type, "track.csv") {}
  void SplitIfStopped(bool on) { m->frmMain.chkSplitIfStopped.Value = on ? 1 : 0; }
};

struct OrionFile : CsvFile {
  OrionFile() : CsvFile(4) {}
  void Read(std::string_view line) { ReadOrionCsvLine(*m, line); }
};

struct Csv2File : CsvFile {
  Csv2File() : CsvFile(5) {}
  void Read(std::string_view line) { ReadCsv2Line(*m, line); }
};

// Type 1 columns: 2 timestamp, 5 status, 6 longitude, 7 latitude, 8 colour band, 9 speed (mph).
std::string Orion(std::string_view time, std::string_view lat = "45.1", std::string_view lon = "-75.2",
                  std::string_view speed = "10", std::string_view band = "3",
                  std::string_view status = "STOPPED") {
  return "17," + std::string(time) + ",x,y," + std::string(status) + "," + std::string(lon) + "," +
         std::string(lat) + "," + std::string(band) + "," + std::string(speed);
}

// Trimmed fields, the time as written (no GMT offset), no speed on point 1, the file's speed in mph.
TEST(ReadOrionCsvLine, StoresTheColumns) {
  OrionFile f;
  f->GmtMinutes = -300;
  f.Read("17,2007-03-14 13:45:12 EST,x,y,STOPPED,-75.2,45.1,3,25");
  f.Read("18, 2007-03-14 13:46:12 EST ,x,y, STOPPED , -75.2 , 45.11 , 9 , 25 ");
  ExpectTrack(f->Track, {{45.1, -75.2, 0, 1, "2007-03-14 13:45:12 EST", 0, 0},
                         {.lat = 45.11, .lon = -75.2, .flag = 0, .time = "2007-03-14 13:46:12 EST", .speed = 40.2336,
                          .distance = 1.1119892}});
  EXPECT_EQ(f.At(1).ColorBand, 3);
  EXPECT_EQ(f.At(2).ColorBand, 9);
  EXPECT_TRUE(f.platform.Messages().empty());
}

// 67 km/h by position and time, but the speed is only ever the file's.
TEST(ReadOrionCsvLine, SpeedComesOnlyFromTheFile) {
  OrionFile f;
  f.Read(Orion("2007-03-14 12:00:00 EST", "45.00", "-75", ""));
  const struct {
    const char *time, *lat, *speed;
    double want, distance;
  } rows[] = {{"12:01", "45.01", "", 0, 1.1119892}, {"12:02", "45.02", "0", 0, 2.2239784},
              {"12:03", "45.03", " 1.5", 1.5 * 1.609344, 3.3359676}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.lat);
    f.Read(Orion(std::string("2007-03-14 ") + c.time + ":00 EST", c.lat, "-75", c.speed));
    ExpectPoint(f.At(f->Track.PointCount), {.speed = c.want, .distance = c.distance});
  }
}

TEST(ReadOrionCsvLine, ColourBandIsAWholeNumberFrom0To9) {
  OrionFile f;
  const char* bands[] = {"9", "10", "-1", "4.5", "5.5", "", "x", " 7", "1e10"};
  const int16_t expected[] = {9, 0, 0, 4, 6, 0, 0, 7, 0};
  for (const char* b : bands) f.Read(Orion("2007-03-14 13:45:12 EST", "45.1", "-75.2", "10", b));
  ASSERT_EQ(f->Track.PointCount, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.At(i + 1).ColorBand, expected[i]) << "band text " << bands[i];
}

// A moving status starts a segment only with "split if stopped" on, and only in its exact form.
TEST(ReadCsvLines, MovingStatusStartsASegmentWhenSplittingIfStopped) {
  const struct {
    int16_t type;
    const char* status;
    bool split;
    int16_t flag;
  } rows[] = {{4, "MOTION DETECTED", false, 0}, {4, " MOTION DETECTED ", true, 1}, {4, "motion detected", true, 0},
              {4, "MOVING", true, 0},           {5, "Moving", false, 0},           {5, "Moving", true, 1},
              {5, "MOVING", true, 0},           {5, "Stopped", true, 0}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.status);
    CsvFile f(c.type);
    f.SplitIfStopped(c.split);
    for (const char* time : {"13:45:12", "13:45:22"}) {
      if (c.type == 4) {
        ReadOrionCsvLine(*f, Orion(std::string("2007-03-14 ") + time + " EST", "45.1", "-75.2", "10", "3", c.status));
      } else {
        ReadCsv2Line(*f, std::string("1,2007-03-14 ") + time + ",45.1,-75.2,x," + c.status + ",25mph");
      }
    }
    EXPECT_EQ(f.At(2).Flag, c.flag);
  }
}

// One warning per file and reader, naming the line before the first time out of order; the line
// is kept. Equal times are in order; the last four characters (a zone) are cut before comparing,
// and what is then no time is no evidence of disorder. nullptr: the driver starts the next file.
TEST(ReadCsvLines, OutOfSequenceTimeWarnsOncePerFile) {
  const struct {
    int16_t type;
    std::vector<const char*> times;
    std::vector<int> warnedLines;
  } rows[] = {
      {4, {"2007-03-14 13:45:12 EST", "2007-03-14 13:46:12 EST", "2007-03-14 13:46:12 EST", "2007-03-14 13:45:30 EST",
           "2007-03-14 13:40:00 EST", "2007-03-13 13:40:00 EST"}, {3}},
      {4, {"2007-03-14 13:45:12 EST", "2007-03-14 13:46:12 EST", "2007-03-14 13:45:13 EST"}, {2}},
      {4, {"2007-03-14 13:45:12 EST", "2007-03-14 13:45:11 EST"}, {1}},
      {4, {"2007-03-14 13:45:12.250", "2007-03-14 13:45:12.100", "2007-03-14 13:45:1"}, {}},
      {4, {"2007-03-14 13:45:12 EST", "2007-03-14 13:45:00 EST", nullptr, "2007-03-14 13:45:12 EST",
           "2007-03-14 13:45:00 EST", "2007-03-14 13:44:00 EST"}, {1, 1}},
      {5, {"2007-03-14 13:45:12", "2007-03-14 13:46:12", "2007-03-14 13:46:00", "2007-03-13 13:46:00", nullptr,
           "2007-03-14 13:45:12", "2007-03-14 13:45:11"}, {2, 1}},
      {8, {"2007-03-14\t13:45:12", "2007-03-14\t13:46:12", "2007-03-14\t13:46:12", "2007-03-14\t13:46:11",
           "2007-03-13\t13:46:11", nullptr, "2007-03-14\t13:45:12", "2007-03-14\t13:45:11"}, {3, 1}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.times[1]);
    CsvFile f(c.type);
    int32_t stored = 0;
    for (const char* time : c.times) {
      stored = time ? stored + 1 : 0;
      if (time == nullptr) {
        f->Track.PointCount = 0;
      } else if (c.type == 4) {
        ReadOrionCsvLine(*f, Orion(time));
        EXPECT_EQ(f.At(f->Track.PointCount).DateTime, time);
      } else if (c.type == 5) {
        ReadCsv2Line(*f, std::string("1,") + time + ",45.1,-75.2,x,Moving,25mph");
      } else {
        ReadKelLine(*f, std::string(time) + "\t45.1\t-75.2\t10");
      }
      EXPECT_EQ(f->Track.PointCount, stored);
    }
    const auto messages = f.platform.Messages();
    ASSERT_EQ(messages.size(), c.warnedLines.size());
    for (std::size_t k = 0; k < messages.size(); ++k) {
      testing::ExpectBox(messages[k], OutOfSequenceText(c.warnedLines[k], "track.csv"), kOutOfSequenceTitle);
    }
  }
}

TEST(ReadOrionCsvLine, BadLinesAddWhatTheirColumnsSay) {
  OrionFile f;
  f.Read("");
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Track.Bound(), 0);

  f.Read(Orion("2007-03-14 13:45:12 EST"));
  f.Read("garbage");
  f.Read("1,2007-03-14 13:50:00 EST,x");  // missing columns
  f.Read(Bytes("\x01\x00,\xff\xfe\x80,\x7f,,,\xc3\xa9,\x00"));
  std::string huge = Orion("2007-03-14 13:51:00 EST");
  huge.append(1 << 20, 'z');
  f.Read(huge);
  // The speed is the leading number of "10zzz...".
  ExpectTrack(f->Track, {{}, {.lat = 0, .lon = 0, .flag = 0, .time = "", .speed = 0},
                         {.lat = 0, .time = "2007-03-14 13:50:00 EST"}, {.lat = 0, .lon = 0},
                         {.lat = 45.1, .speed = 16.09344}});
  EXPECT_EQ(f.At(2).ColorBand, 0);
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadCsv2Line, StoresTheColumns) {
  Csv2File f;
  f->GmtMinutes = 60;
  f.Read("1,2007-03-14 13:45:12,45.1,-75.2,x,Stopped,25mph");
  f.Read("2,2007-03-14 13:46:12,45.11,-75.2,x,Stopped,25mph");
  // Date and time columns as written; point 1 never has a speed.
  ExpectTrack(f->Track, {{45.1, -75.2, 0, 1, "2007-03-14 13:45:12", 0},
                         {.flag = 0, .time = "2007-03-14 13:46:12", .speed = 40.2336, .distance = 1.1119892}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadCsv2Line, CommasAndBlanksBothSeparate) {
  Csv2File f;
  f.Read("1,2007-03-14 13:45:00,45.1,-75.2,x,Stopped,1mph");
  f.Read("1 2007-03-14,13:45:12 45.1 -75.2,x Stopped 12.5mph");
  f.Read("1,2007-03-14  13:46:12,45.1,-75.2,x,Stopped,25mph");  // two blanks: an empty column
  // Point 3: "13:46:12" read as a number, "Stopped" in the speed column.
  ExpectTrack(f->Track, {{}, {.lat = 45.1, .lon = -75.2, .time = "2007-03-14 13:45:12", .speed = 20.1168},
                         {.lat = 13, .lon = 45.1, .time = "2007-03-14 ", .speed = 0}});
  ASSERT_EQ(f.platform.Messages().size(), 1u);  // a date alone is midnight, before 13:45:12
  EXPECT_EQ(f.platform.Messages()[0].text, OutOfSequenceText(2, "track.csv"));
}

TEST(ReadCsv2Line, SpeedNeedsMph) {
  Csv2File f;
  const char* speeds[] = {"25mph", "25", "25 mph", "mph", "0mph", "7.5mph"};
  const double expected[] = {40.2336, 0, 0, 0, 0, 12.07008};
  f.Read("1,2007-03-14 13:45:12,45.1,-75.2,x,Stopped,1mph");
  for (const char* s : speeds) f.Read(std::string("1,2007-03-14 13:45:12,45.1,-75.2,x,Stopped,") + s);
  ASSERT_EQ(f->Track.PointCount, 7);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(f.At(i + 2).Speed, expected[i]) << speeds[i];
}

TEST(ReadCsv2Line, SpeedIsNotDerivedFromPositions) {
  Csv2File f;
  f.Read("1,2007-03-14 12:00:00,45.00,-75,x,Stopped,");
  f.Read("1,2007-03-14 12:01:00,45.01,-75,x,Stopped,");  // 67 km/h by position and time
  ExpectPoint(f.At(2), {.speed = 0, .distance = 1.1119892});
}

// Each reader keeps its own flag: a warning from one does not silence another.
TEST(ReadCsv2Line, EachReaderWarnsOnItsOwn) {
  Csv2File f;
  // Fractions of a second, so that every reader reads every other reader's times.
  ReadOrionCsvLine(*f, Orion("2007-03-14 13:45:12.000"));
  ReadOrionCsvLine(*f, Orion("2007-03-14 13:45:00.000"));
  ASSERT_EQ(f.platform.Messages().size(), 1u);
  f.Read("1,2007-03-14 13:44:00,45.1,-75.2,x,Moving,25mph");
  ASSERT_EQ(f.platform.Messages().size(), 2u);
  ReadKelLine(*f, "2007-03-14\t13:43:00.000\t45.1\t-75.2\t10");
  ASSERT_EQ(f.platform.Messages().size(), 3u);
  EXPECT_EQ(f.platform.Messages()[2].text, OutOfSequenceText(3, "track.csv"));
  ReadOrionCsvLine(*f, Orion("2007-03-14 13:42:00.000"));
  f.Read("1,2007-03-14 13:41:00,45.1,-75.2,x,Moving,25mph");
  ReadKelLine(*f, "2007-03-14\t13:40:00\t45.1\t-75.2\t10");
  EXPECT_EQ(f.platform.Messages().size(), 3u);
  EXPECT_EQ(f->Track.PointCount, 7);
}

TEST(ReadCsv2Line, BadLinesAddWhatTheirColumnsSay) {
  Csv2File f;
  f.Read("");
  EXPECT_EQ(f->Track.PointCount, 0);
  f.Read("garbage");
  f.Read(Bytes("\x00\xff\x80,\x01 \x02,\x1b\x1b,,mph\x00"));
  f.Read(std::string(1 << 20, ' '));
  // Point 1: empty date and time joined by the blank.
  ExpectTrack(f->Track, {{.lat = 0, .time = " ", .speed = 0}, {.lat = 0, .lon = 0}, {.lat = 0}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
