#pragma once
// The line reader of each track type, and the file-line forms of the readers that take other input.
#include <cstdint>
#include <string_view>

namespace molvar {

struct Molvar;
class LineReader;

// One line of a track file of `type` (a TrackFileTypes value) through its reader.
void ReadTrackLine(Molvar& m, int16_t type, std::string_view line);
// The remaining lines of a markup track file, tags found on a second thread.
void ReadMarkupTrackLines(Molvar& m, int16_t type, LineReader& in);

// One line of an NMEA text file.
void ReadNmeaFileLine(Molvar& m, std::string_view line);
// One line of a KML track file, in any letter case.
void ReadKmlFileLine(Molvar& m, std::string_view line);

}  // namespace molvar
