/*
 * Test helpers for driving programs over a pseudo-terminal and the Qt event loop. Pty opens a raw
 * terminal pair: the program under test gets the device path, and the test writes receiver bytes
 * to the master. Process wraps QProcess and sends signals by PID. RunEventsUntil is the bounded
 * poll that the tests and FeedUntilTracked share. FeedUntilTracked keeps writing sentences through
 * Pty::Write and, after each one, counts track points with TextOf and LiveTrackPoints.
 */
#include "PtyPeer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/TestProgram.h"

namespace molvar::testing {

Pty::Pty() {
  termios raw{};
  cfmakeraw(&raw);
  char name[128] = {};
  // The raw termios is applied to the new pair, so no line editing or CR/LF translation alters the
  // bytes. If openpty fails, the constructor throws before any member is used.
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
  slaveName_ = name;
  // Processes the test starts must not hold the receiver's side open: closing it is an unplug.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty() {
  CloseMaster();
  if (slave_ >= 0) close(slave_);
}

// Loops because write() may take only part of the bytes. On an error or a zero return, for example
// once nothing reads the device, it returns quietly and the rest is dropped. After CloseMaster it
// writes nothing.
void Pty::Write(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Setting master_ to -1 makes a later Write, CloseMaster or destructor call a no-op instead of
// closing the descriptor twice.
void Pty::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// The lambda reads stop_, which the header declares before thread_, so the flag is constructed
// before the thread starts.
PeerThread::PeerThread(std::function<void(const std::atomic<bool>&)> body)
    : thread_([this, body = std::move(body)] { body(stop_); }) {}

// join() blocks until the body returns, so the body must check `stop` to let the destructor
// finish.
PeerThread::~PeerThread() {
  stop_ = true;
  thread_.join();
}

// done() is asked first, so a condition that is already true returns true even with timeoutMs 0.
// Each round processes events for up to 10 ms, delivers posted events, then sleeps paceMs. The
// wait can therefore run past timeoutMs by about one round.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs, int paceMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
    usleep(static_cast<useconds_t>(paceMs) * 1000);
  }
  return true;
}

Process::Process(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  process_.setProgram(QString::fromStdString(program));
  process_.setArguments(list);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start();
  started_ = process_.waitForStarted(10000);
}

// A process still running here gets SIGKILL and up to 5 s to be reaped.
Process::~Process() {
  if (process_.state() != QProcess::NotRunning) {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
  }
}

int Process::Terminate(int timeoutMs, int signal) {
  if (process_.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(process_.processId()), signal);
  return WaitExit(timeoutMs);
}

// Returns -1 both on timeout and when QProcess reports a crash exit, so a program killed by an
// unhandled signal also reads as -1.
int Process::WaitExit(int timeoutMs) {
  if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs)) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

// Each wait uses only the time left before the deadline. It returns an empty string when no whole
// line arrived in time.
std::string Process::ReadLine(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!process_.canReadLine() && process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
  }
  return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : "";
}

std::string Process::Stderr() { return process_.readAllStandardError().toStdString(); }

// The OS picks the port. The listener closes when `server` goes out of scope, so the port is free
// at return but not reserved.
uint16_t FreeLoopbackPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

// Each attempt uses a fresh socket with a 500 ms connect wait and a 50 ms pause between tries.
bool AcceptsConnections(uint16_t port, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (probe.waitForConnected(500)) return true;
    usleep(50000);
  }
  return false;
}

// A missing file leaves the stream failed, and the result is an empty string.
std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts ",45.5" only between the <coordinates> after the first <LineString> and its closing tag.
// For example, "-75.0,45.500005,0 -75.0,45.500008,0" gives 2. If <coordinates> is missing, start
// is npos, the second find returns npos, and the result is 0.
int LiveTrackPoints(const std::string& kml) {
  const std::size_t line = kml.find("<LineString>");
  if (line == std::string::npos) return 0;
  const std::size_t start = kml.find("<coordinates>", line);
  const std::size_t end = kml.find("</coordinates>", start);
  if (end == std::string::npos) return 0;
  return static_cast<int>(CountOf(std::string_view(kml).substr(start, end - start), ",45.5"));
}

// The sentence numbers start at 1, so sentence(0) is never asked for. Every check writes one more
// sentence, so the count keeps rising until the file reaches `points`.
bool FeedUntilTracked(Pty& pty, const std::string& kml, int points, const std::function<std::string(int)>& sentence,
                      int gapMs, int timeoutMs) {
  int sent = 0;
  return RunEventsUntil(
      [&] {
        pty.Write(sentence(++sent));
        usleep(static_cast<useconds_t>(gapMs) * 1000);  // the last one is in before the file is looked at
        return LiveTrackPoints(TextOf(kml)) >= points;
      },
      timeoutMs);
}

}  // namespace molvar::testing
