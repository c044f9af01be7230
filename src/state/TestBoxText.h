#pragma once
// The test box's text, which every module in test mode appends to.
#include <cstddef>
#include <string_view>

namespace molvar {

struct Molvar;

inline constexpr std::size_t kTestBoxLimit = 1u << 20;

// Appends `text` and CR LF to txtTest. The box keeps at most kTestBoxLimit characters: the oldest
// lines go first, so a long session in test mode cannot grow without bound.
void AppendToTestBox(Molvar& m, std::string_view text);

}  // namespace molvar
