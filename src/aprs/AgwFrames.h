#pragma once
// The AGWPE TCP API's frames as bytes: a 36-byte little-endian header (port, kind, pid, two
// 10-byte call signs, data length, user word) followed by the data. Pure code: the links feed it
// the bytes they read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AgwLink.h"

namespace molvar {

inline constexpr std::size_t kAgwHeaderSize = 36;
// No frame of the engine comes near this; a larger length means the stream is not AGWPE.
inline constexpr uint32_t kAgwMaxDataLength = 64 * 1024;

std::string EncodeAgwFrame(const AgwFrame& frame);

// The requests this client sends.
AgwFrame AgwVersionRequest();                         // 'R': the engine answers while it runs
AgwFrame AgwRegisterRequest(std::string_view call);  // 'X': registers the own call sign
AgwFrame AgwPortsRequest();                           // 'G': the engine's radio ports
AgwFrame AgwMonitorToggle();                          // 'm': monitoring on, or off when it was on

// Cuts a byte stream into frames. A header whose data length is above kAgwMaxDataLength leaves
// the stream unreadable: the parser notes it, drops everything and reads nothing more until
// Reset (the link reconnects).
class AgwFrameParser {
 public:
  void Feed(std::string_view bytes);
  // The stream ended: a frame left incomplete is dropped with a note.
  void Finish();
  void Reset();
  bool Broken() const { return broken_; }
  std::vector<AgwFrame> TakeFrames();
  std::vector<std::string> TakeNotes();

 private:
  std::string pending_;
  std::size_t start_ = 0;  // first byte of pending_ not yet framed
  std::vector<AgwFrame> frames_;
  std::vector<std::string> notes_;
  bool broken_ = false;
};

struct AgwVersion {
  uint32_t major = 0, minor = 0;
};
// An 'R' reply's two words; nothing for another frame or a short one.
std::optional<AgwVersion> ParseVersionReply(const AgwFrame& frame);

// A 'G' reply's port descriptions ("Port1 first soundcard mono"), in order; an entry reading
// "INVALID CHANNEL" is a port that does not exist and is left out.
std::vector<std::string> ParsePortsReply(const AgwFrame& frame);

// A monitored frame ('U') split into its parts: the engine's text line
// " 1:Fm SRC To DEST Via DIGI1,DIGI2 <UI pid=F0 Len=47 PF=0 >[13:03:53]\r" and the information
// field after it, taken by its length (it may hold CR).
struct AgwMonitored {
  int port = 0;  // 0-based, from the header
  std::string source, destination, path;  // path empty without " Via "
  std::string time;                       // "13:03:53", the engine's local decode time
  std::string info;
};
// Nothing when the frame is no UI frame or its text cannot be read.
std::optional<AgwMonitored> ParseMonitorFrame(const AgwFrame& frame);

}  // namespace molvar
