#pragma once
// The window program's platform: message and input boxes, file dialogs, the desktop's handlers
// for files and addresses, the beep and the on-top state of the windows.
#include <functional>

#include "qt/QtPlatform.h"

class QWidget;

namespace molvar {

class DesktopPlatform : public QtPlatform {
 public:
  // The window of that id, or nullptr while it does not exist; boxes open over the main window.
  std::function<QWidget*(WindowId)> windowOf;
  // What ProcessEvents does once the windows exist: they show the work's progress first.
  std::function<void()> processEvents;
  // Shows what a running action has set so far, before the user meets a box or a wait.
  std::function<void()> showState;

  int MsgBox(std::string_view text, std::string_view title, MsgButtons buttons, MsgIcon icon) override;
  std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) override;
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
  long ShellOpen(std::string_view verb, std::string_view target, std::string_view parameters,
                 std::string_view folder) override;
  void SetTopMost(WindowId window, bool topMost) override;
  void Beep(int frequencyHz, int durationMs) override;
  void ProcessEvents() override;
  bool Wait(const std::function<bool()>& done, int timeoutMs) override;

 private:
  QWidget* Parent() const;
  void ShowState() const;
};

// "desc|pattern|desc|pattern" as a Qt name filter list: "desc (pattern)" entries joined by ";;",
// the Windows pattern separator ";" written as a blank.
std::string QtNameFilters(std::string_view filter);

}  // namespace molvar
