#pragma once
// The serial link of the two GPS modes: opening and closing the port, the per-character receive
// path, the real-time NMEA handler and its start-up watchdog. In real-time mode gpsd can stand in
// for the port: its NMEA lines take the same per-character path.
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;

inline constexpr const char* kSerialGarminSettings = "9600,N,8,1";
inline constexpr const char* kNotResponding =
    " GPS receiver is not responding. Check connections and receiver configuration.";

// "4800,N,8,1" ... "115200,N,8,1" for BaudRateIndex 0 to 5 (4800 outside the range).
std::string_view NmeaSerialSettings(int baudRateIndex);

// The device the link opens: the named device, else the ComPortNumber-th serial device present.
std::string SerialDevicePath(Molvar& m);

// Refreshes the "COM port number" captions from the devices present.
void ListComPorts(Molvar& m);

void ConnectCom(Molvar& m);
void CloseCom(Molvar& m);
// One received character (both modes).
void OnCommReceive(Molvar& m, char c);
// One complete sentence, starting with "$", its line end still attached.
void DealWithNmeaString(Molvar& m, std::string sentence);
// NmeaTimer: no RMC or GGA sentence came within its interval of connecting.
void NmeaWatchdog(Molvar& m);
// One line from gpsd: JSON reports are skipped, NMEA sentences go through OnCommReceive.
void OnGpsdLine(Molvar& m, std::string_view line);
// The port or the gpsd connection went away while open: the message, the port closed, the track
// and the live files kept (a download converts what it received).
void OnLinkLost(Molvar& m, const std::string& reason);
// Opens the port of the link for a mode's own use (download, information, power-off). Raises
// the reason as an error when it cannot.
void OpenSerialPort(Molvar& m, std::string_view settings);
// A program mode was selected: an open port closes, both connect buttons show "Connect".
void CloseLinkForModeChange(Molvar& m);

}  // namespace molvar
