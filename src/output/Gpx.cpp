/*
 * Writes GPX 1.0 output through three calls made in order: WriteGpxHeader opens the file, then the
 * body comes from WriteGpxSegments for a track or one WriteGpxWaypoint per waypoint, and
 * WriteGpxFooter closes the elements and the file. InTrackElement decides both the trk start in
 * the header and its end in the footer, so the two always match. Stored timestamps are local, and
 * AppendGpxTime turns them into UTC with m.GmtMinutes.
 */
#include "output/Gpx.h"

#include "core/DateTime.h"
#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Segments.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// The host is the format's owner; the paths are the ones GPX 1.0 readers know.
constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/0";
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Also passed to the escapers so names and CDATA text fit the ISO-8859-1 declaration written by
// the header.
constexpr MarkupEncoding kGpxEncoding = MarkupEncoding::Latin1;

// Every track goes into one trk, the only place GPX allows segments (peers read nothing else);
// only a track conversion also writes the time and bounds.
bool InTrackElement(const Molvar& m) { return m.ProgramMode != kModeConvertWaypoints; }

// ` lat="…" lon="…">` closing a trkpt or wpt start tag.
void AppendLatLon(std::string& line, double latitude, double longitude) {
  line.append(" lat=\"");
  AppendDouble(line, latitude);
  line.append("\" lon=\"");
  AppendDouble(line, longitude);
  line.append("\">");
}

void CdataLine(OutputFile& out, std::string_view element, std::string_view text) {
  out.Line("  <" + std::string(element) + "><![CDATA[" + MarkupCdata(text, kGpxEncoding) + "]]></" +
           std::string(element) + ">");
}

}  // namespace

bool AppendGpxTime(std::string& out, const Molvar& m, std::string_view timestamp) {
  const auto local = ParseDateTime(timestamp);
  if (!local) return false;
  // Local minus the offset gives UTC. With GmtMinutes 120, a stored 14:30:00 becomes 12:30:00,
  // which is 7200 seconds earlier.
  const TimeSeconds utc = *local - static_cast<TimeSeconds>(m.GmtMinutes) * 60;
  // A time whose UTC value falls outside the allowed range is handled like an unreadable one: the
  // function returns false and appends nothing.
  if (!InDateRange(utc)) return false;
  AppendIsoUtc(out, utc);
  return true;
}

std::string GpxTime(const Molvar& m, std::string_view timestamp) {
  std::string out;
  AppendGpxTime(out, m, timestamp);
  return out;
}

void GpxBounds(Molvar& m) {
  GpxState& b = m.Gpx;
  // These start values are beaten by any real coordinate. With no stored points they stay as set,
  // so the written min is 180 and the max is -180.
  b.GpxMinLat = 180;
  b.GpxMinLon = 180;
  b.GpxMaxLat = -180;
  b.GpxMaxLon = -180;
  const TrackStore& track = m.Track;
  const int32_t count = track.StoredCount();
  // Track indices are 1-based, from 1 to StoredCount.
  for (int32_t i = 1; i <= count; ++i) {
    const TrackPoint& p = track[i];
    if (p.Latitude < b.GpxMinLat) b.GpxMinLat = p.Latitude;
    if (p.Longitude < b.GpxMinLon) b.GpxMinLon = p.Longitude;
    if (p.Latitude > b.GpxMaxLat) b.GpxMaxLat = p.Latitude;
    if (p.Longitude > b.GpxMaxLon) b.GpxMaxLon = p.Longitude;
  }
}

void WriteGpxHeader(Molvar& m, OutputFile& out, const std::string& path) {
  const bool track = m.ProgramMode == kModeConvertTracks;
  // The bounds go into m.Gpx before anything is written, because the bounds line further down
  // reads them.
  if (track) GpxBounds(m);
  out.Open(path);
  out.Line("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>");
  out.Line(std::string("<gpx creator=\"Molvar\" version=\"1.0\" xmlns=\"") + kGpxNamespace + "\" xmlns:xsi=\"" +
           kXsiNamespace + "\" xsi:schemaLocation=\"" + kGpxNamespace + " " + kGpxNamespace + "/gpx.xsd\">");
  if (track) {
    // A first point without a readable time leaves the optional time element out.
    const std::string time = m.Track.StoredCount() >= 1 ? GpxTime(m, m.Track[1].DateTime.view()) : std::string();
    if (!time.empty()) out.Line("<time>" + time + "</time>");
    const GpxState& b = m.Gpx;
    out.Line("<bounds minlat=\"" + DoubleToText(b.GpxMinLat) + "\" minlon=\"" + DoubleToText(b.GpxMinLon) +
             "\" maxlat=\"" + DoubleToText(b.GpxMaxLat) + "\" maxlon=\"" + DoubleToText(b.GpxMaxLon) + "\"/>");
  }
  // Every mode except waypoint conversion opens trk here, so the following name element then
  // belongs to the track rather than to gpx.
  if (InTrackElement(m)) out.Line("<trk>");
  out.Line("<name>" + MarkupText(GetTrackTitle(m), kGpxEncoding) + "</name>");
  out.Line("");
}

void WriteGpxSegment(Molvar& m, OutputFile& out, int32_t startIndex, int32_t count) {
  if (count < 2) return;
  const TrackStore& track = m.Track;
  out.Line("<!--  Write segment number " + IntToText(m.Kml.SegmentCount) + "  -->");
  out.Line("<trkseg>");
  // Computed in 64 bits so that startIndex+count-1 cannot overflow int32. The loop also clamps to
  // 1 and to StoredCount. For example, startIndex 10 with count 5 writes points 10 to 14.
  const int64_t end = static_cast<int64_t>(startIndex) + count - 1;
  const int32_t last = track.StoredCount();
  for (int64_t i64 = startIndex < 1 ? 1 : startIndex; i64 <= end && i64 <= last; ++i64) {
    const TrackPoint& p = track[static_cast<int32_t>(i64)];
    std::string& line = out.Text();
    line.append("  <trkpt");
    AppendLatLon(line, p.Latitude, p.Longitude);
    out.EndLine();
    line.append("    <ele>");
    AppendInt(line, p.Altitude);
    line.append("</ele>");
    out.EndLine();
    // Remembers where the time line starts, so the already appended "<time>" prefix can be cut off
    // again when AppendGpxTime fails.
    const std::size_t before = line.size();
    line.append("    <time>");
    if (AppendGpxTime(line, m, p.DateTime.view())) {
      line.append("</time>");
      out.EndLine();
    } else {
      line.resize(before);  // no time element for a point without a readable time
    }
    out.Line("  </trkpt>");
  }
  out.Line("</trkseg>");
  out.Line("");
}

void WriteGpxSegments(Molvar& m, OutputFile& out) {
  ForEachSegment(m, [&m, &out](int32_t start, int32_t count) { WriteGpxSegment(m, out, start, count); });
}

void WriteGpxWaypoint(Molvar& m, OutputFile& out, int32_t k) {
  const Waypoint& w = m.Waypoints.at(k);
  std::string& line = out.Text();
  line.append("<wpt");
  AppendLatLon(line, w.WptLatitude, w.WptLongitude);
  out.EndLine();
  CdataLine(out, "name", w.WptName);
  CdataLine(out, "cmt", w.WptComment);
  CdataLine(out, "desc", w.WptDescription);
  out.Line("  <sym></sym>");
  out.Line("  <type><![CDATA[]]></type>");
  out.Line("</wpt>");
  out.Line("");
}

void WriteGpxFooter(Molvar& m, OutputFile& out) {
  if (InTrackElement(m)) out.Line("</trk>");
  out.Line("</gpx>");
  out.Close();
  // The status box is updated only after Close, with any skipped-positions note and m.OutputName.
  m.frmMain.txtInfo.Text += SkippedPositionsNote(m) + " Output: " + m.OutputName;
}

}  // namespace molvar
