#pragma once
// "Refresh output": the last output written again from the data held.
namespace molvar {

struct Molvar;

// Tracks through the dispatcher; waypoints always as KML, each at the eye altitude.
void RefreshOutput(Molvar& m);

}  // namespace molvar
