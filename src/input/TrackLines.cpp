/*
 * Sends one track-file line to the reader for its type through a table indexed by the
 * TrackFileTypes value. It also wraps the NMEA and KML readers so that each takes a plain file
 * line.
 */
#include "input/TrackLines.h"

#include <array>

#include "core/Text.h"
#include "input/AprsText.h"
#include "input/CsvTracks.h"
#include "input/KelTrack.h"
#include "input/KmlTrack.h"
#include "input/Nmea.h"
#include "input/OziTrack.h"
#include "input/XmlTracks.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

using TrackLineReader = void (*)(Molvar&, std::string_view);

// In the order of the format table.
constexpr std::array<TrackLineReader, kTrackFileTypeCount> kLineReaders = {
    ReadOziTrackLine, ReadGpxLine,  ReadXmlLine,     ReadNmeaFileLine, ReadOrionCsvLine,
    ReadCsv2Line,     ReadKmlFileLine, ReadAprsFileLine, ReadKelLine,
};

}  // namespace

void ReadNmeaFileLine(Molvar& m, std::string_view line) {
  // The sentence lives in the program state, so after the call it holds the cleaned form of the
  // last sentence on the line, as ParseNMEA left it.
  std::string& sentence = m.NmeaParser.Sentence;
  sentence.assign(line);  // the parser edits its sentence
  ParseNMEA(m, sentence);
}

void ReadKmlFileLine(Molvar& m, std::string_view line) { ReadKmlLine(m, UCase(line)); }

void ReadTrackLine(Molvar& m, int16_t type, std::string_view line) {
  // An unknown type reads nothing, so the table is only indexed when the type is in range.
  if (TrackFormatOf(type) != nullptr) kLineReaders[static_cast<std::size_t>(type)](m, line);
}

void ReadMarkupTrackLines(Molvar& m, int16_t type, LineReader& in) {
  if (type == kTypeGpx) {
    ReadGpxTrackLines(m, in);
  } else {
    ReadXmlTrackLines(m, in);
  }
}

}  // namespace molvar
