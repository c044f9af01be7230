#pragma once
// Markup track files read one line at a time: GPX and the simple XML track format, read as markup
// whatever their layout: elements may share a line or run over several, carry namespace prefixes,
// and points may end with "/>"; text values have their references and CDATA sections resolved.
#include <cstdint>
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;
class LineReader;

// Track mode (ProgramMode "Convert track files") stores a TrackPoint when a point element ends;
// waypoint mode (ProgramMode "Convert waypoint files") stores a waypoint. A GPX file without a
// track point has its route points read as the track when its "</gpx>" is reached.
void ReadGpxLine(Molvar& m, std::string_view line);
void ReadXmlLine(Molvar& m, std::string_view line);

// The remaining lines of a GPX or XML track file in track mode, with the same points, messages
// and errors, in the same order, as ReadGpxLine or ReadXmlLine called on each line; the tags
// are found on a second thread while this one stores the points.
void ReadGpxTrackLines(Molvar& m, LineReader& in);
void ReadXmlTrackLines(Molvar& m, LineReader& in);


}  // namespace molvar
