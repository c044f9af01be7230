#pragma once
// The main window frmMain built in code: the menus, the six mode frames stacked in one place, the
// track options, the common buttons, the status line and the test box. It only lays widgets out;
// the binder gives them their state and forwards what the user does.
#include <QMainWindow>
#include <functional>

namespace molvar {

class MainView : public QMainWindow {
 public:
  explicit MainView(QWidget* parent = nullptr);

  // Called when the user closes the window, before it goes; false keeps the window open.
  std::function<bool()> onClose;
  // The first time the window is on screen.
  std::function<void()> onShown;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  bool shown_ = false;
};

}  // namespace molvar
