/*
 * Declares RunAprsWeb, molvar-live's --aprs source, and its usage lines.
 */
#pragma once
// molvar-live --aprs: the APRS web lookup without a window.
#include "live/LiveSession.h"

namespace molvar {

inline constexpr const char* kAprsWebUsage =
    "  --aprs CALL [--track | --nearest] [--secondary] [--poll] [--output FILE]\n"
    "                           look CALL up at the APRS web service of services.ini: its\n"
    "                           location (the output file, or nmea.kml for an NMEA packet), its\n"
    "                           track or the stations near it (to FILE, default CALL.kml in the\n"
    "                           folder); --poll repeats the location every 10 s until SIGINT";

// Takes the call sign and options left in args. Returns kLiveUsage on bad options, kLiveNothing
// when nothing was stored or moved, otherwise kLiveDone.
int RunAprsWeb(LiveSession& session, LiveArguments& args);

}  // namespace molvar
