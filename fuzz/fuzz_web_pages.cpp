// A page from an APRS lookup service, as the server sent it: the first byte chooses the service,
// the action and a few options; the page is read as the location, the track and the nearest
// table, as GrabAprsData does for the action chosen.
#include <cstdint>
#include <string>

#include "FuzzProgram.h"
#include "aprs/WebPages.h"

using namespace molvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t options = in.Byte();
  fuzz::FuzzProgram p;
  Molvar& m = *p;
  m.ProgramMode = kModeAprsWeb;
  m.Aprs.Web.HostsLoaded = true;  // the defaults; no services.ini is read
  m.Aprs.Web.AprsService = (options & 1) ? kServiceSecondary : kServicePrimary;
  m.Aprs.StationCallSign = (options & 2) ? "N0CALL-9" : "";
  m.frmMain.chkAuto.Value = 0;
  m.OutputTrackPath = p.File("");
  m.OutputPath = p.File("aprs.kml");
  m.Aprs.Web.WebPage = std::string(in.rest);
  switch ((options >> 2) % 3) {
    case kActionLocation:
      ParseLocationPage(m);
      break;
    case kActionTrack:
      ParseTrackPage(m);
      break;
    default:
      WriteNearestKml(m);
      break;
  }
  return 0;
}
