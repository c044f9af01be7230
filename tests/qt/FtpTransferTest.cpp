// The FTP layer over libcurl against a real pyftpdlib server on loopback; and molvar-live --ftp,
// whose session opens before the source runs, publishes nmea.kml of a followed receiver and closes
// when the run ends, or ends the run when the login is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <QTcpServer>

#include "app/FtpWindow.h"
#include "core/Text.h"
#include "gps/LiveTrack.h"
#include "input/Nmea.h"
#include "net/Ftp.h"
#include "qt/CurlFtpClient.h"
#include "qt/FtpPeer.h"
#include "qt/PtyPeer.h"
#include "state/Molvar.h"
#include "support/Faults.h"
#include "support/Peers.h"
#include "support/Sentences.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

namespace fs = std::filesystem;

// Not a timing check: the longest a server may keep a short-time-out test waiting.
constexpr int kShortTimeoutMs = 1000;

std::string Bytes256() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return "<kml>\r\n" + s + "\r\n</kml>\r\n";
}

// A program with the curl client, an internet connection and the server's data in the FTP window.
struct Publisher : TestProgram {
  CurlFtpClient client;
  explicit Publisher(const std::string& server, const std::string& password = FtpPeer::kPassword) {
    m->links.ftp = &client;
    platform.internet = true;
    InstallFtpUpload(*m);
    auto& f = m->frmFtpSetup;
    FtpSetup_Load(*m);
    f.txtUrl.Text = server;
    f.txtUsername.Text = FtpPeer::kUser;
    f.txtPassword.Text = password;
  }
  void Connect(const std::string& directory = "") {
    m->frmFtpSetup.txtDirectory.Text = directory;
    FtpSetup_cmdConnect_Click(*m);
  }
  // A saved KML output in the program folder.
  std::string SaveOutput(const std::string& name, const std::string& content) {
    const std::string path = folder.File(name);
    WriteFile(path, content);
    m->OutputPath = path;
    m->OutputName = name;
    m->OutputFormat = kFormatKml;
    return path;
  }
  void Select(const std::string& entry) {
    const auto& list = m->frmFtpSetup.lstFTPdir.List;
    const auto at = std::find(list.begin(), list.end(), entry);
    ASSERT_NE(at, list.end()) << entry;
    m->frmFtpSetup.lstFTPdir.ListIndex = static_cast<int>(at - list.begin());
  }
  // The listing's entries, sorted, without its two header lines.
  std::vector<std::string> Entries() {
    const auto& list = m->frmFtpSetup.lstFTPdir.List;
    std::vector<std::string> entries(list.begin() + std::min<std::ptrdiff_t>(2, std::ssize(list)), list.end());
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const auto& c : platform.Messages()) {
      if (c.title == "Warning") texts.push_back(c.text);
    }
    return texts;
  }
};

// A fix 0.01 degrees further north than the last, ten seconds later.
void Fix(Molvar& m, int& sent) {
  char time[32];
  char latitude[32];
  std::snprintf(time, sizeof time, "10%02d%02d", sent * 10 / 60, sent * 10 % 60);
  std::snprintf(latitude, sizeof latitude, "45%07.4f", sent * 0.6);
  std::string sentence = Rmc(time, latitude, "010.0", "090.0");
  ParseNMEA(m, sentence);
  ++sent;
  m.Track.PointCount += 1;
  WriteNmeaKmlFile(m);
}

// Disconnecting afterwards ends the session on the server too.
TEST(FtpTransfer, UploadsTheLastKmlUnderItsOwnNameThroughTheTemporaryOneThenDisconnects) {
  FtpPeer peer;
  fs::create_directory(peer.Home("pub"));
  Publisher p(peer.Server());
  p.Connect("pub");
  p.SaveOutput("track.kml", Bytes256());
  FtpSetup_cmdUploadButton_Click(*p);
  EXPECT_EQ(ReadFile(peer.Home("pub/track.kml")), Bytes256());
  EXPECT_FALSE(fs::exists(peer.Home("pub/ftptemp.kml")));
  EXPECT_EQ(p->frmFtpSetup.txtFTPinfo.Text, " File track.kml uploaded to server ");
  EXPECT_TRUE(p.platform.Messages().empty());
  EXPECT_EQ(p.platform.CallsOf("Beep").size(), 1u);
  FtpSetup_cmdConnect_Click(*p);
  EXPECT_EQ(p->FtpReady, 0);
  ExpectInOrder(peer.CommandText(),
                {"CWD pub", "STOR ftptemp.kml", "RNFR /pub/ftptemp.kml", "RNTO /pub/track.kml", "QUIT"});
  EXPECT_EQ(peer.Commands().back(), "QUIT");
}

TEST(FtpTransfer, TheLinkFileGoesUpOnceAndAgainAfterARefreshRateChange) {
  FtpPeer peer;
  Publisher p(peer.Server());
  p->ProgramMode = kModeRealTimeNmea;
  p->frmMain.txtGErefresh.Text = "5";
  p->frmFtpSetup.txtHttpPath.Text = "http://example.org/gps";
  p.Connect();
  const std::string live = p.folder.File("nmea.kml");
  WriteFile(live, "<kml>one</kml>\r\n");
  p->UploadLastFile(*p, live, 1);
  WriteFile(live, "<kml>two</kml>\r\n");
  p->UploadLastFile(*p, live, 2);
  EXPECT_EQ(ReadFile(peer.Home("nmea.kml")), "<kml>two</kml>\r\n");
  EXPECT_EQ(CountOf(peer.CommandText(), "STOR temp.kml"), 1u);
  const std::string link = ReadFile(peer.Home("gpslink.kml"));
  EXPECT_TRUE(Contains(link, "<href>http://example.org/gps/nmea.kml</href>")) << link;
  EXPECT_TRUE(Contains(link, "<refreshInterval>5</refreshInterval>")) << link;
  p->frmMain.txtGErefresh.Text = "7";
  p->UploadLastFile(*p, live, 3);
  EXPECT_EQ(CountOf(peer.CommandText(), "STOR temp.kml"), 2u);
  EXPECT_TRUE(Contains(ReadFile(peer.Home("gpslink.kml")), "<refreshInterval>7</refreshInterval>"));
  EXPECT_FALSE(fs::exists(peer.Home("temp.kml")));
  EXPECT_EQ(p->frmFtpSetup.txtFTPinfo.Text, " File nmea.kml uploaded to server (3)");
  EXPECT_TRUE(p.platform.CallsOf("Beep").empty());  // live uploads are silent
}

TEST(FtpTransfer, TheWindowListsChangesMakesRemovesRenamesDeletesAndDownloads) {
  FtpPeer peer;
  fs::create_directories(peer.Home("sub"));
  WriteFile(peer.Home("a.kml"), "alpha");
  WriteFile(peer.Home("sub/b.kml"), "beta");
  Publisher p(peer.Server());
  p.Connect();
  auto& f = p->frmFtpSetup;
  FtpSetup_cmdMore_Click(*p);
  EXPECT_EQ(f.window.Width, kFtpWideWidth);
  ASSERT_GE(f.lstFTPdir.List.size(), 2u);
  EXPECT_EQ(f.lstFTPdir.List[0], "Dir.  on " + peer.Server());
  EXPECT_EQ(f.lstFTPdir.List[1], "");
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"a.kml", "sub/"}));

  p.Select("a.kml");
  const std::string local = p.folder.File("copy of a.kml");
  p.platform.dialogAnswers.push_back(local);
  FtpSetup_lstFTPdir_DoubleClick(*p);
  EXPECT_EQ(ReadFile(local), "alpha");

  p.Select("a.kml");
  p.platform.inputAnswers.push_back("renamed.kml");
  FtpSetup_cmdRename_Click(*p);
  EXPECT_TRUE(fs::exists(peer.Home("renamed.kml")));
  EXPECT_FALSE(fs::exists(peer.Home("a.kml")));
  p.Select("renamed.kml");
  p.platform.msgAnswers.push_back(kAnswerYes);
  FtpSetup_cmdDelete_Click(*p);
  EXPECT_FALSE(fs::exists(peer.Home("renamed.kml")));

  // Into sub/, make a folder there and remove it again.
  p.Select("sub/");
  FtpSetup_cmdChDir_Click(*p);
  EXPECT_EQ(p.Entries(), std::vector<std::string>{"b.kml"});
  p.platform.inputAnswers.push_back("new folder");
  FtpSetup_cmdMkDir_Click(*p);
  EXPECT_TRUE(fs::is_directory(peer.Home("sub/new folder")));
  p.Select("new folder/");
  p.platform.msgAnswers.push_back(kAnswerYes);
  FtpSetup_cmdRmDir_Click(*p);
  EXPECT_FALSE(fs::exists(peer.Home("sub/new folder")));
  EXPECT_TRUE(p.Warnings().empty());

  // An upload of a chosen file lands in the current folder, and the listing follows.
  const std::string chosen = p.folder.File("extra.txt");
  WriteFile(chosen, "extra");
  p.platform.dialogAnswers.push_back(chosen);
  FtpSetup_cmdUpload_Click(*p);
  EXPECT_EQ(ReadFile(peer.Home("sub/extra.txt")), "extra");
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"b.kml", "extra.txt"}));
}

// Refused by the server, or no server there: one warning with the server's reply (#0 when there is
// none), answered "no" and so kept; the upload is not renamed, not reported and not beeped.
TEST(FtpFaults, AFailedUploadIsOneWarningAndNeitherRenamedNorReported) {
  FtpPeer peer;
  FtpPeer full({.refuseUploads = true, .certificate = {}});
  WriteFile(full.Home("track.kml"), "previous");
  QTcpServer stalling;  // takes connections and never answers
  ASSERT_TRUE(stalling.listen(QHostAddress::LocalHost));
  const struct {
    std::string name, server, password, reply;
    const FtpPeer* peer;
  } cases[] = {
      {"wrong password", peer.Server(), "wrong", "#530: Authentication failed.", &peer},
      {"disk full", full.Server(), FtpPeer::kPassword, "#552: Disk full.", &full},
      {"nobody listening", "127.0.0.1:" + std::to_string(FreeLoopbackPort()), FtpPeer::kPassword, "#0: ", nullptr},
      {"no answer", "127.0.0.1:" + std::to_string(stalling.serverPort()), FtpPeer::kPassword, "#0: ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Publisher p(c.server, c.password);
    if (c.peer == nullptr) p->Ftp.RequestTimeoutMs = kShortTimeoutMs;
    p.platform.msgAnswers.push_back(kAnswerNo);
    p.Connect();
    p.SaveOutput("track.kml", "<kml>new</kml>");
    FtpSetup_cmdUploadButton_Click(*p);
    ASSERT_EQ(p.Warnings().size(), 1u);
    const std::string warning = p.Warnings()[0];
    EXPECT_TRUE(warning.starts_with("Connection message " + c.reply)) << warning;
    EXPECT_TRUE(warning.ends_with("\r\n\r\nSuppress these warnings?")) << warning;
    EXPECT_EQ(p->Ftp.WarningAnswer, kAnswerNo);
    EXPECT_EQ(p->frmFtpSetup.txtFTPinfo.Text, " File track.kml not uploaded ");
    EXPECT_TRUE(p.platform.CallsOf("Beep").empty());
    EXPECT_FALSE(p.client.StillExecuting());
    if (c.peer != nullptr) {
      EXPECT_EQ(CountOf(c.peer->CommandText(), "RNFR"), 0u);
    }
  }
  EXPECT_EQ(ReadFile(full.Home("track.kml")), "previous");
  EXPECT_FALSE(fs::exists(peer.Home("track.kml")));
}

TEST(FtpFaults, AnsweringYesSuppressesLaterWarnings) {
  FtpPeer peer;
  Publisher p(peer.Server(), "wrong");
  p.platform.msgAnswers.push_back(kAnswerYes);
  p.SaveOutput("track.kml", "<kml/>");
  p.Connect();
  FtpSetup_cmdUploadButton_Click(*p);
  FtpSetup_cmdUploadButton_Click(*p);
  EXPECT_EQ(p.Warnings().size(), 1u);
  EXPECT_EQ(p->frmFtpSetup.txtFTPinfo.Text, " File track.kml not uploaded ");
}

TEST(FtpFaults, ACommandWhileOneRunsIsDropped) {
  // The server holds each command a while, so the first is surely still running when the second comes.
  FtpPeer peer({.refuseUploads = false, .certificate = "", .slowMs = 300});
  Publisher p(peer.Server());
  p.Connect();
  // Straight on the client: the second command never starts.
  p.client.Execute("MKDIR first");
  p.client.Execute("MKDIR second");
  ASSERT_TRUE(p.platform.Wait([&] { return !p.client.StillExecuting(); }, 60000));
  EXPECT_TRUE(fs::is_directory(peer.Home("first")));
  EXPECT_FALSE(fs::exists(peer.Home("second")));
  // Through Exec from a handler that runs while a command waits.
  int nested = 0;
  p.platform.whileWaiting = [&] {
    if (p.client.StillExecuting()) {
      ++nested;
      EXPECT_FALSE(Exec(*p, "MKDIR nested"));
    }
  };
  p.SaveOutput("track.kml", Bytes256());
  FtpSetup_cmdUploadButton_Click(*p);
  p.platform.whileWaiting = nullptr;
  EXPECT_GT(nested, 0);
  EXPECT_EQ(ReadFile(peer.Home("track.kml")), Bytes256());
  EXPECT_FALSE(fs::exists(peer.Home("nested")));
  EXPECT_EQ(CountOf(peer.CommandText(), "MKD /nested"), 0u);
}

TEST(FtpFaults, ASessionTheServerClosedIsMadeAgainByTheNextCommand) {
  FtpPeer peer;
  Publisher p(peer.Server());
  p.Connect();
  p.SaveOutput("track.kml", "<kml>one</kml>");
  FtpSetup_cmdUploadButton_Click(*p);
  peer.Restart();
  p.SaveOutput("track.kml", "<kml>two</kml>");
  FtpSetup_cmdUploadButton_Click(*p);
  EXPECT_TRUE(p.Warnings().empty());
  EXPECT_EQ(ReadFile(peer.Home("track.kml")), "<kml>two</kml>");
}

TEST(FtpFaults, AFailedDownloadLeavesTheLocalFileAsItWas) {
  FtpPeer peer;
  WriteFile(peer.Home("gone.kml"), "remote");
  Publisher p(peer.Server());
  p.Connect();
  FtpSetup_cmdMore_Click(*p);
  p.Select("gone.kml");
  fs::remove(peer.Home("gone.kml"));  // someone else removed it meanwhile
  const std::string local = p.folder.File("mine.kml");
  WriteFile(local, "my own file");
  p.platform.dialogAnswers.push_back(local);
  p.platform.msgAnswers.push_back(kAnswerNo);
  FtpSetup_cmdDownload_Click(*p);
  ASSERT_EQ(p.Warnings().size(), 1u);
  EXPECT_TRUE(p.Warnings()[0].starts_with("Connection message #550: ")) << p.Warnings()[0];
  EXPECT_EQ(ReadFile(local), "my own file");
  EXPECT_EQ(NamesIn(p.folder.path()), (std::vector<std::string>{"mine.kml"}));
}

// FTP with TLS against a server whose certificate the test makes and trusts. (pyftpdlib's data
// channel drops a TLS handshake that starts before the transfer command, as curl's does, so the
// commands here are those without a data connection.)
TEST(FtpTls, CommandsGoOverTlsWithATrustedCertificateOnly) {
  TempFolder keys;
  const std::string pem = keys.File("server.pem");
  int status = -1;
  RunCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
             " -keyout '" + keys.File("key.pem") + "' -out '" + keys.File("cert.pem") + "' 2>&1 && cat '" +
                 keys.File("key.pem") + "' '" + keys.File("cert.pem") + "' > '" + pem + "'",
             &status);
  ASSERT_EQ(status, 0);
  FtpPeer peer({.refuseUploads = false, .certificate = pem});
  fs::create_directory(peer.Home("pub"));

  Publisher trusted(peer.Server());
  trusted->Ftp.Protocol = static_cast<int>(FtpProtocol::ExplicitTls);
  trusted->Ftp.CaFile = keys.File("cert.pem");
  trusted.Connect("pub");
  trusted.platform.inputAnswers.push_back("over tls");
  FtpSetup_cmdMkDir_Click(*trusted);
  EXPECT_TRUE(trusted.Warnings().empty()) << trusted.Warnings()[0];
  EXPECT_TRUE(fs::is_directory(peer.Home("pub/over tls")));
  const auto commands = peer.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "AUTH SSL");  // nothing, the password least of all, before TLS
  EXPECT_GT(CountOf(peer.CommandText(), "PROT P"), 0u);

  // The system's store does not know the test's certificate: the session never starts.
  Publisher stranger(peer.Server());
  stranger->Ftp.Protocol = static_cast<int>(FtpProtocol::ExplicitTls);
  stranger.platform.msgAnswers.push_back(kAnswerNo);
  stranger.Connect();
  stranger.platform.inputAnswers.push_back("stranger");
  FtpSetup_cmdMkDir_Click(*stranger);
  ASSERT_EQ(stranger.Warnings().size(), 1u);
  EXPECT_TRUE(stranger.Warnings()[0].starts_with("Connection message #0: ")) << stranger.Warnings()[0];
  EXPECT_FALSE(fs::exists(peer.Home("stranger")));
}

// Live fixes with auto-ftp: an upload at most every FtpUploadRate seconds of the scripted clock.
struct LivePublisher : Publisher {
  explicit LivePublisher(const std::string& server) : Publisher(server) {
    m->ProgramMode = kModeRealTimeNmea;
    m->frmMain.txtGErefresh.Text = "0";
    m->frmMain.chkDetailed.Value = 0;
    m->frmMain.mnuAutoFtp(0).Checked = true;
    m->FtpUploadRate = 10;
    Connect();
  }
  int sent = 0;
};

TEST(FtpLive, AutomaticUploadsKeepTheRate) {
  FtpPeer peer;
  LivePublisher p(peer.Server());
  const int64_t start = 45000LL * 86400;
  for (const int64_t at : {0, 5, 9, 10, 19, 25}) {
    p.platform.now = start + at;
    Fix(*p, p.sent);
  }
  EXPECT_EQ(CountOf(peer.CommandText(), "STOR ftptemp.kml"), 3u);
  EXPECT_EQ(ReadFile(peer.Home("nmea.kml")), ReadFile(p.folder.File("nmea.kml")));
  EXPECT_EQ(p->frmFtpSetup.txtFTPinfo.Text, " File nmea.kml uploaded to server (3)");
  EXPECT_TRUE(p.Warnings().empty());
}

// A fix that comes while an upload runs (the window's events run during the wait) starts no
// upload of its own: each upload ends with its rename before the next one sends anything.
TEST(FtpLive, AnUploadNeverStartsWhileOneRuns) {
  FtpPeer peer;
  LivePublisher p(peer.Server());
  int nestedFixes = 0;
  p.platform.whileWaiting = [&] {
    if (nestedFixes < 3 && p->Ftp.Uploading) {
      ++nestedFixes;
      p.platform.now += 60;  // long past the rate: only the running upload holds it back
      Fix(*p, p.sent);
    }
  };
  p.platform.now = 45000LL * 86400;
  for (int i = 0; i < 3; ++i) {
    p.platform.now += 60;
    Fix(*p, p.sent);
  }
  p.platform.whileWaiting = nullptr;
  EXPECT_EQ(nestedFixes, 3);
  std::string order;
  for (const std::string& c : peer.Commands()) {
    if (c.starts_with("STOR")) order += 'S';
    if (c.starts_with("RNTO")) order += 'R';
  }
  EXPECT_FALSE(order.empty());
  EXPECT_EQ(order.find("SS"), std::string::npos) << order;
  EXPECT_EQ(order.find("RR"), std::string::npos) << order;
  EXPECT_TRUE(p.Warnings().empty());
}

#ifdef MOLVAR_LIVE_EXE
// Not a timing check: how long the run may take to reach the server at all.
constexpr int kReachBoundMs = 30000;

// molvar-live with the FTP options for `peer` and `password`, then `source`.
Process LiveRun(const TempFolder& folder, const FtpPeer& peer, const std::string& password,
                const std::vector<std::string>& source) {
  WriteFile(folder.File("password"), password + "\n");
  std::vector<std::string> args = {"--folder", folder.File("program"), "--ftp-server", peer.Server(), "--ftp-user",
                                   FtpPeer::kUser, "--ftp-password-file", folder.File("password")};
  args.insert(args.end(), source.begin(), source.end());
  return Process(MOLVAR_LIVE_EXE, args);
}

bool Received(const FtpPeer& peer, std::string_view command) {
  const auto commands = peer.Commands();
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

TEST(LivePublishing, AFollowedReceiverIsPublishedAndTheSessionClosesAtTheEnd) {
  FtpPeer peer;
  fs::create_directory(peer.Home("pub"));
  TempFolder folder;
  Pty receiver;
  Process run = LiveRun(folder, peer, FtpPeer::kPassword,
                        {"--ftp-dir", "pub", "--ftp-rate", "1", "--serial", receiver.device()});
  ASSERT_TRUE(run.started());
  // One fix every 100 ms, until the test has seen an upload; it ends before the run does (a stopped
  // run reads no more, and a full terminal would hold the writer).
  std::optional<PeerThread> fixes;
  fixes.emplace([&receiver](const std::atomic<bool>& stop) {
    // At most 50: they fit in the terminal's buffer, so the writer never waits on the reader.
    for (int second = 0; !stop && second < 50; ++second) {
      char time[16];
      std::snprintf(time, sizeof time, "12%02d%02d", second / 60, second % 60);
      receiver.Write(Rmc(time, "4000." + std::to_string(1000 + second), "5.0", "90.0"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  ASSERT_TRUE(RunEventsUntil([&] { return Received(peer, "RNTO /pub/nmea.kml"); }, kReachBoundMs, 20))
      << run.Stderr() << peer.CommandText();
  fixes.reset();
  EXPECT_EQ(run.Terminate(), 0);
  EXPECT_EQ(peer.Commands().back(), "QUIT");
  for (const char* command : {"PASS secret", "CWD pub", "RNTO /pub/gpslink.kml"}) {
    EXPECT_TRUE(Received(peer, command)) << command;
  }
  // Whole files only: what went up is a complete document of the fixes stored so far.
  const std::string published = ReadFile(peer.Home("pub/nmea.kml"));
  EXPECT_TRUE(Contains(published, "<coordinates>")) << published;
  EXPECT_TRUE(Contains(published, "</kml>")) << published;
  EXPECT_FALSE(fs::exists(peer.Home("pub/ftptemp.kml")));
}

TEST(LivePublishing, ARefusedLoginEndsTheRun) {
  FtpPeer peer;
  TempFolder folder;
  Process run = LiveRun(folder, peer, "wrong", {"--serial", "/dev/null"});
  EXPECT_EQ(run.WaitExit(kReachBoundMs), 2);
  const std::string errors = run.Stderr();
  EXPECT_TRUE(Contains(errors, "Warning: Connection message #530: Authentication failed.")) << errors;
  EXPECT_TRUE(Contains(errors, "molvar-live: the FTP server " + peer.Server() +
                                   " refused the session: 530 Authentication failed.")) << errors;
}

#endif

}  // namespace
}  // namespace molvar::testing
