// Real-time NMEA over a scripted serial port: connecting, the per-character path, what is stored,
// the status texts, the watchdog and a receiver that goes away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/Events.h"
#include "app/GpsHandlers.h"
#include "app/GpsLink.h"
#include "app/MainWindow.h"
#include "gps/GpsTesting.h"
#include "gps/SerialDevices.h"
#include "support/Sentences.h"

namespace molvar {
namespace {

using namespace testing;

// Sentence bodies the cases combine, each turned into a receiver line by NmeaLine: kRmcA and kRmcB
// are RMC fixes with status A, kRmcV has status V, and the GN constants use the GN talker instead
// of GP.
const std::string kRmcA = NmeaLine("GPRMC,120000,A,4530.0000,N,07500.0000,W,0.0,0.0,061226,,");
// The latitude 4530.0100 N is 45 degrees 30.01 minutes, so 45 + 30.01 / 60 = 45.50016667, which is
// the value later tests expect for this fix.
const std::string kRmcB = NmeaLine("GPRMC,120001,A,4530.0100,N,07500.0000,W,10.0,90.0,061226,,");
const std::string kRmcV = NmeaLine("GPRMC,120002,V,4530.0200,N,07500.0000,W,0.0,0.0,061226,,");
const std::string kGnRmc = NmeaLine("GNRMC,120003,A,4530.0300,N,07500.0000,W,0.0,0.0,061226,,");
const std::string kGga = NmeaLine("GPGGA,120004,4530.0400,N,07500.0000,W,1,08,0.9,120.0,M,-34.0,M,,");
const std::string kGnGga = NmeaLine("GNGGA,120005,4530.0500,N,07500.0000,W,1,11,1.2,121.0,M,-34.0,M,,");
// A GGA with fix quality 0 and empty position fields; the "gga without fix skipped" case expects
// it never to be stored.
const std::string kGgaNoFix = NmeaLine("GPGGA,120006,,,,,0,00,99.9,,M,,M,,");
const std::string kGsv = NmeaLine("GPGSV,3,1,11,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");

// Every case builds a fresh Live, so no track, file or option carries over from one case to the
// next.
struct Live {
  TestProgram t;
  ScriptedSerialPort port;
  Live() {
    t->links.serial = &port;
    t->ProgramMode = kModeRealTimeNmea;
    t->frmMain.txtGErefresh.Text = "1";  // every sentence unless a test sets a rate
  }
  // Index 1 is the real-time frame's Connect button; index 0 is the download frame's button.
  void Connect() { cmdConnect_Click(*t, 1); }
  // What the receiver sends, and a "$" after it so the last sentence is processed too.
  void Send(const std::string& bytes) { port.Receive(bytes + "$"); }
};

// Checks which device is opened, the speed string it gets, and the captions, texts, watchdog and
// gps.kml file that connecting sets up.
TEST(NmeaLink, ConnectOpensTheMenuDeviceAtTheChosenSpeed) {
  struct Case {
    int baudIndex;
    std::string settings;
  };
  // The baud index picks the speed: 0 gives 4800, 1 gives 9600 and 5 gives 115200, always with
  // N,8,1.
  for (const Case& c : {Case{0, "4800,N,8,1"}, Case{1, "9600,N,8,1"}, Case{5, "115200,N,8,1"}}) {
    Live l;
    l.port.devices = {{"/dev/ttyS0", ""}, {"/dev/ttyUSB1", "GNSS"}, {"/dev/rfcomm0", "BT GPS"}};
    l.t->BaudRateIndex = static_cast<int16_t>(c.baudIndex);
    // Sorting puts the devices in the order ttyUSB1, rfcomm0, ttyS0, so menu number 2 opens
    // /dev/rfcomm0 even though it is listed third.
    l.t->ComPortNumber = 2;
    l.Connect();
    EXPECT_EQ(l.port.openedDevice, "/dev/rfcomm0");
    EXPECT_EQ(l.port.openedSettings, c.settings);
    const MainForm& f = l.t->frmMain;
    EXPECT_EQ(f.cmdConnect(0).Caption, "Disconnect");
    EXPECT_EQ(f.cmdConnect(1).Caption, "Disconn.");
    EXPECT_EQ(f.txtComStatus(1).Text, " COM port open");
    EXPECT_EQ(f.txtGpsNmeaInfo.Text, " Waiting for gps...");
    EXPECT_TRUE(f.NmeaTimer.Enabled);
    // The watchdog starts at connect with a 2000 ms interval and is stopped by the first position
    // sentence.
    EXPECT_EQ(f.NmeaTimer.Interval, 2000);
    EXPECT_TRUE(std::filesystem::exists(l.t.folder.File("gps.kml")));
  }
}

TEST(NmeaLink, SentencesStoredByOptions) {
  struct Case {
    std::string name;
    std::string stream;
    bool ggaOnly, ignore;
    std::string rate;
    int32_t points;
    std::string nmeaInfo;  // txtGpsNmeaInfo after the stream, when no point was stored
  };
  // Worked cases: with rate 2, five RMC sentences store every second one, giving 2 points. Rate 0
  // and the text rate "abc" both store every sentence. With rate 2, the sentences V, A, V, V pick
  // sentences 2 and 4; only 2 has a fix, so 1 point is stored, which shows that V sentences still
  // count toward the rate. In GGA-only mode RMC is dropped. Garbage bytes, sentences cut short by
  // the next "$", and a *00 checksum store nothing.
  const std::vector<Case> cases = {
      {"rmc", kRmcA + kRmcB, false, false, "0", 2, " Waiting for gps..."},
      {"gn talker", kGnRmc + kGnRmc, false, false, "1", 2, " Waiting for gps..."},
      {"other sentences dropped", kGsv + kRmcA + kGsv, false, false, "1", 1, " Waiting for gps..."},
      {"rmc ignores gga", kGga + kRmcA + kGga, false, false, "1", 1, " Waiting for gps..."},
      {"status V", kRmcV + kRmcV, false, false, "1", 0, " GPS does not have lock."},
      {"status V ignored", kRmcV + kRmcV, false, true, "1", 2, " Waiting for gps..."},
      {"rate 2", kRmcA + kRmcB + kRmcA + kRmcB + kRmcA, false, false, "2", 2, " Waiting for gps..."},
      {"rate text", kRmcA + kRmcB + kRmcA, false, false, "abc", 3, " Waiting for gps..."},
      {"V counts for the rate", kRmcV + kRmcA + kRmcV + kRmcV, false, false, "2", 1, ""},
      {"gga only", kGga + kRmcA + kGnGga, true, false, "1", 2, " Waiting for gps..."},
      {"gga without fix skipped", kGgaNoFix + kGga + kGgaNoFix, true, false, "1", 1, " Waiting for gps..."},
      {"gga rate 2", kGga + kGga + kGga + kGga, true, false, "2", 2, " Waiting for gps..."},
      {"gn gga", kGnGga + kGga, true, false, "1", 2, " Waiting for gps..."},
      {"garbage and partial", "\x01\xff garbage$GPRMC,1200" + kRmcA + "$GPGGA,12,45\r\n" + kRmcB, false, false, "1", 2,
       " Waiting for gps..."},
      {"bad checksum", "$GPRMC,120000,A,4530.0000,N,07500.0000,W,0.0,0.0,061226,,*00\r\n", false, false, "1", 0,
       " Waiting for gps..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Live l;
    l.t->frmMain.chkGPGGA.Value = c.ggaOnly ? 1 : 0;
    l.t->frmMain.mnuIgnore.Checked = c.ignore;
    l.t->frmMain.txtGErefresh.Text = c.rate;
    l.Connect();
    l.Send(c.stream);
    EXPECT_EQ(l.t->Track.PointCount, c.points);
    EXPECT_FALSE(l.t->frmMain.NmeaTimer.Enabled);  // the first position sentence, stored or not
    // A stored point shows its fix summary instead.
    if (c.points == 0) {
      EXPECT_EQ(l.t->frmMain.txtGpsNmeaInfo.Text, c.nmeaInfo);
    }
    // nmea.kml appears only once a point is stored, unlike gps.kml, which connecting creates.
    EXPECT_EQ(std::filesystem::exists(l.t.folder.File("nmea.kml")), c.points > 0);
    // No case raises a message box, not even for garbage or a bad checksum.
    EXPECT_TRUE(l.t.platform.Messages().empty());
  }
}

// A sentence is handled only when the next "$" arrives, so kRmcB waits without the trailing "$"
// that Send adds.
TEST(NmeaLink, LastSentenceWaitsForTheNextDollar) {
  Live l;
  l.Connect();
  l.port.Receive(kRmcA + kRmcB);
  EXPECT_EQ(l.t->Track.PointCount, 1);
  l.port.Receive("$");
  EXPECT_EQ(l.t->Track.PointCount, 2);
  // Track indexes start at 1, so Track[2] is kRmcB: 45 + 30.01 / 60.
  EXPECT_NEAR(l.t->Track[2].Latitude, 45.50016667, 1e-8);
  // 07500.0000 W gives 75 degrees west, which is stored as -75.
  EXPECT_NEAR(l.t->Track[2].Longitude, -75.0, 1e-8);
}

TEST(NmeaLink, StatusTexts) {
  struct Case {
    std::string limit;
    std::string stream;
    std::string info;
    int satellites;
  };
  // With limit 0 only the current location is reported. With limit 2 and three points, the text
  // names the last 2 of 3. Limits 1 and 5 with three points both report all three. A GGA ahead of
  // the RMC adds its 8 satellites and 0.9 accuracy to the text and to SatelliteBar, even though
  // only the RMC is stored.
  const std::vector<Case> cases = {
      {"1", kRmcA, " First trackpoint sent to GE", 0},
      {"0", kRmcA, " Current location sent to GE", 0},
      {"0", kRmcA + kRmcB, " Current location sent to GE", 0},
      {"1", kRmcA + kRmcB + kRmcA, " 3 trackpoints sent to GE", 0},
      {"5", kRmcA + kRmcB + kRmcA, " 3 trackpoints sent to GE", 0},
      {"2", kRmcA + kRmcB + kRmcA, " Last 2 of 3 trackpoints received sent to GE", 0},
      {"1", kGga + kRmcA, " First trackpoint sent to GE (8 satellites) (0.9M accuracy)", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    Live l;
    l.t->frmMain.txtTrkLimit.Text = c.limit;
    l.Connect();
    l.Send(c.stream);
    EXPECT_EQ(l.t->frmMain.txtInfo.Text, c.info);
    EXPECT_EQ(l.t->frmMain.SatelliteBar.Value, c.satellites);
  }
}

// The watchdog on a port that brings no position, either button clicked while connected, and a
// receiver that goes away: the port closes and the real-time frame shows the idle link; the track
// and the live file stay as they were.
TEST(NmeaLink, EveryWayTheLinkEnds) {
  // The lost link shows this text both in txtGpsNmeaInfo and as the only message box.
  const std::string lost = " GPS receiver connection lost (No such device). Track and live files are kept.";
  struct Case {
    const char* name;
    std::string stream;
    std::function<void(Live&)> end;
    std::string nmeaInfo;
    std::vector<std::string> boxes;
    const char* downloadCaption = "Get track";  // the watchdog's close sets only the real-time button's
  };
  // Only the watchdog stream holds no position sentence, so only there is NmeaTimer still enabled
  // when its event is fired.
  const std::vector<Case> cases = {
      {"watchdog", "$GPGSV,garbage\r\n$GPTXT,x\r\n",
       [](Live& l) {
         // A fatal ASSERT inside the lambda leaves only the lambda; the checks after c.end still
         // run.
         ASSERT_TRUE(l.t->frmMain.NmeaTimer.Enabled);
         const EventEntry* tick = FindEvent("NmeaTimer", WindowId::Main, EventKind::Timer);
         ASSERT_NE(tick, nullptr);
         Fire(*l.t, *tick);
       },
       kSilentReceiverText, {}, "Disconnect"},
      {"connect button", kRmcA + kRmcB, [](Live& l) { cmdConnect_Click(*l.t, 1); }, "", {}},
      {"download button", kRmcA + kRmcB, [](Live& l) { cmdConnect_Click(*l.t, 0); }, "", {}},
      {"receiver vanished", kRmcA + kRmcB, [](Live& l) { l.port.Vanish("No such device"); }, lost, {lost}},
      {"mode change", kRmcA + kRmcB, [](Live& l) { CloseLinkForModeChange(*l.t); }, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Live l;
    l.Connect();
    l.Send(c.stream);
    // The point count and the live file are taken before the link ends, so the checks show that
    // ending changes neither.
    const int32_t points = l.t->Track.PointCount;
    const std::string live = points > 0 ? ReadFile(l.t.folder.File("nmea.kml")) : "";
    c.end(l);
    const MainForm& f = l.t->frmMain;
    EXPECT_FALSE(l.port.IsOpen());
    EXPECT_FALSE(f.NmeaTimer.Enabled);
    EXPECT_EQ(std::tuple(f.cmdConnect(0).Caption, f.cmdConnect(1).Caption, f.txtComStatus(1).Text),
              std::tuple(c.downloadCaption, "Connect", " COM port closed"));
    EXPECT_EQ(f.txtGpsNmeaInfo.Text, c.nmeaInfo);
    EXPECT_EQ(BoxTexts(l.t.platform), c.boxes);
    EXPECT_EQ(l.t->Track.PointCount, points);
    if (points > 0) {
      EXPECT_EQ(ReadFile(l.t.folder.File("nmea.kml")), live);
    }
  }
}

TEST(NmeaLink, AFreshTrackStoresEveryFixAgain) {
  // A reconnect and "Clear track" during the run both start a new track; the last run also ended
  // at one point, yet the new track's first fix is stored and written.
  const std::vector<std::pair<std::string, std::function<void(Live&)>>> freshStarts = {
      {"reconnect", [](Live& l) { cmdConnect_Click(*l.t, 1); l.Connect(); }},
      {"clear track", [](Live& l) { l.t.platform.msgAnswers.push_back(kAnswerOK); cmdClearTrack_Click(*l.t); }},
  };
  for (const auto& [name, startAfresh] : freshStarts) {
    Live l;
    l.Connect();
    l.Send(kRmcA);
    startAfresh(l);
    ASSERT_EQ(l.t->Track.PointCount, 0) << name;
    // kRmcB is sent first, so Track[1] holding 45.50016667 proves it was the first fix stored
    // after the fresh start.
    l.Send(kRmcB + kRmcA);
    ASSERT_EQ(l.t->Track.PointCount, 2) << name;
    EXPECT_NEAR(l.t->Track[1].Latitude, 45.50016667, 1e-8) << name;
    // The KML coordinates are written longitude first, then latitude, then a comma before the next
    // field.
    EXPECT_NE(ReadFile(l.t.folder.File("nmea.kml")).find("-75,45.50016667,"), std::string::npos) << name;
  }
}

// An empty device list reports "no serial device 1". A refused open names the device and the
// reason. Either way exactly one critical box appears.
TEST(NmeaLink, PortThatCannotOpenIsASnag) {
  struct Case {
    std::vector<SerialDevice> devices;
    std::string refuse;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "", "ConnectCom snag 8002 no serial device 1"},
      {{{"/dev/ttyUSB0", ""}}, "Permission denied", "ConnectCom snag 8002 /dev/ttyUSB0: Permission denied"},
  };
  for (const Case& c : cases) {
    Live l;
    l.port.devices = c.devices;
    l.port.refuseWith = c.refuse;
    l.Connect();
    const auto messages = l.t.platform.Messages();
    ASSERT_EQ(messages.size(), 1u);
    ExpectBox(messages[0], c.message, " Whoa! An error!", MsgButtons::OK, MsgIcon::Critical);
    EXPECT_EQ(l.t->frmMain.cmdConnect(1).Caption, "Disconn.");  // the next click disconnects
  }
}

// With auto-FTP checked and no FTP connection, connecting opens the FTP setup window and shows its
// hint.
TEST(NmeaLink, AutoFtpWithoutConnectionOffersTheFtpWindow) {
  Live l;
  l.t->frmMain.mnuAutoFtp(0).Checked = true;
  l.Connect();
  EXPECT_TRUE(l.t->frmFtpSetup.window.Visible);
  EXPECT_EQ(l.t->frmFtpSetup.txtFTPinfo.Text, " Connect to a server to auto-upload a file.");
}

TEST(SerialDevices, MenuOrderAndCaptions) {
  // The expected order is ttyACM, then ttyUSB by number (2 before 10), then rfcomm, then ttyS. An
  // empty description drops the " - " part of the caption.
  const std::vector<SerialDevice> sorted = SortSerialDevices({{"/dev/ttyS1", ""},
                                                              {"/dev/ttyUSB10", "ten"},
                                                              {"/dev/rfcomm0", "BT"},
                                                              {"/dev/ttyACM0", "u-blox GNSS receiver"},
                                                              {"/dev/ttyUSB2", "two"},
                                                              {"/dev/ttyS0", ""}});
  const std::vector<std::string> captions = {
      "1  /dev/ttyACM0 - u-blox GNSS receiver", "2  /dev/ttyUSB2 - two", "3  /dev/ttyUSB10 - ten",
      "4  /dev/rfcomm0 - BT", "5  /dev/ttyS0", "6  /dev/ttyS1", "7  (none)"};
  for (std::size_t i = 0; i < captions.size(); ++i)
    EXPECT_EQ(ComPortCaption(static_cast<int>(i) + 1, sorted), captions[i]);
  // Number 0, and the number one past the last device (7), both read "(none)", and ComPortDevice
  // gives an empty string for them.
  EXPECT_EQ(ComPortCaption(0, sorted), "0  (none)");
  EXPECT_EQ(ComPortDevice(3, sorted), "/dev/ttyUSB10");
  EXPECT_EQ(ComPortDevice(7, sorted), "");
}

}  // namespace
}  // namespace molvar
