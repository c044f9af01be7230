/*
 * Walks the stored track as segments and writes each segment as a styled LineString placemark.
 * ForEachSegment keeps SegmentCount, DayCount and CurrentPoint in m.Kml up to date before each
 * callback. SegmentTitle, VaryColorPtr and the style writers read these, so they give the current
 * segment's values only when called during the walk. Every colour is an index 0..9 into
 * ColorTable, prefixed by the alpha from TransparencyLevel.
 */
#include "output/kml/Segments.h"

#include "core/Markup.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "state/Molvar.h"

namespace molvar {

void ForEachSegment(Molvar& m, const std::function<void(int32_t, int32_t)>& segment) {
  KmlState& k = m.Kml;
  const TrackStore& track = m.Track;
  const bool collapsed = m.frmMain.chkCollapse.Checked();
  const int32_t count = track.StoredCount();
  for (int32_t i = 1; i <= count; ++i) {
    // A new day starts at point i when point i-1 has DayCtr 1.
    const bool dayEnded = i > 1 && track[i - 1].DayCtr == 1;
    if (i == 1) {
      k.DayCount = 1;
      k.SegmentCount = 1;
    } else if (dayEnded) {
      ++k.DayCount;
    }
    if (!collapsed) {
      k.CurrentPoint = i;
      // Uncollapsed, a segment starts at point 1 or at any point flagged 1, and its count is that
      // point's SegCtr. CurrentPoint is updated only in this branch.
      if (i == 1 || track[i].Flag == 1) {
        if (i > 1) ++k.SegmentCount;
        segment(i, track[i].SegCtr);
      }
    } else if (i == 1 || dayEnded) {
      // Collapsed, each day is one segment, so SegmentCount follows DayCount and the count is the
      // day's DayCtr.
      if (i > 1) k.SegmentCount = k.DayCount;
      segment(i, track[i].DayCtr);
    }
  }
}

void WriteKmlSegments(Molvar& m, OutputFile& out) {
  ForEachSegment(m, [&m, &out](int32_t start, int32_t count) { WriteKmlTrackSegment(m, out, start, count); });
}

std::string SegmentTitle(Molvar& m, int32_t startIndex) {
  const TrackPoint& p = m.Track.at(startIndex);
  // The title is "#", the segment number, the timestamp from position 12 on, and the point count
  // in brackets. In Google Maps mode the user is asked once per segment and may replace it.
  std::string name = "#" + IntToText(m.Kml.SegmentCount) + " " + std::string(Mid(p.DateTime.view(), 12)) + " (" +
                     IntToText(m.frmMain.chkCollapse.Checked() ? p.DayCtr : p.SegCtr) + ")";
  if (m.OutputMode == kOutputGoogleMaps) {
    name = m.platform.InputBox("Overwrite the segment title for Google Maps if you wish...", "Track title", name);
  }
  return name;
}

int16_t VaryColorPtr(Molvar& m, int16_t selector) {
  long result = 0;
  if (selector > 0) {
    // Selectors 1..10 map straight to 0..9.
    result = selector - 1;
  } else {
    switch (m.ColorVaryMode) {
      // Segment and date modes step through the ten colours from UserColorPointer: segment 4 with
      // pointer 8 gives (3 + 8) % 10 = 1.
      case kColorBySegment: result = (m.Kml.SegmentCount - 1L + m.UserColorPointer) % 10; break;
      case kColorByDate: result = (m.Kml.DayCount - 1L + m.UserColorPointer) % 10; break;
      case kColorBySpeed: {
        const int32_t next = m.Kml.CurrentPoint + 1;
        // A one-point track has no following point; its own band stands in.
        const int32_t k = m.Track.Exists(next) ? next : m.Kml.CurrentPoint;
        result = m.Track.Exists(k) ? m.Track[k].ColorBand : 0;
        break;
      }
      default: result = m.UserColorPointer; break;
    }
  }
  // Any value outside 0..9 is reported and replaced by 0, so the ColorTable index stays in range.
  if (result < 0 || result > 9) {
    m.platform.MsgBox("VaryColorPtr out of range: \r\n" + IntToText(result), " Error!", MsgButtons::OK,
                      MsgIcon::Exclamation);
    result = 0;
  }
  return static_cast<int16_t>(result);
}

std::string TrackColorString(Molvar& m, int16_t selector, int16_t entry) {
  int16_t index = 0;
  // Speed mode and selector 0 always use the vary rules. Otherwise an entry in 0..9 is used as is;
  // WriteKmlStyle passes 0, so a positive selector gives line colour 0.
  if (m.ColorVaryMode == kColorBySpeed || selector <= 0) {
    index = VaryColorPtr(m, 0);
  } else {
    index = entry >= 0 && entry <= 9 ? entry : VaryColorPtr(m, entry + 1);
  }
  return Hex2(m.TransparencyLevel) + m.ColorTable[static_cast<std::size_t>(index)];
}

void WriteKmlStyle(Molvar& m, OutputFile& out, int16_t selector) {
  out.Line("  <Style>");
  if (m.OutputMode == kOutputGoogleEarth) {
    out.Line("    <IconStyle>");
    if (m.frmMain.chkHalfSize.Checked()) out.Line("      <scale>0.5</scale>");
    // The icon file number is the colour index VaryColorPtr gives for this selector.
    out.Line("      <Icon><href>" + MarkupText(m.ProgramPath("Icons/" + IntToText(VaryColorPtr(m, selector)) + ".png")) +
             "</href></Icon>");
    out.Line("    </IconStyle>");
  }
  const std::string colour = TrackColorString(m, selector, 0);
  out.Line("    <LineStyle>");
  out.Line("      <color>" + colour + "</color>");
  out.Line("      <width>" + IntToText(m.frmMain.sldrWidth.Value) + "</width>");
  out.Line("    </LineStyle>");
  // Extruded and speed-as-altitude modes fill the wall below the line with the same colour as the
  // line.
  if (m.AltitudeMode == kAltitudeExtruded || m.AltitudeMode == kAltitudeSpeed) {
    out.Line("    <PolyStyle id=\"khPolyStyle566\"> <color>" + colour + "</color> </PolyStyle>");
  }
  out.Line("  </Style>");
}

void AppendKmlCoordinate(const Molvar& m, const TrackPoint& p, std::string& line) {
  AppendDouble(line, p.Longitude);
  line.push_back(',');
  AppendDouble(line, p.Latitude);
  line.push_back(',');
  // In speed mode the height is SpeedGain times speed, written as a double; otherwise it is the
  // point's integer altitude. No trailing separator is added.
  if (m.AltitudeMode == kAltitudeSpeed) {
    AppendDouble(line, m.SpeedGain * p.Speed);
  } else {
    AppendInt(line, p.Altitude);
  }
}

void WriteKmlTrackSegment(Molvar& m, OutputFile& out, int32_t startIndex, int32_t count) {
  try {
    const TrackStore& track = m.Track;
    out.Line("<!--  Write segment number " + IntToText(m.Kml.SegmentCount) + "  -->");
    out.Line("<Placemark>");
    out.Line("  <name>" + MarkupText(SegmentTitle(m, startIndex)) + "</name>");
    if (m.OutputMode == kOutputGoogleEarth) out.Line("  <styleUrl>root://styles#default</styleUrl>");
    WriteKmlStyle(m, out, 0);
    out.Line("  <LineString>");
    // The altitude mode follows the segment's first point.
    InsertAltitudeMode(m, out, track.at(startIndex).Altitude);
    out.Line("    <coordinates>");
    // The end is inclusive and is summed in 64 bits so it cannot overflow. For example, start 10
    // with count 5 writes points 10..15 when they are stored.
    const int64_t end = static_cast<int64_t>(startIndex) + count;
    const int32_t last = track.StoredCount();
    for (int64_t j64 = startIndex; j64 <= end && j64 <= last; ++j64) {
      const TrackPoint& p = track[static_cast<int32_t>(j64)];
      std::string& line = out.Text();
      line.append("    ");
      AppendKmlCoordinate(m, p, line);
      line.push_back(' ');
      out.EndLine();
    }
    out.Line("    </coordinates>");
    out.Line("  </LineString>");
    out.Line("</Placemark>");
    out.Line("");
  } catch (const std::exception& e) {
    ShowBug(m, "WriteKmlTrackSegment", e);
  }
}

}  // namespace molvar
