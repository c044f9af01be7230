#pragma once
// The pages of the APRS lookup services, read as their HTML layouts are: the station's last
// position, its recent track, and the table of stations near it.
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;

// Packet text as the pages escape it, with &gt; &lt; &amp; &quot; &apos; and &#NN; resolved.
// A numeric reference stands for one byte (packets are 8-bit data, not Unicode); a reference
// that is no byte, or an unknown name, stays as written.
std::string UnescapeHtml(std::string_view text);

enum class LocationResult {
  None,      // no position: txtInfo says why
  Position,  // an APRS position became a point and the output file was written
  NmeaFix,   // the page held an accepted NMEA sentence: the live files are due
};

// The Location page in m.Aprs.Web.WebPage, of the service m.Aprs.Web.AprsService.
LocationResult ParseLocationPage(Molvar& m);
// The Track page: every line of the station becomes a point; the output file is written when one
// did.
void ParseTrackPage(Molvar& m);
// The Nearest table as a folder of placemarks, each with its call-sign lookup link, at OutputPath.
// True when the file replaced the previous one.
bool WriteNearestKml(Molvar& m);

// The call-sign lookup page of `call` without its SSID; opened in the browser when `open`.
std::string QrzUrl(Molvar& m, std::string_view call, bool open);

}  // namespace molvar
