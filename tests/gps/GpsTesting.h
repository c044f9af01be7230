#pragma once
// What the receiver tests share: the scripted port, the window's test helpers and the status texts
// of the download frame.
#include "app/AppTesting.h"
#include "support/ScriptedSerialPort.h"

namespace molvar::testing {

// The download frame's hint before any download.
inline constexpr const char* kGarminInterfaceHint =
    " Set the GPS receiver's serial interface to Garmin (GRMN/GRMN), then press Get track.";

inline constexpr const char* kSilentReceiverText =
    " GPS receiver is not responding. Check connections and receiver configuration.";

}  // namespace molvar::testing
