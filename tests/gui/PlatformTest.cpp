// The desktop platform: dialog filters, command lines, and what the window shows while an action waits.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/Resources.h"
#include "gui/Binder.h"
#include "gui/Desktop.h"
#include "gui/DesktopPlatform.h"
#include "state/Molvar.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

// QtNameFilters reads "caption|patterns" pairs: each becomes "caption (patterns)" with ';' turned
// into a blank, and pairs are joined by ";;". The caption is not looked at, so one that already
// names its pattern gets it twice. A trailing '|' gives empty parentheses, and text with no '|'
// gives nothing.
TEST(DesktopPlatform, DialogFiltersBecomeQtNameFilters) {
  const struct {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"GPX files (*.gpx)|*.gpx", "GPX files (*.gpx) (*.gpx)"},
      {"Track files|*.plt;*.gpx|All files|*.*", "Track files (*.plt *.gpx);;All files (*.*)"},
      {"", ""},
      {"Odd|", "Odd ()"},
      {"No pattern", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

// Runs of blanks give no empty parts, but a quoted empty pair gives one empty part. An empty line
// gives no parts, and a placeholder such as %U passes through as written.
TEST(DesktopPlatform, CommandLinesSplitAtBlanksOutsideQuotes) {
  const struct {
    const char* line;
    std::vector<std::string> parts;
  } cases[] = {
      {"/opt/google/earth/pro/google-earth-pro \"/home/a b/gps.kml\"",
       {"/opt/google/earth/pro/google-earth-pro", "/home/a b/gps.kml"}},
      {"notepad  file.txt", {"notepad", "file.txt"}},
      {"\"\"", {""}},
      {"", {}},
      {"gedit %U", {"gedit", "%U"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.parts) << c.line;
}

// A lookup sets its status text and then waits for the server: the text shows during the wait.
TEST(DesktopPlatform, AWaitShowsWhatTheActionSetBeforeIt) {
  testing::TempFolder folder;
  InstallResources(folder.path().string());
  DesktopPlatform platform;
  Molvar m(platform, folder.path().string());
  Desktop desktop(m);
  platform.showState = [&desktop] { desktop.RenderAll(); };
  auto* info = qobject_cast<QLineEdit*>(desktop.MainBinder().Find("txtInfo"));
  ASSERT_NE(info, nullptr);
  std::string shown;
  desktop.Run([&] {
    m.frmMain.txtInfo.Text = " Waiting for response";
    // The condition returns true on its first check, so it reads the widget as the wait begins,
    // before Run returns.
    platform.Wait(
        [&] {
          shown = info->text().toStdString();
          return true;
        },
        1000);
  });
  EXPECT_EQ(shown, " Waiting for response");
}

}  // namespace
}  // namespace molvar
