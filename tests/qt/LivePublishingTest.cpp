// molvar-live --ftp: the session to a real server opens before the source runs, nmea.kml of a
// followed receiver goes up, and the session closes when the run ends; a refused login ends the
// run before it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/Text.h"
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

// molvar-live with the FTP options for `peer` and `password`, then `source`.
Process LiveRun(const TempFolder& folder, const FtpPeer& peer, const std::string& password,
                const std::vector<std::string>& source) {
  WriteFile(folder.File("password"), password + "\n");
  std::vector<std::string> args = {"--folder", folder.File("program"), "--ftp-server", peer.Server(), "--ftp-user",
                                   FtpPeer::kUser, "--ftp-password-file", folder.File("password")};
  args.insert(args.end(), source.begin(), source.end());
  return Process(MOLVAR_LIVE_EXE, args);
}

bool Received(const FtpPeer& peer, std::string_view command) {
  const auto commands = peer.Commands();
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

TEST(LivePublishing, AFollowedReceiverIsPublishedAndTheSessionClosesAtTheEnd) {
  FtpPeer peer;
  fs::create_directory(peer.Home("pub"));
  TempFolder folder;
  Pty receiver;
  Process run = LiveRun(folder, peer, FtpPeer::kPassword,
                        {"--ftp-dir", "pub", "--ftp-rate", "1", "--serial", receiver.device()});
  ASSERT_TRUE(run.started());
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
  ASSERT_TRUE(RunEventsUntil([&] { return Received(peer, "RNTO /pub/nmea.kml"); }, kReachBoundMs, 20))
      << run.Stderr() << peer.CommandText();
  fixes.reset();
  EXPECT_EQ(run.Terminate(), 0);
  EXPECT_EQ(peer.Commands().back(), "QUIT");
  for (const char* command : {"PASS secret", "CWD pub", "RNTO /pub/gpslink.kml"}) {
    EXPECT_TRUE(Received(peer, command)) << command;
  }
  // Whole files only: what went up is a complete document of the fixes stored so far.
  const std::string published = ReadFile(peer.Home("pub/nmea.kml"));
  EXPECT_TRUE(Contains(published, "<coordinates>")) << published;
  EXPECT_TRUE(Contains(published, "</kml>")) << published;
  EXPECT_FALSE(fs::exists(peer.Home("pub/ftptemp.kml")));
}

TEST(LivePublishing, ARefusedLoginEndsTheRun) {
  FtpPeer peer;
  TempFolder folder;
  Process run = LiveRun(folder, peer, "wrong", {"--serial", "/dev/null"});
  EXPECT_EQ(run.WaitExit(kReachBoundMs), 2);
  const std::string errors = run.Stderr();
  EXPECT_TRUE(Contains(errors, "Warning: Connection message #530: Authentication failed.")) << errors;
  EXPECT_TRUE(Contains(errors, "molvar-live: the FTP server " + peer.Server() +
                                   " refused the session: 530 Authentication failed.")) << errors;
}

}  // namespace
}  // namespace molvar::testing

#endif
