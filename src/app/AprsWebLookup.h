#pragma once
// The APRS web lookup: one request to the chosen service, its page read by the action's parser,
// and the poll cycle of "Poll Internet".
#include <cstdint>

namespace molvar {

struct Molvar;

// Asks the system whether an internet connection exists and says so in txtIstatus.
bool CheckInternet(Molvar& m);

// One lookup of txtCallSign for `action` (kActionLocation, kActionTrack or kActionNearest); it
// records the action and sets NearestMode for Nearest only. Does nothing while a request is running.
void GrabAprsData(Molvar& m, int16_t action);

// The service choice: Track exists only at the primary service.
void SelectAprsService(Molvar& m, int index);

// "Poll Internet" ticked or cleared.
void PollToggle(Molvar& m);
// One tick of tmrWebTimer: the bar advances; when full, the next Location request runs (unless
// a server asked for a pause that has not ended).
void PollTick(Molvar& m);

}  // namespace molvar
