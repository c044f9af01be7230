#pragma once
// An HttpClient for tests without a network: each Start takes the next scripted answer, done at
// once, and records the address asked for.
#include <deque>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace molvar::testing {

struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string error;
  int retryAfter = -1;
};

class ScriptedHttpClient final : public HttpClient {
 public:
  std::deque<HttpAnswer> answers;
  std::vector<std::string> requested;

  void Start(const std::string& url) override {
    requested.push_back(url);
    if (answers.empty()) {
      current_ = HttpAnswer{0, {}, "no answer scripted", -1};
    } else {
      current_ = std::move(answers.front());
      answers.pop_front();
    }
  }
  void Cancel() override {}
  bool Done() const override { return true; }
  int Status() const override { return current_.status; }
  const std::string& Body() const override { return current_.body; }
  const std::string& Error() const override { return current_.error; }
  int RetryAfterSeconds() const override { return current_.retryAfter; }

 private:
  HttpAnswer current_;
};

}  // namespace molvar::testing
