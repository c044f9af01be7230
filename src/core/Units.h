#pragma once
// The units and magic values every module shares, each defined once.
#include <cstdint>

namespace molvar {

inline constexpr double kFeetPerMetre = 3.28083;
// The same in hundred-thousandths, for whole-number arithmetic on feet.
inline constexpr int64_t kFeetPerMetreE5 = 328083;
static_assert(kFeetPerMetreE5 == static_cast<int64_t>(kFeetPerMetre * 100000 + 0.5));

inline constexpr double kMphPerKmh = 0.6213712;
inline constexpr double kKnotsPerKmh = 0.5399568;
inline constexpr double kKmhPerKnot = 1.852;

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kKmPerDegree = 111.19892;

// OziExplorer's altitude for "none", in feet.
inline constexpr int32_t kOziNoAltitude = -777;

}  // namespace molvar
