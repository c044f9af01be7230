#include "live/GpsSources.h"

#include <iostream>

#include <QTimer>

#include "app/GarminDownload.h"
#include "app/GpsHandlers.h"
#include "app/GpsLink.h"
#include "output/kml/LiveFiles.h"
#include "qt/ControlTimers.h"
#include "qt/GpsdSource.h"
#include "qt/QtSerialPort.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kBaudRates[] = {"4800", "9600", "19200", "38400", "57600", "115200"};
// How often the session looks whether the link has closed by itself.
constexpr int kLinkLookMs = 50;

// The model's timers of the GPS frames, run on the event loop.
void WatchGpsTimers(Molvar& m, ControlTimers& timers) {
  timers.Watch(m.frmMain.NmeaTimer, [&m] { NmeaTimer_Timer(m); });
  timers.Watch(m.frmMain.TrkTimer, [&m] { TrkTimer_Timer(m); });
}

// Runs the loop until a signal, or until the link closed by itself (watchdog, receiver gone,
// download done): then `whenClosed` gives the exit status. A signal is the Disconnect button: a
// live source stops with its files whole, a download ends with what it received.
template <typename Link, typename Status>
int RunWhileOpen(LiveSession& session, Link& link, Status whenClosed) {
  if (!link.IsOpen()) return whenClosed();
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!link.IsOpen()) session.Stop(whenClosed());
  });
  look.start(kLinkLookMs);
  if (session.RunUntilStopped()) return session.ExitCode();
  Molvar& m = session.program();
  if (m.ProgramMode != kModeGarmin) {
    CloseCom(m);
    return kLiveDone;
  }
  if (link.IsOpen()) FinishDownload(m);
  return whenClosed();
}

bool TakeBaudRate(LiveArguments& args, Molvar& m) {
  if (args.Peek() != "--baud") return true;
  args.Take();
  const std::string rate = args.ValueOf("--baud");
  for (int i = 0; i < 6; ++i) {
    if (rate == kBaudRates[i]) {
      m.BaudRateIndex = static_cast<int16_t>(i);
      return true;
    }
  }
  args.Fail("--baud takes 4800, 9600, 19200, 38400, 57600 or 115200, not " + rate);
  return false;
}

bool NoMoreArguments(LiveArguments& args) {
  if (args.AtEnd()) return true;
  args.Fail("unexpected " + std::string(args.Peek()));
  return false;
}

// Nothing stored: the reason to stderr, exit 2.
int NothingCame(const std::string& info) {
  std::cerr << "molvar-live:" << (info.empty() ? std::string(" no position received") : info) << '\n';
  return kLiveNothing;
}

int FollowNmea(LiveSession& session) {
  Molvar& m = session.program();
  m.ProgramMode = kModeRealTimeNmea;
  QtSerialPort port;
  GpsdSource gpsd;
  m.links.serial = &port;
  m.links.gpsd = &gpsd;
  ControlTimers timers;
  WatchGpsTimers(m, timers);
  // The link for a web server's copy of nmea.kml, ready for whoever uploads it.
  WriteWebLinkFile(m);
  cmdConnect_Click(m, 1);
  auto closed = [&]() -> int {
    if (m.Track.PointCount > 0) return kLiveDone;
    return NothingCame(m.frmMain.txtGpsNmeaInfo.Text);
  };
  const int status = m.Gps.UseGpsd ? RunWhileOpen(session, gpsd, closed) : RunWhileOpen(session, port, closed);
  m.links.serial = nullptr;
  m.links.gpsd = nullptr;
  return status;
}

int RunGarmin(LiveSession& session, void (*start)(Molvar&), bool (*succeeded)(const Molvar&)) {
  Molvar& m = session.program();
  m.ProgramMode = kModeGarmin;
  QtSerialPort port;
  m.links.serial = &port;
  ControlTimers timers;
  WatchGpsTimers(m, timers);
  // The window's hint to set the receiver to Garmin is no status to report at the end.
  m.frmMain.txtGpsTrkInfo.Text.clear();
  start(m);
  const int status = RunWhileOpen(session, port, [&]() -> int {
    if (succeeded(m)) return kLiveDone;
    std::string info = m.frmMain.txtGpsTrkInfo.Text;
    if (info.empty()) info = m.frmMain.txtInfo.Text;
    return NothingCame(info);
  });
  m.links.serial = nullptr;
  return status;
}

}  // namespace

int RunSerialSource(LiveSession& session, LiveArguments& args) {
  Molvar& m = session.program();
  m.Gps.DevicePath = args.ValueOf("--serial");
  if (!args.Error().empty() || !TakeBaudRate(args, m) || !NoMoreArguments(args)) return kLiveUsage;
  return FollowNmea(session);
}

int RunGpsdSource(LiveSession& session, LiveArguments& args) {
  Molvar& m = session.program();
  const std::string address = args.ValueOf("--gpsd");
  if (!args.Error().empty() || !NoMoreArguments(args)) return kLiveUsage;
  const std::size_t colon = address.rfind(':');
  m.Gps.GpsdHost = address.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = address.substr(colon + 1);
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    const long number = digits ? std::stol(port) : 0;
    if (number < 1 || number > 65535) {
      args.Fail("--gpsd takes HOST or HOST:PORT, not " + address);
      return kLiveUsage;
    }
    m.Gps.GpsdPort = static_cast<uint16_t>(number);
  }
  if (m.Gps.GpsdHost.empty()) m.Gps.GpsdHost = "localhost";
  m.Gps.UseGpsd = true;
  return FollowNmea(session);
}

int RunGarminDownload(LiveSession& session, LiveArguments& args) {
  Molvar& m = session.program();
  m.Gps.DevicePath = args.ValueOf("--garmin");
  m.Garmin.OutputPath = args.ValueOf("--garmin");
  if (!args.Error().empty() || !NoMoreArguments(args)) return kLiveUsage;
  return RunGarmin(
      session, [](Molvar& p) { cmdConnect_Click(p, 0); },
      [](const Molvar& p) { return p.Track.PointCount > 0; });
}

int RunGarminInfo(LiveSession& session, LiveArguments& args) {
  Molvar& m = session.program();
  m.Gps.DevicePath = args.ValueOf("--garmin-info");
  if (!args.Error().empty() || !NoMoreArguments(args)) return kLiveUsage;
  return RunGarmin(session, &cmdID_Click, [](const Molvar& p) { return !p.Garmin.ProtocolList.empty(); });
}

}  // namespace molvar
