// The APRS web lookup against a real HTTP server of the test's own (tests/qt/aprsweb_server.py on
// a free loopback port), through libcurl: pages written by hand, and a server that misbehaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "app/AprsWebHandlers.h"
#include "qt/CurlHttpClient.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::RunEventsUntil;

// Reads a hand-written page kept under the golden directory's aprsweb folder.
std::string Page(const std::string& name) { return testing::ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/aprsweb/" + name); }

// The test's lookup service: it tells its port in a file, serves current.html the way the file
// "mode" says and logs each request.
class LookupServer {
 public:
  // `dir` is declared before `process_`, so it exists by the time its path is passed to the
  // server. `port_` stays empty unless the server writes its port file within 20 s, which makes
  // Running() false.
  LookupServer()
      : process_("python3", {std::string(MOLVAR_SOURCE_DIR) + "/tests/qt/aprsweb_server.py", dir.path().string()}) {
    if (process_.started() && RunEventsUntil([&] { return std::filesystem::exists(dir.File("port")); }, 20000)) {
      port_ = testing::ReadFile(dir.File("port"));
    }
  }
  // `port_` is kept, so Host() still names the stopped address for unreachable-server checks.
  void Stop() { process_.Terminate(); }
  bool Running() const { return !port_.empty(); }
  std::string Host() const { return "http://127.0.0.1:" + port_; }
  // Page first, then mode; Mode alone switches the behaviour and keeps the current page.
  void Serve(const std::string& page, const std::string& mode = "page") {
    testing::WriteFile(dir.File("current.html"), Page(page));
    Mode(mode);
  }
  void Mode(const std::string& mode) { testing::WriteFile(dir.File("mode"), mode); }
  std::string Log() const { return testing::ReadFile(dir.File("requests.log")); }

  testing::TempFolder dir;

 private:
  testing::Process process_;
  std::string port_;
};

// The last limit is 4 << 20 bytes, the 4 MiB that the "huge" fault's error text names.
constexpr HttpLimits kShortLimits{1000, 1500, 5, std::size_t{4} << 20};

// What the server does (a mode of aprsweb_server.py serving location-plain.html), what the client
// reports of it, and the status line the lookup shows.
struct ServerFault {
  std::string mode;
  int status;
  std::string error;
  // -1 when the answer asks for no pause. Status 0 means no HTTP answer arrived.
  int retryAfter;
  std::string body;  // half a page is no page: a failed transfer has none
  std::string statusText;
};

// The first entry is the successful answer; the poll-cycle test skips it and expects its status
// text once a fault is over.
std::vector<ServerFault> ServerFaults() {
  const std::string page = Page("location-plain.html");
  const std::string failed = " An error occurred in communicating with web page (";
  return {
      {"page", 200, "", -1, page, " Findu has responded with location data"},
      {"stall", 0, "the server did not answer in time", -1, "", failed + "the server did not answer in time)."},
      {"close", 200, "the connection closed before the whole page came", -1, "",
       failed + "the connection closed before the whole page came)."},
      {"404", 404, "", -1, "<HTML>error</HTML>", " Findu answered with an error (HTTP 404)."},
      {"500", 500, "", -1, "<HTML>error</HTML>", " Findu answered with an error (HTTP 500)."},
      {"429", 429, "", 7, "slow down", " Findu is busy (HTTP 429): polling paused for 7 s."},
      {"redirect", 302, "too many redirections", -1, "", failed + "too many redirections)."},
      {"huge", 200, "the page is larger than 4 MiB", -1, "", failed + "the page is larger than 4 MiB)."},
      {"nul", 200, "", -1, page + testing::Bytes("\0\0binary"), " Findu sent binary data, not a web page."},
  };
}

// True once the client reports Done, or false after 20 s of event processing.
bool Finished(CurlHttpClient& http) { return RunEventsUntil([&] { return http.Done(); }, 20000); }

TEST(CurlHttpClient, AnswersAndFaultsOfARealServer) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  server.Serve("location-plain.html");
  CurlHttpClient http("17.0", kShortLimits);
  // One client serves every mode in turn, so each Start must replace the status, error, pause and
  // body of the one before.
  for (const ServerFault& c : ServerFaults()) {
    SCOPED_TRACE(c.mode);
    server.Mode(c.mode);
    http.Start(server.Host() + "/cgi-bin/find.cgi?call=N0CALL-9");
    ASSERT_TRUE(Finished(http));
    EXPECT_EQ(http.Status(), c.status);
    EXPECT_EQ(http.Error(), c.error);
    EXPECT_EQ(http.RetryAfterSeconds(), c.retryAfter);
    EXPECT_EQ(http.Body(), c.body);
  }
  // The server log shows the requested path together with "Molvar/" and the version given to the
  // client.
  EXPECT_NE(server.Log().find("/cgi-bin/find.cgi?call=N0CALL-9 Molvar/17.0\n"), std::string::npos) << server.Log();
  const std::string host = server.Host();
  // Once the server has stopped, its address is unreachable, which gives a different error text.
  server.Stop();
  http.Start(host + "/");
  ASSERT_TRUE(Finished(http));
  EXPECT_EQ(http.Error(), "the server cannot be reached");
}

struct WebProgram {
  testing::TestProgram t;
  CurlHttpClient http{"17.0", kShortLimits};
  explicit WebProgram(const LookupServer& server) {
    // Both lookup hosts point at the test server; the callbook points elsewhere.
    testing::WriteFile(t.folder.File("services.ini"), "primary=" + server.Host() + "\nsecondary=" + server.Host() +
                                                          "\ncallbook=https://callbook.example\n");
    t->links.http = &http;
    t->ProgramMode = kModeAprsWeb;
    t.platform.internet = true;
    // Automatic mode is off, and tracks go to the test folder for the call sign set below.
    t->frmMain.chkAuto.Value = 0;
    t->OutputTrackPath = t.folder.path().string();
    t->frmMain.txtCallSign.Text = "N0CALL-9";
  }
  Molvar& m() { return *t; }
};

void ExpectOgrReads(const std::string& path, const std::vector<std::string>& inOrder, const std::string& options = "") {
  int status = 0;
  // ogrinfo opens the file read-only and lists all layers. The path is single-quoted for the
  // shell, and stderr is merged so a failure shows in the message.
  const std::string info = testing::RunCommand("ogrinfo -ro -al " + options + " '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  testing::ExpectInOrder(info, inOrder);
}

TEST(AprsWebOverHttp, LocationTrackAndNearestFiles) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  WebProgram w(server);
  server.Serve("location-mice.html");
  // A Mic-E page gives exactly one point.
  cmdGrabNow_Click(w.m());
  ASSERT_EQ(w.m().Track.PointCount, 1);
  EXPECT_NEAR(w.m().Track.at(1).Latitude, 33.42733333, 1e-6);

  server.Serve("track.html");
  // The track page gives three points and the call sign's KML file, which must be well-formed XML
  // and readable by GDAL.
  cmdGrabAll_Click(w.m());
  ASSERT_EQ(w.m().Track.PointCount, 3);
  const std::string track = w.t.folder.File("N0CALL-9.kml");
  testing::ExpectWellFormedXml(track);
  ExpectOgrReads(track, {"Feature Count:"}, "-so");

  server.Serve("nearest.html");
  cmdGrabNearest_Click(w.m());
  // The nearest-stations file must match the golden KML byte for byte.
  EXPECT_EQ(testing::ReadFile(w.m().OutputPath), Page("nearest-N0CALL-9.kml"));
  testing::ExpectWellFormedXml(w.m().OutputPath);
  ExpectOgrReads(w.m().OutputPath, {"Feature Count: 2", "Name (String) = K1ABC-7", "POINT Z (-122.5123 45.5012 0)",
                                    "Name (String) = W7XYZ", "POINT Z (-122.45 45.4 0)"});
}

// Each fault leaves no point and no file behind and the poll going; the next answer is taken. A
// server that is not there at all is one more status text.
TEST(AprsWebOverHttp, ServerFaultsAreStatusTextsAndThePollCycleGoesOn) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  const std::vector<ServerFault> faults = ServerFaults();
  for (const ServerFault& c : faults) {
    if (c.mode == "page") continue;
    SCOPED_TRACE(c.mode);
    // A fresh program for each fault, so points, files and messages from one case cannot carry
    // over.
    WebProgram w(server);
    server.Serve("location-plain.html", c.mode);
    w.m().frmMain.chkPollInternet.Value = 1;
    // Ticking the poll box looks up at once, so the fault's status text can be checked straight
    // away.
    chkPollInternet_Click(w.m());
    EXPECT_EQ(w.m().frmMain.txtIstatus.Text, c.statusText);
    EXPECT_EQ(w.m().Track.PointCount, 0);
    EXPECT_FALSE(std::filesystem::exists(w.t.folder.File("N0CALL-9.kml")));
    EXPECT_TRUE(w.t.platform.Messages().empty());
    // The timer stays on after a fault, so polling continues.
    EXPECT_TRUE(w.m().frmMain.tmrWebTimer.Enabled);
    server.Mode("page");
    w.t.platform.now += 7;  // past a pause the server asked for
    // Enough timer ticks for at least one more lookup, which must now take the good page as one
    // point.
    for (int i = 0; i <= 100; ++i) tmrWebTimer_Timer(w.m());
    EXPECT_EQ(w.m().Track.PointCount, 1);
    EXPECT_EQ(w.m().frmMain.txtIstatus.Text, faults[0].statusText);
  }
  WebProgram w(server);
  // The program is built before the server stops, so only the lookup meets the dead address.
  server.Stop();
  cmdGrabNow_Click(w.m());
  EXPECT_EQ(w.m().frmMain.txtIstatus.Text, " An error occurred in communicating with web page (the server cannot be reached).");
  EXPECT_TRUE(w.t.platform.Messages().empty());
}

#ifdef MOLVAR_LIVE_EXE
TEST(AprsWebOverHttp, MolvarLiveLooksUpOnce) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  testing::TempFolder folder;
  testing::WriteFile(folder.File("services.ini"),
                     "primary=" + server.Host() + "\ncallbook=https://callbook.example\n");
  // What the run printed, its exit status checked.
  const auto run = [&](const std::string& options, int expected) {
    int status = -1;
    const std::string out = testing::RunCommand(std::string(MOLVAR_LIVE_EXE) + " --folder '" + folder.path().string() +
                                                    "' --aprs N0CALL-9" + options + " 2>&1",
                                                &status);
    EXPECT_EQ(WEXITSTATUS(status), expected) << out;
    return out;
  };
  server.Serve("location-plain.html");
  std::string out = run("", 0);
  // In the remembered track folder of the options, which the program folder holds.
  EXPECT_NE(out.find("Output: N0CALL-9.kml"), std::string::npos) << out;
  testing::ExpectWellFormedXml(folder.File("Samples/N0CALL-9.kml"));

  server.Serve("nearest.html");
  const std::string near = folder.File("near.kml");
  // A file of the user's in the program folder, which a lookup with --output must leave alone.
  testing::WriteFile(folder.File("N0CALL-9.kml"), "the user's own file");
  out = run(" --nearest --output '" + near + "'", 0);
  EXPECT_EQ(testing::ReadFile(near), Page("nearest-N0CALL-9.kml"));
  EXPECT_NE(out.find("wrote " + near + "\n"), std::string::npos) << out;
  EXPECT_EQ(testing::ReadFile(folder.File("N0CALL-9.kml")), "the user's own file");

  server.Serve("track.html");
  const std::string track = folder.File("track.kml");
  out = run(" --track --output '" + track + "'", 0);
  EXPECT_NE(out.find("wrote " + track + "\n"), std::string::npos) << out;
  ExpectOgrReads(track, {"-122.5075 45.502", "-112.129 33.42733333", "11.51666667 48.1173"});

  server.Mode("404");
  const std::string missing = folder.File("missing.kml");
  // An HTTP 404 gives exit status 2 and creates no output file.
  out = run(" --track --output '" + missing + "'", 2);
  EXPECT_NE(out.find("Findu answered with an error (HTTP 404)."), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(missing));
  // No file whose name contains ".molvar-aprs" may remain in the folder after the failed run.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".molvar-aprs"), std::string::npos) << entry.path();
  }
  // This combination of options must end with exit status 1.
  run(" --nearest --poll", 1);
}

TEST(AprsWebOverHttp, MolvarLivePollsUntilInterrupted) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  testing::TempFolder folder;
  testing::WriteFile(folder.File("services.ini"), "primary=" + server.Host() + "\n");
  // The GPRMC page's position is what the live file must show.
  server.Serve("location-gprmc.html");
  testing::Process live(MOLVAR_LIVE_EXE, {"--folder", folder.path().string(), "--aprs", "N0CALL-9", "--poll"});
  ASSERT_TRUE(live.started());
  // The first lookup runs at once and rewrites the live file.
  EXPECT_TRUE(RunEventsUntil([&] { return std::filesystem::exists(folder.File("nmea.kml")); }, 20000));
  // SIGINT ends polling with exit status 0, after which the live file must still be well-formed
  // and hold the position.
  ASSERT_EQ(live.Terminate(10000, SIGINT), 0) << live.Stderr();
  testing::ExpectWellFormedXml(folder.File("nmea.kml"));
  EXPECT_NE(testing::ReadFile(folder.File("nmea.kml")).find("11.51666667,48.1173"), std::string::npos);
}
#endif

}  // namespace
}  // namespace molvar
