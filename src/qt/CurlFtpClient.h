#pragma once
// The FTP session on libcurl. One easy handle lives on the client's own thread and keeps its
// connection between commands, so the login happens once; a connection the server dropped is
// made again by the next command. Commands name paths relative to the session's folder, which the
// client keeps as an absolute path (the folder of the login, then every CD).
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FtpClient.h"

namespace molvar {

class CurlFtpClient : public FtpClient {
 public:
  CurlFtpClient();
  ~CurlFtpClient() override;
  CurlFtpClient(const CurlFtpClient&) = delete;
  CurlFtpClient& operator=(const CurlFtpClient&) = delete;

  void SetSettings(const FtpSessionSettings& settings) override;
  void Execute(std::string_view command) override;
  bool StillExecuting() override { return executing_.load(std::memory_order_acquire); }
  std::vector<int> TakeStateChanges() override;
  int ResponseCode() override;
  std::string ResponseInfo() override;
  std::string GetChunk(std::size_t size) override;
  bool Offers(FtpProtocol protocol) override { return LibraryOffers(protocol); }

  // Whether the installed libcurl can speak the protocol (TLS support, an SFTP back end).
  static bool LibraryOffers(FtpProtocol protocol);

  // The session's side, on the worker thread only.
  class Session;

 private:
  void WorkerLoop();
  void Report(int state);
  void Fail(int code, std::string info);
  void SetListing(std::string listing);
  void Run(const std::string& command, const FtpSessionSettings& settings);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::string> pending_;
  bool stopping_ = false;
  std::atomic<bool> executing_{false};
  std::atomic<bool> abort_{false};
  FtpSessionSettings settings_;
  std::vector<int> states_;
  int responseCode_ = 0;
  std::string responseInfo_;
  std::string listing_;
  std::size_t listingRead_ = 0;

  std::unique_ptr<Session> session_;  // worker thread only
  std::thread worker_;                // last: it starts once everything above exists
};

}  // namespace molvar
