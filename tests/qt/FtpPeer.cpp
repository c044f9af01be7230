/*
 * Runs a Python FTP server script as a child process for one test. The script gets the home
 * folder, the fixed credentials, a command-log path and flags taken from the options. Start reads
 * the port the server reports on its first output line, Restart relaunches the server on that
 * port, and Commands and CommandText read the log back.
 */
#include "qt/FtpPeer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace molvar::testing {

// Port 0 leaves the choice of port to the script, which reports it.
FtpPeer::FtpPeer(FtpPeerOptions options) : options_(std::move(options)) { Start(0); }

void FtpPeer::Start(int port) {
  std::vector<std::string> args = {std::string(MOLVAR_SOURCE_DIR) + "/tests/qt/ftp_server.py", "--port",
                                   std::to_string(port), "--home", Home(), "--user", kUser, "--password", kPassword,
                                   "--log", (logFolder_.path() / "commands.log").string()};
  if (options_.refuseUploads) args.push_back("--refuse-stor");
  if (options_.slowMs > 0) args.insert(args.end(), {"--slow-ms", std::to_string(options_.slowMs)});
  if (!options_.certificate.empty()) args.insert(args.end(), {"--cert", options_.certificate});
  process_.emplace(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", args);
  // The first line tells the port; a server that does not start in time fails the test.
  const std::string line = process_->ReadLine(15000);
  if (!line.starts_with("PORT ")) throw std::runtime_error("the FTP server did not start: " + line + process_->Stderr());
  // Skips the five characters of "PORT ", so "PORT 2121" gives 2121.
  port_ = std::stoi(line.substr(5));
}

void FtpPeer::Restart() {
  // Ends the old server before Start, so the port is free again for the new one.
  process_.reset();
  Start(port_);
}

std::vector<std::string> FtpPeer::Commands() const {
  std::ifstream in(logFolder_.path() / "commands.log");
  std::vector<std::string> commands;
  // Reads the log afresh on each call; if the log does not exist yet, the result is empty.
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  return commands;
}

std::string FtpPeer::CommandText() const {
  std::string text;
  for (const std::string& c : Commands()) text += c + "\n";
  return text;
}

}  // namespace molvar::testing
