/*
 * Reads option values and runs the Qt event loop until a stop signal arrives or a source calls
 * Stop. StopSignals reads SIGINT and SIGTERM from a signalfd. RunUntilStopped watches that
 * descriptor for one loop run and returns true when the loop ended without a signal, in which case
 * the code set by Stop applies.
 */
#include "live/LiveSession.h"

#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <sys/signalfd.h>
#include <unistd.h>

namespace molvar {

std::string LiveArguments::ValueOf(std::string_view option) {
  if (AtEnd()) {
    Fail(std::string(option) + " needs a value");
    return {};
  }
  return Take();
}

// SIGINT and SIGTERM arrive as readable data on a descriptor the event loop watches, so the
// loop ends between two events and every file it writes is whole.
class StopSignals {
 public:
  StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The signals must be blocked before signalfd, or they would still end the process by default.
    // The destructor restores the old mask.
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    if (fd_ >= 0) close(fd_);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  int fd() const { return fd_; }
  // The descriptor is nonblocking, so reading until it is empty clears signals that queued
  // together without blocking.
  void Drain() {
    signalfd_siginfo info;
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
  }

 private:
  int fd_ = -1;
  sigset_t previous_{};
};

LiveSession::LiveSession(Molvar& m) : m_(m), signals_(std::make_unique<StopSignals>()) {}
LiveSession::~LiveSession() = default;

bool LiveSession::RunUntilStopped() {
  bool signalled = false;
  QSocketNotifier notifier(signals_->fd(), QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    signals_->Drain();
    signalled = true;
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  return !signalled;
}

void LiveSession::Stop(int exitCode) {
  exitCode_ = exitCode;
  QCoreApplication::exit(0);
}

}  // namespace molvar
