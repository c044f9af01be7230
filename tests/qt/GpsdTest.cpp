// A real gpsd reads a pseudo-terminal the test feeds; molvar-live --gpsd follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "PtyPeer.h"
#include "support/Peers.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::NmeaLine;
using testing::RunEventsUntil;

int CoordinatesIn(const std::string& kml) {
  const std::size_t line = kml.find("<LineString>");
  if (line == std::string::npos) return 0;
  const std::size_t start = kml.find("<coordinates>", line);
  const std::size_t end = kml.find("</coordinates>", start);
  if (start == std::string::npos || end == std::string::npos) return 0;
  int n = 0;
  for (std::size_t at = kml.find(",45.", start); at < end; at = kml.find(",45.", at + 1)) ++n;
  return n;
}

#ifdef MOLVAR_LIVE_EXE
TEST(MolvarLiveGpsd, FollowsGpsdFedByAPty) {
  if (!std::filesystem::exists("/usr/sbin/gpsd")) GTEST_SKIP() << "gpsd is not installed";
  testing::TempFolder folder;
  testing::Pty pty;
  const uint16_t port = testing::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  testing::Process gpsd("/usr/sbin/gpsd", {"-N", "-n", "-b", "-S", std::to_string(port), "-F",
                                           folder.File("gpsd.sock"), pty.device()});
  ASSERT_TRUE(gpsd.started());
  // gpsd binds its port a moment after it starts; molvar-live connects once.
  ASSERT_TRUE(testing::AcceptsConnections(port, 10000)) << gpsd.Stderr();
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--set", "txtGErefresh=1", "--gpsd",
                                          "127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(live.started());
  const std::string kml = folder.File("nmea.kml");
  int sent = 0;
  // Multi-constellation sentences, as today's receivers send them, several a second so the
  // start-up watchdog sees one however late gpsd passes them on.
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        ++sent;
        char body[96];
        std::snprintf(body, sizeof body, "GNRMC,12%04d,A,4530.%04d,N,07500.0000,W,0.0,0.0,061226,,", sent % 6000,
                      sent % 10000);
        pty.Write(NmeaLine(body));
        usleep(50000);
        return std::filesystem::exists(kml) && CoordinatesIn(testing::ReadFile(kml)) >= 4;
      },
      20000))
      << live.Stderr();
  EXPECT_EQ(live.Terminate(), 0);
  testing::ExpectWellFormedXml(kml);
  EXPECT_GE(gpsd.Terminate(), 0);
}

TEST(MolvarLiveGpsd, GpsdGoingAwayEndsTheSessionAndKeepsTheFiles) {
  if (!std::filesystem::exists("/usr/sbin/gpsd")) GTEST_SKIP() << "gpsd is not installed";
  testing::TempFolder folder;
  testing::Pty pty;
  const uint16_t port = testing::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  testing::Process gpsd("/usr/sbin/gpsd", {"-N", "-n", "-b", "-S", std::to_string(port), "-F",
                                           folder.File("gpsd.sock"), pty.device()});
  ASSERT_TRUE(gpsd.started());
  // gpsd binds its port a moment after it starts; molvar-live connects once.
  ASSERT_TRUE(testing::AcceptsConnections(port, 10000)) << gpsd.Stderr();
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--set", "txtGErefresh=1", "--set",
                                          "chkGPGGA=1", "--gpsd",
                                          "127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(live.started());
  const std::string kml = folder.File("nmea.kml");
  int sent = 0;
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        ++sent;
        pty.Write(NmeaLine("GPGGA,1200" + std::to_string(10 + sent % 50) +
                           ",4530.0000,N,07500.0000,W,1,08,0.9,120.0,M,-34.0,M,,"));
        usleep(50000);
        return std::filesystem::exists(kml) && CoordinatesIn(testing::ReadFile(kml)) >= 2;
      },
      20000));
  const std::string before = testing::ReadFile(kml);
  EXPECT_GE(gpsd.Terminate(), 0);
  EXPECT_EQ(live.WaitExit(15000), 0);
  EXPECT_NE(live.Stderr().find("GPS receiver connection lost"), std::string::npos);
  EXPECT_EQ(testing::ReadFile(kml), before);
}
#endif

}  // namespace
}  // namespace molvar
