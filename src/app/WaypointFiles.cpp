/*
 * Converts a waypoint file, writing each waypoint to the output as soon as the reader adds it.
 * ReadWaypointFile picks the files unless they came from a drop, then restarts the waypoint store
 * and the GPX reader. ReadLines skips the Ozi header, feeds each line to the Ozi or GPX line
 * reader, and starts the output with the first new waypoint. EndOutput finishes the file in the
 * way its output format needs, and a KML result is then offered. WptFrame_Drop reads only when the
 * dropped file's extension matches the chosen waypoint type.
 */
#include "app/WaypointFiles.h"

#include "app/FileChoice.h"
#include "app/TestBox.h"
#include "app/TrackFiles.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "input/LineReader.h"
#include "input/Waypoints.h"
#include "input/XmlTracks.h"
#include "output/Dispatch.h"
#include "output/Gpx.h"
#include "output/Ozi.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// As for tracks, lines are echoed only while fewer than this many waypoints are stored.
constexpr int32_t kTestBoxWaypointLimit = 500;

// False when the output could not be started (its writer has shown why).
bool StartOutput(Molvar& m, OutputFile& out) {
  // The KML header writer reports success as 0; the GPX and Ozi header writers return no status
  // and count as started.
  switch (m.OutputFormat) {
    case kFormatKml: return WriteKmlHeader(m, out, m.OutputPath) == 0;
    case kFormatGpx: WriteGpxHeader(m, out, m.OutputPath); return true;
    default: WriteOziHeader(m, out, m.OutputPath, kOziWaypoints); return true;
  }
}

// True when the file replaced the previous one.
bool EndOutput(Molvar& m, OutputFile& out) {
  // Only the Ozi branch closes the file here and reports the count, e.g. " Created 12 waypoints.";
  // for KML the footer writer's result is passed on.
  switch (m.OutputFormat) {
    case kFormatKml: return WriteKmlFooter(m, out);
    case kFormatGpx: WriteGpxFooter(m, out); return true;
    default:
      out.Close();
      m.frmMain.txtInfo.Text = " Created " + IntToText(m.Waypoints.WptCount) + " waypoints." +
                               SkippedPositionsNote(m) + " Output: " + m.OutputName;
      return true;
  }
}

// False when the output could not be started (its writer has shown why). The output is started
// by the first waypoint, so an input without one leaves the previous file as it was.
bool ReadLines(Molvar& m, LineReader& in, OutputFile& out) {
  const WaypointFormat& format = WaypointFormatOf(m.WptFileType);
  const bool ozi = m.WptFileType == kWptOzi;
  std::string line;
  // Only Ozi files have header lines to skip; for any other type the condition ends the loop
  // before it reads a line.
  for (int i = 0; ozi && i < format.headerLines && in.Next(line); ++i) {
  }
  WaypointStore& waypoints = m.Waypoints;
  while (in.Next(line)) {
    if (m.TestMode == kTestModeOn && waypoints.WptCount < kTestBoxWaypointLimit) AppendToTestBox(m, line);
    // before marks where this line's new waypoints begin; a line may add more than one, so with 3
    // before and 5 after, waypoints 4 and 5 are written.
    const int32_t before = waypoints.WptCount;
    if (ozi) {
      ReadOziWaypointLine(m, line);
    } else {
      ReadGpxLine(m, line);
    }
    // The output is started only while it is not open, by the first line that adds a waypoint.
    if (waypoints.WptCount > before && !out.IsOpen() && !StartOutput(m, out)) return false;
    for (int32_t k = before + 1; k <= waypoints.WptCount; ++k) WriteWaypoint(m, out, k);
  }
  return true;
}

}  // namespace

void WriteWaypoint(Molvar& m, OutputFile& out, int32_t k) {
  Waypoint& w = m.Waypoints.at(k);
  switch (m.OutputFormat) {
    case kFormatKml:
      WriteKmlPlacemark(m, out, w.Label(m.PlacemarkLabelSource), w.WptLongitude, w.WptLatitude, w.WptAltitude,
                        "FFFFFF", kPlacemarkGeneral);
      return;
    case kFormatGpx: WriteGpxWaypoint(m, out, k); return;
    default: WriteOziWaypoint(m, out, k); return;
  }
}

// True only when EndOutput reports the new file in place. A cancelled dialog, a failed start, an
// input without waypoints or an exception gives false.
bool ReadWaypointFile(Molvar& m, bool fromDrop) {
  NormaliseViewSettings(m);
  if (!fromDrop) {
    if (ChooseInputFile(m) == 1) return false;
    if (ChooseOutputFile(m) == 1) return false;
  }
  if (m.TestMode == kTestModeOn) m.frmMain.txtTest.Text.clear();
  // Declared outside the try so the handler can abandon a partly written file.
  OutputFile out;
  bool written = false;
  try {
    LineReader in(m.LastSourceFile);
    m.Waypoints.Restart();
    ResetSkippedPositions(m);
    m.GpxReader.Reset();
    if (!ReadLines(m, in, out)) return false;
    // Still closed after every line: no waypoint was added, nothing was started, and the previous
    // output stays as it was.
    if (!out.IsOpen()) {
      m.frmMain.txtInfo.Text = " No waypoint data found - no file saved.";
      return false;
    }
    written = EndOutput(m, out);
  } catch (const std::exception& e) {
    out.Abandon();
    ShowSnag(m, "ReadWaypointFile", e);
    return false;
  }
  if (written && m.OutputFormat == kFormatKml) OfferKmlOutput(m);
  return written;
}

void WptFrame_Drop(Molvar& m, const std::string& path) {
  const std::string extension = TakeDroppedFile(m, path);
  // KML is not refused here; only a mismatch with the chosen waypoint type stops the read.
  if (extension != WaypointFormatOf(m.WptFileType).dropExtension) {
    m.platform.MsgBox("Incorrect file type!\r\nChange the file type button\r\nto agree with the input file type.",
                      "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  ReadWaypointFile(m, true);
}

}  // namespace molvar
