#pragma once
// Markup track files read one line at a time: GPX and the simple XML track format. Tags are
// found by searching the line, so a value must stand on the line of its opening tag.
#include <cstdint>
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;
class LineReader;

// Track mode (ProgramMode "Convert track files") stores a TrackPoint when a point element ends;
// waypoint mode (ProgramMode "Convert waypoint files") stores a waypoint.
void ReadGpxLine(Molvar& m, std::string_view line);
void ReadXmlLine(Molvar& m, std::string_view line);

// The remaining lines of a GPX or XML track file in track mode, with the same points, messages
// and errors, in the same order, as ReadGpxLine or ReadXmlLine called on each line; the tags
// are found on a second thread while this one stores the points.
void ReadGpxTrackLines(Molvar& m, LineReader& in);
void ReadXmlTrackLines(Molvar& m, LineReader& in);

// The text without its CDATA wrapper.
std::string StripCdata(std::string_view text);

}  // namespace molvar
