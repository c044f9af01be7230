// A real gpsd reads a pseudo-terminal the test feeds; molvar-live --gpsd follows it.
#include <gtest/gtest.h>

#include <filesystem>

#include "PtyPeer.h"
#include "support/Peers.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

#ifdef MOLVAR_LIVE_EXE
// Ended by SIGTERM, or by gpsd going away, which ends the session and keeps the files as they were.
TEST(MolvarLiveGpsd, FollowsGpsdFedByAPtyUntilEitherEnds) {
  if (!std::filesystem::exists("/usr/sbin/gpsd")) GTEST_SKIP() << "gpsd is not installed";
  struct Case {
    std::string name;
    std::vector<std::string> set;  // --set options besides the refresh
    std::function<std::string(int)> sentence;
    int points;
    bool gpsdGoes;
  };
  const Case cases[] = {
      // Multi-constellation RMC, as today's receivers send them.
      {"GNRMC, sigterm", {},
       [](int i) {
         char body[96];
         std::snprintf(body, sizeof body, "GNRMC,12%04d,A,4530.%04d,N,07500.0000,W,0.0,0.0,061226,,", i % 6000,
                       i % 10000);
         return testing::NmeaLine(body);
       },
       4, false},
      {"GPGGA, gpsd goes away", {"--set", "chkGPGGA=1"},
       [](int i) {
         return testing::NmeaLine("GPGGA,1200" + std::to_string(10 + i % 50) +
                                  ",4530.0000,N,07500.0000,W,1,08,0.9,120.0,M,-34.0,M,,");
       },
       2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    testing::Pty pty;
    const uint16_t port = testing::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    testing::Process gpsd("/usr/sbin/gpsd", {"-N", "-n", "-b", "-S", std::to_string(port), "-F",
                                             folder.File("gpsd.sock"), pty.device()});
    ASSERT_TRUE(gpsd.started());
    std::vector<std::string> args = {"--folder", folder.path().string(), "--set", "txtGErefresh=1"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    args.insert(args.end(), {"--gpsd", "127.0.0.1:" + std::to_string(port)});
    testing::Process live(MOLVAR_LIVE_EXE, args);
    ASSERT_TRUE(live.started());
    const std::string kml = folder.File("nmea.kml");
    // Several a second, so the start-up watchdog sees one however late gpsd passes them on.
    ASSERT_TRUE(testing::FeedUntilTracked(pty, kml, c.points, c.sentence, 50, 20000)) << live.Stderr();
    const std::string before = testing::ReadFile(kml);
    if (c.gpsdGoes) {
      EXPECT_GE(gpsd.Terminate(), 0);
      EXPECT_EQ(live.WaitExit(15000), 0);
      EXPECT_NE(live.Stderr().find("GPS receiver connection lost"), std::string::npos);
      EXPECT_EQ(testing::ReadFile(kml), before);
    } else {
      EXPECT_EQ(live.Terminate(), 0);
      EXPECT_GE(gpsd.Terminate(), 0);
    }
    testing::ExpectWellFormedXml(kml);
  }
}
#endif

}  // namespace
}  // namespace molvar
