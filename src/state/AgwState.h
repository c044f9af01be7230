#pragma once
// The AGW station tracking: the stations heard on the radio with their tracks, the station to
// centre on, and the link's progress with the engine.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AgwLink.h"
#include "state/AutoUpload.h"

namespace molvar {

inline constexpr int32_t kAgwMaxStations = 50;
inline constexpr int32_t kAgwMaxTrackPoints = 10000;
inline constexpr int16_t kAgwRunning = 6;
inline constexpr int16_t kAgwNotRunning = 7;
inline constexpr const char* kAgwKmlFileName = "AGWdata.kml";

struct AgwTrackPoint {
  double latitude = 0;
  double longitude = 0;
  int32_t altitude = 0;  // metres
};

struct AgwStation {
  std::string call;  // upper case
  double latitude = 0, longitude = 0;  // the latest position
  std::string label;   // placemark text: the time the station was last heard
  int16_t speed = 0;    // km/h, latest
  int16_t heading = 0;  // degrees, latest
  std::vector<AgwTrackPoint> track;
  int32_t Points() const { return static_cast<int32_t>(track.size()); }
};

struct AgwState {
  std::vector<AgwStation> Stations;  // slot k (1-based) is Stations[k - 1]
  std::string FarCallSign;           // the call to centre on; empty: no centring
  int32_t TargetStation = 0;         // slot of FarCallSign, 0 when none
  int16_t AgwStatus = 0;             // kAgwRunning, kAgwNotRunning; 0 before the first StartAgw
  std::string LastCall;              // the station of the last position received
  // Where the engine listens; the AGWPE default.
  std::string Host = "127.0.0.1";
  uint16_t Port = 8000;
  // Registered and monitoring on this connection ('m' is a toggle: sent once per connection).
  bool Monitoring = false;
  // Monitored frames that came while a reply was awaited; the next tick takes them first.
  std::vector<AgwFrame> Pending;
  AutoUploadState Upload;
};

}  // namespace molvar
