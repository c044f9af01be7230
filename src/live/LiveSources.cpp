#include "live/LiveSources.h"

#include "live/AprsWebSource.h"
#include "live/AgwSource.h"

namespace molvar {
namespace {

constexpr LiveSource kSources[] = {
    {"--demo-idle", "  --demo-idle              wait for SIGINT or SIGTERM and write nothing (for scripts\n"
                    "                           that test the signal handling)",
     [](LiveSession& session, LiveArguments&) { return session.RunUntilStopped() ? session.ExitCode() : kLiveDone; }},
    {"--aprs", kAprsWebUsage, &RunAprsWeb},
    {"--agw", kAgwSourceUsage, &RunAgwSource},
};

}  // namespace

std::span<const LiveSource> LiveSources() { return kSources; }

}  // namespace molvar
