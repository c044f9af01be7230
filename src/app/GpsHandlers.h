#pragma once
// The main window's handlers of the GPS receiver frames: the connect buttons, the Garmin buttons,
// and the two timers. The port menu selects through SelectComPort; ListComPorts names its items.
namespace molvar {

struct Molvar;

void cmdConnect_Click(Molvar& m, int index);
void cmdID_Click(Molvar& m);
void cmdTurnOff_Click(Molvar& m);
void NmeaTimer_Timer(Molvar& m);
void TrkTimer_Timer(Molvar& m);

}  // namespace molvar
