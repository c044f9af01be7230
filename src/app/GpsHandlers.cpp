/*
 * Routes the main window's GPS buttons and timers to GpsLink and GarminDownload. The two connect
 * buttons switch between connect and disconnect by their captions.
 */
#include "app/GpsHandlers.h"

#include "app/GarminDownload.h"
#include "app/GpsLink.h"
#include "net/Ftp.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kIdleCaptions[] = {"Get track", "Connect"};

}  // namespace

void cmdConnect_Click(Molvar& m, int index) {
  MainForm& f = m.frmMain;
  // Index 0 is the download button, 1 the real-time button; others are ignored.
  if (index != 0 && index != 1) return;
  // A button showing its idle caption connects; both buttons then read as disconnect.
  if (f.cmdConnect(index).Caption == kIdleCaptions[index]) {
    f.cmdConnect(0).Caption = "Disconnect";
    f.cmdConnect(1).Caption = "Disconn.";
    ConnectCom(m);
    return;
  }
  f.cmdConnect(0).Caption = kIdleCaptions[0];
  f.cmdConnect(1).Caption = kIdleCaptions[1];
  if (m.ProgramMode == kModeGarmin) {
    // A download ends through FinishDownload, which closes the port and writes what came.
    FinishDownload(m);
    return;
  }
  CloseCom(m);
  if (m.FtpReady != 0) {
    CloseFtp(m);
    UpdateConnectButton(m);
  }
}

void cmdID_Click(Molvar& m) { GetGarminId(m); }

void cmdTurnOff_Click(Molvar& m) { TurnOffGps(m); }

void NmeaTimer_Timer(Molvar& m) { NmeaWatchdog(m); }

void TrkTimer_Timer(Molvar& m) { FinishDownload(m); }

}  // namespace molvar
