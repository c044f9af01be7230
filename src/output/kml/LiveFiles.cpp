/*
 * Writes the real-time files: two network-link files built by one shared writer from a per-file
 * table of text, the label of the live position, and nmea.kml itself. nmea.kml is written as
 * header, position placemark, live track line and footer, in that order, all through one local
 * OutputFile. WriteKmlNmeaTrack abandons that file when it fails, and WriteNmeaKml checks IsOpen
 * before the footer, so a failed rewrite leaves the previous nmea.kml in place. Track points are
 * read by 1-based index, up to PointCount or StoredCount.
 */
#include "output/kml/LiveFiles.h"

#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "output/kml/Details.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "output/kml/Segments.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// Hosts are ours; the paths are the ones these link files have always carried.
constexpr const char* kLinkNamespace22 = "http://www.google.com/earth/kml/2.2";
constexpr const char* kLinkNamespace20 = "http://www.google.com/earth/kml/2.0";

// The degree sign in UTF-8, the document's encoding.
constexpr const char* kDegreeSign = "\xC2\xB0";

// Everything that differs between gps.kml and gpslink.kml; every other line of the two files is
// the same.
struct LinkFileText {
  const char* fileName;
  const char* xmlNamespace;
  bool openLine;
  std::string href;
  int versionPadding;  // blanks between the version and "-->"
  const char* comments[3];
};

// Refresh is read once from the text box; an empty or unreadable box gives 0. Exceptions are not
// caught here and reach the caller's ShowBug.
void WriteLinkFile(Molvar& m, const LinkFileText& t) {
  const int32_t refresh = TextBoxInt(m.frmMain.txtGErefresh.Text);
  OutputFile file;
  file.Open(m.ProgramPath(t.fileName));
  file.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  file.Line(std::string("<kml xmlns=\"") + t.xmlNamespace + "\">");
  file.Line("<NetworkLink>");
  file.Line("  <name>GPS Link</name>");
  if (t.openLine) file.Line("  <open>1</open>");
  file.Line("  <visibility>1</visibility>");
  file.Line("  <flyToView>1</flyToView>");
  file.Line("  <Link>");
  file.Line("    <href>" + MarkupText(t.href) + "</href>");
  // With refresh 0 the refreshMode line is left out, but the refreshInterval line is still
  // written, holding 0.
  if (refresh > 0) file.Line("    <refreshMode>onInterval</refreshMode>");
  file.Line("    <refreshInterval>" + IntToText(refresh) + "</refreshInterval>");
  file.Line("  </Link>");
  file.Line("</NetworkLink>");
  file.Line("</kml>");
  file.Line("");
  file.Line("<!--  File created with Molvar version " + MarkupComment(m.VersionText) +
            std::string(static_cast<std::size_t>(t.versionPadding), ' ') + "-->");
  // The array always has three entries, so three comment lines follow the version line.
  for (const char* comment : t.comments) file.Line(comment);
  file.Close();
}

}  // namespace

void WriteGpsLinkFile(Molvar& m) {
  try {
    // The href is the full path of nmea.kml in the program folder; only this file carries the open
    // line.
    WriteLinkFile(m, {"gps.kml",
                      kLinkNamespace22,
                      true,
                      m.ProgramPath("nmea.kml"),
                      41,
                      {"<!--  This file may be modified to suit your own preferences.                       -->",
                       "<!--  If you modify it, save it as a different name, else it will get overwritten.  -->",
                       "<!--  The <href> line must stay the same. See the help file for <refreshInterval>.  -->"}});
  } catch (const std::exception& e) {
    ShowBug(m, "WriteGpsLinkFile", e);
  }
}

void WriteWebLinkFile(Molvar& m) {
  try {
    // FtpHttpPath is joined to "nmea.kml" with nothing between them, so it must already end with
    // its separator.
    WriteLinkFile(m,
                  {"gpslink.kml",
                   kLinkNamespace20,
                   false,
                   m.FtpHttpPath + "nmea.kml",
                   38,
                   {"<!--  This file may be modified to suit your own preferences.                    -->",
                    "<!--  If you modify it, save it as a different name, else it will get overwritten.        -->",
                    "<!--  The <href> line must point to your server. See the help file for <refreshInterval>. -->"}});
  } catch (const std::exception& e) {
    ShowBug(m, "WriteWebLinkFile", e);
  }
}

// Speed below 1 shows "Stationary"; otherwise it is scaled by UnitFactor to one decimal. For
// example, SpeedText "12.34" with UnitFactor 1.852 gives 22.854, shown as "22.9". Altitude appears
// only when positive, and heading only when not 0, so a course of exactly 0 shows no heading;
// "270.4" gives "Hdg: 270" and the degree sign.
std::string LivePlacemarkLabel(const Molvar& m) {
  const NmeaFields& fields = m.Nmea.Fields;
  const double speed = Val(fields.SpeedText);
  std::string label = speed >= 1 ? FormatPattern(speed * m.UnitFactor, "0.0") + m.SpeedUnitLabel : "Stationary";
  if (m.Nmea.NmeaAltitude > 0) {
    label += "  Alt: " + FormatPattern(m.Nmea.NmeaAltitude * m.AltitudeFactor, "0") + m.AltitudeUnitLabel;
  }
  const double course = Val(fields.CourseText);
  if (course != 0) label += "  Hdg: " + FormatPattern(course, "0") + kDegreeSign;
  return label;
}

// If the header fails, nothing has been written and the result is false.
bool WriteNmeaKml(Molvar& m, const std::string& label) {
  OutputFile out;
  if (WriteKmlHeader(m, out, m.ProgramPath(kNmeaKmlFileName)) != 0) return false;
  const TrackPoint& last = m.Track.at(m.Track.PointCount);
  // Copied to a local because WriteKmlPlacemark takes altitude by reference and zeroes it when the
  // altitude is clamped; the stored point keeps its value.
  int32_t altitude = last.Altitude;
  WriteKmlPlacemark(m, out, label, last.Longitude, last.Latitude, altitude, "FFFFFF", kPlacemarkGeneral);
  WriteKmlNmeaTrack(m, out);
  // A track line that failed has dropped the file; the previous nmea.kml stays in place.
  if (!out.IsOpen()) return false;
  return WriteKmlFooter(m, out);
}

// Writes nothing for fewer than 2 points or a limit of 0. DetailStartIndex must run before
// DetailStart is read, because the first point drawn comes from that call.
void WriteKmlNmeaTrack(Molvar& m, OutputFile& out) {
  auto& f = m.frmMain;
  try {
    const TrackStore& track = m.Track;
    const int32_t count = track.PointCount;
    if (count < 2 || TextBoxInt(f.txtTrkLimit.Text) == 0) return;
    DetailStartIndex(m);
    const int32_t first = m.Detail.DetailStart;

    std::string name;
    // The title box is used when chkUseFilename is not checked. Otherwise the name counts the
    // points: first == 1 means all are drawn. For example, 500 points with limit "100" give "Track
    // - displaying 100 of 500 points".
    if (!f.chkUseFilename.Checked()) {
      name = f.txtTitle.Text;
    } else if (first == 1) {
      name = "Track - " + IntToText(count) + " points";
    } else {
      name = "Track - displaying " + f.txtTrkLimit.Text + " of " + IntToText(count) + " points";
    }

    out.Line("<Placemark>");
    out.Line("  <name>" + MarkupText(name) + "</name>");
    WriteKmlStyle(m, out, 0);
    out.Line("  <LineString>");
    InsertAltitudeMode(m, out, m.Nmea.NmeaAltitude);
    out.Line("    <coordinates>");
    // Runs to StoredCount, not to PointCount. Each coordinate is built in the file's line buffer
    // as "    lon,lat,alt " and ended with EndLine.
    for (int32_t i = first, stored = track.StoredCount(); i <= stored; ++i) {
      const TrackPoint& p = track[i];
      std::string& line = out.Text();
      line.append("    ");
      AppendDouble(line, p.Longitude);
      line.push_back(',');
      AppendDouble(line, p.Latitude);
      line.push_back(',');
      AppendInt(line, p.Altitude);
      line.push_back(' ');
      out.EndLine();
    }
    out.Line("    </coordinates>");
    out.Line("  </LineString>");
    out.Line("</Placemark>");
  } catch (const std::exception& e) {
    // A half-written line would make the whole document unreadable: drop the file instead.
    out.Abandon();
    // Reported after the abandon, so WriteNmeaKml sees the file closed and skips the footer.
    ShowBug(m, "WriteKmlNmeaTrack", e);
  }
}

}  // namespace molvar
