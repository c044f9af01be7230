#pragma once
// molvar-live's GPS receiver sources: NMEA from a serial device or from gpsd, the Garmin track
// download and the Garmin product inquiry.
#include "live/LiveSession.h"

namespace molvar {

int RunSerialSource(LiveSession& session, LiveArguments& args);
int RunGpsdSource(LiveSession& session, LiveArguments& args);
int RunGarminDownload(LiveSession& session, LiveArguments& args);
int RunGarminInfo(LiveSession& session, LiveArguments& args);

}  // namespace molvar
