/*
 * Turns a monitored AGW frame into a station position and keeps the station store.
 * DecodeHeardPosition rebuilds the packet text, tries the plain or compressed decoder and then
 * Mic-E, and reads the result from m.Nmea. StoreStationPosition finds the station by call, then
 * updates it or adds it within kAgwMaxStations and kAgwMaxTrackPoints.
 */
#include "aprs/AgwStations.h"

#include "aprs/AprsDecode.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

int16_t WholeOf(std::string_view text) {
  // Rounded with 0 as the fallback, then clamped to 0..32767 to fit int16_t: "-5" gives 0 and
  // "40000" gives 32767.
  const int32_t v = RoundToInt32Or(Val(text), 0);
  return static_cast<int16_t>(v < 0 ? 0 : (v > 32767 ? 32767 : v));
}

}  // namespace

std::string AgwTrackpointsExceeded(std::string_view call) {
  return "Number of allowed trackpoints for " + std::string(call) + " has been exceeded.";
}

std::string AprsPacketOf(const AgwMonitored& heard) {
  // The source is not part of the packet: "DEST,DIGI1:info", or "DEST:info" without a path.
  std::string packet = heard.destination;
  if (!heard.path.empty()) packet += "," + heard.path;
  packet += ":";
  packet += heard.info;
  return packet;
}

std::string AgwHeardLine(const AgwMonitored& heard) {
  std::string line = "Fm " + heard.source + " To " + heard.destination;
  line += heard.path.empty() ? " Digipath not found" : " Via " + heard.path;
  return line;
}

std::optional<AgwPosition> DecodeHeardPosition(Molvar& m, const AgwMonitored& heard) {
  NmeaFields& n = m.Nmea.Fields;
  // Only a report that carries speed and course sets them: no station shows another's.
  n.SpeedText = "0";
  n.CourseText = "0";
  const std::string packet = AprsPacketOf(heard);
  ParseAprsPosition(m, packet);
  // Mic-E is tried only when the first decoder left no valid fix.
  if (m.Nmea.NmeaValid != 1) DecodeMicE(m, packet);
  // The station store holds the point; the track store only carried it (OpenAgwPorts empties it
  // too), so the KML head writes no start, finish or fastest marks mixing stations.
  m.Track.PointCount = 0;
  // Checked after the track store is emptied, so it is emptied on both outcomes.
  if (m.Nmea.NmeaValid != 1) return std::nullopt;
  AgwPosition p;
  p.point = {m.Nmea.NmeaLatitude, m.Nmea.NmeaLongitude, m.Nmea.NmeaAltitude};
  p.speed = WholeOf(n.SpeedText);
  p.heading = WholeOf(n.CourseText);
  return p;
}

int32_t FindStation(const AgwState& s, std::string_view call) {
  // Searches from the end, so with duplicate calls the later slot wins; slots are 1-based, which
  // leaves 0 to mean none.
  for (std::size_t i = s.Stations.size(); i > 0; --i) {
    if (s.Stations[i - 1].call == call) return static_cast<int32_t>(i);
  }
  return 0;
}

AgwStoreResult StoreStationPosition(AgwState& s, std::string_view call, const AgwPosition& position,
                                    std::string_view label) {
  const int32_t slot = FindStation(s, call);
  // A new call is refused once the store holds kAgwMaxStations; a known call is still updated.
  if (slot == 0 && static_cast<int32_t>(s.Stations.size()) >= kAgwMaxStations) return AgwStoreResult::StationsFull;
  AgwStation* station = nullptr;
  if (slot == 0) {
    station = &s.Stations.emplace_back();
    station->call = std::string(call);
  } else {
    station = &s.Stations[static_cast<std::size_t>(slot - 1)];
  }
  station->latitude = position.point.latitude;
  station->longitude = position.point.longitude;
  station->label = std::string(label);
  station->speed = position.speed;
  station->heading = position.heading;
  // The position, label, speed and heading are set before this check, so a station whose track is
  // full still shows its latest place.
  if (station->Points() >= kAgwMaxTrackPoints) return AgwStoreResult::TrackFull;
  station->track.push_back(position.point);
  return slot == 0 ? AgwStoreResult::Added : AgwStoreResult::Updated;
}

}  // namespace molvar
