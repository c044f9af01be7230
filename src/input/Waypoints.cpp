/*
 * Reads one OziExplorer waypoint line into the waypoint store. The name, latitude, longitude,
 * comment and altitude come from fixed comma-separated fields (3rd, 4th, 5th, 12th and 16th).
 */
#include "input/Waypoints.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "core/Units.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {


int32_t OziWaypointAltitude(const Molvar& m, std::string_view feetField) {
  int32_t feet = RoundToInt32Or(Val(Trim(feetField)), 0);
  if (feet == kOziNoAltitude) feet = 0;
  const int32_t metres = RoundToInt32Or(feet / kFeetPerMetre, 0);
  // Feet become metres, and the no-altitude marker counts as 0. A result of 0 falls back to the
  // eye altitude divided by AltitudeFactor.
  if (metres != 0) return metres;
  // No altitude: the eye altitude (display unit) in metres.
  return RoundToInt32Or(Val(m.frmMain.txtEyeAlt.Text) / m.AltitudeFactor, 0);
}

}  // namespace

void ReadOziWaypointLine(Molvar& m, std::string_view line) {
  if (line.empty()) return;
  const Fields f = SplitFields(line, ",");
  Waypoint& w = m.Waypoints.Add();
  w.WptName = std::string(Trim(f[2]));
  w.WptLatitude = Val(Trim(f[3]));
  w.WptLongitude = Val(Trim(f[4]));
  w.WptAltitude = OziWaypointAltitude(m, f[15]);
  w.WptComment = ProperCase(Replace(Trim(f[11]), "&", " and ", 1));
  w.WptDescription.clear();
  KeepPossibleWaypoint(m);
}

}  // namespace molvar
