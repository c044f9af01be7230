#pragma once
// KML track files: the points of each <LineString> and each <gx:Track> (also within a
// <gx:MultiTrack>), each of them a segment of its own. Other coordinates (a Point placemark, a
// polygon) are not track points. The file is read as one stream of tags and text, so a tag or a
// value may run across lines and a line may hold a whole file.
#include <string_view>

namespace molvar {

struct Molvar;

// One line of the file, upper-cased; the reader's state (m.KmlReader) carries what the line leaves
// open to the next one, and a line end counts as white space. Every point but the last that a line
// adds gets its speed band here in speed-colour mode; the driver bands the last.
void ReadKmlLine(Molvar& m, std::string_view line);

}  // namespace molvar
