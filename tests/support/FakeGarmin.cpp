/*
 * Plays a Garmin receiver on the far end of a serial link. Receive unstuffs the host's frames byte
 * by byte and hands each packet to Packet, which answers with ACKs sent at once and with data
 * frames put on a queue. SendNext keeps only one queued frame in flight, in awaitingAck_, until
 * the host's ACK releases the next one or a NAK repeats it. Record lays out track points as D300
 * or D301 as the options choose, and FakeGarminFrame stuffs and checksums each frame that leaves.
 */
#include "support/FakeGarmin.h"

#include <cmath>
#include <cstring>

namespace molvar::testing {
namespace {

constexpr char kDle = 0x10;
constexpr char kEtx = 0x03;

// Little-endian, low byte first: Word(0x0102) is the bytes 0x02 0x01, and Long sends the low word
// before the high word.
std::string Word(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Long(uint32_t v) { return Word(static_cast<uint16_t>(v & 0xFFFF)) + Word(static_cast<uint16_t>(v >> 16)); }
// The float's IEEE bits as they lie in memory, sent through Long so their byte order matches the
// other fields.
std::string Float(float f) {
  uint32_t raw = 0;
  std::memcpy(&raw, &f, sizeof raw);
  return Long(raw);
}

}  // namespace

// 2^31 semicircles make 180 degrees, so 45 degrees gives 536870912 after rounding to the nearest
// integer.
int32_t ToSemicircles(double degrees) { return static_cast<int32_t>(std::lround(degrees * 2147483648.0 / 180.0)); }

std::string FakeGarminFrame(uint8_t id, std::string_view data) {
  std::string body;
  body += static_cast<char>(id);
  body += static_cast<char>(data.size());
  body += data;
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  // The checksum makes id, size, data and checksum add up to zero modulo 256. For an ACK of packet
  // 254 the sum is 6+2+254+0 = 262, whose low byte is 6, so the checksum is 250.
  body += static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF);
  std::string frame(1, kDle);
  for (char c : body) {
    frame += c;
    // Stuffing covers size, data and checksum as well as the id; only the opening and closing DLE
    // stay single.
    if (c == kDle) frame += c;
  }
  frame += kDle;
  frame += kEtx;
  return frame;
}

FakeGarmin::FakeGarmin(std::vector<FakeTrackPoint> track, FakeGarminOptions options)
    : track_(std::move(track)), options_(std::move(options)) {}

void FakeGarmin::Receive(std::string_view bytes) {
  // The host's frames: DLE id size data checksum DLE ETX, a doubled DLE inside.
  for (char c : bytes) {
    // State 0 skips bytes until a DLE, state 1 collects the frame, and state 2 has just seen a DLE
    // and decides whether it was doubled or ends the frame.
    switch (state_) {
      case 0:
        if (c == kDle) {
          frame_.clear();
          state_ = 1;
        }
        break;
      case 1:
        if (c == kDle) {
          state_ = 2;
        } else {
          frame_ += c;
        }
        break;
      default:
        if (c == kDle) {
          frame_ += c;
          state_ = 1;
        } else {
          // A DLE followed by anything but DLE ends the frame. Only ETX with at least id, size and
          // checksum delivers it, and the data passed on is the bytes between the size byte and
          // the checksum.
          state_ = 0;
          if (c == kEtx && frame_.size() >= 3) {
            const auto id = static_cast<uint8_t>(frame_[0]);
            Packet(id, frame_.substr(2, frame_.size() - 3));
          }
        }
        break;
    }
  }
}

void FakeGarmin::Packet(uint8_t id, const std::string& data) {
  const int first = data.empty() ? -1 : static_cast<unsigned char>(data[0]);
  if (id == 6) {  // ACK of what we sent last
    // An ACK that arrives with nothing in flight changes nothing and is not counted.
    if (!awaitingAck_.empty()) {
      awaitingAck_.clear();
      ++acknowledged_;
      SendNext();
    }
    return;
  }
  if (id == 21) {  // NAK: once more
    if (!awaitingAck_.empty()) send(awaitingAck_);
    return;
  }
  if (id == 254) {  // product request
    Ack(id);
    // Product id, software version 370, then NUL-terminated strings. The capability array goes in
    // a second queued frame, so the host must ACK the first before it gets the second.
    std::string product = Word(options_.productId) + Word(370) + options_.description + std::string(1, '\0');
    for (const std::string& s : options_.moreStrings) product += s + std::string(1, '\0');
    Queue(255, product);
    const std::string track = options_.d301 ? "A301D310D301" : "A300D300";
    std::string caps;
    for (std::string_view entry : {std::string_view("P000"), std::string_view("L001"), std::string_view("A010")}) {
      caps += entry[0];
      // Each capability is a tag letter and a 16-bit number: "A301" becomes 'A' followed by
      // Word(301).
      caps += Word(static_cast<uint16_t>(std::stoi(std::string(entry.substr(1)))));
    }
    for (std::size_t i = 0; i + 4 <= track.size(); i += 4) {
      caps += track[i];
      caps += Word(static_cast<uint16_t>(std::stoi(track.substr(i + 1, 3))));
    }
    Queue(253, caps);
    SendNext();
    return;
  }
  if (id == 10) {  // command
    commandsReceived.push_back(first);
    // The NAK goes out instead of the ACK, and nothing is queued.
    if (first == 6 && options_.nakTrackCommand) {
      send(FakeGarminFrame(21, Word(10)));
      return;
    }
    Ack(id);
    if (first == 8) {
      poweredOff_ = true;
      return;
    }
    if (first != 6) return;
    const std::size_t count = track_.size() + (options_.d301 ? 1 : 0);
    Queue(27, Word(static_cast<uint16_t>(count)));
    // Braces pick std::string's initializer-list constructor, so this prefix is two bytes, 1 and
    // 255.
    if (options_.d301) Queue(99, std::string{1, static_cast<char>(255)} + "ACTIVE LOG" + std::string(1, '\0'));
    if (!options_.stopAfterHeader) {
      for (const FakeTrackPoint& p : track_) Queue(34, Record(p));
      if (!options_.omitTransferComplete) Queue(12, Word(6));
    }
    SendNext();
    return;
  }
  Ack(id);  // anything else is acknowledged and ignored
}

std::string FakeGarmin::Record(const FakeTrackPoint& p) const {
  std::string r = Long(static_cast<uint32_t>(p.latitude)) + Long(static_cast<uint32_t>(p.longitude)) + Long(p.seconds);
  if (options_.d301) {
    r += Float(p.altitude) + Float(1.0e25f);  // altitude, depth unknown
    r += static_cast<char>(p.newSegment ? 1 : 0);
    r += std::string(3, '\0');  // padded to 24 bytes as receivers send it
  } else {
    r += static_cast<char>(p.newSegment ? 1 : 0);
  }
  // A nonzero recordSize pads the built record with zeros or cuts it to that length, whichever
  // format was built.
  if (options_.recordSize > 0) r.resize(static_cast<std::size_t>(options_.recordSize), '\0');
  return r;
}

void FakeGarmin::Queue(uint8_t id, std::string data) { queue_.push_back(FakeGarminFrame(id, data)); }

void FakeGarmin::SendNext() {
  if (!awaitingAck_.empty() || queue_.empty()) return;
  awaitingAck_ = queue_.front();
  queue_.pop_front();
  send(awaitingAck_);
}

// ACKs go out directly, outside the queue, and are never waited on.
void FakeGarmin::Ack(uint8_t id) { send(FakeGarminFrame(6, Word(id))); }

}  // namespace molvar::testing
