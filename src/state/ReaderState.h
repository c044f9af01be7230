#pragma once
// What the line readers keep between the lines of one file.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace molvar {

struct OziTrackState {
  int32_t LastGoodAltitude = 0;
};

struct TextReaderState {
  int16_t Csv1TimestampWarned = 0;
  int16_t Csv2TimestampWarned = 0;
  int16_t KelTimestampWarned = 0;
};

// The GPX and XML readers each keep one of these.
struct MarkupReaderState {
  bool InPoint = false;
  bool EndPoint = false;
  bool NewSegment = false;
  std::string lat, lon, ele, time, name, cmt, desc;
  // Keeps the strings' storage: a point's texts need no allocation once the first is read.
  void Reset() {
    InPoint = EndPoint = NewSegment = false;
    for (std::string* text : {&lat, &lon, &ele, &time, &name, &cmt, &desc}) text->clear();
  }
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
