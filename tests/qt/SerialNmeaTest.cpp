// Real-time NMEA from a receiver on a pseudo-terminal: through the Qt serial port in-process,
// through molvar-live --serial, and through a real gpsd that molvar-live --gpsd follows; the live
// file is read back by xmllint and ogrinfo. Also the option errors of every molvar-live source.
#include <gtest/gtest.h>

#include <filesystem>

#include "PtyPeer.h"
#include "app/GpsHandlers.h"
#include "qt/ControlTimers.h"
#include "qt/QtSerialPort.h"
#include "support/Peers.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::LiveTrackPoints;
using testing::NmeaLine;
using testing::Pty;
using testing::RunEventsUntil;

// Example: Fix(7) gives "GPRMC,120007,A,4530.0007,N,...". The time's seconds wrap at 60 and the
// minutes' fraction wraps at 10000. 30 minutes is 0.5 degree, so every latitude starts 45.5 and
// LiveTrackPoints counts it.
std::string Fix(int i, const std::string& talker = "GP") {
  char time[16], lat[24];
  std::snprintf(time, sizeof time, "1200%02d", i % 60);
  std::snprintf(lat, sizeof lat, "4530.%04d", i % 10000);
  return NmeaLine(talker + "RMC," + time + ",A," + lat + ",N,07500.0000,W,0.0,0.0,061226,,");
}

// Points the serial link at the Qt port and the device path at the pty, then puts the program in
// real-time NMEA mode with refresh 1. NmeaTimer ticks run NmeaTimer_Timer only through the watch
// registered on the timers.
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

// ogrinfo runs read-only over all layers. Its stderr is merged into the output so a failure shows
// its message. The path is single-quoted so folder names with spaces pass. The check needs exit
// status 0 and `what` somewhere in the output.
void ExpectOgrReads(const std::string& kml, const std::string& what, const std::string& options = "") {
  int status = 0;
  const std::string info = testing::RunCommand("ogrinfo -ro -al " + options + " '" + kml + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find(what), std::string::npos) << info;
}

TEST(SerialNmea, FixesFromAPtyBecomePointsAndTheLiveFile) {
  struct Case {
    std::string name, talker, rate;
    int sent;
    int32_t stored;
  };
  // With rate 3, nine fixes are sent and three are expected stored; with rate 1, every fix is
  // stored.
  for (const Case& c : {Case{"GP every", "GP", "1", 6, 6}, Case{"GN every", "GN", "1", 4, 4},
                        Case{"GP rate 3", "GP", "3", 9, 3}}) {
    SCOPED_TRACE(c.name);
    InProcess p;
    p.t->frmMain.txtGErefresh.Text = c.rate;
    cmdConnect_Click(*p.t, 1);
    ASSERT_TRUE(p.port.IsOpen());
    // The stream opens with non-ASCII bytes and text before any '$'. GSV sentences come between
    // the fixes, and a lone '$' starts an unfinished sentence at the end. None of these may become
    // points.
    std::string stream = "\xff\x01 noise before the first sentence";
    for (int i = 1; i <= c.sent; ++i) stream += Fix(i, c.talker) + NmeaLine("GPGSV,1,1,00");
    p.pty.Write(stream + "$");
    // The wait is for an exact count, so it times out if the stored count never equals `stored`.
    ASSERT_TRUE(RunEventsUntil([&] { return p.t->Track.PointCount == c.stored; }, 10000)) << p.t->Track.PointCount;
    // Once fixes have been stored, the test expects NmeaTimer to be off.
    EXPECT_FALSE(p.t->frmMain.NmeaTimer.Enabled);
    const std::string kml = p.t.folder.File("nmea.kml");
    testing::ExpectWellFormedXml(kml);
    EXPECT_EQ(LiveTrackPoints(testing::ReadFile(kml)), c.stored);
    ExpectOgrReads(kml, "Feature Count:", "-so");
    // A second click on the same connect button closes the port.
    cmdConnect_Click(*p.t, 1);
    EXPECT_FALSE(p.port.IsOpen());
  }
}

// Only a GPTXT sentence arrives and no fix. The port must close on its own, with the
// not-responding text and no points.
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
  // Three whole fixes, then a sentence cut off after its time field, which must not be stored.
  p.pty.Write(Fix(1) + Fix(2) + Fix(3) + "$GPRMC,1200");
  ASSERT_TRUE(RunEventsUntil([&] { return p.t->Track.PointCount == 3; }, 10000));
  // Snapshot taken before the unplug. After CloseMaster, the file must be byte-for-byte the same,
  // exactly one message must have been shown, and the button must read "Connect" again.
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
// Stopped by SIGTERM, by an unplug cut mid-sentence, or by a receiver that never sends a fix; the
// files written until then stay whole.
TEST(MolvarLiveSerial, FollowsAPtyUntilStoppedUnpluggedOrSilent) {
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    int fixes;  // stored before the end
    int status;
    std::string message;
  };
  // sigterm feeds 5 fixes at 115200 baud and expects exit 0 after SIGTERM. unplugged feeds 4, cuts
  // a sentence and closes the master, and expects 0. silent feeds nothing and expects exit 2.
  const Case cases[] = {{"sigterm", {"--baud", "115200"}, 5, 0, ""},
                        {"unplugged", {}, 4, 0, "GPS receiver connection lost"},
                        {"silent", {}, 0, 2, "GPS receiver is not responding"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    Pty pty;
    std::vector<std::string> args = {"--folder", folder.path().string(), "--set", "txtGErefresh=1", "--serial",
                                     pty.device()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    testing::Process live(MOLVAR_LIVE_EXE, args);
    ASSERT_TRUE(live.started());
    const std::string kml = folder.File("nmea.kml");
    // The silent case writes nothing, so its end can come only from the receiver never sending a
    // fix.
    if (c.fixes > 0) {
      // Both talkers, as multi-constellation receivers mix them.
      ASSERT_TRUE(testing::FeedUntilTracked(pty, kml, c.fixes, [](int i) { return Fix(i, i % 2 ? "GN" : "GP"); }));
    }
    if (c.name == "sigterm") {
      EXPECT_EQ(live.Terminate(), c.status) << live.Stderr();
    } else {
      // The unplug writes half a sentence first, so the end comes mid-sentence.
      if (c.fixes > 0) {
        pty.Write("$GPRMC,1200");
        pty.CloseMaster();
      }
      EXPECT_EQ(live.WaitExit(15000), c.status);
      EXPECT_NE(live.Stderr().find(c.message), std::string::npos) << c.message;
    }
    // Without a stored fix the case checks only the exit status and message, not the files.
    if (c.fixes == 0) continue;
    for (const char* file : {"nmea.kml", "gps.kml", "gpslink.kml"}) testing::ExpectWellFormedXml(folder.File(file));
    ExpectOgrReads(kml, "LINESTRING");
  }
}

// Ended by SIGTERM, or by gpsd going away, which ends the session and keeps the files as they were.
TEST(MolvarLiveGpsd, FollowsGpsdFedByAPtyUntilEitherEnds) {
  // The test skips unless gpsd is installed at /usr/sbin/gpsd.
  if (!std::filesystem::exists("/usr/sbin/gpsd")) GTEST_SKIP() << "gpsd is not installed";
  struct Case {
    std::string name;
    std::vector<std::string> set;  // --set options besides the refresh
    std::function<std::string(int)> sentence;
    int points;
    bool gpsdGoes;
  };
  // GNRMC example: i = 3 gives time 120003 and latitude 4530.0003. GPGGA example: i = 1 gives time
  // 120011. The GGA case adds chkGPGGA=1 to its --set options.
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
    // gpsd runs in the foreground (-N) and polls without waiting for a client (-n). -b keeps it
    // from writing to the device, -S sets its TCP port, and -F puts its control socket in the
    // temporary folder.
    testing::Process gpsd("/usr/sbin/gpsd", {"-N", "-n", "-b", "-S", std::to_string(port), "-F",
                                             folder.File("gpsd.sock"), pty.device()});
    ASSERT_TRUE(gpsd.started());
    // gpsd binds its port a moment after it starts; molvar-live connects once.
    ASSERT_TRUE(testing::AcceptsConnections(port, 10000)) << gpsd.Stderr();
    std::vector<std::string> args = {"--folder", folder.path().string(), "--set", "txtGErefresh=1"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    args.insert(args.end(), {"--gpsd", "127.0.0.1:" + std::to_string(port)});
    testing::Process live(MOLVAR_LIVE_EXE, args);
    ASSERT_TRUE(live.started());
    const std::string kml = folder.File("nmea.kml");
    // Several a second, so the start-up watchdog sees one however late gpsd passes them on.
    ASSERT_TRUE(testing::FeedUntilTracked(pty, kml, c.points, c.sentence, 50, 20000)) << live.Stderr();
    // When gpsd goes, the live file must stay exactly as it was at this point.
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
// Parse errors end with status 1, and a source or session that fails at start ends with 2.
// noEngine is a loopback port that nothing listens on, and 99999 is above the TCP port range.
TEST(MolvarLive, OptionErrorsAndSourcesThatAreNotThere) {
  testing::TempFolder folder;
  const std::string noEngine = "127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--serial"}, 1, "--serial needs a value"},
      {{"--serial", "/dev/null", "--baud", "1234"}, 1, "--baud takes"},
      {{"--serial", "/nonexistent/tty"}, 2, "ConnectCom snag 8002 /nonexistent/tty"},
      {{"--gpsd", "localhost:99999"}, 1, "--gpsd takes HOST or HOST:PORT"},
      {{"--garmin", "/dev/null"}, 1, "--garmin needs a value"},
      {{"--agw", noEngine}, 2, "no AGW packet engine answers on " + noEngine},
      {{"--agw"}, 1, "--agw needs HOST or HOST:PORT"},
      {{"--agw", "127.0.0.1:99999"}, 1, "--agw needs HOST or HOST:PORT"},
      {{"--agw", "127.0.0.1", "--port", "3"}, 1, "--port takes 1 or 2"},
      {{"--agw", "127.0.0.1", "--bogus"}, 1, "unknown option --bogus after --agw"},
      {{"--ftp-rate", "soon", "--serial", "/dev/null"}, 1, "--ftp-rate takes a number of seconds"},
      {{"--ftp-protocol", "scp", "--serial", "/dev/null"}, 1, "--ftp-protocol takes ftp, ftps or sftp"},
      {{"--ftp-user"}, 1, "--ftp-user needs a value"},
      {{"--ftp", "--serial", "/dev/null"}, 2, "--ftp needs a server, a user and a password"},
  };
  // Each case gets --folder first, so the run writes into the temporary folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--folder", folder.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::Process live(MOLVAR_LIVE_EXE, args);
    EXPECT_EQ(live.WaitExit(10000), c.status);
    const std::string errors = live.Stderr();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}
#endif

}  // namespace
}  // namespace molvar
