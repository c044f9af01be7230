// The AGW station tracking against Dire Wolf on loopback: it runs without a sound card, reads
// generated 1200 Bd audio from a named pipe and serves the AGWPE TCP API on a port of the test's
// own. Every wait is bounded; every process is ended by its PID.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "app/AgwHandlers.h"
#include "app/AgwTracking.h"
#include "app/MainWindow.h"
#include "aprs/AgwStations.h"
#include "core/Text.h"
#include "qt/QtAgwLink.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::ReadFile;
using testing::RunEventsUntil;
using testing::TextOf;
using testing::TempFolder;
using testing::TestProgram;

// Status texts shown in txtAGW when the engine link drops and when the port opens.
constexpr const char* kLost = " AGW Packet Engine connection lost - stations kept, reconnecting...";
constexpr const char* kListening = " AGW port opened. Waiting for data...";

// Dire Wolf 1.6 takes AGW ports from 1024 to 49151 only.
uint16_t FreeAgwPort() {
  // Tries up to 200 random ports in [20000, 49151) and keeps the first that a probe can bind on
  // loopback. The probe closes when it leaves scope, which frees the port again. It returns 0 when
  // every attempt fails, which callers assert against.
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto port = static_cast<uint16_t>(QRandomGenerator::global()->bounded(20000, 49151));
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, port)) return port;
  }
  return 0;
}

// Runs one Dire Wolf engine that reads audio from a named pipe in the test folder. All its files
// carry the instance name as a prefix, so two instances in one folder ("a" and "b") do not clash.
// It is not copyable because it owns its processes, and destruction stops them.
class DireWolf {
 public:
  DireWolf(const TempFolder& folder, uint16_t port, std::string name) : folder_(folder), port_(port), name_(std::move(name)) {}
  DireWolf(const DireWolf&) = delete;
  DireWolf& operator=(const DireWolf&) = delete;
  ~DireWolf() { Stop(); }

  // Starts it and waits until it accepts AGW clients.
  bool Start() {
    // The config has the engine read audio from stdin with no audio output, on one 1200 Bd channel
    // at 44100 Hz, serving AGW on the chosen port.
    const std::string fifo = File("audio"), config = File("direwolf.conf");
    std::ofstream(config) << "ADEVICE stdin null\nACHANNELS 1\nARATE 44100\nMODEM 1200\nAGWPORT " << port_
                          << "\nKISSPORT 0\n";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) return false;
    // The holder keeps the pipe open between feeds (Dire Wolf stops at end of input); it ends by
    // itself, so a test that dies leaves nothing running for long.
    holder_.start("/bin/sh", {"-c", QString::fromStdString("exec sleep 120 > '" + fifo + "'")});
    // Engine output, including stderr, goes to the log file, which Start then watches.
    engine_.setProcessChannelMode(QProcess::MergedChannels);
    engine_.setStandardOutputFile(QString::fromStdString(File("log")));
    // The holder already has the pipe open for writing, so the engine's read end has a writer from
    // the start.
    engine_.setStandardInputFile(QString::fromStdString(fifo));
    engine_.start("direwolf", {"-c", QString::fromStdString(config), "-t", "0"});
    if (!engine_.waitForStarted(5000)) return false;
    // Start succeeds only if the ready line appears in the log within 10 s.
    return RunEventsUntil([&] { return Contains(TextOf(File("log")), "Ready to accept AGW client application"); }, 10000);
  }

  // Each line (TNC2 monitor format) as its own audio burst into the pipe.
  void Feed(const std::vector<std::string>& lines) {
    // Each line is written to a text file, turned into a WAV file by gen_packets, and the raw file
    // bytes are then written into the pipe. A failed ASSERT returns from Feed.
    for (const std::string& line : lines) {
      const std::string text = File("packet.txt"), wav = File("packet.wav");
      std::ofstream(text, std::ios::binary) << line;
      QProcess gen;
      gen.start("gen_packets", {"-o", QString::fromStdString(wav), QString::fromStdString(text)});
      ASSERT_TRUE(gen.waitForFinished(10000)) << line;
      const std::string audio = ReadFile(wav);
      const int fd = ::open(File("audio").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      // write may accept only part of the buffer, so the loop carries on from the offset reached;
      // a zero or negative result stops it.
      for (std::size_t at = 0; at < audio.size();) {
        const ssize_t n = ::write(fd, audio.data() + at, audio.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
  }

  // The engine is ended first, then the holder, each given up to 5 s. Processes that are not
  // running are skipped, so an explicit Stop followed by the destructor's Stop is harmless.
  void Stop() {
    for (QProcess* p : {&engine_, &holder_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }

 private:
  std::string File(const std::string& leaf) const { return folder_.File(name_ + "-" + leaf); }

  // Held by reference: the TempFolder must outlive this object.
  const TempFolder& folder_;
  uint16_t port_;
  std::string name_;
  QProcess holder_;
  QProcess engine_;
};

// A test program whose AGW link is this Qt link, a member so it lives as long as the session. The
// AGW port is set and the first port box ticked.
struct AgwSession : TestProgram {
  QtAgwLink link;
  explicit AgwSession(uint16_t port) {
    m->links.agw = &link;
    m->Agw.Port = port;
    m->frmMain.chkPort(0).Value = 1;
  }
  // Ticks every 20 ms until `done` or 15 s.
  bool PollUntil(const std::function<bool()>& done) {
    // AgwPoll runs before each check, so waiting also drives the link; the check gives up after 15
    // s, with a 20 ms step.
    return RunEventsUntil(
        [&] {
          AgwPoll(*m);
          return done();
        },
        15000, 20);
  }
  const AgwStation* Station(const std::string& call) {
    // FindStation returns a 1-based slot, with 0 meaning not heard.
    const int32_t slot = FindStation(m->Agw, call);
    return slot == 0 ? nullptr : &m->Agw.Stations[static_cast<std::size_t>(slot - 1)];
  }
  std::string Kml() { return ReadFile(folder.File("AGWdata.kml")); }
};

TEST(AgwDireWolf, StationsHeardOnTheRadio) {
  const uint16_t port = FreeAgwPort();
  ASSERT_NE(port, 0);
  AgwSession s(port);
  DireWolf engine(s.folder, port, "a");
  // The engine is up before AGW mode is chosen, so the first connect attempt succeeds.
  ASSERT_TRUE(engine.Start());
  mnuModeItem_Click(*s, kModeAgw);
  ASSERT_EQ(s->Agw.AgwStatus, kAgwRunning);
  ASSERT_EQ(s->frmMain.txtAGW.Text, kListening);
  EXPECT_TRUE(s.platform.Messages().empty());

  // Plain, timestamped, compressed and Mic-E reports, then three positions from one moving
  // station, one of them via a digipeater.
  engine.Feed({
      "N0PLN>APRS:!4903.50N/07201.75W-Plain report",
      "N0TIM>APRS,WIDE2-1:@092345z4530.00N/07530.00W>Timestamped",
      "N0CMP>APRS:=/5L!!<*e7>7P[",
      "KB1MIC-9>S3RUVT,WIDE1-1:`(_fn\"Oj/]\"4T}",
      "VE3MOV-9>APRS,WIDE1-1,WIDE2-1:!4530.00N/07530.00W>",
      "VE3MOV-9>APRS,N0DIG*,WIDE2-1:!4530.60N/07529.40W>",
      "VE3MOV-9>APRS,WIDE1-1,WIDE2-1:!4531.20N/07528.80W>",
  });
  // The third VE3MOV-9 point is the last packet fed, so its arrival means all seven were
  // processed; on timeout the AGW status is printed.
  ASSERT_TRUE(s.PollUntil([&] { return s.Station("VE3MOV-9") != nullptr && s.Station("VE3MOV-9")->Points() == 3; }))
      << s->frmMain.txtAGW.Text;

  struct Expected {
    const char* call;
    double latitude, longitude;
    int32_t points;
    int16_t speed, heading;
  };
  // Degrees come from degrees and minutes: 4903.50N is 49 + 3.5/60 = 49.0583333 and 07201.75W is
  // -(72 + 1.75/60) = -72.0291667. Only the compressed and Mic-E reports carry speed and course.
  const std::vector<Expected> expected = {
      {"N0PLN", 49.05833333, -72.02916667, 1, 0, 0},      {"N0TIM", 45.5, -75.5, 1, 0, 0},
      {"N0CMP", 49.5, -72.75000394, 1, 67, 88},                 {"KB1MIC-9", 33.42733333, -112.129, 1, 37, 251},
      {"VE3MOV-9", 45.52, -75.48, 3, 0, 0},
  };
  // Five stations: the three VE3MOV-9 reports are merged into one.
  ASSERT_EQ(s->Agw.Stations.size(), expected.size());
  for (const Expected& e : expected) {
    const AgwStation* st = s.Station(e.call);
    ASSERT_NE(st, nullptr) << e.call;
    EXPECT_NEAR(st->latitude, e.latitude, 1e-8) << e.call;
    EXPECT_NEAR(st->longitude, e.longitude, 1e-8) << e.call;
    EXPECT_EQ(st->Points(), e.points) << e.call;
    EXPECT_EQ(st->speed, e.speed) << e.call;
    EXPECT_EQ(st->heading, e.heading) << e.call;
    EXPECT_EQ(st->label.size(), 8u) << "the engine's hh:mm:ss";
  }
  // The track keeps every position in order: 4530.00N is 45.5 and 4530.60N is 45 + 30.6/60 =
  // 45.51, while the station itself holds the latest, 45.52.
  EXPECT_EQ(s.Station("VE3MOV-9")->track[0].latitude, 45.5);
  EXPECT_EQ(s.Station("VE3MOV-9")->track[1].latitude, 45.51);

  // Centred on the moving station; "Moving only" leaves out the stationary ones.
  s->frmMain.cmbFarCallSign.Choose(4);
  // Pins that entry 4 of the list is the moving station before its click handler runs.
  ASSERT_EQ(s->frmMain.cmbFarCallSign.Text(), "VE3MOV-9");
  cmbFarCallSign_Click(*s);
  const std::string centred = s.Kml();
  // Coordinates are written longitude first, as lon,lat,alt.
  testing::ExpectInOrder(centred, {"<name>AGW data (5)</name>", "<name>VE3MOV-9 (3)</name>", "<name>Moving</name>",
                                   "<name>Track data</name>", "<!--  Track Data for VE3MOV-9  -->",
                                   "    <color>FF0000FF</color>", "      -75.5,45.5,0 \r\n      -75.49,45.51,0 \r\n"
                                   "      -75.48,45.52,0 \r\n",
                                   "<name>Stationary</name>", "<name>N0PLN (1)</name>",
                                   "<!--  Zoom into station VE3MOV-9  -->"});
  testing::ExpectWellFormedXml(s.folder.File("AGWdata.kml"));
  EXPECT_EQ(s->frmMain.txtInfo.Text, " Processed 5 APRS stations (1 moving, 4 stationary)");
  s->frmMain.chkMoving.Value = 1;
  chkMoving_Click(*s);
  EXPECT_EQ(s.Kml().find("Stationary"), std::string::npos);

  // The engine goes away: stations and file stay; it comes back: the link follows.
  const std::string before = s.Kml();
  engine.Stop();
  ASSERT_TRUE(s.PollUntil([&] { return s->frmMain.txtAGW.Text == kLost; }));
  EXPECT_EQ(s->Agw.Stations.size(), 5u);
  EXPECT_EQ(s.Kml(), before);
  // A new instance on the same port, with its own files and pipe.
  DireWolf again(s.folder, port, "b");
  ASSERT_TRUE(again.Start());
  // No user action: the polling alone brings the link back.
  ASSERT_TRUE(s.PollUntil([&] { return s->frmMain.txtAGW.Text == kListening; }));
  again.Feed({"VE3MOV-9>APRS:!4531.80N/07528.20W>"});
  // The new report is added to the existing station as a fourth point rather than creating a sixth
  // station.
  ASSERT_TRUE(s.PollUntil([&] { return s.Station("VE3MOV-9")->Points() == 4; }));
  EXPECT_EQ(s->Agw.Stations.size(), 5u);
}

// "Shall I run it?" Yes: the program path is opened and the engine asked again until it answers.
TEST(AgwDireWolf, LaunchedEngineIsWaitedFor) {
  const uint16_t port = FreeAgwPort();
  ASSERT_NE(port, 0);
  AgwSession s(port);
  s->AgwProgramPath = "/usr/bin/direwolf";
  s.platform.msgAnswers = {kAnswerYes};
  s.platform.tickStep = 1;  // the scripted clock must not run out before the real engine is up
  DireWolf engine(s.folder, port, "c");
  bool started = false;
  // The platform calls this hook while the program waits. Once the program has asked to open the
  // path, the test starts the real engine, and only once, guarded by `started`.
  s.platform.whileWaiting = [&] {
    if (!started && !s.platform.CallsOf("ShellOpen").empty()) {
      started = true;
      ASSERT_TRUE(engine.Start());
    }
  };
  mnuModeItem_Click(*s, kModeAgw);
  // The hook captures `engine` and `started`; it is cleared so no later wait can call it after
  // they are gone.
  s.platform.whileWaiting = nullptr;
  EXPECT_EQ(s->Agw.AgwStatus, kAgwRunning);
  EXPECT_EQ(s->frmMain.txtAGW.Text, kListening);
  // The question is the only message box shown.
  ASSERT_EQ(s.platform.Messages().size(), 1u);
  EXPECT_EQ(s.platform.Messages()[0].text, "AGW Packet Engine is not running...\r\nShall I run it?");
}

#ifdef MOLVAR_LIVE_EXE
TEST(AgwDireWolf, MolvarLiveFollowsTheEngine) {
  const uint16_t port = FreeAgwPort();
  ASSERT_NE(port, 0);
  TempFolder folder;
  DireWolf engine(folder, port, "d");
  ASSERT_TRUE(engine.Start());
  // The live program runs as a separate process, pointed at the folder, the engine's AGW address
  // and port 1.
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--agw",
                                          "127.0.0.1:" + std::to_string(port), "--port", "1"});
  ASSERT_TRUE(live.started());
  const std::string kml = folder.File("AGWdata.kml");
  // An empty station list in the file shows that the live program has connected and written its
  // first output.
  ASSERT_TRUE(RunEventsUntil([&] { return Contains(TextOf(kml), "<name>AGW data (0)</name>"); }, 15000));
  engine.Feed({"N0LIV>APRS:!4903.50N/07201.75W-", "N0LIV>APRS:!4904.50N/07201.75W-"});
  EXPECT_TRUE(RunEventsUntil([&] { return Contains(TextOf(kml), "<name>N0LIV (2)</name>"); }, 15000));
  // SIGINT must end the program with status 0; on failure its stderr is printed.
  EXPECT_EQ(live.Terminate(10000, SIGINT), 0) << live.Stderr();
}
#endif

}  // namespace
}  // namespace molvar
