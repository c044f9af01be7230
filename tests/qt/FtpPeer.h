#pragma once
// A pyftpdlib server for one test: its own home folder and command log, a free loopback port, and
// the process ended by its PID when the test is done.
#include <optional>
#include <string>
#include <vector>

#include "qt/PtyPeer.h"
#include "support/TestProgram.h"

namespace molvar::testing {

struct FtpPeerOptions {
  bool refuseUploads = false;  // every STOR is answered "552 Disk full."
  std::string certificate;     // PEM with key and certificate: explicit TLS required
  int slowMs = 0;              // every MKD and STOR held this long before it runs
};

class FtpPeer {
 public:
  static constexpr const char* kUser = "pilot";
  static constexpr const char* kPassword = "secret";

  explicit FtpPeer(FtpPeerOptions options = {});

  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  // The server's home folder.
  std::string Home(std::string_view relative = "") const { return (home_.path() / relative).string(); }
  // The commands the server received so far (verb and argument, as sent).
  std::vector<std::string> Commands() const;
  // The same, one a line: for ExpectInOrder and failure messages.
  std::string CommandText() const;
  // Ends the server (its connections die with it) and starts a new one on the same port.
  void Restart();

 private:
  void Start(int port);

  FtpPeerOptions options_;
  TempFolder home_;
  TempFolder logFolder_;
  std::optional<Process> process_;
  int port_ = 0;
};

}  // namespace molvar::testing
