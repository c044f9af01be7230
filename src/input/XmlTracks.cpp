#include "input/XmlTracks.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "core/BatchPipe.h"
#include "core/CompactString.h"
#include "core/DateTime.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "input/LineReader.h"
#include "input/ReaderCommon.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {

namespace {

// A lower-case mark prepared to be compared with a line eight bytes at a time in any letter case:
// its first and its last eight characters as little-endian words, with the case bit (0x20) in the
// lanes of letters, where a line byte matches the letter in either case.
class CaseFreeMark {
 public:
  static constexpr std::size_t kMaxSize = 16;

  constexpr CaseFreeMark() = default;
  constexpr CaseFreeMark(std::string_view mark) : text_(mark) {  // NOLINT: marks are written as literals
    for (std::size_t k = 0; k < mark.size() && k < 8; ++k) {
      head_ |= Lane(mark[k], k);
      headFold_ |= Fold(mark[k], k);
      headLanes_ |= uint64_t{0xFF} << (8 * k);
    }
    if (mark.size() > 8) {
      for (std::size_t k = 0; k < 8; ++k) {
        tail_ |= Lane(mark[mark.size() - 8 + k], k);
        tailFold_ |= Fold(mark[mark.size() - 8 + k], k);
      }
    }
  }
  constexpr CaseFreeMark(const char* mark) : CaseFreeMark(std::string_view(mark)) {}  // NOLINT

  constexpr std::string_view text() const { return text_; }
  constexpr std::size_t size() const { return text_.size(); }
  constexpr bool empty() const { return text_.empty(); }

  // Whether the mark stands at `at` (at most the line's size) in any letter case.
  bool At(std::string_view line, std::size_t at) const {
    const std::size_t room = line.size() - at;
    if (text_.size() > room) return false;
    if constexpr (std::endian::native == std::endian::little) {
      if (room >= 8) {
        if (((Word(line, at) | headFold_) & headLanes_) != head_) return false;
        return text_.size() <= 8 || (Word(line, at + text_.size() - 8) | tailFold_) == tail_;
      }
    }
    for (std::size_t k = 0; k < text_.size(); ++k) {
      if (LowerChar(line[at + k]) != text_[k]) return false;
    }
    return true;
  }

 private:
  static constexpr uint64_t Lane(char c, std::size_t k) { return uint64_t{static_cast<unsigned char>(c)} << (8 * k); }
  static constexpr uint64_t Fold(char c, std::size_t k) { return c >= 'a' && c <= 'z' ? uint64_t{0x20} << (8 * k) : 0; }
  static uint64_t Word(std::string_view line, std::size_t at) {
    uint64_t word;
    std::memcpy(&word, line.data() + at, 8);
    return word;
  }

  std::string_view text_;
  uint64_t head_ = 0, headFold_ = 0, headLanes_ = 0;
  uint64_t tail_ = 0, tailFold_ = 0;
};

struct ValueTag {
  std::string_view open;  // found in any letter case
  CaseFreeMark close;     // closing mark of the value; empty for an attribute
};

enum MarkupTag { kSegmentTag, kStartTag, kEndTag, kLatTag, kLonTag, kEleTag, kNameTag, kCmtTag,
                 kDescTag, kTimeTag, kMarkupTagCount };
// The lower-case opening marks looked for on each line, by MarkupTag; empty ones are not wanted.
using TagMarks = std::array<CaseFreeMark, kMarkupTagCount>;
// Where each tag of one line first opens (0-based; npos when absent).
using TagPlaces = std::array<std::size_t, kMarkupTagCount>;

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

// The marks of one reading, with the tags that open with "<" indexed by the (lower-case)
// character after it, so a "<" on the line is compared with the few tags it can begin; the others
// (the GPX attributes) end with "=" and are compared where an "=" stands.
struct TagIndex {
  TagMarks marks;
  std::array<uint16_t, 256> bySecondChar{};  // bit t: tag t
  uint16_t angleTags = 0;
  uint16_t attributeTags = 0;
};

constexpr TagIndex IndexTags(const TagMarks& marks) {
  TagIndex index{marks};
  for (std::size_t t = 0; t < kMarkupTagCount; ++t) {
    const std::string_view mark = marks[t].text();
    const auto bit = static_cast<uint16_t>(1U << t);
    if (mark.size() >= 2 && mark.front() == '<') {
      index.angleTags |= bit;
      index.bySecondChar[static_cast<unsigned char>(mark[1])] |= bit;
    } else if (!mark.empty() && mark.back() == '=') {
      index.attributeTags |= bit;
    }
  }
  return index;
}

// Every mark is one the index can find.
constexpr bool Indexed(const TagIndex& index) {
  for (std::size_t t = 0; t < kMarkupTagCount; ++t) {
    if (!index.marks[t].empty() && ((index.angleTags | index.attributeTags) >> t & 1U) == 0) return false;
  }
  return true;
}

// For tracks [0] and waypoints [1].
constexpr std::array<TagIndex, 2> kGpxMarks = {IndexTags(kGpx.Marks(false)), IndexTags(kGpx.Marks(true))};
constexpr std::array<TagIndex, 2> kXmlMarks = {IndexTags(kXml.Marks(false)), IndexTags(kXml.Marks(true))};
static_assert(Indexed(kGpxMarks[0]) && Indexed(kGpxMarks[1]) && Indexed(kXmlMarks[0]) && Indexed(kXmlMarks[1]));

// Where each mark first stands on the line (as a search for it in any letter case finds it), in
// one pass: every occurrence of a tag begins at a "<" and every occurrence of an attribute ends
// at an "=", so the first one is met at the first of those it fits.
TagPlaces FindTags(std::string_view line, const TagIndex& index) {
  TagPlaces place;
  place.fill(std::string_view::npos);
  const TagMarks& marks = index.marks;
  unsigned angles = index.angleTags;  // not found yet
  unsigned attributes = index.attributeTags;
  for (std::size_t at = FindEither(line, 0, '<', '='); at < line.size() && (angles | attributes) != 0;
       at = FindEither(line, at + 1, '<', '=')) {
    const char c = line[at];
    unsigned candidates = 0;
    if (c == '<' && at + 1 < line.size()) {
      candidates = index.bySecondChar[static_cast<unsigned char>(LowerChar(line[at + 1]))] & angles;
    } else if (c == '=') {
      candidates = attributes;
    }
    while (candidates != 0) {
      const auto t = static_cast<std::size_t>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      if (c == '=' && at + 1 < marks[t].size()) continue;  // the attribute would begin before the line
      const std::size_t start = c == '<' ? at : at + 1 - marks[t].size();
      if (!marks[t].At(line, start)) continue;
      place[t] = start;
      angles &= ~(1U << t);
      attributes &= ~(1U << t);
    }
  }
  return place;
}

// Where `mark` (lower case, beginning with "<") first stands in `text` in any letter case; npos
// when it does not.
std::size_t FindMark(std::string_view text, const CaseFreeMark& mark) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (mark.At(text, at)) return at;
  }
  return std::string_view::npos;
}

// A mark CaseFreeMark compares correctly: lower case and at most two words long.
constexpr bool Comparable(const CaseFreeMark& mark) {
  for (const char c : mark.text()) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return mark.size() <= CaseFreeMark::kMaxSize;
}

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
  CalcSpeedDistance(m, m.Track.PointCount);
  if (m.ColorVaryMode == 3) AssignSpeedBand(m, m.Track.PointCount);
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
}

// What one line does to the element being read: its segment, start and end marks and the values
// of a point's tags. True when the line ends an element (started or not); the caller then stores
// it and resets the state.
bool TakeMarkupLine(MarkupReaderState& s, const MarkupVocabulary& tags, const TagIndex& marks,
                    std::string_view line) {
  const TagPlaces place = FindTags(line, marks);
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
                    const std::array<TagIndex, 2>& marks, std::string_view line) {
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

// The points of some consecutive lines of a track file, as their texts, and the errors raised on
// the way in their places among them.
class PointBatch {
 public:
  static constexpr std::size_t kPoints = 4096;

  bool Full() const { return items_.size() >= kPoints; }
  void AddPoint(const MarkupReaderState& s) {
    Item item;
    item.newSegment = s.NewSegment;
    item.lat = s.lat;
    item.lon = s.lon;
    item.ele = s.ele;
    item.time = s.time;
    items_.push_back(std::move(item));
  }
  void AddSnag(std::exception_ptr e) {
    Item& item = items_.emplace_back();
    item.snag = snags_.size();
    snags_.push_back(std::move(e));
  }
  // Ends the batch and the reading: the error that stopped it, if any, is raised after its points.
  void End(std::exception_ptr e) {
    last_ = true;
    failure_ = std::move(e);
  }

  // Calls `take` with each point's PointTexts or each exception_ptr in the order they were
  // added; true when the batch was the last.
  template <typename Take>
  bool Replay(const Take& take) const {
    for (const Item& item : items_) {
      if (item.snag != kNoSnag) {
        take(snags_[item.snag]);
      } else {
        take(PointTexts{item.newSegment, item.lat, item.lon, item.ele, item.time});
      }
    }
    if (failure_) std::rethrow_exception(failure_);
    return last_;
  }
  void Clear() {
    items_.clear();
    snags_.clear();
  }

 private:
  static constexpr std::size_t kNoSnag = ~std::size_t{0};
  struct Item {
    CompactString lat, lon, ele, time;  // a value as long as a time needs no allocation
    std::size_t snag = kNoSnag;         // index in snags_
    bool newSegment = false;
  };
  std::vector<Item> items_;
  std::vector<std::exception_ptr> snags_;
  std::exception_ptr failure_;
  bool last_ = false;
};

// Finds the points of the remaining lines of `in`, filling batches for the consumer. Runs on its
// own thread and touches nothing of the program state but the reader's own.
void FindTrackPoints(LineReader& in, MarkupReaderState& s, const MarkupVocabulary& tags, const TagIndex& marks,
                     BatchPipe<PointBatch>& pipe) {
  PointBatch* batch = pipe.TakeEmpty();
  if (batch == nullptr) return;
  try {
    std::string_view line;
    while (in.Next(line)) {
      if (line.empty()) continue;
      try {
        if (!TakeMarkupLine(s, tags, marks, line)) continue;
        if (s.InPoint) batch->AddPoint(s);
        s.Reset();
      } catch (const std::exception&) {
        s.Reset();
        batch->AddSnag(std::current_exception());
      }
      if (!batch->Full()) continue;
      pipe.PutFull(batch);
      batch = pipe.TakeEmpty();
      if (batch == nullptr) return;
    }
    batch->End(nullptr);
  } catch (...) {
    batch->End(std::current_exception());
  }
  pipe.PutFull(batch);
}

// Stores what a batch holds as ReadMarkupLine would: an error raised on the way is the reading
// procedure's snag.
struct PointStorer {
  Molvar& m;
  const char* procedure;
  void operator()(const PointTexts& t) const { Guard([&] { StoreTrackPoint(m, t); }); }
  void operator()(const std::exception_ptr& e) const { Guard([&] { std::rethrow_exception(e); }); }
  template <typename Step>
  void Guard(Step step) const {
    try {
      step();
    } catch (const std::exception& e) {
      ShowSnag(m, procedure, e);
    }
  }
};

// The track lines of a whole file, as ReadMarkupLine reads them one by one in track mode: while
// this thread stores each point (numbers, time, speed and distance), a second one reads the lines
// ahead of it and finds their tags.
void ReadMarkupTrackLines(Molvar& m, MarkupReaderState& s, const MarkupVocabulary& tags,
                          const std::array<TagIndex, 2>& marks, LineReader& in) {
  BatchPipe<PointBatch> pipe(4);
  const PipeThread finder(pipe, [&] { FindTrackPoints(in, s, tags, marks[0], pipe); });
  const PointStorer store{m, tags.procedure};
  for (;;) {
    PointBatch* batch = pipe.TakeFull();
    if (batch == nullptr) return;
    const bool last = batch->Replay(store);
    batch->Clear();
    pipe.PutEmpty(batch);
    if (last) return;
  }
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
