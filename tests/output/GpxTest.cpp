// GPX documents against hand-written files, read back by xmllint, GDAL and gpsbabel.
#include "output/Gpx.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/Errors.h"
#include "core/OutputFile.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Segments.h"
#include "output/OutputTesting.h"

namespace molvar {
namespace {

using namespace testing;

void AddPoint(TestProgram& t, double lat, double lon, const char* time, int32_t altitude) {
  t.AddPoint(lat, lon, time);
  t->Track.at(t->Track.PointCount).Altitude = altitude;
}

// gpsbabel and GDAL read the points of a GPX file back: the lines of gpsbabel's unicsv output
// ("lat,lon,ele,date,time") and of GDAL's track points, each in order.
void ExpectTrackRead(const std::string& path, const std::vector<std::string>& unicsvInOrder,
                     const std::vector<std::string>& ogrInOrder) {
  ExpectWellFormedXml(path);
  ExpectInOrder(Peer("gpsbabel -t -i gpx -f '" + path + "' -o unicsv,utc=0 -F -"), unicsvInOrder);
  ExpectInOrder(Peer("ogrinfo -ro -al '" + path + "' track_points"), ogrInOrder);
}

// Waypoint mode's document of the program's waypoints, written the way the converter does.
std::string WriteWaypoints(TestProgram& t, const std::string& name) {
  OutputFile out;
  Molvar& m = *t;
  m.ProgramMode = kModeConvertWaypoints;
  m.OutputPath = t.folder.File(name);
  m.OutputName = name;
  WriteGpxHeader(m, out, m.OutputPath);
  for (int32_t k = 1; k <= m.Waypoints.WptCount; ++k) WriteGpxWaypoint(m, out, k);
  WriteGpxFooter(m, out);
  ExpectWellFormedXml(m.OutputPath);
  return m.OutputPath;
}

TEST(GpxWriter, TrackOfTwoSegmentsWithBoundsMatchesTheHandWrittenDocument) {
  TestProgram t;
  // Six points in two segments of three, local time two hours ahead of GMT.
  t->GmtMinutes = 120;
  AddPoint(t, 45.0, -75.0, "2007-06-01 02:05:09 PM", 100);
  AddPoint(t, 45.01, -75.01, "2007-06-01 02:06:09 PM", 110);
  AddPoint(t, 45.02, -75.02, "2007-06-01 02:07:09 PM", 0);
  AddPoint(t, 45.03, -74.99, "2007-06-01 02:08:09 PM", 120);
  AddPoint(t, 44.99, -75.03, "2007-06-01 02:09:09 PM", 130);
  AddPoint(t, 45.005, -75.015, "2007-06-01 02:10:09 PM", 140);
  t->Track.at(4).Flag = 1;
  t->frmMain.txtInfo.Text = " Processed 6 trackpoints.";
  WriteThrough(t, "trip.gpx", kFormatGpx);
  const std::string path = t.folder.File("trip.gpx");
  EXPECT_EQ(ReadFile(path), Golden("gpx/track_two_segments.gpx"));
  EXPECT_EQ(t->frmMain.txtInfo.Text, " Processed 6 trackpoints. Output: trip.gpx");
  EXPECT_TRUE(t.platform.Messages().empty());
  ExpectTrackRead(path,
                  {"45.000000,-75.000000,100.0,2007/06/01,12:05:09", "45.010000,-75.010000,110.0,2007/06/01,12:06:09",
                   "45.020000,-75.020000,0.0,2007/06/01,12:07:09", "45.030000,-74.990000,120.0,2007/06/01,12:08:09",
                   "44.990000,-75.030000,130.0,2007/06/01,12:09:09", "45.005000,-75.015000,140.0,2007/06/01,12:10:09"},
                  {"track_seg_id (Integer) = 0", "ele (Real) = 100", "2007/06/01 12:05:09+00", "POINT (-75 45)",
                   "track_seg_id (Integer) = 0", "ele (Real) = 0", "POINT (-75.02 45.02)",
                   "track_seg_id (Integer) = 1", "ele (Real) = 120", "2007/06/01 12:08:09+00", "POINT (-74.99 45.03)",
                   "track_seg_id (Integer) = 1", "2007/06/01 12:10:09+00", "POINT (-75.015 45.005)"});
  // GDAL takes the head's bounds as the layer extent.
  EXPECT_TRUE(Contains(Peer("ogrinfo -ro -so '" + path + "' track_points"),
                       "Extent: (-75.030000, 44.990000) - (-74.990000, 45.030000)"));
}

// Small tracks through the dispatcher: the parts of the text in order, what it lacks, and what
// gpsbabel's unicsv and GDAL's track points give back.
TEST(GpxWriter, TrackVariantsAreWrittenAndReadBack) {
  struct Case {
    const char* name;
    std::function<void(TestProgram&)> setup;
    std::vector<std::string> inOrder, absent, babel, ogr;
  };
  const auto twoPoints = [](TestProgram& t) {
    t.AddPoint(45.0, -75.0, "2007-06-01 10:00:00 AM");
    t.AddPoint(45.01, -75.0, "2007-06-01 10:01:00 AM");
  };
  const Case cases[] = {
      {"bounds enclose every point of one segment",
       [](TestProgram& t) {
         t.AddPoint(-10.5, 20.25, "2007-06-01 10:00:00 AM");
         t.AddPoint(-10.75, 20.5, "2007-06-01 10:01:00 AM");
         t.AddPoint(-10.25, 20.125, "2007-06-01 10:02:00 AM");
       },
       {"<bounds minlat=\"-10.75\" minlon=\"20.125\" maxlat=\"-10.25\" maxlon=\"20.5\"/>\r\n", "<trkpt", "<trkpt",
        "<trkpt"},
       {},
       {"-10.500000,20.250000", "-10.750000,20.500000", "-10.250000,20.125000"},
       {"POINT (20.25 -10.5)", "POINT (20.5 -10.75)", "POINT (20.125 -10.25)"}},
      // Other sources than files have a track without time in the head and without bounds.
      {"garmin",
       [&](TestProgram& t) {
         t->ProgramMode = kModeGarmin;
         twoPoints(t);
         Titled(*t, "Garmin");
       },
       {"gpx.xsd\">\r\n<trk>\r\n<name>Garmin</name>\r\n\r\n<!--  Write segment number 1  -->\r\n<trkseg>\r\n",
        "</trkseg>\r\n\r\n</trk>\r\n</gpx>\r\n"},
       {"<bounds", "\r\n<time>"},
       {"45.000000,-75.000000", "45.010000,-75.000000"},
       {"Feature Count: 2", "2007/06/01 10:00:00+00", "POINT (-75 45)", "POINT (-75 45.01)"}},
      // A point without a readable time has no time element; the head's time is the first point's.
      {"no readable times",
       [](TestProgram& t) {
         t.AddPoint(45.0, -75.0, "");
         t.AddPoint(45.01, -75.0, "garbage");  // without a blank: no day of its own either
         t.AddPoint(45.02, -75.0, "2007-06-01 10:02:00 AM");
       },
       {"<trk>", "lat=\"45\"", "<ele>0</ele>\r\n  </trkpt>", "lat=\"45.01\"", "<ele>0</ele>\r\n  </trkpt>",
        "lat=\"45.02\"", "<ele>0</ele>\r\n    <time>2007-06-01T10:02:00Z</time>"},
       {"\r\n<time>"},
       {"45.000000,-75.000000", "45.020000,-75.000000,0.0,2007/06/01,10:02:00"},
       {"POINT (-75 45)", "2007/06/01 10:02:00+00", "POINT (-75 45.02)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    c.setup(t);
    WriteThrough(t, "t.gpx", kFormatGpx);
    const std::string path = t.folder.File("t.gpx");
    const std::string text = ReadFile(path);
    ExpectInOrder(text, c.inOrder);
    for (const std::string& part : c.absent) EXPECT_FALSE(Contains(text, part)) << part;
    EXPECT_EQ(CountOf(text, "<trkpt"), t->Track.PointCount);
    EXPECT_EQ(CountOf(text, "\n"), CountOf(text, "\r\n"));
    ExpectTrackRead(path, c.babel, c.ogr);
  }
}

TEST(GpxWriter, BoundsStartInvertedAndMoveOnlyForStrictlyOutsidePoints) {
  TestProgram t;
  Molvar& m = *t;
  t.AddPoint(-10.5, 20.25, "");
  t.AddPoint(-10.75, 20.5, "");
  t.AddPoint(-10.25, 20.125, "");
  GpxBounds(m);
  EXPECT_EQ(std::vector<double>({m.Gpx.GpxMinLat, m.Gpx.GpxMaxLat, m.Gpx.GpxMinLon, m.Gpx.GpxMaxLon}),
            std::vector<double>({-10.75, -10.25, 20.125, 20.5}));
  m.Track.PointCount = 0;
  GpxBounds(m);
  EXPECT_EQ(std::vector<double>({m.Gpx.GpxMinLat, m.Gpx.GpxMaxLat, m.Gpx.GpxMinLon, m.Gpx.GpxMaxLon}),
            std::vector<double>({180, -180, 180, -180}));
  // Stored directly: the readers drop such a position, but a saved track may still hold one.
  m.Track.PointCount = 1;
  m.Track.at(1).Latitude = 180;
  m.Track.at(1).Longitude = -180;
  GpxBounds(m);  // equal to the starting values: nothing moves
  EXPECT_EQ(std::vector<double>({m.Gpx.GpxMinLat, m.Gpx.GpxMaxLat, m.Gpx.GpxMinLon, m.Gpx.GpxMaxLon}),
            std::vector<double>({180, 180, -180, -180}));
}

TEST(GpxWriter, OnePointSegmentIsLeftOutButDrawnInKml) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  for (int i = 0; i < 5; ++i) t.AddPoint(45.0 + 0.01 * i, -75.0, "2007-06-01 10:0" + std::to_string(i) + ":00 AM");
  m.Track.at(3).Flag = 1;  // segments 1-2, 3 alone, 4-5
  m.Track.at(4).Flag = 1;
  WriteThrough(t, "gap.gpx", kFormatGpx);
  const std::string gpx = ReadFile(t.folder.File("gap.gpx"));
  EXPECT_FALSE(Contains(gpx, "<!--  Write segment number 2  -->"));
  EXPECT_FALSE(Contains(gpx, "lat=\"45.02\""));
  ExpectInOrder(gpx, {"<!--  Write segment number 1  -->", "<trkseg>", "lat=\"45\"", "lat=\"45.01\"", "</trkseg>",
                      "<!--  Write segment number 3  -->", "<trkseg>", "lat=\"45.03\"", "lat=\"45.04\"", "</trkseg>"});

  // The KML writer draws the lone point as a segment joined to the next point.
  m.OutputPath = t.folder.File("gap.kml");
  m.OutputName = "gap.kml";
  m.frmMain.chkAuto.Value = 0;
  m.Kml.SegmentCount = 1;
  ASSERT_EQ(WriteKmlHeader(m, out, m.OutputPath), 0);
  WriteKmlSegments(m, out);
  WriteKmlFooter(m, out);
  ExpectInOrder(ReadFile(t.folder.File("gap.kml")),
                {"<!--  Write segment number 2  -->", "    -75,45.02,0 \r\n    -75,45.03,0 \r\n    </coordinates>"});
}

TEST(GpxWriter, WaypointsFollowTheNameLineWithEscapedTextsInLatin1) {
  TestProgram t;
  Molvar& m = *t;
  Titled(m, "Fish & Chips <caf\xE9>");
  Waypoint& a = m.Waypoints.Add();
  a.WptLatitude = 45.4215;
  a.WptLongitude = -75.6972;
  a.WptAltitude = 70;  // not written
  a.WptName = "P1";
  a.WptComment = "First stop";
  a.WptDescription = "Parliament & hill";
  Waypoint& b = m.Waypoints.Add();
  b.WptLatitude = -33.8568;
  b.WptLongitude = 151.2153;
  b.WptName = "Odd ]]> name";
  b.WptDescription = "caf\xE9";
  const std::string path = WriteWaypoints(t, "places.gpx");
  EXPECT_EQ(ReadFile(path), Golden("gpx/waypoints.gpx"));
  EXPECT_EQ(m.frmMain.txtInfo.Text, " Output: places.gpx");
  // gpsbabel reads the document as Latin-1 and prints UTF-8.
  ExpectInOrder(Peer("gpsbabel -i gpx -f '" + path + "' -o unicsv,utc=0 -F -"),
                {"1,45.421500,-75.697200,\"P1\",\"First stop\",\"Parliament & hill\"",
                 "2,-33.856800,151.215300,\"Odd ]]> name\",\"caf\xC3\xA9\""});
  ExpectInOrder(Peer("ogrinfo -ro -al '" + path + "' waypoints"),
                {"name (String) = P1", "cmt (String) = First stop", "POINT (-75.6972 45.4215)",
                 "name (String) = Odd ]]> name", "desc (String) = caf\xC3\xA9", "POINT (151.2153 -33.8568)"});
}

// Texts arrive as UTF-8 or as older 8-bit text; the document is declared ISO-8859-1, so each must
// be written in that encoding for readers to see the characters it holds.
TEST(GpxWriter, TextIsWrittenInTheDeclaredEncoding) {
  struct Row {
    const char* what;
    std::string name;
    std::string read;  // as gpsbabel and GDAL print it, in UTF-8
  };
  const Row rows[] = {
      {"ascii", "Ottawa", "Ottawa"},
      {"latin-1 letter", "Z\xC3\xBCrich", "Z\xC3\xBCrich"},
      {"euro", "5 \xE2\x82\xAC", "5 \xE2\x82\xAC"},
      {"cjk", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
      {"emoji", "\xF0\x9F\x99\x82 ok", "\xF0\x9F\x99\x82 ok"},
      {"8-bit text", "M\xFCnster", "M\xC3\xBCnster"},
      {"closing mark and euro", "a]]>\xE2\x82\xAC", "a]]>\xE2\x82\xAC"},
  };
  TestProgram t;
  Titled(*t, "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1 & \xF0\x9F\x99\x82");
  for (std::size_t k = 1; k <= std::size(rows); ++k) {
    Waypoint& w = t->Waypoints.Add();
    w.WptLatitude = static_cast<double>(k);
    w.WptLongitude = 10.0 * static_cast<double>(k);
    w.WptName = rows[k - 1].name;
  }
  const std::string path = WriteWaypoints(t, "text.gpx");
  EXPECT_EQ(ReadFile(path), Golden("gpx/waypoints_text.gpx"));
  const std::string babel = Peer("gpsbabel -i gpx -f '" + path + "' -o unicsv,utc=0 -F -");
  const std::string ogr = Peer("ogrinfo -ro -al '" + path + "' waypoints");
  for (std::size_t k = 1; k <= std::size(rows); ++k) {
    const Row& row = rows[k - 1];
    const std::string n = std::to_string(k);
    EXPECT_TRUE(Contains(babel, "\n" + n + "," + n + ".000000," + n + "0.000000,\"" + row.read + "\"\r\n"))
        << row.what << "\n" << babel;
    EXPECT_TRUE(Contains(ogr, "name (String) = " + row.read + "\n")) << row.what << "\n" << ogr;
  }
}

TEST(GpxWriter, TrackNameReadsBackAsWritten) {
  TestProgram t;
  t.AddPoint(45.0, -75.0, "2007-06-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-06-01 10:01:00 AM");
  Titled(*t, "Z\xC3\xBCrich \xE2\x82\xAC");
  WriteThrough(t, "named.gpx", kFormatGpx);
  const std::string path = t.folder.File("named.gpx");
  EXPECT_TRUE(Contains(ReadFile(path), "\r\n<trk>\r\n<name>Z\xFCrich &#x20AC;</name>\r\n"));
  ExpectWellFormedXml(path);
  EXPECT_TRUE(Contains(Peer("ogrinfo -ro -al '" + path + "' tracks"), "name (String) = Z\xC3\xBCrich \xE2\x82\xAC\n"));
}

TEST(GpxWriter, TimeIsLocalTimeMinusTheGmtOffset) {
  struct Case {
    int gmtMinutes;
    std::string local, utc;
  };
  const Case cases[] = {
      {120, "2007-06-01 02:05:09 PM", "2007-06-01T12:05:09Z"},
      {60, "2007-03-01 12:30:00 AM", "2007-02-28T23:30:00Z"},  // previous day
      {60, "2008-01-01 00:30:00", "2007-12-31T23:30:00Z"},     // 24-hour form, previous year
      {-330, "2007-06-01 11:45:00 PM", "2007-06-02T05:15:00Z"},
      {-330, "", ""},
      {-330, "12:3x", ""},
      {-330, std::string(100000, '9'), ""},
  };
  TestProgram t;
  for (const Case& c : cases) {
    t->GmtMinutes = c.gmtMinutes;
    EXPECT_EQ(GpxTime(*t, c.local), c.utc) << c.local.substr(0, 30);
  }
}

TEST(GpxWriter, UnwritablePathReachesTheCaller) {
  OutputFile out;
  TestProgram t;
  t.AddPoint(45.0, -75.0, "2007-06-01 10:00:00 AM");
  EXPECT_THROW(WriteGpxHeader(*t, out, t.folder.File("no/such/folder/x.gpx")), RuntimeError);
  EXPECT_FALSE(out.IsOpen());
}

}  // namespace
}  // namespace molvar
