#pragma once
// What the line readers keep between the lines of one file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CompactString.h"

namespace molvar {

struct OziTrackState {
  int32_t LastGoodAltitude = 0;
};

struct TextReaderState {
  int16_t Csv1TimestampWarned = 0;
  int16_t Csv2TimestampWarned = 0;
  int16_t KelTimestampWarned = 0;
};

// The texts of one track point kept after its element ended: a value as long as a time needs no
// allocation.
struct MarkupPointTexts {
  CompactString lat, lon, ele, time;
  bool newSegment = false;
};

// The GPX and XML readers each keep one of these: the point being read and, since markup may run
// across lines, what the last line left open.
struct MarkupReaderState {
  // What the last line ended inside of.
  enum class Open : uint8_t { Text, Tag, Cdata, Comment };
  // The point's texts, by field.
  enum Field : int8_t { kNoField = -1, kLat, kLon, kEle, kName, kCmt, kDesc, kTime, kFieldCount };

  Open open = Open::Text;
  std::string tag;              // an unfinished tag's text after its "<"
  Field value = kNoField;       // the value element being read
  bool valueSpansLines = false;
  int32_t depth = 0;            // elements open inside the point
  bool InPoint = false;
  bool InRoutePoint = false;
  bool NewSegment = false;
  std::string lat, lon, ele, name, cmt, desc, time;

  // Route points are kept until the document ends: they are the track only when it has none.
  bool TrackSeen = false;
  bool NewRoute = false;
  std::vector<MarkupPointTexts> Route;

  std::string& Text(Field f) {
    const std::array<std::string*, kFieldCount> texts = {&lat, &lon, &ele, &name, &cmt, &desc, &time};
    return *texts[static_cast<std::size_t>(f)];
  }
  // Keeps the strings' storage: a point's texts need no allocation once the first is read.
  void ClearPoint() {
    InPoint = InRoutePoint = NewSegment = false;
    value = kNoField;
    valueSpansLines = false;
    depth = 0;
    for (std::string* text : {&lat, &lon, &ele, &name, &cmt, &desc, &time}) text->clear();
  }
  // A new file.
  void Reset() {
    ClearPoint();
    open = Open::Text;
    tag.clear();
    TrackSeen = NewRoute = false;
    Route.clear();
  }
};

// The KML reader reads a file as one stream of tags and text, whatever its line breaks: a tag or a
// value may run across lines.
struct KmlReaderState {
  enum class Geometry { kNone, kLineString, kGxTrack };
  enum class Text { kNone, kCoordinates, kWhen, kGxCoord };
  Geometry geometry = Geometry::kNone;
  Text text = Text::kNone;
  bool inTag = false;
  std::string tag;           // the start of the tag being read, upper-cased as the line came
  char tagTail[2] = {0, 0};  // its last two characters, which end a comment or CDATA section
  std::string value;         // the text of a <when> or <gx:coord>
  // The tuple being read from a <coordinates> text: its fields so far.
  std::string field[3];
  int fieldIndex = 0;
  bool gap = false;          // white space after a value: the next value starts a new tuple
  bool segmentStarts = false;  // the next point stored starts a segment
  // The last point of the last LineString, which a LineString beginning there continues.
  bool lineStringEnded = false;
  double endLongitude = 0, endLatitude = 0;
  int32_t endAltitude = 0;
  std::vector<std::string> whens;  // the times of the gx:Track being read, in order
  std::size_t coordsTaken = 0;     // its <gx:coord> read so far

  void Reset() { *this = KmlReaderState{}; }
};

// The day of the fixes of one track read from sentences. A GGA sentence carries no date: it takes
// the day of the latest RMC, moved on at midnight (the time of day running back more than 12 hours).
// Before any RMC the days count from the no-date placeholder, and the fixes stored so far are moved
// to the real day once an RMC gives it.
struct NmeaDateState {
  int32_t Day = 0;           // days from 30 December 1899; 0 until this track's first fix
  bool FromRmc = false;      // the day is a real date, not the placeholder's count
  int32_t LastSecond = -1;   // the UTC second of the day of the last fix
  int32_t FirstUndated = 0;  // the points stored while FromRmc was false, 0 for none
  int32_t LastUndated = 0;
};

struct NmeaParserState {
  int16_t LastFixQuality = 0;
  int32_t PreviousAltitude = 0;
  NmeaDateState Dates;
  // Set by the APRS web lookup while it reads a track page: each accepted sentence becomes a point.
  int16_t AprsWebAddsPoints = 0;
  // The line of a file being parsed, which the parser edits; kept so a file's lines reuse it.
  std::string Sentence;
};

}  // namespace molvar
