// Every control of the three forms has exactly one widget carrying its name, and every named
// widget of a window is a control of its form.
#include <gtest/gtest.h>

#include <map>

#include "WindowHarness.h"
#include "gui/FtpSetupView.h"
#include "gui/IconSelectView.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

// Counts each (name, index) a form lists, so a count above 1 means the form lists it twice.
std::map<ControlKey, int> ControlKeys(const std::vector<ControlEntry>& controls) {
  std::map<ControlKey, int> keys;
  for (const ControlEntry& c : controls) ++keys[{c.name, c.index}];
  return keys;
}

// Counts the window's named objects under the same key, so two widgets with one name show as 2.
std::map<ControlKey, int> WidgetKeys(QWidget& window) {
  std::map<ControlKey, int> keys;
  for (const auto& [key, object] : NamedObjects(window)) ++keys[key];
  return keys;
}

// For example, the key ("cmdConnect", 1) is printed as "cmdConnect(1)".
std::string Name(const ControlKey& key) { return key.first + "(" + std::to_string(key.second) + ")"; }

TEST(WindowBinding, EveryControlHasOneWidgetAndEveryNamedWidgetIsAControl) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  struct Case {
    const char* window;
    std::vector<ControlEntry> controls;
    QWidget* root;
    Binder* binder;
  };
  Case cases[] = {
      {"frmMain", w.m->frmMain.Controls(), &w.desktop->Main(), &w.desktop->MainBinder()},
      {"frmIconSelect", w.m->frmIconSelect.Controls(), &w.desktop->IconSelect(), &w.desktop->IconSelectBinder()},
      {"frmFtpSetup", w.m->frmFtpSetup.Controls(), &w.desktop->FtpSetup(), &w.desktop->FtpSetupBinder()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The root widget's object name must equal the form's name.
    EXPECT_EQ(c.root->objectName().toStdString(), c.window);
    const auto controls = ControlKeys(c.controls);
    const auto widgets = WidgetKeys(*c.root);
    for (const auto& [key, count] : controls) {
      EXPECT_EQ(count, 1) << Name(key) << " is listed twice in the form";
      const auto found = widgets.find(key);
      // A missing widget reads as 0, so a missing widget and a duplicated one both fail.
      EXPECT_EQ(found == widgets.end() ? 0 : found->second, 1) << Name(key) << " needs exactly one widget";
    }
    for (const auto& [key, count] : widgets)
      EXPECT_TRUE(controls.count(key)) << Name(key) << " is a named widget without a control";
    EXPECT_TRUE(c.binder->Problems().empty()) << c.binder->Problems().front();
    // An empty control list would let every loop above pass without checking anything.
    EXPECT_FALSE(controls.empty());
  }
}

}  // namespace
}  // namespace molvar::testing
