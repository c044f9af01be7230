#pragma once
// HttpClient over libcurl: each request runs on a thread the client owns; the caller's thread
// only starts it and reads the results once it is done.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/HttpClient.h"

namespace molvar {

struct HttpLimits {
  long connectTimeoutMs = 15000;
  long totalTimeoutMs = 60000;
  long maxRedirects = 5;
  std::size_t maxBodyBytes = std::size_t{4} << 20;
};

class CurlHttpClient final : public HttpClient {
 public:
  // `version` goes into the User-Agent "Molvar/<version>".
  explicit CurlHttpClient(std::string version, HttpLimits limits = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void Start(const std::string& url) override;
  void Cancel() override;
  bool Done() const override { return done_.load(std::memory_order_acquire); }
  int Status() const override { return status_; }
  const std::string& Body() const override { return body_; }
  const std::string& Error() const override { return error_; }
  int RetryAfterSeconds() const override { return retryAfter_; }

 private:
  void Run(std::stop_token stop, std::string url);

  std::string userAgent_;
  HttpLimits limits_;
  std::jthread worker_;
  std::atomic<bool> done_{true};
  // Written by the worker only while done_ is false.
  int status_ = 0;
  std::string body_;
  std::string error_;
  int retryAfter_ = -1;
};

}  // namespace molvar
