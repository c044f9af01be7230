// The track dispatcher, "Refresh output" and "Open in GE" with its search for Google Earth.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Refresh.h"
#include "output/OutputTesting.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

using namespace testing;

// The fixture used by most of these tests: a program holding three points one minute apart, with
// chkAuto set to 0 before they are added, whose WriteTo writes them to the named file in its
// folder.
struct Dispatch : TestProgram {
  Dispatch() {
    m->frmMain.chkAuto.Value = 0;
    AddPoint(45.0, -75.0, "2007-06-01 10:00:00 AM");
    AddPoint(45.01, -75.0, "2007-06-01 10:01:00 AM");
    AddPoint(45.02, -75.01, "2007-06-01 10:02:00 AM");
  }
  // The file lands at folder.File(name), which is where the tests below read it back or hand it to
  // gpsbabel.
  void WriteTo(const std::string& name, int16_t format) { WriteThrough(*this, name, format); }
};

// A fresh program with an empty track: only the info text changes, and the path is never created.
TEST(WriteOutputFile, NoPointsNoFile) {
  TestProgram t;
  t->OutputPath = t.folder.File("none.kml");
  WriteOutputFile(*t);
  EXPECT_EQ(t->frmMain.txtInfo.Text, " No track data found - no file saved.");
  EXPECT_FALSE(std::filesystem::exists(t->OutputPath));
}

// gpsbabel is given the matching input format and prints unicsv, so each of the three formats must
// carry the same three coordinates, in order, to six decimals.
TEST(WriteOutputFile, EachFormatIsReadBackByGpsbabel) {
  struct Case {
    const char* name;
    int16_t format;
    const char* babelFormat;
  };
  const Case cases[] = {{"t.kml", kFormatKml, "kml"}, {"t.gpx", kFormatGpx, "gpx"}, {"t.plt", kFormatOzi, "ozi"}};
  for (const auto& c : cases) {
    Dispatch d;
    d.WriteTo(c.name, c.format);
    ExpectInOrder(Peer(std::string("gpsbabel -t -i ") + c.babelFormat + " -f '" + d.folder.File(c.name) +
                       "' -o unicsv,utc=0 -F -"),
                  {"45.000000,-75.000000", "45.010000,-75.000000", "45.020000,-75.010000"});
  }
}

// A .wpt name with kFormatOzi in track mode still gets track point text: the two header lines,
// then the point count " 3", then the first point with -777 in its fourth field.
TEST(WriteOutputFile, WptNameInTrackModeGetsThePltFormat) {
  Dispatch d;
  d.WriteTo("track.wpt", kFormatOzi);
  const std::string text = ReadFile(d.folder.File("track.wpt"));
  EXPECT_TRUE(StartsWith(text, "TrackPlot Track Point File Version 1.0\r\nWGS 84\r\n")) << text;
  EXPECT_TRUE(Contains(text, "\r\n 3\r\n45, -75, 1, -777, ")) << text;
}

// Besides the file and the info text, the dispatcher leaves side results in the program: segment
// counters on the points and a fastest point index that must agree with FindFastestPoint.
TEST(WriteOutputFile, GpxSummaryAndSegmentsMarked) {
  Dispatch d;
  d.WriteTo("t.gpx", kFormatGpx);
  EXPECT_EQ(d->frmMain.txtInfo.Text, " Output: t.gpx");
  EXPECT_EQ(d->Track.at(1).SegCtr, 3) << "the segment pass ran";
  EXPECT_EQ(d->Speed.FastestIndex, FindFastestPoint(*d));
}

// KML whatever format the last conversion wrote.
TEST(WriteOutputFile, AprsWebOutputIsTheStationsKmlFile) {
  // Whichever format was set before, APRS web mode writes KML: the name comes from the call sign,
  // the folder from OutputTrackPath, and OutputFormat is reset to kFormatKml.
  for (const int16_t previous : {kFormatKml, kFormatGpx, kFormatOzi}) {
    SCOPED_TRACE(previous);
    Dispatch d;
    d->ProgramMode = kModeAprsWeb;
    d->Aprs.StationCallSign = "VE3XYZ";
    d->OutputTrackPath = d.folder.path().string();
    d->OutputFormat = previous;
    WriteOutputFile(*d);
    EXPECT_EQ(d->OutputName, "VE3XYZ.kml");
    EXPECT_EQ(d->OutputPath, d.folder.File("VE3XYZ.kml"));
    EXPECT_EQ(d->OutputFormat, kFormatKml);
    EXPECT_NE(ReadFile(d->OutputPath).find("<kml xmlns"), std::string::npos);
  }
}

// In waypoint mode with AltitudeMode 1, each waypoint's altitude is replaced by the eye altitude
// in metres before the KML is written.
TEST(RefreshOutput, WaypointsAreRedrawnAtTheEyeAltitude) {
  TestProgram t;
  t->ProgramMode = kModeConvertWaypoints;
  t->frmMain.chkAuto.Value = 0;
  t->AltitudeMode = 1;
  // 3280.83 feet is 1000 metres, so the stored altitude of 12 must become 1000 and appear as the
  // third coordinate.
  t->frmMain.txtEyeAlt.Text = "3280.83";  // feet
  auto& w = t->Waypoints.Add();
  w.WptName = "Camp";
  w.WptLatitude = 45.5;
  w.WptLongitude = -75.25;
  w.WptAltitude = 12;
  t->OutputPath = t.folder.File("w.kml");
  t->OutputName = "w.kml";
  RefreshOutput(*t);
  EXPECT_EQ(t->Waypoints.at(1).WptAltitude, 1000);
  const std::string kml = ReadFile(t.folder.File("w.kml"));
  EXPECT_TRUE(Contains(kml, "-75.25,45.5,1000")) << kml;
  EXPECT_EQ(t->frmMain.txtInfo.Text, " Created 1 placemarks. Output: w.kml");
}

// With no waypoints, the only effect is one information message with its own title.
TEST(RefreshOutput, NoWaypointsSaysSo) {
  TestProgram t;
  t->ProgramMode = kModeConvertWaypoints;
  RefreshOutput(*t);
  const auto messages = t.platform.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "No waypoint data available.\r\nPlease load a waypoint file first.");
  EXPECT_EQ(messages[0].title, " Sorry!...");
  EXPECT_EQ(messages[0].icon, MsgIcon::Information);
}

// RefreshOutput takes no name or format: it rewrites t.plt from the stored output settings, so the
// point count goes from 3 to 4.
TEST(RefreshOutput, TrackModesRewriteTheLastOutput) {
  Dispatch d;
  d.WriteTo("t.plt", kFormatOzi);
  d.AddPoint(45.03, -75.02, "2007-06-01 10:03:00 AM");
  RefreshOutput(*d);
  EXPECT_TRUE(Contains(ReadFile(d.folder.File("t.plt")), "\r\n 4\r\n"));
}

// What cannot be opened in Google Earth or Google Maps is said so, and nothing is started.
TEST(OpenOutput, RefusesWhatItCannotOpen) {
  struct Case {
    const char* path;
    int16_t format;
    int16_t mode;
    const char* text;
  };
  const Case cases[] = {
      {"", kFormatKml, kOutputGoogleEarth, "You must create a file first before you can open it."},
      {"/x/t.gpx", kFormatGpx, kOutputGoogleEarth, "File t.gpx cannot  be opened in Google Earth."},
      {"/x/t.gpx", kFormatGpx, kOutputGoogleMaps, "File t.gpx cannot  be opened in Google Map."},
  };
  // Each case runs on a fresh program, and FileNameOf gives the name the message quotes, such as
  // t.gpx from /x/t.gpx.
  for (const Case& c : cases) {
    TestProgram t;
    t->OutputPath = c.path;
    t->OutputName = FileNameOf(c.path);
    t->OutputFormat = c.format;
    t->OutputMode = c.mode;
    OpenOutput(*t);
    const auto messages = t.platform.Messages();
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_EQ(messages[0].text, c.text);
    EXPECT_EQ(messages[0].title, " Whoopsie!...");
    EXPECT_TRUE(t.platform.CallsOf("StartProgram").empty());
  }
}

// Google Earth is started on the quoted file; in real-time mode on the network link.
TEST(OpenOutput, StartsGoogleEarthWithTheQuotedFileOrTheNetworkLink) {
  // In real-time NMEA mode Google Earth gets ProgramPath("gps.kml") instead of the output file; in
  // both modes the path is quoted, which the blank in "my track.kml" needs.
  for (const int16_t mode : {kModeConvertTracks, kModeRealTimeNmea}) {
    TestProgram t;
    t->ProgramMode = mode;
    t->OutputPath = "/x/my track.kml";
    t->OutputName = "my track.kml";
    OpenOutput(*t);
    const auto starts = t.platform.CallsOf("StartProgram");
    ASSERT_EQ(starts.size(), 1u) << mode;
    EXPECT_EQ(starts[0].text, "/opt/google/earth/pro/google-earth-pro \"" +
                                  (mode == kModeRealTimeNmea ? t->ProgramPath("gps.kml") : "/x/my track.kml") + "\"");
  }
}

// The default path fails, then /wrong/ge chosen in the dialog fails, then /right/ge starts: three
// starts, two messages, and only the path that worked is kept.
TEST(OpenOutput, MissingGoogleEarthAsksUntilOneStartsOrCancel) {
  TestProgram t;
  t->OutputPath = "/x/t.kml";
  t.platform.startResults = {false, false, true};
  t.platform.dialogAnswers = {std::string("/wrong/ge"), std::string("/right/ge")};
  OpenOutput(*t);
  const auto starts = t.platform.CallsOf("StartProgram");
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2].text, "/right/ge \"/x/t.kml\"");
  EXPECT_EQ(t->GoogleEarthPath, "/right/ge");
  const auto messages = t.platform.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text,
            "GoogleEarth not found. Close this window. In the file dialog box that opens, find Google Earth and open "
            "it.\r\nThe location will be saved for the next time.");
  EXPECT_EQ(messages[0].title, " Whoops!...");
  EXPECT_EQ(t.platform.CallsOf("OpenFileDialog").at(0).dialog.filter, "GE executable (google-earth*)|google-earth*|All files (*)|*");

  // Cancelling the first dialog stops after one start and leaves the default Google Earth path in
  // place.
  TestProgram c;
  c->OutputPath = "/x/t.kml";
  c.platform.startResults = {false};
  c.platform.dialogAnswers = {std::nullopt};
  OpenOutput(*c);
  EXPECT_EQ(c.platform.CallsOf("StartProgram").size(), 1u);
  EXPECT_EQ(c->GoogleEarthPath, "/opt/google/earth/pro/google-earth-pro");
}

// In Google Maps mode on a fresh program, opening the output shows the FTP setup window and starts
// no program.
TEST(OpenOutput, GoogleMapsModeWithoutFtpShowsTheFtpWindow) {
  TestProgram t;
  t->OutputMode = kOutputGoogleMaps;
  t->OutputPath = "/x/t.kml";
  OpenOutput(*t);
  EXPECT_TRUE(t->frmFtpSetup.window.Visible);
  EXPECT_TRUE(t.platform.CallsOf("StartProgram").empty());
}

}  // namespace
}  // namespace molvar
