#include "input/KmlTrack.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

#include "core/DateTime.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "input/ReaderCommon.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

using Geometry = KmlReaderState::Geometry;
using TextKind = KmlReaderState::Text;

// Longer tags, numbers and times mean nothing to the reader; keeping only their start bounds the
// state however long a line is.
constexpr std::size_t kTagKept = 64;
constexpr std::size_t kValueKept = 64;

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends while the text is short; a longer one stays one character too long, so it is never
// mistaken for a shorter value.
void AppendKept(std::string& text, char c, std::size_t kept) {
  if (text.size() <= kept) text.push_back(c);
}

struct KmlPoint {
  double longitude = 0;
  double latitude = 0;
  int32_t altitude = 0;
  Stamp stamp;
  bool segmentStart = false;
};

// A position from the texts of longitude, latitude and altitude; an altitude that is not a number
// is 0.
std::optional<KmlPoint> PointOf(std::string_view lon, std::string_view lat, std::string_view alt) {
  KmlPoint p;
  if (lon.size() > kValueKept || lat.size() > kValueKept) return std::nullopt;
  if (!TryParseNumber(lon, p.longitude) || !TryParseNumber(lat, p.latitude)) return std::nullopt;
  double altitude = 0;
  if (alt.size() <= kValueKept && TryParseNumber(alt, altitude)) p.altitude = RoundToInt32Or(altitude, 0);
  return p;
}

// The points a line completes. Each is stored when the next is found and then banded; the last
// is left for the driver to band.
class LinePoints {
 public:
  explicit LinePoints(Molvar& m) : m_(m) {}
  LinePoints(const LinePoints&) = delete;
  LinePoints& operator=(const LinePoints&) = delete;

  void Add(KmlPoint point) {
    if (pending_ && Store(*pending_) && m_.ColorVaryMode == kColorBySpeed) AssignSpeedBand(m_, m_.Track.PointCount);
    pending_ = std::move(point);
  }
  void Finish() {
    if (pending_) Store(*pending_);
    pending_.reset();
  }

 private:
  // False when the point was dropped for an impossible position.
  bool Store(KmlPoint& point) {
    TrackPoint& p = AppendTrackPoint(m_);
    if (point.segmentStart) p.Flag = 1;
    p.Longitude = point.longitude;
    p.Latitude = point.latitude;
    p.Altitude = point.altitude;
    if (!point.stamp.text.empty()) {
      p.DateTime = std::move(point.stamp.text);
      if (point.stamp.seconds) NoteStampTime(m_, p.DateTime.view(), *point.stamp.seconds);
    }
    return CalcSpeedDistance(m_, m_.Track.PointCount);
  }

  Molvar& m_;
  std::optional<KmlPoint> pending_;
};

// A point of the geometry being read: the first one starts a segment, unless a LineString begins
// exactly where the previous one ended (a track drawn in pieces, as our own files are).
void TakePoint(KmlReaderState& s, LinePoints& points, KmlPoint point) {
  if (s.segmentStarts) {
    const bool continues = s.geometry == Geometry::kLineString && s.lineStringEnded &&
                           point.longitude == s.endLongitude && point.latitude == s.endLatitude &&
                           point.altitude == s.endAltitude;
    point.segmentStart = !continues;
    s.segmentStarts = false;
  }
  if (s.geometry == Geometry::kLineString) {
    s.endLongitude = point.longitude;
    s.endLatitude = point.latitude;
    s.endAltitude = point.altitude;
  }
  points.Add(std::move(point));
}

// ---- <coordinates>: "lon,lat[,alt]" tuples separated by white space. A comma moves to the next
// field and, after the altitude, ends the tuple; white space after a value ends it too unless a
// comma comes next (blanks around the commas of one tuple).

void ClearTuple(KmlReaderState& s) {
  for (std::string& f : s.field) f.clear();
  s.fieldIndex = 0;
  s.gap = false;
}

void CloseTuple(KmlReaderState& s, LinePoints& points) {
  if (std::optional<KmlPoint> point = PointOf(s.field[0], s.field[1], s.field[2])) {
    TakePoint(s, points, std::move(*point));
  }
  ClearTuple(s);
}

void CoordinateChar(KmlReaderState& s, LinePoints& points, char c) {
  std::string& field = s.field[s.fieldIndex];
  if (c == ',') {
    s.gap = false;
    if (s.fieldIndex == 2) {
      CloseTuple(s, points);
    } else {
      ++s.fieldIndex;
    }
  } else if (IsWhite(c)) {
    if (!field.empty()) s.gap = true;
  } else {
    if (s.gap) {
      CloseTuple(s, points);
      AppendKept(s.field[0], c, kValueKept);
      return;
    }
    AppendKept(field, c, kValueKept);
  }
}

// ---- <gx:Track>: its <when> times and <gx:coord> "lon lat alt" positions, paired in order.

void TakeGxCoord(KmlReaderState& s, LinePoints& points, int gmtMinutes) {
  std::string_view rest = s.value;
  std::string_view word[3];
  for (std::string_view& w : word) {
    rest = Trim(rest);
    w = rest.substr(0, rest.find(' '));
    rest.remove_prefix(w.size());
  }
  const std::size_t index = s.coordsTaken++;
  std::optional<KmlPoint> point = PointOf(word[0], word[1], word[2]);
  if (!point) return;
  if (index < s.whens.size() && !s.whens[index].empty()) point->stamp = IsoTimeToStamp(s.whens[index], gmtMinutes);
  TakePoint(s, points, std::move(*point));
}

// ---- Tags

// The name of a tag without its namespace prefix ("GX:COORD" is "COORD": KML has no element of
// that name of its own).
std::string_view LocalName(std::string_view tag) {
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  std::size_t end = 0;
  while (end < tag.size() && !IsWhite(tag[end]) && tag[end] != '/') ++end;
  tag = tag.substr(0, end);
  const std::size_t colon = tag.rfind(':');
  return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

void EndLineString(KmlReaderState& s, LinePoints& points) {
  if (s.text == TextKind::kCoordinates) CloseTuple(s, points);
  s.text = TextKind::kNone;
  s.geometry = Geometry::kNone;
}

void OpenTag(KmlReaderState& s, std::string_view name, bool empty) {
  if (name == "LINESTRING" && !empty) {
    s.geometry = Geometry::kLineString;
    s.text = TextKind::kNone;
    s.segmentStarts = true;
  } else if (name == "TRACK" && !empty) {
    s.geometry = Geometry::kGxTrack;
    s.text = TextKind::kNone;
    s.segmentStarts = true;
    s.lineStringEnded = false;
    s.whens.clear();
    s.coordsTaken = 0;
  } else if (s.geometry == Geometry::kLineString && name == "COORDINATES" && !empty) {
    s.text = TextKind::kCoordinates;
    ClearTuple(s);
  } else if (s.geometry == Geometry::kGxTrack && name == "WHEN") {
    if (empty) {
      s.whens.emplace_back();  // keeps the times in step with the positions
    } else {
      s.text = TextKind::kWhen;
      s.value.clear();
    }
  } else if (s.geometry == Geometry::kGxTrack && name == "COORD" && !empty) {
    s.text = TextKind::kGxCoord;
    s.value.clear();
  }
}

void CloseTag(KmlReaderState& s, LinePoints& points, std::string_view name, int gmtMinutes) {
  if (name == "COORDINATES" && s.text == TextKind::kCoordinates) {
    CloseTuple(s, points);
    s.text = TextKind::kNone;
  } else if (name == "WHEN" && s.text == TextKind::kWhen) {
    s.whens.emplace_back(Trim(s.value));
    s.text = TextKind::kNone;
  } else if (name == "COORD" && s.text == TextKind::kGxCoord) {
    TakeGxCoord(s, points, gmtMinutes);
    s.text = TextKind::kNone;
  } else if (name == "LINESTRING" && s.geometry == Geometry::kLineString) {
    // A LineString that gave no point leaves the last end as it was.
    if (!s.segmentStarts) s.lineStringEnded = true;
    EndLineString(s, points);
  } else if (name == "TRACK" && s.geometry == Geometry::kGxTrack) {
    s.text = TextKind::kNone;
    s.geometry = Geometry::kNone;
    s.whens.clear();
  }
}

// A comment or CDATA section runs to its own closing mark, whatever '>' it holds.
bool TagEnded(const KmlReaderState& s) {
  const std::string_view tag = s.tag;
  if (StartsWith(tag, "!--")) return tag.size() >= 5 && s.tagTail[0] == '-' && s.tagTail[1] == '-';
  if (StartsWith(tag, "![CDATA[")) return s.tagTail[0] == ']' && s.tagTail[1] == ']';
  return true;
}

void TagChar(KmlReaderState& s, char c) {
  AppendKept(s.tag, IsWhite(c) ? ' ' : c, kTagKept);
  s.tagTail[0] = s.tagTail[1];
  s.tagTail[1] = c;
}

void EndTag(KmlReaderState& s, LinePoints& points, int gmtMinutes) {
  const std::string_view tag = s.tag;
  if (tag.empty() || tag.front() == '!' || tag.front() == '?') return;
  const std::string_view name = LocalName(tag);
  if (tag.front() == '/') {
    CloseTag(s, points, name, gmtMinutes);
  } else {
    OpenTag(s, name, tag.back() == '/');
  }
}

void TextChar(KmlReaderState& s, LinePoints& points, char c) {
  switch (s.text) {
    case TextKind::kCoordinates: CoordinateChar(s, points, c); break;
    case TextKind::kWhen:
    case TextKind::kGxCoord: AppendKept(s.value, IsWhite(c) ? ' ' : c, 2 * kValueKept); break;
    case TextKind::kNone: break;
  }
}

void ReadChar(KmlReaderState& s, LinePoints& points, char c, int gmtMinutes) {
  if (s.inTag) {
    if (c == '>' && TagEnded(s)) {
      s.inTag = false;
      EndTag(s, points, gmtMinutes);
    } else {
      TagChar(s, c);
    }
  } else if (c == '<') {
    s.inTag = true;
    s.tag.clear();
    s.tagTail[0] = s.tagTail[1] = 0;
  } else {
    TextChar(s, points, c);
  }
}

}  // namespace

void ReadKmlLine(Molvar& m, std::string_view line) {
  KmlReaderState& s = m.KmlReader;
  LinePoints points(m);
  try {
    for (const char c : line) ReadChar(s, points, c, m.GmtMinutes);
    ReadChar(s, points, '\n', m.GmtMinutes);
    // A tuple whose value ends the line ends there, as white space would end it before a value:
    // its point belongs to this line, not the next.
    if (s.text == TextKind::kCoordinates && s.gap) CloseTuple(s, points);
    points.Finish();
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadKmlLine", e);
  }
}

}  // namespace molvar
