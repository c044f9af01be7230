#pragma once
// Peers of the serial and gpsd tests: a pseudo-terminal whose master side the test plays the
// receiver on, a thread that runs such a receiver, processes started and ended by PID, and a
// bounded wait that keeps the event loop running.
#include <atomic>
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

// Keeps the event loop running until `done` or `timeoutMs`; true when done.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs);

// A process of the test's own, ended by its PID (SIGTERM, then SIGKILL) when the test ends.
class Process {
 public:
  Process(const std::string& program, const std::vector<std::string>& args);
  ~Process();
  bool started() const { return started_; }
  qint64 pid() const { return process_.processId(); }
  // SIGTERM and the exit status (-1 when it did not end within the time).
  int Terminate(int timeoutMs = 10000);
  int WaitExit(int timeoutMs);
  std::string Stderr();

 private:
  QProcess process_;
  bool started_ = false;
};

// A TCP port on the loopback nobody listens on now.
uint16_t FreeLoopbackPort();

// True once a server takes connections on the loopback port, false after timeoutMs.
bool AcceptsConnections(uint16_t port, int timeoutMs);

}  // namespace molvar::testing
