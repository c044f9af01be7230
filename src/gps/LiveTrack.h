#pragma once
// Real-time mode's track: each accepted fix becomes a point, nmea.kml is rewritten for it and
// handed to the automatic upload when one is due.
namespace molvar {

struct Molvar;

// Stores the last accepted fix as point PointCount (the caller has counted it), rewrites nmea.kml
// and uploads it when due. Does nothing when no sentence has been accepted yet or no point was
// counted since the last rewrite. The conversion's OutputPath and OutputName stay as they are.
void WriteNmeaKmlFile(Molvar& m);

}  // namespace molvar
