#pragma once
// The three windows on a scripted program in a temporary folder, started as the program starts
// them, for tests that drive the real widgets.
#include <QAction>
#include <QWidget>
#include <memory>
#include <string>

#include "app/Resources.h"
#include "app/Settings.h"
#include "gui/Binder.h"
#include "gui/Desktop.h"
#include "gui/MainView.h"
#include "state/Molvar.h"
#include "support/ScriptedSerialPort.h"
#include "support/TestProgram.h"

namespace molvar::testing {

struct WindowHarness {
  // A fresh program on `folder` (the default settings on file there first, so no welcome box).
  explicit WindowHarness(const std::string& folder, bool writeDefaults = true) {
    InstallResources(folder);
    if (writeDefaults) {
      Molvar defaults(platform, folder);
      SaveSettings(defaults);
    }
    m = std::make_unique<Molvar>(platform, folder);
    m->links.serial = &serial;
    desktop = std::make_unique<Desktop>(*m);
    desktop->Start();
  }

  template <typename T>
  T* Widget(const std::string& name, int index = kNoIndex) {
    return qobject_cast<T*>(desktop->MainBinder().Find(name, index));
  }
  QAction* Action(const std::string& name, int index = kNoIndex) { return Widget<QAction>(name, index); }

  ScriptedPlatform platform;
  ScriptedSerialPort serial;
  std::unique_ptr<Molvar> m;
  std::unique_ptr<Desktop> desktop;
};

}  // namespace molvar::testing
