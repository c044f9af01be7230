/*
 * Rewrites the output for the Refresh button. Outside waypoint mode it hands over to
 * WriteOutputFile and offers the file only when it was written as KML. In waypoint mode it writes
 * a KML header, one placemark per stored waypoint at the typed eye altitude, and the footer, then
 * offers the file.
 */
#include "app/Refresh.h"

#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "output/Dispatch.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "state/Molvar.h"

namespace molvar {

void RefreshOutput(Molvar& m) {
  if (m.ProgramMode != kModeConvertWaypoints) {
    if (WriteOutputFile(m) && m.OutputFormat == kFormatKml) OfferKmlOutput(m);
    return;
  }
  WaypointStore& waypoints = m.Waypoints;
  if (waypoints.WptCount == 0) {
    m.platform.MsgBox("No waypoint data available.\r\nPlease load a waypoint file first.", " Sorry!...",
                      MsgButtons::OK, MsgIcon::Information);
    return;
  }
  // Waypoints are always redrawn as KML.
  m.OutputFormat = kFormatKml;
  OutputFile out;
  // A non-zero result means the header was not written; nothing further is written or offered.
  if (WriteKmlHeader(m, out, m.OutputPath) != 0) return;
  // The typed altitude is in display units: in feet mode it is divided by kFeetPerMetre, and a
  // result that cannot be rounded to 32 bits becomes 0.
  const int32_t altitude = RoundToInt32Or(Val(m.frmMain.txtEyeAlt.Text) / m.AltitudeFactor, 0);
  // Waypoints are numbered from 1 to WptCount.
  for (int32_t i = 1; i <= waypoints.WptCount; ++i) {
    Waypoint& w = waypoints.at(i);
    // Each waypoint's stored altitude is overwritten, so the typed altitude stays with the
    // waypoints after the refresh.
    w.WptAltitude = altitude;
    const std::string& label = w.Label(m.PlacemarkLabelSource);
    WriteKmlPlacemark(m, out, label, w.WptLongitude, w.WptLatitude, w.WptAltitude, "FFFFFF", kPlacemarkGeneral);
  }
  if (WriteKmlFooter(m, out)) OfferKmlOutput(m);
}

}  // namespace molvar
