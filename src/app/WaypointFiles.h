#pragma once
// "Read waypoint file": every waypoint goes to the output as it is read.
#include <cstdint>
#include <string>

namespace molvar {

struct Molvar;
class OutputFile;

// `fromDrop`: the file names were set already (a drop or the converter), no dialogs. True when an
// output file was written.
bool ReadWaypointFile(Molvar& m, bool fromDrop);
// Waypoint k of the store in the chosen output (a KML placemark is white, a general marker).
void WriteWaypoint(Molvar& m, OutputFile& out, int32_t k);
// A file dropped on the waypoint frame.
void WptFrame_Drop(Molvar& m, const std::string& path);

}  // namespace molvar
