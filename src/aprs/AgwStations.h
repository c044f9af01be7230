#pragma once
// The receive side of the AGW station tracking: a monitored frame's position, and the station
// store with its limits (50 stations, 10000 track positions each).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "aprs/AgwFrames.h"
#include "state/AgwState.h"

namespace molvar {

struct Molvar;

inline constexpr std::string_view kAgwStationsExceeded = "Number of allowed stations has been exceeded.";
std::string AgwTrackpointsExceeded(std::string_view call);

// The packet text the decoders read: destination, ",path" when there is one, ":" and the info.
std::string AprsPacketOf(const AgwMonitored& heard);
// "Fm SRC To DEST Via PATH" (or "... Digipath not found"): the frame's line for agwpe.txt.
std::string AgwHeardLine(const AgwMonitored& heard);

struct AgwPosition {
  AgwTrackPoint point;
  int16_t speed = 0;    // km/h
  int16_t heading = 0;  // degrees
};
// The position of a monitored frame: a plain or compressed report, else Mic-E. It also becomes
// the last fix; the track store is left empty.
std::optional<AgwPosition> DecodeHeardPosition(Molvar& m, const AgwMonitored& heard);

enum class AgwStoreResult { Added, Updated, StationsFull, TrackFull };
// Adds a station or appends to its track. A 51st station is not stored; a station with a full
// track keeps its first kAgwMaxTrackPoints positions but shows the latest one.
AgwStoreResult StoreStationPosition(AgwState& s, std::string_view call, const AgwPosition& position,
                                    std::string_view label);
// Slot (1-based) of the last station with that call; 0 when none.
int32_t FindStation(const AgwState& s, std::string_view call);

}  // namespace molvar
