#pragma once
// OziExplorer waypoint lines. (GPX waypoints are read by the markup reader.)
#include <string_view>

namespace molvar {

struct Molvar;

// One OziExplorer waypoint line: adds a waypoint to the store, its label from the chosen source.
void ReadOziWaypointLine(Molvar& m, std::string_view line);

}  // namespace molvar
