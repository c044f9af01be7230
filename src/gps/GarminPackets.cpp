/*
 * Builds and reads Garmin serial frames. When sending, frames are built with a checksum and, in
 * GarminFrame, DLE stuffing. When receiving, AssembleGarminFrame takes one character at a time and
 * keeps its state and buffer in the caller until a DLE ETX closes a frame; UnstuffGarminFrame then
 * collapses the doubled DLEs. ClassifyGarminPacket and the decoders read the result by 1-based
 * positions, with ByteAt returning -1 for any position past the end. The remaining functions
 * render product data, capability lists and raw bytes as text.
 */
#include "gps/GarminPackets.h"

#include "core/DateTime.h"
#include "core/Numbers.h"

namespace molvar {
namespace {

constexpr double kSemicirclesPerDegree = 11930464.7111111;  // 2^31 / 180

// The byte at 1-based `position`, or -1 past the end.
int ByteAt(std::string_view packet, std::size_t position) {
  // The unsigned char cast gives 0..255, so ids above 127 compare correctly against the enum
  // values.
  return position >= 1 && position <= packet.size() ? static_cast<unsigned char>(packet[position - 1]) : -1;
}

char Checksum(uint8_t id, std::string_view data) {
  // The sum covers id, size and data, and the checksum is its negation mod 256. For id 10 with
  // data {6, 0}: 10 + 2 + 6 + 0 = 18, checksum 238, and 18 + 238 = 256.
  unsigned sum = id + static_cast<unsigned>(data.size());
  for (char c : data) sum += static_cast<unsigned char>(c);
  // The outer mask turns a sum of 0 into checksum 0 rather than 256.
  return static_cast<char>((256 - (sum & 0xFF)) & 0xFF);
}

void AppendStuffed(std::string& out, char c) {
  out += c;
  if (c == kDle) out += c;
}

}  // namespace

std::string GarminCommandFrame(uint8_t id, uint16_t word) {
  // Only the low byte of the word is sent; the second data byte is always 0.
  const std::string data{static_cast<char>(word & 0xFF), '\0'};
  std::string frame{kDle, static_cast<char>(id), 2};
  frame += data;
  frame += Checksum(id, data);
  frame += kDle;
  frame += kEtx;
  return frame;
}

std::string GarminProductRequestFrame() {
  // The checksum here is 2: 254 + 0 = 254, and 256 - 254 = 2.
  return std::string{kDle, static_cast<char>(kPidProductRequest), 0, 2, kDle, kEtx};
}

std::string GarminFrame(uint8_t id, std::string_view data) {
  // Only the leading DLE and the closing DLE ETX are left unstuffed; id, size, data and checksum
  // are each doubled when they equal DLE.
  std::string frame(1, kDle);
  AppendStuffed(frame, static_cast<char>(id));
  AppendStuffed(frame, static_cast<char>(data.size()));
  for (char c : data) AppendStuffed(frame, c);
  AppendStuffed(frame, Checksum(id, data));
  frame += kDle;
  frame += kEtx;
  return frame;
}

// States: 0 waits for a DLE, 1 expects the id, 2 is inside the packet, 3 follows a DLE inside the
// packet.
std::optional<std::string> AssembleGarminFrame(int16_t& state, std::string& buffer, char c) {
  auto restart = [&] {
    buffer.clear();
    state = 0;
  };
  switch (state) {
    case 0:
      if (c == kDle) {
        buffer += c;
        state = 1;
      } else {
        restart();
      }
      break;
    case 1:
      // A DLE or ETX in the id position means the stream is out of step, so the opening DLE is
      // dropped as well.
      if (c == kDle || c == kEtx) {
        restart();
      } else {
        buffer += c;
        state = 2;
      }
      break;
    case 2:
      buffer += c;
      if (c == kDle) state = 3;
      break;
    default:  // 3: after a DLE inside the packet
      // Both DLEs stay in the buffer; the doubling is removed later by UnstuffGarminFrame.
      if (c == kDle) {
        buffer += c;
        state = 2;
      } else if (c == kEtx) {
        buffer += c;
        state = 0;
        std::string frame = std::move(buffer);
        // A moved-from string has no guaranteed contents, so the buffer is emptied for the next
        // frame.
        buffer.clear();
        return frame;
      } else {
        // A DLE followed by anything but DLE or ETX breaks the frame, and everything collected so
        // far is discarded.
        restart();
      }
      break;
  }
  return std::nullopt;
}

std::string UnstuffGarminFrame(std::string_view frame) {
  std::string packet;
  packet.reserve(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Each DLE DLE pair becomes one DLE, so four DLEs in a row become two; the closing DLE ETX is
    // kept.
    if (frame[i] == kDle && i + 1 < frame.size() && frame[i + 1] == kDle) ++i;
    packet += frame[i];
  }
  return packet;
}

GarminClass ClassifyGarminPacket(std::string_view packet) {
  const int id = ByteAt(packet, 2);
  const int size = ByteAt(packet, 3);
  const int first = ByteAt(packet, 4);
  // The order matters: acks naming a specific id are tested first, and the plain Ack, with 0 as
  // its first data byte, comes last.
  if (id == kPidAck && first == kPidCommand) return GarminClass::CommandAck;
  if (id == kPidRecords && size == 2) return GarminClass::Records;
  if (id == kPidTrackPoint) return GarminClass::TrackPoint;
  if (id == kPidTransferComplete && first == kCmdTransferTrack) return GarminClass::TransferComplete;
  if (id == kPidAck && first == kPidProductRequest) return GarminClass::ProductAck;
  if (id == kPidProductData) return GarminClass::ProductData;
  if (id == kPidCapabilities) return GarminClass::Capabilities;
  if (id == kPidTrackHeader) return GarminClass::TrackHeader;
  if (id == kPidNak) return GarminClass::Nak;
  if (id == kPidAck && first == 0) return GarminClass::Ack;
  return GarminClass::None;
}

uint16_t GarminDataWord(std::string_view packet) {
  // The word needs positions 4 and 5, which is five bytes.
  if (packet.size() < 5) return 0;
  return static_cast<uint16_t>(ReadBytesAsLong(packet, 4, 2));
}

std::optional<GarminTrackRecord> DecodeTrackRecord(std::string_view packet) {
  const int size = ByteAt(packet, 3);
  GarminTrackRecord r;
  // A size of 13 gives layout 1 and a size above 20 gives layout 2; sizes 14 to 20, and anything
  // below 13, are rejected.
  if (size == 13) {
    r.layout = 1;
  } else if (size > 20) {
    r.layout = 2;
  } else {
    return std::nullopt;
  }
  // The data must be all there: the size byte may promise more than the frame held.
  if (packet.size() < 3 + static_cast<std::size_t>(size)) return std::nullopt;
  // Converts semicircles to degrees: 2^30 semicircles divided by 2^31/180 gives 90 degrees.
  r.latitude = ReadBytesAsLong(packet, 4, 4) / kSemicirclesPerDegree;
  r.longitude = ReadBytesAsLong(packet, 8, 4) / kSemicirclesPerDegree;
  r.seconds = static_cast<uint32_t>(ReadBytesAsLong(packet, 12, 4));
  if (r.layout == 2) {
    r.altitude = ReadBytesAsSingle(packet, 16);
    // Size above 20 guarantees that position 24 exists, so ByteAt cannot return -1 here.
    r.newSegment = static_cast<uint8_t>(ByteAt(packet, 24));
  } else {
    // In layout 1 the segment flag is the 13th and last data byte, which the size check guarantees
    // is present.
    r.newSegment = static_cast<uint8_t>(ByteAt(packet, 16));
  }
  return r;
}

std::string GarminProductIdText(std::string_view packet) {
  return " " + IntToText(GarminDataWord(packet));
}

std::string GarminProductDescription(std::string_view packet) {
  std::string text = " ";
  if (packet.size() >= 8) {
    // The text starts at index 7, which is 1-based position 8. The first DLE from there marks
    // where the data ends, and the byte just before that DLE is the checksum, so it is left out.
    // For example, a DLE at index 20 keeps indexes 7 to 18. With no DLE, or a DLE at index 7, the
    // text is empty.
    const std::size_t dle = packet.find(kDle, 7);
    // Up to the character before the checksum.
    const std::size_t end = dle == std::string_view::npos || dle < 8 ? 7 : dle - 1;
    text.append(packet.substr(7, end - 7));
  }
  return text + " ** Note: map list is truncated **";
}

std::string GarminMapList(std::string_view description) {
  const std::size_t nul = description.find('\0');
  if (nul == std::string_view::npos) return "none";
  std::string list = "\n";
  // The string before the first NUL is skipped, and each later NUL becomes a line break.
  for (char c : description.substr(nul + 1)) list += c == '\0' ? '\n' : c;
  return list;
}

std::string GarminProtocolList(std::string_view packet) {
  std::string list;
  const int size = ByteAt(packet, 3);
  // Reads three bytes per entry: a tag character, then a two-byte number. Entries start at
  // positions 4, 7, … while the start is at most size + 1, so size 6 gives entries at 4 and 7. The
  // packet.size() test makes sure both number bytes are present.
  for (std::size_t i = 4; static_cast<int>(i) <= size + 1 && i + 2 <= packet.size(); i += 3) {
    list += packet[i - 1];
    // The "000" pattern pads each number to at least three digits.
    list += FormatPattern(ReadBytesAsLong(packet, static_cast<long>(i) + 1, 2), "000");
    list += ' ';
  }
  return list;
}

std::string GarminHexDump(std::string_view tag, std::string_view bytes) {
  std::string text(tag);
  text += ": ";
  for (char c : bytes) {
    text += ' ';
    // Each byte is written as a decimal value from 0 to 255.
    text += IntToText(static_cast<unsigned char>(c));
  }
  return text;
}

}  // namespace molvar
