/*
 * Turns command-line texts such as "chkDetailed=1" or "optURL(1)=1" into changes of the main
 * window: ParseControlAssignment splits name, optional index and value, and ApplyControlAssignment
 * finds the control and its event. Choice groups are selected by their handler; other controls
 * take the value through StoreValue. Every refusal comes back as a message text, empty on success.
 */
#include "app/ControlSettings.h"

#include "app/Events.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// A control array that stands for one choice ("mnuUnitsItem=1" selects item 1): option buttons,
// and the menus whose click selects one item.
bool IsChoiceGroup(const std::vector<ControlEntry>& controls, std::string_view name, const EventEntry* event) {
  // An event entry decides alone; only a control without one is judged by the first control of
  // that name in the list, which must be an indexed option button.
  if (event != nullptr) return event->setByName == SetByName::Selects;
  for (const ControlEntry& c : controls) {
    if (c.name == name) return c.index != kNoIndex && std::holds_alternative<OptionButton*>(c.control);
  }
  return false;
}

// Accepts only text that parses as a number in lo..hi with no fraction: for 0 to 99, "7" gives 7,
// while "2.5" and "100" fail; with hi below lo nothing fits.
bool WholeNumber(std::string_view text, int lo, int hi, int& out) {
  double v = 0;
  // The range first: a number beyond any integer ("1e30") must not be converted to see if it is one.
  if (!TryParseNumber(text, v) || !(v >= lo && v <= hi) || v != static_cast<double>(static_cast<int>(v)))
    return false;
  out = static_cast<int>(v);
  return true;
}

std::string BadValue(const ControlAssignment& a, std::string_view expected) {
  return "bad value \"" + a.value + "\" for " + a.name + " (" + std::string(expected) + ")";
}

// Puts the value into the control; empty when done, else what is wrong.
std::string StoreValue(const ControlAssignment& a, const ControlRef& control) {
  int v = 0;
  if (auto* box = std::get_if<CheckBox*>(&control)) {
    if (!WholeNumber(a.value, 0, 1, v)) return BadValue(a, "0 or 1");
    (*box)->Value = v;
  } else if (auto* text = std::get_if<TextBox*>(&control)) {
    (*text)->Text = a.value;
  } else if (auto* combo = std::get_if<ComboBox*>(&control)) {
    // With an empty list last is -1, so every value is refused.
    const int last = static_cast<int>((*combo)->List.size()) - 1;
    if (!WholeNumber(a.value, 0, last, v)) return BadValue(a, "0 to " + IntToText(last));
    (*combo)->Choose(v);
  } else if (auto* slider = std::get_if<Slider*>(&control)) {
    if (!WholeNumber(a.value, (*slider)->Min, (*slider)->Max, v))
      return BadValue(a, IntToText((*slider)->Min) + " to " + IntToText((*slider)->Max));
    (*slider)->Value = v;
  } else if (auto* item = std::get_if<MenuItem*>(&control)) {
    if (!WholeNumber(a.value, 0, 1, v)) return BadValue(a, "0 or 1");
    (*item)->Checked = v == 1;
  } else {
    // Any control kind without a branch above, option buttons among them, is refused here.
    return a.name + " is not an option that can be set";
  }
  return {};
}

}  // namespace

std::optional<ControlAssignment> ParseControlAssignment(std::string_view text) {
  const std::size_t eq = text.find('=');
  // No "=" or an empty name is no assignment; an empty value is kept, as for a cleared text box.
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  ControlAssignment a;
  std::string_view name = text.substr(0, eq);
  a.value = std::string(text.substr(eq + 1));
  const std::size_t open = name.find('(');
  if (open != std::string_view::npos) {
    // The name must end in ")" with something before "(": "optURL(1)" gives name optURL and index
    // 1, and the text between the parentheses must be 0 to 99.
    if (name.back() != ')' || open == 0) return std::nullopt;
    int index = 0;
    if (!WholeNumber(name.substr(open + 1, name.size() - open - 2), 0, 99, index)) return std::nullopt;
    a.index = index;
    name = name.substr(0, open);
  }
  a.name = std::string(name);
  return a;
}

std::string ApplyControlAssignment(Molvar& m, const ControlAssignment& a) {
  if (a.name == "mnuModeItem") return "mnuModeItem is chosen by the file type, not set";
  const std::vector<ControlEntry> controls = m.frmMain.Controls();
  const EventEntry* event = FindEvent(a.name);
  const bool choice = IsChoiceGroup(controls, a.name, event);
  int elementIndex = a.index;
  // Without an index a choice group's value is the element: "mnuUnitsItem=1" fires
  // SelectSpeedUnits with 1, once element 1 is found.
  if (a.index < 0 && choice) {
    // "NAME=k" on a choice group selects element k.
    int k = 0;
    if (!WholeNumber(a.value, 0, 99, k) || FindControl(controls, a.name, k) == nullptr) {
      // When neither element 0 nor 1 exists the name itself is unknown; otherwise only the number
      // is wrong.
      if (FindControl(controls, a.name, 0) == nullptr && FindControl(controls, a.name, 1) == nullptr)
        return "unknown control " + a.name;
      return BadValue(a, "an element number of the group");
    }
    elementIndex = k;
  } else {
    const ControlEntry* entry = FindControl(controls, a.name, a.index);
    if (entry == nullptr) {
      if (a.index < 0 && FindControl(controls, a.name, 0) != nullptr)
        return a.name + " is a control array: give its index, as in " + a.name + "(0)=" + a.value;
      return a.index < 0 ? "unknown control " + a.name
                         : "unknown control " + a.name + "(" + IntToText(a.index) + ")";
    }
    if (choice) {
      // "NAME(k)=1" selects element k; clearing a choice leaves the group without one.
      int v = 0;
      // Only "1" passes, and nothing is written to the control; the Selects handler does the
      // selecting with elementIndex.
      if (!WholeNumber(a.value, 1, 1, v)) return BadValue(a, "1 selects the element");
    } else if (std::string error = StoreValue(a, entry->control); !error.empty()) {
      return error;
    }
  }
  // A name without an event entry only stores its value; Replays and Selects entries then run
  // their handler, with the element index for arrays.
  if (event != nullptr && event->setByName != SetByName::StoresOnly) Fire(m, *event, elementIndex);
  return {};
}

}  // namespace molvar
