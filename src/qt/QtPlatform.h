#pragma once
// The platform services that need only Qt's core and network modules: starting programs, the
// clock, internet availability and the bounded wait on the event loop. The window's platform adds
// the boxes, dialogs and window services on top; a program without windows can add console ones.
#include <QElapsedTimer>

#include "platform/Platform.h"

namespace molvar {

class QtPlatform : public Platform {
 public:
  QtPlatform();

  void StartProgram(std::string_view commandLine) override;
  void StartTextEditor(std::string_view file) override;
  std::string ProgramFileDate() override;
  bool InternetAvailable() override;
  uint32_t TickCount() override;
  void ProcessEvents() override;
  bool Wait(const std::function<bool()>& done, int timeoutMs) override;
  int64_t Now() override;

 private:
  QElapsedTimer clock_;
};

// Splits a command line into program and arguments: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Runs the Qt event loop until `done` answers true or `timeoutMs` has passed; true when done.
bool WaitOnEventLoop(const std::function<bool()>& done, int timeoutMs);

}  // namespace molvar
