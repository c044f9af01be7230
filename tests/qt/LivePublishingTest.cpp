// molvar-live --ftp: the session to a real server opens before the source runs, nmea.kml of a
// followed receiver goes up, and the session closes when the run ends; a refused login ends the
// run before it starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/Text.h"
#include "platform/ConsolePlatform.h"
#include "qt/FtpPeer.h"
#include "qt/PtyPeer.h"
#include "support/Sentences.h"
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

std::string CommandLog(const FtpPeer& peer) {
  std::string log;
  for (const std::string& c : peer.Commands()) log += c + " | ";
  return log;
}

TEST(LivePublishing, AFollowedReceiverIsPublishedAndTheSessionClosesAtTheEnd) {
  FtpPeer peer;
  fs::create_directory(peer.Home("pub"));
  TempFolder folder;
  WriteFile(folder.File("password"), std::string(FtpPeer::kPassword) + "\n");
  Pty receiver;
  LiveRun run(folder, {"--ftp-server", peer.Server(), "--ftp-user", FtpPeer::kUser, "--ftp-password-file",
                       folder.File("password"), "--ftp-dir", "pub", "--ftp-rate", "1", "--serial",
                       receiver.device()});
  // One fix every 100 ms, until the test has seen an upload; it ends before the run does (a stopped
  // run reads no more, and a full terminal would hold the writer).
  std::optional<PeerThread> fixes;
  fixes.emplace([&receiver](const std::atomic<bool>& stop) {
    // At most 50: they fit in the terminal's buffer, so the writer never waits on the reader.
    for (int second = 0; !stop && second < 50; ++second) {
      char time[16];
      std::snprintf(time, sizeof time, "12%02d%02d", second / 60, second % 60);
      receiver.Write(Rmc(time, "4000." + std::to_string(1000 + second), "5.0", "90.0"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  ConsolePlatform waiter(std::cerr);
  ASSERT_TRUE(waiter.Wait([&] { return Received(peer, "RNTO /pub/nmea.kml"); }, kReachBoundMs))
      << ReadFile(run.errors) << CommandLog(peer);
  fixes.reset();
  EXPECT_EQ(run.Stop(), 0);
  EXPECT_EQ(peer.Commands().back(), "QUIT");
  EXPECT_TRUE(Received(peer, "PASS secret"));
  EXPECT_TRUE(Received(peer, "CWD pub"));
  EXPECT_TRUE(Received(peer, "RNTO /pub/gpslink.kml"));
  // Whole files only: what went up is a complete document of the fixes stored so far.
  const std::string published = ReadFile(peer.Home("pub/nmea.kml"));
  EXPECT_TRUE(Contains(published, "<coordinates>")) << published;
  EXPECT_TRUE(Contains(published, "</kml>")) << published;
  EXPECT_FALSE(fs::exists(peer.Home("pub/ftptemp.kml")));
}

TEST(LivePublishing, ARefusedLoginEndsTheRun) {
  FtpPeer peer;
  TempFolder folder;
  WriteFile(folder.File("password"), "wrong\n");
  LiveRun run(folder, {"--ftp-server", peer.Server(), "--ftp-user", FtpPeer::kUser, "--ftp-password-file",
                       folder.File("password"), "--serial", "/dev/null"});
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
      {{"--ftp-rate", "soon", "--serial", "/dev/null"}, "--ftp-rate takes a number of seconds"},
      {{"--ftp-protocol", "scp", "--serial", "/dev/null"}, "--ftp-protocol takes ftp, ftps or sftp"},
      {{"--ftp-user"}, "--ftp-user needs a value"},
      {{"--ftp", "--serial", "/dev/null"}, "--ftp needs a server, a user and a password"},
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
