// Real-time NMEA from a receiver on a pseudo-terminal: through the Qt serial port in-process, and
// through molvar-live --serial; the live file is read back by xmllint and ogrinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "PtyPeer.h"
#include "app/GpsHandlers.h"
#include "qt/ControlTimers.h"
#include "qt/QtSerialPort.h"
#include "support/Peers.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::NmeaLine;
using testing::Pty;
using testing::RunEventsUntil;

std::string Fix(int i, const std::string& talker = "GP") {
  char time[16], lat[24];
  std::snprintf(time, sizeof time, "1200%02d", i % 60);
  std::snprintf(lat, sizeof lat, "4530.%04d", i % 10000);
  return NmeaLine(talker + "RMC," + time + ",A," + lat + ",N,07500.0000,W,0.0,0.0,061226,,");
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Coordinates in the live track line of nmea.kml (none when it has no line).
int LiveTrackPoints(const std::string& kml) {
  const std::size_t line = kml.find("<LineString>");
  if (line == std::string::npos) return 0;
  const std::size_t start = kml.find("<coordinates>", line);
  const std::size_t end = kml.find("</coordinates>", start);
  if (start == std::string::npos || end == std::string::npos) return 0;
  return CountOf(kml.substr(start, end - start), ",45.5");
}

struct InProcess {
  testing::TestProgram t;
  QtSerialPort port;
  ControlTimers timers;
  Pty pty;
  InProcess() {
    t->links.serial = &port;
    t->Gps.DevicePath = pty.device();
    t->ProgramMode = kModeRealTimeNmea;
    t->frmMain.txtGErefresh.Text = "1";
    timers.Watch(t->frmMain.NmeaTimer, [this] { NmeaTimer_Timer(*t); });
  }
};

TEST(SerialNmea, FixesFromAPtyBecomePointsAndTheLiveFile) {
  struct Case {
    std::string name;
    std::string talker;
    std::string rate;
    int sent;
    int32_t stored;
  };
  for (const Case& c : {Case{"GP every", "GP", "1", 6, 6}, Case{"GN every", "GN", "1", 4, 4},
                        Case{"GP rate 3", "GP", "3", 9, 3}}) {
    SCOPED_TRACE(c.name);
    InProcess p;
    p.t->frmMain.txtGErefresh.Text = c.rate;
    cmdConnect_Click(*p.t, 1);
    ASSERT_TRUE(p.port.IsOpen());
    std::string stream = "\xff\x01 noise before the first sentence";
    for (int i = 1; i <= c.sent; ++i) stream += Fix(i, c.talker) + NmeaLine("GPGSV,1,1,00");
    p.pty.Write(stream + "$");
    ASSERT_TRUE(RunEventsUntil([&] { return p.t->Track.PointCount == c.stored; }, 10000)) << p.t->Track.PointCount;
    EXPECT_FALSE(p.t->frmMain.NmeaTimer.Enabled);
    const std::string kml = p.t.folder.File("nmea.kml");
    testing::ExpectWellFormedXml(kml);
    EXPECT_EQ(LiveTrackPoints(testing::ReadFile(kml)), c.stored);
    int status = 0;
    const std::string info = testing::RunCommand("ogrinfo -ro -al -so '" + kml + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Feature Count:"), std::string::npos) << info;
    cmdConnect_Click(*p.t, 1);
    EXPECT_FALSE(p.port.IsOpen());
  }
}

TEST(SerialNmea, SilentReceiverTripsTheWatchdog) {
  InProcess p;
  cmdConnect_Click(*p.t, 1);
  ASSERT_TRUE(p.port.IsOpen());
  p.pty.Write("$GPTXT,01,01,02,ANTENNA OK*35\r\n");
  ASSERT_TRUE(RunEventsUntil([&] { return !p.port.IsOpen(); }, 10000));
  EXPECT_EQ(p.t->frmMain.txtGpsNmeaInfo.Text,
            " GPS receiver is not responding. Check connections and receiver configuration.");
  EXPECT_EQ(p.t->Track.PointCount, 0);
}

TEST(SerialNmea, ReceiverUnpluggedMidSentence) {
  InProcess p;
  cmdConnect_Click(*p.t, 1);
  p.pty.Write(Fix(1) + Fix(2) + Fix(3) + "$GPRMC,1200");
  ASSERT_TRUE(RunEventsUntil([&] { return p.t->Track.PointCount == 3; }, 10000));
  const std::string before = testing::ReadFile(p.t.folder.File("nmea.kml"));
  p.pty.CloseMaster();
  ASSERT_TRUE(RunEventsUntil([&] { return !p.port.IsOpen(); }, 10000));
  EXPECT_EQ(p.t->Track.PointCount, 3);
  EXPECT_EQ(testing::ReadFile(p.t.folder.File("nmea.kml")), before);
  ASSERT_EQ(p.t.platform.Messages().size(), 1u);
  EXPECT_NE(p.t.platform.Messages()[0].text.find("GPS receiver connection lost"), std::string::npos);
  EXPECT_EQ(p.t->frmMain.cmdConnect(1).Caption, "Connect");
}

#ifdef MOLVAR_LIVE_EXE
TEST(MolvarLiveSerial, FollowsAPtyUntilSigterm) {
  testing::TempFolder folder;
  Pty pty;
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--set", "txtGErefresh=1", "--serial",
                                          pty.device(), "--baud", "115200"});
  ASSERT_TRUE(live.started());
  const std::string kml = folder.File("nmea.kml");
  int sent = 0;
  // Sentences go out until molvar-live has stored five of them: it may open the port late.
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        ++sent;
        pty.Write(Fix(sent, sent % 2 ? "GN" : "GP"));
        usleep(20000);
        return std::filesystem::exists(kml) && LiveTrackPoints(testing::ReadFile(kml)) >= 5;
      },
      15000));
  EXPECT_EQ(live.Terminate(), 0) << live.Stderr();
  testing::ExpectWellFormedXml(kml);
  testing::ExpectWellFormedXml(folder.File("gps.kml"));
  testing::ExpectWellFormedXml(folder.File("gpslink.kml"));
  int status = 0;
  const std::string info = testing::RunCommand("ogrinfo -ro -al '" + kml + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("LINESTRING"), std::string::npos) << info;
}

TEST(MolvarLiveSerial, EndsByItselfWhenTheReceiverGoesOrStaysSilent) {
  struct Case {
    std::string name;
    int fixes;
    int status;
    std::string message;
  };
  for (const Case& c : {Case{"unplugged", 4, 0, "GPS receiver connection lost"},
                        Case{"silent", 0, 2, "GPS receiver is not responding"}}) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    Pty pty;
    testing::Process live(MOLVAR_LIVE_EXE,
                          {"--folder", folder.path().string(), "--set", "txtGErefresh=1", "--serial", pty.device()});
    ASSERT_TRUE(live.started());
    const std::string kml = folder.File("nmea.kml");
    if (c.fixes > 0) {
      int sent = 0;
      ASSERT_TRUE(RunEventsUntil(
          [&] {
            pty.Write(Fix(++sent));
            usleep(20000);
            return std::filesystem::exists(kml) && LiveTrackPoints(testing::ReadFile(kml)) >= c.fixes;
          },
          15000));
      pty.Write("$GPRMC,1200");  // cut off mid-sentence
      pty.CloseMaster();
    }
    EXPECT_EQ(live.WaitExit(15000), c.status);
    EXPECT_NE(live.Stderr().find(c.message), std::string::npos);
    if (c.fixes > 0) testing::ExpectWellFormedXml(kml);
  }
}

TEST(MolvarLiveSerial, UsageErrorsAndMissingDevice) {
  testing::TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--serial"}, 1, "--serial needs a value"},
      {{"--serial", "/dev/null", "--baud", "1234"}, 1, "--baud takes"},
      {{"--gpsd", "localhost:99999"}, 1, "--gpsd takes HOST or HOST:PORT"},
      {{"--garmin", "/dev/null"}, 1, "--garmin needs a value"},
      {{"--serial", "/nonexistent/tty"}, 2, "ConnectCom snag 8002 /nonexistent/tty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--folder", folder.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::Process live(MOLVAR_LIVE_EXE, args);
    EXPECT_EQ(live.WaitExit(10000), c.status) << c.args.front();
    EXPECT_NE(live.Stderr().find(c.message), std::string::npos) << c.message;
  }
}
#endif

}  // namespace
}  // namespace molvar
