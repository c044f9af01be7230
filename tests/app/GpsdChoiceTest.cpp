// gpsd as the window's real-time source: the menu item, gpsd.ini, and the connection it makes.
#include <gtest/gtest.h>

#include "app/Events.h"
#include "app/GpsHandlers.h"
#include "app/GpsdChoice.h"
#include "app/MainWindow.h"
#include "platform/LineSource.h"
#include "support/ScriptedSerialPort.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using namespace testing;

// A LineSource that records the host, port and text it is given; Connect calls onConnected at
// once, and the tests drive onLine and onClosed by hand.
struct ScriptedGpsd : LineSource {
  std::string host;
  uint16_t port = 0;
  std::string written;
  bool open = false;
  void Connect(const std::string& h, uint16_t p) override {
    host = h;
    port = p;
    open = true;
    onConnected();
  }
  void Write(std::string_view text) override { written.append(text); }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
};

// Choosing gpsd clears the check on port 1 but keeps ComPortNumber at 1; choosing port 3
// afterwards clears UseGpsd and the gpsd check.
TEST(GpsdChoice, MenuItemChoosesGpsdAndAPortItemChoosesThePortAgain) {
  TestProgram t;
  EXPECT_EQ(t->frmMain.mnuComNumber(kGpsdMenuItem).Caption, "gpsd (localhost:2947)");
  ASSERT_TRUE(Fire(*t, "mnuComNumber", kGpsdMenuItem));
  EXPECT_TRUE(t->Gps.UseGpsd);
  EXPECT_TRUE(t->frmMain.mnuComNumber(kGpsdMenuItem).Checked);
  EXPECT_FALSE(t->frmMain.mnuComNumber(1).Checked);
  EXPECT_EQ(t->ComPortNumber, 1);  // Molvar.ini's line 18 keeps a port number
  ASSERT_TRUE(Fire(*t, "mnuComNumber", 3));
  EXPECT_FALSE(t->Gps.UseGpsd);
  EXPECT_EQ(t->ComPortNumber, 3);
  EXPECT_FALSE(t->frmMain.mnuComNumber(kGpsdMenuItem).Checked);
}

// A port of 70000 exceeds uint16_t, and an empty host, "12.5" and garbage lines are rejected,
// leaving localhost:2947; "use=1" without spaces is still read, and saving rewrites the fixed
// three-line form.
TEST(GpsdChoice, GpsdIniRoundTripAndBadLines) {
  struct Case {
    std::string file;
    bool use;
    std::string host;
    uint16_t port;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"use = 1\r\nhost = gps.lan\r\nport = 3000\r\n", true, "gps.lan", 3000, "gpsd (gps.lan:3000)"},
      {"use = 0\r\nport = 70000\r\nhost =\r\n", false, "localhost", 2947, "gpsd (localhost:2947)"},
      {"port = 12.5\r\nuse=1\r\n\x01\xff garbage\r\n", true, "localhost", 2947, "gpsd (localhost:2947)"},
      {"", false, "localhost", 2947, "gpsd (localhost:2947)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TestProgram t;
    WriteFile(t.folder.File("gpsd.ini"), c.file);
    LoadGpsdChoice(*t);
    EXPECT_EQ(t->Gps.UseGpsd, c.use);
    EXPECT_EQ(t->Gps.GpsdHost, c.host);
    EXPECT_EQ(t->Gps.GpsdPort, c.port);
    EXPECT_EQ(t->frmMain.mnuComNumber(kGpsdMenuItem).Caption, c.caption);
    EXPECT_EQ(t->frmMain.mnuComNumber(kGpsdMenuItem).Checked, c.use);
    SaveGpsdChoice(*t);
    EXPECT_EQ(ReadFile(t.folder.File("gpsd.ini")), std::string("use = ") + (c.use ? "1" : "0") +
                                                                 "\r\nhost = " + c.host + "\r\nport = " +
                                                                 std::to_string(c.port) + "\r\n");
  }
}

TEST(GpsdChoice, ConnectAsksGpsdForNmeaAndFollowsItsSentences) {
  TestProgram t;
  ScriptedGpsd gpsd;
  ScriptedSerialPort serial;
  t->links.gpsd = &gpsd;
  t->links.serial = &serial;
  t->ProgramMode = kModeRealTimeNmea;
  t->frmMain.txtGErefresh.Text = "1";
  t->Gps.GpsdHost = "127.0.0.1";
  t->Gps.GpsdPort = 4000;
  // With gpsd chosen, connecting element 1 must leave the serial port unopened and send the WATCH
  // request for NMEA to the configured host and port.
  Fire(*t, "mnuComNumber", kGpsdMenuItem);
  cmdConnect_Click(*t, 1);
  EXPECT_EQ(serial.opens, 0);
  EXPECT_EQ(gpsd.host, "127.0.0.1");
  EXPECT_EQ(gpsd.port, 4000);
  EXPECT_EQ(gpsd.written, "?WATCH={\"enable\":true,\"nmea\":true}\n");
  EXPECT_EQ(t->frmMain.txtComStatus(1).Text, " COM port open");
  // gpsd's own JSON reports and empty lines between the sentences do not disturb them; a sentence
  // is processed when the next one's "$" closes it, as from a serial port.
  const std::string rmc = NmeaLine("GNRMC,120000,A,4530.0000,N,07500.0000,W,0.0,0.0,061226,,");
  const std::string sentence = rmc.substr(0, rmc.size() - 2);
  // Only the first sentence is closed, by the second one's "$", so exactly one point is counted
  // while the second sentence stays pending.
  for (const std::string line : {R"({"class":"VERSION","release":"3.22"})", sentence.c_str(), R"({"class":"TPV"})", "",
                                 sentence.c_str()}) {
    gpsd.onLine(line);
  }
  EXPECT_EQ(t->Track.PointCount, 1);
  EXPECT_FALSE(t->frmMain.NmeaTimer.Enabled);
  // On close the button returns to "Connect", the point already counted is kept, and exactly one
  // message box is shown.
  gpsd.open = false;
  gpsd.onClosed("connection refused");
  EXPECT_EQ(t->frmMain.cmdConnect(1).Caption, "Connect");
  EXPECT_EQ(t->Track.PointCount, 1);
  ASSERT_EQ(t.platform.Messages().size(), 1u);
}

}  // namespace
}  // namespace molvar
