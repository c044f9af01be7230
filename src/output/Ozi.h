#pragma once
// OziExplorer output: the track-point file (PLT, one line per stored point, segment starts in the
// break field) and the waypoint file (WPT).
#include <cstdint>
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;
class OutputFile;

enum OziFileKinds : int16_t { kOziTrack = 0, kOziWaypoints = 1 };

// Opens `out` on `path` and writes the head of a track (kind 0) or waypoint file (kind 1). The
// caller closes the file after the last line.
void WriteOziHeader(Molvar& m, OutputFile& out, const std::string& path, int16_t kind);
// "lat, lon, break, feet, day number, date, time" of point i.
void WriteOziTrackPoint(Molvar& m, OutputFile& out, int32_t i);
// The lines of every stored point, formatted on two threads for a large track.
void WriteOziTrackPoints(Molvar& m, OutputFile& out);
// Waypoint k of m.Waypoints as one WPT line: number, name, lat, lon, date, symbol, status, map
// display, colours, description, pointer direction, Garmin display, proximity, feet, font size,
// font style, symbol size.
void WriteOziWaypoint(Molvar& m, OutputFile& out, int32_t k);
// The date (selector 0) or the time (selector 1) of a timestamp: the text before or after its
// first blank; both empty when it has no blank.
std::string_view OziDateTimePart(std::string_view text, int16_t part);
// Altitude in whole feet: metres × 3.28083 rounded as the "0" pattern rounds it, or -777 (the
// format's "no altitude") when that is 0, as it is for the store's unknown altitude.
long long OziFeet(int32_t metres);
// A text as one comma-separated field in Windows-1252, as Ozi writes it: a UTF-8 text is
// converted, a character the code page lacks becoming "?"; any other text is already 8-bit and
// keeps its bytes. Commas become the character Ozi reads as a comma inside a field (209), line
// breaks and other control characters become blanks.
std::string OziFieldText(std::string_view text);

}  // namespace molvar
