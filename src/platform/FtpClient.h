#pragma once
// One FTP session driven by command texts ("DIR", "CD name", "PUT "local" "remote"", ...). A
// command runs off the caller's thread: Execute returns at once, StillExecuting tells when it is
// done, and the session's state changes queue up until the caller takes them on its own thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

// The transfer's states, as the FTP window's status handler numbers them.
enum FtpStateCode : int {
  kFtpNone = 0,
  kFtpResolving = 1,
  kFtpResolved = 2,
  kFtpConnecting = 3,
  kFtpConnected = 4,
  kFtpTransferring = 8,
  kFtpDisconnecting = 9,
  kFtpDisconnected = 10,
  kFtpError = 11,
  kFtpResponseCompleted = 12,
};

enum class FtpProtocol : int { Plain = 0, ExplicitTls = 1, Sftp = 2 };

struct FtpSessionSettings {
  FtpProtocol protocol = FtpProtocol::Plain;
  std::string host;
  int port = 0;  // 0: the protocol's own (21, or 22 for SFTP)
  std::string user;
  std::string password;
  // A server that does not answer within this long ends the command with an error.
  int requestTimeoutMs = 60000;
  // Certificates trusted for TLS; empty: the system's store.
  std::string caFile;
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;
  // Applies from the next command; a different server or user starts a new session.
  virtual void SetSettings(const FtpSessionSettings& settings) = 0;
  // Starts a command; ignored while another still executes.
  virtual void Execute(std::string_view command) = 0;
  virtual bool StillExecuting() = 0;
  // The state changes since the last call, oldest first.
  virtual std::vector<int> TakeStateChanges() = 0;
  // The last error: the server's reply code (0 when the server said nothing) and its text.
  virtual int ResponseCode() = 0;
  virtual std::string ResponseInfo() = 0;
  // The next part of the last listing, at most `size` characters; empty when all was read.
  virtual std::string GetChunk(std::size_t size) = 0;
  // The protocols this client can speak.
  virtual bool Offers(FtpProtocol protocol) = 0;
};

}  // namespace molvar
