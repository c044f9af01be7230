#include "input/XmlTracks.h"

#include <array>
#include <cstdint>
#include <exception>
#include <utility>

#include "core/CompactString.h"
#include "core/DateTime.h"
#include "core/MarkSearch.h"
#include "core/Numbers.h"
#include "core/ReadAhead.h"
#include "core/Text.h"
#include "input/LineReader.h"
#include "input/ReaderCommon.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {

namespace {

using Field = MarkupReaderState::Field;
using Open = MarkupReaderState::Open;

// A value element of a point and the text it fills.
struct ValueName {
  std::string_view name;  // lower case, without a namespace prefix
  Field field;
};

// The element names of one format, lower case; tags are matched in any letter case and with any
// namespace prefix ("gpx:trkpt").
struct MarkupVocabulary {
  const char* procedure;
  std::string_view segment;
  std::string_view trackPoint;
  std::string_view waypoint;
  std::string_view route;       // empty: the format has no routes
  std::string_view routePoint;
  std::string_view document;    // its end releases the routes of a file without a track
  bool pointAttributes;         // lat and lon are attributes of the point's tag
  // The simple XML format's track point tag has no attributes: one that does is not a point.
  bool bareTrackPoint;
  std::array<ValueName, 7> values;
};

constexpr MarkupVocabulary kGpx{
    "ReadGpxLine", "trkseg", "trkpt", "wpt", "rte", "rtept", "gpx", true, false,
    {{{"ele", Field::kEle}, {"name", Field::kName}, {"cmt", Field::kCmt}, {"desc", Field::kDesc},
      {"time", Field::kTime}, {}, {}}}};

constexpr MarkupVocabulary kXml{
    "ReadXmlLine", "track", "trackpoint", "waypoint", {}, {}, {}, false, true,
    {{{"latitude", Field::kLat}, {"longitude", Field::kLon}, {"altitude", Field::kEle}, {"name", Field::kName},
      {"comment", Field::kCmt}, {"description", Field::kDesc}, {"time", Field::kTime}}}};

// Bounds on what one point may hold, so a file without markup ends cannot exhaust memory: a tag
// or a value longer than this keeps its beginning.
constexpr std::size_t kMaxTag = 1 << 16;
constexpr std::size_t kMaxValue = 1 << 16;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimXmlSpace(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

void AppendCapped(std::string& out, std::string_view text, std::size_t cap) {
  if (out.size() < cap) out.append(text.substr(0, cap - out.size()));
}

// Whether `name` is the lower-case `lower` in any letter case.
bool NameIs(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size() || lower.empty()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (LowerChar(name[k]) != lower[k]) return false;
  }
  return true;
}

std::string_view WithoutPrefix(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a reference ("amp", "#176", "#xB0") stands for, appended; false for any other
// (an entity a DTD would declare, a number that is no character), which then stays as written.
bool AppendReference(std::string& out, std::string_view ref) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
      {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
  for (const auto& [name, c] : kNamed) {
    if (ref == name) {
      out += c;
      return true;
    }
  }
  if (ref.size() < 2 || ref[0] != '#') return false;
  const bool hex = ref[1] == 'x';
  const std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint32_t code = 0;
  for (const char c : digits) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && LowerChar(c) >= 'a' && LowerChar(c) <= 'f') {
      digit = static_cast<uint32_t>(LowerChar(c) - 'a' + 10);
    } else {
      return false;
    }
    code = code * (hex ? 16 : 10) + digit;
    if (code > 0x10FFFF) return false;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
  AppendUtf8(out, code);
  return true;
}

// Character data with its references resolved, appended up to `cap` bytes.
void AppendDecoded(std::string& out, std::string_view text, std::size_t cap) {
  constexpr std::size_t kLongestReference = 10;  // "#x10FFFF" and its ";" with room to spare
  while (!text.empty() && out.size() < cap) {
    const std::size_t amp = text.find('&');
    AppendCapped(out, text.substr(0, amp), cap);
    if (amp == std::string_view::npos) return;
    const std::size_t semi = text.substr(amp + 1, kLongestReference).find(';');
    if (semi == std::string_view::npos || !AppendReference(out, text.substr(amp + 1, semi))) {
      AppendCapped(out, "&", cap);
      text.remove_prefix(amp + 1);
    } else {
      text.remove_prefix(amp + semi + 2);
    }
  }
}

// The attributes of a tag's text (after its name): calls take(name, value) for each, the name
// without its namespace prefix. Blanks may stand around "=", the value in either quote; an
// unquoted value runs to the next blank, and one whose quote is not closed is not taken.
template <typename Take>
void ForEachAttribute(std::string_view text, const Take& take) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
  };
  while (i < text.size()) {
    skipSpace();
    const std::size_t nameStart = i;
    while (i < text.size() && !IsXmlSpace(text[i]) && text[i] != '=' && text[i] != '/') ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    skipSpace();
    if (i >= text.size() || text[i] != '=') {
      if (name.empty()) ++i;  // a stray "/"
      continue;
    }
    ++i;
    skipSpace();
    if (i >= text.size()) return;
    const char quote = text[i];
    std::size_t valueStart = i;
    std::size_t valueEnd = 0;
    if (quote == '"' || quote == '\'') {
      valueStart = i + 1;
      valueEnd = text.find(quote, valueStart);
      if (valueEnd == std::string_view::npos) return;
      i = valueEnd + 1;
    } else {
      while (i < text.size() && !IsXmlSpace(text[i])) ++i;
      valueEnd = i;
    }
    take(WithoutPrefix(name), text.substr(valueStart, valueEnd - valueStart));
  }
}

// Reads markup a line at a time, whatever the layout: several elements on a line, or one element
// over several lines. `point(state)` is called as each point element ends, `routePoint(texts)` for
// each kept route point when the document ends without a track.
template <typename Point, typename RoutePoint>
class MarkupLineReader {
 public:
  MarkupLineReader(MarkupReaderState& s, const MarkupVocabulary& v, bool waypoints, const Point& point,
                   const RoutePoint& routePoint)
      : s_(s), v_(v), waypoints_(waypoints), point_(point), routePoint_(routePoint) {}

  void Read(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
      switch (s_.open) {
        case Open::Text: i = ReadText(line, i); break;
        case Open::Tag: i = ReadTag(line, i); break;
        case Open::Cdata: i = ReadCdata(line, i); break;
        case Open::Comment: i = ReadComment(line, i); break;
      }
    }
    // The line end is white space in a tag and a line break in a value.
    if (s_.open == Open::Tag) AppendCapped(s_.tag, " ", kMaxTag);
    if (s_.value != Field::kNoField) {
      AppendCapped(s_.Text(s_.value), "\n", kMaxValue);
      s_.valueSpansLines = true;
    }
  }

 private:
  std::size_t ReadText(std::string_view line, std::size_t i) {
    const std::size_t lt = line.find('<', i);
    const std::size_t end = lt == std::string_view::npos ? line.size() : lt;
    if (s_.value != Field::kNoField) AppendDecoded(s_.Text(s_.value), line.substr(i, end - i), kMaxValue);
    if (end == line.size()) return end;
    constexpr std::string_view kCdata = "<![cdata[";
    constexpr std::string_view kComment = "<!--";
    const std::string_view rest = line.substr(lt);
    if (rest.size() >= kCdata.size() && NameIs(rest.substr(0, kCdata.size()), kCdata)) {
      s_.open = Open::Cdata;
      return lt + kCdata.size();
    }
    if (rest.substr(0, kComment.size()) == kComment) {
      s_.open = Open::Comment;
      return lt + kComment.size();
    }
    s_.open = Open::Tag;
    s_.tag.clear();
    return lt + 1;
  }

  // A tag ends at ">"; a "<" before it ends it too, as the start of the next.
  std::size_t ReadTag(std::string_view line, std::size_t i) {
    const std::size_t end = FindEither(line, i, '>', '<');
    if (end == line.size()) {
      AppendCapped(s_.tag, line.substr(i), kMaxTag);
      return end;
    }
    s_.open = Open::Text;
    if (s_.tag.empty()) {
      TakeTag(line.substr(i, end - i));  // the whole tag on this line: no copy
    } else {
      AppendCapped(s_.tag, line.substr(i, end - i), kMaxTag);
      TakeTag(s_.tag);
    }
    return line[end] == '>' ? end + 1 : end;
  }

  std::size_t ReadCdata(std::string_view line, std::size_t i) {
    const std::size_t end = line.find("]]>", i);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    if (s_.value != Field::kNoField) AppendCapped(s_.Text(s_.value), line.substr(i, stop - i), kMaxValue);
    if (end == std::string_view::npos) return stop;
    s_.open = Open::Text;
    return end + 3;
  }

  std::size_t ReadComment(std::string_view line, std::size_t i) {
    const std::size_t end = line.find("-->", i);
    if (end == std::string_view::npos) return line.size();
    s_.open = Open::Text;
    return end + 3;
  }

  // One tag's text between "<" and ">".
  void TakeTag(std::string_view text) {
    if (!text.empty() && (text.front() == '?' || text.front() == '!')) return;
    const bool closing = !text.empty() && text.front() == '/';
    if (closing) text.remove_prefix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && !IsXmlSpace(text[nameEnd]) && text[nameEnd] != '/') ++nameEnd;
    const std::string_view name = WithoutPrefix(text.substr(0, nameEnd));
    const std::string_view rest = text.substr(nameEnd);
    const std::string_view trimmed = TrimXmlSpace(rest);
    const bool empty = !closing && !trimmed.empty() && trimmed.back() == '/';
    // Any tag ends the text of a value.
    EndValue();
    if (closing) {
      TakeEndTag(name);
    } else {
      TakeStartTag(name, rest, trimmed, empty);
    }
  }

  void TakeStartTag(std::string_view name, std::string_view attributes, std::string_view trimmed, bool empty) {
    // Points do not nest: a point tag inside one of the point's elements is an extension's.
    if (s_.InPoint && s_.depth > 0) return Nest(name, empty);
    if (waypoints_) {
      if (NameIs(name, v_.waypoint)) return StartPoint(attributes, empty, false);
    } else if (NameIs(name, v_.trackPoint)) {
      if (v_.bareTrackPoint && !trimmed.empty()) return;
      s_.TrackSeen = true;
      s_.Route.clear();
      return StartPoint(attributes, empty, false);
    } else if (NameIs(name, v_.segment)) {
      s_.NewSegment = true;
      return;
    } else if (NameIs(name, v_.route)) {
      s_.NewRoute = true;
      return;
    } else if (NameIs(name, v_.routePoint) && !s_.TrackSeen) {
      return StartPoint(attributes, empty, true);
    }
    if (s_.InPoint) Nest(name, empty);
  }

  // An element inside the point. Only the point's own children are its values: a geocache log
  // inside a waypoint has a name of its own.
  void Nest(std::string_view name, bool empty) {
    if (empty) return;
    if (s_.depth == 0) {
      for (const ValueName& value : v_.values) {
        if (NameIs(name, value.name)) {
          s_.value = value.field;
          s_.Text(value.field).clear();
          s_.valueSpansLines = false;
          break;
        }
      }
    }
    ++s_.depth;
  }

  void TakeEndTag(std::string_view name) {
    if (s_.InPoint) {
      const std::string_view pointName =
          waypoints_ ? v_.waypoint : (s_.InRoutePoint ? v_.routePoint : v_.trackPoint);
      if (NameIs(name, pointName)) return EndPoint();
      if (s_.depth > 0) --s_.depth;
      return;
    }
    if (NameIs(name, v_.document) && !s_.TrackSeen) {
      for (const MarkupPointTexts& texts : s_.Route) routePoint_(texts);
      s_.Route.clear();
    }
  }

  // A start tag inside an unfinished point begins the point anew.
  void StartPoint(std::string_view attributes, bool empty, bool route) {
    const bool newSegment = s_.NewSegment;
    s_.ClearPoint();
    s_.NewSegment = newSegment;
    s_.InPoint = true;
    s_.InRoutePoint = route;
    if (v_.pointAttributes) {
      bool latSeen = false, lonSeen = false;
      ForEachAttribute(attributes, [&](std::string_view name, std::string_view value) {
        if (!latSeen && NameIs(name, "lat")) {
          latSeen = true;
          AppendDecoded(s_.lat, value, kMaxValue);
        } else if (!lonSeen && NameIs(name, "lon")) {
          lonSeen = true;
          AppendDecoded(s_.lon, value, kMaxValue);
        }
      });
    }
    if (empty) EndPoint();
  }

  void EndValue() {
    if (s_.value == Field::kNoField) return;
    std::string& text = s_.Text(s_.value);
    // A value written on lines of its own loses the line ends and indents around it.
    if (s_.valueSpansLines) text = std::string(TrimXmlSpace(text));
    s_.value = Field::kNoField;
    s_.valueSpansLines = false;
  }

  void EndPoint() {
    if (s_.InRoutePoint) {
      MarkupPointTexts& kept = s_.Route.emplace_back();
      kept.lat = s_.lat;
      kept.lon = s_.lon;
      kept.ele = s_.ele;
      kept.time = s_.time;
      kept.newSegment = s_.NewRoute;
      s_.NewRoute = false;
    } else {
      point_(s_);
    }
    s_.ClearPoint();
  }

  MarkupReaderState& s_;
  const MarkupVocabulary& v_;
  bool waypoints_;
  const Point& point_;
  const RoutePoint& routePoint_;
};

// The whole text as a rounded whole number; 0 when it is not a number or out of range.
int32_t WholeNumberOr0(std::string_view text) {
  double v = 0;
  return TryParseNumber(text, v) ? RoundToInt32Or(v, 0) : 0;
}

// The texts of one track point, as its end tag found them.
struct PointTexts {
  bool newSegment = false;
  std::string_view lat, lon, ele, time;
};

PointTexts TextsOf(const MarkupReaderState& s) { return {s.NewSegment, s.lat, s.lon, s.ele, s.time}; }

MarkupPointTexts KeptTextsOf(const MarkupReaderState& s) {
  MarkupPointTexts kept;
  kept.newSegment = s.NewSegment;
  kept.lat = s.lat;
  kept.lon = s.lon;
  kept.ele = s.ele;
  kept.time = s.time;
  return kept;
}

PointTexts TextsOf(const MarkupPointTexts& k) { return {k.newSegment, k.lat, k.lon, k.ele, k.time}; }

void StoreTrackPoint(Molvar& m, const PointTexts& s) {
  TrackPoint& p = AppendTrackPoint(m);
  p.Flag = s.newSegment ? 1 : 0;
  p.Latitude = Val(s.lat);
  p.Longitude = Val(s.lon);
  if (!s.time.empty()) {
    Stamp stamp = IsoTimeToStamp(s.time, m.GmtMinutes);
    p.DateTime = std::move(stamp.text);
    if (stamp.seconds) NoteStampTime(m, p.DateTime.view(), *stamp.seconds);
  }
  p.Altitude = WholeNumberOr0(s.ele.empty() ? std::string_view("0") : s.ele);
  if (CalcSpeedDistance(m, m.Track.PointCount) && m.ColorVaryMode == kColorBySpeed) AssignSpeedBand(m, m.Track.PointCount);
}

void StoreWaypoint(Molvar& m, const MarkupReaderState& s) {
  Waypoint& w = m.Waypoints.Add();
  w.WptLatitude = Val(s.lat);
  w.WptLongitude = Val(s.lon);
  w.WptAltitude = RoundToInt32Or(Val(s.ele), 0);
  w.WptName = s.name;
  w.WptComment = s.cmt;
  w.WptDescription = s.desc;
  KeepPossibleWaypoint(m);
}

// After an error the unfinished point and markup are dropped: reading goes on at the next tag.
void AbandonMarkup(MarkupReaderState& s) {
  s.ClearPoint();
  s.open = Open::Text;
  s.tag.clear();
}

// One line in track or waypoint mode; each point it ends is stored before the next is read, and an
// error storing one is reported without losing the others.
void ReadMarkupLine(Molvar& m, MarkupReaderState& s, const MarkupVocabulary& tags, std::string_view line) {
  const bool waypoints = m.ProgramMode == kModeConvertWaypoints;
  const auto guarded = [&m, &tags](const auto& store) {
    try {
      store();
    } catch (const std::exception& e) {
      ShowSnag(m, tags.procedure, e);
    }
  };
  const auto point = [&](const MarkupReaderState& state) {
    guarded([&] {
      if (waypoints) {
        StoreWaypoint(m, state);
      } else {
        StoreTrackPoint(m, TextsOf(state));
      }
    });
  };
  const auto routePoint = [&](const MarkupPointTexts& texts) { guarded([&] { StoreTrackPoint(m, TextsOf(texts)); }); };
  try {
    MarkupLineReader(s, tags, waypoints, point, routePoint).Read(line);
  } catch (const std::exception& e) {
    AbandonMarkup(s);
    ShowSnag(m, tags.procedure, e);
  }
}

// The track lines of a whole file, as ReadMarkupLine reads them one by one in track mode: while
// this thread stores each point (numbers, time, speed and distance), a second one reads the lines
// ahead of it and finds their tags, touching nothing of the program state but the reader's own.
void ReadMarkupTrackLines(Molvar& m, MarkupReaderState& s, const MarkupVocabulary& tags, LineReader& in) {
  const auto find = [&](std::string_view line, ReadAheadBatch<MarkupPointTexts>& batch) {
    const auto point = [&batch](const MarkupReaderState& state) { batch.AddPoint(KeptTextsOf(state)); };
    const auto routePoint = [&batch](const MarkupPointTexts& texts) { batch.AddPoint(MarkupPointTexts(texts)); };
    try {
      MarkupLineReader(s, tags, false, point, routePoint).Read(line);
    } catch (const std::exception&) {
      AbandonMarkup(s);
      throw;  // in its place among the points
    }
  };
  const auto store = [&m](const MarkupPointTexts& t) {
    StoreTrackPoint(m, TextsOf(t));
    ShowProgressAt(m, m.Track.PointCount);
  };
  const auto report = [&m, &tags](const std::exception& e) { ShowSnag(m, tags.procedure, e); };
  ReadAhead<MarkupPointTexts>(in, find, store, report);
}

}  // namespace

void ReadGpxLine(Molvar& m, std::string_view line) { ReadMarkupLine(m, m.GpxReader, kGpx, line); }

void ReadXmlLine(Molvar& m, std::string_view line) { ReadMarkupLine(m, m.XmlReader, kXml, line); }

void ReadGpxTrackLines(Molvar& m, LineReader& in) { ReadMarkupTrackLines(m, m.GpxReader, kGpx, in); }

void ReadXmlTrackLines(Molvar& m, LineReader& in) { ReadMarkupTrackLines(m, m.XmlReader, kXml, in); }

}  // namespace molvar
