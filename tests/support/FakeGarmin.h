#pragma once
// A Garmin receiver for tests, written from the public Garmin serial protocol: link protocol L001,
// command protocol A010, product data and protocol capability array, track transfer by A300 (D300
// records) or A301 (D310 header, D301 records). It answers the host's bytes with its own bytes;
// every packet sent waits for the host's ACK, a NAK sends it again.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace molvar::testing {

struct FakeTrackPoint {
  int32_t latitude = 0;   // semicircles
  int32_t longitude = 0;  // semicircles
  uint32_t seconds = 0;   // since 1989-12-31 00:00:00 UTC
  float altitude = 0;     // D301 only
  bool newSegment = false;
};

struct FakeGarminOptions {
  bool d301 = true;              // A301 with a D310 header and 24-byte D301 records, else A300/D300
  int recordSize = 0;            // a record size to send instead of the protocol's (unknown layouts)
  bool stopAfterHeader = false;  // sends the records count and the header, then falls silent
  bool nakTrackCommand = false;
  bool omitTransferComplete = false;  // the records, then silence  // answers the track command with a NAK
  std::string description = "eTrex Legend Software Version 3.70";
  std::vector<std::string> moreStrings = {"Americas Autoroute", "Basemap 2.01"};
  uint16_t productId = 411;
};

// Semicircles of a degree value, as the receiver stores positions.
int32_t ToSemicircles(double degrees);

class FakeGarmin {
 public:
  FakeGarmin(std::vector<FakeTrackPoint> track, FakeGarminOptions options);
  // Bytes from the host; what the receiver sends in answer goes to `send`.
  void Receive(std::string_view bytes);
  std::function<void(std::string_view)> send;

  // Both safe to read from another thread while the receiver runs on its own.
  bool poweredOff() const { return poweredOff_; }
  int packetsAcknowledged() const { return acknowledged_; }
  std::vector<int> commandsReceived;

 private:
  void Packet(uint8_t id, const std::string& data);
  void Queue(uint8_t id, std::string data);
  void SendNext();
  void Ack(uint8_t id);
  std::string Record(const FakeTrackPoint& p) const;

  std::vector<FakeTrackPoint> track_;
  FakeGarminOptions options_;
  std::string frame_;
  int state_ = 0;
  std::deque<std::string> queue_;  // frames waiting for their turn
  std::string awaitingAck_;        // the frame sent last, until the host acknowledges it
  std::atomic<bool> poweredOff_{false};
  std::atomic<int> acknowledged_{0};
};

// A stuffed frame of any packet, built independently of the program's own packet code.
std::string FakeGarminFrame(uint8_t id, std::string_view data);

}  // namespace molvar::testing
