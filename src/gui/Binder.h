#pragma once
// Binds one window's widgets to its form in the model. Each widget carries its control's name as
// objectName (and an element of a control array its index as the property "controlIndex"). The
// binder renders every control from the model, writes a user's change back into the control and
// forwards the change as the event the event table names for (control, window, kind).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Events.h"
#include "state/Form.h"

class QObject;
class QWidget;

namespace molvar {

struct Molvar;

// The name and element index of a bound object.
using ControlKey = std::pair<std::string, int>;

inline constexpr const char* kControlIndexProperty = "controlIndex";

// Every object below `root` that carries a control name, in tree order (names Qt gives its own
// objects, "qt_...", are not control names).
std::vector<std::pair<ControlKey, QObject*>> NamedObjects(QWidget& root);

class Binder {
 public:
  // Runs one user action: the program's guard against a second action while one runs, and the
  // rendering of every window after it.
  using Runner = std::function<void(const std::function<void()>&)>;

  Binder(Molvar& m, WindowId window, const std::vector<ControlEntry>& controls, QWidget& root, Runner run);

  void Render();
  // The bound object of a control, or nullptr.
  QObject* Find(const std::string& name, int index = kNoIndex) const;
  // A press on a picture box that is no event of the table (the icon chooser's cell choice).
  void SetPressAction(const std::string& name, std::function<void(int button, int x, int y)> action);
  void SetMoveAction(const std::string& name, std::function<void(int x, int y)> action);
  // Controls that found no widget or more than one.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The event of the table for this window's control, run when there is one.
  void FireEvent(const std::string& name, int index, EventKind kind);

 private:
  struct Binding {
    ControlEntry entry;
    QObject* object = nullptr;
  };
  void Connect(const Binding& b);
  std::vector<ControlEntry> Controls() const;
  void RenderOne(const Binding& b);

  Molvar& m_;
  WindowId window_;
  QWidget& root_;
  Runner run_;
  std::vector<Binding> bindings_;
  std::map<std::string, std::function<void(int, int, int)>> pressActions_;
  std::map<std::string, std::function<void(int, int)>> moveActions_;
  std::vector<std::string> problems_;
};

}  // namespace molvar
