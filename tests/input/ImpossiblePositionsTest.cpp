// Positions no place has (latitude beyond ±90, longitude beyond ±180) never reach the outputs:
// every track type and both waypoint types skip them, and the summary line says how many.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "state/TrackPasses.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::ExpectInOrder;
using testing::ExpectTrack;
using testing::ExpectWellFormedXml;
using testing::kPltHeader;
using testing::kWptHeader;
using testing::ReadFile;
using testing::RunCommand;
using Reader = testing::TrackFileReader;

// The track has one trkseg, so all kept GPX points fall in a single segment.
const std::string kGpxHead = "<?xml version=\"1.0\"?>\r\n<gpx>\r\n<trk>\r\n<trkseg>\r\n";
const std::string kGpxTail = "</trkseg>\r\n</trk>\r\n</gpx>\r\n";
// A long APRS line is split at its packet: the padding makes these long.
const std::string kAprsPadding(60, ' ');

// One track type's case: display name, TrackFileType code, input name, file content, expected kept
// positions and the expected skipped count.
struct TypeCase {
  const char* name;
  int16_t type;
  const char* inName;
  std::string content;
  std::vector<testing::Want> kept;  // latitude, longitude
  int skipped;
  bool lineByLine = false;  // the markup readers without their second thread
};

// Each content mixes good points with latitudes past ±90 and longitudes past ±180, including
// 1e308. The Ozi rows also probe the bounds: -90,180 is kept, while -90.000001 and -180.5 are
// skipped, giving 3 kept and 4 skipped.
std::vector<TypeCase> TypeCases() {
  // The types with two good points expect these two, in file order.
  const std::vector<testing::Want> twoKept = {{45.1, -75.2}, {45.2, -75.3}};
  // Shared by the threaded and line-by-line GPX cases: latitude -95 and longitude 1e308 make the
  // two skipped points.
  const std::string gpx =
      kGpxHead + "<trkpt lat=\"45.1\" lon=\"-75.2\"><time>2007-03-14T12:00:00Z</time></trkpt>\r\n"
                 "<trkpt lat=\"-95\" lon=\"-75.25\"><time>2007-03-14T12:00:30Z</time></trkpt>\r\n"
                 "<trkpt lat=\"45.2\" lon=\"-75.3\"><time>2007-03-14T12:01:00Z</time></trkpt>\r\n"
                 "<trkpt lat=\"45.3\" lon=\"1e308\"><time>2007-03-14T12:02:00Z</time></trkpt>\r\n" +
      kGpxTail;
  // Type codes run 0 to 8 and match the TrackFileType values the reader is given.
  return {
      {"ozi", 0, "in.plt",
       kPltHeader + "45.1,-75.2,1,0,39155.5\r\n"
                    "95,-75.25,0,0,39155.5001\r\n"
                    "45.2,-75.3,0,0,39155.5002\r\n"
                    "45.25,1e308,0,0,39155.5003\r\n"
                    "-90.000001,-75.35,0,0,39155.5004\r\n"
                    "-90,180,0,0,39155.5005\r\n"
                    "45.3,-180.5,0,0,39155.5006\r\n",
       {{45.1, -75.2}, {45.2, -75.3}, {-90, 180}},
       4},
      {"gpx", 1, "in.gpx", gpx, twoKept, 2},
      {"gpx line by line", 1, "in.gpx", gpx, twoKept, 2, true},
      {"xml", 2, "in.xml",
       "<?xml version=\"1.0\"?>\r\n<track>\r\n"
       "<trackpoint><latitude>1e308</latitude><longitude>-75.1</longitude></trackpoint>\r\n"
       "<trackpoint><latitude>45.1</latitude><longitude>-75.2</longitude></trackpoint>\r\n"
       "<trackpoint><latitude>45.2</latitude><longitude>-75.3</longitude></trackpoint>\r\n"
       "<trackpoint><latitude>45.3</latitude><longitude>200</longitude></trackpoint>\r\n",
       twoKept, 2},
      // Minutes read as degrees over 90 and 180: the sentences' own checks let them through.
      {"nmea", 3, "in.txt",
       "$GPRMC,120000,A,4506.0000,N,07512.0000,W,0.0,0.0,140307,,*00\r\n"
       "$GPRMC,120030,A,9530.0000,N,07515.0000,W,0.0,0.0,140307,,*00\r\n"
       "$GPRMC,120100,A,4512.0000,N,07518.0000,W,0.0,0.0,140307,,*00\r\n"
       "$GPRMC,120200,A,4518.0000,N,18030.0000,W,0.0,0.0,140307,,*00\r\n",
       twoKept, 2},
      {"csv1", 4, "in.csv",
       "header\r\n"
       "17,2007-03-14 12:00:00 EST,x,y,STOPPED,-75.2,45.1,3,10\r\n"
       "18,2007-03-14 12:00:30 EST,x,y,STOPPED,-75.25,90.5,3,10\r\n"
       "19,2007-03-14 12:01:00 EST,x,y,STOPPED,-75.3,45.2,3,10\r\n"
       "20,2007-03-14 12:02:00 EST,x,y,STOPPED,-1e308,45.3,3,10\r\n",
       twoKept, 2},
      {"csv2", 5, "in.csv",
       "header\r\n"
       "1,2007-03-14,12:00:00,45.1,-75.2,x,Moving,25mph\r\n"
       "2,2007-03-14,12:00:30,-1e308,-75.25,x,Moving,25mph\r\n"
       "3,2007-03-14,12:01:00,45.2,-75.3,x,Moving,25mph\r\n"
       "4,2007-03-14,12:02:00,45.3,181,x,Moving,25mph\r\n",
       twoKept, 2},
      {"kml", 6, "in.kml",
       "<kml><Document>\r\n<Placemark><name>t</name>\r\n<LineString>\r\n<coordinates>\r\n"
       "-75.2,45.1,10 -75.25,95,10\r\n-75.3,45.2,30 1e308,45.3,0\r\n"
       "</coordinates>\r\n</LineString></Placemark>\r\n",
       twoKept, 2},
      {"aprs", 7, "in.txt",
       "2007-03-14 12:00:00 VE3XYZ-9>APRS:!4506.00N/07512.00W>" + kAprsPadding + "\r\n" +
           "2007-03-14 12:00:30 VE3XYZ-9>APRS:!9530.00N/07515.00W>" + kAprsPadding + "\r\n" +
           "2007-03-14 12:01:00 VE3XYZ-9>APRS:!4512.00N/07518.00W>" + kAprsPadding + "\r\n" +
           "2007-03-14 12:02:00 VE3XYZ-9>APRS:!4518.00N/18100.00W>" + kAprsPadding + "\r\n",
       twoKept, 2},
      {"kel", 8, "in.txt",
       "header\r\n"
       "2007-03-14\t12:00:00\t45.1\t-75.2\t25\r\n"
       "2007-03-14\t12:00:30\t45.15\t-180.001\t25\r\n"
       "2007-03-14\t12:01:00\t45.2\t-75.3\t25\r\n"
       "2007-03-14\t12:02:00\t1e308\t1e308\t25\r\n",
       twoKept, 2},
  };
}

// For each type, reads the file into out.kml and checks the kept points, the summary line and the
// written KML.
TEST(ImpossiblePositions, EveryTrackTypeSkipsThemAndSaysHowMany) {
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.name);
    Reader r;
    r->frmMain.mnuIgnore.Checked = true;  // the made-up NMEA checksums are not the point here
    // TestMode 1 selects the line-by-line reading for the GPX case marked so.
    if (c.lineByLine) r->TestMode = 1;
    r.Read(c.type, c.content, c.inName, "out.kml");
    ExpectTrack(r->Track, c.kept);
    // After skipping, Bound() must still equal PointCount.
    EXPECT_EQ(r->Track.Bound(), r->Track.PointCount);
    // For the Ozi row this builds " Processed 3 trackpoints. (1 segments) (4 points with
    // impossible positions skipped)", then " Output: out.kml" is appended.
    std::string summary = " Processed " + std::to_string(c.kept.size()) + " trackpoints. (1 segments)";
    if (c.skipped > 0) summary += " (" + std::to_string(c.skipped) + " points with impossible positions skipped)";
    EXPECT_EQ(r->frmMain.txtInfo.Text, summary + " Output: out.kml");
    const std::string kml = ReadFile(r.folder.File("out.kml"));
    // "e+308" would show a 1e308 coordinate written out, and ",95," a latitude of 95 between KML
    // coordinate commas.
    EXPECT_EQ(kml.find("e+308"), std::string::npos);
    EXPECT_EQ(kml.find(",95,"), std::string::npos);
  }
}

// The summary of each output format carries the count; none when nothing was skipped.
TEST(ImpossiblePositions, EveryOutputSummaryCarriesTheCount) {
  // Two good points, one latitude of 91 and one longitude of -999: 2 kept, 2 skipped.
  const std::string withBad = kPltHeader +
                              "45.1,-75.2,1,0,39155.5\r\n"
                              "91,-75.2,0,0,39155.5001\r\n"
                              "45.2,-75.3,0,0,39155.5002\r\n"
                              "45.2,-999,0,0,39155.5003\r\n";
  const std::string clean = kPltHeader + "45.1,-75.2,1,0,39155.5\r\n45.2,-75.3,0,0,39155.5002\r\n";
  // Nothing is kept, so no file is saved, but the skipped count still appears in the summary.
  const std::string onlyBad = kPltHeader + "91,-75.2,1,0,39155.5\r\n45.2,-999,0,0,39155.5003\r\n";
  struct Case {
    std::string content, out, summary;
  };
  // The GPX and Ozi summaries are checked from the skip note on. Without skips, a summary carries
  // no count text at all.
  const std::vector<Case> cases = {
      {withBad, "out.kml",
       " Processed 2 trackpoints. (1 segments) (2 points with impossible positions skipped) Output: out.kml"},
      {withBad, "out.gpx", " (2 points with impossible positions skipped) Output: out.gpx"},
      {withBad, "out.plt", " (2 points with impossible positions skipped) Output: out.plt"},
      {clean, "out.kml", " Processed 2 trackpoints. (1 segments) Output: out.kml"},
      {clean, "out.gpx", " Output: out.gpx"},
      {onlyBad, "out.kml", " No track data found - no file saved. (2 points with impossible positions skipped)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " " + c.summary);
    Reader r;
    // The output format follows the name's extension: .kml gives KML, .gpx gives GPX, and anything
    // else gives Ozi.
    r->OutputFormat = c.out.ends_with(".kml") ? kFormatKml : c.out.ends_with(".gpx") ? kFormatGpx : kFormatOzi;
    r.Read(0, c.content, "in.plt", c.out);
    EXPECT_EQ(r->frmMain.txtInfo.Text, c.summary);
  }
}

// The count belongs to one file: the next file starts from none, also after a file that had
// nothing but impossible points.
TEST(ImpossiblePositions, EachFileCountsItsOwn) {
  // One reader is used across three files, so a count carried over would show in the second and
  // third summaries.
  Reader r;
  r.Read(0, kPltHeader + "91,-75.2,1,0,39155.5\r\n", "bad.plt", "bad.kml");
  EXPECT_EQ(r->frmMain.txtInfo.Text,
            " No track data found - no file saved. (1 points with impossible positions skipped)");
  r.Read(0, kPltHeader + "45.1,-75.2,1,0,39155.5\r\n45.2,-75.3,0,0,39155.5002\r\n", "good.plt", "good.kml");
  EXPECT_EQ(r->frmMain.txtInfo.Text, " Processed 2 trackpoints. (1 segments) Output: good.kml");
  // The impossible point opens the file; the one good point is kept, giving 1 processed and 1
  // skipped.
  r.Read(0, kPltHeader + "91,-75.2,1,0,39155.5\r\n45.2,-75.3,0,0,39155.5002\r\n", "first.plt", "first.kml");
  EXPECT_EQ(r->frmMain.txtInfo.Text,
            " Processed 1 trackpoints. (1 segments) (1 points with impossible positions skipped) Output: first.kml");
}

// A skipped point that began a segment hands the beginning to the next point kept; the distance
// and the speed of that point run from the last point kept.
TEST(ImpossiblePositions, SegmentStartsAndSpeedsPassOverSkippedPoints) {
  struct Case {
    const char* name;
    int16_t type;
    const char* inName;
    std::string content;
  };
  // Segment 1 has two good points. Segment 2 opens with latitude 95, then longitude 200, then two
  // good points. Ozi times step by 0.00069444 day, which is 60 s.
  const std::vector<Case> cases = {
      {"ozi", 0, "in.plt",
       kPltHeader + "45.00,-75.0,1,0,39155.5\r\n"
                    "45.01,-75.0,0,0,39155.50069444\r\n"
                    "95,-75.0,1,0,39155.5010\r\n"  // begins segment 2
                    "45.5,200,0,0,39155.5011\r\n"
                    "45.02,-75.0,0,0,39155.50138889\r\n"
                    "45.03,-75.0,0,0,39155.50208333\r\n"},
      {"gpx", 1, "in.gpx",
       kGpxHead + "<trkpt lat=\"45.00\" lon=\"-75.0\"><time>2007-03-14T12:00:00Z</time></trkpt>\r\n"
                  "<trkpt lat=\"45.01\" lon=\"-75.0\"><time>2007-03-14T12:01:00Z</time></trkpt>\r\n"
                  "</trkseg>\r\n<trkseg>\r\n"
                  "<trkpt lat=\"95\" lon=\"-75.0\"><time>2007-03-14T12:01:30Z</time></trkpt>\r\n"
                  "<trkpt lat=\"45.5\" lon=\"200\"><time>2007-03-14T12:01:40Z</time></trkpt>\r\n"
                  "<trkpt lat=\"45.02\" lon=\"-75.0\"><time>2007-03-14T12:02:00Z</time></trkpt>\r\n"
                  "<trkpt lat=\"45.03\" lon=\"-75.0\"><time>2007-03-14T12:03:00Z</time></trkpt>\r\n" +
           kGpxTail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader r;
    // Point 3 (45.02) takes the segment start (flag 1). Its speed comes from 45.01 one minute
    // earlier. Its distance, 2.2239784 km, is two 0.01 degree steps counted from 45.00, so the
    // skipped points add nothing.
    r.Read(c.type, c.content, c.inName, "out.kml");
    // 0.01 degree of latitude a minute: 1.1119892 km, 67 km/h.
    ExpectTrack(r->Track, {{}, {}, {.flag = 1, .speed = 67, .distance = 2.2239784}, {.flag = 0}});
    EXPECT_EQ(r->frmMain.txtInfo.Text,
              " Processed 4 trackpoints. (2 segments) (2 points with impossible positions skipped) Output: out.kml");
  }
}

// The Ozi file loses Moon (latitude 95.5) and Far (longitude 1e308). The GPX file loses Moon (-91)
// and Far (-180.25). Both keep Camp, then Peak.
TEST(ImpossiblePositions, WaypointsAreSkippedAndCounted) {
  const std::string ozi = kWptHeader +
                          "1,Camp,45.5,-75.25,,0,1,3,0,65535,c,0,0,0,328\r\n"
                          "2,Moon,95.5,-75.25,,0,1,3,0,65535,c,0,0,0,328\r\n"
                          "3,Peak,46.5,-76.25,,0,1,3,0,65535,c,0,0,0,328\r\n"
                          "4,Far,46.5,1e308,,0,1,3,0,65535,c,0,0,0,328\r\n";
  const std::string gpx =
      "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n"
      "<wpt lat=\"-91\" lon=\"-75.25\">\r\n<name>Moon</name>\r\n</wpt>\r\n"
      "<wpt lat=\"45.5\" lon=\"-75.25\">\r\n<name>Camp</name>\r\n</wpt>\r\n"
      "<wpt lat=\"46.5\" lon=\"-180.25\">\r\n<name>Far</name>\r\n</wpt>\r\n"
      "<wpt lat=\"46.5\" lon=\"-76.25\">\r\n<name>Peak</name>\r\n</wpt>\r\n</gpx>\r\n";
  struct Case {
    int16_t wptType;
    const std::string& content;
    const char* inName;
    const char* outName;
    std::string summary;
  };
  // The KML summary counts placemarks and the Ozi .wpt summary counts waypoints. The GPX summary
  // is checked from the skip note on.
  const std::vector<Case> cases = {
      {0, ozi, "in.wpt", "out.kml",
       " Created 2 placemarks. (2 waypoints with impossible positions skipped) Output: out.kml"},
      {0, ozi, "in.wpt", "out.gpx", " (2 waypoints with impossible positions skipped) Output: out.gpx"},
      {1, gpx, "in.gpx", "out.wpt",
       " Created 2 waypoints. (2 waypoints with impossible positions skipped) Output: out.wpt"},
      {1, gpx, "in.gpx", "out.kml",
       " Created 2 placemarks. (2 waypoints with impossible positions skipped) Output: out.kml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inName) + " to " + c.outName);
    testing::WaypointFileReader t;
    const std::string out(c.outName);
    t->OutputFormat = out.ends_with(".kml") ? kFormatKml : out.ends_with(".gpx") ? kFormatGpx : kFormatOzi;
    // Read returns false when the reader did not complete; the checks below need a written file.
    ASSERT_TRUE(t.Read(c.wptType, c.content, c.inName, c.outName));
    testing::ExpectWaypoints(t->Waypoints, {{.name = "Camp"}, {.name = "Peak"}});
    EXPECT_EQ(t->frmMain.txtInfo.Text, c.summary);
    const std::string written = ReadFile(t.folder.File(c.outName));
    // Neither skipped name may reach the written output in any form.
    EXPECT_EQ(written.find("Moon"), std::string::npos);
    EXPECT_EQ(written.find("Far"), std::string::npos);
  }
}

// GDAL, gpsbabel and xmllint read what we write from a file with impossible points: only the
// possible ones are there.
TEST(ImpossiblePositions, PeersReadOnlyThePossiblePoints) {
  // Of five points, latitude 95 and longitude 1e308 are skipped, so 45.1, 45.2 and 45.4 remain.
  Reader r;
  r.Read(0,
         kPltHeader + "45.1,-75.2,1,0,39155.5\r\n"
                      "95,-75.25,0,0,39155.5001\r\n"
                      "45.2,-75.3,0,0,39155.5002\r\n"
                      "45.25,1e308,0,0,39155.5003\r\n"
                      "45.4,-75.5,0,0,39155.5004\r\n",
         "in.plt", "out.kml");
  const std::string path = r.folder.File("out.kml");
  ExpectWellFormedXml(path);
  int rc = -1;
  // ogrinfo's extent spans only the three kept points: longitude -75.5 to -75.2 and latitude 45.1
  // to 45.4. A written 95 or 1e308 would widen it.
  const std::string ogr = RunCommand("ogrinfo -ro -al -so '" + path + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << ogr;
  ExpectInOrder(ogr, {"Layer name: out", "Extent: (-75.500000, 45.100000) - (-75.200000, 45.400000)"});
  // gpsbabel prints the KML as unicsv on standard output. Neither a 95 latitude nor an exponent
  // may appear, and the kept points come out in file order.
  const std::string babel = RunCommand("gpsbabel -i kml -f '" + path + "' -o unicsv -F - 2>&1", &rc);
  EXPECT_EQ(rc, 0) << babel;
  EXPECT_EQ(babel.find("95.0"), std::string::npos) << babel;
  EXPECT_EQ(babel.find("e+"), std::string::npos) << babel;
  ExpectInOrder(babel, {"45.100000,-75.200000", "45.200000,-75.300000", "45.400000,-75.500000"});
}

// The bounds ±90 and ±180 are inclusive, and 0.000001 beyond either is refused. NaN and either
// infinity are refused in both the latitude and the longitude.
TEST(IsPossiblePosition, BoundariesAndNonNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double lat, lon;
    bool possible;
  };
  const std::vector<Case> cases = {
      {0, 0, true},           {90, 180, true},         {-90, -180, true},       {45.1, -75.2, true},
      {90.000001, 0, false},  {-90.000001, 0, false},  {0, 180.000001, false},  {0, -180.000001, false},
      {1e308, 0, false},      {0, -1e308, false},      {nan, 0, false},         {0, nan, false},
      {inf, 0, false},        {0, -inf, false},
  };
  for (const Case& c : cases) {
    // The pair is printed so a failing case names its values.
    EXPECT_EQ(IsPossiblePosition(c.lat, c.lon), c.possible) << c.lat << ", " << c.lon;
  }
}

}  // namespace
}  // namespace molvar
