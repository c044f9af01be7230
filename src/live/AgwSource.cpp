/*
 * Parses the --agw address and --port options into the program state, then polls an AGW packet
 * engine on the Qt event loop until the run is stopped. ReadAddress fills Agw.Host and Agw.Port,
 * and ReadPorts ticks the radio port check boxes. RunAgwSource puts a QtAgwLink into m.links,
 * starts the poll, writes the KML and repeats AgwPoll on a timer, echoing each change of the AGW
 * status text to stderr. The link lives on RunAgwSource's stack, so m.links.agw is cleared on each
 * return after it is set.
 */
#include "live/AgwSource.h"

#include <iostream>

#include <QTimer>

#include "app/AgwTracking.h"
#include "core/Numbers.h"
#include "qt/QtAgwLink.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// "host" or "host:port"; false when the port is not a number in 1..65535.
bool ReadAddress(std::string_view text, AgwState& agw) {
  // rfind splits at the last colon. "radio:8001" gives Host "radio" and Port 8001, while "radio"
  // alone takes the whole text as Host and leaves Port as it was.
  const std::size_t colon = text.rfind(':');
  agw.Host = std::string(text.substr(0, colon));
  if (colon == std::string_view::npos) return !agw.Host.empty();
  double port = 0;
  // The cast comparison turns away fractions such as "8000.5".
  if (!TryParseNumber(text.substr(colon + 1), port) || port < 1 || port > 65535 || port != static_cast<int>(port))
    return false;
  agw.Port = static_cast<uint16_t>(port);
  return !agw.Host.empty();
}

bool ReadPorts(LiveArguments& args, MainForm& f) {
  bool any = false;
  while (args.Peek() == "--port") {
    args.Take();
    const std::string value = args.ValueOf("--port");
    if (value != "1" && value != "2") {
      args.Fail("--port takes 1 or 2");
      return false;
    }
    f.chkPort(value == "1" ? 0 : 1).Value = 1;
    any = true;
  }
  if (!args.AtEnd()) {
    args.Fail("unknown option " + args.Take() + " after --agw");
    return false;
  }
  // With no --port given, port 1 (box 0) is the one followed.
  if (!any) f.chkPort(0).Value = 1;
  return true;
}

}  // namespace

int RunAgwSource(LiveSession& session, LiveArguments& args) {
  Molvar& m = session.program();
  const std::string address = args.Take();
  if (address.empty() || !ReadAddress(address, m.Agw)) {
    args.Fail("--agw needs HOST or HOST:PORT");
    return kLiveUsage;
  }
  MainForm& f = m.frmMain;
  // Both boxes are cleared first, so only the ports named on the command line end up ticked.
  f.chkPort(0).Value = 0;
  f.chkPort(1).Value = 0;
  if (!ReadPorts(args, f)) return kLiveUsage;

  QtAgwLink link;
  m.links.agw = &link;
  m.ProgramMode = kModeAgw;
  if (!AgwStartPoll(m)) {
    std::cerr << "molvar-live: no AGW packet engine answers on " << m.Agw.Host << ":" << m.Agw.Port << "\n";
    m.links.agw = nullptr;
    return kLiveNothing;
  }
  StartAgw(m);
  WriteAgwKml(m);
  std::string status = f.txtAGW.Text;
  std::cerr << "AGW:" << status << "\n";
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    AgwPoll(m);
    if (f.txtAGW.Text != status) {
      status = f.txtAGW.Text;
      std::cerr << "AGW:" << status << "\n";
    }
  });
  timer.start(f.tmrAgwTimer.Interval > 0 ? f.tmrAgwTimer.Interval : 1000);
  const bool stoppedBySource = session.RunUntilStopped();
  timer.stop();
  CloseAgw(m);
  m.links.agw = nullptr;
  // A Stop from the source gives its own exit code, and a signal counts as a normal end.
  return stoppedBySource ? session.ExitCode() : kLiveDone;
}

}  // namespace molvar
