#include "output/Ozi.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "core/BlockWriter.h"
#include "core/DateTime.h"
#include "core/Encoding.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "core/Units.h"
#include "output/kml/KmlFrame.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr char kOziComma = static_cast<char>(209);

}  // namespace

long long OziFeet(int32_t metres) {
  // metres × 3.28083 has at most 15 significant digits for any 32-bit metres, so rounding its
  // 15-digit form half away from zero is rounding the exact product: done here in whole numbers.
  const int64_t magnitude = (std::abs(int64_t{metres}) * kFeetPerMetreE5 + 50000) / 100000;
  const long long feet = metres < 0 ? -magnitude : magnitude;
  return feet == 0 ? kOziNoAltitude : feet;
}

namespace {

// Six decimals at most, written without trailing zeros.
void AppendOziDegrees(std::string& line, double degrees) { AppendRoundedAtSix(line, degrees); }

}  // namespace

std::string_view OziDateTimePart(std::string_view text, int16_t part) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {};
  return part == 0 ? text.substr(0, blank) : text.substr(blank + 1);
}

namespace {

char OziFieldByte(char c) {
  if (c == ',') return kOziComma;
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return ' ';
  return c;
}

// A character of a UTF-8 text in Windows-1252, the code page Ozi files are written in.
char OziFieldCharacter(char32_t c) {
  if (c < 0x80) return OziFieldByte(static_cast<char>(c));
  if (c <= 0x9F) return ' ';  // C1 controls
  const auto byte = Windows1252Byte(c);
  return byte ? static_cast<char>(*byte) : '?';
}

}  // namespace

std::string OziFieldText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) out += OziFieldByte(text[i++]);
  // Decided at the first byte above ASCII, so an all-ASCII text is scanned once.
  if (i == text.size() || ClassifyText(text.substr(i)) == TextKind::EightBit) {
    while (i < text.size()) out += OziFieldByte(text[i++]);
    return out;
  }
  while (i < text.size()) {
    const std::size_t n = std::max<std::size_t>(Utf8SequenceLength(text.substr(i)), 1);
    out += OziFieldCharacter(n == 1 ? static_cast<unsigned char>(text[i]) : Utf8Character(text.substr(i), n));
    i += n;
  }
  return out;
}

void WriteOziHeader(Molvar& m, OutputFile& out, const std::string& path, int16_t kind) {
  out.Open(path);
  if (kind == kOziWaypoints) {
    out.Line("OziExplorer Waypoint File Version 1.1");
    out.Line("WGS 84");
    out.Line("Reserved 2");
    out.Line("garmin");
    return;
  }
  out.Line("TrackPlot Track Point File Version 1.0");
  out.Line("WGS 84");
  out.Line("Altitude in feet, time in UTM");
  out.Line("Reserved 3");
  const int16_t colour = m.UserColorPointer >= 0 && m.UserColorPointer <= 9 ? m.UserColorPointer : 0;
  out.Line("0," + IntToText(m.frmMain.sldrWidth.Value) + "," +
           IntToText(m.DisplayColorTable[static_cast<std::size_t>(colour)]) + "," + OziFieldText(GetTrackTitle(m)) +
           ",1,0,0,0");
  // The number as a print item: a blank stands where a minus sign would.
  out.Line(" " + IntToText(m.Track.PointCount));
}

namespace {

char* WriteText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Built in place: every field has a bounded length.
void AppendOziTrackPoint(std::string& line, const TrackPoint& p, int gmtMinutes) {
  std::array<char, 4 * kMaxNumberText + 2 * sizeof(TimestampText) + 16> text;
  char* at = WriteRoundedAtSix(text.data(), p.Latitude);
  at = WriteText(at, ", ");
  at = WriteRoundedAtSix(at, p.Longitude);
  at = WriteText(at, ", ");
  at = WriteInt(at, p.Flag);
  at = WriteText(at, ", ");
  at = WriteInt(at, OziFeet(p.Altitude));
  at = WriteText(at, ", ");
  // A point without a readable time gets empty time fields, which read back as "no time".
  if (const auto date = TextToOziDate(p.DateTime.view(), gmtMinutes)) {
    at = WriteRoundedAtSix(at, date->days);
    at = WriteText(at, ", ");
    at = WriteText(at, OziDateTimePart(date->gmtForm.view(), 0));
    at = WriteText(at, ", ");
    at = WriteText(at, OziDateTimePart(date->gmtForm.view(), 1));
  } else {
    at = WriteText(at, ", , ");
  }
  at = WriteText(at, "\r\n");
  line.append(text.data(), at);
}

}  // namespace

void WriteOziTrackPoint(Molvar& m, OutputFile& out, int32_t i) {
  AppendOziTrackPoint(out.Text(), m.Track.at(i), m.GmtMinutes);
  out.EndLines();
}

void WriteOziTrackPoints(Molvar& m, OutputFile& out) {
  const TrackStore& track = m.Track;
  WriteLinesInBlocks(out, 1, track.StoredCount(), [&track, gmt = m.GmtMinutes](std::string& text, int32_t i) {
    AppendOziTrackPoint(text, track.at(i), gmt);
  });
}

void WriteOziWaypoint(Molvar& m, OutputFile& out, int32_t k) {
  const Waypoint& w = m.Waypoints.at(k);
  // An Ozi waypoint has one description; waypoints read from Ozi files keep theirs as comment.
  const std::string& description = w.WptDescription.empty() ? w.WptComment : w.WptDescription;
  std::string& line = out.Text();
  AppendInt(line, k);
  line.push_back(',');
  line.append(OziFieldText(w.WptName));
  line.push_back(',');
  AppendOziDegrees(line, w.WptLatitude);
  line.push_back(',');
  AppendOziDegrees(line, w.WptLongitude);
  // No date is stored with a waypoint; Ozi puts its own in an empty date field.
  line.append(",,0,1,3,0,65535,");
  line.append(OziFieldText(description));
  line.append(",0,0,0,");
  AppendInt(line, OziFeet(w.WptAltitude));
  line.append(",6,0,17");
  out.EndLine();
}

}  // namespace molvar
