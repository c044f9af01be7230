#pragma once
// One HTTP GET at a time, run off the caller's thread. The caller starts a request and waits with
// Platform::Wait until Done(), so window events keep running meanwhile; the results are read
// after that.
#include <string>

namespace molvar {

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Starts a GET of `url`; a request still running is cancelled first.
  virtual void Start(const std::string& url) = 0;
  // Ends a running request; Done() is true afterwards and Error() says it was cancelled.
  virtual void Cancel() = 0;
  // True when no request is running (also before the first one).
  virtual bool Done() const = 0;

  // The results of the finished request; read only once Done().
  // The HTTP status of the final response, 0 when none came.
  virtual int Status() const = 0;
  // The body of the final response (complete only when Error() is empty).
  virtual const std::string& Body() const = 0;
  // Why the transfer failed, in words for a status line; empty when it completed.
  virtual const std::string& Error() const = 0;
  // The response's Retry-After in seconds, -1 when it had none in seconds.
  virtual int RetryAfterSeconds() const = 0;
};

}  // namespace molvar
