/*
 * Reads two comma-separated track formats, one line per call, each into one new track point.
 * Before a point is appended its time is checked against the last stored point, and an earlier
 * time raises a single warning for each format and file. Speeds are given in miles per hour and
 * stored in km/h, and CalcSpeedDistance then runs on the new point.
 */
#include "input/CsvTracks.h"

#include "core/DateTime.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "input/ReaderCommon.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {

namespace {

constexpr double kKmPerMile = 1.609344;

std::string_view DropLastFour(std::string_view s) {
  return Left(s, static_cast<long>(s.size()) - 4);
}

}  // namespace

// The warned flag goes back to 0 whenever the track is empty, so each new file can warn once;
// after a warning, later lines of that file are no longer checked.
void CheckTimestampOrder(Molvar& m, std::string_view newTime, bool dropLastFour, int16_t& warned) {
  const int32_t count = m.Track.PointCount;
  if (count == 0) {
    warned = 0;
    return;
  }
  if (warned != 0 || !m.Track.Exists(count)) return;
  std::string_view previous = m.Track.at(count).DateTime.view();
  if (dropLastFour) {
    previous = DropLastFour(previous);
    newTime = DropLastFour(newTime);
  }
  // A time that cannot be read is no evidence of disorder.
  const auto from = ParseDateTime(previous);
  const auto to = ParseDateTime(newTime);
  // Equal times pass; only a time strictly earlier than the last stored point's time raises the
  // warning.
  if (!from || !to || *to >= *from) return;
  std::string text = "Timestamp out of sequence (near line ";
  text.append(IntToText(count));
  text.append(") in file ");
  text.append(m.InputName);
  text.append(". \r\nPlease check your input file for this, and possibly other, errors.\r\n"
              "Consider deleting the bad line and loading the file again.");
  m.platform.MsgBox(text, " Bad timestamp in input file", MsgButtons::OK, MsgIcon::Exclamation);
  warned = 1;
}

void ReadOrionCsvLine(Molvar& m, std::string_view line) {
  if (line.empty()) return;
  try {
    const Fields f = SplitFields(line, ",");
    const std::string_view time = Trim(f[2]);
    // The check runs before the append, so the last stored point is still the previous line's
    // point.
    CheckTimestampOrder(m, time, true, m.TextReaders.Csv1TimestampWarned);
    TrackPoint& p = AppendTrackPoint(m);
    p.Latitude = Val(Trim(f[7]));
    p.Longitude = Val(Trim(f[6]));
    p.DateTime = time;
    if (m.frmMain.chkSplitIfStopped.Checked() && Trim(f[5]) == "MOTION DETECTED") p.Flag = 1;
    const std::string_view speed = Trim(f[9]);
    // An empty speed stays 0; 10 mph gives 16.09344 km/h.
    p.Speed = speed.empty() ? 0 : Val(speed) * kKmPerMile;
    if (!f[8].empty()) {
      // The value is rounded, and a band outside 0 to 9 becomes 0, so "12" gives band 0.
      const int32_t band = RoundToInt32Or(Val(f[8]), 0);
      p.ColorBand = static_cast<int16_t>(band >= 0 && band <= 9 ? band : 0);
    }
    CalcSpeedDistance(m, m.Track.PointCount);
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadOrionCsvLine", e);
  }
}

void ReadCsv2Line(Molvar& m, std::string_view line) {
  if (line.empty()) return;
  try {
    const Fields f = SplitFields(line, ", ");
    std::string time(Trim(f[2]));
    time.push_back(' ');
    time.append(Trim(f[3]));
    // The time is the date field and the time field joined by one space, and it is compared in
    // full.
    CheckTimestampOrder(m, time, false, m.TextReaders.Csv2TimestampWarned);
    TrackPoint& p = AppendTrackPoint(m);
    p.Latitude = Val(Trim(f[4]));
    p.Longitude = Val(Trim(f[5]));
    p.DateTime = time;
    if (m.frmMain.chkSplitIfStopped.Checked() && Trim(f[7]) == "Moving") p.Flag = 1;
    const std::string_view speed = f[8];
    // A speed without "mph" leaves Speed untouched; "12 mph" loses its last three characters and
    // gives 19.31 km/h.
    if (Contains(speed, "mph")) {
      const std::string_view trimmed = Trim(speed);
      p.Speed = Val(Left(trimmed, static_cast<long>(trimmed.size()) - 3)) * kKmPerMile;
    }
    CalcSpeedDistance(m, m.Track.PointCount);
  } catch (const std::exception& e) {
    ShowSnag(m, "ReadCsv2Line", e);
  }
}

}  // namespace molvar
