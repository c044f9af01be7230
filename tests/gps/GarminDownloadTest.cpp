// The Garmin packet layer and the track download against a fake receiver on a scripted port.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/GarminDownload.h"
#include "app/GpsHandlers.h"
#include "app/MainWindow.h"
#include "app/TestBox.h"
#include "gps/GarminPackets.h"
#include "gps/GpsTesting.h"
#include "support/FakeGarmin.h"

namespace molvar {
namespace {

using namespace testing;

std::string Octets(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(GarminPackets, FramesSentAreTheHandComputedBytes) {
  EXPECT_EQ(GarminCommandFrame(10, 6), Octets({16, 10, 2, 6, 0, 238, 16, 3}));
  EXPECT_EQ(GarminCommandFrame(6, 34), Octets({16, 6, 2, 34, 0, 214, 16, 3}));
  EXPECT_EQ(GarminCommandFrame(10, 8), Octets({16, 10, 2, 8, 0, 236, 16, 3}));
  EXPECT_EQ(GarminCommandFrame(0, 0), Octets({16, 0, 2, 0, 0, 254, 16, 3}));
  EXPECT_EQ(GarminProductRequestFrame(), Octets({16, 254, 0, 2, 16, 3}));
  EXPECT_EQ(GarminHexDump("T", GarminProductRequestFrame()), "T:  16 254 0 2 16 3");
  // Stuffing: a data byte of 16 and a checksum of 16 are both doubled.
  EXPECT_EQ(GarminFrame(34, Octets({16, 188})), Octets({16, 34, 2, 16, 16, 188, 16, 16, 16, 3}));
}

TEST(GarminPackets, AssemblerFindsFramesAndDropsNoise) {
  struct Case {
    std::string name;
    std::string stream;
    std::vector<std::string> frames;
  };
  const std::string ack = Octets({16, 6, 2, 10, 0, 238, 16, 3});
  const std::string stuffed = Octets({16, 34, 2, 16, 16, 206, 16, 16, 16, 3});
  const std::vector<Case> cases = {
      {"one", ack, {ack}},
      {"noise first", Octets({1, 2, 3}) + ack, {ack}},
      {"DLE ETX start", Octets({16, 3}) + ack, {ack}},
      {"DLE DLE start", Octets({16, 16}) + ack, {ack}},
      {"bad byte after DLE", Octets({16, 6, 2, 16, 5}) + ack, {ack}},
      {"stuffed", stuffed + ack, {stuffed, ack}},
      {"cut", Octets({16, 6, 2, 10}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t state = 0;
    std::string buffer;
    std::vector<std::string> frames;
    for (char ch : c.stream)
      if (auto f = AssembleGarminFrame(state, buffer, ch)) frames.push_back(*f);
    EXPECT_EQ(frames, c.frames);
  }
  EXPECT_EQ(UnstuffGarminFrame(stuffed), Octets({16, 34, 2, 16, 206, 16, 16, 3}));
}

TEST(GarminPackets, Classes) {
  struct Case {
    std::string packet;
    GarminClass cls;
  };
  const std::vector<Case> cases = {
      {Octets({16, 6, 2, 10, 0}), GarminClass::CommandAck},
      {Octets({16, 27, 2, 5, 0}), GarminClass::Records},
      {Octets({16, 27, 1, 5}), GarminClass::None},
      {Octets({16, 34, 13}), GarminClass::TrackPoint},
      {Octets({16, 12, 2, 6, 0}), GarminClass::TransferComplete},
      {Octets({16, 12, 2, 7, 0}), GarminClass::None},
      {Octets({16, 6, 2, 254, 0}), GarminClass::ProductAck},
      {Octets({16, 255, 4}), GarminClass::ProductData},
      {Octets({16, 253, 3}), GarminClass::Capabilities},
      {Octets({16, 99, 3}), GarminClass::TrackHeader},
      {Octets({16, 21, 2}), GarminClass::Nak},
      {Octets({16, 6, 2, 0, 0}), GarminClass::Ack},
      {Octets({16, 6, 2, 34, 0}), GarminClass::None},
      {Octets({16}), GarminClass::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyGarminPacket(c.packet), c.cls) << GarminHexDump("", c.packet);
}

// A program in Garmin mode whose port is wired to a fake receiver. The receiver's answers are
// delivered after each handler returns, as the event loop would.
struct Download {
  TestProgram t;
  ScriptedSerialPort port;
  FakeGarmin fake;
  std::string pending;
  explicit Download(std::vector<FakeTrackPoint> track, FakeGarminOptions options = {})
      : fake(std::move(track), std::move(options)) {
    t->links.serial = &port;
    t->ProgramMode = kModeGarmin;
    port.onWrite = [this](std::string_view bytes) { fake.Receive(bytes); };
    fake.send = [this](std::string_view bytes) { pending.append(bytes); };
  }
  void Pump() {
    while (!pending.empty()) {
      const std::string bytes = std::move(pending);
      pending.clear();
      port.Receive(bytes);
    }
  }
  void GetTrack(const std::string& output) {
    t.platform.dialogAnswers.push_back(output);
    cmdConnect_Click(*t, 0);
    Pump();
  }
};

constexpr uint32_t k2026 = 1165000000;  // 2026-11-30 19:06:40 UTC

std::vector<FakeTrackPoint> Track(int n) {
  std::vector<FakeTrackPoint> points;
  for (int i = 0; i < n; ++i) {
    points.push_back({ToSemicircles(45.5 + i * 0.001), ToSemicircles(-75.0),
                      k2026 + static_cast<uint32_t>(i), 100.0f + static_cast<float>(i), i == 0});
  }
  return points;
}

TEST(GarminDownload, D301AndD300TracksArrive) {
  for (const bool d301 : {true, false}) {
    SCOPED_TRACE(d301 ? "D301" : "D300");
    FakeGarminOptions options;
    options.d301 = d301;
    Download d(Track(3), options);
    d.GetTrack(d.t.folder.File("out.gpx"));
    EXPECT_EQ(d.port.openedSettings, "9600,N,8,1");
    EXPECT_EQ(d.fake.commandsReceived, std::vector<int>{6});
    const TrackStore& track = d.t->Track;
    ASSERT_EQ(track.PointCount, 3);
    EXPECT_NEAR(track[1].Latitude, 45.5, 1e-7);
    EXPECT_NEAR(track[3].Latitude, 45.502, 1e-7);
    EXPECT_NEAR(track[3].Longitude, -75.0, 1e-7);
    EXPECT_EQ(std::tuple(track[1].DateTime.view(), track[3].DateTime.view(), track[1].Flag, track[2].Flag, track[3].Altitude),
              std::tuple("2026-11-30 07:06:40 PM", "2026-11-30 07:06:42 PM", 1, 0, d301 ? 102 : 0));
    // Transfer complete: the port closed and the track written.
    const MainForm& f = d.t->frmMain;
    EXPECT_EQ(std::tuple(d.port.IsOpen(), f.TrkTimer.Enabled, f.cmdConnect(0).Caption, f.cmdID.Enabled),
              std::tuple(false, false, "Get track", true));
    EXPECT_EQ(f.txtGpsTrkInfo.Text, kGarminInterfaceHint);  // the hint stays: nothing went wrong
    const std::string gpx = ReadFile(d.t.folder.File("out.gpx"));
    EXPECT_EQ(CountOf(gpx, "<trkpt lat=\"45."), 3u);
    EXPECT_EQ(CountOf(gpx, "<time>2026-11-30T19:06:42Z</time>"), 1u);
  }
}

TEST(GarminDownload, RecordsWithSixteenInsideSegmentsUnknownAltitudeAndTime) {
  std::vector<FakeTrackPoint> points = Track(5);
  points[1].latitude = 0x10101010;  // every byte a DLE
  points[1].altitude = 1.0e25f;     // unknown: the last known altitude
  points[2].seconds = 0;            // no time
  points[3].seconds = 0xFFFFFFFF;   // no time
  points[2].newSegment = true;
  points[4].newSegment = true;
  FakeGarminOptions options;
  options.omitTransferComplete = true;
  Download d(points, options);
  cmdConnect_Click(*d.t, 0);
  d.Pump();
  EXPECT_EQ(d.t->frmMain.txtInfo.Text, " 5 trackpoints received. (3 segments)  2026-11-30 07:06:44 PM");
  ASSERT_TRUE(d.t->frmMain.TrkTimer.Enabled);
  EXPECT_EQ(d.t->frmMain.TrkTimer.Interval, 500);  // each record's acknowledge waits 500 ms
  d.t.platform.dialogAnswers.push_back(d.t.folder.File("out.kml"));
  TrkTimer_Timer(*d.t);
  const TrackStore& track = d.t->Track;
  ASSERT_EQ(track.PointCount, 5);
  EXPECT_NEAR(track[2].Latitude, 269488144 / 11930464.7111111, 1e-9);
  EXPECT_EQ(track[2].Altitude, 100);
  EXPECT_EQ(track[3].DateTime.view(), "");
  EXPECT_EQ(track[4].DateTime.view(), "");
  EXPECT_EQ(track[5].DateTime.view(), "2026-11-30 07:06:44 PM");
  EXPECT_TRUE(std::filesystem::exists(d.t.folder.File("out.kml")));
}

// Every way a download ends without a track: the box shown and the reply timer left running while
// the port stays open, then the end (time-out or "Disconnect") closes the port, keeps no points
// and frees the other buttons.
TEST(GarminDownload, DownloadsThatBringNoTrack) {
  const std::string unknownSize =
      "Can't determine gps protocol.\r\nSend me a note and I'll take a look.\r\nNo guarantee I can fix it, though.  :-(";
  struct Case {
    const char* name;
    FakeGarminOptions options;
    bool silent;  // the receiver answers nothing at all
    int timer;    // the reply time-out still running, 0 for none
    std::string box = "", title = "";
    MsgIcon icon = MsgIcon::None;
  };
  const std::vector<Case> cases = {
      {"silent receiver", {}, true, 2000},
      // The header's acknowledge carries no time-out: only "Disconnect" ends it.
      {"silent after the header", {.stopAfterHeader = true}, false, 0},
      // No header (D300), whose acknowledge would stop the timer; no acknowledge of the record.
      {"unknown record size", {.d301 = false, .recordSize = 16}, false, 2000, unknownSize, " Oh-oh...",
       MsgIcon::Information},
      {"track command refused", {.nakTrackCommand = true}, false, 0,
       "GPS Receiver could not perform the function requested", " Whoa! An error!", MsgIcon::Critical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Download d(Track(3), c.options);
    if (c.silent) d.port.onWrite = nullptr;
    cmdConnect_Click(*d.t, 0);
    d.Pump();
    const MainForm& f = d.t->frmMain;
    const auto boxes = d.t.platform.Messages();
    ASSERT_EQ(boxes.size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) ExpectBox(boxes[0], c.box, c.title, MsgButtons::OK, c.icon);
    EXPECT_EQ(f.TrkTimer.Enabled ? f.TrkTimer.Interval : 0, c.timer);
    EXPECT_TRUE(d.port.IsOpen());
    EXPECT_FALSE(f.cmdID.Enabled);
    if (c.timer != 0) {
      TrkTimer_Timer(*d.t);
    } else {
      cmdConnect_Click(*d.t, 0);
    }
    EXPECT_FALSE(d.port.IsOpen());
    EXPECT_EQ(d.t->Track.PointCount, 0);
    EXPECT_EQ(f.txtGpsTrkInfo.Text, kSilentReceiverText);
    EXPECT_TRUE(f.cmdID.Enabled);
    EXPECT_TRUE(d.t.platform.CallsOf("SaveFileDialog").empty());
  }
}

// A second exchange after a download of three D301 points: nothing of the first counts in it.
TEST(GarminDownload, NothingOfAnEarlierDownloadCarriesOver) {
  struct Case {
    const char* name;
    std::function<void(Download&)> second;
    int32_t points;
    std::string trkInfo;
    int32_t altitude;  // of every point of the second download
  };
  auto silentThenTimeOut = [](void (*click)(Molvar&)) {
    return [click](Download& d) {
      d.port.onWrite = nullptr;
      click(*d.t);
      TrkTimer_Timer(*d.t);
    };
  };
  const std::vector<Case> cases = {
      {"silent receiver", silentThenTimeOut([](Molvar& m) { cmdConnect_Click(m, 0); }), 0, kSilentReceiverText, 0},
      {"silent inquiry", silentThenTimeOut(&cmdID_Click), 0, kSilentReceiverText, 0},
      // Layout 1 has no altitude: the last one of the earlier download is not carried into it.
      {"D300 receiver",
       [](Download& d) {
         FakeGarmin d300(Track(2), {.d301 = false});
         d.port.onWrite = [&](std::string_view bytes) { d300.Receive(bytes); };
         d300.send = [&](std::string_view bytes) { d.pending.append(bytes); };
         d.GetTrack(d.t.folder.File("second.gpx"));
         d.port.onWrite = nullptr;
       },
       2, kGarminInterfaceHint, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Download d(Track(3));
    d.GetTrack(d.t.folder.File("out.gpx"));
    ASSERT_EQ(d.t->Track.PointCount, 3);
    c.second(d);
    const TrackStore& track = d.t->Track;
    EXPECT_EQ(track.PointCount, c.points);
    EXPECT_EQ(d.t->frmMain.txtGpsTrkInfo.Text, c.trkInfo);
    for (int32_t i = 1; i <= track.PointCount; ++i) EXPECT_EQ(track[i].Altitude, c.altitude) << i;
    // Only the downloads that brought points asked where to write them.
    EXPECT_EQ(d.t.platform.CallsOf("SaveFileDialog").size(), c.points > 0 ? 2u : 1u);
  }
}

// Downloaded over a longer track that was loaded before: each point is the download's own, as
// into an empty store (the speed pass keeps a speed it finds).
TEST(GarminDownload, PointsStartFreshOverAnEarlierTrack) {
  Download empty(Track(3));
  empty.GetTrack(empty.t.folder.File("out.gpx"));
  Download loaded(Track(3));
  for (int i = 0; i < 5; ++i) loaded.t.AddPoint(10 + i, 20, "2026-01-01 00:00:0" + std::to_string(i) + " AM", 99);
  for (int32_t i = 1; i <= 5; ++i) {
    loaded.t->Track[i].PointText = "old text";
    loaded.t->Track[i].ColorBand = 7;
  }
  loaded.GetTrack(loaded.t.folder.File("out.gpx"));
  ASSERT_EQ(loaded.t->Track.PointCount, 3);
  ASSERT_EQ(empty.t->Track.PointCount, 3);
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const TrackPoint& p = loaded.t->Track[i];
    const TrackPoint& q = empty.t->Track[i];
    EXPECT_EQ(std::tuple(p.Speed, p.Distance, p.ColorBand, p.PointText.view(), p.SegCtr, p.DayCtr),
              std::tuple(q.Speed, q.Distance, q.ColorBand, q.PointText.view(), q.SegCtr, q.DayCtr));
    EXPECT_EQ(p.PointText.view(), "");
  }
}

// Another program mode, or closing the window, while a download runs (all records in, the
// transfer complete never sent): it ends like one whose save was cancelled. A download that
// ended, or an inquiry, leaves the track alone.
TEST(GarminDownload, ModeChangeOrCloseCutsADownloadShort) {
  struct Case {
    const char* name;
    bool running;  // a download runs when the mode changes; else the track of a finished one
    std::function<void(Download&)> inquiry;  // before the mode change, when set
    void (*leave)(Molvar&);
    int32_t points;
  };
  auto toTracks = [](Molvar& m) { mnuModeItem_Click(m, kModeConvertTracks); };
  auto silentInquiry = [](Download& d) {
    d.port.onWrite = nullptr;
    cmdID_Click(*d.t);
  };
  const std::vector<Case> cases = {
      {"mode change mid-download", true, nullptr, toTracks, 0},
      {"window closed mid-download", true, nullptr, &Form_Unload, 0},
      {"mode change after a download", false, nullptr, toTracks, 3},
      {"window closed after a download", false, nullptr, &Form_Unload, 3},
      {"mode change mid-inquiry", false, silentInquiry, toTracks, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGarminOptions options;
    options.omitTransferComplete = c.running;
    Download d(Track(3), options);
    d.GetTrack(d.t.folder.File("out.gpx"));
    const MainForm& f = d.t->frmMain;
    ASSERT_EQ(std::tuple(d.t->Track.PointCount, f.cmdID.Enabled), std::tuple(c.running ? 4 : 3, !c.running));
    if (c.inquiry) c.inquiry(d);
    c.leave(*d.t);
    EXPECT_EQ(d.t->Track.PointCount, c.points);
    EXPECT_EQ(std::tuple(d.port.IsOpen(), f.TrkTimer.Enabled, f.cmdID.Enabled, f.cmdTurnOff.Enabled, f.Gauge.Value,
                         f.cmdConnect(0).Caption),
              std::tuple(false, false, true, true, 0, "Get track"));
    if (!c.inquiry) {
      EXPECT_EQ(f.txtComStatus(0).Text, " COM port closed");
    }
    // Closing the window saves the track for the next start: nothing of a download cut short.
    if (c.leave == &Form_Unload) {
      EXPECT_EQ(std::filesystem::exists(d.t.folder.File("TrackData.txt")), c.points > 0);
    }
  }
}

TEST(GarminDownload, ManyRecordsKeepTheTestBoxShort) {
  Download d(Track(600));
  d.t->TestMode = kTestModeOn;
  d.GetTrack(d.t.folder.File("out.plt"));
  ASSERT_EQ(d.t->Track.PointCount, 600);
  const std::string& box = d.t->frmMain.txtTest.Text;
  EXPECT_EQ(box.find("Trackpoint "), std::string::npos);  // 600 announced: no per-point lines
  EXPECT_NE(box.find("T:  16 10 2 6 0 238 16 3"), std::string::npos);
  EXPECT_NE(box.find("COM output... Link: 10  App: 6"), std::string::npos);
  // Dumps stop once more than 500 records came: the last acknowledge is not in the box.
  EXPECT_EQ(box.find("T:  16 6 2 12 0 236 16 3"), std::string::npos);
}

TEST(GarminDownload, CancelledSaveDropsThePoints) {
  Download d(Track(2));
  d.t.platform.dialogAnswers.push_back(std::nullopt);
  cmdConnect_Click(*d.t, 0);
  d.Pump();
  EXPECT_EQ(d.t->Track.PointCount, 0);
  EXPECT_EQ(d.t->frmMain.txtInfo.Text, " File write cancelled. No data processed.");
}

TEST(GarminDownload, ProductDataAndCapabilities) {
  Download d({});
  cmdID_Click(*d.t);
  EXPECT_EQ(d.t->frmMain.TrkTimer.Interval, 1000);
  d.Pump();
  const auto messages = d.t.platform.Messages();
  ASSERT_EQ(messages.size(), 1u);
  ExpectBox(messages[0],
            "Garmin product number  411\r\n\r\nMaps: \nAmericas Autoroute\nBasemap 2.01\n ** Note: map list is "
            "truncated **\r\n\r\nProtocols available:\r\nP000 L001 A010 A301 D310 D301 ",
            " eTrex Legend Software Version 3.70", MsgButtons::OK, MsgIcon::Information);
  EXPECT_FALSE(d.port.IsOpen());
  EXPECT_FALSE(d.t->frmMain.TrkTimer.Enabled);
  EXPECT_EQ(d.t->frmMain.txtComStatus(0).Text, " COM port closed");
}

TEST(GarminDownload, TurnOff) {
  Download d({});
  cmdTurnOff_Click(*d.t);
  d.Pump();
  EXPECT_TRUE(d.fake.poweredOff());
  EXPECT_FALSE(d.port.IsOpen());
  EXPECT_EQ(d.t->frmMain.txtInfo.Text, " Turning off GPS...");
}

}  // namespace
}  // namespace molvar
