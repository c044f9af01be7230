/*
 * Tests the two line-at-a-time markup readers, ReadGpxLine for GPX and ReadXmlLine for the XML
 * track format. Each call gets one line of a file, and reader state carries across calls, so a
 * point begun on one line is stored when a later line ends it. Track points go to Track, with Flag
 * 1 on the first point of each segment. Under WaypointFile's waypoint mode, waypoints go instead
 * to Waypoints, and Output writes them back as KML. Several tests compare the results with what
 * gpsbabel reads or writes, and skip when gpsbabel cannot be run.
 */
#include "input/XmlTracks.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "state/TrackPasses.h"
#include "support/PeerFiles.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::Bytes;
using testing::ExpectPoint;
using testing::ExpectTrack;
using testing::ExpectWaypoints;
using testing::kPeerCsv;

// The int16_t goes to LineFile as the file type. These tests use 1 for GPX and 2 for the XML track
// format. Gpx and Xml pass the lines in order to the same store.
struct MarkupFile : testing::LineFile {
  explicit MarkupFile(int16_t type = 1) : LineFile(type) {}
  void Gpx(std::initializer_list<std::string_view> lines) {
    for (const auto line : lines) ReadGpxLine(*m, line);
  }
  void Xml(std::initializer_list<std::string_view> lines) {
    for (const auto line : lines) ReadXmlLine(*m, line);
  }
};

// ---- GPX track lines

TEST(ReadGpxLine, ElevationOnTheLineAfterTheStartTag) {
  MarkupFile f;
  // The "<trkseg>" before the point makes its Flag 1, and 101.6 rounds to 102.
  f.Gpx({"<trkseg>", "<trkpt lat=\"45.1\" lon=\"-75.2\">", "  <ele>101.6</ele>", "</trkpt>"});
  ExpectTrack(f->Track, {{45.1, -75.2, 102, 1, "", 0}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadGpxLine, ReadsGpx10And11WrittenByGpsbabel) {
  for (const char* format : {"gpx", "gpx,gpxver=1.1"}) {
    SCOPED_TRACE(format);
    MarkupFile f;
    // GmtMinutes of -300 moves each UTC time back five hours, which testing::PeerTrack expects. A
    // GTEST_SKIP inside the loop ends the whole test.
    f->GmtMinutes = -300;
    const std::string path = testing::WriteWithGpsbabel(f.folder, kPeerCsv, format, "track.gpx");
    if (path.empty()) GTEST_SKIP() << "gpsbabel is not available";
    for (const std::string& line : testing::FileLines(path)) ReadGpxLine(*f, line);
    ExpectTrack(f->Track, testing::PeerTrack());
    EXPECT_TRUE(f.platform.Messages().empty());
  }
}

TEST(ReadGpxLine, EachSegmentStartsWithFlag1) {
  MarkupFile f;
  f.Gpx({"<gpx>", "<trk>", "<trkseg>",
         "<trkpt lat=\"45.1\" lon=\"-75.2\"></trkpt>",
         "<trkpt lat=\"45.2\" lon=\"-75.2\"></trkpt>",
         "</trkseg>", "<trkseg>",
         "<trkpt lat=\"45.3\" lon=\"-75.2\"></trkpt>",
         "<trkpt lat=\"45.4\" lon=\"-75.2\"></trkpt>",
         "</trkseg>", "</trk>", "</gpx>"});
  // Flag 1 marks the first point after each "<trkseg>". The other points get 0.
  ExpectTrack(f->Track, {{.flag = 1}, {.flag = 0}, {.lat = 45.3, .flag = 1}, {.flag = 0}});
}

TEST(ReadGpxLine, PointWithoutTimeHasNoTimeAndNoSpeed) {
  MarkupFile f;
  f.Gpx({"<trkseg>",
         "<trkpt lat=\"45.00\" lon=\"-75\">", "<time>2007-03-14T12:00:00Z</time>", "</trkpt>",
         "<trkpt lat=\"45.01\" lon=\"-75\">", "</trkpt>"});
  // The second point has no time, so its time text is empty and its speed 0. Its distance still
  // comes from the two positions.
  ExpectTrack(f->Track, {{}, {.time = "", .speed = 0, .distance = 1.1119892}});
}

TEST(ReadGpxLine, TimeTexts) {
  MarkupFile f;
  f->GmtMinutes = -300;
  // The cases cover a fraction, lowercase "t" and "z", no zone, a +01:00 offset, a space separator
  // with uppercase tags, an unclosed tag, text that is not a time, an empty time, and 30 February.
  // The offset case is 12:45:12 UTC, so five hours back gives 07:45:12 AM. The last three give an
  // empty time.
  const char* times[] = {
      "<time>2007-03-14T13:45:12Z</time>",       "<time>2007-03-14T13:45:12.75Z</time>",
      "<time>2007-03-14t13:45:12z</time>",       "<time>2007-03-14T13:45:12</time>",
      "<time>2007-03-14T13:45:12+01:00</time>",  "<TIME>2007-03-14 13:45:12</TIME>",
      "<time>2007-03-14T13:45:12Z",              "<time>yesterday</time>",
      "<time></time>",                           "<time>2007-02-30T13:45:12Z</time>"};
  const char* expected[] = {"2007-03-14 08:45:12 AM", "2007-03-14 08:45:12 AM", "2007-03-14 08:45:12 AM",
                            "2007-03-14 08:45:12 AM", "2007-03-14 07:45:12 AM", "2007-03-14 08:45:12 AM",
                            "2007-03-14 08:45:12 AM", "",                       "",
                            ""};
  for (const char* t : times) f.Gpx({"<trkpt lat=\"45.1\" lon=\"-75.2\">", t, "</trkpt>"});
  ASSERT_EQ(f->Track.PointCount, 10);
  // Points are numbered from 1, hence At(i + 1).
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.At(i + 1).DateTime, expected[i]) << times[i];
}

TEST(ReadGpxLine, ElevationIsAWholeNumberOfMetres) {
  MarkupFile f;
  const char* elevations[] = {"<ele>100.5</ele>", "<ele>101.5</ele>", "<ele>-3.7</ele>", "<ele>abc</ele>",
                              "<ele></ele>",      "<ele> 12 </ele>",  "<ele>1e12</ele>", "<ELE>7</ELE>"};
  // Halves go to the even whole number, so 100.5 gives 100 and 101.5 gives 102. Text that is not a
  // number, an empty value and 1e12, which is too big for an int32_t, all give 0. Blanks around
  // the number and an uppercase tag are accepted.
  const int32_t expected[] = {100, 102, -4, 0, 0, 12, 0, 7};
  for (const char* e : elevations) f.Gpx({"<trkpt lat=\"45.1\" lon=\"-75.2\">", e, "</trkpt>"});
  // A ninth point with no ele checks that an altitude is not carried over from the point before.
  f.Gpx({"<trkpt lat=\"45.1\" lon=\"-75.2\">", "</trkpt>"});
  ASSERT_EQ(f->Track.PointCount, 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.At(i + 1).Altitude, expected[i]) << elevations[i];
  EXPECT_EQ(f.At(9).Altitude, 0);
  EXPECT_DOUBLE_EQ(f.At(4).Latitude, 45.1);  // a bad elevation does not lose the point
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadGpxLine, TagsAreFoundInAnyCaseAndValuesKeptAsWritten) {
  MarkupFile f;
  f.Gpx({"<TRKSEG><TRKPT LAT=\"45.1\" LON=\"-75.2\"><ELE>12</ELE><TIME>2007-03-14T13:45:12Z</TIME></TRKPT>"});
  // With the default GmtMinutes, 13:45:12Z is written unshifted as 01:45:12 PM.
  ExpectTrack(f->Track, {{45.1, -75.2, 12, 1, "2007-03-14 01:45:12 PM"}});
}

TEST(ReadGpxLine, OnlyEndedPointsAreStored) {
  MarkupFile f;
  // The metadata time and the lone "<ele>55</ele>" come before any point starts. The point at lat
  // 1 is begun, but a new trkpt starts before it ends, so only the second point is stored.
  f.Gpx({"<metadata><name>Trip</name><time>2007-03-14T10:00:00Z</time></metadata>",
         "<ele>55</ele>",
         "</trkpt>",  // no point has started
         "<trkpt lat=\"1\" lon=\"2\">", "<ele>5</ele>", "<name>lost</name>",
         "<trkpt lat=\"45.1\" lon=\"-75.2\">", "<ele>6</ele>", "</trkpt>"});
  // The metadata time belongs to no point.
  ExpectTrack(f->Track, {{.lat = 45.1, .lon = -75.2, .alt = 6, .time = ""}});
  f.Gpx({"<trkpt lat=\"45.2\" lon=\"-75.2\">", "</trkpt>"});
  ASSERT_EQ(f->Track.PointCount, 2);
  // Flag 0 because no trkseg was read. Its altitude of 0 shows the stored point's 6 did not stay
  // behind.
  ExpectPoint(f.At(2), {.alt = 0, .flag = 0});  // nothing is left over from the stored point
}

struct LayoutCase {
  const char* name;
  std::vector<std::string_view> lines;
  std::vector<testing::Want> points;  // latitude, longitude, altitude, flag
};

// The GPX lines of `c`, read one at a time, store exactly its points.
void ExpectPointsOfLines(MarkupFile& f, const LayoutCase& c) {
  // Every line goes to ReadGpxLine, not only the first, so one MarkupFile sees the case's lines as
  // a single file.
  for (const std::string_view line : c.lines) ReadGpxLine(*f, line);
  ExpectTrack(f->Track, c.points);
}

// Layouts other writers use: the same points whatever the line breaks, quotes, prefixes and
// element forms.
TEST(ReadGpxLine, PointsInEveryLayout) {
  // Points outside any trkseg have Flag 0. In the one-line document, the second trkseg gives the
  // point at 5.5 Flag 1. Comments are skipped even when they run over several lines, and
  // coordinates inside extensions are ignored.
  const LayoutCase cases[] = {
      {"self-closing points",
       {"<trkseg>", "<trkpt lat=\"45.1\" lon=\"-75.2\"/>", "<trkpt lat=\"45.2\" lon=\"-75.3\" />", "</trkseg>"},
       {{45.1, -75.2, 0, 1}, {45.2, -75.3, 0, 0}}},
      {"self-closing and ended points mixed",
       {"<trkseg>", "<trkpt lat=\"1\" lon=\"2\"/>", "<trkpt lat=\"3\" lon=\"4\">", "<ele>5</ele>", "</trkpt>",
        "<trkpt lat=\"6\" lon=\"7\"/>", "</trkseg>"},
       {{1, 2, 0, 1}, {3, 4, 5, 0}, {6, 7, 0, 0}}},
      {"single quotes",
       {"<trkpt lat='45.1' lon='-75.2'>", "</trkpt>", "<trkpt lat='45.2' lon=\"-75.3\">", "</trkpt>"},
       {{45.1, -75.2, 0, 0}, {45.2, -75.3, 0, 0}}},
      {"blanks around the equals sign",
       {"<trkpt lat = \"45.4\" lon\t=\t'-75.5'>", "</trkpt>", "<trkpt lon ='-75.6' lat= '45.7'></trkpt>"},
       {{45.4, -75.5, 0, 0}, {45.7, -75.6, 0, 0}}},
      {"whole document on one line",
       {"<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><name>T</name><trkseg><trkpt lat=\"1.5\" lon=\"2.5\">"
        "<ele>10</ele></trkpt><trkpt lat=\"3.5\" lon=\"4.5\"><ele>20</ele></trkpt></trkseg><trkseg><trkpt "
        "lat=\"5.5\" lon=\"6.5\"/></trkseg></trk></gpx>"},
       {{1.5, 2.5, 10, 1}, {3.5, 4.5, 20, 0}, {5.5, 6.5, 0, 1}}},
      {"several points on a line",
       {"<trkseg>", "<trkpt lat=\"1\" lon=\"1\"></trkpt><trkpt lat=\"2\" lon=\"2\"></trkpt><trkpt lat=\"3\" lon=\"3\">",
        "<ele>3</ele></trkpt><trkpt lat=\"4\" lon=\"4\"/><trkpt lat=\"5\" lon=\"5\"><ele>5</ele></trkpt>"},
       {{1, 1, 0, 1}, {2, 2, 0, 0}, {3, 3, 3, 0}, {4, 4, 0, 0}, {5, 5, 5, 0}}},
      {"values on lines of their own",
       {"<trkpt lat=\"45.1\" lon=\"-75.2\">", "<ele>", "  12.5", "</ele>", "</trkpt>",
        "<trkpt lat=\"45.2\" lon=\"-75.2\"><ele>", "\t-3.6  ", "", "</ele></trkpt>"},
       {{45.1, -75.2, 12, 0}, {45.2, -75.2, -4, 0}}},
      {"a tag over several lines",
       {"<trkpt", "   lat=\"45.1\"", "   lon=\"-75.2\"", "   >", "<ele>7</ele>", "</trkpt>", "<trkpt lat=\"45.3\"",
        "lon=\"-75.4\"/>"},
       {{45.1, -75.2, 7, 0}, {45.3, -75.4, 0, 0}}},
      {"namespace prefixes",
       {"<gpx:gpx xmlns:gpx=\"http://www.topografix.com/GPX/1/1\"><gpx:trk><gpx:trkseg>",
        "<gpx:trkpt lat=\"45.1\" lon=\"-75.2\"><gpx:ele>8</gpx:ele></gpx:trkpt>", "<gpx:trkpt lat=\"45.2\" lon=\"-75.3\"/>",
        "</gpx:trkseg></gpx:trk></gpx:gpx>"},
       {{45.1, -75.2, 8, 1}, {45.2, -75.3, 0, 0}}},
      {"extensions are not the point's values",
       {"<trkpt lat=\"45.1\" lon=\"-75.2\"><ele>9</ele><extensions><x:sensor lat=\"1\" lon=\"1\"><x:ele>99</x:ele>"
        "</x:sensor></extensions></trkpt>"},
       {{45.1, -75.2, 9, 0}}},
      {"points in comments are not points",
       {"<!-- <trkpt lat=\"1\" lon=\"1\"/> -->", "<!--", "<trkpt lat=\"2\" lon=\"2\"></trkpt>", "-->",
        "<trkpt lat=\"3\" lon=\"3\"/>"},
       {{3, 3, 0, 0}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    MarkupFile f;
    ExpectPointsOfLines(f, c);
    EXPECT_TRUE(f.platform.Messages().empty());
  }
}

// The time value sits alone on its own line, with blanks in front. GmtMinutes -300 turns it into
// 08:45:12 AM.
TEST(ReadGpxLine, TimeOnLinesOfItsOwn) {
  MarkupFile f;
  f->GmtMinutes = -300;
  f.Gpx({"<trkpt lat=\"45.1\" lon=\"-75.2\">", "<time>", "  2007-03-14T13:45:12Z", "</time>", "</trkpt>"});
  ExpectTrack(f->Track, {{.time = "2007-03-14 08:45:12 AM"}});
}

// Routes are the track of a file that has none; a file with a track keeps only its track.
TEST(ReadGpxLine, RoutesWhenThereIsNoTrack) {
  // A route before the track and a route after it are both dropped. The cut-short case, with no
  // closing tag, stores no points, so the routes become the track only when the file ends with no
  // track.
  const LayoutCase cases[] = {
      {"routes only",
       {"<gpx>", "<rte><name>R</name>", "<rtept lat=\"1\" lon=\"2\"><ele>3</ele></rtept>", "<rtept lat=\"4\" lon=\"5\"/>",
        "</rte>", "<rte><rtept lat=\"6\" lon=\"7\"></rtept></rte>", "</gpx>"},
       {{1, 2, 3, 1}, {4, 5, 0, 0}, {6, 7, 0, 1}}},
      {"a route and a track",
       {"<gpx>", "<rte><rtept lat=\"1\" lon=\"2\"/></rte>", "<trk><trkseg><trkpt lat=\"8\" lon=\"9\"/></trkseg></trk>",
        "<rte><rtept lat=\"3\" lon=\"4\"/></rte>", "</gpx>"},
       {{8, 9, 0, 1}}},
      {"a route in a file cut short", {"<gpx>", "<rte><rtept lat=\"1\" lon=\"2\"/></rte>"}, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    MarkupFile f;
    ExpectPointsOfLines(f, c);
  }
}

TEST(ReadGpxLine, BadLinesLeaveTheStoreUnchanged) {
  MarkupFile f;
  f.Gpx({"<trkpt lat=\"45.1\" lon=\"-75.2\">", "</trkpt>"});
  ASSERT_EQ(f->Track.PointCount, 1);
  // Each huge line is 1 << 20 = 1048576 characters. They and the other lines must neither add
  // points nor grow the store, and Bound() stays 1.
  std::string huge = "<trkpt lat=\"";
  huge.append(1 << 20, '4');
  std::string hugeTime = "<time>";
  hugeTime.append(1 << 20, 'T');
  f.Gpx({"", "garbage", "<<<>>>\"\"''", Bytes("\x00\xff<tr\x80kpt\x01\x1b"), std::string(1 << 20, '<'),
         "<trkpt", huge, hugeTime, "<ele>", "<time>", "lat=\"\"", "lon="});
  EXPECT_EQ(f->Track.PointCount, 1);
  EXPECT_EQ(f->Track.Bound(), 1);
  EXPECT_TRUE(f.platform.Messages().empty());
  // The point those lines began ends with the values they left.
  f.Gpx({"</trkpt>"});
  ExpectTrack(f->Track, {{}, {.lat = 0, .lon = 0, .alt = 0, .time = ""}});
  EXPECT_TRUE(f.platform.Messages().empty());
}

TEST(ReadGpxLine, WaypointTagsAreNotTrackPoints) {
  MarkupFile f;
  // In track mode a wpt is neither a track point nor a waypoint.
  f.Gpx({"<wpt lat=\"45.1\" lon=\"-75.2\">", "<name>W</name>", "</wpt>"});
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Waypoints.WptCount, 0);
}

// The points of a file as gpsbabel reads them ("lat lon alt" per point, the altitude rounded as
// ours), from its track (-t) or route (-r) lists; empty when gpsbabel is not available.
std::vector<std::string> PeerPoints(const std::string& path, const char* list) {
  int status = -1;
  const std::string csv = testing::RunCommand(std::string("gpsbabel ") + list + " -i gpx -f '" + path +
                                                  "' -o unicsv,utc=0 -F - 2>/dev/null", &status);
  std::vector<std::string> points;
  if (status != 0) return points;
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t end = csv.find('\n'); end != std::string::npos; from = end + 1, end = csv.find('\n', from))
    rows.push_back(csv.substr(from, end - from - (end > from && csv[end - 1] == '\r' ? 1 : 0)));
  if (rows.empty()) return points;
  const Fields header = SplitFields(rows[0], ",");
  int lat = 0, lon = 0, alt = 0;
  // SplitFields numbers its fields from 1.
  for (int k = 1; k <= header.count; ++k) {
    if (header[k] == "Latitude") lat = k;
    if (header[k] == "Longitude") lon = k;
    if (header[k] == "Altitude") alt = k;
  }
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const Fields f = SplitFields(rows[r], ",");
    char text[96];
    const double altitude = f[alt].empty() ? 0 : ToNumber(f[alt]);
    std::snprintf(text, sizeof text, "%.6f %.6f %d", ToNumber(f[lat]), ToNumber(f[lon]),
                  RoundToInt32Or(altitude, 0));
    points.emplace_back(text);
  }
  return points;
}

// Reads the file a line at a time in a fresh track-mode MarkupFile and formats the stored points
// as "lat lon alt", to six decimal places.
std::vector<std::string> OurPoints(const std::string& path) {
  MarkupFile f;
  for (const std::string& line : testing::FileLines(path)) ReadGpxLine(*f, line);
  std::vector<std::string> points;
  for (int32_t i = 1; i <= f->Track.PointCount; ++i) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %d", f.At(i).Latitude, f.At(i).Longitude, f.At(i).Altitude);
    points.emplace_back(text);
  }
  return points;
}

// Hand-written files in the layouts of other writers: we read the points gpsbabel reads, and again
// from the file gpsbabel writes of them.
TEST(ReadGpxLine, ReadsThePointsGpsbabelReads) {
  // "-t" asks gpsbabel for the tracks and "-r" for the routes. Our reader takes routes only when
  // there is no track.
  const struct {
    const char* name;
    const char* list;
    const char* text;
  } files[] = {
      {"self-closing and ended points", "-t",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<trk><trkseg>\n<trkpt lat=\"45.1\" lon=\"-75.2\"/>\n<trkpt lat=\"45.2\" lon=\"-75.3\">\n<ele>10.4</ele>\n"
       "</trkpt>\n<trkpt lat=\"45.3\" lon=\"-75.4\" />\n</trkseg></trk>\n</gpx>\n"},
      {"one line, blanks and quotes", "-t",
       "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk>"
       "<trkseg><trkpt lat = \"45.4\" lon\t=\t'-75.5'><ele>3.6</ele></trkpt><trkpt lon='-75.6' lat='45.7'/></trkseg>"
       "<trkseg><trkpt lat=\"45.8\" lon=\"-75.9\"><ele>-2</ele></trkpt></trkseg></trk></gpx>"},
      {"values and tags over lines", "-t",
       "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\r\n"
       "<trk><trkseg><trkpt\r\n   lat=\"46.1\"\r\n   lon=\"-76.2\">\r\n<ele>\r\n   120.6\r\n</ele>\r\n</trkpt>\r\n"
       "<!-- <trkpt lat=\"1\" lon=\"1\"/> -->\r\n<trkpt lat=\"46.2\" lon=\"-76.3\"><extensions><x:e lat=\"2\" "
       "lon=\"2\" xmlns:x=\"urn:x\"/></extensions></trkpt></trkseg></trk>\r\n</gpx>\r\n"},
      {"routes", "-r",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<rte><name>R &amp; S</name><rtept lat=\"1.5\" lon=\"2.5\"><ele>3</ele></rtept><rtept lat=\"4.5\" lon=\"5.5\"/>"
       "</rte>\n</gpx>\n"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    testing::TempFolder folder;
    const std::string path = folder.File("in.gpx");
    testing::WriteFile(path, file.text);
    const std::vector<std::string> theirs = PeerPoints(path, file.list);
    if (theirs.empty()) GTEST_SKIP() << "gpsbabel is not available";
    EXPECT_EQ(OurPoints(path), theirs);
    // gpsbabel writes the points to a GPX file in its own layout. We must read the same points
    // from that file as well.
    const std::string rewritten = folder.File("gpsbabel.gpx");
    int status = -1;
    testing::RunCommand(std::string("gpsbabel ") + file.list + " -i gpx -f '" + path + "' -o gpx -F '" + rewritten +
                            "' 2>/dev/null",
                        &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(OurPoints(rewritten), theirs);
  }
}

// ---- GPX waypoint mode

struct WaypointFile : MarkupFile {
  // AltitudeMode 1 makes the placemark writer keep each altitude.
  WaypointFile() {
    m->ProgramMode = kModeConvertWaypoints;
    m->WptFileType = 1;
    m->OutputFormat = kFormatKml;
    m->AltitudeMode = 1;  // absolute: the placemark writer keeps the altitude
  }
  // The stored waypoints as the waypoint driver writes them.
  std::string Output() {
    OutputFile out;
    const std::string path = folder.File("waypoints.kml");
    // WriteKmlHeader returns 0 when it opened and began the file. The waypoints are then written
    // in store order, from 1 to WptCount.
    EXPECT_EQ(WriteKmlHeader(*m, out, path), 0);
    for (int32_t k = 1; k <= m->Waypoints.WptCount; ++k) WriteWaypoint(*m, out, k);
    EXPECT_TRUE(WriteKmlFooter(*m, out));
    return testing::ReadFile(path);
  }
};

TEST(ReadGpxLineWaypoints, ReadsWaypointsWrittenByGpsbabel) {
  WaypointFile f;
  const std::string path = testing::WriteWithGpsbabel(f.folder, kPeerCsv, "gpx", "waypoints.gpx", false);
  if (path.empty()) GTEST_SKIP() << "gpsbabel is not available";
  for (const std::string& line : testing::FileLines(path)) ReadGpxLine(*f, line);
  EXPECT_EQ(f->Track.PointCount, 0);
  // Each Want leaves unset the fields it does not name.
  ExpectWaypoints(f->Waypoints, {{45.1, -75.2, 102, "P1", "first"},
                                 {.lat = 45.11, .alt = 110, .name = "P2"},
                                 {.lon = -75.22, .alt = 120, .comment = "third"}});
  // One placemark per waypoint, labelled with its name.
  const std::string kml = f.Output();
  testing::ExpectInOrder(kml, {"<name>P1</name>", "<name>P2</name>", "<name>P3</name>"});
  EXPECT_NE(kml.find("<longitude>-75.21</longitude>"), std::string::npos);
  // The placemark label is written in white.
  EXPECT_NE(kml.find("<color>FFFFFFFF</color>"), std::string::npos);  // white label
  EXPECT_TRUE(f.platform.Messages().empty());
}

// CDATA is taken as plain text, in a whole value or in part of one. Label sources 0, 1 and 2
// choose the name, the comment or the description.
TEST(ReadGpxLineWaypoints, CdataIsTheTextOfEveryValue) {
  const char* lines[] = {"<wpt lat=\"45.1\" lon=\"-75.2\">", "<name><![CDATA[Fish & Chips]]></name>",
                         "<cmt><![CDATA[open <late>]]></cmt>", "<desc>by <![cdata[the]]> pier</desc>", "</wpt>"};
  for (int16_t source = 0; source <= 2; ++source) {
    WaypointFile f;
    f->PlacemarkLabelSource = source;
    for (const char* line : lines) ReadGpxLine(*f, line);
    ExpectWaypoints(f->Waypoints, {{.name = "Fish & Chips", .comment = "open <late>", .description = "by the pier"}});
    const std::string kml = f.Output();
    // The KML writer escapes "&" and "<" in the label but leaves ">" as it is.
    const char* label[] = {"<name>Fish &amp; Chips</name>", "<name>open &lt;late></name>", "<name>by the pier</name>"};
    EXPECT_NE(kml.find(label[source]), std::string::npos) << kml;
  }
}

// Names, comments and descriptions are XML text: references stand for their characters, in UTF-8.
TEST(ReadGpxLineWaypoints, ReferencesAreResolved) {
  // A reference is decoded once, so "&amp;amp;" gives "&amp;". Numeric references become UTF-8:
  // 176 gives two bytes and 0x1F600 gives four. Any reference that is unknown or invalid stays as
  // written. That covers a named entity other than the five XML ones, an empty one, bad hex, an
  // uppercase "X", zero, a surrogate, and anything above 0x10FFFF.
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"Fish &amp; Chips", "Fish & Chips"},
      {"&lt;b&gt; &quot;q&quot; &apos;a&apos;", "<b> \"q\" 'a'"},
      {"10&#176;C &#xB0; &#x20AC; &#x1F600;", "10\xC2\xB0" "C \xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"&amp;amp;", "&amp;"},
      {"AT&T &nbsp; &; &#; &#xZZ; &#X41; &#0; &#xD800; &#1114112;", "AT&T &nbsp; &; &#; &#xZZ; &#X41; &#0; &#xD800; &#1114112;"},
      {"caf\xC3\xA9 &amp; cr\xC3\xA8me", "caf\xC3\xA9 & cr\xC3\xA8me"},
      {"trailing &", "trailing &"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    WaypointFile f;
    const std::string name = std::string("<name>") + c.written + "</name>";
    f.Gpx({"<wpt lat=\"1\" lon=\"2\">", name, "<cmt>", c.written, "</cmt>", "</wpt>"});
    ExpectWaypoints(f->Waypoints, {{.name = c.read, .comment = c.read}});
  }
}

// A geocache: its logs carry positions and names of their own, which are not the cache's.
TEST(ReadGpxLineWaypoints, NestedElementsAreNotThePoints) {
  // The log's log_wpt position and the groundspeak names sit inside the wpt, but they do not
  // replace its own position or name. The second wpt has lon before lat, and its nested x:wpt is
  // ignored.
  WaypointFile f;
  f.Gpx({"<wpt lat=\"45.1\" lon=\"-75.2\">", "<time>2010-01-01T00:00:00Z</time>", "<name>GC12345</name>",
         "<desc>A cache</desc>", "<groundspeak:cache id=\"1\" available=\"True\">",
         "<groundspeak:name>Cache name</groundspeak:name>", "<groundspeak:logs>",
         "<groundspeak:log id=\"2\"><groundspeak:log_wpt lat=\"50.5\" lon=\"-80.5\" />",
         "<groundspeak:text>found &amp; logged</groundspeak:text></groundspeak:log>", "</groundspeak:logs>",
         "</groundspeak:cache>", "</wpt>",
         "<wpt lon='7' lat='8'><name>second</name><extensions><x:wpt lat='0' lon='0'/></extensions></wpt>"});
  ExpectWaypoints(f->Waypoints, {{.lat = 45.1, .lon = -75.2, .name = "GC12345", .description = "A cache"},
                                 {.lat = 8, .lon = 7, .name = "second"}});
}

// In waypoint mode trkpt points are stored nowhere. A wpt on one line is read, with 10.5 rounding
// to 10.
TEST(ReadGpxLineWaypoints, TrackPointsAreNotWaypoints) {
  WaypointFile f;
  f.Gpx({"<trkseg>", "<trkpt lat=\"45.1\" lon=\"-75.2\">", "<name>T</name>", "</trkpt>"});
  EXPECT_EQ(f->Waypoints.WptCount, 0);
  EXPECT_EQ(f->Track.PointCount, 0);
  f.Gpx({"<wpt lat='45.3' lon='-75.4'><ele>10.5</ele><name>A</name></wpt>"});
  ExpectWaypoints(f->Waypoints, {{45.3, -75.4, 10, "A"}});
}

// ---- XML track format

TEST(ReadXmlLine, TrackPointsAndSegments) {
  // The second point has no altitude, so it gets 0. Its speed, 82, comes from the distance to the
  // first point over the one minute between their times. The third point opens a new track, so its
  // Flag is 1, and it has no time.
  MarkupFile f(2);
  f.Xml({"<tracks>", "<track>", "<trackpoint>", "<latitude>45.1</latitude>", "<longitude>-75.2</longitude>",
         "<altitude>101.6</altitude>", "<time>2007-03-14T13:45:12Z</time>", "<name>a</name>", "</trackpoint>",
         "<trackpoint><latitude>45.11</latitude><longitude>-75.21</longitude><time>2007-03-14T13:46:12Z</time>"
         "</trackpoint>",
         "</track>", "<track>",
         "<TRACKPOINT><LATITUDE>45.2</LATITUDE><LONGITUDE>-75.3</LONGITUDE><ALTITUDE>7</ALTITUDE></TRACKPOINT>",
         "</track>", "</tracks>"});
  ExpectTrack(f->Track, {{45.1, -75.2, 102, 1, "2007-03-14 01:45:12 PM"},
                         {.alt = 0, .flag = 0, .speed = 82},
                         {.lat = 45.2, .alt = 7, .flag = 1, .time = ""}});
}

TEST(ReadXmlLine, GpxTagsAreNotXmlTags) {
  MarkupFile f(2);
  // trkseg and trkpt mean nothing to the XML reader.
  f.Xml({"<trkseg>", "<trkpt lat=\"45.1\" lon=\"-75.2\">", "</trkpt>", "<trackpoint lat=\"1\">", "</trackpoint>"});
  ASSERT_EQ(f->Track.PointCount, 0);  // "<trackpoint " with attributes is not a point start
}

TEST(ReadXmlLine, Waypoints) {
  WaypointFile f;
  // Label source 2 labels the placemark with the description, so the escaped "D &amp; E" must
  // appear as its name.
  f->PlacemarkLabelSource = 2;
  // 99.5 rounds to 100. The trackpoint after the waypoint is not stored in waypoint mode.
  f.Xml({"<waypoint>", "<latitude>45.1</latitude>", "<longitude>-75.2</longitude>", "<altitude>99.5</altitude>",
         "<name>N</name>", "<comment>C</comment>", "<description><![CDATA[D & E]]></description>", "</waypoint>",
         "<trackpoint><latitude>1</latitude></trackpoint>"});
  ExpectWaypoints(f->Waypoints, {{45.1, -75.2, 100, "N", "C", "D & E"}});
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_NE(f.Output().find("<name>D &amp; E</name>"), std::string::npos);
}

// Speeds 67, 13 and 67 km/h: bands 6, 1, 6, each one starting a segment.
TEST(ReadXmlLine, SpeedBandsLikeGpx) {
  const char* lat[] = {"45.000", "45.010", "45.012", "45.022", "45.032"};
  const char* time[] = {"12:00:00", "12:01:00", "12:02:00", "12:03:00", "12:04:00"};
  MarkupFile gpx(1);
  MarkupFile xml(2);
  // ColorVaryMode 3 sets the colour band of each point by its speed from the previous point.
  for (MarkupFile* f : {&gpx, &xml}) (*f)->ColorVaryMode = 3;
  for (int i = 0; i < 5; ++i) {
    const std::string t = std::string("<time>2007-03-14T") + time[i] + "Z</time>";
    gpx.Gpx({"<trkpt lat=\"" + std::string(lat[i]) + "\" lon=\"-75\">", t, "</trkpt>"});
    xml.Xml({"<trackpoint>", "<latitude>" + std::string(lat[i]) + "</latitude>", "<longitude>-75</longitude>", t,
             "</trackpoint>"});
  }
  // The first point has no previous point, so its band is 0 and it starts the first segment. A
  // point whose band differs from the one before it starts a segment. The fifth point keeps band
  // 6, so its Flag is 0.
  const int16_t bands[] = {0, 6, 1, 6, 6};
  const int16_t flags[] = {1, 1, 1, 1, 0};
  for (MarkupFile* f : {&gpx, &xml}) {
    ASSERT_EQ((*f)->Track.PointCount, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(f->At(i + 1).ColorBand, bands[i]) << "point " << i + 1;
      EXPECT_EQ(f->At(i + 1).Flag, flags[i]) << "point " << i + 1;
    }
  }
}

TEST(ReadXmlLine, BadLinesLeaveTheStoreUnchanged) {
  MarkupFile f(2);
  std::string huge = "<trackpoint><latitude>";
  huge.append(1 << 20, '9');
  // The 1 << 20 nines never end in "</latitude>" or "</trackpoint>". Like every other line here,
  // they must leave no point and no growth in the store.
  f.Xml({"", "garbage", Bytes("\x00\xff<trackp\x80oint>\x01"), huge, std::string(1 << 20, '>'),
         "<latitude>", "</latitude>"});
  EXPECT_EQ(f->Track.PointCount, 0);
  EXPECT_EQ(f->Track.Bound(), 0);
  EXPECT_TRUE(f.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
