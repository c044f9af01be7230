#include "input/KmlTrack.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "cli/ConvertRun.h"
#include "core/Text.h"
#include "state/TrackPasses.h"
#include "support/PeerFiles.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::Bytes;
using testing::ExpectTrack;
using testing::kPeerCsv;

struct KmlFile : testing::TrackFileReader {
  KmlFile() {
    m->ProgramMode = kModeConvertTracks;
    m->TrackFileType = kTypeKml;
  }
  // Lines as the driver hands them to the reader: upper-cased.
  void Lines(std::initializer_list<std::string_view> lines) {
    for (const auto line : lines) ReadKmlLine(*m, UCase(line));
  }
  // Lines of a <coordinates> text within a LineString.
  void Coordinates(std::initializer_list<std::string_view> lines) {
    Lines({"<LineString><coordinates>"});
    Lines(lines);
  }
  // The whole file through "Read track file", written to out.kml.
  void Read(std::string_view content) { TrackFileReader::Read(kTypeKml, content, "in.kml"); }
  const TrackPoint& At(int32_t i) { return m->Track.at(i); }
};

// ---- <coordinates> tuples

TEST(ReadKmlLine, OneTuple) {
  KmlFile f;
  f.Coordinates({"-75.1,45.2,0"});
  ExpectTrack(f->Track, {{45.2, -75.1, 0, 1, ""}});
  f.Lines({"  -75.1 , 45.21 , 101.5  "});
  ExpectTrack(f->Track, {{}, {.lat = 45.21, .alt = 102, .flag = 0, .speed = 0, .distance = 1.1119892}});
}

TEST(ReadKmlLine, SeveralTuplesSplitAtWhiteSpace) {
  KmlFile f;
  f.Coordinates({"\t\t-75.1,45.2,0 -75.2,45.3,10\t-75.3,45.4,20.5   -75.4,45.5,30\t"});
  ExpectTrack(f->Track, {{45.2, -75.1, 0, 1}, {45.3, -75.2, 10, 0}, {45.4, -75.3, 20, 0}, {45.5, -75.4, 30, 0}});
  EXPECT_GT(f.At(4).Distance, f.At(3).Distance);
}

TEST(ReadKmlLine, CommaAfterTheAltitudeEndsATuple) {
  KmlFile f;
  f.Coordinates({"1,2,3,4,5,6,", "-75.1,45.2 -75.2,45.3", "7,8,9 ,10,11,12"});
  ExpectTrack(f->Track, {{2, 1, 3}, {.lon = 4, .alt = 6}, {.lon = -75.1}, {.lat = 45.3, .alt = 0}, {.alt = 9},
                         {.lon = 10, .alt = 12}});
}

// A tuple may run across lines after a comma; tags may share a line with the tuples.
TEST(ReadKmlLine, TuplesAcrossLinesAndTagsOnTheLine) {
  KmlFile f;
  f.Lines({"<LineString><coordinates>-75.1,", "45.2,7 -75.2,45.3,8</coordinates></LineString>"});
  ExpectTrack(f->Track, {{45.2, -75.1, 7}, {.alt = 8}});
}

TEST(ReadKmlLine, TextsWithoutPositionsAddNothing) {
  KmlFile f;
  const std::string spaces(1 << 20, ' ');
  const std::string commas(1 << 20, ',');
  const std::string binary = Bytes("\x00\xff,\x80,\x01 \x1b\x7f\x0b\x0c");
  f.Lines({"<LineString><coordinates>"});
  for (std::string_view line : {std::string_view(""), std::string_view("    "), std::string_view("ABC,DEF,GHI"),
                                std::string_view("-75.1"), std::string_view(",45.2,0"), std::string_view("-75.1X,45.2,0"),
                                std::string_view(spaces), std::string_view(commas), std::string_view(binary),
                                std::string_view("<!-- -75.1,45.2,0 -->")}) {
    f.Lines({line});
  }
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Track.Bound(), 0);
  // A position with an unreadable altitude is a point at altitude 0.
  f.Lines({"-75.1,45.2,XYZ"});
  ExpectTrack(f->Track, {{.alt = 0}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadKmlLine, HugeLineOfTuples) {
  KmlFile f;
  std::string line;
  for (int i = 0; i < 100000; ++i) line += i % 2 == 0 ? "-75.1,45.2,1 " : "-75.2,45.3,2\t";
  f.Coordinates({line});
  ASSERT_EQ(f->Track.PointCount, 100000);
  EXPECT_DOUBLE_EQ(f.At(100000).Longitude, -75.2);
  EXPECT_EQ(f.At(99999).Altitude, 1);
}

// Several points from one line: the reader bands all but the last, which the driver bands, so each
// point is banded once.
TEST(ReadKmlLine, SpeedBandsOfSeveralTuplesPerLine) {
  KmlFile f;
  f->ColorVaryMode = 3;
  f->Speed.LastBand = 4;
  f.Lines({"<LineString><coordinates>"});
  for (const char* line : {"-75.1,45.2,0 -75.2,45.3,0 -75.3,45.4,0", "-75.4,45.5,0", "ABC -75.5,45.6,0 DEF"}) {
    const int32_t before = f->Track.PointCount;
    f.Lines({line});
    if (f->Track.PointCount > before) AssignSpeedBand(*f, f->Track.PointCount);
  }
  ASSERT_EQ(f->Track.PointCount, 5);
  EXPECT_EQ(f->Speed.LastBand, 0);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(f.At(i).ColorBand, 0);
    EXPECT_EQ(f.At(i).Flag, i == 1 ? 1 : 0);
  }
}

// ---- Whole files

constexpr const char* kTwoLineStringsAndAPoint =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
    "<Placemark><name>Flight</name><LineString>\n"
    "<coordinates>\n"
    "10,50,100 10.01,50,110\n"
    "</coordinates>\n"
    "</LineString></Placemark>\n"
    "<Placemark><name>Goal</name><Point><coordinates>11,51,0</coordinates></Point></Placemark>\n"
    "<Placemark><name>Task</name><LookAt><longitude>12</longitude><latitude>52</latitude></LookAt>\n"
    "<LineString><coordinates>20,60,0 20.01,60,0 20.02,60,0</coordinates></LineString></Placemark>\n"
    "<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>1,1,0 2,2,0 1,1,0</coordinates>"
    "</LinearRing></outerBoundaryIs></Polygon></Placemark>\n"
    "</Document></kml>\n";

TEST(ReadKmlFile, EachLineStringIsASegmentAndOtherCoordinatesAreNoPoints) {
  KmlFile f;
  f.Read(kTwoLineStringsAndAPoint);
  ExpectTrack(f->Track, {{.lon = 10, .flag = 1}, {.lon = 10.01, .flag = 0}, {.lon = 20, .flag = 1},
                         {.lon = 20.01, .flag = 0}, {.lon = 20.02, .flag = 0}});
  EXPECT_EQ(f->frmMain.txtInfo.Text, " Processed 5 trackpoints. (2 segments) Output: out.kml");
  EXPECT_EQ(f->frmMain.chkStartFinish.Value, 0);
  EXPECT_EQ(f->frmMain.chkFastest.Value, 0);
}

// Google Earth's own tracks: the times first, then the positions, paired in order; each track of a
// MultiTrack is a segment.
constexpr const char* kMultiTrackPlacemark =
    "<Placemark><TimeStamp><when>1999-01-01T00:00:00Z</when></TimeStamp>\n"
    "<gx:MultiTrack><altitudeMode>absolute</altitudeMode><gx:interpolate>0</gx:interpolate>\n"
    "<gx:Track>\n"
    "  <when>2010-05-28T02:02:09Z</when>\n"
    "  <when>2010-05-28T02:03:09Z</when>\n"
    "  <gx:coord>-122.207881 37.371915 156.0</gx:coord>\n"
    "  <gx:coord>-122.205712 37.373288 152.4</gx:coord>\n"
    "  <gx:angles>45.5 0 0</gx:angles>\n"
    "</gx:Track>\n"
    "<gx:Track><when>2010-05-28T02:10:00Z</when><gx:coord>-122.2 37.38 150</gx:coord>"
    "<when>2010-05-28T02:11:00Z</when><gx:coord>-122.19\t37.39\t149.5</gx:coord></gx:Track>\n"
    "</gx:MultiTrack></Placemark>\n";

std::string MultiTrackFile() {
  return std::string("<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n") +
         kMultiTrackPlacemark + "</kml>\n";
}

TEST(ReadKmlFile, GxTracksWithTheirTimes) {
  KmlFile f;
  f->GmtMinutes = -300;
  f.Read(MultiTrackFile());
  ExpectTrack(f->Track, {{37.371915, -122.207881, 156, 1, "2010-05-27 09:02:09 PM"},
                         {37.373288, -122.205712, 152, 0, "2010-05-27 09:03:09 PM"},
                         {37.38, -122.2, 150, 1, "2010-05-27 09:10:00 PM"},
                         {37.39, -122.19, 150, 0, "2010-05-27 09:11:00 PM"}});
  // About 245 m in a minute: near 14.7 km/h.
  EXPECT_GT(f.At(2).Speed, 10);
  EXPECT_LT(f.At(2).Speed, 20);
}

// A whole file on one line, no LineString: the gx:Track alone is read.
TEST(ReadKmlFile, GxTrackOnOneLineWithoutLineString) {
  KmlFile f;
  f.Read("<kml><Placemark><gx:Track><when>2010-05-28T02:02:09Z</when><when/><gx:coord>1 2 3</gx:coord>"
         "<gx:coord>4 5</gx:coord><gx:coord>6 7 8</gx:coord></gx:Track></Placemark></kml>");
  // An empty <when/> keeps its place; there are more positions than times.
  ExpectTrack(f->Track, {{.time = "2010-05-28 02:02:09 AM"}, {.lon = 4, .alt = 0, .time = ""}, {.time = ""}});
}

// Coordinates past 1 MiB on one line, as Google Earth writes a long track.
TEST(ReadKmlFile, CoordinateLineOverOneMebibyteIsReadWhole) {
  KmlFile f;
  std::string file = "<kml><Placemark><LineString><coordinates>";
  const int count = 170000;
  for (int i = 0; i < count; ++i) file += (i % 2 == 0 ? "-75.1,45.2,1 " : "-75.2,45.3,2 ");
  ASSERT_GT(file.size(), 2u << 20);
  file += "-75.3,45.4,3</coordinates></LineString></Placemark></kml>\n";
  f.Read(file);
  ASSERT_EQ(f->Track.PointCount, count + 1);
  EXPECT_DOUBLE_EQ(f.At(count).Longitude, -75.2);
  EXPECT_DOUBLE_EQ(f.At(count + 1).Latitude, 45.4);
  for (int32_t i = 1; i <= count; ++i) {
    if (f.At(i).Altitude != (i % 2 == 1 ? 1 : 2) || f.At(i).Flag != (i == 1 ? 1 : 0)) FAIL() << "point " << i;
  }
}

// gpsbabel writes the track as a LineString; with track=1 also as a gx:Track with the times,
// ahead of the LineString. Both are tracks of the file, so both are read, each a segment.
TEST(ReadKmlFile, ReadsKmlWrittenByGpsbabel) {
  struct Case {
    const char* options;
    int32_t points;
    bool timedFirst;  // a gx:Track with the times comes first
  };
  for (const Case c : {Case{"kml", 3, false}, Case{"kml,track=1", 6, true}}) {
    KmlFile f;
    f->GmtMinutes = -300;
    const std::string path = testing::WriteWithGpsbabel(f.folder, kPeerCsv, c.options, "track.kml");
    if (path.empty()) GTEST_SKIP() << "gpsbabel is not available";
    f.ReadPath(kTypeKml, path);
    SCOPED_TRACE(c.options);
    // The LineString's points have no times, and only a timed segment has speeds.
    std::vector<testing::Want> want = testing::PeerTrack();
    for (testing::Want& w : want) w.time = c.timedFirst ? w.time : "";
    want[1].speed = c.timedFirst ? want[1].speed : std::nullopt;
    if (c.timedFirst) want.insert(want.end(), {{45.1, -75.2, 102, 1, ""}, {45.11, -75.21, 110, 0, ""},
                                               {45.12, -75.22, 120, 0, ""}});
    ExpectTrack(f->Track, want);
    EXPECT_TRUE(f.platform.Messages().empty());
  }
}

// Our own KML writer's track, from its hand-written expected file: each piece starts where the
// previous one ended, so the pieces are one segment, and the shared point is read again.
TEST(ReadKmlFile, ReadsOurOwnPiecesAsOneSegment) {
  KmlFile f;
  f.ReadPath(kTypeKml, std::string(MOLVAR_GOLDEN_DIR) + "/kml/track_speed_details.kml");
  ExpectTrack(f->Track, {{45, -75, 0, 1}, {45.01, -75, 1100, 0}, {45.01, -75, 1100, 0},
                         {.lat = 45.02, .lon = -75, .alt = 1300, .flag = 0, .distance = 2.2239784}});
}

// molvar-convert writes a GPX track from KML with one <trkseg> per LineString and gx:Track, and
// gpsbabel reads them back.
TEST(ReadKmlFile, ConvertedToGpxKeepsTheSegments) {
  testing::TempFolder folder;
  const std::string in = folder.File("in.kml"), out = folder.File("out.gpx");
  std::string kml = kTwoLineStringsAndAPoint;
  kml.insert(kml.find("</Document>"), kMultiTrackPlacemark);
  testing::WriteFile(in, kml);
  const testing::Outcome r =
      testing::RunConvert(folder, "", "--type kml " + testing::Quote(in) + " " + testing::Quote(out));
  ASSERT_EQ(r.status, 0) << r.err;
  int status = 0;
  const std::string babel = testing::RunCommand(
      "gpsbabel -t -i gpx -f " + testing::Quote(out) + " -o gpx -F - 2>&1", &status);
  if (status != 0 && babel.find("not found") != std::string::npos) GTEST_SKIP() << "gpsbabel is not available";
  ASSERT_EQ(status, 0) << babel;
  std::size_t segments = 0;
  for (std::size_t at = babel.find("<trkseg>"); at != std::string::npos; at = babel.find("<trkseg>", at + 1)) {
    ++segments;
  }
  EXPECT_EQ(segments, 4u) << babel;
  testing::ExpectInOrder(babel, {"lat=\"50", "lon=\"10", "lat=\"60", "lon=\"20.02", "lat=\"37.37",
                                 "2010-05-28T02:11:00Z"});
}

}  // namespace
}  // namespace molvar
