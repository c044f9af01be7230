#pragma once
// Cumulative distance and speed of each stored point, speed bands, and the passes that mark days,
// segments and the fastest point before a track is written. Readers and writers both run them.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace molvar {

struct Molvar;

// Every point a track file's reader stores passes here once its position is set. A point whose
// position no place has is dropped instead (the store ends before it, a segment it started starts
// at the next point kept) and counted; false then. Live points are never dropped: the live
// handler owns their count.
bool CalcSpeedDistance(Molvar& m, int32_t n);
// Latitude within ±90 and longitude within ±180; NaN and the infinities are not.
bool IsPossiblePosition(double latitude, double longitude);
// Drops the waypoint just added when its position is impossible, and counts it.
void KeepPossibleWaypoint(Molvar& m);
// A new file is being read: nothing of it was skipped yet.
void ResetSkippedPositions(Molvar& m);
// " (N points with impossible positions skipped)" (waypoints in waypoint mode) for the summary line
// of a file read, empty when none were.
std::string SkippedPositionsNote(const Molvar& m);
// The time of the point about to be passed to CalcSpeedDistance, as ParseDateTime reads its
// timestamp `text`: a reader that made the text from the time spares reading it again.
void NoteStampTime(Molvar& m, std::string_view text, TimeSeconds seconds);
void AssignSpeedBand(Molvar& m, int32_t n);
void MarkDays(Molvar& m);
void MarkSegments(Molvar& m);
int32_t FindFastestPoint(const Molvar& m);

}  // namespace molvar
