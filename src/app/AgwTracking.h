#pragma once
// APRS stations heard on the radio through an AGW packet engine, kept with their tracks and
// written to AGWdata.kml in the program folder.
#include <string_view>

namespace molvar {

struct Molvar;

inline constexpr int kAgwRetryMs = 500;       // a launched engine is asked again this often...
inline constexpr int kAgwLaunchWaitMs = 30000;  // ...for this long
inline constexpr int kAgwConnectMs = 1000;
// The engine answers its first request late (its client thread polls once a second).
inline constexpr int kAgwReplyMs = 5000;
inline constexpr std::string_view kAgwCallSign = "MYCALL";

// Connects to the engine when needed, registers, asks for its ports and switches monitoring on.
// True when the engine answered (the AGWStartPoll of the engine's library).
bool AgwStartPoll(Molvar& m);
// Mode entry and Clear: finds (or launches) the engine, opens the ticked ports, empties the store.
void StartAgw(Molvar& m);
void OpenAgwPorts(Molvar& m);
// Timer tick: takes the frames the engine monitored on the ticked ports, stores the stations'
// positions and rewrites AGWdata.kml. A lost engine is asked again on every tick.
void AgwPoll(Molvar& m);
// The current station into cmbFarCallSign's list, the centre station, AGWdata.kml, automatic FTP.
void WriteAgwKml(Molvar& m);
void AddStationToList(Molvar& m, std::string_view call);
void QrzForFarCall(Molvar& m);
void AgwAutoFtp(Molvar& m);
void ClearAgwData(Molvar& m);
// Shutdown in AGW mode: the connection ends (AGWClose).
void CloseAgw(Molvar& m);
// Another mode is chosen: no more polling, and the engine is not left monitoring for nobody.
void LeaveAgwMode(Molvar& m);

}  // namespace molvar
