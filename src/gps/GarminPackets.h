#pragma once
// The Garmin serial packet layer: frames (DLE, id, size, data, checksum, DLE, ETX, with every
// 16 inside doubled), the receive-side frame assembler, and the packets of a track download and
// of the product inquiry. Packet strings are indexed as received: position 1 the leading DLE,
// 2 the id, 3 the size, 4 the first data byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace molvar {

inline constexpr char kDle = 16;
inline constexpr char kEtx = 3;

enum GarminPacketId : uint8_t {
  kPidAck = 6,
  kPidCommand = 10,
  kPidTransferComplete = 12,
  kPidNak = 21,
  kPidRecords = 27,
  kPidTrackPoint = 34,
  kPidTrackHeader = 99,
  kPidCapabilities = 253,
  kPidProductRequest = 254,
  kPidProductData = 255,
};

enum GarminCommand : uint8_t { kCmdTransferTrack = 6, kCmdTurnOff = 8 };

// What a received packet is, in the order the tests are made.
enum class GarminClass : int16_t {
  None = -1,
  CommandAck = 0,
  Records = 1,
  TrackPoint = 2,
  TransferComplete = 3,
  ProductAck = 4,
  ProductData = 5,
  Capabilities = 6,
  TrackHeader = 7,
  Nak = 8,
  Ack = 9,
};

// The two-byte-data packet sent to the receiver: id, size 2, low byte of `word`, 0, checksum.
// Not stuffed: the ids and words sent never make a 16.
std::string GarminCommandFrame(uint8_t id, uint16_t word);
// The product request: DLE, 254, 0, 2, DLE, ETX.
std::string GarminProductRequestFrame();

// Any packet, stuffed, for receivers in tests and for hosts that send data.
std::string GarminFrame(uint8_t id, std::string_view data);

// Feeds one received character to the assembler (state and buffer are the link's RxState and
// RxBuffer). A whole frame, still stuffed, when this character ended one.
std::optional<std::string> AssembleGarminFrame(int16_t& state, std::string& buffer, char c);

// Removes the doubling of DLE inside a frame.
std::string UnstuffGarminFrame(std::string_view frame);

GarminClass ClassifyGarminPacket(std::string_view packet);

// The data word at positions 4 and 5; 0 when the packet is shorter.
uint16_t GarminDataWord(std::string_view packet);

// A track point record, decoded. `layout` 1 for data size 13, 2 for more than 20, else 0.
struct GarminTrackRecord {
  int16_t layout = 0;
  double latitude = 0;   // degrees
  double longitude = 0;  // degrees
  uint32_t seconds = 0;  // since 1989-12-31 00:00:00 UTC; 0 and 0xFFFFFFFF mean no time
  std::optional<float> altitude;  // layout 2 only
  uint8_t newSegment = 0;
};
// Nothing when the record's size fits no layout.
std::optional<GarminTrackRecord> DecodeTrackRecord(std::string_view packet);

// " " + the product number.
std::string GarminProductIdText(std::string_view packet);
// " " + the strings of the product data (NUL separated, up to the checksum) + the truncation note.
std::string GarminProductDescription(std::string_view packet);
// The further product strings after the first, each on its own line; "none" without a NUL.
std::string GarminMapList(std::string_view description);
// "L001 A010 D300 " from a capability array.
std::string GarminProtocolList(std::string_view packet);

// "tag: 16 254 0 2 16 3" with a blank before each decimal byte value.
std::string GarminHexDump(std::string_view tag, std::string_view bytes);

}  // namespace molvar
