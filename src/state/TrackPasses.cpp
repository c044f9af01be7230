/*
 * Runs the per-point and whole-track passes. CalcSpeedDistance gives each newly stored point its
 * cumulative distance and, when the source has no speed of its own, a speed from the time since
 * the point before; it also drops file points with impossible positions and counts them for
 * SkippedPositionsNote. AssignSpeedBand sets each point's colour band, MarkDays and MarkSegments
 * walk the track from its last point back to set day and segment counters and flags, and
 * FindFastestPoint picks the top speed. NoteStampTime and CalcSpeedDistance share the time cache
 * in m.Speed, so a noted time must belong to the point passed next.
 */
#include "state/TrackPasses.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Text.h"
#include "core/Units.h"
#include "state/Molvar.h"

namespace molvar {

void NoteStampTime(Molvar& m, std::string_view text, TimeSeconds seconds) {
  // CalcSpeedDistance swaps the two before it reads the new point's time.
  ParsedTimeCache& next = m.Speed.previousTime;
  // Stored as previousTime because CalcSpeedDistance swaps it into currentTime before it parses
  // the new point's text.
  next.text.assign(text);
  next.value = seconds;
  next.valid = true;
}

namespace {

// kDefaultTimestamp counts as no time, just like an empty text.
bool HasUsableTime(std::string_view t) { return !t.empty() && t != kDefaultTimestamp; }

bool SourceCarriesSpeed(const Molvar& m) {
  // A track type whose format carries speed, or the real-time NMEA mode, already gives each point
  // its speed, so none is worked out from times.
  if (m.ProgramMode == kModeConvertTracks && TrackTypeHas(m, &TrackFormat::carriesSpeed)) return true;
  return m.ProgramMode == kModeRealTimeNmea;
}

// The day key: the text before the first blank; `fallback` when there is none.
std::string_view DayKey(std::string_view dateTime, std::string_view fallback) {
  const auto p = dateTime.find(' ');
  // A text with no blank takes the key of the neighbouring point, so it never marks a change of
  // day.
  return p == std::string_view::npos ? fallback : dateTime.substr(0, p);
}

// The day key that MarkDays never treats as a change of day, on either side of a comparison.
constexpr std::string_view kNoTimeDay = "2006-01-01";

// Drops the last stored point when a file reader stored it with an impossible position. Before the
// speed pass reads the point's time, so the time cache still holds the last point kept.
bool DropImpossiblePoint(Molvar& m, int32_t n) {
  TrackStore& track = m.Track;
  // Only a file read in track mode drops points, and only the point just stored; a pass over an
  // earlier point leaves the store alone.
  if (m.ProgramMode != kModeConvertTracks || n != track.PointCount) return false;
  auto& skipped = m.ImpossiblePositions;
  TrackPoint& p = track.at(n);
  if (IsPossiblePosition(p.Latitude, p.Longitude)) {
    // The first point kept after dropped ones takes over a segment start that one of them carried.
    if (skipped.SegmentStartPending) p.Flag = 1;
    skipped.SegmentStartPending = false;
    return false;
  }
  if (p.Flag == 1) skipped.SegmentStartPending = true;
  skipped.Skipped += 1;
  track.PointCount -= 1;
  track.GrowTrackStore(track.PointCount);  // the readers keep the arrays' bound at PointCount
  return true;
}

}  // namespace

bool IsPossiblePosition(double latitude, double longitude) {
  // Written so that NaN, which compares false, is impossible.
  return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

void KeepPossibleWaypoint(Molvar& m) {
  WaypointStore& waypoints = m.Waypoints;
  // With no waypoints there is nothing to check; otherwise only the last one, just added, is
  // tested.
  if (waypoints.WptCount < 1) return;
  const Waypoint& w = waypoints.at(waypoints.WptCount);
  if (IsPossiblePosition(w.WptLatitude, w.WptLongitude)) return;
  waypoints.WptCount -= 1;
  m.ImpossiblePositions.Skipped += 1;
}

void ResetSkippedPositions(Molvar& m) { m.ImpossiblePositions = {}; }

std::string SkippedPositionsNote(const Molvar& m) {
  const int32_t skipped = m.ImpossiblePositions.Skipped;
  // Only a file read counts them; other modes' tracks never had any dropped.
  const bool waypoints = m.ProgramMode == kModeConvertWaypoints;
  // Waypoint mode names waypoints, track mode points, and every other mode gives the empty text
  // even if a count was left over; 3 skipped points give " (3 points with impossible positions
  // skipped)".
  if (skipped <= 0 || (!waypoints && m.ProgramMode != kModeConvertTracks)) return {};
  return " (" + IntToText(skipped) + (waypoints ? " waypoints" : " points") + " with impossible positions skipped)";
}

bool CalcSpeedDistance(Molvar& m, int32_t n) {
  try {
    // A dropped point returns false before anything is computed, so the caller learns the point is
    // gone.
    if (DropImpossiblePoint(m, n)) return false;
    TrackStore& track = m.Track;
    TrackPoint& p2 = track.at(n);
    // The first point starts the running distance and speed at zero.
    if (n == 1) {
      p2.Speed = 0;
      p2.Distance = 0;
      return true;
    }
    const TrackPoint& p1 = track.at(n - 1);
    // A zero latitude or longitude on either point is taken as no position: the point's distance
    // and speed stay as they were.
    if (p1.Latitude == 0 || p1.Longitude == 0 || p2.Latitude == 0 || p2.Longitude == 0) return true;
    const double toRadians = kPi / 180;
    const double lat1 = p1.Latitude * toRadians;
    const double lat2 = p2.Latitude * toRadians;
    const double lon1 = p1.Longitude * toRadians;
    const double lon2 = p2.Longitude * toRadians;
    // Flat-earth approximation: the longitude difference is shrunk by the cosine of the mean
    // latitude, then Pythagoras gives radians, turned into degrees and by kKmPerDegree into km;
    // two points one degree of latitude apart on one meridian give exactly kKmPerDegree.
    const double mid = (lat1 + lat2) / 2;
    const double dx = (lon2 - lon1) * std::cos(mid);
    const double dy = lat2 - lat1;
    const double d = std::sqrt(dx * dx + dy * dy) * 180 / kPi * kKmPerDegree;
    // The distance is cumulative: this leg plus the previous point's total, rounded to 7 decimals.
    p2.Distance = RoundAtDecimals(d + p1.Distance, 7);
    // A speed the reader already stored is kept.
    if (p2.Speed > 0) return true;
    if (SourceCarriesSpeed(m)) return true;
    if (!HasUsableTime(p1.DateTime) || !HasUsableTime(p2.DateTime)) {
      p2.Speed = 0;
      return true;
    }
    // Consecutive calls read the same text twice: the new point becomes the previous one.
    std::swap(m.Speed.previousTime, m.Speed.currentTime);
    const auto t1 = m.Speed.previousTime.Parse(p1.DateTime.view());
    const auto t2 = m.Speed.currentTime.Parse(p2.DateTime.view());
    // A timestamp that cannot be parsed is reported through ShowSnag; the point keeps its distance
    // and the call still returns true.
    if (!t1 || !t2) throw RuntimeError(kErrTypeMismatch);
    const auto t = *t2 - *t1;
    // Equal times would divide by zero, so the speed is 0.
    if (t == 0) {
      p2.Speed = 0;
      return true;
    }
    // km over seconds times 3600 gives km/h: 0.5 km in 60 s is 30, rounded to a whole number.
    p2.Speed = RoundAtDecimals(d / static_cast<double>(t) * 3600, 0);
  } catch (const std::exception& e) {
    ShowSnag(m, "CalcSpeedDistance", e, MsgIcon::Critical);
  }
  return true;
}

void AssignSpeedBand(Molvar& m, int32_t n) {
  TrackPoint& p = m.Track.at(n);
  double s = p.Speed;
  // Speeds are stored in km/h; the band is chosen in the display unit, so SpeedUnits 1 or 2
  // converts first.
  if (m.SpeedUnits == 1) s *= kMphPerKmh;
  if (m.SpeedUnits == 2) s *= kKnotsPerKmh;
  int16_t band = 9;
  // Bands are 10 units wide: 25 gives band 2, and 90 or more the last band, 9.
  for (int16_t b = 0; b < 9; ++b) {
    if (s < 10.0 * (b + 1)) {
      band = b;
      break;
    }
  }
  p.ColorBand = band;
  // A point starts a colour run when it is the first or its band differs from the last one;
  // LastBand carries across calls, so points must come in order.
  if (n != 1 && band == m.Speed.LastBand) {
    p.Flag = 0;
  } else {
    p.Flag = 1;
    m.Speed.LastBand = band;
  }
}

void MarkDays(Molvar& m) {
  TrackStore& track = m.Track;
  const int32_t count = track.StoredCount();
  if (count < 1) return;
  // The walk runs from the last point back; prev starts at the last point's own day, so that point
  // is never a change.
  std::string_view prev = DayKey(track[count].DateTime.view(), std::string_view{});
  int32_t counter = 1;
  for (int32_t i = count; i >= 1; --i) {
    const std::string_view day = DayKey(track[i].DateTime.view(), prev);
    // A change between point i and point i+1 flags i+1, the first point of the later day, and
    // restarts the counter.
    if (day != kNoTimeDay && prev != kNoTimeDay && day != prev) {
      track.at(i + 1).Flag = 1;
      counter = 1;
    }
    // DayCtr counts from each day's end: the last point of a day gets 1, the one before it 2.
    track[i].DayCtr = counter;
    ++counter;
    prev = day;
  }
}

void MarkSegments(Molvar& m) {
  TrackStore& track = m.Track;
  const int32_t count = track.StoredCount();
  if (count < 1) return;
  if (m.frmMain.chkUseSplit.Checked()) {
    // The point numbered in txtSpltCount starts a segment only when it lies inside the track; a
    // count outside 1 to count-1 adds no split.
    const int32_t k = RoundToInt32Or(Val(m.frmMain.txtSpltCount.Text), 0);
    if (k >= 1 && k < count) track[k].Flag = 1;
  }
  // The first point always starts a segment.
  track[1].Flag = 1;
  const bool splitIfStopped = m.frmMain.chkSplitIfStopped.Checked();
  int32_t counter = 0;
  // Walking back, SegCtr counts the points from the segment's end: the point that starts a segment
  // gets the segment's length, and the counter restarts for the segment before it.
  for (int32_t i = count; i >= 1; --i) {
    TrackPoint& p = track[i];
    // With split-if-stopped ticked, every stopped point starts a segment.
    if (splitIfStopped && p.Speed == 0) p.Flag = 1;
    ++counter;
    p.SegCtr = counter;
    if (p.Flag == 1) counter = 0;
  }
}

int32_t FindFastestPoint(const Molvar& m) {
  const TrackStore& track = m.Track;
  // Starts at point 1, so an empty or one-point track gives 1; the strict comparison keeps the
  // earliest of equal top speeds.
  int32_t best = 1;
  for (int32_t i = 2, count = track.StoredCount(); i <= count; ++i) {
    if (track[i].Speed > track[best].Speed) best = i;
  }
  return best;
}

}  // namespace molvar
