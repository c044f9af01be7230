#pragma once
// An AgwLink for tests: an engine that answers 'R' while it is reachable and hands out the frames
// a test queues. It records what was sent and how often a connection was tried.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/AgwLink.h"

namespace molvar::testing {

class ScriptedAgwLink : public AgwLink {
 public:
  bool reachable = true;
  int refusedOpens = 0;  // the first opens that fail even when reachable (an engine starting up)
  int opens = 0;
  bool open = false;
  std::deque<AgwFrame> incoming;  // handed out by Receive while open
  std::vector<AgwFrame> sent;
  std::vector<std::string> notes;

  bool Open(std::string_view, uint16_t, int) override {
    ++opens;
    open = reachable && opens > refusedOpens;
    return open;
  }
  bool IsOpen() override { return open; }
  bool Send(const AgwFrame& frame) override {
    if (!open) return false;
    sent.push_back(frame);
    if (frame.kind == 'R') {
      AgwFrame reply;
      reply.kind = 'R';
      reply.data = std::string("\xD5\x07\0\0\x7F\0\0\0", 8);
      incoming.push_back(reply);
    } else if (frame.kind == 'G') {
      AgwFrame reply;
      reply.kind = 'G';
      reply.data = std::string("2;Port1 first soundcard mono;Port2 INVALID CHANNEL;\0", 52);
      incoming.push_back(reply);
    }
    return true;
  }
  std::vector<AgwFrame> Receive(int) override {
    std::vector<AgwFrame> out(incoming.begin(), incoming.end());
    incoming.clear();
    return out;
  }
  std::vector<std::string> TakeNotes() override { return std::exchange(notes, {}); }
  void Close() override { open = false; }

  int SentOf(char kind) const {
    int n = 0;
    for (const AgwFrame& f : sent) n += f.kind == kind ? 1 : 0;
    return n;
  }
};

// A 'U' frame as Dire Wolf sends it: header port 0-based, the text line, the info, CR NUL.
inline AgwFrame HeardFrame(int port, const std::string& source, const std::string& destination, const std::string& path,
                           const std::string& info, const std::string& time = "12:00:00") {
  AgwFrame f;
  f.port = static_cast<uint8_t>(port);
  f.kind = 'U';
  f.from = source;
  f.to = destination;
  f.data = " " + std::to_string(port + 1) + ":Fm " + source + " To " + destination + (path.empty() ? "" : " Via " + path) +
           " <UI pid=F0 Len=" + std::to_string(info.size()) + " PF=0 >[" + time + "]\r" + info + "\r" + std::string(1, '\0');
  return f;
}

}  // namespace molvar::testing
