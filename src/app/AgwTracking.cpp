/*
 * Keeps an AGW packet engine connected and turns the frames it monitors into station tracks and
 * AGWdata.kml. StartAgw connects through AgwStartPoll, which registers, waits for a version reply,
 * asks for the ports, toggles monitoring and waits for a second reply. If the engine does not
 * answer, StartAgw offers to launch it, and on success it empties the store. OpenAgwPorts runs the
 * timer only while a port box is ticked and the engine runs. Each AgwPoll tick reconnects a lost
 * link, handles held and new frames through ReceiveHeard, and rewrites the file once if anything
 * was stored. m.Agw.Monitoring must be false before monitoring is toggled again.
 */
#include "app/AgwTracking.h"

#include <utility>
#include <vector>

#include "app/TestBox.h"
#include "app/WebServices.h"
#include "aprs/AgwFrames.h"
#include "aprs/AgwStations.h"
#include "aprs/WebPages.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/AgwKml.h"
#include "output/kml/KmlFrame.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr std::string_view kRunningText = " AGW Packet Engine is running - select a port to start...";
constexpr std::string_view kNotRunningText = " AGW Packet Engine is NOT running...";
constexpr std::string_view kListeningText = " AGW port opened. Waiting for data...";
constexpr std::string_view kLostText = " AGW Packet Engine connection lost - stations kept, reconnecting...";
constexpr std::string_view kNoLinkText = " No AGW link in this program.";

// Test notes reach the box only in test mode; otherwise they are dropped.
void TestNote(Molvar& m, std::string_view text) {
  if (m.TestMode == kTestModeOn) AppendToTestBox(m, text);
}

// Each line is flushed at once, so the log file is complete up to the last frame heard.
void LogHeard(Molvar& m, std::string_view text) {
  if (m.AgwpeFile.is_open()) m.AgwpeFile << text << "\r\n" << std::flush;
  TestNote(m, text);
}

void NoteDroppedFrames(Molvar& m) {
  for (const std::string& note : m.links.agw->TakeNotes()) TestNote(m, note);
}

// Waits for the engine's answer to a version request. Monitored frames that come meanwhile wait
// for the next tick; the port list goes to the test box.
bool AwaitVersionReply(Molvar& m) {
  AgwLink& link = *m.links.agw;
  if (!link.Send(AgwVersionRequest())) return false;
  const uint32_t start = m.platform.TickCount();
  bool answered = false;
  // Ends on a version reply, a closed link or kAgwReplyMs elapsed. The unsigned tick difference
  // stays correct when TickCount wraps. Monitored 'U' frames arriving meanwhile go to Pending so
  // the next AgwPoll still handles them.
  m.platform.Wait(
      [&] {
        for (const AgwFrame& f : link.Receive(20)) {
          // Once answered is true, the short-circuit skips ParseVersionReply for the remaining
          // frames.
          answered = answered || ParseVersionReply(f).has_value();
          for (const std::string& port : ParsePortsReply(f)) TestNote(m, "AGW engine port: " + port);
          if (f.kind == 'U') m.Agw.Pending.push_back(f);
        }
        return answered || !link.IsOpen() || m.platform.TickCount() - start >= static_cast<uint32_t>(kAgwReplyMs);
      },
      kAgwReplyMs);
  NoteDroppedFrames(m);
  return answered;
}

bool PortTicked(Molvar& m, int port) {
  auto& boxes = m.frmMain.chkPort;
  // Has is checked first, so a frame for a port with no box counts as unticked instead of indexing
  // a missing control.
  return boxes.Has(port) && boxes(port).Checked();
}

// Points the output back at AGWdata.kml in the program folder and forgets every station, the
// target, the last call and the list.
void ClearStations(Molvar& m) {
  m.OutputName = kAgwKmlFileName;
  m.OutputPath = m.ProgramPath(m.OutputName);
  m.Agw.Stations.clear();
  m.Aprs.StationCount = 0;
  m.Agw.TargetStation = 0;
  m.Agw.LastCall.clear();
  m.frmMain.cmbFarCallSign.List.clear();
  m.frmMain.cmbFarCallSign.ListIndex = -1;
  m.frmMain.txtInfo.Text = " All APRS data has been cleared.";
}

void CannotLoadAgw(Molvar& m) {
  m.platform.MsgBox("Error! - Cannot load AGW.\r\nQuit Molvar, then load AGW manually first.", "AGW not running",
                    MsgButtons::OK, MsgIcon::Critical);
}

// The launched engine is asked every kAgwRetryMs for kAgwLaunchWaitMs.
bool AwaitLaunchedEngine(Molvar& m) {
  // With a 500 ms pause between tries for 30 s, a fast-failing engine is asked about 60 times.
  // Each AgwStartPoll can itself wait for the connect and reply timeouts, so the total can exceed
  // 30 s.
  const uint32_t start = m.platform.TickCount();
  while (true) {
    if (AgwStartPoll(m)) return true;
    if (m.platform.TickCount() - start >= static_cast<uint32_t>(kAgwLaunchWaitMs)) return false;
    m.platform.Wait([] { return false; }, kAgwRetryMs);
  }
}

void EngineRunning(Molvar& m) {
  m.Agw.AgwStatus = kAgwRunning;
  m.frmMain.txtAGW.Text = kRunningText;
  OpenAgwPorts(m);
}

// One monitored frame of a ticked port: the station's position into the store.
bool ReceiveHeard(Molvar& m, const AgwMonitored& heard) {
  LogHeard(m, AgwHeardLine(heard));
  LogHeard(m, heard.info);
  const std::string call = UCase(heard.source);
  m.frmMain.txtAGW.Text = " Last station received: " + call;
  const auto position = DecodeHeardPosition(m, heard);
  // A frame without a position is still logged but returns false, so it alone does not cause a
  // file rewrite.
  if (!position) {
    LogHeard(m, "Location not found in data.");
    return false;
  }
  LogHeard(m, "Current location is " + DoubleToText(position->point.latitude) + ", " +
                  DoubleToText(position->point.longitude));
  // StationsFull stores nothing and leaves the list untouched. TrackFull still counts as stored,
  // so the call becomes the last call and the file is rewritten.
  switch (StoreStationPosition(m.Agw, call, *position, heard.time)) {
    case AgwStoreResult::StationsFull:
      m.frmMain.txtAGW.Text = kAgwStationsExceeded;
      LogHeard(m, kAgwStationsExceeded);
      return false;
    case AgwStoreResult::TrackFull:
      m.frmMain.txtAGW.Text = AgwTrackpointsExceeded(call);
      LogHeard(m, AgwTrackpointsExceeded(call));
      break;
    default: break;
  }
  m.Agw.LastCall = call;
  AddStationToList(m, call);
  return true;
}

}  // namespace

bool AgwStartPoll(Molvar& m) {
  AgwLink* link = m.links.agw;
  if (link == nullptr) return false;
  AgwState& agw = m.Agw;
  // Registered and monitoring: asking again would toggle monitoring off.
  if (agw.Monitoring && link->IsOpen()) return true;
  // Cleared before reconnecting, so any failed attempt below leaves it false.
  agw.Monitoring = false;
  if (!link->Open(agw.Host, agw.Port, kAgwConnectMs)) return false;
  link->Send(AgwRegisterRequest(kAgwCallSign));
  // This first exchange only proves the engine answers. On failure the link is closed so the next
  // try starts from a fresh connection.
  if (!AwaitVersionReply(m)) {
    link->Close();
    return false;
  }
  link->Send(AgwPortsRequest());
  link->Send(AgwMonitorToggle());
  // Commands are answered in order: this reply means monitoring is on.
  agw.Monitoring = AwaitVersionReply(m);
  if (!agw.Monitoring) link->Close();
  return agw.Monitoring;
}

void StartAgw(Molvar& m) {
  MainForm& f = m.frmMain;
  if (m.links.agw == nullptr) {
    f.txtAGW.Text = kNoLinkText;
    return;
  }
  // On failure OpenAgwPorts still runs; with the status not running, it switches the timer off.
  // Answering No or a failed launch returns before ClearStations, so the stations are kept.
  if (AgwStartPoll(m)) {
    EngineRunning(m);
  } else {
    m.Agw.AgwStatus = kAgwNotRunning;
    f.txtAGW.Text = kNotRunningText;
    OpenAgwPorts(m);
    const int answer = m.platform.MsgBox("AGW Packet Engine is not running...\r\nShall I run it?", "AGW not running",
                                         MsgButtons::YesNo, MsgIcon::Exclamation);
    if (answer != kAnswerYes) return;
    // A ShellOpen result at or below kShellStarted is treated as a failed launch.
    if (m.AgwProgramPath.empty() || m.platform.ShellOpen("open", m.AgwProgramPath, "", "") <= kShellStarted) {
      CannotLoadAgw(m);
      return;
    }
    if (!AwaitLaunchedEngine(m)) {
      m.platform.MsgBox("The AGW Packet Engine was started but did not answer on " + m.Agw.Host + ":" +
                            IntToText(m.Agw.Port) + " within " + IntToText(kAgwLaunchWaitMs / 1000) +
                            " seconds.\r\nCheck its AGW port setting, then choose the mode again.",
                        "AGW not running", MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    EngineRunning(m);
  }
  ClearStations(m);
}

void OpenAgwPorts(Molvar& m) {
  MainForm& f = m.frmMain;
  if ((PortTicked(m, 0) || PortTicked(m, 1)) && m.Agw.AgwStatus == kAgwRunning) {
    f.txtAGW.Text = kListeningText;
    f.tmrAgwTimer.Enabled = true;
    // The track store is emptied each time listening starts.
    m.Track.PointCount = 0;
  } else {
    f.tmrAgwTimer.Enabled = false;
  }
}

void AgwPoll(Molvar& m) {
  AgwLink* link = m.links.agw;
  // Stale ticks after a mode change or without a running engine do nothing.
  if (link == nullptr || m.Agw.AgwStatus != kAgwRunning || m.ProgramMode != kModeAgw) return;
  if (!m.Agw.Monitoring || !link->IsOpen()) {
    m.Agw.Monitoring = false;
    if (!AgwStartPoll(m)) {
      m.frmMain.txtAGW.Text = kLostText;
      return;
    }
    m.frmMain.txtAGW.Text = kListeningText;
  }
  bool stored = false;
  // Held frames are taken out of Pending and handled first, so each is processed exactly once and
  // before newly received frames.
  std::vector<AgwFrame> frames = std::exchange(m.Agw.Pending, {});
  for (AgwFrame& frame : link->Receive(0)) frames.push_back(std::move(frame));
  for (const AgwFrame& frame : frames) {
    if (!PortTicked(m, frame.port)) continue;
    const auto heard = ParseMonitorFrame(frame);
    // ReceiveHeard comes first in the expression so it runs for every frame. With stored first,
    // frames after the first stored one would be skipped.
    if (heard) stored = ReceiveHeard(m, *heard) || stored;
  }
  NoteDroppedFrames(m);
  // Frames that came before the engine went away are kept; the next tick reconnects.
  if (!link->IsOpen()) {
    m.Agw.Monitoring = false;
    m.frmMain.txtAGW.Text = kLostText;
  }
  // At most one rewrite per tick, however many stations were heard.
  if (stored) WriteAgwKml(m);
}

void AddStationToList(Molvar& m, std::string_view call) {
  if (call.empty()) return;
  std::vector<std::string>& list = m.frmMain.cmbFarCallSign.List;
  // List items are stored upper-case, so the duplicate test ignores case and an empty call never
  // enters the list.
  const std::string upper = UCase(call);
  for (const std::string& item : list) {
    if (item == upper) return;
  }
  list.push_back(upper);
}

void WriteAgwKml(Molvar& m) {
  AgwState& agw = m.Agw;
  AddStationToList(m, agw.LastCall);
  // A target of 0 means no far call sign is set.
  agw.TargetStation = agw.FarCallSign.empty() ? 0 : FindStation(agw, UCase(agw.FarCallSign));
  if (m.TestMode == kTestModeOn) {
    m.frmMain.txtTest.Text.clear();
    for (const AgwStation& s : agw.Stations) {
      // Stations with fewer than two points are left out of the test box listing.
      if (s.Points() <= 1) continue;
      for (const AgwTrackPoint& p : s.track) AppendToTestBox(m, AgwTrackLine(p));
    }
  }
  const auto counts = WriteAgwKmlFile(m, m.ProgramPath(kAgwKmlFileName));
  // Without counts the info text and the automatic FTP are skipped.
  if (!counts) return;
  m.frmMain.txtInfo.Text = " Processed " + IntToText(static_cast<long long>(agw.Stations.size())) + " APRS stations (" +
                           IntToText(counts->moving) + " moving, " + IntToText(counts->stationary) + " stationary)";
  AgwAutoFtp(m);
}

void QrzForFarCall(Molvar& m) {
  // The combo text wins; when it is empty, the stored far call is kept.
  std::string call = m.frmMain.cmbFarCallSign.Text();
  if (call.empty()) call = m.Agw.FarCallSign;
  m.Agw.FarCallSign = call;
  LoadServiceHosts(m);
  QrzUrl(m, call, true);
}

void AgwAutoFtp(Molvar& m) { UploadAtRate(m, m.Agw.Upload, kAgwKmlFileName); }

void ClearAgwData(Molvar& m) {
  if (m.platform.MsgBox("Are you sure you want to delete all APRS data?", "Clear APRS data", MsgButtons::YesNo,
                        MsgIcon::Exclamation) != kAnswerYes)
    return;
  // StartAgw skips ClearStations on its failure paths, so clearing again here empties the store in
  // every case.
  StartAgw(m);
  ClearStations(m);
  // The head writes start, finish and fastest placemarks of the track store: a track loaded
  // earlier (and not emptied by opening a port) must not land in the empty document.
  m.Track.PointCount = 0;
  OutputFile out;
  // A header result of 0 is taken as success; the footer then closes an empty document.
  if (WriteKmlHeader(m, out, m.ProgramPath(kAgwKmlFileName)) == 0) WriteKmlFooter(m, out);
}

void CloseAgw(Molvar& m) {
  if (m.links.agw == nullptr) return;
  // Monitoring is cleared so the next AgwStartPoll registers again instead of returning early.
  m.links.agw->Close();
  m.Agw.Monitoring = false;
}

void LeaveAgwMode(Molvar& m) {
  m.frmMain.tmrAgwTimer.Enabled = false;
  // Held frames are dropped so they are not handled after a later return to AGW mode.
  m.Agw.Pending.clear();
  CloseAgw(m);
}

}  // namespace molvar
