#pragma once
// The windows' events by control name. One table serves the window binder (each widget is bound by
// its objectName), options set by name on the command line, and the tests.
#include <span>
#include <string_view>
#include <variant>

#include "platform/Platform.h"
#include "state/Form.h"

namespace molvar {

struct Molvar;

// Timer is a timer control's tick; DoubleClick and EnterKey come from lists and text fields.
enum class EventKind { Click, Change, Timer, DoubleClick, EnterKey };

// What a value set by name does besides going into the control.
enum class SetByName {
  Replays,     // the handler follows, as after a click
  Selects,     // "NAME=k" or "NAME(k)=1" selects element k: the handler does the selecting
  StoresOnly,  // the handler acts (opens, writes, asks, flips the item itself), so it does not follow
};

// A single control's handler takes the program; a control array's also the element index.
using EventHandler = std::variant<void (*)(Molvar&), void (*)(Molvar&, int)>;

struct EventEntry {
  std::string_view control;
  EventKind kind;
  EventHandler handler;
  SetByName setByName;
  WindowId window = WindowId::Main;  // control names repeat across windows (cmdConnect)
};

// Every entry; a control has at most one.
std::span<const EventEntry> EventTable();

// The event of that control of that window, or nullptr.
const EventEntry* FindEvent(std::string_view control, WindowId window = WindowId::Main,
                            EventKind kind = EventKind::Click);

// Runs the event with element `index` (single controls ignore it).
void Fire(Molvar& m, const EventEntry& event, int index = kNoIndex);
// Runs the event of `control`; false when the control has none.
bool Fire(Molvar& m, std::string_view control, int index = kNoIndex);

}  // namespace molvar
