#pragma once
// What the speed pass keeps between points, and the constants of its arithmetic.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace molvar {

// One parsed timestamp remembered, since consecutive calls read the same text twice.
struct ParsedTimeCache {
  std::string text;
  std::optional<TimeSeconds> value;
  bool valid = false;
  std::optional<TimeSeconds> Parse(std::string_view t);
};

struct SpeedState {
  int16_t LastBand = 0;
  int32_t FastestIndex = 0;
  ParsedTimeCache previousTime;
  ParsedTimeCache currentTime;
};

}  // namespace molvar
