/*
 * Parses a timestamp only when its text differs from the text parsed last; otherwise returns the
 * remembered result.
 */
#include "core/SpeedDistance.h"

namespace molvar {

std::optional<TimeSeconds> ParsedTimeCache::Parse(std::string_view t) {
  // The first call always parses, since valid starts false; an empty result is remembered too.
  if (!valid || text != t) {
    text.assign(t);
    value = ParseDateTime(t);
    valid = true;
  }
  return value;
}

}  // namespace molvar
