#pragma once
// Cumulative distance and speed of each stored point, speed bands, and the passes that mark days,
// segments and the fastest point before a track is written. Readers and writers both run them.
#include <cstdint>
#include <string_view>

#include "core/DateTime.h"

namespace molvar {

struct Molvar;

void CalcSpeedDistance(Molvar& m, int32_t n);
// The time of the point about to be passed to CalcSpeedDistance, as ParseDateTime reads its
// timestamp `text`: a reader that made the text from the time spares reading it again.
void NoteStampTime(Molvar& m, std::string_view text, TimeSeconds seconds);
void AssignSpeedBand(Molvar& m, int32_t n);
void MarkDays(Molvar& m);
void MarkSegments(Molvar& m);
int32_t FindFastestPoint(const Molvar& m);

}  // namespace molvar
