/*
 * Settles the input and output files of a conversion: TakeInputFile and TakeOutputFile record
 * paths and names in Molvar, and the output's extension picks the output format. TakeOutputFile
 * refuses an output that is the input file itself, or a format the input type cannot go to, each
 * time with a message box. ChooseInputFile and ChooseOutputFile wrap these in file dialogs and
 * remember the folder per mode; both return 0 when a file was taken, else 1.
 */
#include "app/FileChoice.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/Numbers.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

bool InWaypointMode(const Molvar& m) { return m.ProgramMode == kModeConvertWaypoints; }

// The same inode when both exist; otherwise the same path once links and dots are resolved.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // equivalent reports an error, and false, when either path is missing, so an output not yet
  // written falls through to the path comparison.
  if (fs::equivalent(a, b, error)) return true;
  if (fs::exists(a, error) && fs::exists(b, error)) return false;
  const fs::path resolvedA = fs::weakly_canonical(a, error);
  // weakly_canonical resolves the existing leading part and normalises the rest; if it fails, only
  // identical texts count as the same file.
  if (error) return a == b;
  const fs::path resolvedB = fs::weakly_canonical(b, error);
  if (error) return a == b;
  return resolvedA == resolvedB;
}

}  // namespace

std::string_view TrackFileFilter(int trackFileType) {
  const TrackFormat* format = TrackFormatOf(trackFileType);
  return format != nullptr ? format->filter : std::string_view();
}

std::string_view WaypointFileFilter(int wptFileType) { return WaypointFormatOf(wptFileType).filter; }

void TakeInputFile(Molvar& m, const std::string& path) {
  m.LastSourceFile = path;
  m.InputName = std::string(FileNameOf(path));
  const long dot = InStrRev(m.InputName, ".");
  // The proposed output name keeps the dot: for "walk.gpx" InStrRev gives 5, Left keeps "walk."
  // and the name becomes "walk.kml". A name without a dot leaves OutputName as it was.
  if (dot > 0) m.OutputName = std::string(Left(m.InputName, dot)) + "kml";
}

bool TakeOutputFile(Molvar& m, const std::string& path) {
  m.OutputPath = path;
  m.OutputName = std::string(FileNameOf(path));
  m.OutputFormat = OutputFormatOfName(path, m.OutputFormat);
  // Path, name and format stay changed even when a refusal below returns false; an unknown
  // extension kept the earlier format.
  if (RefusedOverwrite(m)) return false;
  if (const auto refusal = RefusedCombination(m); !refusal.empty()) {
    m.platform.MsgBox(refusal, " Error!...", MsgButtons::OK, MsgIcon::Information);
    return false;
  }
  return true;
}

int16_t ChooseInputFile(Molvar& m) {
  const bool waypoints = InWaypointMode(m);
  FileDialogRequest request;
  request.title = waypoints ? "Open waypoint file" : "Open track file";
  request.filter = std::string(waypoints ? WaypointFileFilter(m.WptFileType) : TrackFileFilter(m.TrackFileType));
  request.initialFolder = waypoints ? m.InputWaypointPath : m.InputTrackPath;
  const auto chosen = m.platform.OpenFileDialog(request);
  if (!chosen || chosen->empty()) return 1;

  TakeInputFile(m, *chosen);
  const std::string folder(FolderOf(m.LastSourceFile));
  // Only a path with a folder part updates the folder this mode's next dialog opens in.
  if (!folder.empty()) (waypoints ? m.InputWaypointPath : m.InputTrackPath) = folder;
  return 0;
}

int16_t OutputFormatOfName(std::string_view name, int16_t previous) {
  const std::string_view fileName = FileNameOf(name);
  const long dot = InStrRev(fileName, ".");
  if (dot == 0) return previous;
  // Upper-case names ("TRACK.GPX") select their format too.
  const std::string extension = LCase(Mid(fileName, dot + 1));
  for (const OutputFormatRow& row : kOutputFormats) {
    for (const std::string_view known : row.extensions) {
      if (!known.empty() && known == extension) return row.format;
    }
  }
  return previous;
}

bool RefusedOverwrite(Molvar& m) {
  if (!SameFile(m.LastSourceFile, m.OutputPath)) return false;
  m.platform.MsgBox("Attempting to overwrite file.\r\nUse the Read track file button and save to a different folder. ",
                    "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
  return true;
}

std::string_view RefusedCombination(const Molvar& m) {
  if (m.ProgramMode == kModeConvertTracks) {
    const TrackFormat* format = TrackFormatOf(m.TrackFileType);
    if (format != nullptr && format->refusedOutput == m.OutputFormat) return format->refusal;
  } else if (m.ProgramMode == kModeConvertWaypoints) {
    const WaypointFormat& format = WaypointFormatOf(m.WptFileType);
    if (format.refusedOutput == m.OutputFormat) return format.refusal;
  }
  return {};
}

int16_t ChooseOutputFile(Molvar& m) {
  const bool waypoints = InWaypointMode(m);
  FileDialogRequest request;
  request.title = "Save output file";
  request.filter = waypoints ? "Save to GE (*.kml)|*.kml|Save to GPX (*.gpx)|*.gpx"
                             : "Save to GE (*.kml)|*.kml|Save to GPX (*.gpx)|*.gpx|Save to Ozi (*.plt)|*.plt";
  request.initialFolder = waypoints ? m.OutputPlacemarkPath : m.OutputTrackPath;
  request.proposedName = TitleFromFileName(m);
  const auto chosen = m.platform.SaveFileDialog(request);
  if (!chosen || chosen->empty()) return 1;

  if (!TakeOutputFile(m, *chosen)) return 1;
  const std::string folder(FolderOf(m.OutputPath));
  // Track conversion, Garmin and APRS web output share one remembered folder; other modes keep
  // none.
  switch (m.ProgramMode) {
    case kModeConvertTracks:
    case kModeGarmin:
    case kModeAprsWeb: m.OutputTrackPath = folder; break;
    case kModeConvertWaypoints: m.OutputPlacemarkPath = folder; break;
    default: break;
  }
  return 0;
}

void NormaliseViewSettings(Molvar& m) {
  auto& f = m.frmMain;
  // Only out-of-range values are replaced: eye altitude below 100 becomes 100, tilt outside 0 to
  // 90 becomes 45, heading outside 0 to 360 becomes 0.
  if (Val(f.txtEyeAlt.Text) < 100) f.txtEyeAlt.Text = "100";
  const double tilt = Val(f.txtTilt.Text);
  if (tilt < 0 || tilt > 90) f.txtTilt.Text = "45";
  const double heading = Val(f.txtHeading.Text);
  if (heading < 0 || heading > 360) f.txtHeading.Text = "0";
}

}  // namespace molvar
