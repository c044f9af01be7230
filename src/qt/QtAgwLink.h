#pragma once
// AgwLink over a QTcpSocket. Reads are done when asked (Receive), so it works with or without a
// running event loop; every wait is bounded by the caller's time-out.
#include <QTcpSocket>

#include "aprs/AgwFrames.h"
#include "platform/AgwLink.h"

namespace molvar {

class QtAgwLink : public AgwLink {
 public:
  bool Open(std::string_view host, uint16_t port, int timeoutMs) override;
  bool IsOpen() override;
  bool Send(const AgwFrame& frame) override;
  std::vector<AgwFrame> Receive(int timeoutMs) override;
  std::vector<std::string> TakeNotes() override;
  void Close() override;

 private:
  // Moves what the socket holds into the parser; ends the link when the stream broke or ended.
  void Drain();

  QTcpSocket socket_;
  AgwFrameParser parser_;
  std::vector<std::string> notes_;
};

}  // namespace molvar
