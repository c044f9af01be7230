/*
 * Reads a track file line by line into the track store, then writes and offers the output.
 * ReadTrackFile either asks for the input and output files or, after a drop, uses the names
 * TakeDroppedFile already set. It then opens a LineReader with the format's long-line mode, skips
 * the header and hands the rest to ReadLines. Markup formats are read ahead by
 * ReadMarkupTrackLines unless the test box or waypoint conversion needs lines one at a time; other
 * formats go through ReadTrackLine line by line. TrackFrame_Drop turns away KML drops, refused
 * overwrites and extensions that do not match the chosen type before reading.
 */
#include "app/TrackFiles.h"

#include "app/FileChoice.h"
#include "app/TestBox.h"
#include "core/Text.h"
#include "input/LineReader.h"
#include "input/TrackLines.h"
#include "output/Dispatch.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// Lines are echoed only while fewer than this many points are stored, so a long file does not fill
// the test box.
constexpr int32_t kTestBoxPointLimit = 500;

void SkipHeader(Molvar& m, LineReader& in, int16_t type) {
  std::string line;
  if (TrackFormatOf(type)->noStartFinishMarks) {
    m.frmMain.chkStartFinish.Value = 0;
    m.frmMain.chkFastest.Value = 0;
  }
  // Reads and drops up to headerLines lines, stopping early at end of file; a file no longer than
  // its header yields no points.
  for (int i = 0; i < TrackFormatOf(type)->headerLines && in.Next(line); ++i) {
  }
}

// Called before every read, whatever the format, so all three markup readers start each file from
// their reset state.
void ResetReaders(Molvar& m) {
  m.GpxReader.Reset();
  m.XmlReader.Reset();
  m.KmlReader.Reset();
}

// The markup readers find the tags of the lines ahead on a second thread; the test box, which
// echoes lines as the points are stored, needs them one at a time.
bool ReadsAhead(const Molvar& m, int16_t type) {
  return TrackFormatOf(type)->readsMarkup && m.TestMode != kTestModeOn && m.ProgramMode != kModeConvertWaypoints;
}

void ReadLines(Molvar& m, LineReader& in, int16_t type) {
  TrackStore& track = m.Track;
  // The store is refilled from the start; ReadTrackLine appends after PointCount.
  track.PointCount = 0;
  ResetSkippedPositions(m);
  ResetReaders(m);
  if (ReadsAhead(m, type)) {
    ReadMarkupTrackLines(m, type, in);
    return;
  }
  // The markup readers assign the speed band of each point they add themselves.
  const bool assignBands = m.ColorVaryMode == kColorBySpeed && !TrackFormatOf(type)->readsMarkup;
  std::string_view line;
  // lines counts from 1 for the progress display, whether or not a line yields a point.
  for (int64_t lines = 1; in.Next(line); ++lines) {
    ShowProgressAt(m, lines);
    if (m.TestMode == kTestModeOn && track.PointCount < kTestBoxPointLimit) AppendToTestBox(m, line);
    // Comparing PointCount before and after shows whether this line added a point; for example 41
    // before and 42 after gives point 42 its speed band.
    const int32_t before = track.PointCount;
    ReadTrackLine(m, type, line);
    if (assignBands && track.PointCount > before) AssignSpeedBand(m, track.PointCount);
  }
}

}  // namespace

// Returns false when either dialog is cancelled (choice 1), when reading throws, or when writing
// fails; a type without a format reads nothing but still writes.
bool ReadTrackFile(Molvar& m, bool fromDrop) {
  if (!fromDrop) {
    if (ChooseInputFile(m) == 1) return false;
    if (ChooseOutputFile(m) == 1) return false;
  }
  if (m.TestMode == kTestModeOn) m.frmMain.txtTest.Text.clear();
  try {
    NormaliseViewSettings(m);
    const int16_t type = m.TrackFileType;
    // A type without a format entry skips reading, and WriteOutputFile below runs on the store as
    // it stands.
    if (TrackFormatOf(type) != nullptr) {
      LineReader in(m.LastSourceFile,
                    TrackFormatOf(type)->longLinesInPieces ? LongLines::kInPieces : LongLines::kCut);
      SkipHeader(m, in, type);
      ReadLines(m, in, type);
    }
  } catch (const std::exception& e) {
    // Any exception from normalising, opening or reading is shown with this function's name, and
    // no output is written.
    ShowSnag(m, "ReadTrackFile", e);
    return false;
  }
  if (!WriteOutputFile(m)) return false;
  if (m.OutputFormat == kFormatKml) OfferKmlOutput(m);
  return true;
}

std::string TakeDroppedFile(Molvar& m, const std::string& path) {
  m.LastSourceFile = path;
  m.InputName = std::string(FileNameOf(path));
  const long nameDot = InStrRev(m.InputName, ".");
  // A name without a dot keeps the last output and has no extension.
  if (nameDot == 0) return {};
  // InStrRev is 1-based, with 0 for no dot. For path "/t/a.gpx" and name "a.gpx": nameDot 2,
  // pathDot 8-5+2 = 5, Left keeps "/t/a.", and OutputPath becomes "/t/a.kml".
  const long pathDot = static_cast<long>(path.size() - m.InputName.size()) + nameDot;
  m.OutputPath = std::string(Left(path, pathDot)) + "kml";
  m.OutputName = std::string(Left(m.InputName, nameDot)) + "kml";
  // NAME.kml holds KML whatever the last conversion wrote.
  m.OutputFormat = kFormatKml;
  // Everything after the last dot: "a.tar.gpx" gives "GPX".
  return UCase(Mid(m.InputName, nameDot + 1));
}

// TakeDroppedFile runs before any check, so a drop that is turned away has still changed the file
// names and the output format.
void TrackFrame_Drop(Molvar& m, const std::string& path) {
  const std::string extension = TakeDroppedFile(m, path);
  if (extension == "KML") {
    m.platform.MsgBox(
        "Cannot convert a kml file by dragging it.\r\nUse File type of KML, press Read track file button and save to "
        "a different folder. ",
        "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (RefusedOverwrite(m)) return;
  const TrackFormat* format = TrackFormatOf(m.TrackFileType);
  const bool accepted = format != nullptr && !extension.empty() && format->dropExtension == extension;
  if (!accepted) {
    m.platform.MsgBox("Incorrect file type!\r\nChange the file type selection box\r\nto agree with the input file type.",
                      "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // true: the names set by TakeDroppedFile are used without dialogs.
  ReadTrackFile(m, true);
}

}  // namespace molvar
