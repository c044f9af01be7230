#pragma once
// The table of live sources. Each source's file defines its row's run; add its row here.
#include <span>

#include "live/LiveSession.h"

namespace molvar {

std::span<const LiveSource> LiveSources();

}  // namespace molvar
