// The APRS web lookup against a real HTTP server of the test's own (tests/qt/aprsweb_server.py on
// a free loopback port), through libcurl: pages written by hand, and a server that misbehaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AprsWebHandlers.h"
#include "qt/CurlHttpClient.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

extern char** environ;

namespace molvar {
namespace {

std::string Page(const std::string& name) { return testing::ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/aprsweb/" + name); }

// Polls `ready` every few milliseconds for at most `seconds`: a bound, not a measurement.
template <typename F>
bool WaitFor(F ready, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The test's lookup service; ended by its process id.
class LookupServer {
 public:
  LookupServer() {
    const std::string script = std::string(MOLVAR_SOURCE_DIR) + "/tests/qt/aprsweb_server.py";
    const std::string folder = dir.path().string();
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(folder.c_str()), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    const bool started = pid_ > 0 && WaitFor([&] { return std::filesystem::exists(dir.File("port")); });
    if (started) port_ = testing::ReadFile(dir.File("port"));
  }
  ~LookupServer() { Stop(); }
  LookupServer(const LookupServer&) = delete;
  LookupServer& operator=(const LookupServer&) = delete;

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool Running() const { return !port_.empty(); }
  std::string Host() const { return "http://127.0.0.1:" + port_; }
  void Serve(const std::string& page, const std::string& mode = "page") {
    testing::WriteFile(dir.File("current.html"), Page(page));
    testing::WriteFile(dir.File("mode"), mode);
  }
  void Mode(const std::string& mode) { testing::WriteFile(dir.File("mode"), mode); }
  std::string Log() const { return testing::ReadFile(dir.File("requests.log")); }

  testing::TempFolder dir;

 private:
  pid_t pid_ = -1;
  std::string port_;
};

constexpr HttpLimits kShortLimits{1000, 1500, 5, std::size_t{4} << 20};

TEST(CurlHttpClient, AnswersAndFaultsOfARealServer) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  struct Case {
    const char* mode;
    int status;
    const char* error;
    int retryAfter;
  };
  const Case cases[] = {
      {"page", 200, "", -1},
      {"stall", 0, "the server did not answer in time", -1},
      {"close", 200, "the connection closed before the whole page came", -1},
      {"404", 404, "", -1},
      {"500", 500, "", -1},
      {"429", 429, "", 7},
      {"redirect", 302, "too many redirections", -1},
      {"huge", 200, "the page is larger than 4 MiB", -1},
      {"nul", 200, "", -1},
  };
  server.Serve("location-plain.html");
  CurlHttpClient http("17.0", kShortLimits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    server.Mode(c.mode);
    http.Start(server.Host() + "/cgi-bin/find.cgi?call=N0CALL-9");
    ASSERT_TRUE(WaitFor([&] { return http.Done(); }));
    EXPECT_EQ(http.Status(), c.status);
    EXPECT_EQ(http.Error(), c.error);
    EXPECT_EQ(http.RetryAfterSeconds(), c.retryAfter);
    const std::string mode = c.mode;
    std::string body;  // half a page is no page: a failed transfer has none
    if (mode == "page") body = Page("location-plain.html");
    if (mode == "nul") body = Page("location-plain.html") + testing::Bytes("\0\0binary");
    if (mode == "404" || mode == "500") body = "<HTML>error</HTML>";
    if (mode == "429") body = "slow down";
    EXPECT_EQ(http.Body(), body);
  }
  EXPECT_NE(server.Log().find("/cgi-bin/find.cgi?call=N0CALL-9 Molvar/17.0\n"), std::string::npos) << server.Log();
  const std::string host = server.Host();
  server.Stop();
  http.Start(host + "/");
  ASSERT_TRUE(WaitFor([&] { return http.Done(); }));
  EXPECT_EQ(http.Error(), "the server cannot be reached");
}

struct WebProgram {
  testing::TestProgram t;
  CurlHttpClient http{"17.0", kShortLimits};
  explicit WebProgram(const LookupServer& server) {
    testing::WriteFile(t.folder.File("services.ini"), "primary=" + server.Host() + "\nsecondary=" + server.Host() +
                                                          "\ncallbook=https://callbook.example\n");
    t->links.http = &http;
    t->ProgramMode = kModeAprsWeb;
    t.platform.internet = true;
    t->frmMain.chkAuto.Value = 0;
    t->OutputTrackPath = t.folder.path().string();
    t->frmMain.txtCallSign.Text = "N0CALL-9";
  }
  Molvar& m() { return *t; }
};

TEST(AprsWebOverHttp, LocationTrackAndNearestFiles) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  WebProgram w(server);
  server.Serve("location-mice.html");
  cmdGrabNow_Click(w.m());
  ASSERT_EQ(w.m().Track.PointCount, 1);
  EXPECT_NEAR(w.m().Track.at(1).Latitude, 33.42733333, 1e-6);

  server.Serve("track.html");
  cmdGrabAll_Click(w.m());
  ASSERT_EQ(w.m().Track.PointCount, 3);
  const std::string track = w.t.folder.File("N0CALL-9.kml");
  testing::ExpectWellFormedXml(track);
  int status = 0;
  const std::string ogr = testing::RunCommand("ogrinfo -ro -al -so '" + track + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << ogr;

  server.Serve("nearest.html");
  cmdGrabNearest_Click(w.m());
  EXPECT_EQ(testing::ReadFile(w.m().OutputPath), Page("nearest-N0CALL-9.kml"));
  testing::ExpectWellFormedXml(w.m().OutputPath);
  const std::string near = testing::RunCommand("ogrinfo -ro -al '" + w.m().OutputPath + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << near;
  EXPECT_NE(near.find("Feature Count: 2"), std::string::npos) << near;
  testing::ExpectInOrder(near, {"Name (String) = K1ABC-7", "POINT Z (-122.5123 45.5012 0)", "Name (String) = W7XYZ",
                         "POINT Z (-122.45 45.4 0)"});
}

TEST(AprsWebOverHttp, FaultsAreStatusTextsAndThePollCycleGoesOn) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  const std::pair<const char*, const char*> cases[] = {
      {"stall", " An error occurred in communicating with web page (the server did not answer in time)."},
      {"close", " An error occurred in communicating with web page (the connection closed before the whole page came)."},
      {"404", " Findu answered with an error (HTTP 404)."},
      {"500", " Findu answered with an error (HTTP 500)."},
      {"429", " Findu is busy (HTTP 429): polling paused for 7 s."},
      {"redirect", " An error occurred in communicating with web page (too many redirections)."},
      {"huge", " An error occurred in communicating with web page (the page is larger than 4 MiB)."},
      {"nul", " Findu sent binary data, not a web page."},
  };
  for (const auto& [mode, text] : cases) {
    SCOPED_TRACE(mode);
    WebProgram w(server);
    server.Serve("location-plain.html", mode);
    w.m().frmMain.chkPollInternet.Value = 1;
    chkPollInternet_Click(w.m());
    EXPECT_EQ(w.m().frmMain.txtIstatus.Text, text);
    EXPECT_EQ(w.m().Track.PointCount, 0);
    EXPECT_FALSE(std::filesystem::exists(w.t.folder.File("N0CALL-9.kml")));
    EXPECT_TRUE(w.t.platform.Messages().empty());
    EXPECT_TRUE(w.m().frmMain.tmrWebTimer.Enabled);
    server.Mode("page");
    w.t.platform.now += 7;  // past a pause the server asked for
    for (int i = 0; i <= 100; ++i) tmrWebTimer_Timer(w.m());
    EXPECT_EQ(w.m().Track.PointCount, 1);
    EXPECT_EQ(w.m().frmMain.txtIstatus.Text, " Findu has responded with location data");
  }
}

TEST(AprsWebOverHttp, ServerDownIsOneStatusText) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  WebProgram w(server);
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
  const std::string run = std::string(MOLVAR_LIVE_EXE) + " --folder '" + folder.path().string() + "' --aprs N0CALL-9";
  int status = -1;
  server.Serve("location-plain.html");
  std::string out = testing::RunCommand(run + " 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  // In the remembered track folder of the options, which the program folder holds.
  const std::string written = folder.File("Samples/N0CALL-9.kml");
  EXPECT_NE(out.find("Output: N0CALL-9.kml"), std::string::npos) << out;
  testing::ExpectWellFormedXml(written);

  server.Serve("nearest.html");
  const std::string near = folder.File("near.kml");
  testing::WriteFile(folder.File("N0CALL-9.kml"), "the user's own file");
  out = testing::RunCommand(run + " --nearest --output '" + near + "' 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(testing::ReadFile(near), Page("nearest-N0CALL-9.kml"));
  EXPECT_NE(out.find("wrote " + near + "\n"), std::string::npos) << out;
  EXPECT_EQ(testing::ReadFile(folder.File("N0CALL-9.kml")), "the user's own file");

  server.Serve("track.html");
  const std::string track = folder.File("track.kml");
  out = testing::RunCommand(run + " --track --output '" + track + "' 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("wrote " + track + "\n"), std::string::npos) << out;
  const std::string ogr = testing::RunCommand("ogrinfo -ro -al '" + track + "' 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ogr;
  testing::ExpectInOrder(ogr, {"-122.5075 45.502", "-112.129 33.42733333", "11.51666667 48.1173"});

  server.Mode("404");
  const std::string missing = folder.File("missing.kml");
  out = testing::RunCommand(run + " --track --output '" + missing + "' 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 2) << out;
  EXPECT_NE(out.find("Findu answered with an error (HTTP 404)."), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(missing));
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".molvar-aprs"), std::string::npos) << entry.path();
  }

  out = testing::RunCommand(run + " --nearest --poll 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
}

TEST(AprsWebOverHttp, MolvarLivePollsUntilInterrupted) {
  LookupServer server;
  ASSERT_TRUE(server.Running());
  testing::TempFolder folder;
  testing::WriteFile(folder.File("services.ini"), "primary=" + server.Host() + "\n");
  server.Serve("location-gprmc.html");
  const std::string exe = MOLVAR_LIVE_EXE;
  const std::string dir = folder.path().string();
  std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>("--folder"), const_cast<char*>(dir.c_str()),
                             const_cast<char*>("--aprs"), const_cast<char*>("N0CALL-9"), const_cast<char*>("--poll"),
                             nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  // The first lookup runs at once and rewrites the live file.
  const bool looked = WaitFor([&] { return std::filesystem::exists(folder.File("nmea.kml")); });
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(looked);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  testing::ExpectWellFormedXml(folder.File("nmea.kml"));
  EXPECT_NE(testing::ReadFile(folder.File("nmea.kml")).find("11.51666667,48.1173"), std::string::npos);
}
#endif

}  // namespace
}  // namespace molvar
