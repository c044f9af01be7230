/*
 * Holds the fixed table of live sources. molvar-live's argument parser searches it by option, and
 * its help text prints each row's usage in table order. Each row pairs an option with its usage
 * text and the run function defined in that source's own file.
 */
#include "live/LiveSources.h"

#include "live/AgwSource.h"
#include "live/AprsWebSource.h"
#include "live/GpsSources.h"

namespace molvar {
namespace {

// Row order matters only for the help text. Lookup compares the whole option text, so --garmin and
// --garmin-info never match each other.
constexpr LiveSource kSources[] = {
    // GPS receivers
    {"--serial", "  --serial DEVICE [--baud N] NMEA from a serial receiver at N baud (else the speed of\n"
                 "                           Molvar.ini): nmea.kml, gps.kml, gpslink.kml until stopped",
     &RunSerialSource},
    {"--gpsd", "  --gpsd HOST[:PORT]         NMEA from gpsd (port 2947 when none is given)", &RunGpsdSource},
    {"--garmin", "  --garmin DEVICE OUTPUT     download the track log of a Garmin receiver into OUTPUT\n"
                 "                           (.kml, .gpx or .plt)",
     &RunGarminDownload},
    {"--garmin-info", "  --garmin-info DEVICE       show a Garmin receiver's product data and protocols",
     &RunGarminInfo},

    // APRS
    {"--aprs", kAprsWebUsage, &RunAprsWeb},
    {"--agw", kAgwSourceUsage, &RunAgwSource},
};

}  // namespace

std::span<const LiveSource> LiveSources() { return kSources; }

}  // namespace molvar
