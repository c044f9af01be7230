#pragma once
// The files of real-time mode: nmea.kml, rewritten for every stored fix, and the two network-link
// files through which Google Earth reloads it, from the program folder (gps.kml) or from the web
// server the automatic upload feeds (gpslink.kml).
#include <string>

namespace molvar {

struct Molvar;
class OutputFile;

// gps.kml in the program folder: a NetworkLink to nmea.kml beside it, reloaded every txtGErefresh
// seconds. Uses its own file, so it can run while the KML output is open.
void WriteGpsLinkFile(Molvar& m);
// gpslink.kml in the program folder: the same link to FtpHttpPath + "nmea.kml", for the server.
void WriteWebLinkFile(Molvar& m);

inline constexpr const char* kNmeaKmlFileName = "nmea.kml";

// nmea.kml in the program folder: the last stored point as the position placemark named `label`,
// and the live track line. True when the new file replaced the previous one. It writes through a
// file of its own, so a conversion's file open behind a dialog is never touched.
bool WriteNmeaKml(Molvar& m, const std::string& label);
// The live track line: the last txtTrkLimit points (all for 1, none for 0).
void WriteKmlNmeaTrack(Molvar& m, OutputFile& out);

// Name of the live position placemark: speed or "Stationary", altitude and heading of the fix.
std::string LivePlacemarkLabel(const Molvar& m);

}  // namespace molvar
