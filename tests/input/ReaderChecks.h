#pragma once
// What the reader tests share: stored points checked by the fields a test names, programs that read
// single lines of one file type, and whole files read through "Read track file".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/TrackFiles.h"
#include "app/WaypointFiles.h"
#include "support/TestProgram.h"

namespace molvar::testing {

inline const std::string kPltHeader =
    "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
    "0,2,255,Track,0,0,2,8421376\r\n3\r\n";
inline const std::string kWptHeader = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\ngarmin\r\n";

// The fields of a stored point that a check names; the others are not compared.
struct Want {
  std::optional<double> lat = {}, lon = {};
  std::optional<int32_t> alt = {};
  std::optional<int16_t> flag = {};
  std::optional<std::string_view> time = {};
  std::optional<double> speed = {};
  std::optional<double> distance = {};  // rounded to 7 decimals by the readers
  std::optional<std::string_view> text = {};
};

inline void ExpectPoint(const TrackPoint& p, const Want& w, int32_t index = 0) {
  SCOPED_TRACE(::testing::Message() << "point " << index);
  if (w.lat) { EXPECT_DOUBLE_EQ(p.Latitude, *w.lat); }
  if (w.lon) { EXPECT_DOUBLE_EQ(p.Longitude, *w.lon); }
  if (w.alt) { EXPECT_EQ(p.Altitude, *w.alt); }
  if (w.flag) { EXPECT_EQ(p.Flag, *w.flag); }
  if (w.time) { EXPECT_EQ(p.DateTime.view(), *w.time); }
  if (w.speed) { EXPECT_DOUBLE_EQ(p.Speed, *w.speed); }
  if (w.distance) { EXPECT_NEAR(p.Distance, *w.distance, 1e-9); }
  if (w.text) { EXPECT_EQ(p.PointText.view(), *w.text); }
}

// Exactly these points, in order.
inline void ExpectTrack(const TrackStore& t, const std::vector<Want>& want) {
  ASSERT_EQ(t.PointCount, static_cast<int32_t>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    ExpectPoint(t.at(static_cast<int32_t>(i + 1)), want[i], static_cast<int32_t>(i + 1));
  }
}

// The fields of a stored waypoint that a check names.
struct WantWpt {
  std::optional<double> lat = {}, lon = {};
  std::optional<int32_t> alt = {};
  std::optional<std::string_view> name = {}, comment = {}, description = {};
};

// Exactly these waypoints, in order.
inline void ExpectWaypoints(const WaypointStore& w, const std::vector<WantWpt>& want) {
  ASSERT_EQ(w.WptCount, static_cast<int32_t>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "waypoint " << i + 1);
    const Waypoint& p = w.at(static_cast<int32_t>(i + 1));
    const WantWpt& c = want[i];
    if (c.lat) { EXPECT_DOUBLE_EQ(p.WptLatitude, *c.lat); }
    if (c.lon) { EXPECT_DOUBLE_EQ(p.WptLongitude, *c.lon); }
    if (c.alt) { EXPECT_EQ(p.WptAltitude, *c.alt); }
    if (c.name) { EXPECT_EQ(p.WptName, *c.name); }
    if (c.comment) { EXPECT_EQ(p.WptComment, *c.comment); }
    if (c.description) { EXPECT_EQ(p.WptDescription, *c.description); }
  }
}

// kPeerCsv's three points as gpsbabel writes them into a track, read five hours west of GMT.
inline std::vector<Want> PeerTrack() {
  return {{45.1, -75.2, 102, 1, "2007-03-14 08:45:12 AM"},
          {45.11, -75.21, 110, 0, "2007-03-14 08:46:12 AM", 82, 1.3610709},
          {45.12, -75.22, 120, 0, "2007-03-14 08:47:12 AM"}};
}

// A program converting tracks of file type `type`, for a reader fed one line at a time.
struct LineFile : TestProgram {
  explicit LineFile(int16_t type, const std::string& inputName = "") {
    m->ProgramMode = kModeConvertTracks;
    m->TrackFileType = type;
    m->InputName = inputName;
  }
  const TrackPoint& At(int32_t i) { return m->Track.at(i); }
};

// A program whose "Read track file" reads a file of the folder into `outName` there, without
// automatic naming.
struct TrackFileReader : TestProgram {
  TrackFileReader() { m->frmMain.chkAuto.Value = 0; }
  bool Read(int16_t type, std::string_view content, const std::string& inName = "in.txt",
            const std::string& outName = "out.kml") {
    WriteFile(folder.File(inName), content);
    return ReadPath(type, folder.File(inName), outName);
  }
  bool ReadPath(int16_t type, const std::string& path, const std::string& outName = "out.kml") {
    m->TrackFileType = type;
    platform.dialogAnswers.push_back(path);
    platform.dialogAnswers.push_back(folder.File(outName));
    return ReadTrackFile(*m, false);
  }
  const TrackPoint& P(int32_t i) { return m->Track.at(i); }
};

// The same for "Read waypoint file".
struct WaypointFileReader : TestProgram {
  WaypointFileReader() {
    m->ProgramMode = kModeConvertWaypoints;
    m->frmMain.chkAuto.Value = 0;
  }
  bool Read(int16_t type, std::string_view content, const std::string& inName, const std::string& outName) {
    WriteFile(folder.File(inName), content);
    return ReadPath(type, folder.File(inName), outName);
  }
  bool ReadPath(int16_t type, const std::string& path, const std::string& outName) {
    m->WptFileType = type;
    platform.dialogAnswers.push_back(path);
    platform.dialogAnswers.push_back(folder.File(outName));
    return ReadWaypointFile(*m, false);
  }
  const Waypoint& W(int32_t i) { return m->Waypoints.at(i); }
};

}  // namespace molvar::testing
