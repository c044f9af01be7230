/*
 * Tests the forms' control registries, the event table that ties control names to handlers, and
 * the message boxes for snags and bugs. A form's Controls() returns name, index and pointer
 * entries into that form, found with FindControl. Each EventTable entry is checked against the
 * registry of its window, and each main-window button or menu item must have a Click entry. Fire
 * dispatches by name and element, and reports false when no event matches. Asking a control array
 * for an element it lacks throws a RuntimeError.
 */
#include "state/Form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/Events.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

// Each (name, index) pair appears once, and each entry points at the form's own member, so writing
// through the entry changes form.chkUseSplit; optWptTitle has an element 2 but no element 3.
TEST(MainFormRegistry, NamesAreUniqueAndReachTheControls) {
  MainForm form;
  auto controls = form.Controls();
  std::set<std::pair<std::string, int>> seen;
  for (const auto& c : controls) {
    // insert reports false in .second when the pair is already present, which is a duplicate.
    EXPECT_TRUE(seen.insert({c.name, c.index}).second) << c.name << "(" << c.index << ")";
  }
  const ControlEntry* split = FindControl(controls, "chkUseSplit", kNoIndex);
  ASSERT_NE(split, nullptr);
  ASSERT_TRUE(std::holds_alternative<CheckBox*>(split->control));
  std::get<CheckBox*>(split->control)->Value = 1;
  EXPECT_TRUE(form.chkUseSplit.Checked());

  const ControlEntry* count = FindControl(controls, "txtSpltCount", kNoIndex);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(std::get<TextBox*>(count->control), &form.txtSpltCount);

  EXPECT_EQ(FindControl(controls, "noSuchControl", kNoIndex), nullptr);
  EXPECT_NE(FindControl(controls, "optWptTitle", 2), nullptr);
  EXPECT_EQ(FindControl(controls, "optWptTitle", 3), nullptr);
}

// The window binder connects each entry's widget by name and passes the element index of an array:
// an entry must name a control of the forms, and take an index exactly when that control is an array.
TEST(EventTable, EveryEntryFitsItsControl) {
  MainForm main;
  IconSelectForm icons;
  FtpSetupForm ftp;
  const std::map<WindowId, std::vector<ControlEntry>> windows = {
      {WindowId::Main, main.Controls()}, {WindowId::IconSelect, icons.Controls()}, {WindowId::FtpSetup, ftp.Controls()}};
  // at() throws for a window missing from the map, which fails the test instead of passing
  // silently.
  for (const EventEntry& e : EventTable()) {
    const std::string name(e.control);
    const std::vector<ControlEntry>& controls = windows.at(e.window);
    // FindEvent returns the first match, so a different entry here means two entries share
    // control, window and kind.
    EXPECT_EQ(FindEvent(e.control, e.window, e.kind), &e) << name << " has two entries of one kind";
    // A handler taking an extra int receives the element index, which is the form used for control
    // arrays.
    const bool takesIndex = std::holds_alternative<void (*)(Molvar&, int)>(e.handler);
    int elements = 0;
    // Every element sharing the name must agree with the handler's form, and at least one element
    // must exist.
    for (const ControlEntry& c : controls) {
      if (c.name != name) continue;
      ++elements;
      EXPECT_EQ(c.index != kNoIndex, takesIndex) << name;
    }
    EXPECT_GT(elements, 0) << name << " is no control";
    if (e.setByName == SetByName::Selects) {
      EXPECT_TRUE(takesIndex) << name;
    }
  }
}

// Buttons and menu commands exist for their click. Those of features still to come are listed;
// a listed one that gains an entry must leave the list.
TEST(EventTable, EveryButtonAndMenuCommandHasAClick) {
  const std::set<std::string> notYetBuilt = {
      "cmdSetColor"};
  MainForm main;
  std::set<std::string> checked;
  for (const ControlEntry& c : main.Controls()) {
    const bool command =
        std::holds_alternative<CommandButton*>(c.control) || std::holds_alternative<MenuItem*>(c.control);
    // Elements of one array share a name, so the checked set lets each name be tested once.
    if (!command || !checked.insert(c.name).second) continue;
    const EventEntry* event = FindEvent(c.name);
    if (notYetBuilt.count(c.name) != 0) {
      EXPECT_EQ(event, nullptr) << c.name << " has its click now";
    } else {
      ASSERT_NE(event, nullptr) << c.name;
      EXPECT_EQ(event->kind, EventKind::Click) << c.name;
    }
  }
  // A listed name that is not a command of the main form means the list is out of date.
  for (const std::string& name : notYetBuilt) EXPECT_TRUE(checked.count(name)) << name << " is no command";
}

TEST(EventTable, FireRunsTheEventOfThatControlOnly) {
  testing::TestProgram t;
  // Element 1 of mnuUnitsItem selects mph; the calls that follow must return false and leave the
  // label as it was, including the misspelled name.
  EXPECT_TRUE(Fire(*t, "mnuUnitsItem", 1));
  EXPECT_EQ(t->SpeedUnitLabel, " mph");
  EXPECT_FALSE(Fire(*t, "chkBalloon"));  // read by the writers, no event of its own
  EXPECT_FALSE(Fire(*t, "noSuchControl"));
  EXPECT_FALSE(Fire(*t, "mnuUnitsIte", 2));
  EXPECT_EQ(t->SpeedUnitLabel, " mph");
}

TEST(ControlArrays, MissingElementIsAnError) {
  MainForm form;
  EXPECT_NO_THROW(form.optWptTitle(0));
  // The call must throw a RuntimeError with kErrNoControlElement; reaching ADD_FAILURE means
  // nothing was thrown.
  try {
    form.optWptTitle(7);
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrNoControlElement);
  }
}

// Box text is the routine name, "snag" or "bug", then the error's description, and the two kinds
// use different titles.
TEST(ProgramState, SnagAndBugMessages) {
  testing::TestProgram p;
  ShowSnag(*p, "ReadOziTrack", RuntimeError(kErrTypeMismatch));
  ShowBug(*p, "WriteGpxTrack", RuntimeError(kErrDiskFull));
  auto messages = p.platform.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "ReadOziTrack snag Type mismatch");
  EXPECT_EQ(messages[0].title, " Whoa! An error!");
  EXPECT_EQ(messages[1].text, "WriteGpxTrack bug Disk full");
  EXPECT_EQ(messages[1].title, "Error");
  EXPECT_EQ(p->ProgramPath("Molvar.ini"), p.folder.File("Molvar.ini"));
}

}  // namespace
}  // namespace molvar
