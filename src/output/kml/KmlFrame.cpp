/*
 * Writes the frame every KML output shares. WriteKmlHeader opens the file and writes the XML and
 * kml heads, the named Folder, an optional speed legend, and the optional placemarks. The format
 * writers then add their body, and WriteKmlFooter writes the LookAt, closes Folder and kml, closes
 * the file and fills the status box. The header resets m.Kml.DayCount, which the footer reports.
 * InsertAltitudeMode may change m.AltitudeMode for the rest of the output.
 */
#include "output/kml/KmlFrame.h"

#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/Details.h"
#include "output/kml/Placemarks.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// The placemark altitude for `mode`: ground, the point's altitude, or speed as height.
int32_t PlacemarkAltitude(const Molvar& m, const TrackPoint& p, int mode) {
  switch (mode) {
    case kAltitudeAbsolute:
    case kAltitudeExtruded: return p.Altitude;
    // Speed is shown as height: SpeedGain 10 and a speed of 12.34 give 123.
    case kAltitudeSpeed: return RoundToInt32(m.SpeedGain * p.Speed);
    default: return 0;
  }
}

// The text from the first blank on (blank included), empty when there is none.
std::string FromFirstBlank(std::string_view dateTime) {
  const long at = InStr(dateTime, " ");
  // InStr is 1-based, so Mid from that position keeps the blank. For a "date time" text this gives
  // " time", and empty when there is no blank.
  return at > 0 ? std::string(Mid(dateTime, at)) : std::string();
}

}  // namespace

int32_t TextBoxInt(std::string_view text) { return RoundToInt32Or(Val(text), 0); }

std::string TitleFromFileName(const Molvar& m) {
  // InStrRev is 1-based and returns 0 when there is no dot. For "walk.kml" the dot is at 5, and
  // Left of 4 gives "walk".
  const long dot = InStrRev(m.OutputName, ".");
  if (dot == 0) return "filename";
  return std::string(Left(m.OutputName, dot - 1));
}

std::string GetTrackTitle(Molvar& m) {
  switch (m.ProgramMode) {
    case kModeRealTimeNmea: return "NMEA data";
    case kModeAgw: return "AGW data (" + IntToText(m.Aprs.StationCount) + ")";
    case kModeAprsWeb: return m.Aprs.StationCallSign;
    default:
      if (m.frmMain.chkUseFilename.Checked()) return TitleFromFileName(m);
      return m.frmMain.txtTitle.Text;
  }
}

int16_t WriteKmlHeader(Molvar& m, OutputFile& out, const std::string& path) {
  auto& f = m.frmMain;
  try {
    // The placeholder is stored in the title box before GetTrackTitle runs below, so the written
    // name becomes that placeholder text.
    if (!f.chkUseFilename.Checked() && f.txtTitle.Text.empty()) {
      m.platform.MsgBox(
          "You should enter a title in the track title box or \r\n"
          "check the \"Use filename as title\" checkbox.",
          " No track title entered", MsgButtons::OK, MsgIcon::Exclamation);
      f.txtTitle.Text = "Enter title here!";
    }
    // The day count is reset for each file. WriteKmlFooter adds it to the status only when it is
    // above 1.
    m.Kml.DayCount = 1;
    out.Open(path);
    out.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.Line(std::string("<kml xmlns=\"") + kKmlNamespace + "\">");
    out.Line("<!--  File type " + IntToText(m.ProgramMode) + "-" + IntToText(m.TrackFileType) + "-" +
             IntToText(m.WptFileType) + "-" + IntToText(m.OutputMode) + " created with Molvar version " +
             MarkupComment(m.VersionText) + "  -->");
    out.Line("<Folder>");
    out.Line("<name>" + MarkupText(GetTrackTitle(m)) + "</name>");
    if (m.ProgramMode == kModeAgw) out.Line("  <open>1</open>");
    out.Line("");

    // The legend overlay only appears when colour varies by speed. Its image is looked up in the
    // program folder.
    if (m.ColorVaryMode == kColorBySpeed) {
      out.Line("<ScreenOverlay>");
      out.Line("<name>Legend</name>");
      out.Line("<Icon>");
      out.Line("<href>" + MarkupText(m.ProgramPath("SpeedLegend.jpg")) + "</href>");
      out.Line("</Icon>");
      out.Line("<overlayXY x= \"0\" y=\"1\" xunits=\"fraction\" yunits=\" fraction\"/>");
      out.Line("<screenXY x=\"0\" y=\" 1\" xunits=\" fraction\" yunits=\" fraction\"/>");
      out.Line("<rotationXY x=\"0\" y=\"0\" xunits=\" fraction\" yunits=\" fraction\"/>");
      out.Line("<size x=\"0\" y=\"0\" xunits=\" fraction\" yunits=\" fraction\"/>");
      out.Line("</ScreenOverlay>");
      out.Line("<open>1</open>");
    }

    const TrackStore& track = m.Track;
    const int32_t count = track.StoredCount();
    // For an APRS web track without start and finish markers, the station's last position gets a
    // placemark under its call sign.
    if (m.ProgramMode == kModeAprsWeb && !f.chkStartFinish.Checked() && count >= 1) {
      const TrackPoint& last = track.at(count);
      int32_t alt = last.Altitude;
      WriteKmlPlacemark(m, out, m.Aprs.StationCallSign, last.Longitude, last.Latitude, alt, "FFFFFF", 0);
    }

    if (m.ProgramMode != kModeConvertWaypoints && count >= 1) {
      if (f.chkDetailed.Checked()) WriteDetailedData(m, out);
      if (f.chkStartFinish.Checked()) {
        const TrackPoint& first = track.at(1);
        // Start and finish use m.AltitudeMode, while the fastest point below reads the altitude
        // combo's index directly.
        int32_t alt = PlacemarkAltitude(m, first, m.AltitudeMode);
        WriteKmlPlacemark(m, out, "Start " + FromFirstBlank(first.DateTime.view()), first.Longitude, first.Latitude,
                          alt, "00FF00", 1);
        const TrackPoint& last = track.at(count);
        std::string name = "Finish ";
        const std::string time = FromFirstBlank(last.DateTime.view());
        if (!time.empty()) {
          name += time + " " + FormatPattern(last.Distance * m.UnitFactor, "0.00") + m.DistanceUnitLabel;
        }
        alt = PlacemarkAltitude(m, last, m.AltitudeMode);
        WriteKmlPlacemark(m, out, name, last.Longitude, last.Latitude, alt, "0000FF", 2);
      }
      if (f.chkFastest.Checked()) {
        // A FastestIndex outside 1..count falls back to point 1.
        const int32_t k = m.Speed.FastestIndex >= 1 && m.Speed.FastestIndex <= count ? m.Speed.FastestIndex : 1;
        const TrackPoint& p = track.at(k);
        int32_t alt = PlacemarkAltitude(m, p, f.comboAltitude.ListIndex);
        WriteKmlPlacemark(m, out,
                          "Fastest (" + FormatPattern(p.Speed * m.UnitFactor, "0.0") + m.SpeedUnitLabel +
                              " at point " + IntToText(k) + ")",
                          p.Longitude, p.Latitude, alt, "FFFFFF", 3);
      }
    }
    return 0;
  } catch (const std::exception& e) {
    ShowBug(m, "WriteKmlHeader", e);
    out.Abandon();
    // The function returns 0 on success, or the error number after the file has been abandoned.
    return static_cast<int16_t>(ErrorNumberOf(e));
  }
}

void InsertAltitudeMode(Molvar& m, OutputFile& out, int32_t altitude) {
  auto& f = m.frmMain;
  try {
    f.AltLabel.Visible = false;
    // The question is asked only once per output, since AltitudeWarned stays set. It is asked only
    // for track conversion or Garmin input with an absolute or extruded mode at a zero altitude.
    if (altitude == 0 && (m.ProgramMode == kModeConvertTracks || m.ProgramMode == kModeGarmin) &&
        (m.AltitudeMode == kAltitudeAbsolute || m.AltitudeMode == kAltitudeExtruded) && !m.Kml.AltitudeWarned) {
      const int answer = m.platform.MsgBox(
          "There is no altitude information present.\r\n"
          "Do you want me to select \"Clamped to ground\" altitude mode instead?\r\n"
          "If you select \"No\" then GoogleEarth may plot the track incorrectly.",
          " Altitude warning...", MsgButtons::YesNo, MsgIcon::Exclamation);
      m.Kml.AltitudeWarned = true;
      // Answering yes switches the mode to clamped for every later geometry and sets the combo to
      // match.
      if (answer == kAnswerYes) {
        m.AltitudeMode = kAltitudeClamped;
        f.comboAltitude.ListIndex = 0;
      }
    }
    switch (m.AltitudeMode) {
      // The clamped mode returns early, and an unknown mode writes nothing. In both cases the
      // altitude label stays hidden.
      case kAltitudeClamped: out.Line("    <tessellate>1</tessellate><altitudeMode>clampedToGround</altitudeMode>"); return;
      case kAltitudeAbsolute: out.Line("    <altitudeMode>absolute</altitudeMode>"); break;
      case kAltitudeExtruded: out.Line("    <altitudeMode>absolute</altitudeMode> <extrude>1</extrude>"); break;
      case kAltitudeSpeed: out.Line("    <altitudeMode>relativeToGround</altitudeMode> <extrude>1</extrude>"); break;
      default: return;
    }
    if (m.ProgramMode == kModeConvertWaypoints) f.AltLabel.Visible = true;
  } catch (const std::exception& e) {
    ShowBug(m, "InsertAltitudeMode", e);
  }
}

void WriteLookAt(Molvar& m, OutputFile& out, double longitude, double latitude, int heading) {
  out.Line("<LookAt>");
  out.Line("  <longitude>" + DoubleToText(longitude) + "</longitude>");
  out.Line("  <latitude>" + DoubleToText(latitude) + "</latitude>");
  // The eye altitude box is in display units; dividing by AltitudeFactor gives the range, rounded
  // to a whole number.
  out.Line("  <range>" + FormatPattern(Val(m.frmMain.txtEyeAlt.Text) / m.AltitudeFactor, "0") + "</range>");
  out.Line("  <tilt>" + MarkupText(m.frmMain.txtTilt.Text) + "</tilt>");
  out.Line("  <heading>" + IntToText(heading) + "</heading>");
  out.Line("</LookAt>");
  out.Line("");
}

bool WriteKmlFooter(Molvar& m, OutputFile& out) {
  auto& f = m.frmMain;
  try {
    int heading = 0;
    // In real-time NMEA, the north-up option (index 1) fixes the heading at 0, and otherwise it
    // follows the current course. Other modes take the heading box.
    if (m.ProgramMode == kModeRealTimeNmea) {
      heading = SelectedIndex(f.optNorthUp) == 1 ? 0 : TextBoxInt(m.Nmea.Fields.CourseText);
    } else {
      heading = TextBoxInt(f.txtHeading.Text);
    }
    const int32_t count = m.Track.StoredCount();
    // AGW writes its own LookAt on the centre station, so the footer skips it, as it does for
    // waypoint conversion and an empty track. Live and APRS web views look at the newest point,
    // and the others at the first.
    if (m.ProgramMode != kModeConvertWaypoints && m.ProgramMode != kModeAgw && count >= 1) {
      const bool atLast = m.ProgramMode == kModeRealTimeNmea || m.ProgramMode == kModeAprsWeb;
      const TrackPoint& p = m.Track.at(atLast ? count : 1);
      WriteLookAt(m, out, p.Longitude, p.Latitude, heading);
    }
    out.Line("</Folder>");
    out.Line("</kml>");
    out.Close();

    std::string& info = f.txtInfo.Text;
    // The status line is replaced only for these modes. Other modes only have the
    // skipped-positions note appended to what the box already holds.
    if (m.ProgramMode == kModeConvertWaypoints) {
      info = " Created " + IntToText(m.Waypoints.WptCount) + " placemarks.";
    } else if (m.ProgramMode == kModeConvertTracks || m.ProgramMode == kModeGarmin ||
               m.ProgramMode == kModeAprsWeb) {
      info = " Processed " + IntToText(m.Track.PointCount) + " trackpoints.";
      if (!f.chkCollapse.Checked()) info += " (" + IntToText(m.Kml.SegmentCount) + " segments)";
      if (m.Kml.DayCount > 1) info += " (" + IntToText(m.Kml.DayCount) + " days)";
    }
    info += SkippedPositionsNote(m);
    // The output name is left out for the live NMEA and AGW modes.
    if (m.ProgramMode != kModeRealTimeNmea && m.ProgramMode != kModeAgw) info += " Output: " + m.OutputName;
    return true;
  } catch (const std::exception& e) {
    out.Abandon();
    ShowBug(m, "WriteKmlFooter", e);
    return false;
  }
}

}  // namespace molvar
