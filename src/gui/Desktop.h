#pragma once
// The program's three windows on one model: builds them, binds each to its form, runs every user
// action one at a time (busy cursor, nothing else starts meanwhile) and renders every window after
// each. Start and shutdown follow the main window's load and unload.
#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

class QWidget;

namespace molvar {

struct Molvar;
class Binder;
class MainView;
class IconSelectView;
class FtpSetupView;

class Desktop {
 public:
  explicit Desktop(Molvar& m);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Window load: the settings and the last track, then the window where it was, shown.
  void Start(bool show = true);
  // Window unload (once): the position into the model, then the settings and the track saved.
  // Refused (false) while an action runs: its handler is still using the program's state.
  bool Shutdown();

  // One user action: ignored (the windows only rendered again) while another runs.
  void Run(const std::function<void()>& action);
  void RenderAll();
  // Receivers change the program outside window events: their batch is shown once the event loop
  // is back, one render for many batches.
  void RenderSoon();
  bool Busy() const { return busy_; }
  // The platform's ProcessEvents: while an action runs, the status line shows how many points are
  // held so far and the windows repaint, but no user input is taken (nothing else may start).
  void KeepResponsive();

  // A file dropped on one of the drop targets.
  void DropTrackFile(const std::string& path);
  void DropWaypointFile(const std::string& path);
  void OpenIconChooser();

  MainView& Main() { return *main_; }
  IconSelectView& IconSelect() { return *iconSelect_; }
  FtpSetupView& FtpSetup() { return *ftpSetup_; }
  Binder& MainBinder() { return *mainBinder_; }
  Binder& IconSelectBinder() { return *iconBinder_; }
  Binder& FtpSetupBinder() { return *ftpBinder_; }
  QWidget* WindowOf(WindowId window);

 private:
  void RenderWindows();
  void RenderMainSize();
  void InstallDropTargets();
  void ShowConverting(const std::string& path);

  Molvar& m_;
  std::unique_ptr<MainView> main_;
  std::unique_ptr<IconSelectView> iconSelect_;
  std::unique_ptr<FtpSetupView> ftpSetup_;
  std::unique_ptr<Binder> mainBinder_, iconBinder_, ftpBinder_;
  bool busy_ = false;
  bool closed_ = false;
  bool renderDue_ = false;
  int renderedWidth_ = -1, renderedHeight_ = -1;
};

// A window's place kept on the screens present: moved onto the primary screen when its title bar
// would lie on none of them, and no larger than the screen it is on.
QRect ClampToScreens(const QRect& window);

}  // namespace molvar
