#pragma once
// gpsd as the real-time source in the window: the last item of the "COM port number" menu,
// "gpsd (localhost:2947)". Its choice and address live in gpsd.ini in the program folder, so
// Molvar.ini keeps its lines (line 18 stays the serial port number, 1 to 10).
namespace molvar {

struct Molvar;

inline constexpr const char* kGpsdSettingsFile = "gpsd.ini";

// Items 1 to 10 choose a serial port, item 11 gpsd.
void mnuComNumber_Click(Molvar& m, int item);
// gpsd.ini: "use = 0|1", "host = NAME", "port = N"; missing or unreadable lines keep the defaults.
void LoadGpsdChoice(Molvar& m);
void SaveGpsdChoice(Molvar& m);
// "gpsd (HOST:PORT)".
void NameGpsdMenuItem(Molvar& m);

}  // namespace molvar
