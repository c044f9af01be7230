/*
 * Runs the program's FTP session on the FtpClient in m.links, one command text at a time. Exec
 * sends a command and then waits in one-second looks while events run, passing each state change
 * to Inet1_StateChanged, which marks failures and reads listings into the setup window.
 * SetInetParameters must succeed first: it hands the client the server settings and sets FtpReady,
 * without which Exec sends nothing. UploadLastFile puts a file under a temporary name and renames
 * it, then in real-time mode sends gpslink.kml. The Busy and Uploading flags in m.Ftp keep a
 * command or an upload from starting inside another.
 */
#include "net/Ftp.h"

#include <cstdio>

#include "core/DateTime.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/LiveFiles.h"
#include "platform/FtpClient.h"
#include "state/Molvar.h"
#include "state/TestBoxText.h"

namespace molvar {
namespace {

// How long one look of Exec's wait lasts; the client's own time-outs end a command that hangs.
constexpr int kExecLookMs = 1000;
// Pause after every command before Exec returns, with events still running.
constexpr int kAfterCommandMs = 1000;
// Number of bytes requested per GetChunk call while reading a listing.
constexpr std::size_t kListingChunk = 512;

// The setup window counts as wide when its More button offers "Less <<<". Only then are listings
// requested after uploads and read on completion.
bool WindowIsWide(const Molvar& m) { return m.frmFtpSetup.cmdMore.Caption == "Less <<<"; }

void TestLine(Molvar& m, std::string_view text) {
  if (m.TestMode == kTestModeOn) AppendToTestBox(m, text);
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Formats a clock time such as 9:05:07 as "09:05:07" for the no-connection box.
std::string ClockText(int64_t now) {
  const CivilTime t = ToCivil(now);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

// "host" or "host:port" (an IPv6 address in brackets keeps them).
void SplitServer(const std::string& server, FtpSessionSettings& s) {
  s.host = server;
  s.port = 0;
  // The last colon is used, so "[::1]:21" gives host "[::1]" and port 21. A bare "::1" stays whole
  // with port 0, because its host part holds a colon without a closing bracket.
  const std::size_t colon = server.rfind(':');
  if (colon == std::string::npos || colon + 1 == server.size()) return;
  const std::string_view port = std::string_view(server).substr(colon + 1);
  // The port must be all digits and at most five of them; otherwise the whole text stays the host
  // with port 0.
  if (port.find_first_not_of("0123456789") != std::string_view::npos || port.size() > 5) return;
  const std::string_view host = std::string_view(server).substr(0, colon);
  if (host.find(':') != std::string_view::npos && !host.ends_with(']')) return;
  s.host = std::string(host);
  s.port = std::stoi(std::string(port));
}

// The list gets a heading line naming the folder and server, a blank line, then one row per CR LF
// separated entry. For example, "a\r\nb/" gives the heading, "", "a", "b/". ListIndex -1 leaves no
// row selected.
void FillListing(Molvar& m, std::string_view entries) {
  auto& list = m.frmFtpSetup.lstFTPdir;
  list.List.clear();
  list.ListIndex = -1;
  list.List.push_back("Dir. " + m.FtpDirectory + " on " + m.FtpServer);
  list.List.emplace_back();
  while (!entries.empty()) {
    const std::size_t end = entries.find("\r\n");
    list.List.emplace_back(entries.substr(0, end));
    entries.remove_prefix(end == std::string_view::npos ? entries.size() : end + 2);
  }
}

void ReadListing(Molvar& m, FtpClient& client) {
  std::string entries;
  // Chunks are read until one comes back empty, running events between reads. An empty listing
  // leaves the previous list untouched.
  for (std::string chunk = client.GetChunk(kListingChunk); !chunk.empty(); chunk = client.GetChunk(kListingChunk)) {
    entries += chunk;
    m.platform.ProcessEvents();
  }
  if (!entries.empty()) FillListing(m, entries);
}

// True when the file at `path` is a KML file: the last output by its format, any other (the
// live files) by its name.
bool IsKmlFile(const Molvar& m, const std::string& path) {
  // The last output is judged by its format; any other path is judged by a case-insensitive ".kml"
  // ending.
  if (path == m.OutputPath) return m.OutputFormat == kFormatKml;
  return path.size() >= 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".kml");
}

// gpslink.kml goes up once, and again whenever the refresh rate changed since.
void UploadWebLinkFile(Molvar& m) {
  // LastLinkRefresh changes only after both the put and the rename succeed, so a failed attempt is
  // repeated on the next upload.
  const int32_t refresh = TextBoxInt(m.frmMain.txtGErefresh.Text);
  if (refresh == m.Ftp.LastLinkRefresh) return;
  WriteWebLinkFile(m);
  if (!PutFile(m, m.ProgramPath(kWebLinkFileName), kLinkTempName)) return;
  if (!Exec(m, std::string("RENAME ") + kLinkTempName + " " + kWebLinkFileName)) return;
  m.Ftp.LastLinkRefresh = refresh;
}

}  // namespace

void Delay(Molvar& m, int ms) {
  m.platform.Wait([] { return false; }, ms);
}

bool Exec(Molvar& m, std::string_view command) {
  FtpState& ftp = m.Ftp;
  FtpClient* client = m.links.ftp;
  try {
    // With FtpReady at 0 or no client, nothing is sent and the command counts as failed.
    if (m.FtpReady == 0 || client == nullptr) return false;
    // One command at a time: a handler that runs while this one waits gets nothing sent.
    if (ftp.Busy || client->StillExecuting()) return false;
    // The no-connection question is asked once, while HintAsked is false; afterwards commands go
    // ahead even without a connection. "Yes" keeps FtpReady at 1; "No" sets it to 0, so later
    // calls return at once.
    if (!m.platform.InternetAvailable() && !ftp.HintAsked) {
      m.platform.Beep(1000, 300);
      const int answer = m.platform.MsgBox("No internet connection available.\r\nKeep trying?", "Cannot connect",
                                           MsgButtons::YesNo, MsgIcon::None);
      m.FtpReady = answer == kAnswerYes ? 1 : 0;
      UpdateConnectButton(m);
      ftp.HintAsked = true;
      return false;
    }
    // Busy is set before the command is sent and cleared on every way out, including the exception
    // path.
    ftp.Busy = true;
    TestLine(m, "FTP exec: " + std::string(command));
    // Cleared here so that only an error reported during this command, through Inet1_StateChanged,
    // makes the result false.
    ftp.CommandFailed = false;
    client->Execute(command);
    // State changes are drained on every look, including the last one, so an error state is seen
    // before the result is read.
    const auto finished = [&] {
      const bool done = !client->StillExecuting();
      for (int state : client->TakeStateChanges()) Inet1_StateChanged(m, state);
      return done;
    };
    // No limit is kept here: the loop ends only when the client stops executing.
    while (!m.platform.Wait(finished, kExecLookMs)) {
    }
    Delay(m, kAfterCommandMs);
    ftp.Busy = false;
    return !ftp.CommandFailed;
  } catch (const std::exception&) {
    ftp.Busy = false;
    return false;
  }
}

bool SetInetParameters(Molvar& m) {
  if (m.links.ftp == nullptr) return false;
  if (!m.platform.InternetAvailable()) {
    m.platform.MsgBox("No internet connection available.\r\n      Time: " + ClockText(m.platform.Now()),
                      "Cannot connect", MsgButtons::OK, MsgIcon::Exclamation);
    m.FtpReady = 0;
    return false;
  }
  FtpSessionSettings s;
  // The stored protocol number is cast straight to the client's protocol enum.
  s.protocol = static_cast<FtpProtocol>(m.Ftp.Protocol);
  SplitServer(m.FtpServer, s);
  s.user = m.FtpUserName;
  s.password = m.FtpPassword;
  s.requestTimeoutMs = m.Ftp.RequestTimeoutMs;
  s.caFile = m.Ftp.CaFile;
  // No command is sent here. FtpReady becomes 1 so that Exec will run commands from now on.
  m.links.ftp->SetSettings(s);
  TestLine(m, "FTP server connected");
  m.FtpReady = 1;
  return true;
}

void ChangeToFtpDirectory(Molvar& m) {
  if (!m.FtpDirectory.empty()) Exec(m, "CD " + m.FtpDirectory);
}

bool PutFile(Molvar& m, const std::string& localPath, const std::string& remoteName) {
  m.frmFtpSetup.txtFTPinfo.Text = "Uploading...";
  const bool sent = Exec(m, "PUT " + Quoted(localPath) + " " + Quoted(remoteName));
  // The listing's outcome does not change the result of the put.
  if (WindowIsWide(m)) Exec(m, "DIR");
  return sent;
}

void UploadLastFile(Molvar& m, const std::string& path, int32_t count) {
  // The KML check comes before the empty-path and in-progress checks, so a non-KML path gets its
  // box even while another upload runs.
  if (!IsKmlFile(m, path)) {
    m.platform.MsgBox("You can only ftp KML files to a server.", "Sorry", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // Uploading blocks a second upload started by an event handler that runs during Exec's waits.
  if (path.empty() || m.Ftp.Uploading) return;
  m.Ftp.Uploading = true;
  const std::string name(FileNameOf(path));
  ChangeToFtpDirectory(m);
  // The AGW engine is not polled while the file travels.
  Timer& agwTimer = m.frmMain.tmrAgwTimer;
  // The timer's previous state is remembered and restored, rather than the timer being switched
  // on.
  const bool agwPolling = agwTimer.Enabled;
  if (m.ProgramMode == kModeAgw) agwTimer.Enabled = false;
  // The file travels under a temporary name, so the server never offers half of it; a refused
  // upload leaves the previous file in place.
  bool uploaded = PutFile(m, path, kUploadTempName);
  if (m.ProgramMode == kModeAgw) agwTimer.Enabled = agwPolling;
  // The rename runs only after a successful put, so the temporary file never replaces the old one
  // after a refused put.
  uploaded = uploaded && Exec(m, std::string("RENAME ") + kUploadTempName + " " + name);
  if (uploaded && m.ProgramMode == kModeRealTimeNmea) UploadWebLinkFile(m);
  m.Ftp.Uploading = false;
  if (!uploaded) {
    m.frmFtpSetup.txtFTPinfo.Text = " File " + name + " not uploaded ";
    return;
  }
  // No beep in real-time or AGW mode, where uploads repeat.
  if (m.ProgramMode != kModeRealTimeNmea && m.ProgramMode != kModeAgw) m.platform.Beep(1000, 300);
  std::string info = " File " + name + " uploaded to server ";
  // For example, count 3 gives " File name uploaded to server (3)"; a manual upload with count 0
  // shows no number.
  if (count > 0) info += "(" + IntToText(count) + ")";
  m.frmFtpSetup.txtFTPinfo.Text = info;
  TestLine(m, "Upload complete: File " + name + " uploaded to server " + m.FtpServer + ".\r\n");
}

void CloseFtp(Molvar& m) {
  // Nothing is sent while a command still runs or when there is no ready session.
  if (m.links.ftp == nullptr || m.links.ftp->StillExecuting() || m.FtpReady == 0) return;
  Exec(m, "CLOSE");
  // FtpReady is cleared whether or not CLOSE succeeded.
  m.FtpReady = 0;
  TestLine(m, "FTP server disconnecting...");
}

void UpdateConnectButton(Molvar& m) {
  auto& f = m.frmFtpSetup;
  const bool ready = m.FtpReady != 0;
  f.cmdConnect.Caption = ready ? "Disconnect" : "Connect";
  f.cmdConnect.ToolTipText = ready ? " Disconnect from the server " : " Connect to the server for ftp transfer ";
  f.cmdMore.Enabled = ready;
  f.cmdUploadButton.Enabled = ready;
}

std::string FtpStateText(int state) {
  switch (state) {
    case kFtpResolving: return " Resolving host";
    case kFtpResolved: return " Host resolved";
    case kFtpConnecting: return " Connecting...";
    case kFtpConnected: return " Connected";
    case kFtpTransferring: return " Transferring file...";
    case kFtpDisconnecting: return " Disconnecting...";
    case kFtpDisconnected: return " Disconnected";
    // The completion text starts on a new line in the test box.
    case kFtpResponseCompleted: return "\r\n Process complete.";
    default: return {};
  }
}

void Inet1_StateChanged(Molvar& m, int state) {
  std::string text = FtpStateText(state);
  FtpClient* client = m.links.ftp;
  // Any error marks the running command as failed. The warning box appears only while the user has
  // not answered "Yes" to suppressing warnings and the no-errors box is unchecked; the replaced
  // text still goes to the test box.
  if (state == kFtpError) {
    m.Ftp.CommandFailed = true;
    if (m.Ftp.WarningAnswer != kAnswerYes && client != nullptr) {
      text = "Connection message #" + IntToText(client->ResponseCode()) + ": " + client->ResponseInfo() +
             "\r\n\r\nSuppress these warnings?";
      if (!m.frmFtpSetup.chkNoErr.Checked()) {
        m.Ftp.WarningAnswer = m.platform.MsgBox(text, "Warning", MsgButtons::YesNo, MsgIcon::Exclamation);
      }
    }
  } else if (state == kFtpResponseCompleted && client != nullptr && WindowIsWide(m)) {
    ReadListing(m, *client);
  }
  if (!text.empty()) TestLine(m, text);
}

void InstallFtpUpload(Molvar& m) {
  // The lambda adapts UploadLastFile to the hook's call signature.
  m.UploadLastFile = [](Molvar& p, const std::string& path, int32_t count) { UploadLastFile(p, path, count); };
}

}  // namespace molvar
