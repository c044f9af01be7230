#include "input/KelTrack.h"

#include <string>

#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::Bytes;
using testing::ExpectTrack;

struct KelFile : testing::LineFile {
  KelFile() : LineFile(8, "custom.txt") {}
  void Read(std::string_view line) { ReadKelLine(*m, line); }
};

TEST(ReadKelLine, StoresTheColumns) {
  KelFile f;
  f->GmtMinutes = 120;
  f.Read("2007-03-14\t13:45:12\t45.1\t-75.2\t25\tx\tsome\tfree\ttext\there\tand\tmore\tignored");
  f.Read("2007-03-14\t13:46:12\t45.11\t-75.2\t25\tx\tnext");
  // The time as written (no GMT offset); point 1 never has a speed, point 2's is the file's, not
  // the 67 km/h of the positions; empty columns 8 to 12 leave their blanks.
  ExpectTrack(f->Track, {{45.1, -75.2, 0, 1, "2007-03-14 13:45:12", 0, {}, "some free text here and more"},
                         {.flag = 0, .speed = 40.2336, .distance = 1.1119892, .text = "next     "}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadKelLine, BlanksAndTabsSeparateButABlankAfterATabDoesNot) {
  KelFile f;
  f.Read("2007-03-14 13:45:12 45.1 -75.2 25 x a b c d e f g");
  f.Read("2007-03-14\t 13:45:13\t\t45.1\t-75.2\t  10\tx\ta \tb");
  f.Read("2007-03-14 13:45:14  45.1 -75.2");
  // Point 2, "\t  10": the first blank joins the TAB, the second opens an empty speed column.
  // Point 3, two blanks: an empty latitude column, and the longitude read as whole miles per hour.
  ExpectTrack(f->Track, {{.lat = 45.1, .time = "2007-03-14 13:45:12", .text = "a b c d e f"},
                         {.lat = 45.1, .lon = -75.2, .time = "2007-03-14 13:45:13", .speed = 0, .text = "x a  b  "},
                         {.lat = 0, .lon = 45.1, .time = "2007-03-14 13:45:14", .speed = -75 * 1.609344}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadKelLine, SpeedIsWholeMilesPerHour) {
  KelFile f;
  f.Read("2007-03-14\t12:00:00\t45.00\t-75\t10");
  f.Read("2007-03-14\t12:01:00\t45.01\t-75\t25.5");  // 26 mph
  f.Read("2007-03-14\t12:02:00\t45.02\t-75\t24.5");  // 24 mph
  f.Read("2007-03-14\t12:03:00\t45.03\t-75");        // no speed: from distance and time
  f.Read("2007-03-14\t12:04:00\t45.04\t-75\t0");     // 0 mph: from distance and time too
  f.Read("2007-03-14\t12:05:00\t45.05\t-75\t1e300");  // out of range reads as 0
  ASSERT_EQ(f->Track.PointCount, 6);
  const double speeds[] = {26 * 1.609344, 24 * 1.609344, 67, 67, 67};
  for (int i = 2; i <= 6; ++i) EXPECT_DOUBLE_EQ(f.At(i).Speed, speeds[i - 2]) << i;
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadKelLine, ThreeDashesMeanNoFix) {
  KelFile f;
  f.Read("2007-03-14\t13:45:12\t45.1\t-75.2\t10");
  f.Read("2007-03-14\t13:40:00\t45.1\t-75.2\t---");   // no point, and no time check
  f.Read("2007-03-14\t13:40:00\t---\t---\t10");
  f.Read("2007-03-14\t13:40:00\t45.1\t-75.2\t10\tx\t---------");
  f.Read("2007-03-14 13:40:00 45.1 -75.2 10 x a b c d e f g h i ---");  // column 16
  EXPECT_EQ(f->Track.PointCount, 1);
  EXPECT_EQ(f->Track.Bound(), 1);
  EXPECT_TRUE(f.platform.Messages().empty());

  f.Read("2007-03-14\t13:46:00\t45.1\t-75.2\t10\tx\tlow--- -- -");
  ASSERT_EQ(f->Track.PointCount, 2);
  EXPECT_EQ(f.At(2).PointText, "low--- -- -   ");
}

TEST(ReadKelLine, BadLinesAddWhatTheirColumnsSay) {
  KelFile f;
  f.Read("");
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Track.Bound(), 0);

  f.Read("garbage");
  f.Read(Bytes("\x00\x01\t\xff\xfe\t\x80\t\x1b[2J\t\xc3\xa9"));
  std::string huge = "2007-03-14\t13:45:12\t45.1\t-75.2\t10\tx\t";
  huge.append(1 << 20, 'w');
  f.Read(huge);
  f.Read(std::string(1 << 20, '\t'));  // every TAB after the first joins it
  ExpectTrack(f->Track, {{.lat = 0, .lon = 0, .time = "garbage ", .speed = 0, .text = "     "},
                         {.lat = 0, .lon = 0, .speed = 0}, {.lat = 45.1}, {.time = " "}});
  EXPECT_EQ(f.At(3).PointText.size(), (1u << 20) + 5);
  EXPECT_TRUE(f.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
