// molvar-live --ftp: the session to a real server opens before the source runs and closes when
// the run ends; a refused login ends the run before it starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/Text.h"
#include "platform/ConsolePlatform.h"
#include "qt/FtpPeer.h"
#include "support/TestProgram.h"

#ifdef MOLVAR_LIVE_EXE

namespace molvar::testing {
namespace {

namespace fs = std::filesystem;

// Not a timing check: how long the run may take to reach the server at all.
constexpr int kReachBoundMs = 30000;

struct LiveRun {
  pid_t pid = -1;
  std::string errors;  // file the run's stderr goes to

  LiveRun(const TempFolder& folder, std::vector<std::string> args) {
    errors = folder.File("stderr.txt");
    args.insert(args.begin(), {MOLVAR_LIVE_EXE, "--folder", folder.File("program")});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
      if (std::freopen(errors.c_str(), "w", stderr) == nullptr) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~LiveRun() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // The exit status after SIGTERM (or on its own when it has ended already).
  int Stop() {
    ::kill(pid, SIGTERM);
    return Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

bool Received(const FtpPeer& peer, std::string_view command) {
  for (const std::string& c : peer.Commands()) {
    if (c == command) return true;
  }
  return false;
}

TEST(LivePublishing, TheSessionOpensBeforeTheSourceAndClosesAtTheEnd) {
  FtpPeer peer;
  fs::create_directory(peer.Home("pub"));
  TempFolder folder;
  WriteFile(folder.File("password"), std::string(FtpPeer::kPassword) + "\n");
  LiveRun run(folder, {"--ftp-server", peer.Server(), "--ftp-user", FtpPeer::kUser, "--ftp-password-file",
                       folder.File("password"), "--ftp-dir", "pub", "--demo-idle"});
  ConsolePlatform waiter(std::cerr);
  ASSERT_TRUE(waiter.Wait([&] { return Received(peer, "CWD pub"); }, kReachBoundMs)) << ReadFile(run.errors);
  EXPECT_EQ(run.Stop(), 0);
  EXPECT_EQ(peer.Commands().back(), "QUIT");
  EXPECT_TRUE(Received(peer, "PASS secret"));
}

TEST(LivePublishing, ARefusedLoginEndsTheRun) {
  FtpPeer peer;
  TempFolder folder;
  WriteFile(folder.File("password"), "wrong\n");
  LiveRun run(folder, {"--ftp-server", peer.Server(), "--ftp-user", FtpPeer::kUser, "--ftp-password-file",
                       folder.File("password"), "--demo-idle"});
  EXPECT_EQ(run.Wait(), 2);
  const std::string errors = ReadFile(run.errors);
  EXPECT_TRUE(Contains(errors, "Warning: Connection message #530: Authentication failed.")) << errors;
  EXPECT_TRUE(Contains(errors, "molvar-live: the FTP server " + peer.Server() +
                                   " refused the session: 530 Authentication failed.")) << errors;
}

TEST(LivePublishing, BadOptionsAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--ftp-rate", "soon", "--demo-idle"}, "--ftp-rate takes a number of seconds"},
      {{"--ftp-protocol", "scp", "--demo-idle"}, "--ftp-protocol takes ftp, ftps or sftp"},
      {{"--ftp-user"}, "--ftp-user needs a value"},
      {{"--ftp", "--demo-idle"}, "--ftp needs a server, a user and a password"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    LiveRun run(folder, c.args);
    const int status = run.Wait();
    const std::string errors = ReadFile(run.errors);
    EXPECT_TRUE(Contains(errors, c.error)) << errors;
    EXPECT_NE(status, 0);
  }
}

}  // namespace
}  // namespace molvar::testing

#endif
