// The fake Garmin receiver on a pseudo-terminal: gpsbabel, a real host, downloads its track, which
// shows the fake speaks the protocol; then molvar-live downloads the same track and asks for the
// receiver's identity.
#include <gtest/gtest.h>

#include <filesystem>
#include <poll.h>
#include <unistd.h>

#include "PtyPeer.h"
#include "app/GpsHandlers.h"
#include "core/Text.h"
#include "qt/QtSerialPort.h"
#include "support/FakeGarmin.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::FakeGarmin;
using testing::FakeGarminOptions;
using testing::CountOf;
using testing::FakeTrackPoint;

constexpr uint32_t k2026 = 1165000000;  // 2026-11-30 19:06:40 UTC

std::vector<FakeTrackPoint> Track(int n) {
  std::vector<FakeTrackPoint> points;
  for (int i = 0; i < n; ++i) {
    points.push_back({testing::ToSemicircles(45.5 + i * 0.001), testing::ToSemicircles(-75.25),
                      k2026 + static_cast<uint32_t>(i), 100.0f + static_cast<float>(i), i == 0 || i == n / 2});
  }
  // A latitude whose bytes are all DLE, so every frame of it is stuffed.
  if (n > 2) points[2].latitude = 0x10101010;
  return points;
}

// The fake answers on the pty's master side until the test ends (or 60 s pass).
struct GarminOnPty {
  testing::Pty pty;
  FakeGarmin fake;
  std::unique_ptr<testing::PeerThread> thread;
  GarminOnPty(std::vector<FakeTrackPoint> track, FakeGarminOptions options) : fake(std::move(track), options) {
    fake.send = [this](std::string_view bytes) { pty.Write(bytes); };
    thread = std::make_unique<testing::PeerThread>([this](const std::atomic<bool>& stop) {
      const int fd = pty.master();
      for (int looks = 0; looks < 60000 / 20 && !stop; ++looks) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) fake.Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    });
  }
  // Stops the receiver; its state may be read afterwards.
  void Stop() { thread.reset(); }
};

// gpsbabel, a real host, shows the fake speaks the protocol; molvar-live downloads the same
// tracks, a large one, and refuses records of a size neither protocol has.
TEST(GarminPty, GpsbabelAndMolvarLiveDownloadTheFakeReceiversTrack) {
  FakeGarminOptions d300;
  d300.d301 = false;
  FakeGarminOptions unknownSize = d300;
  unknownSize.recordSize = 18;
  const struct {
    std::string name;
    bool babel;
    FakeGarminOptions options;
    int points;
    int status;
    std::string message;
  } cases[] = {
      {"gpsbabel A301/D301", true, {}, 5, 0, ""},
      {"gpsbabel A300/D300", true, d300, 5, 0, ""},
      {"D301", false, {}, 5, 0, ""},
      {"D300", false, d300, 5, 0, ""},
      {"many records", false, {}, 600, 0, ""},
      {"unknown record size", false, unknownSize, 5, 2, "Can't determine gps protocol."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    GarminOnPty receiver(Track(c.points), c.options);
    const std::string out = folder.File("track.gpx");
    int status = -1;
    std::string log;
    if (c.babel) {
      log = testing::RunCommand("timeout 30 gpsbabel -t -i garmin -f " + receiver.pty.device() + " -o gpx -F '" + out +
                                    "' 2>&1",
                                &status);
    } else {
#ifdef MOLVAR_LIVE_EXE
      testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--garmin", receiver.pty.device(), out});
      ASSERT_TRUE(live.started());
      status = live.WaitExit(30000);
      log = live.Stderr();
#else
      continue;
#endif
    }
    receiver.Stop();
    ASSERT_EQ(status, c.status) << log;
    if (c.status != 0) {
      EXPECT_TRUE(Contains(log, c.message)) << log;
      EXPECT_TRUE(Contains(log, "GPS receiver is not responding")) << log;
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    const std::string gpx = testing::ReadFile(out);
    EXPECT_EQ(CountOf(gpx, "<trkpt"), static_cast<std::size_t>(c.points));
    // Semicircles to degrees: 45.5 is 542900996 semicircles, 45.49999997 degrees; the third
    // latitude, whose bytes are all DLE and so stuffed in every frame, arrives whole.
    const std::string first = c.babel ? "<trkpt lat=\"45.499999970\" lon=\"-75.250000041\">"
                                      : "<trkpt lat=\"45.4999999701977\" lon=\"-75.2500000409783\">";
    EXPECT_TRUE(Contains(gpx, first)) << gpx.substr(0, 1200);
    EXPECT_TRUE(Contains(gpx, c.babel ? "<trkpt lat=\"22.588235289\"" : "<trkpt lat=\"22.5882")) << gpx.substr(0, 1200);
    EXPECT_TRUE(Contains(gpx, "<time>2026-11-30T19:06:44Z</time>")) << gpx.substr(0, 1200);
    EXPECT_EQ(CountOf(gpx, "<trkseg>"), 2u);  // the records' new-segment flags
    if (c.babel) continue;
    // gpsbabel reads what Molvar wrote: the same number of points.
    const std::string csv =
        testing::RunCommand("gpsbabel -t -i gpx -f '" + out + "' -o unicsv -F - 2>&1 | tail -n +2 | wc -l", &status);
    EXPECT_EQ(std::stoi(csv), c.points);
  }
}

// The last packet of an exchange is written just before the port closes: the power-off command,
// the acknowledge of the capability array, the acknowledge of transfer complete. Through the real
// Qt serial port in-process, the fake receiver gets each of them.
TEST(GarminPty, LastPacketBeforeTheCloseReachesTheReceiver) {
  const struct {
    std::string name;
    void (*click)(Molvar&);
    int acknowledged;  // packets of the receiver the program acknowledged, the last one included
    bool poweredOff;
  } cases[] = {
      {"turn off", &cmdTurnOff_Click, 0, true},
      {"information", &cmdID_Click, 2, false},
      // Records, header, five points, transfer complete.
      {"download", [](Molvar& m) { cmdConnect_Click(m, 0); }, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestProgram t;
    QtSerialPort port;
    GarminOnPty receiver(Track(5), {});
    t->links.serial = &port;
    t->Gps.DevicePath = receiver.pty.device();
    t->Garmin.OutputPath = t.folder.File("track.gpx");
    t->ProgramMode = kModeGarmin;
    c.click(*t);
    EXPECT_TRUE(testing::RunEventsUntil(
        [&] {
          return !port.IsOpen() && receiver.fake.packetsAcknowledged() == c.acknowledged &&
                 receiver.fake.poweredOff() == c.poweredOff;
        },
        10000))
        << "open " << port.IsOpen() << ", acknowledged " << receiver.fake.packetsAcknowledged() << ", powered off "
        << receiver.fake.poweredOff();
  }
}

#ifdef MOLVAR_LIVE_EXE
// A receiver that stops after the track header, or refuses the track command: molvar-live waits
// until it is stopped (the header's acknowledge arms no time-out), which ends the download as the
// Disconnect button does, and writes nothing.
TEST(GarminPty, ReceiverSilentAfterTheHeaderOrRefusingUntilSigterm) {
  FakeGarminOptions silent;
  silent.stopAfterHeader = true;
  FakeGarminOptions nak;
  nak.nakTrackCommand = true;
  const struct {
    std::string name;
    FakeGarminOptions options;
    std::string whileRunning;  // in the log before the stop; empty: the header acknowledged
    std::string atTheEnd;
  } cases[] = {{"silent", silent, "", "GPS receiver is not responding"},
               {"nak", nak, "GPS Receiver could not perform the function requested", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    GarminOnPty receiver(Track(5), c.options);
    const std::string out = folder.File("track.gpx");
    testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--garmin", receiver.pty.device(), out});
    ASSERT_TRUE(live.started());
    std::string log;
    ASSERT_TRUE(testing::RunEventsUntil(
        [&] {
          log += live.Stderr();
          return c.whileRunning.empty() ? receiver.fake.packetsAcknowledged() >= 2 : Contains(log, c.whileRunning);
        },
        15000));
    EXPECT_EQ(live.Terminate(), 2);
    EXPECT_TRUE(Contains(log + live.Stderr(), c.atTheEnd));
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A device that does not open: the snag and that nothing came, not the window's hint to set the
// receiver to Garmin.
TEST(GarminPty, MolvarLiveReportsADeviceThatDoesNotOpen) {
  testing::TempFolder folder;
  const std::string out = folder.File("track.gpx");
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--garmin", folder.File("ttyNone"), out});
  ASSERT_TRUE(live.started());
  EXPECT_EQ(live.WaitExit(30000), 2);
  const std::string log = live.Stderr();
  EXPECT_TRUE(Contains(log, " Whoa! An error!: ConnectCom snag 8002 " + folder.File("ttyNone"))) << log;
  EXPECT_TRUE(Contains(log, "molvar-live: no position received\n")) << log;
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(GarminPty, MolvarLiveShowsProductDataAndTurnsNothingOff) {
  testing::TempFolder folder;
  GarminOnPty receiver({}, {});
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--garmin-info", receiver.pty.device()});
  ASSERT_TRUE(live.started());
  EXPECT_EQ(live.WaitExit(30000), 0);
  const std::string log = live.Stderr();
  EXPECT_NE(log.find("Garmin product number  411"), std::string::npos) << log;
  EXPECT_NE(log.find("P000 L001 A010 A301 D310 D301"), std::string::npos) << log;
  receiver.Stop();
  EXPECT_FALSE(receiver.fake.poweredOff());
}
#endif

}  // namespace
}  // namespace molvar
