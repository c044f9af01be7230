// Whole KML documents against hand-written files, read back by real peers.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "output/Dispatch.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Points 0.01 degree apart along the meridian, one minute apart from 10:00 AM, with these speeds.
void AddMeridianPoints(TestProgram& t, std::initializer_list<double> speeds) {
  int i = 0;
  for (const double speed : speeds) {
    t.AddPoint(45.0 + 0.01 * i, -75.0, "2007-05-01 10:0" + std::to_string(i) + ":00 AM", speed);
    ++i;
  }
}

// Points along the meridian at these times, the first day from 11 PM.
void AddAtTimes(TestProgram& t, std::initializer_list<const char*> times) {
  int i = 0;
  for (const char* time : times) t.AddPoint(45.0 + 0.01 * i++, -75.0, std::string("2007-05-0") + time);
}

std::vector<Coord> Meridian(std::initializer_list<int> steps) {
  std::vector<Coord> line;
  for (const int i : steps) line.push_back({-75, 45.0 + 0.01 * i, 0});
  return line;
}

// Placemarks and the track without the extras a row does not want.
void Plain(Molvar& m, const std::string& title = "") {
  auto& f = m.frmMain;
  f.chkDetailed.Value = 0;
  f.chkStartFinish.Value = 0;
  f.chkFastest.Value = 0;
  f.chkAuto.Value = 0;
  if (!title.empty()) {
    f.chkUseFilename.Value = 0;
    f.txtTitle.Text = title;
  }
}

void SetAltitudeMode(Molvar& m, int mode) {
  m.AltitudeMode = static_cast<int16_t>(mode);
  m.frmMain.comboAltitude.ListIndex = mode;
}

// How the written file is offered: Google Earth started on it, or the open button enabled (with
// the focus outside real-time mode).
enum class Offer { kStartsEarth, kFocusesOpen, kEnablesOpen };

struct Document {
  const char* golden;
  const char* name;
  std::function<void(TestProgram&)> setup;
  const char* info;  // the status line starts as " kept"
  Offer offer;
  std::vector<Coord> points;
  std::vector<LineCoords> lines;
  std::vector<std::string> asked = {};  // segment titles offered to the Google Maps user
};

TEST(KmlWriter, TrackDocumentsAreTheHandWrittenFilesAndPeersReadThem) {
  const std::vector<Document> documents = {
      {"track_default.kml", "trip.kml",
       [](TestProgram& t) {
         t->frmMain.chkDetailed.Value = 0;
         AddMeridianPoints(t, {0, 0, 0});
       },
       " Processed 3 trackpoints. (1 segments) Output: trip.kml", Offer::kStartsEarth,
       {{-75, 45, 0}, {-75, 45.02, 0}, {-75, 45.01, 0}}, {Meridian({0, 1, 2})}},
      // Speed colours with the legend, speed as altitude and details with a threshold; a hostile title.
      {"track_speed_details.kml", "ride.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 55, 65});
         m.Track.at(2).Flag = 1;
         m.Track.at(3).Altitude = 100;
         m.Track.at(2).ColorBand = 5;
         m.Track.at(3).ColorBand = 6;
         m.ColorVaryMode = 3;
         SetAltitudeMode(m, 3);
         m.SpeedGain = 20;
         Plain(m, "Ride & Run <1>");
         m.frmMain.chkDetailed.Value = 1;
         m.frmMain.chkUseThreshold.Value = 1;
         m.frmMain.txtSpeedThreshold.Text = "50";
       },
       " Processed 3 trackpoints. (2 segments) Output: ride.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.01, 1100}, {-75, 45.02, 1300}},
       {{{-75, 45, 0}, {-75, 45.01, 1100}}, {{-75, 45.01, 1100}, {-75, 45.02, 1300}}}},
      // Absolute altitude in metres, the view from the text boxes.
      {"track_absolute.kml", "hill.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 0, 0});
         for (int i = 1; i <= 3; ++i) m.Track.at(i).Altitude = 80 + 20 * i;
         SetAltitudeMode(m, 1);
         m.AltitudeFactor = 1.0;
         m.AltitudeUnitLabel = " meters";
         m.frmMain.chkDetailed.Value = 0;
         m.frmMain.chkAuto.Value = 0;
         m.frmMain.txtHeading.Text = "15";
         m.frmMain.txtTilt.Text = "60";
       },
       " Processed 3 trackpoints. (1 segments) Output: hill.kml", Offer::kFocusesOpen,
       {{-75, 45, 100}, {-75, 45.02, 140}, {-75, 45.01, 120}}, {{{-75, 45, 100}, {-75, 45.01, 120}, {-75, 45.02, 140}}}},
      // Extruded, half transparent, wide, in the fourth colour.
      {"track_extrude.kml", "ridge.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 0, 0});
         for (int i = 1; i <= 3; ++i) m.Track.at(i).Altitude = 80 + 20 * i;
         SetAltitudeMode(m, 2);
         m.TransparencyLevel = 128;
         m.UserColorPointer = 3;
         m.frmMain.sldrWidth.Value = 5;
         Plain(m, "Ridge walk");
         m.frmMain.chkFastest.Value = 1;
       },
       " Processed 3 trackpoints. (1 segments) Output: ridge.kml", Offer::kFocusesOpen, {{-75, 45.01, 120}},
       {{{-75, 45, 100}, {-75, 45.01, 120}, {-75, 45.02, 140}}}},
      // Speeds 30.25 and 12.25 km/h scaled by 10 to 302.5 and 122.5; placemark heights round to even.
      {"track_speed_altitude.kml", "height.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 30.25, 12.25});
         SetAltitudeMode(m, 3);
         m.SpeedGain = 10;
         m.UnitFactor = 0.6213712;
         m.SpeedUnitLabel = " mph";
         m.DistanceUnitLabel = " miles";
         Plain(m, "Speed as height");
         m.frmMain.chkStartFinish.Value = 1;
         m.frmMain.chkFastest.Value = 1;
       },
       " Processed 3 trackpoints. (1 segments) Output: height.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.02, 122}, {-75, 45.01, 302}}, {{{-75, 45, 0}, {-75, 45.01, 302.5}, {-75, 45.02, 122.5}}}},
      // Vary by segment starts at the user's colour and wraps around the palette.
      {"track_vary_segment.kml", "segs.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 0, 0, 0, 0});
         for (const int i : {2, 3, 4}) m.Track.at(i).Flag = 1;
         m.ColorVaryMode = 1;
         m.UserColorPointer = 7;
         m.TransparencyLevel = 10;
         m.frmMain.chkHalfSize.Value = 1;
         m.frmMain.sldrWidth.Value = 4;
         Plain(m, "Four segments");
       },
       " Processed 5 trackpoints. (4 segments) Output: segs.kml", Offer::kFocusesOpen, {},
       {Meridian({0, 1}), Meridian({1, 2}), Meridian({2, 3}), Meridian({3, 4})}},
      {"track_vary_date.kml", "days.kml",
       [](TestProgram& t) {
         AddAtTimes(t, {"1 11:00:00 PM", "1 11:01:00 PM", "2 01:00:00 AM", "2 01:01:00 AM"});
         t->ColorVaryMode = 2;
         Plain(*t);
         t->frmMain.chkStartFinish.Value = 1;
       },
       " Processed 4 trackpoints. (2 segments) (2 days) Output: days.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.03, 0}}, {Meridian({0, 1, 2}), Meridian({2, 3})}},
      // Collapsed: one line a day, ignoring the break inside the first day.
      {"track_collapsed.kml", "collapsed.kml",
       [](TestProgram& t) {
         AddAtTimes(t, {"1 11:00:00 PM", "1 11:01:00 PM", "1 11:02:00 PM", "2 01:00:00 AM", "2 01:01:00 AM"});
         t->Track.at(2).Flag = 1;
         t->ColorVaryMode = 2;
         t->frmMain.chkCollapse.Value = 1;
         Plain(*t);
       },
       " Processed 5 trackpoints. (2 days) Output: collapsed.kml", Offer::kFocusesOpen, {},
       {Meridian({0, 1, 2, 3}), Meridian({3, 4})}},
      // Google Maps: each segment name asked for, the maps icon, no details even when ticked.
      {"gmaps_track.kml", "gmaps.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         AddMeridianPoints(t, {0, 0, 0, 0});
         m.Track.at(3).Flag = 1;
         m.OutputMode = kOutputGoogleMaps;
         m.TrackFileType = 2;
         m.WptFileType = 1;
         m.IconPalette = 1;
         m.IconX = 64;
         m.IconY = 224;
         m.frmMain.chkDetailed.Value = 1;
         m.frmMain.chkAuto.Value = 0;
         t.platform.inputAnswers = {"Morning loop & back", ""};
       },
       " Processed 4 trackpoints. (2 segments) Output: gmaps.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.03, 0}, {-75, 45.01, 0}}, {Meridian({0, 1, 2}), Meridian({2, 3})},
       {"#1 10:00:00 AM (2)", "#2 10:02:00 AM (2)"}},
      // Details with a threshold mark stopped, fast and too fast points; texts with markup and UTF-8.
      {"details_threshold.kml", "threshold.kml",
       [](TestProgram& t) {
         Molvar& m = *t;
         t.AddPoint(45.00, -75.0, "2006-01-01 10:00:00 AM");
         t.AddPoint(45.01, -75.0, "2006-01-01 10:01:00 AM", 55);
         t.AddPoint(45.02, -75.0, "2006-01-01 00:00:00", 65);
         t.AddPoint(45.03, -75.0, "2007-05-01 10:03:00 AM", 60);
         t.AddPoint(45.04, -75.0, "2007-05-01 10:04:00 AM", 50.04);
         m.Track.at(2).PointText = "Rest stop & caf\xC3\xA9";
         m.Track.at(3).Altitude = 350;
         m.Track.at(4).Flag = 1;
         m.Track.at(5).PointText = "odd ]]> text";
         m.TransparencyLevel = 200;
         Plain(m, "Threshold ride");
         m.frmMain.chkDetailed.Value = 1;
         m.frmMain.chkHalfSize.Value = 1;
         m.frmMain.chkUseThreshold.Value = 1;
         m.frmMain.txtSpeedThreshold.Text = "50";
       },
       " Processed 5 trackpoints. (2 segments) Output: threshold.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45.02, 350}, {-75, 45.03, 0}, {-75, 45.04, 0}},
       {{{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45.02, 350}, {-75, 45.03, 0}}, Meridian({3, 4})}},
      // Without a blank in the times: bare start and finish names, and no speed, so point 1 is fastest.
      {"track_no_times.kml", "bare.kml",
       [](TestProgram& t) {
         t.AddPoint(45.0, -75.0, "");
         t.AddPoint(45.01, -75.0, "");
         Plain(*t);
         t->frmMain.chkStartFinish.Value = 1;
         t->frmMain.chkFastest.Value = 1;
       },
       " Processed 2 trackpoints. (1 segments) Output: bare.kml", Offer::kFocusesOpen,
       {{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45, 0}}, {Meridian({0, 1})}},
      // Real time: the view from the last point along the course, or north up; the status line
      // and Google Earth are left alone.
      {"track_nmea_course.kml", "nmea.kml",
       [](TestProgram& t) {
         AddMeridianPoints(t, {0, 0});
         t->ProgramMode = kModeRealTimeNmea;
         t->Nmea.Fields.CourseText = "123.6";
         SelectOnly(t->frmMain.optNorthUp, 0);
         Plain(*t);
         t->frmMain.chkAuto.Value = 1;
       },
       " kept", Offer::kEnablesOpen, {}, {Meridian({0, 1})}},
      {"track_nmea_north_up.kml", "nmea.kml",
       [](TestProgram& t) {
         AddMeridianPoints(t, {0, 0});
         t->ProgramMode = kModeRealTimeNmea;
         t->Nmea.Fields.CourseText = "123.6";
         SelectOnly(t->frmMain.optNorthUp, 1);
         Plain(*t);
       },
       " kept", Offer::kEnablesOpen, {}, {Meridian({0, 1})}},
      // AGW: the folder opens, there is no view and the status line stays.
      {"track_agw.kml", "agw.kml",
       [](TestProgram& t) {
         AddMeridianPoints(t, {0, 0});
         t->ProgramMode = kModeAgw;
         t->Aprs.StationCount = 2;
         Plain(*t);
       },
       " kept", Offer::kFocusesOpen, {}, {Meridian({0, 1})}},
      // APRS lookup: the station marked at its last point and the view from there.
      {"track_aprs_station.kml", "aprs.kml",
       [](TestProgram& t) {
         AddMeridianPoints(t, {0, 0});
         t->Track.at(2).Altitude = 300;
         t->ProgramMode = kModeAprsWeb;
         t->AltitudeMode = 1;
         t->Aprs.StationCallSign = "VE3XYZ-9";
         Plain(*t);
       },
       " Processed 2 trackpoints. (1 segments) Output: aprs.kml", Offer::kFocusesOpen, {{-75, 45.01, 300}},
       {{{-75, 45, 0}, {-75, 45.01, 300}}}},
  };
  for (const Document& d : documents) {
    SCOPED_TRACE(d.golden);
    TestProgram t;
    d.setup(t);
    t->frmMain.txtInfo.Text = " kept";
    WriteTrack(t, d.name);
    const std::string path = t.folder.File(d.name);
    EXPECT_EQ(ReadFile(path), KmlGolden(d.golden, t.folder.path().string()));
    EXPECT_EQ(t->frmMain.txtInfo.Text, d.info);
    EXPECT_TRUE(t.platform.Messages().empty());
    const auto starts = t.platform.CallsOf("StartProgram");
    if (d.offer == Offer::kStartsEarth) {
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0].text, "/opt/google/earth/pro/google-earth-pro \"" + path + "\"");
    } else {
      EXPECT_TRUE(starts.empty());
      EXPECT_TRUE(t->frmMain.cmdOpen.Enabled);
      EXPECT_EQ(t->frmMain.cmdOpen.HasFocus, d.offer == Offer::kFocusesOpen);
    }
    EXPECT_TRUE(t->frmMain.cmdRefresh.Enabled);
    std::vector<std::string> asked;
    for (const auto& call : t.platform.CallsOf("InputBox")) {
      EXPECT_EQ(call.text, "Overwrite the segment title for Google Maps if you wish...");
      EXPECT_EQ(call.title, "Track title");
      asked.push_back(call.parameters);
    }
    EXPECT_EQ(asked, d.asked);
    ExpectPeersRead(path, d.points, d.lines);
  }
}

TEST(KmlWriter, WaypointPlacemarksCarryTheirOwnViewAndNoTrackExtras) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  m.ProgramMode = kModeConvertWaypoints;
  m.WptFileType = 1;
  SetAltitudeMode(m, 1);
  m.frmMain.txtHeading.Text = "30";
  m.frmMain.AltLabel.Visible = false;
  m.OutputPath = t.folder.File("wpts.kml");
  m.OutputName = "wpts.kml";
  struct {
    const char* name;
    double lon, lat;
    int32_t alt;
  } const waypoints[] = {{"Summit", -75.5, 45.25, 250}, {"Car park", -75.4875, 45.2, 0},
                         {"Hut & Spring", -75.12345678901234, 45.3, 1200}};
  ASSERT_EQ(WriteKmlHeader(m, out, m.OutputPath), 0);
  for (const auto& w : waypoints) {
    m.Waypoints.Add();
    int32_t alt = w.alt;
    WriteKmlPlacemark(m, out, w.name, w.lon, w.lat, alt, "FFFFFF", kPlacemarkGeneral);
  }
  if (WriteKmlFooter(m, out)) OfferKmlOutput(m);
  EXPECT_EQ(ReadFile(m.OutputPath), KmlGolden("waypoints.kml", t.folder.path().string()));
  // A waypoint without height raises no altitude warning in waypoint mode.
  EXPECT_TRUE(t.platform.Messages().empty());
  EXPECT_TRUE(m.frmMain.AltLabel.Visible);
  EXPECT_EQ(m.frmMain.txtInfo.Text, " Created 3 placemarks. Output: wpts.kml");
  ASSERT_EQ(t.platform.CallsOf("StartProgram").size(), 1u);
  ExpectPeersRead(m.OutputPath, {{-75.5, 45.25, 250}, {-75.4875, 45.2, 0}, {-75.1234567890123, 45.3, 1200}}, {});
}

}  // namespace
}  // namespace molvar
