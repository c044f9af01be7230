#pragma once
// molvar-live --agw: the stations an AGW packet engine hears, into AGWdata.kml.
#include "live/LiveSession.h"

namespace molvar {

inline constexpr std::string_view kAgwSourceUsage =
    "  --agw HOST[:PORT] [--port 1|2]...\n"
    "                           follow the APRS stations an AGW packet engine (AGWPE TCP API, such as\n"
    "                           Dire Wolf; port 8000 by default) hears on its radio ports (1 by\n"
    "                           default) and keep AGWdata.kml in the program folder up to date";

int RunAgwSource(LiveSession& session, LiveArguments& args);

}  // namespace molvar
