#include "gps/LiveTrack.h"

#include "input/Nmea.h"
#include "output/Dispatch.h"
#include "output/kml/LiveFiles.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// The automatic upload of the fresh nmea.kml, in real-time mode with "Auto-ftp track data" ticked.
// Google Maps cannot follow a live link, and without a server connection the FTP window is offered
// once; otherwise the file goes up at most every FtpUploadRate seconds.
void AutoUploadLiveFile(Molvar& m) {
  if (m.ProgramMode != kModeRealTimeNmea || !m.frmMain.mnuAutoFtp(0).Checked) return;
  LiveState& live = m.Live;
  if (m.OutputMode == kOutputGoogleMaps) {
    if (!live.GmapsWarned) {
      m.platform.MsgBox(
          "You cannot auto-ftp a GoogleMap file, as GoogleMap\r\n"
          "does not support live network links.\r\n"
          "Use Program Mode / Output to Google Earth instead.",
          "Sorry!", MsgButtons::OK, MsgIcon::Exclamation);
    }
    live.GmapsWarned = true;
    return;
  }
  UploadAtRate(m, live.Upload, kNmeaKmlFileName);
}

}  // namespace

void WriteNmeaKmlFile(Molvar& m) {
  try {
    TrackStore& track = m.Track;
    if (m.Nmea.Fields.SentenceName.empty() || track.PointCount == m.Live.LastWrittenCount) return;
    // The label shows the fix as received, before storing it fills an empty speed text.
    const std::string label = LivePlacemarkLabel(m);
    AddParsedPoint(m);
    CalcSpeedDistance(m, track.PointCount);
    m.Speed.FastestIndex = FindFastestPoint(m);
    // Nothing to upload when the new file did not replace the old one; the next fix tries again.
    if (!WriteNmeaKml(m, label)) return;
    OfferKmlOutput(m);
    AutoUploadLiveFile(m);
    m.Live.LastWrittenCount = track.PointCount;
  } catch (const std::exception& e) {
    ShowBug(m, "WriteNmeaKmlFile", e);
  }
}

}  // namespace molvar
