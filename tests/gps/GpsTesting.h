#pragma once
// What the receiver tests share: the scripted port, the window's test helpers and the status text
// of a receiver that does not answer.
#include "app/AppTesting.h"
#include "support/ScriptedSerialPort.h"

namespace molvar::testing {

inline constexpr const char* kSilentReceiverText =
    " GPS receiver is not responding. Check connections and receiver configuration.";

}  // namespace molvar::testing
