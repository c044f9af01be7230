/*
 * Routes the APRS web frame's buttons, option boxes and timer to the lookup and polling code,
 * mostly one call each. The browser button opens only an existing lookup URL. The QRZ button loads
 * the service hosts before building a URL from the trimmed, upper-cased call sign.
 */
#include "app/AprsWebHandlers.h"

#include "app/AprsWebLookup.h"
#include "app/WebServices.h"
#include "aprs/WebPages.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {

// GrabAprsData records the action and the placemarks' description mode.
void cmdGrabNow_Click(Molvar& m) { GrabAprsData(m, kActionLocation); }
void cmdGrabAll_Click(Molvar& m) { GrabAprsData(m, kActionTrack); }
void cmdGrabNearest_Click(Molvar& m) { GrabAprsData(m, kActionNearest); }

void optURL_Click(Molvar& m, int index) { SelectAprsService(m, index); }

void chkPollInternet_Click(Molvar& m) { PollToggle(m); }

void tmrWebTimer_Timer(Molvar& m) { PollTick(m); }

void cmdViewInBrowser_Click(Molvar& m) {
  if (!m.Aprs.Web.LookupUrl.empty()) m.platform.ShellOpen("open", m.Aprs.Web.LookupUrl, "", "");
}

void cmdQRZlookup_Click(Molvar& m) {
  LoadServiceHosts(m);
  QrzUrl(m, UCase(Trim(m.frmMain.txtCallSign.Text)), true);
}

}  // namespace molvar
