// The desktop platform's pure parts: dialog filters and command lines.
#include <gtest/gtest.h>

#include "gui/DesktopPlatform.h"

namespace molvar {
namespace {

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

}  // namespace
}  // namespace molvar
