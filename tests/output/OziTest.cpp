// OziExplorer track and waypoint files against hand-written files, read back by gpsbabel and by
// the field rules of our own Ozi readers.
#include "output/Ozi.h"

#include <gtest/gtest.h>

#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "input/OziTrack.h"
#include "state/TrackPasses.h"
#include "output/OutputTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Strips one trailing carriage return, so lines split on "\n" from CRLF text compare without it.
// An empty view comes back unchanged.
std::string_view TrimCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// A waypoint file of the program's waypoints; its path.
std::string WriteWaypoints(TestProgram& t, const std::string& name) {
  // WriteOziHeader opens `out` at the path it is given, so the header must come first. Close then
  // makes the file appear at that path.
  OutputFile out;
  Molvar& m = *t;
  m.OutputPath = t.folder.File(name);
  WriteOziHeader(m, out, m.OutputPath, kOziWaypoints);
  // Waypoints are numbered from 1 to WptCount inclusive, so the loop index goes straight to
  // WriteOziWaypoint.
  for (int32_t k = 1; k <= m.Waypoints.WptCount; ++k) WriteOziWaypoint(m, out, k);
  out.Close();
  return m.OutputPath;
}

// Three points over local midnight, two hours ahead of GMT, titled Lake.
void AddLakeTrack(TestProgram& t) {
  Molvar& m = *t;
  // Local times are two hours ahead of GMT, so the UTC times expected below are the local ones
  // less two hours. 02:05:09 PM becomes 12:05:09, and 12:30:00 AM on June 2 becomes 22:30:00 on
  // June 1.
  m.GmtMinutes = 120;
  Titled(m, "Lake");
  m.frmMain.sldrWidth.Value = 2;
  m.UserColorPointer = 0;
  // Seven decimals check the rounding to six: -75.1234567 comes back as -75.123457 from gpsbabel
  // and from our reader.
  t.AddPoint(45.0000004, -75.1234567, "2007-06-01 02:05:09 PM");
  t.AddPoint(45.1, -75.2, "2007-06-01 02:06:09 PM");
  t.AddPoint(-12.3456789, 130.0000001, "2007-06-02 12:30:00 AM");
  // The first point keeps altitude 0, which the file holds as -777, meaning no altitude.
  m.Track.at(2).Altitude = 100;
  m.Track.at(3).Altitude = 1000;
}

// gpsbabel reads the points back, and so does our own track reader.
TEST(OziWriter, TrackMatchesTheHandWrittenFileAndIsReadBack) {
  TestProgram t;
  AddLakeTrack(t);
  // This goes through the dispatcher rather than the Ozi functions, so the format choice and the
  // point loop are covered too.
  WriteThrough(t, "lake.plt", kFormatOzi);
  const std::string path = t.folder.File("lake.plt");
  const std::string text = ReadFile(path);
  EXPECT_EQ(text, Golden("ozi/track.plt"));
  EXPECT_TRUE(t.platform.Messages().empty());

  const std::string babel = Peer("gpsbabel -t -i ozi -f '" + path + "' -o unicsv,utc=0 -F -");
  // Six decimals of a day are within a second of the time written.
  const auto lines = SplitFields(babel, "\n");
  ASSERT_GE(lines.count, 4) << babel;
  EXPECT_EQ(TrimCr(lines[1]), "No,Latitude,Longitude,Altitude,Date,Time");
  struct Expected {
    std::string_view start;
    double seconds;
  };
  // Each expected time is in seconds after UTC midnight of the printed date. Point 1 is
  // 12*3600+5*60+9 = 43509.
  const Expected expected[] = {{"1,45.000000,-75.123457,,2007/06/01,", 12 * 3600 + 5 * 60 + 9},
                               {"2,45.100000,-75.200000,100.0,2007/06/01,", 12 * 3600 + 6 * 60 + 9},
                               {"3,-12.345679,130.000000,1000.0,2007/06/01,", 22 * 3600 + 30 * 60}};
  for (int n = 0; n < 3; ++n) {
    const std::string_view line = TrimCr(lines[n + 2]);
    const Expected& e = expected[n];
    ASSERT_TRUE(StartsWith(line, e.start)) << line;
    const std::string_view time = line.substr(e.start.size());  // hh:mm:ss.fff
    // Mid counts from 1, so (1,2) is hours, (4,2) minutes and Mid(time,7) the seconds with their
    // fraction. "12:05:09.000" gives 43509.
    const double seconds = Val(Mid(time, 1, 2)) * 3600 + Val(Mid(time, 4, 2)) * 60 + Val(Mid(time, 7));
    // A tolerance of one second is enough because one millionth of a day is 0.0864 s.
    EXPECT_NEAR(seconds, e.seconds, 1.0) << line;
  }

  TestProgram back;
  back->GmtMinutes = 120;
  const auto fileLines = SplitFields(text, "\n");
  // With fields counted from 1, the six head lines are 1 to 6, the points 7 to 9, and the empty
  // field after the final CRLF makes the tenth.
  ASSERT_EQ(fileLines.count, 10);  // six head lines, three points, nothing after the last line end
  // Only the three point lines go to the reader, one at a time, with their CR removed.
  for (int n = 7; n <= 9; ++n) ReadOziTrackLine(*back, TrimCr(fileLines[n]));
  ASSERT_EQ(back->Track.PointCount, 3);
  EXPECT_EQ(back->Track.at(1).Latitude, 45.0);
  EXPECT_EQ(back->Track.at(1).Longitude, -75.123457);
  // -777 comes back as 0, so "no altitude" survives the round trip as the program's zero.
  EXPECT_EQ(back->Track.at(1).Altitude, 0);  // -777
  EXPECT_EQ(back->Track.at(2).Altitude, 100);
  EXPECT_EQ(back->Track.at(3).Altitude, 1000);
  EXPECT_EQ(back->Track.at(3).Flag, 1);
  // The date-time text matches only because `back` was given the same 120-minute offset before
  // reading.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(back->Track.at(i).DateTime.view(), t->Track.at(i).DateTime.view());
}

TEST(OziWriter, AltitudeFeetWithNoAltitudeValue) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  m.OutputPath = t.folder.File("alt.plt");
  // These values cover each rounding path. 0 m gives -777, 100 m gives 328 (328.083), -10 m gives
  // -33 (-32.8083), and 1 m gives 3.
  const int32_t metres[] = {0, 100, -10, 1};
  for (int32_t alt : metres) {
    // An empty time string gives a point without a readable time.
    t.AddPoint(45.1, -75.2, "");
    m.Track.at(m.Track.PointCount).Altitude = alt;
  }
  WriteOziHeader(m, out, m.OutputPath, kOziTrack);
  for (int32_t i = 1; i <= 4; ++i) WriteOziTrackPoint(m, out, i);
  out.Close();
  const std::string text = ReadFile(m.OutputPath);
  // A point without a readable time has empty time fields.
  ExpectInOrder(text, {" 4\r\n", "45.1, -75.2, 0, -777, , , \r\n", "45.1, -75.2, 0, 328, , , \r\n",
                       "45.1, -75.2, 0, -33, , , \r\n", "45.1, -75.2, 0, 3, , , \r\n"});
}

// The whole-number feet must be what rounding the product by the pattern rule gives, for every
// metre value a point can hold.
TEST(OziWriter, FeetAreThePatternRoundingOfTheProduct) {
  // This is the reference rule: metres times 3.28083, rounded to whole feet. A result of zero
  // stands for no altitude and becomes -777.
  const auto byPattern = [](int32_t metres) {
    const auto feet = static_cast<long long>(RoundAtDecimals(metres * 3.28083, 0));
    return feet == 0 ? -777LL : feet;
  };
  // Every metre from -400000 to 400000 is checked exactly, then the whole int32 range in steps of
  // 9973, then both ends. The product is taken in double, so even INT32_MAX cannot overflow it.
  for (int32_t metres = -400000; metres <= 400000; ++metres) ASSERT_EQ(OziFeet(metres), byPattern(metres)) << metres;
  for (int64_t metres = INT32_MIN; metres <= INT32_MAX; metres += 9973) {
    ASSERT_EQ(OziFeet(static_cast<int32_t>(metres)), byPattern(static_cast<int32_t>(metres))) << metres;
  }
  EXPECT_EQ(OziFeet(INT32_MAX), byPattern(INT32_MAX));
  EXPECT_EQ(OziFeet(INT32_MIN), byPattern(INT32_MIN));
  EXPECT_EQ(OziFeet(0), -777);
  EXPECT_EQ(OziFeet(1), 3);     // 3.28083
  EXPECT_EQ(OziFeet(-1), -3);
}

TEST(OziWriter, HeadOfTrackAndWaypointFiles) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  // The title holds a comma and a CRLF. In the head line the comma becomes byte 209 and each
  // control character a blank, so "\r\n" turns into two spaces.
  Titled(m, "Big, wet\r\nlake");
  m.frmMain.sldrWidth.Value = 5;
  m.UserColorPointer = 6;  // orange, 4DABFB in blue-green-red order
  m.OutputPath = t.folder.File("head.plt");
  // The track head is four fixed lines, then a line with width 5, colour and title, then the point
  // count, here 0 since no points were added.
  WriteOziHeader(m, out, m.OutputPath, kOziTrack);
  out.Close();
  EXPECT_EQ(ReadFile(m.OutputPath),
            "TrackPlot Track Point File Version 1.0\r\nWGS 84\r\nAltitude in feet, time in UTM\r\nReserved 3\r\n"
            "0,5,5090299,Big\xD1 wet  lake,1,0,0,0\r\n 0\r\n");

  m.OutputPath = t.folder.File("head.wpt");
  // The same OutputFile is reused after Close, and WriteOziHeader opens it again at the new path.
  WriteOziHeader(m, out, m.OutputPath, kOziWaypoints);
  out.Close();
  EXPECT_EQ(ReadFile(m.OutputPath), "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\ngarmin\r\n");
}

TEST(OziWriter, DateTimeParts) {
  // The date part is the text before the first space and the time part the text after it. Without
  // a space both parts are empty, and a leading space gives an empty date with the rest as the
  // time.
  EXPECT_EQ(OziDateTimePart("2007-06-01 12:05:09 PM", 0), "2007-06-01");
  EXPECT_EQ(OziDateTimePart("2007-06-01 12:05:09 PM", 1), "12:05:09 PM");
  EXPECT_EQ(OziDateTimePart("2007-06-01", 0), "");
  EXPECT_EQ(OziDateTimePart("2007-06-01", 1), "");
  EXPECT_EQ(OziDateTimePart(" x", 0), "");
  EXPECT_EQ(OziDateTimePart(" x", 1), "x");
  EXPECT_EQ(OziDateTimePart("", 1), "");
}

void AddLakeWaypoints(Molvar& m) {
  Waypoint& a = m.Waypoints.Add();
  a.WptName = "P1";
  a.WptLatitude = 45.4215;
  a.WptLongitude = -75.6972;
  // 70 m is written as 230 ft (229.658 rounded). gpsbabel prints that as 70.1, since 230/3.28083 =
  // 70.104.
  a.WptAltitude = 70;
  a.WptComment = "Parliament";
  a.WptDescription = "Parliament, Ottawa";  // the description wins over the comment
  Waypoint& b = m.Waypoints.Add();
  b.WptName = "Lake, north";
  // Eight decimals are given, but the file keeps six, so gpsbabel prints -33.856800.
  b.WptLatitude = -33.85680049;
  b.WptLongitude = 151.2153;
  // No altitude is set, so the line holds -777, and gpsbabel must show the field empty.
  b.WptComment = "Fish  And  Chips";  // as read from an Ozi file: the description became the comment
}

TEST(OziWriter, WaypointsMatchTheHandWrittenFileAndGpsbabelReadsThem) {
  TestProgram t;
  AddLakeWaypoints(*t);
  const std::string path = WriteWaypoints(t, "lake.wpt");
  EXPECT_EQ(ReadFile(path), Golden("ozi/waypoints.wpt"));
  const std::string babel = Peer("gpsbabel -i ozi -f '" + path + "' -o unicsv -F -");
  // gpsbabel converts from Windows-1252 to UTF-8, so byte 209, written for each comma, comes back
  // as a two-byte UTF-8 sequence.
  ExpectInOrder(babel, {"1,45.421500,-75.697200,\"P1\",70.1,\"Parliament\xC3\x91 Ottawa\"",
                        "2,-33.856800,151.215300,\"Lake\xC3\x91 north\",,\"Fish  And  Chips\""});
  EXPECT_EQ(babel.find("-777"), std::string::npos) << babel;  // read as no altitude
}

// Ozi files are Windows-1252: UTF-8 text is converted, characters it lacks become "?", text that is
// not UTF-8 is already 8-bit and keeps its bytes; commas become 209 and controls blanks in either.
TEST(OziWriter, FieldTextIsWindows1252) {
  struct Case {
    const char* what;
    std::string text, field;
  };
  const Case cases[] = {
      {"ascii", "Lake, north\r\n", "Lake\xD1 north  "},
      {"latin-1 letters", "M\xC3\xBCnster \xC3\xA0\xC3\xBF\xC2\xA0", "M\xFCnster \xE0\xFF\xA0"},
      {"euro and the 0x80 block",
       "\xE2\x82\xAC\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0"
       "\xC5\xA0\xE2\x80\xB9\xC5\x92\xC5\xBD\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2"
       "\xE2\x80\x93\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC5\xBE\xC5\xB8",
       "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C"
       "\x9E\x9F"},
      {"cjk", "\xE6\x9D\xB1\xE4\xBA\xAC", "??"},
      {"emoji", "\xF0\x9F\x99\x82 ok", "? ok"},
      {"outside latin-1 and the block", "\xC4\x80 \xE2\x82\xAD", "? ?"},
      {"c1 control", "a\xC2\x85" "b", "a b"},
      {"8-bit text", "M\xFCnster, \x80", "M\xFCnster\xD1 \x80"},
      {"truncated sequence", "Z\xC3", "Z\xC3"},
      {"mixed", "Z\xC3\xBCrich M\xFCnster", "Z\xC3\xBCrich M\xFCnster"},
      {"empty", "", ""},
  };
  // The whole text is either UTF-8 or not. The "mixed" case keeps every byte, including its valid
  // UTF-8 letter, because one stray byte breaks the decoding; a truncated sequence is kept the
  // same way.
  for (const Case& c : cases) EXPECT_EQ(OziFieldText(c.text), c.field) << c.what;
}

TEST(OziWriter, WaypointTextMatchesTheHandWrittenFileAndGpsbabelReadsIt) {
  struct Row {
    const char* what;
    std::string name;
    std::string read;  // as gpsbabel prints it, in UTF-8
  };
  const Row rows[] = {
      {"ascii", "Ottawa", "Ottawa"},
      {"latin-1 letter", "M\xC3\xBCnster", "M\xC3\xBCnster"},
      {"euro", "5 \xE2\x82\xAC", "5 \xE2\x82\xAC"},
      {"0x80 block", "\xE2\x80\x9EQ\xE2\x80\x9C \xC5\x92 \xE2\x84\xA2", "\xE2\x80\x9EQ\xE2\x80\x9C \xC5\x92 \xE2\x84\xA2"},
      {"cjk", "\xE6\x9D\xB1\xE4\xBA\xAC", "??"},
      {"emoji", "\xF0\x9F\x99\x82 ok", "? ok"},
      {"8-bit text", "M\xFCnster", "M\xC3\xBCnster"},
      {"comma", "Z\xC3\xBCrich, Altstadt", "Z\xC3\xBCrich\xC3\x91 Altstadt"},
  };
  TestProgram t;
  // Waypoint k gets latitude k and longitude 10k, so each gpsbabel line can be found by its
  // numbers. Waypoint 3 prints as "3,3.000000,30.000000,".
  for (std::size_t k = 1; k <= std::size(rows); ++k) {
    Waypoint& w = t->Waypoints.Add();
    w.WptLatitude = static_cast<double>(k);
    w.WptLongitude = 10.0 * static_cast<double>(k);
    w.WptName = rows[k - 1].name;
  }
  const std::string path = WriteWaypoints(t, "text.wpt");
  EXPECT_EQ(ReadFile(path), Golden("ozi/waypoints_text.wpt"));
  const std::string babel = Peer("gpsbabel -i ozi -f '" + path + "' -o unicsv -F -");
  for (std::size_t k = 1; k <= std::size(rows); ++k) {
    const Row& row = rows[k - 1];
    const std::string n = std::to_string(k);
    // The leading "\n" anchors the search to a line start, so one waypoint's number cannot match
    // inside another line.
    EXPECT_TRUE(Contains(babel, "\n" + n + "," + n + ".000000," + n + "0.000000,\"" + row.read + "\""))
        << row.what << "\n" << babel;
  }
}

TEST(OziWriter, TrackTitleIsWindows1252) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  Titled(m, "M\xC3\xBCnster, \xE2\x82\xAC \xE6\x9D\xB1");
  m.frmMain.sldrWidth.Value = 2;
  m.UserColorPointer = 0;
  t.AddPoint(45.0, -75.0, "2007-06-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-06-01 10:01:00 AM");
  m.OutputPath = t.folder.File("title.plt");
  WriteOziHeader(m, out, m.OutputPath, kOziTrack);
  WriteOziTrackPoints(m, out);
  out.Close();
  // Each character of the title becomes a single byte, and the one outside Windows-1252 becomes
  // "?". gpsbabel converts the bytes back to UTF-8, keeping the "?".
  EXPECT_TRUE(Contains(ReadFile(m.OutputPath), "\r\n0,2,255,M\xFCnster\xD1 \x80 ?,1,0,0,0\r\n"));
  EXPECT_TRUE(Contains(Peer("gpsbabel -t -i ozi -f '" + m.OutputPath + "' -o gpx -F -"),
                       "<name>M\xC3\xBCnster\xC3\x91 \xE2\x82\xAC ?</name>"));
}

// The fields our Ozi waypoint reader takes: 2 name, 3 latitude, 4 longitude, 11 description,
// 15 altitude in feet (-777 none), each trimmed.
TEST(OziWriter, WaypointFieldsAreWhereOurReaderTakesThem) {
  TestProgram t;
  AddLakeWaypoints(*t);
  Waypoint& c = t->Waypoints.Add();
  // A name made of commas checks that each one becomes byte 209, so the line still splits into
  // exactly 18 fields. The newline in the description becomes a blank.
  c.WptName = "x,y,z,";
  c.WptLatitude = 1.5;
  c.WptLongitude = -2.25;
  c.WptAltitude = 2000;
  c.WptDescription = "a,b\nc";
  const std::string text = ReadFile(WriteWaypoints(t, "fields.wpt"));
  const auto lines = SplitFields(text, "\n");
  ASSERT_EQ(lines.count, 8);
  struct Expected {
    std::string name, description;
    double lat, lon;
    int32_t metres;
  };
  const Expected expected[] = {{"P1", "Parliament\xD1 Ottawa", 45.4215, -75.6972, 70},
                               {"Lake\xD1 north", "Fish  And  Chips", -33.8568, 151.2153, 0},
                               {"x\xD1y\xD1z\xD1", "a\xD1" "b c", 1.5, -2.25, 2000}};
  for (int k = 1; k <= 3; ++k) {
    const std::string line(TrimCr(lines[4 + k]));
    const Fields f = SplitFields(line, ",");
    const Expected& e = expected[k - 1];
    EXPECT_EQ(f.count, 18) << line;
    EXPECT_EQ(Val(f[1]), k);
    EXPECT_EQ(Trim(f[2]), e.name);
    EXPECT_EQ(Val(Trim(f[3])), e.lat);
    EXPECT_EQ(Val(Trim(f[4])), e.lon);
    EXPECT_EQ(Trim(f[11]), e.description);
    // Feet are turned back into metres to compare. 2000 m is written as 6562 ft (6561.66 rounded),
    // and 6562/3.28083 = 2000.1 rounds back to 2000. -777 counts as 0 m.
    int32_t feet = RoundToInt32(Val(Trim(f[15])));
    if (feet == -777) feet = 0;
    EXPECT_EQ(RoundToInt32(feet / 3.28083), e.metres) << line;
  }
}

TEST(OziWriter, MissingPointOrWaypointAndUnwritablePathReachTheCaller) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  m.OutputPath = t.folder.File("no/such/folder/x.plt");
  // The header opens the file, so a missing folder makes WriteOziHeader itself throw.
  EXPECT_THROW(WriteOziHeader(m, out, m.OutputPath, kOziTrack), RuntimeError);
  m.OutputPath = t.folder.File("x.plt");
  WriteOziHeader(m, out, m.OutputPath, kOziTrack);
  // The program holds no point or waypoint 1, and asking for either throws instead of writing a
  // line.
  EXPECT_THROW(WriteOziTrackPoint(m, out, 1), RuntimeError);
  EXPECT_THROW(WriteOziWaypoint(m, out, 1), RuntimeError);
  // Abandon gives up the file opened at x.plt, so nothing is left at that path.
  out.Abandon();
}

}  // namespace
}  // namespace molvar
