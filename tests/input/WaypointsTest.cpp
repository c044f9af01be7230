// Waypoint files through "Read waypoint file": Ozi and GPX input into KML, GPX and Ozi output.

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "core/Text.h"
#include "input/Waypoints.h"
#include "support/Faults.h"
#include "support/KmlTesting.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::ExpectInOrder;
using testing::ExpectWaypoints;
using testing::ExpectWellFormedXml;
using testing::kWptHeader;
using testing::ReadFile;
using testing::RunCommand;
using testing::WriteFile;
using WaypointReader = testing::WaypointFileReader;

// Trimmed name, proper-case comment with "&" spelt out, the altitude in feet, and without one the
// eye altitude (in metres, or in feet by the default factor).
TEST(ReadOziWaypointLine, FieldsCaseAndAltitude) {
  // The first line's altitude field is -777 and the last one's is 0, so both take the eye altitude
  // divided by AltitudeFactor: 3000 / 1.0 = 3000, and 3280.83 / 3.28083 = 1000. The blank line in
  // between adds no waypoint. Peak's altitude field, 3280.83 feet, also becomes 1000 metres. Each
  // "&" in the comment becomes " And ", which gives the two spaces on each side.
  WaypointReader r;
  r->SpeedUnits = 0;
  r->frmMain.txtEyeAlt.Text = "3000";
  r->AltitudeFactor = 1.0;
  ReadOziWaypointLine(*r, "1, Camp ,45.5,-75.25,39155.5,0,1,3,0,65535, FISH & CHIPS ,0,0,0,-777,6,0,17");
  ReadOziWaypointLine(*r, "");
  ReadOziWaypointLine(*r, "2,Peak,46,-76,,0,1,3,0,65535,top,0,0,0,3280.83");
  r->frmMain.txtEyeAlt.Text = "3280.83";
  r->AltitudeFactor = 3.28083;
  ReadOziWaypointLine(*r, "1,A,1,2,,,,,,,,,,,0");
  ExpectWaypoints(r->Waypoints, {{45.5, -75.25, 3000, "Camp", "Fish  And  Chips", ""},
                                 {.alt = 1000, .comment = "Top"},
                                 {.alt = 1000}});
}

// No waypoint read, no file: the previous output stays as it was, in every output format.
TEST(ReadWaypointFile, NoWaypointKeepsThePreviousFile) {
  // Covers a header with no lines, an empty file, a GPX file with no waypoint, a waypoint that is
  // begun but never ended, and bytes that are not GPX. Together they reach the KML, GPX, Ozi and
  // plt outputs.
  const struct {
    int16_t type;
    const char* content;
    const char* in;
    const char* out;
  } cases[] = {
      {0, kWptHeader.c_str(), "in.wpt", "out.kml"},
      {0, kWptHeader.c_str(), "in.wpt", "out.gpx"},
      {0, "", "in.wpt", "out.kml"},
      {1, "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n</gpx>\r\n", "in.gpx", "out.kml"},
      {1, "<gpx><wpt lat=\"45.5\" lon=\"-75.25\">\r\n", "in.gpx", "out.wpt"},  // begun, never ended
      {1, "\x01\xff garbage \x80\r\n", "in.gpx", "out.plt"},
  };
  for (const auto& c : cases) {
    WaypointReader r;
    // The output file exists before the read, so an unchanged result shows the reader neither
    // truncated nor replaced it.
    WriteFile(r.folder.File(c.out), "the previous output\r\n");
    r.Read(c.type, c.content, c.in, c.out);
    EXPECT_EQ(r->Waypoints.WptCount, 0) << c.out;
    EXPECT_EQ(ReadFile(r.folder.File(c.out)), "the previous output\r\n") << c.in << " -> " << c.out;
    EXPECT_EQ(r->frmMain.txtInfo.Text, " No waypoint data found - no file saved.") << c.in << " -> " << c.out;
    // The folder still holds exactly the input and the old output, so nothing written on the way
    // was left behind.
    EXPECT_EQ(testing::NamesIn(r.folder.path()), (std::vector<std::string>{c.in, c.out})) << "no temporary file";
  }
}

// A GPX file on bare line feeds whose first line is long is read as it is and never rewritten.
TEST(ReadWaypointFile, LineFeedInputIsReadAndLeftAsItWas) {
  WaypointReader r;
  // The 400-character creator attribute makes the first line long, and every line ends in a bare
  // "\n".
  const std::string gpx = "<gpx version=\"1.1\" creator=\"" + std::string(400, 'c') +
                          "\">\n<wpt lat=\"45.5\" lon=\"-75.25\">\n<name>Camp</name>\n</wpt>\n</gpx>\n";
  const std::string in = r.folder.File("in.gpx");
  WriteFile(in, gpx);
  // The inode and mode are taken before the read and compared after it. A rewrite through a new
  // file would change the inode even if the bytes came out the same.
  struct stat before {};
  ASSERT_EQ(::stat(in.c_str(), &before), 0);
  EXPECT_TRUE(r.ReadPath(1, in, "out.kml"));
  ExpectWaypoints(r->Waypoints, {{.name = "Camp"}});
  struct stat after {};
  ASSERT_EQ(::stat(in.c_str(), &after), 0);
  EXPECT_EQ(ReadFile(in), gpx);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// Label source 0 labels a placemark with its name, 1 with its proper-cased comment, and 2 leaves
// the label empty.
TEST(ReadWaypointFile, OziToKmlLabelsBySource) {
  for (int16_t source = 0; source <= 2; ++source) {
    WaypointReader r;
    r->PlacemarkLabelSource = source;
    r.Read(0,
           kWptHeader + "1,Camp,45.5,-75.25,,0,1,3,0,65535,lake shore,0,0,0,328\r\n"
                                     "2,Peak,46.5,-76.25,,0,1,3,0,65535,summit,0,0,0,656\r\n",
           "in.wpt", "out.kml");
    ASSERT_EQ(r->Waypoints.WptCount, 2);
    const std::string kml = ReadFile(r.folder.File("out.kml"));
    ExpectWellFormedXml(r.folder.File("out.kml"));
    const char* first[] = {"<name>Camp</name>", "<name>Lake Shore</name>", "<name></name>"};
    EXPECT_NE(kml.find(first[source]), std::string::npos) << source;
    EXPECT_EQ(r->frmMain.txtInfo.Text, " Created 2 placemarks. Output: out.kml");
    if (source == 0) {
      // gpsbabel reads the KML back, and both points with their names must come out in order. This
      // is checked once, for the name labels.
      const std::string babel = RunCommand("gpsbabel -i kml -f '" + r.folder.File("out.kml") + "' -o unicsv -F - 2>&1");
      ExpectInOrder(babel, {"45.500000,-75.250000", "Camp", "46.500000,-76.250000", "Peak"});
    }
  }
}

// In GPX output the name and comment go in CDATA, and the comment is proper-cased with "&" written
// as " And ".
TEST(ReadWaypointFile, OziToGpxIsReadBackByGpsbabel) {
  WaypointReader r;
  r.Read(0, kWptHeader + "1,Camp,45.5,-75.25,,0,1,3,0,65535,fish & chips,0,0,0,328\r\n", "in.wpt",
         "out.gpx");
  const std::string gpx = ReadFile(r.folder.File("out.gpx"));
  ExpectWellFormedXml(r.folder.File("out.gpx"));
  ExpectInOrder(gpx, {"<wpt lat=\"45.5\" lon=\"-75.25\">\r\n  <name><![CDATA[Camp]]></name>\r\n"
                      "  <cmt><![CDATA[Fish  And  Chips]]></cmt>\r\n",
                      "</gpx>\r\n"});
  EXPECT_NE(r->frmMain.txtInfo.Text.find(" Output: out.gpx"), std::string::npos);
  const std::string babel = RunCommand("gpsbabel -i gpx -f '" + r.folder.File("out.gpx") + "' -o unicsv -F - 2>&1");
  ExpectInOrder(babel, {"45.500000,-75.250000,\"Camp\""});
}

// The second wpt uses single-quoted attributes, and the first has a comma in its name.
TEST(ReadWaypointFile, GpxToOziWritesWaypointLines) {
  WaypointReader r;
  r.Read(1,
         "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n<wpt lat=\"45.5\" lon=\"-75.25\">\r\n"
         "<name>Camp, north</name>\r\n<desc>lake shore</desc>\r\n</wpt>\r\n"
         "<wpt lat='46.5' lon='-76.25'>\r\n<name>Peak</name>\r\n</wpt>\r\n</gpx>\r\n",
         "in.gpx", "out.wpt");
  ASSERT_EQ(r->Waypoints.WptCount, 2);
  const std::string wpt = ReadFile(r.folder.File("out.wpt"));
  EXPECT_TRUE(StartsWith(wpt, kWptHeader));
  // Ozi lines are split on commas, so the comma in "Camp, north" is written as the byte shown and
  // the field count is kept.
  EXPECT_NE(wpt.find("\r\n1,Camp\xD1 north,45.5,-75.25,"), std::string::npos) << wpt;
  EXPECT_NE(wpt.find("\r\n2,Peak,46.5,-76.25,"), std::string::npos) << wpt;
  EXPECT_EQ(r->frmMain.txtInfo.Text, " Created 2 waypoints. Output: out.wpt");
  const std::string babel = RunCommand("gpsbabel -i ozi -f '" + r.folder.File("out.wpt") + "' -o unicsv -F - 2>&1");
  ExpectInOrder(babel, {"45.500000,-75.250000", "46.500000,-76.250000,\"Peak\""});
}

TEST(ReadWaypointFile, GpxWaypointsFromGpsbabelBecomePlacemarks) {
  WaypointReader r;
  WriteFile(r.folder.File("pts.csv"), "lat,lon,name\n45.5,-75.25,Camp\n-33.8568,151.2153,Opera\n");
  int rc = -1;
  RunCommand("gpsbabel -i unicsv -f '" + r.folder.File("pts.csv") + "' -o gpx -F '" + r.folder.File("in.gpx") + "'",
             &rc);
  ASSERT_EQ(rc, 0);
  r.ReadPath(1, r.folder.File("in.gpx"), "out.kml");
  ExpectWaypoints(r->Waypoints, {{}, {.lat = -33.8568, .name = "Opera"}});
  const std::string babel = RunCommand("gpsbabel -i kml -f '" + r.folder.File("out.kml") + "' -o unicsv -F - 2>&1");
  ExpectInOrder(babel, {"45.500000,-75.250000", "Camp", "-33.856800,151.215300", "Opera"});
}

// WptFileType 0 expects an Ozi file, so dropping a .gpx shows one "Whoops!" box. LastSourceFile is
// still set to the dropped path.
TEST(WptFrameDrop, ExtensionMustAgreeWithTheWaypointType) {
  WaypointReader r;
  r->WptFileType = 0;
  WriteFile(r.folder.File("a.gpx"), "");
  WptFrame_Drop(*r, r.folder.File("a.gpx"));
  auto messages = r.platform.Messages();
  ASSERT_EQ(messages.size(), 1u);
  testing::ExpectBox(messages[0], "Incorrect file type!\r\nChange the file type button\r\nto agree with the input file type.",
                     "Whoops!");
  EXPECT_EQ(r->LastSourceFile, r.folder.File("a.gpx"));

  // The extension is matched in any case, so "b.WPT" is taken as Ozi. No second message appears,
  // and b.kml is written beside the input.
  WriteFile(r.folder.File("b.WPT"), kWptHeader + "1,Camp,45.5,-75.25\r\n");
  r->OutputFormat = kFormatOzi;  // the last conversion's: the drop writes KML all the same
  WptFrame_Drop(*r, r.folder.File("b.WPT"));
  EXPECT_EQ(r.platform.Messages().size(), 1u);
  EXPECT_EQ(r->Waypoints.WptCount, 1);
  EXPECT_NE(testing::ReadFile(r.folder.File("b.kml")).find("<kml xmlns"), std::string::npos);
}

// When both input and output are Ozi, the read stops with a message before any output file is
// opened.
TEST(ReadWaypointFile, CancelOrRefusalOpensNoFile) {
  WaypointReader r;
  r.Read(0, kWptHeader, "in.wpt", "out.wpt");
  EXPECT_FALSE(std::filesystem::exists(r.folder.File("out.wpt")));
  EXPECT_EQ(r.platform.Messages().at(0).text,
            "You cannot write an output OZI waypoint file when the input file is OZI.");
}

}  // namespace
}  // namespace molvar
