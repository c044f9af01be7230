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

struct ValueTag {
  std::string_view open;  // found in any letter case
  CaseFreeMark close;     // closing mark of the value; empty for an attribute
};

enum MarkupTag { kSegmentTag, kStartTag, kEndTag, kLatTag, kLonTag, kEleTag, kNameTag, kCmtTag,
                 kDescTag, kTimeTag, kMarkupTagCount };
// The lower-case opening marks looked for on each line, by MarkupTag; empty ones are not wanted.
using TagMarks = std::array<CaseFreeMark, kMarkupTagCount>;
using MarkupTagIndex = TagIndex<kMarkupTagCount>;

struct MarkupVocabulary {
  const char* procedure;
  std::string_view segment;
  std::string_view trackStart;
  std::string_view trackEnd;
  std::string_view waypointStart;
  std::string_view waypointEnd;
  ValueTag lat, lon, ele, name, cmt, desc, time;

  // Waypoint files have no segments.
  constexpr TagMarks Marks(bool waypoints) const {
    return {waypoints ? std::string_view{} : segment, waypoints ? waypointStart : trackStart,
            waypoints ? waypointEnd : trackEnd, lat.open, lon.open, ele.open, name.open, cmt.open,
            desc.open, time.open};
  }
};

constexpr MarkupVocabulary kGpx{
    "ReadGpxLine", "<trkseg>", "<trkpt", "</trkpt>", "<wpt", "</wpt>",
    {"lat=", {}}, {"lon=", {}}, {"<ele>", "</ele>"}, {"<name>", "</name>"},
    {"<cmt>", "</cmt>"}, {"<desc>", "</desc>"}, {"<time>", "</time>"}};

constexpr MarkupVocabulary kXml{
    "ReadXmlLine", "<track>", "<trackpoint>", "</trackpoint>", "<waypoint", "</waypoint>",
    {"<latitude>", "</latitude>"}, {"<longitude>", "</longitude>"},
    {"<altitude>", "</altitude>"}, {"<name>", "</name>"}, {"<comment>", "</comment>"},
    {"<description>", "</description>"}, {"<time>", "</time>"}};

// For tracks [0] and waypoints [1].
constexpr std::array<MarkupTagIndex, 2> kGpxMarks = {IndexTags(kGpx.Marks(false)), IndexTags(kGpx.Marks(true))};
constexpr std::array<MarkupTagIndex, 2> kXmlMarks = {IndexTags(kXml.Marks(false)), IndexTags(kXml.Marks(true))};
static_assert(Indexed(kGpxMarks[0]) && Indexed(kGpxMarks[1]) && Indexed(kXmlMarks[0]) && Indexed(kXmlMarks[1]));

// Every mark is comparable, and every closing mark is one FindMark can find.
constexpr bool Comparable(const MarkupVocabulary& v) {
  for (const bool waypoints : {false, true}) {
    for (const CaseFreeMark& mark : v.Marks(waypoints)) {
      if (!Comparable(mark)) return false;
    }
  }
  for (const ValueTag& tag : {v.lat, v.lon, v.ele, v.name, v.cmt, v.desc, v.time}) {
    if (!tag.close.empty() && (tag.close.text().front() != '<' || !Comparable(tag.close))) return false;
  }
  return true;
}
static_assert(Comparable(kGpx) && Comparable(kXml));

// The value of the tag opening at `at` with `tag.open`, cut before its closing mark (the rest of
// the line when the mark is not on it).
void TagValue(std::string_view line, std::size_t at, const ValueTag& tag, std::string& value) {
  const std::size_t start = at + tag.open.size();  // the mark lies within the line
  if (tag.close.empty()) {
    // Attribute: the character after "=" is skipped as the quote, and the value ends at the next
    // one of that kind (a double quote unless the skipped one was single).
    const char quote = start < line.size() && line[start] == '\'' ? '\'' : '"';
    const std::string_view rest = start < line.size() ? line.substr(start + 1) : std::string_view{};
    value.assign(rest.substr(0, rest.find(quote)));
  } else {
    const std::string_view rest = line.substr(start);
    value.assign(rest.substr(0, FindMark(rest, tag.close)));
  }
}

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

// The same texts kept while the lines ahead are read: a value as long as a time needs no
// allocation.
struct KeptPointTexts {
  CompactString lat, lon, ele, time;
  bool newSegment = false;
};

KeptPointTexts KeptTextsOf(const MarkupReaderState& s) {
  KeptPointTexts kept;
  kept.newSegment = s.NewSegment;
  kept.lat = s.lat;
  kept.lon = s.lon;
  kept.ele = s.ele;
  kept.time = s.time;
  return kept;
}

PointTexts TextsOf(const KeptPointTexts& k) { return {k.newSegment, k.lat, k.lon, k.ele, k.time}; }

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
  if (CalcSpeedDistance(m, m.Track.PointCount) && m.ColorVaryMode == 3) AssignSpeedBand(m, m.Track.PointCount);
}

void StoreWaypoint(Molvar& m, MarkupReaderState& s) {
  Waypoint& w = m.Waypoints.Add();
  w.WptLatitude = Val(s.lat);
  w.WptLongitude = Val(s.lon);
  w.WptAltitude = RoundToInt32Or(Val(s.ele), 0);
  w.WptName = s.name;
  w.WptComment = s.cmt;
  w.WptDescription = s.desc;
  // Only the label text loses its CDATA wrapper.
  std::string& text = w.Label(m.PlacemarkLabelSource);
  text = StripCdata(text);
  KeepPossibleWaypoint(m);
}

// What one line does to the element being read: its segment, start and end marks and the values
// of a point's tags. True when the line ends an element (started or not); the caller then stores
// it and resets the state.
bool TakeMarkupLine(MarkupReaderState& s, const MarkupVocabulary& tags, const MarkupTagIndex& marks,
                    std::string_view line) {
  const TagPlaces<kMarkupTagCount> place = FindTags(line, marks);
  const auto has = [&place](MarkupTag t) { return place[t] != std::string_view::npos; };
  if (has(kSegmentTag)) s.NewSegment = true;
  if (has(kStartTag)) s.InPoint = true;
  if (s.InPoint) {
    // Most lines hold one value or none: the call is made only for a tag that is there.
    const auto take = [&](MarkupTag t, const ValueTag& tag, std::string& value) {
      if (has(t)) TagValue(line, place[t], tag, value);
    };
    take(kLatTag, tags.lat, s.lat);
    take(kLonTag, tags.lon, s.lon);
    take(kEleTag, tags.ele, s.ele);
    take(kNameTag, tags.name, s.name);
    take(kCmtTag, tags.cmt, s.cmt);
    take(kDescTag, tags.desc, s.desc);
    take(kTimeTag, tags.time, s.time);
  }
  if (has(kEndTag)) s.EndPoint = true;
  return s.EndPoint;
}

void ReadMarkupLine(Molvar& m, MarkupReaderState& s, const MarkupVocabulary& tags,
                    const std::array<MarkupTagIndex, 2>& marks, std::string_view line) {
  if (line.empty()) return;
  try {
    const bool waypoints = m.ProgramMode == kModeConvertWaypoints;
    if (!TakeMarkupLine(s, tags, marks[waypoints ? 1 : 0], line)) return;
    // An end tag without its start tag ends nothing.
    if (s.InPoint) {
      if (waypoints) {
        StoreWaypoint(m, s);
      } else {
        StoreTrackPoint(m, TextsOf(s));
      }
    }
    s.Reset();
  } catch (const std::exception& e) {
    s.Reset();
    ShowSnag(m, tags.procedure, e);
  }
}

// The track lines of a whole file, as ReadMarkupLine reads them one by one in track mode: while
// this thread stores each point (numbers, time, speed and distance), a second one reads the lines
// ahead of it and finds their tags, touching nothing of the program state but the reader's own.
void ReadMarkupTrackLines(Molvar& m, MarkupReaderState& s, const MarkupVocabulary& tags,
                          const std::array<MarkupTagIndex, 2>& marks, LineReader& in) {
  const auto find = [&](std::string_view line, ReadAheadBatch<KeptPointTexts>& batch) {
    if (line.empty()) return;
    try {
      if (!TakeMarkupLine(s, tags, marks[0], line)) return;
      if (s.InPoint) batch.AddPoint(KeptTextsOf(s));
      s.Reset();
    } catch (const std::exception&) {
      s.Reset();
      throw;  // in its place among the points
    }
  };
  const auto store = [&m](const KeptPointTexts& t) { StoreTrackPoint(m, TextsOf(t)); };
  const auto report = [&m, &tags](const std::exception& e) { ShowSnag(m, tags.procedure, e); };
  ReadAhead<KeptPointTexts>(in, find, store, report);
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

struct KmlTuple {
  double longitude = 0;
  double latitude = 0;
  int32_t altitude = 0;
};

// A tuple with a real position; false for anything else (white space only, words).
bool ParseKmlTuple(const std::array<std::string_view, 3>& field, KmlTuple& tuple) {
  if (!TryParseNumber(TrimWhite(field[0]), tuple.longitude)) return false;
  if (!TryParseNumber(TrimWhite(field[1]), tuple.latitude)) return false;
  tuple.altitude = WholeNumberOr0(TrimWhite(field[2]));
  return true;
}

void StoreKmlTuple(Molvar& m, const KmlTuple& tuple) {
  TrackPoint& p = AppendTrackPoint(m);
  p.Longitude = tuple.longitude;
  p.Latitude = tuple.latitude;
  p.Altitude = tuple.altitude;
  CalcSpeedDistance(m, m.Track.PointCount);
}

// Calls `take` for each "lon,lat,alt" tuple of the line. A comma moves to the next field and, after
// the altitude, ends the tuple; white space after a value ends it too unless a comma comes next
// (blanks around the commas of one tuple). One pass, so no line is too long for it.
template <typename Take>
void SplitKmlTuples(std::string_view line, Take take) {
  std::array<std::string_view, 3> field{};
  std::size_t index = 0;       // field being collected
  std::size_t fieldStart = 0;
  bool tupleHasValue = false;  // a character other than white space since the tuple began
  bool fieldHasValue = false;
  bool gap = false;            // white space after a value
  auto closeTuple = [&](std::size_t end) {
    field[index] = line.substr(fieldStart, end - fieldStart);
    if (tupleHasValue) take(field);
    field = {};
    index = 0;
    tupleHasValue = fieldHasValue = gap = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ',') {
      gap = false;
      if (index == 2) {
        closeTuple(i);
      } else {
        field[index] = line.substr(fieldStart, i - fieldStart);
        ++index;
        fieldHasValue = false;
      }
      fieldStart = i + 1;
    } else if (IsWhite(c)) {
      if (fieldHasValue) gap = true;
    } else {
      if (gap) {
        closeTuple(i);
        fieldStart = i;
      }
      tupleHasValue = fieldHasValue = true;
    }
  }
  closeTuple(line.size());
}

}  // namespace

void ReadGpxLine(Molvar& m, std::string_view line) { ReadMarkupLine(m, m.GpxReader, kGpx, kGpxMarks, line); }

void ReadXmlLine(Molvar& m, std::string_view line) { ReadMarkupLine(m, m.XmlReader, kXml, kXmlMarks, line); }

void ReadGpxTrackLines(Molvar& m, LineReader& in) { ReadMarkupTrackLines(m, m.GpxReader, kGpx, kGpxMarks, in); }

void ReadXmlTrackLines(Molvar& m, LineReader& in) { ReadMarkupTrackLines(m, m.XmlReader, kXml, kXmlMarks, in); }

void ReadKmlCoordinateLine(Molvar& m, std::string_view line) {
  if (line.empty() || Contains(line, "<")) return;
  try {
    // Each point is stored when the next one is found: the driver bands the last point a line
    // adds, the others are banded here.
    bool pending = false;
    KmlTuple last;
    SplitKmlTuples(line, [&](const std::array<std::string_view, 3>& field) {
      KmlTuple tuple;
      if (!ParseKmlTuple(field, tuple)) return;
      if (pending) {
        StoreKmlTuple(m, last);
        if (m.ColorVaryMode == 3) AssignSpeedBand(m, m.Track.PointCount);
      }
      last = tuple;
      pending = true;
    });
    if (pending) StoreKmlTuple(m, last);
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadKmlCoordinateLine", e);
  }
}

std::string StripCdata(std::string_view text) {
  constexpr std::string_view kOpen = "<![CDATA[";
  const long p = InStr(UCase(text), kOpen);
  if (p == 0) return std::string(text);
  std::string_view inner = Mid(text, p + static_cast<long>(kOpen.size()));
  const long end = InStr(inner, "]]>");
  if (end > 0) inner = Left(inner, end - 1);
  return std::string(inner);
}

}  // namespace molvar
