#pragma once
// AGWdata.kml: the stations heard through the AGW packet engine. Moving stations (more than one
// position) with their tracks, stationary ones, and the station to centre the view on.
#include <cstdint>
#include <optional>
#include <string>

#include "state/AgwState.h"

namespace molvar {

struct Molvar;

struct AgwKmlCounts {
  int32_t moving = 0;
  int32_t stationary = 0;
};

// One coordinate line of a station's track: "      lon,lat,0 ".
std::string AgwTrackLine(const AgwTrackPoint& p);

// Writes the stations of m.Agw to `path` through its own OutputFile; the previous file stays
// when the write fails. TargetStation must be set. Nothing when it was not written.
std::optional<AgwKmlCounts> WriteAgwKmlFile(Molvar& m, const std::string& path);

}  // namespace molvar
