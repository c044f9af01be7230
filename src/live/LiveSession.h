#pragma once
// What every live source of molvar-live is given: the program (options of Molvar.ini and --set
// applied), its arguments, and an event loop that runs until SIGINT or SIGTERM.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

struct Molvar;

// Exit status, as molvar-convert's: 0 done, 1 usage error, 2 nothing came or nothing written.
enum LiveExit : int { kLiveDone = 0, kLiveUsage = 1, kLiveNothing = 2 };

// A source's own arguments, read in order: its option's values and flags.
class LiveArguments {
 public:
  explicit LiveArguments(std::vector<std::string> args) : args_(std::move(args)) {}
  bool AtEnd() const { return next_ >= args_.size(); }
  std::string_view Peek() const { return AtEnd() ? std::string_view{} : std::string_view(args_[next_]); }
  std::string Take() { return AtEnd() ? std::string{} : args_[next_++]; }
  // The value after an option; sets the error when there is none.
  std::string ValueOf(std::string_view option);
  void Fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
  }
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
  std::string error_;
};

class StopSignals;

class LiveSession {
 public:
  // Blocks SIGINT and SIGTERM for this thread and every thread started after it: build the
  // session before any transport starts a thread.
  explicit LiveSession(Molvar& m);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;
  Molvar& program() { return m_; }
  // Runs the Qt event loop until SIGINT or SIGTERM (or Stop); false when a signal ended it.
  bool RunUntilStopped();
  // Ends RunUntilStopped from inside the loop (a source that is done).
  void Stop(int exitCode);
  int ExitCode() const { return exitCode_; }

 private:
  Molvar& m_;
  std::unique_ptr<StopSignals> signals_;
  int exitCode_ = kLiveDone;
};

// One live source: the option that chooses it, its usage lines, and its run. `args` holds what
// follows the option on the command line. The run returns the exit status.
struct LiveSource {
  std::string_view option;
  std::string_view usage;
  int (*run)(LiveSession& session, LiveArguments& args);
};

}  // namespace molvar
