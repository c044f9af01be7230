/*
 * Turns APRS text into track points. ReadAprsFileLine passes short lines on whole. From longer
 * lines it takes a time from fixed columns and the text after the first '>'. ReadAprsLine keeps
 * the call sign from a short line that holds '*'. Otherwise it reads a position around the first
 * '.' and appends a point, setting NmeaValid to 1, or to 0 with zeroed coordinates when no
 * position is found. Exceptions go to ShowSnag.
 */
#include "input/AprsText.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "core/Units.h"
#include "input/Nmea.h"
#include "input/ReaderCommon.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

constexpr std::size_t kAprsShortLineLength = 100;


// The position of a report, or false when the text holds none.
bool FindAprsPosition(Molvar& m, std::string_view text) {
  const long p = InStr(text, ".");
  // Latitude is seven characters starting four before the '.', with its hemisphere three after it.
  // Longitude is eight characters starting five after, with its hemisphere thirteen after. A zero
  // value or a wrong hemisphere letter means no position.
  if (p < 5 || static_cast<long>(text.size()) <= p + 12) return false;
  const std::string_view latHemisphere = Mid(text, p + 3, 1);
  m.Nmea.NmeaLatitude = ConvertNmeaLocation(Mid(text, p - 4, 7), latHemisphere);
  if (m.Nmea.NmeaLatitude == 0 || (latHemisphere != "N" && latHemisphere != "S")) return false;
  const std::string_view lonHemisphere = Mid(text, p + 13, 1);
  m.Nmea.NmeaLongitude = ConvertNmeaLocation(Mid(text, p + 5, 8), lonHemisphere);
  return m.Nmea.NmeaLongitude != 0 && (lonHemisphere == "E" || lonHemisphere == "W");
}

}  // namespace

void ReadAprsLine(Molvar& m, std::string_view text, int kind, std::string_view timeText) {
  if (text.empty()) return;
  try {
    if (kind == kAprsShortLine && Contains(text, "*")) {
      m.Aprs.StationCallSign = TextBefore(text, "*");
      return;
    }
    m.Nmea.NmeaLatitude = 0;
    m.Nmea.NmeaLongitude = 0;
    if (!FindAprsPosition(m, text)) {
      m.Nmea.NmeaValid = 0;
      m.Nmea.NmeaLatitude = 0;
      m.Nmea.NmeaLongitude = 0;
      return;
    }
    std::string_view altitude;
    if (Contains(text, "A=")) {
      altitude = TextAfter(text, "A=");
      // An altitude that is zero, negative or not a number is dropped, and the point gets no
      // altitude.
      if (Val(altitude) <= 0) altitude = {};
    }
    TrackPoint& p = AppendTrackPoint(m);
    p.DateTime = timeText;
    p.Latitude = m.Nmea.NmeaLatitude;
    p.Longitude = m.Nmea.NmeaLongitude;
    CalcSpeedDistance(m, m.Track.PointCount);
    // The A= value is divided by kFeetPerMetre and rounded, with 0 as the fallback.
    if (!altitude.empty()) p.Altitude = RoundToInt32Or(Val(altitude) / kFeetPerMetre, 0);
    m.Nmea.NmeaValid = 1;
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadAprsLine", e);
  }
}

void ReadAprsFileLine(Molvar& m, std::string_view line) {
  if (line.size() <= kAprsShortLineLength) {
    ReadAprsLine(m, line, kAprsShortLine, "");
    return;
  }
  std::string_view timeText = line.front() == '#' ? Mid(line, 26, 8) : Left(line, 19);
  // A time slice that holds '>' is dropped, and the point gets an empty time.
  if (Contains(timeText, ">")) timeText = {};
  const long p = InStr(line, ">");
  // The '>' must sit after the first two characters for the packet text to be read.
  if (p > 1) ReadAprsLine(m, Mid(line, p + 1), kAprsPacketText, timeText);
}

}  // namespace molvar
