/*
 * Tests the AGW tracking mode through its handlers with a scripted link and platform: entering and
 * leaving the mode, the engine-not-running question and launch, turning heard frames into
 * stations, the station and point limits, the KML written to AGWdata.kml against goldens,
 * reconnecting after a lost engine, clearing, test-mode notes, the controls' texts, the call-sign
 * lookup and the automatic FTP upload. AgwProgram sets up each program with the link attached and
 * port 1 ticked, and gives helpers that queue frames and run the timer.
 */
#include "app/AgwTracking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/AgwHandlers.h"
#include "app/AppTesting.h"
#include "app/MainWindow.h"
#include "aprs/AgwStations.h"
#include "support/ScriptedAgwLink.h"

namespace molvar {
namespace {

using namespace testing;

constexpr const char* kListening = " AGW port opened. Waiting for data...";
constexpr const char* kLost = " AGW Packet Engine connection lost - stations kept, reconnecting...";

// Each test builds its own AgwProgram, so nothing passes between tests; the link lives in the
// fixture and the program points at it.
struct AgwProgram : TestProgram {
  ScriptedAgwLink link;
  AgwProgram() {
    m->links.agw = &link;
    // Port 1 ticked, so entering the mode starts listening at once; tests that need no port untick
    // it before EnterMode.
    m->frmMain.chkPort(0).Value = 1;
  }
  void EnterMode() { mnuModeItem_Click(*m, kModeAgw); }
  void Hear(const std::string& call, const std::string& info, const std::string& time = "12:00:00",
            const std::string& path = "", int port = 0, const std::string& destination = "APRS") {
    // Frames wait in the link's queue until the next timer tick reads them.
    link.incoming.push_back(HeardFrame(port, call, destination, path, info, time));
  }
  void Poll() { tmrAgwTimer_Timer(*m); }
  // The kinds of the frames sent, one character each in order, so a whole exchange compares as one
  // string.
  std::string Kinds() const {
    std::string s;
    for (const AgwFrame& f : link.sent) s.push_back(f.kind);
    return s;
  }
  const AgwStation* Station(const std::string& call) {
    const int32_t slot = FindStation(m->Agw, call);
    // FindStation answers with a 1-based slot and 0 for none, hence the minus one.
    return slot == 0 ? nullptr : &m->Agw.Stations[static_cast<std::size_t>(slot - 1)];
  }
  std::string Kml() { return ReadFile(folder.File("AGWdata.kml")); }
  // The fixed stations of the goldens: two moving, one heard once.
  void HearGoldenStations() {
    Hear("VE3ABC-9", "!4530.00N/07530.00W>", "12:00:01");
    Hear("N0CALL", "!4930.00N/07245.00W>", "12:00:02");
    Hear("W1AW", "!4142.00N/07243.50W-", "12:00:03");
    Hear("VE3ABC-9", "!4530.60N/07529.40W>", "12:00:04");
    Hear("N0CALL", "!4933.00N/07245.00W>", "12:00:05");
    // One poll reads all five frames.
    Poll();
  }
};

TEST(AgwStart, EngineRunningOpensThePortsAndClears) {
  AgwProgram p;
  // A call left in the list from before must be gone once the mode has started.
  p->frmMain.cmbFarCallSign.List = {"OLD"};
  p.EnterMode();
  EXPECT_EQ(p.Kinds(), "XRGmR") << "register, version, ports, monitor on, and a version reply that confirms it";
  // The first frame sent, the register, goes from MYCALL.
  EXPECT_EQ(p.link.sent[0].from, "MYCALL");
  EXPECT_EQ(p->Agw.AgwStatus, kAgwRunning);
  EXPECT_EQ(p->frmMain.txtAGW.Text, kListening);
  EXPECT_TRUE(p->frmMain.tmrAgwTimer.Enabled);
  EXPECT_EQ(p->OutputPath, p.folder.File("AGWdata.kml"));
  // Starting clears all APRS data, which empties the call-sign list, and asks the user nothing.
  EXPECT_TRUE(p->frmMain.cmbFarCallSign.List.empty());
  EXPECT_EQ(p->frmMain.txtInfo.Text, " All APRS data has been cleared.");
  EXPECT_TRUE(p.platform.Messages().empty());
}

TEST(AgwStart, WithoutAPortTheTimerStaysOff) {
  AgwProgram p;
  // With no port ticked the engine is found running but nothing is received; ticking a port
  // afterwards starts the timer.
  p->frmMain.chkPort(0).Value = 0;
  p.EnterMode();
  EXPECT_EQ(p->frmMain.txtAGW.Text, " AGW Packet Engine is running - select a port to start...");
  EXPECT_FALSE(p->frmMain.tmrAgwTimer.Enabled);
  p->frmMain.chkPort(1).Value = 1;
  // The click handler of the newly ticked port starts listening.
  chkPort_Click(*p, 1);
  EXPECT_TRUE(p->frmMain.tmrAgwTimer.Enabled);
  EXPECT_EQ(p->frmMain.txtAGW.Text, kListening);
}

TEST(AgwStart, EngineNotRunning) {
  const std::string question = "AGW Packet Engine is not running...\r\nShall I run it?";
  const std::string cannotLoad = "Error! - Cannot load AGW.\r\nQuit Molvar, then load AGW manually first.";
  struct Case {
    const char* name;
    int answer;
    std::string programPath;
    long shellResult;
    int refusedOpens;  // before the launched engine answers; -1: it never does
    std::vector<std::string> boxes;
    int minOpens, maxOpens;  // connection tries, the first before the question
  };
  // Each case scripts the answer, the program path and the shell result; refusedOpens counts the
  // refused connections before the engine accepts, and -1 keeps it unreachable for good.
  const std::vector<Case> cases = {
      {"no", kAnswerNo, "/usr/bin/direwolf", 42, -1, {question}, 1, 1},
      {"no program", kAnswerYes, "", 42, -1, {question, cannotLoad}, 1, 1},
      {"shell fails", kAnswerYes, "/usr/bin/direwolf", 2, -1, {question, cannotLoad}, 1, 1},
      // Asked again until the fifth try answers.
      {"launched", kAnswerYes, "/usr/bin/direwolf", 42, 4, {question}, 5, 5},
      // 500 ms apart for 30 s: about 60 tries, however the clock is kept.
      {"never answers", kAnswerYes, "/usr/bin/direwolf", 42, -1,
       {question,
        "The AGW Packet Engine was started but did not answer on 127.0.0.1:8000 within 30 seconds.\r\nCheck its AGW "
        "port setting, then choose the mode again."},
       20, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgwProgram p;
    // The scripted clock moves on at each tick, so the wait for the engine runs to its end without
    // real time passing.
    p.platform.tickStep = 100;
    p->AgwProgramPath = c.programPath;
    // The engine is reachable only in the cases where it eventually answers.
    p.link.reachable = c.refusedOpens >= 0;
    p.link.refusedOpens = c.refusedOpens;
    p.platform.msgAnswers = {c.answer};
    p.platform.shellResults = {c.shellResult};
    p.EnterMode();
    // Only a case with an answering engine ends with the mode running, the timer on and the
    // listening text.
    const bool running = c.refusedOpens >= 0;
    EXPECT_EQ(BoxTexts(p.platform), c.boxes);
    EXPECT_EQ(p.platform.Messages()[0].title, "AGW not running");
    EXPECT_EQ(p.platform.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(p->Agw.AgwStatus, running ? kAgwRunning : kAgwNotRunning);
    EXPECT_EQ(p->frmMain.tmrAgwTimer.Enabled, running);
    EXPECT_EQ(p->frmMain.txtAGW.Text, running ? kListening : " AGW Packet Engine is NOT running...");
    // A launch is tried only on yes with a program path; a failing shell still counts as one
    // ShellOpen call.
    const bool launched = c.answer == kAnswerYes && !c.programPath.empty();
    const auto shell = p.platform.CallsOf("ShellOpen");
    ASSERT_EQ(shell.size(), launched ? 1u : 0u);
    if (launched) {
      EXPECT_EQ(shell[0].text, c.programPath);
    }
    // Connection tries are checked as a range, since how many fit in the wait depends on the
    // clock.
    EXPECT_GE(p.link.opens, c.minOpens);
    EXPECT_LE(p.link.opens, c.maxOpens);
  }
}

TEST(AgwStart, LeavingTheModeStopsPollingAndCloses) {
  AgwProgram p;
  p.EnterMode();
  p.HearGoldenStations();
  // Switching to another mode turns the timer off and closes the link.
  mnuModeItem_Click(*p, kModeConvertTracks);
  EXPECT_FALSE(p->frmMain.tmrAgwTimer.Enabled);
  EXPECT_FALSE(p.link.open);
  const std::string before = p.Kml();
  // A frame heard after leaving is not read: a direct AgwPoll leaves the file as it was and opens
  // no new connection.
  p.Hear("W1AW", "!4142.60N/07243.50W-");
  AgwPoll(*p);
  EXPECT_EQ(p.Kml(), before);
  EXPECT_EQ(p.link.opens, 1);
  // Back in the mode: a new connection, monitoring on once more.
  p.EnterMode();
  EXPECT_EQ(p.link.opens, 2);
  EXPECT_EQ(p.link.SentOf('m'), 2);
  EXPECT_TRUE(p->frmMain.tmrAgwTimer.Enabled);
}

TEST(AgwStart, NoLinkInTheProgramAsksNothing) {
  // A plain TestProgram has no AGW link: the mode says so, asks nothing, and a poll keeps the
  // timer off.
  TestProgram p;
  mnuModeItem_Click(*p, kModeAgw);
  EXPECT_EQ(p->frmMain.txtAGW.Text, " No AGW link in this program.");
  EXPECT_TRUE(p.platform.Messages().empty());
  AgwPoll(*p);
  EXPECT_FALSE(p->frmMain.tmrAgwTimer.Enabled);
}

TEST(AgwReceive, EveryReportFormBecomesAStation) {
  AgwProgram p;
  p.EnterMode();
  // Opening agwpe.txt here lets the test read the frame log afterwards.
  p->AgwpeFile.open(p.folder.File("agwpe.txt"), std::ios::out | std::ios::binary);
  struct Heard {
    const char* call;
    const char* destination;
    const char* path;
    const char* info;
  };
  // Reports in several position forms plus one with no position; only the four with positions
  // become stations.
  const std::vector<Heard> heard = {
      {"N0PLN", "APRS", "", "!4903.50N/07201.75W-Test"},
      {"N0TIM", "APRS", "WIDE1-1,WIDE2-1", "@092345z4903.50N/07201.75W>088/036"},
      {"N0CMP", "APRS", "", "=/5L!!<*e7>7P["},
      {"n0mic-9", "S3RUVT", "WIDE1-1,WIDE2-1", "`(_fn\"Oj/]\"4T}"},
      {"N0BAD", "APRS", "", ">status only"},
  };
  for (const Heard& h : heard) p.Hear(h.call, h.info, "12:34:56", h.path, 0, h.destination);
  p.Hear("N0PRT2", "!4903.50N/07201.75W-", "12:34:57", "", 1);  // port 2 is not ticked
  p.Poll();

  struct Expected {
    const char* call;
    double latitude, longitude;
    int16_t speed, heading;
    int32_t altitude;
  };
  // Calls come out upper-cased, and each station's one point carries the frame's time as its
  // label.
  const std::vector<Expected> expected = {
      {"N0PLN", 49.05833333, -72.02916667, 0, 0, 0},
      {"N0TIM", 49.05833333, -72.02916667, 0, 0, 0},
      {"N0CMP", 49.5, -72.75000394, 67, 88, 0},  // "<*e7" is 45.0002 minutes
      {"N0MIC-9", 33.42733333, -112.129, 37, 251, 61},
  };
  ASSERT_EQ(p->Agw.Stations.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const AgwStation& s = p->Agw.Stations[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.call);
    EXPECT_NEAR(s.latitude, e.latitude, 1e-8);
    EXPECT_NEAR(s.longitude, e.longitude, 1e-8);
    ASSERT_EQ(s.Points(), 1);
    EXPECT_EQ(std::tuple(s.call, s.speed, s.heading, s.track[0].altitude, s.label),
              std::tuple(e.call, e.speed, e.heading, e.altitude, "12:34:56"));
  }
  EXPECT_EQ(p->Track.PointCount, 0) << "the track store only carried the points";
  EXPECT_EQ(p->frmMain.cmbFarCallSign.List, (std::vector<std::string>{"N0PLN", "N0TIM", "N0CMP", "N0MIC-9"}));
  // The last frame read sets the status line even though it gave no station.
  EXPECT_EQ(p->frmMain.txtAGW.Text, " Last station received: N0BAD");
  EXPECT_EQ(p->frmMain.txtInfo.Text, " Processed 4 APRS stations (0 moving, 4 stationary)");
  p->AgwpeFile.close();
  const std::string log = ReadFile(p.folder.File("agwpe.txt"));
  // The log keeps every frame of the ticked port with its path or "Digipath not found", and notes
  // a frame with no position; the unticked port's frame never reaches it.
  ExpectInOrder(log, {"Fm N0PLN To APRS Digipath not found\r\n!4903.50N/07201.75W-Test\r\n",
                               "Current location is 49.05833333, -72.02916667\r\n",
                               "Fm N0TIM To APRS Via WIDE1-1,WIDE2-1\r\n", "Fm n0mic-9 To S3RUVT Via WIDE1-1,WIDE2-1\r\n",
                               "Fm N0BAD To APRS Digipath not found\r\n>status only\r\nLocation not found in data.\r\n"});
  EXPECT_EQ(log.find("N0PRT2"), std::string::npos);
}

TEST(AgwReceive, FiftyFirstStationIsRefused) {
  AgwProgram p;
  p.EnterMode();
  // 51 different calls in one poll: the list fills at 50 and the 51st is refused with a status
  // message.
  for (int i = 1; i <= 51; ++i) p.Hear("S" + std::to_string(i), "!4903.50N/07201.75W-");
  p.Poll();
  ASSERT_EQ(p->Agw.Stations.size(), 50u);
  EXPECT_EQ(p->Agw.Stations.back().call, "S50");
  EXPECT_EQ(p.Station("S51"), nullptr);
  EXPECT_EQ(p->frmMain.txtAGW.Text, "Number of allowed stations has been exceeded.");
  EXPECT_EQ(p->frmMain.cmbFarCallSign.List.size(), 50u);
  // A known station is still followed.
  p.Hear("S7", "!4904.50N/07201.75W-");
  p.Poll();
  EXPECT_EQ(p.Station("S7")->Points(), 2);
  // The repeat report moves S7, so one station counts as moving.
  EXPECT_EQ(p->frmMain.txtInfo.Text, " Processed 50 APRS stations (1 moving, 49 stationary)");
}

TEST(AgwReceive, TenThousandFirstPositionIsNotKept) {
  AgwProgram p;
  p.EnterMode();
  // Each report is a distinct position, so every one would add a track point.
  auto report = [](int i) {
    // Longitude minutes step by 0.01 through the hour, then the degrees by one.
    char text[32];
    std::snprintf(text, sizeof text, "!4500.00N/%03d%02d.%02dW-", 70 + i / 6000, (i % 6000) / 100, i % 100);
    return std::string(text);
  };
  // 10,001 reports of one call: the 10,000th, i = 9999, gives 71 degrees 39.99 minutes and is the
  // last point kept; the refused one, i = 10000, gives 71 degrees 40.00 and still moves the
  // placemark.
  for (int i = 0; i < 10001; ++i) p.Hear("K1ABC", report(i));
  p.Poll();
  const AgwStation* s = p.Station("K1ABC");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Points(), 10000);
  EXPECT_NEAR(s->track.back().longitude, -(71 + 39.99 / 60), 1e-8) << "the 10,000th position";
  EXPECT_NEAR(s->longitude, -(71 + 40.00 / 60), 1e-8) << "the placemark shows the latest";
  EXPECT_EQ(p->frmMain.txtAGW.Text, "Number of allowed trackpoints for K1ABC has been exceeded.");
}

TEST(AgwKml, FixedStationsMatchTheGolden) {
  AgwProgram p;
  p.EnterMode();
  p.HearGoldenStations();
  // Choosing N0CALL, the second station heard, centres the file on it: TargetStation is its
  // 1-based slot, 2.
  p->frmMain.cmbFarCallSign.Choose(1);
  ASSERT_EQ(p->frmMain.cmbFarCallSign.Text(), "N0CALL");
  cmbFarCallSign_Click(*p);
  EXPECT_EQ(p->Agw.TargetStation, 2);
  EXPECT_EQ(p.Kml(), Golden("agw/centred.kml"));
  EXPECT_EQ(p->frmMain.txtInfo.Text, " Processed 3 APRS stations (2 moving, 1 stationary)");
  // Read back, the file holds three placemarks at the stations' latest positions and two tracks,
  // one per moving station, each point as longitude, latitude and altitude.
  ExpectPeersRead(p.folder.File("AGWdata.kml"),
                           {{-72.75, 49.55, 0}, {-75.49, 45.51, 0}, {-72.725, 41.7, 0}},
                           {{{-75.5, 45.5, 0}, {-75.49, 45.51, 0}}, {{-72.75, 49.5, 0}, {-72.75, 49.55, 0}}});

  // "Moving only", no centre: no stationary folder, no zoom.
  p->frmMain.cmbFarCallSign.Choose(-1);
  cmbFarCallSign_Click(*p);
  p->frmMain.chkMoving.Value = 1;
  chkMoving_Click(*p);
  EXPECT_EQ(p->Agw.TargetStation, 0);
  EXPECT_EQ(p.Kml(), Golden("agw/moving_only.kml"));
}

TEST(AgwKml, TimestampAndSpeedGoIntoThePlacemark) {
  AgwProgram p;
  p.EnterMode();
  // With the timestamp ticked the description carries the time, plus speed and heading when the
  // report had them; the second report has none and gets the time alone.
  p->frmMain.chkMoreInfo.Value = 1;
  p.Hear("N0CMP", "=/5L!!<*e7>7P[", "08:09:10");
  p.Hear("N0PLN", "!4903.50N/07201.75W-", "08:09:11");
  p.Poll();
  ExpectInOrder(p.Kml(), {"<Folder>\r\n  <name>Stationary</name>",
                                   "<!--  Write \"N0CMP (1)\" Placemark  -->\r\n<Placemark>\r\n  <description>\r\n"
                                   "    <![CDATA[Time: 08:09:10<br></br>Speed: 67 kph<br></br>Heading: 88 deg.]]>\r\n"
                                   "  </description>\r\n  <name>N0CMP (1)</name>",
                                   "  <description>\r\n    <![CDATA[08:09:11]]>\r\n  </description>\r\n"
                                   "  <name>N0PLN (1)</name>"});
}

TEST(AgwEngine, LostEngineKeepsStationsAndReconnects) {
  AgwProgram p;
  p.EnterMode();
  p.HearGoldenStations();
  const std::string before = p.Kml();
  p.link.open = false;  // the engine was closed
  p.link.reachable = false;
  // A poll on a closed engine keeps the stations, leaves the file alone and keeps the timer on for
  // reconnecting.
  p.Poll();
  EXPECT_EQ(p->frmMain.txtAGW.Text, kLost);
  EXPECT_EQ(p->Agw.Stations.size(), 3u);
  EXPECT_EQ(p.Kml(), before);
  EXPECT_TRUE(p->frmMain.tmrAgwTimer.Enabled);

  p.link.reachable = true;
  // Heard while the reconnection waits for the engine's replies: kept for the next tick.
  p.Hear("N0NEW", "!4000.00N/07400.00W-");
  p.Poll();
  EXPECT_EQ(p->frmMain.txtAGW.Text, " Last station received: N0NEW");
  EXPECT_NE(p.Station("N0NEW"), nullptr);
  EXPECT_EQ(p.link.SentOf('m'), 2) << "once per connection";
  p.Hear("W1AW", "!4142.60N/07243.50W-");
  p.Poll();
  // W1AW heard again after the reconnection gains a second point, so the stations from before the
  // loss are still followed.
  EXPECT_EQ(p.Station("W1AW")->Points(), 2);
  EXPECT_EQ(p->Agw.Stations.size(), 4u);
}

TEST(AgwEngine, PortsAndDroppedFramesAreNotedInTestMode) {
  AgwProgram p;
  p->TestMode = kTestModeOn;
  p->frmMain.txtTest.Text.clear();
  p.EnterMode();
  // Entering the mode notes each engine port the link reports.
  EXPECT_EQ(p->frmMain.txtTest.Text, "AGW engine port: Port1 first soundcard mono\r\n");
  p->frmMain.txtTest.Text.clear();
  // A note from the link is copied into the test box on the next poll.
  p.link.notes = {"AGW frame dropped: header cut short (20 of 36 bytes)"};
  p.Poll();
  EXPECT_EQ(p->frmMain.txtTest.Text, "AGW frame dropped: header cut short (20 of 36 bytes)\r\n");
}

TEST(AgwEngine, ClearKeepsMonitoringOnAndEmptiesTheFile) {
  AgwProgram p;
  p.EnterMode();
  p.HearGoldenStations();
  // The first Clear is answered no and keeps the stations; the second is answered yes.
  p.platform.msgAnswers = {kAnswerNo, kAnswerYes};
  cmdClearData_Click(*p);
  EXPECT_EQ(p->Agw.Stations.size(), 3u);
  cmdClearData_Click(*p);
  EXPECT_TRUE(p->Agw.Stations.empty());
  EXPECT_EQ(p.link.SentOf('m'), 1) << "a second 'm' would switch monitoring off";
  EXPECT_EQ(p.platform.Messages()[0].text, "Are you sure you want to delete all APRS data?");
  // The cleared file matches the empty golden.
  EXPECT_EQ(p.Kml(), Golden("agw/cleared.kml"));
}

// Without a ticked port nothing else empties the track store: a track of another mode is not
// written into the cleared file.
TEST(AgwEngine, ClearWritesNoPlacemarksOfAnEarlierTrack) {
  AgwProgram p;
  p->frmMain.chkPort(0).Value = 0;
  p.EnterMode();
  // Two points put in the store beforehand must not reach the cleared file.
  p.AddPoint(45.5, -75.5, "2026-01-01 10:00:00");
  p.AddPoint(45.6, -75.4, "2026-01-01 11:00:00", 20);
  p.platform.msgAnswers = {kAnswerYes};
  cmdClearData_Click(*p);
  EXPECT_EQ(p.Kml(), Golden("agw/cleared.kml"));
}

TEST(AgwControls, CaptionsAndTips) {
  // A fresh MainForm's captions and tool tips for the AGW controls; an empty tip means none.
  MainForm f;
  struct Case {
    const char* name;
    const Control& control;
    const char* caption;
    const char* tip;
  };
  const Case cases[] = {
      {"cmdOpenBrowser", f.cmdOpenBrowser, "QRZ lookup in browser", ""},
      {"cmdClearData", f.cmdClearData, "Clear", " Clear all data arrays "},
      {"chkMoving", f.chkMoving, "Moving only", " Show only those stations that are moving "},
      {"chkMoreInfo", f.chkMoreInfo, "Add timestamp", " Add timestamp (and speed, if available) to placemark "},
      {"chkPort", f.chkPort(0), "1   Port  2", " Select one or both ports to receive on "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.control.Caption, c.caption) << c.name;
    EXPECT_EQ(c.control.ToolTipText, c.tip) << c.name;
  }
}

TEST(AgwLookup, CallSignPageDropsTheSsid) {
  // The lookup address takes the call without its SSID suffix, a call without one unchanged, and
  // is opened with the "open" verb.
  for (const auto& [call, address] : std::vector<std::pair<std::string, std::string>>{
           {"VE3ABC-9", "https://www.qrz.com/detail/VE3ABC"}, {"W1AW", "https://www.qrz.com/detail/W1AW"}}) {
    AgwProgram p;
    p->frmMain.cmbFarCallSign.List = {call};
    p->frmMain.cmbFarCallSign.Choose(0);
    cmdOpenBrowser_Click(*p);
    const auto shell = p.platform.CallsOf("ShellOpen");
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].title, "open");
    EXPECT_EQ(shell[0].text, address);
  }
}

TEST(AgwLookup, StationListNeverHoldsACallTwice) {
  AgwProgram p;
  // Calls are stored upper-cased, an empty call is skipped and a repeat in any case is ignored,
  // keeping the first-seen order.
  for (const char* call : {"ve3abc", "VE3ABC", "W1AW", "", "w1aw"}) AddStationToList(*p, call);
  EXPECT_EQ(p->frmMain.cmbFarCallSign.List, (std::vector<std::string>{"VE3ABC", "W1AW"}));
}

TEST(AgwFtp, FtpWindowOnceThenUploadsAtTheRate) {
  AgwProgram p;
  p.EnterMode();
  p.HearGoldenStations();
  // The first write in the mode offers the FTP setup window.
  EXPECT_TRUE(p->frmFtpSetup.window.Visible);
  p->frmFtpSetup.window.Visible = false;
  AgwAutoFtp(*p);
  EXPECT_FALSE(p->frmFtpSetup.window.Visible) << "offered the first time only";

  std::vector<std::pair<std::string, int32_t>> uploads;
  // UploadLastFile is replaced by a recorder, so the uploads are counted without a server.
  p->UploadLastFile = [&](Molvar&, const std::string& path, int32_t count) { uploads.emplace_back(path, count); };
  p->FtpReady = 1;
  p->FtpUploadRate = 60;
  // At a rate of 60, times 1000, 1060 and 1200 upload while 1030 and 1059 fall within 60 of the
  // last upload; the counts run 1, 2, 3.
  for (int64_t now : {1000, 1030, 1059, 1060, 1200}) {
    p.platform.now = now;
    AgwAutoFtp(*p);
  }
  const std::string file = p.folder.File("AGWdata.kml");
  EXPECT_EQ(uploads, (std::vector<std::pair<std::string, int32_t>>{{file, 1}, {file, 2}, {file, 3}}));
}

}  // namespace
}  // namespace molvar
