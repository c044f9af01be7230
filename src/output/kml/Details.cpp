/*
 * Writes the "Details" KML document: a dot style whose balloon names the output file, then one
 * placemark per track point from DetailStart on, grouped in nested Documents per segment.
 * NextDetailSegment keeps day and segment counters in m.Detail. It must first be called with i =
 * 1, which resets them, and then with rising indices. WriteKmlHeader calls this before the start,
 * finish and fastest placemarks.
 */
#include "output/kml/Details.h"

#include <array>

#include "core/DateTime.h"
#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Segments.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr std::array<const char*, 10> kQuality = {"Invalid",  "GPS fix (SPS)", "DGPS fix", "PPS fix",    "Fixed RTK",
                                                  "Float RTK", "Estimated",     "Manual",   "Simulation", "EGNOS"};
constexpr std::string_view kNoTime = "2006-01-01 00:00:00";

}  // namespace

void DetailStartIndex(Molvar& m) {
  const int32_t count = m.Track.StoredCount();
  int32_t start = 1;
  if (m.ProgramMode == kModeRealTimeNmea) {
    const int32_t limit = TextBoxInt(m.frmMain.txtTrkLimit.Text);
    // Only real-time NMEA shows just the last txtTrkLimit points. With 500 stored points and a
    // limit of 100, the start is 401. A limit of 1 shows all points. A limit of 0 gives 501, which
    // is clamped to 500. A limit above 500 is clamped to 1.
    start = limit == 1 ? 1 : static_cast<int32_t>(static_cast<int64_t>(count) - limit + 1);
    if (start > count) start = count;
    if (start < 1) start = 1;
  }
  m.Detail.DetailStart = start;
}

int32_t NextDetailSegment(Molvar& m, int32_t i) {
  DetailState& d = m.Detail;
  const TrackStore& track = m.Track;
  // A day boundary is marked by DayCtr 1 on the previous point. The day counter advances on it
  // whether or not segments are collapsed.
  const bool dayEnded = i > 1 && track.Exists(i - 1) && track[i - 1].DayCtr == 1;
  if (i == 1) {
    d.DetailDayNumber = 1;
    d.DetailSegmentNumber = 1;
  } else if (dayEnded) {
    ++d.DetailDayNumber;
  }
  if (i == 1) return 1;
  // With collapsing, segments follow days: a new one starts only after a day boundary, and its
  // number is set equal to the day number.
  if (m.frmMain.chkCollapse.Checked()) {
    if (!dayEnded) return 0;
    d.DetailSegmentNumber = d.DetailDayNumber;
    return d.DetailSegmentNumber;
  }
  // Without collapsing, each point flagged 1 opens the next segment. With flags at points 40 and
  // 90, those points return 2 and 3, and all others return 0.
  if (track.Exists(i) && track[i].Flag == 1) return ++d.DetailSegmentNumber;
  return 0;
}

void WriteDetailedData(Molvar& m, OutputFile& out) {
  if (m.OutputMode == kOutputGoogleMaps) return;
  auto& f = m.frmMain;
  try {
    const std::string alpha = Hex2(m.TransparencyLevel);
    out.Line("<!--  Beginning of detailed data  -->");
    out.Line("<Document>");
    out.Line("<name>Details</name>");
    out.Line("<Style id=\"dot\">");
    out.Line("  <IconStyle>");
    if (f.chkHalfSize.Checked()) out.Line("  <scale>0.5</scale>");
    out.Line("  <color>" + alpha + "FFFFFF</color>");
    out.Line("    <Icon>");
    out.Line("    <href>root://icons/palette-4.png</href>");
    out.Line("      <x>32</x>");
    out.Line("      <y>128</y>");
    out.Line("      <w>32</w>");
    out.Line("      <h>32</h>");
    out.Line("    </Icon>");
    out.Line("  </IconStyle>");
    out.Line("  <BalloonStyle>");
    out.Line("   <text>&lt;b&gt;");
    out.Line("File " + MarkupText(FileNameOf(out.Path())) + " details");
    out.Line("&lt;/b&gt;&lt;br /&gt;$[description]</text>");
    out.Line("  </BalloonStyle>");
    out.Line("</Style>");
    out.Line("");
    out.Line("<Document>");
    // This call with i = 1 resets the counters and names the first segment. When the loop starts
    // at 1 it calls again, but the i > 1 test below stops a second opening.
    out.Line("<name>Segment #" + IntToText(NextDetailSegment(m, 1)) + "</name>");

    DetailStartIndex(m);
    const bool threshold = f.chkUseThreshold.Checked();
    const int32_t limit = TextBoxInt(f.txtSpeedThreshold.Text);
    const TrackStore& track = m.Track;
    const int32_t count = track.StoredCount();
    // Each line is built in the output buffer itself: a point costs no allocation.
    std::string& line = out.Text();
    const auto endLine = [&out] { out.EndLine(); };
    for (int32_t i = m.Detail.DetailStart; i <= count; ++i) {
      const TrackPoint& p = track[i];
      const int32_t n = NextDetailSegment(m, i);
      line.append("<!--  Detailed data #");
      AppendInt(line, i);
      line.append("  -->");
      endLine();
      if (n > 0 && i > 1) {
        out.Line("</Document>");
        out.Line("");
        out.Line("<Document>");
        line.append("<name>Segment #");
        AppendInt(line, n);
        line.append("</name>");
        endLine();
      }
      out.Line("<Placemark>");
      line.append("  <description><![CDATA[Point no. ");
      AppendInt(line, i);
      endLine();
      const std::string_view time = p.DateTime.view();
      if (time != kNoTime) {
        // For a stored time on that date, only the part from character 12 on is shown, that is the
        // text after the date and its blank.
        if (Contains(time, "2006-01-01")) {
          line.append("  <br></br>Time: ");
          AppendMarkupCdata(line, Mid(time, 12));
        } else {
          line.append("  <br></br>");
          AppendMarkupCdata(line, time);
        }
        endLine();
      }
      line.append("  <br></br>Speed: ");
      AppendPattern(line, p.Speed * m.UnitFactor, 1, 1);
      line.append(m.SpeedUnitLabel);
      endLine();
      if (!p.PointText.view().empty()) {
        line.append("   <br></br>");
        AppendMarkupCdata(line, p.PointText.view());
        endLine();
      }
      line.append("  <br></br>Distance from start: ");
      AppendPattern(line, p.Distance * m.UnitFactor, 1, 2);
      line.append(m.DistanceUnitLabel);
      // When there is no altitude, the distance line stays open and the "]]>" below closes it on
      // the same line.
      if (p.Altitude > 0) {
        endLine();
        line.append("  <br></br>Altitude: ");
        AppendPattern(line, p.Altitude * m.AltitudeFactor, 1, 0);
        line.append(m.AltitudeUnitLabel);
      }
      line.append("]]>");
      endLine();
      // Band names exist only for 0 to 9, matching the ten entries of kQuality. The raw band
      // number in parentheses is written for any band.
      if (m.ColorVaryMode == kColorBySpeed && TrackTypeHas(m, &TrackFormat::bandIsGpsQuality)) {
        if (p.ColorBand >= 0 && p.ColorBand <= 9) {
          line.append("    <br></br>GPS quality: ");
          line.append(kQuality[static_cast<std::size_t>(p.ColorBand)]);
          endLine();
        }
        line.append(" (");
        AppendInt(line, p.ColorBand);
        line.append(")");
        endLine();
      }
      out.Line("  </description>");
      out.Line("  <styleUrl>#dot</styleUrl>");
      if (threshold && limit > 0) {
        // The comparison uses the speed as displayed with one decimal. With a limit of 50, a shown
        // 55.0 gets style 7, a shown 61.0 gets style 1, and 50.04 shows as 50.0, which is not over
        // the limit and gets no style. A speed of 0 gets style 3.
        const double shown = Val(FormatPattern(p.Speed * m.UnitFactor, "0.0"));
        if (p.Speed == 0) WriteKmlStyle(m, out, 3);
        else if (shown > limit) WriteKmlStyle(m, out, shown > limit + 10.0 ? 1 : 7);
      }
      if (TrackTypeHas(m, &TrackFormat::bandIsIconColour) && p.ColorBand > 0) WriteKmlStyle(m, out, p.ColorBand);
      out.Line("  <Point>");
      InsertAltitudeMode(m, out, p.Altitude);
      line.append("    <coordinates>");
      AppendKmlCoordinate(m, p, line);
      line.append("</coordinates>");
      endLine();
      out.Line("  </Point>");
      out.Line("</Placemark>");
      out.Line("");
    }
    out.Line("</Document>");
    out.Line("</Document>");
    out.Line("<!--  End of detailed data  -->");
    out.Line("");
    out.Line("");
  } catch (const std::exception& e) {
    ShowBug(m, "WriteDetailedData", e);
  }
}

}  // namespace molvar
