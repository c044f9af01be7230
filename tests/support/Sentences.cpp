/*
 * Builds NMEA test lines: Rmc fills a fixed $GPRMC body, and NmeaLine frames any body with its
 * checksum and CR LF.
 */
#include "support/Sentences.h"

#include <cstdio>

namespace molvar::testing {

std::string Rmc(const std::string& time, const std::string& latitude, const std::string& knots,
                const std::string& course) {
  return NmeaLine("GPRMC," + time + ",A," + latitude + ",N,07500.0000,W," + knots + "," + course + ",061226,,");
}

std::string NmeaLine(const std::string& body) {
  int x = 0;
  // The checksum is the XOR of every body byte; the "$" and "*" are not included.
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", x);
  return "$" + body + "*" + hex + "\r\n";
}

}  // namespace molvar::testing
