// The Qt platform's own services: starting programs, the bounded wait on the event loop and the
// clocks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "core/Errors.h"
#include "platform/ConsolePlatform.h"
#include "qt/QtPlatform.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

// The window's and the text editor's parts are the executables'; these are the shared ones.
class CorePlatform : public QtPlatform {
 public:
  int MsgBox(std::string_view, std::string_view, MsgButtons, MsgIcon) override { return kAnswerOK; }
  std::string InputBox(std::string_view, std::string_view, std::string_view) override { return {}; }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  long ShellOpen(std::string_view, std::string_view, std::string_view, std::string_view) override { return 0; }
  void SetTopMost(WindowId, bool) override {}
  void Beep(int, int) override {}
};

TEST(QtPlatform, AProgramThatCannotStartIsFileNotFound) {
  CorePlatform platform;
  testing::TempFolder folder;
  testing::WriteFile(folder.File("not-executable"), "#!/bin/sh\n");
  const std::string lines[] = {"/no/such/program \"/tmp/a.kml\"", "no-such-program-anywhere", "",
                               "\"" + folder.File("not-executable") + "\""};
  for (const std::string& line : lines) {
    try {
      platform.StartProgram(line);
      ADD_FAILURE() << line << " started";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrFileNotFound) << line;
    }
  }
}

TEST(QtPlatform, AStartedProgramRunsWithItsQuotedArgument) {
  CorePlatform platform;
  testing::TempFolder folder;
  const std::string marker = folder.File("a b.txt");
  platform.StartProgram("/usr/bin/touch \"" + marker + "\"");
  EXPECT_TRUE(platform.Wait([&] { return std::filesystem::exists(marker); }, 10000));
}

TEST(QtPlatform, WaitEndsWhenDoneOrAtItsBound) {
  CorePlatform platform;
  bool done = false;
  QTimer::singleShot(0, [&] { done = true; });
  EXPECT_TRUE(platform.Wait([&] { return done; }, 10000));  // the event loop ran the timer
  EXPECT_FALSE(platform.Wait([] { return false; }, 20));
  EXPECT_FALSE(platform.Wait([] { return false; }, 0));
  EXPECT_TRUE(platform.Wait([] { return true; }, 0));
}

TEST(QtPlatform, NowIsTheLocalClockAsTheConsoleCountsIt) {
  CorePlatform platform;
  ConsolePlatform console(std::cerr);
  const int64_t before = console.Now();
  const int64_t now = platform.Now();
  const int64_t after = console.Now();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  const uint32_t first = platform.TickCount();
  EXPECT_GE(platform.TickCount(), first);
}

// The suite's own main must have made the application object the transports rely on.
TEST(QtTestMain, ApplicationObjectExists) { EXPECT_NE(QCoreApplication::instance(), nullptr); }

}  // namespace
}  // namespace molvar
