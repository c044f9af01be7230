/*
 * Writes the AGW station file around the shared KML frame. WriteKmlHeader opens it, then come the
 * centre station's placemark, a Moving folder with a placemark per station with more than one
 * position and a nested Track data folder of their lines, an optional Stationary folder, a LookAt
 * on the centre station, and WriteKmlFooter. Station values reach WriteKmlPlacemark through m.Aprs
 * fields, which are set just before each call.
 */
#include "output/kml/AgwKml.h"

#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "output/kml/Segments.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kCentreColour = "0000FF";
constexpr const char* kMovingColour = "00FF00";
constexpr const char* kStationaryColour = "FFFFFF";

void WriteStationPlacemark(Molvar& m, OutputFile& out, const AgwStation& s, const char* colour) {
  m.Aprs.AgwTimeText = s.label;
  // The stored speed is scaled by UnitFactor and rounded to one decimal before being placed in
  // m.Aprs for the placemark.
  m.Aprs.AgwSpeed = RoundAtDecimals(s.speed * m.UnitFactor, 1);
  m.Aprs.AgwHeading = IntToText(s.heading);
  // The altitude comes from the station's latest track point, and is 0 for a station without track
  // points.
  int32_t altitude = s.track.empty() ? 0 : s.track.back().altitude;
  WriteKmlPlacemark(m, out, s.call + " (" + IntToText(s.Points()) + ")", s.longitude, s.latitude, altitude, colour,
                    kPlacemarkGeneral);
}

void WriteStationTrack(Molvar& m, OutputFile& out, const AgwStation& s, bool centred) {
  out.Line("  <!--  Track Data for " + MarkupComment(s.call) + "  -->");
  out.Line("  <Placemark>");
  out.Line("    <name>" + MarkupText(s.call) + " (" + IntToText(s.Points()) + ")</name>");
  out.Line("    <styleUrl>root://styles#default</styleUrl>");
  out.Line("    <Style>");
  out.Line("    <LineStyle>");
  out.Line("    <color>" + TrackColorString(m, 1, centred ? 0 : 1) + "</color>");
  out.Line("    <width>2</width>");
  out.Line("    </LineStyle>");
  out.Line("    <PolyStyle id=\"khPolyStyle566\"> </PolyStyle>");
  out.Line("    </Style>");
  out.Line("      <LineString>");
  out.Line("      <coordinates>");
  for (const AgwTrackPoint& p : s.track) out.Line(AgwTrackLine(p));
  out.Line("      </coordinates>");
  out.Line("    </LineString>");
  out.Line("  </Placemark>");
}

}  // namespace

std::string AgwTrackLine(const AgwTrackPoint& p) {
  std::string line = "      ";
  AppendDouble(line, p.longitude);
  line.push_back(',');
  AppendDouble(line, p.latitude);
  // No blank inside the tuple: KML separates tuples by white space, and readers other than
  // Google Earth take ", 0" as a second, broken tuple.
  line += ",0 ";
  return line;
}

std::optional<AgwKmlCounts> WriteAgwKmlFile(Molvar& m, const std::string& path) {
  AgwState& agw = m.Agw;
  // This is set before the header because GetTrackTitle builds the AGW title "AGW data (n)" from
  // StationCount.
  m.Aprs.StationCount = static_cast<int32_t>(agw.Stations.size());
  OutputFile out;
  if (WriteKmlHeader(m, out, path) != 0) return std::nullopt;
  try {
    // TargetStation is 1-based. For example, 3 selects Stations[2]. A value of 0, a negative value
    // (which becomes huge in size_t) or one past the end leaves no centre.
    const std::size_t target = static_cast<std::size_t>(agw.TargetStation);
    const AgwStation* centre = target >= 1 && target <= agw.Stations.size() ? &agw.Stations[target - 1] : nullptr;
    if (centre != nullptr) WriteStationPlacemark(m, out, *centre, kCentreColour);

    AgwKmlCounts counts;
    out.Line("<Folder>");
    out.Line("  <name>Moving</name>");
    out.Line("  <open>1</open>");
    for (const AgwStation& s : agw.Stations) {
      // A station with zero or one point counts as stationary. Only those with exactly one point
      // get a placemark in the Stationary folder below.
      if (s.Points() <= 1) {
        ++counts.stationary;
        continue;
      }
      ++counts.moving;
      // The centre station was already written above in its own colour, so it is skipped here to
      // avoid a duplicate placemark.
      if (&s != centre) WriteStationPlacemark(m, out, s, kMovingColour);
    }
    out.Line("  <Folder>");
    out.Line("  <open>0</open>");
    out.Line("  <name>Track data</name>");
    for (const AgwStation& s : agw.Stations) {
      if (s.Points() > 1) WriteStationTrack(m, out, s, &s == centre);
    }
    out.Line("  </Folder>");
    out.Line("</Folder>");
    out.Line("");

    // When chkMoving is checked, the stationary stations are left out entirely, although they are
    // still counted.
    if (!m.frmMain.chkMoving.Checked()) {
      out.Line("<Folder>");
      out.Line("  <name>Stationary</name>");
      out.Line("  <open>0</open>");
      for (const AgwStation& s : agw.Stations) {
        if (s.Points() == 1) WriteStationPlacemark(m, out, s, kStationaryColour);
      }
      out.Line("</Folder>");
    }

    if (centre != nullptr) {
      out.Line("<!--  Zoom into station " + MarkupComment(centre->call) + "  -->");
      WriteLookAt(m, out, centre->longitude, centre->latitude, TextBoxInt(m.frmMain.txtHeading.Text));
    }
    if (!WriteKmlFooter(m, out)) return std::nullopt;
    return counts;
  } catch (const std::exception& e) {
    out.Abandon();
    ShowBug(m, "WriteAgwKml", e);
    return std::nullopt;
  }
}

}  // namespace molvar
