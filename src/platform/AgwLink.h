#pragma once
// The TCP link to an AGW packet engine (any program serving the AGWPE TCP API, such as Dire Wolf).
// Frames travel whole: the implementation cuts the byte stream into frames and drops what it
// cannot frame, noting why.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

// One AGWPE frame: the 36-byte header's fields and the data that follows it.
struct AgwFrame {
  uint8_t port = 0;  // 0-based radio port
  char kind = 0;     // 'R' version, 'X' register, 'G' ports, 'm' monitor toggle, 'U' monitored UI frame...
  uint8_t pid = 0;
  std::string from;  // call signs, at most 10 characters each
  std::string to;
  std::string data;
  uint32_t user = 0;
};

class AgwLink {
 public:
  virtual ~AgwLink() = default;

  // Connects to host:port within `timeoutMs` (a link still open is closed first). False when no
  // engine listens there.
  virtual bool Open(std::string_view host, uint16_t port, int timeoutMs) = 0;
  // False once the engine has closed the connection (or it was never opened).
  virtual bool IsOpen() = 0;
  // False when the link is closed or the write failed.
  virtual bool Send(const AgwFrame& frame) = 0;
  // The whole frames received so far, in order. When none is waiting it waits up to `timeoutMs`
  // (0: only what has already arrived).
  virtual std::vector<AgwFrame> Receive(int timeoutMs) = 0;
  // Why frames were dropped since the last call ("AGW frame dropped: ..."), for the test box.
  virtual std::vector<std::string> TakeNotes() = 0;
  virtual void Close() = 0;
};

}  // namespace molvar
