/*
 * Reads a whole track file into the track store and then writes the output file. The input and
 * output are either chosen by the user or taken from a dropped path, which must match the selected
 * type. After the header lines for that type are skipped, each line goes to its format's reader.
 * GPX and XML instead go through the markup readers' read-ahead path, except in the test box and
 * in waypoint conversion. Each read restarts at point 1 with fresh markup-reader state.
 */
#include "input/TrackReader.h"

#include <array>

#include "app/TestBox.h"
#include "core/Text.h"
#include "input/AprsText.h"
#include "input/CsvTracks.h"
#include "input/FileChoice.h"
#include "input/KelTrack.h"
#include "input/LineReader.h"
#include "input/Nmea.h"
#include "input/OziTrack.h"
#include "input/XmlTracks.h"
#include "output/Dispatch.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// These values index kHeaderLines and kDropExtensions, so all three must keep the same order.
enum TrackFileTypes : int16_t {
  kTypeOzi = 0,
  kTypeGpx = 1,
  kTypeXml = 2,
  kTypeNmea = 3,
  kTypeCsv1 = 4,
  kTypeCsv2 = 5,
  kTypeKml = 6,
  kTypeAprs = 7,
  kTypeKel = 8,
};

// Lines skipped before the first point. For example, an Ozi file (type 0) loses 6 lines, and a CSV
// or Kel file loses 1.
constexpr std::array<int, kTrackFileTypeCount> kHeaderLines = {6, 0, 0, 0, 1, 1, 0, 0, 1};
constexpr std::array<std::string_view, kTrackFileTypeCount> kDropExtensions = {"PLT", "GPX", "XML", "TXT", "CSV",
                                                                               "CSV", "",    "TXT", "TXT"};
// APRS lines of up to this many characters are read whole; longer ones carry a time before the
// packet.
constexpr std::size_t kAprsShortLineLength = 100;
constexpr int32_t kTestBoxPointLimit = 500;

// For KML, the start/finish and fastest options are cleared and everything up to the
// "<LINESTRING>" line is skipped. A file without one is read to its end, so no points are stored.
// Other types stop skipping early at end of file.
void SkipHeader(Molvar& m, LineReader& in, int16_t type) {
  std::string line;
  if (type == kTypeKml) {
    m.frmMain.chkStartFinish.Value = 0;
    m.frmMain.chkFastest.Value = 0;
    while (in.Next(line)) {
      if (Contains(UCase(line), "<LINESTRING>")) return;
    }
    return;
  }
  for (int i = 0; i < kHeaderLines[static_cast<std::size_t>(type)] && in.Next(line); ++i) {
  }
}

// Mirrors the line-reader table, except that KML goes straight to the coordinate reader because
// SkipHeader has already passed "<LINESTRING>". The caller's sentence buffer is reused from line
// to line.
void ReadLine(Molvar& m, int16_t type, std::string_view line, std::string& sentence) {
  switch (type) {
    case kTypeOzi: ReadOziTrackLine(m, line); break;
    case kTypeGpx: ReadGpxLine(m, line); break;
    case kTypeXml: ReadXmlLine(m, line); break;
    case kTypeNmea:
      sentence.assign(line);  // the parser edits its sentence
      ParseNMEA(m, sentence);
      break;
    case kTypeCsv1: ReadOrionCsvLine(m, line); break;
    case kTypeCsv2: ReadCsv2Line(m, line); break;
    case kTypeKml: ReadKmlCoordinateLine(m, UCase(line)); break;
    case kTypeAprs: ReadAprsFileLine(m, line); break;
    case kTypeKel: ReadKelLine(m, line); break;
    default: break;
  }
}

// The GPX and XML readers assign the speed band of each point they add themselves.
bool DriverAssignsSpeedBand(int16_t type) { return type != kTypeGpx && type != kTypeXml; }

void ResetReaders(Molvar& m) {
  m.GpxReader.Reset();
  m.XmlReader.Reset();
}

// The markup readers find the tags of the lines ahead on a second thread; the test box, which
// echoes lines as the points are stored, needs them one at a time.
bool ReadsAhead(const Molvar& m, int16_t type) {
  return (type == kTypeGpx || type == kTypeXml) && m.TestMode != 1 && m.ProgramMode != kModeConvertWaypoints;
}

void ReadLines(Molvar& m, LineReader& in, int16_t type) {
  TrackStore& track = m.Track;
  // Starting again at 0 makes AppendTrackPoint reuse element 1 onward and clear what the last read
  // left there.
  track.PointCount = 0;
  ResetReaders(m);
  if (ReadsAhead(m, type)) {
    if (type == kTypeGpx) {
      ReadGpxTrackLines(m, in);
    } else {
      ReadXmlTrackLines(m, in);
    }
    return;
  }
  std::string_view line;
  std::string sentence;
  while (in.Next(line)) {
    // The echo continues while fewer than 500 points are stored, not for 500 lines.
    if (m.TestMode == 1 && track.PointCount < kTestBoxPointLimit) AppendToTestBox(m, line);
    // A band is given only when the line added a point. A line with no point leaves the count at
    // `before`, and so does a point CalcSpeedDistance dropped.
    const int32_t before = track.PointCount;
    ReadLine(m, type, line, sentence);
    if (m.ColorVaryMode == 3 && track.PointCount > before && DriverAssignsSpeedBand(type))
      AssignSpeedBand(m, track.PointCount);
  }
}

}  // namespace

void ReadAprsFileLine(Molvar& m, std::string_view line) {
  if (line.size() <= kAprsShortLineLength) {
    ReadAprsLine(m, line, kAprsShortLine, "");
    return;
  }
  // The time is 8 characters from position 26 of a "#" line, or the first 19 otherwise. It is
  // discarded when it reaches into the packet, which is shown by its containing ">".
  std::string_view timeText = line.front() == '#' ? Mid(line, 26, 8) : Left(line, 19);
  if (Contains(timeText, ">")) timeText = {};
  const long p = InStr(line, ">");
  // The packet starts after the first ">". A line with no ">", or with ">" as its first character,
  // is skipped.
  if (p > 1) ReadAprsLine(m, Mid(line, p + 1), kAprsPacketText, timeText);
}

void ReadTrackFile(Molvar& m, bool fromDrop) {
  if (!fromDrop) {
    // A result of 1 from either chooser ends the read. A drop skips both because TakeDroppedFile
    // has already set the paths.
    if (ChooseInputFile(m) == 1) return;
    if (ChooseOutputFile(m) == 1) return;
  }
  if (m.TestMode == 1) m.frmMain.txtTest.Text.clear();
  try {
    FixLineEnds(m);
    NormaliseViewSettings(m);
    const int16_t type = m.TrackFileType;
    if (type >= 0 && type < kTrackFileTypeCount) {
      LineReader in(m.LastSourceFile);
      SkipHeader(m, in, type);
      ReadLines(m, in, type);
    }
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadTrackFile", e);
    return;
  }
  WriteOutputFile(m);
}

std::string TakeDroppedFile(Molvar& m, const std::string& path) {
  m.LastSourceFile = path;
  m.InputName = std::string(FileNameOf(path));
  const long nameDot = InStrRev(m.InputName, ".");
  // A name without a dot keeps the last output and has no extension.
  if (nameDot == 0) return {};
  // Example: for "C:\t\a.plt" (10 characters), InputName is "a.plt" and nameDot is 2, so pathDot =
  // 10 - 5 + 2 = 7. That gives the output "C:\t\a.kml" and the extension "PLT".
  const long pathDot = static_cast<long>(path.size() - m.InputName.size()) + nameDot;
  m.OutputPath = std::string(Left(path, pathDot)) + "kml";
  m.OutputName = std::string(Left(m.InputName, nameDot)) + "kml";
  return UCase(Mid(m.InputName, nameDot + 1));
}

void TrackFrame_Drop(Molvar& m, const std::string& path) {
  const std::string extension = TakeDroppedFile(m, path);
  if (extension == "KML") {
    m.platform.MsgBox(
        "Cannot convert a kml file by dragging it.\r\nUse File type of KML, press Read track file button and save to "
        "a different folder. ",
        "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // This can match when a dotless name left the previous output path in place.
  if (m.LastSourceFile == m.OutputPath) {
    m.platform.MsgBox("Attempting to overwrite file.\r\nUse the Read track file button and save to a different folder. ",
                      "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  const int16_t type = m.TrackFileType;
  // The extension is upper-cased, so letter case never matters. The KML type has an empty entry
  // and is never accepted by a drop.
  const bool accepted = type >= 0 && type < kTrackFileTypeCount && !extension.empty() &&
                        kDropExtensions[static_cast<std::size_t>(type)] == extension;
  if (!accepted) {
    m.platform.MsgBox("Incorrect file type!\r\nChange the file type selection box\r\nto agree with the input file type.",
                      "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  ReadTrackFile(m, true);
}

}  // namespace molvar
