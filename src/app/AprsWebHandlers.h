#pragma once
// The APRS web lookup's controls of the main window.
namespace molvar {

struct Molvar;

void cmdGrabNow_Click(Molvar& m);
void cmdGrabAll_Click(Molvar& m);
void cmdGrabNearest_Click(Molvar& m);
void optURL_Click(Molvar& m, int index);
void chkPollInternet_Click(Molvar& m);
void tmrWebTimer_Timer(Molvar& m);
void cmdViewInBrowser_Click(Molvar& m);
// The call-sign lookup page of txtCallSign's station.
void cmdQRZlookup_Click(Molvar& m);

}  // namespace molvar
