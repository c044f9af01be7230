/*
 * Parses the --ftp options and opens the FTP session for a live run. TakePublishOption consumes
 * one --ftp* argument and its value into PublishOptions. Publishing::Start loads the saved
 * settings, lets each given option override them, reads the password and pads the folder and web
 * path with slashes. It then installs a CurlFtpClient as m.links.ftp and tries the login at once.
 * The destructor closes the session only once SetInetParameters has succeeded.
 */
#include "live/LivePublishing.h"

#include <QCoreApplication>

#include <fstream>

#include "app/FtpSettingsFile.h"
#include "core/Numbers.h"
#include "net/Ftp.h"
#include "qt/QtPlatform.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

std::optional<FtpProtocol> ProtocolNamed(std::string_view name) {
  if (name == "ftp") return FtpProtocol::Plain;
  if (name == "ftps") return FtpProtocol::ExplicitTls;
  if (name == "sftp") return FtpProtocol::Sftp;
  return std::nullopt;
}

}  // namespace

bool TakePublishOption(const std::vector<std::string_view>& args, std::size_t& i, PublishOptions& options,
                       std::string& error) {
  const std::string_view arg = args[i];
  // Any argument that begins with "--ftp" is taken here and turns publishing on, even an unknown
  // one, which then gets the error at the end.
  if (!arg.starts_with("--ftp")) return false;
  options.enabled = true;
  if (arg == "--ftp") return true;
  if (i + 1 >= args.size()) {
    error = std::string(arg) + " needs a value";
    return true;
  }
  // The pre-increment moves i onto the value, so the caller carries on after it.
  const std::string value(args[++i]);
  if (arg == "--ftp-server") {
    options.server = value;
  } else if (arg == "--ftp-user") {
    options.user = value;
  } else if (arg == "--ftp-password-file") {
    options.passwordFile = value;
  } else if (arg == "--ftp-dir") {
    options.directory = value;
  } else if (arg == "--ftp-ca") {
    options.caFile = value;
  } else if (arg == "--ftp-protocol") {
    if (!ProtocolNamed(value)) error = "--ftp-protocol takes ftp, ftps or sftp";
    // The text is kept even when unknown; Start applies it only when ProtocolNamed knows it.
    options.protocol = value;
  } else if (arg == "--ftp-rate") {
    double rate = 0;
    // Zero passes this check, and negative numbers are refused.
    if (!TryParseNumber(value, rate) || rate < 0) error = "--ftp-rate takes a number of seconds";
    options.rate = rate;
  } else {
    error = "unknown option " + std::string(arg);
  }
  return true;
}

Publishing::~Publishing() {
  if (started_) CloseFtp(m_);
}

std::string Publishing::Start(const PublishOptions& options) {
  Molvar& m = m_;
  LoadFtpSettings(m);
  if (!options.server.empty()) m.FtpServer = options.server;
  if (!options.user.empty()) m.FtpUserName = options.user;
  if (!options.directory.empty()) m.FtpDirectory = options.directory;
  if (!options.caFile.empty()) m.Ftp.CaFile = options.caFile;
  if (const auto protocol = ProtocolNamed(options.protocol)) m.Ftp.Protocol = static_cast<int>(*protocol);
  // The rate is optional, so an explicit 0 still overrides the saved rate.
  if (options.rate) m.FtpUploadRate = *options.rate;
  if (!options.passwordFile.empty()) {
    std::ifstream in(options.passwordFile);
    if (!in || !std::getline(in, m.FtpPassword)) return "cannot read " + options.passwordFile;
    // A password file with CRLF line endings would otherwise leave '\r' in the password.
    if (!m.FtpPassword.empty() && m.FtpPassword.back() == '\r') m.FtpPassword.pop_back();
  }
  if (m.FtpServer.empty() || m.FtpUserName.empty() || m.FtpPassword.empty()) {
    return "--ftp needs a server, a user and a password (Molvar.ini or the --ftp options)";
  }
  // The folder as the window's connect leaves it: slashes on both sides.
  std::string& folder = m.FtpDirectory;
  // For example, "maps" becomes "/maps/".
  if (!folder.empty() && !folder.starts_with('/')) folder.insert(0, "/");
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  if (!m.FtpHttpPath.empty() && !m.FtpHttpPath.ends_with('/')) m.FtpHttpPath += '/';

  // Set before connecting, so InternetAvailable answers true from here on.
  platform_.online = true;
  client_ = std::make_unique<CurlFtpClient>();
  m.links.ftp = client_.get();
  InstallFtpUpload(m);
  m.frmMain.mnuAutoFtp(0).Checked = true;
  if (!SetInetParameters(m)) return "cannot connect to " + m.FtpServer;
  // Set only after the connection, so a refused login below still gets CloseFtp from the
  // destructor.
  started_ = true;
  // The login (and the folder) are tried now, so a wrong password ends the run before it starts.
  const bool reached = m.FtpDirectory.empty() ? Exec(m, "DIR") : Exec(m, "CD " + m.FtpDirectory);
  if (!reached) {
    return "the FTP server " + m.FtpServer + " refused the session: " + IntToText(client_->ResponseCode()) + " " +
           client_->ResponseInfo();
  }
  return {};
}

void LivePlatform::ProcessEvents() { QCoreApplication::processEvents(); }

bool LivePlatform::Wait(const std::function<bool()>& done, int timeoutMs) { return WaitOnEventLoop(done, timeoutMs); }

}  // namespace molvar
