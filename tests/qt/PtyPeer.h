#pragma once
// Peers of the transport tests: a pseudo-terminal whose master side the test plays the receiver
// on, a thread that runs such a receiver, processes started and ended by PID, a bounded wait that
// keeps the event loop running, and what the tests read back from the live files.
#include <atomic>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QProcess>

namespace molvar::testing {

class Pty {
 public:
  Pty();  // raw mode on both sides: bytes pass unchanged
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  const std::string& device() const { return slaveName_; }
  int master() const { return master_; }
  void Write(std::string_view bytes);
  // The receiver is unplugged: the device side reads end of file and errors.
  void CloseMaster();

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the device stays usable until the test ends
  std::string slaveName_;
};

// Runs `body(stop)` on a thread; the destructor asks it to stop and joins it.
class PeerThread {
 public:
  explicit PeerThread(std::function<void(const std::atomic<bool>& stop)> body);
  ~PeerThread();
  PeerThread(const PeerThread&) = delete;
  PeerThread& operator=(const PeerThread&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Keeps the event loop running until `done` or `timeoutMs`, asking `done` every `paceMs`; true
// when done.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs, int paceMs = 1);

// A process of the test's own, ended by its PID (SIGTERM, then SIGKILL) when the test ends.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args);
  ~Process();
  bool started() const { return started_; }
  qint64 pid() const { return process_.processId(); }
  // SIGTERM (or `signal`) and the exit status (-1 when it did not end within the time).
  int Terminate(int timeoutMs = 10000, int signal = SIGTERM);
  int WaitExit(int timeoutMs);
  // The next line of its standard output, without the line end; empty when none comes in time.
  std::string ReadLine(int timeoutMs);
  std::string Stderr();

 private:
  QProcess process_;
  bool started_ = false;
};

// A TCP port on the loopback nobody listens on now.
uint16_t FreeLoopbackPort();

// True once a server takes connections on the loopback port, false after timeoutMs.
bool AcceptsConnections(uint16_t port, int timeoutMs);

// The file's text; empty while it does not exist yet.
std::string TextOf(const std::string& path);


// Points of the live track line in nmea.kml (0 while it has none); every fix of these tests lies
// at 45.5 degrees north and some.
int LiveTrackPoints(const std::string& kml);

// Writes sentence(1), sentence(2), ... every `gapMs` until the live file `kml` holds `points`
// track points; false after `timeoutMs`. The program under test may open its source late.
bool FeedUntilTracked(Pty& pty, const std::string& kml, int points, const std::function<std::string(int)>& sentence,
                      int gapMs = 20, int timeoutMs = 15000);

}  // namespace molvar::testing
