#pragma once
// A line-oriented network source (gpsd): connect to host and port, receive whole lines through
// the callback on the user-interface thread, write a request, close. A connection that ends or
// fails is reported once through onClosed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace molvar {

class LineSource {
 public:
  virtual ~LineSource() = default;

  // Starts connecting; the result comes through onConnected or onClosed.
  virtual void Connect(const std::string& host, uint16_t port) = 0;
  virtual void Write(std::string_view text) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  std::function<void()> onConnected;
  std::function<void(const std::string& line)> onLine;  // without its line end
  std::function<void(const std::string& reason)> onClosed;
  // After each batch of the callbacks above: the window shows what they changed.
  std::function<void()> onDelivered;
};

}  // namespace molvar
