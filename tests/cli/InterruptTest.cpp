// The converter interrupted while it writes its output: the signal ends it as usual, the previous
// output stays, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/ConvertRun.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

extern char** environ;

namespace molvar {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Enough points that writing the output takes a while (some 70 MB of KML).
constexpr int kPoints = 150000;

pid_t StartConvert(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = MOLVAR_CONVERT_EXE;
  argv.push_back(program.data());
  std::vector<std::string> copies(arguments);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(Interrupt, ConverterStoppedWhileWritingLeavesThePreviousOutputAndNoTemporaryFile) {
  TempFolder dir;
  const std::string input = dir.File("track.gpx");
  ASSERT_TRUE(testing::MakeTrack("gpx", kPoints, input));
  int status = -1;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const fs::path outputs = dir.path() / ("out" + std::to_string(signal));
    fs::create_directory(outputs);
    const std::string output = (outputs / "track.kml").string();
    WriteFile(output, "previous");
    const pid_t pid = StartConvert({"--folder", dir.File("program"), input, output});
    ASSERT_GT(pid, 0);
    // The output's temporary file appears once the input is read; the converter is stopped then,
    // while it writes. Bounded: a converter that ends first (or never writes) fails the test.
    bool writing = false, ended = false;
    for (int i = 0; i < 60000 && !writing && !ended; ++i) {
      writing = EntriesIn(outputs) > 1;
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!writing && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
      ::kill(pid, signal);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    EXPECT_TRUE(writing) << "the converter ended before its output was being written";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadFile(output), "previous");
    EXPECT_EQ(EntriesIn(outputs), 1u);
  }
}

}  // namespace
}  // namespace molvar
