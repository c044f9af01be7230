#include "app/Conversion.h"

#include "app/ControlSettings.h"
#include "app/FileChoice.h"
#include "app/Options.h"
#include "app/Settings.h"
#include "app/TrackFiles.h"
#include "app/WaypointFiles.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// Track types first, then the waypoint types after them.
constexpr int kFirstWaypointType = kTrackFileTypeCount;

// Read like any file, also when it is a pipe.
constexpr std::string_view kStandardInput = "/dev/stdin";

int TypeOfName(std::string_view name) {
  for (int i = 0; i < kTrackFileTypeCount; ++i) {
    if (name == kTrackFormats[static_cast<std::size_t>(i)].name) return i;
  }
  for (std::size_t i = 0; i < kWaypointFormats.size(); ++i) {
    if (name == kWaypointFormats[i].name) return kFirstWaypointType + static_cast<int>(i);
  }
  return -1;
}

// The type an input file's extension implies, or -1 (the settings' track type then holds).
int TypeOfExtension(std::string_view path) {
  const std::string name = LCase(FileNameOf(path));
  const long dot = InStrRev(name, ".");
  if (dot == 0) return -1;
  const std::string_view ext = Mid(name, dot + 1);
  for (int i = 0; i < kTrackFileTypeCount; ++i) {
    const TrackFormat& format = kTrackFormats[static_cast<std::size_t>(i)];
    if (format.impliedByExtension && format.extension == ext) return i;
  }
  for (std::size_t i = 0; i < kWaypointFormats.size(); ++i) {
    const WaypointFormat& format = kWaypointFormats[i];
    if (format.impliedByExtension && format.extension == ext) return kFirstWaypointType + static_cast<int>(i);
  }
  return -1;
}

ConversionResult Usage(std::string error) {
  ConversionResult r;
  r.exitCode = kConversionUsage;
  r.usageError = std::move(error);
  return r;
}

void EnterMode(Molvar& m, int type) {
  if (type >= kFirstWaypointType) {
    CheckProgramModeItem(m, kModeConvertWaypoints);
    SelectWptFileType(m, type - kFirstWaypointType);
    // Speed as altitude has no meaning for waypoints.
    if (m.AltitudeMode == kAltitudeSpeed) SelectAltitudeMode(m, kAltitudeExtruded);
  } else {
    CheckProgramModeItem(m, kModeConvertTracks);
    if (type >= 0) SelectTrackFileType(m, type);
  }
}

}  // namespace

ConversionResult Convert(Molvar& m, const ConversionJob& job) {
  // "-" is standard input, which has no extension to tell its type.
  const std::string input = job.input == "-" ? std::string(kStandardInput) : job.input;
  int type = -1;
  if (!job.type.empty()) {
    type = TypeOfName(job.type);
    if (type < 0) return Usage("unknown type " + job.type);
  } else {
    type = TypeOfExtension(input);
  }

  LoadOptionsOnly(m);
  EnterMode(m, type);
  for (const std::string& text : job.assignments) {
    const auto assignment = ParseControlAssignment(text);
    if (!assignment) return Usage("bad option " + text + " (expected CONTROL=VALUE or CONTROL(INDEX)=VALUE)");
    if (std::string error = ApplyControlAssignment(m, *assignment); !error.empty()) return Usage(error);
  }
  // A converter never opens what it wrote.
  m.frmMain.chkAuto.Value = 0;
  ApplyAutoOpen(m);

  ConversionResult result;
  TakeInputFile(m, input);
  if (TakeOutputFile(m, job.output)) {
    const bool written =
        m.ProgramMode == kModeConvertWaypoints ? ReadWaypointFile(m, true) : ReadTrackFile(m, true);
    result.exitCode = written ? kConversionWritten : kConversionNothingWritten;
  }
  result.info = m.frmMain.txtInfo.Text;
  return result;
}

}  // namespace molvar
