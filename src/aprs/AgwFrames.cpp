/*
 * Encodes and decodes AGWPE frames: a fixed 36-byte header of little-endian words and call fields
 * at fixed offsets, then the data. EncodeAgwFrame builds that layout, and the request helpers fill
 * in only the kind, plus the call for registration. AgwFrameParser collects incoming bytes in
 * pending_ and cuts whole frames from start_ onward. Frames are handed out through TakeFrames and
 * problems through TakeNotes. Finish is meant for the end of a stream and Reset for a new
 * connection. The Parse functions read the data of 'R', 'G' and 'U' frames once they are framed.
 */
#include "aprs/AgwFrames.h"

#include <algorithm>
#include <utility>

#include "core/Numbers.h"

namespace molvar {
namespace {

// Byte offsets within the header: from-call at 8, to-call at 18, data length at 28, user word at
// 32.
constexpr std::size_t kCallField = 10;
constexpr std::size_t kFromAt = 8, kToAt = 18, kLengthAt = 28, kUserAt = 32;

// Least significant byte first: 300 (0x012C) becomes 2C 01 00 00.
void PutWord(std::string& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inverse of PutWord: the byte at at+3 is shifted in first and ends up highest.
uint32_t WordAt(std::string_view bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Overwrites at most 9 bytes of the zeroed field, so a 12-character call keeps only its first 9.
void PutCall(std::string& out, std::size_t at, std::string_view call) {
  // One byte stays NUL: the engine reads the field as a C string.
  out.replace(at, std::min(call.size(), kCallField - 1), call.substr(0, kCallField - 1));
}

// The call ends at the first NUL, or after all 10 bytes when the field has none.
std::string CallAt(std::string_view bytes, std::size_t at) {
  std::string_view field = bytes.substr(at, kCallField);
  const std::size_t nul = field.find('\0');
  if (nul != std::string_view::npos) field = field.substr(0, nul);
  return std::string(field);
}

AgwFrame Request(char kind) {
  AgwFrame f;
  f.kind = kind;
  return f;
}

// The text between `key` and the next blank, from `from` on; empty when `key` is absent.
std::string_view WordAfter(std::string_view text, std::string_view key, std::size_t from = 0) {
  const std::size_t at = text.find(key, from);
  if (at == std::string_view::npos) return {};
  std::string_view rest = text.substr(at + key.size());
  // With no blank after the key, find gives npos and the whole rest is kept.
  return rest.substr(0, rest.find(' '));
}

}  // namespace

std::string EncodeAgwFrame(const AgwFrame& frame) {
  // The header starts as all NUL, so bytes 1-3, 5 and 7 and the unused call bytes stay zero.
  std::string out(kAgwHeaderSize, '\0');
  out[0] = static_cast<char>(frame.port);
  out[4] = frame.kind;
  out[6] = static_cast<char>(frame.pid);
  PutCall(out, kFromAt, frame.from);
  PutCall(out, kToAt, frame.to);
  PutWord(out, kLengthAt, static_cast<uint32_t>(frame.data.size()));
  PutWord(out, kUserAt, frame.user);
  out += frame.data;
  return out;
}

AgwFrame AgwVersionRequest() { return Request('R'); }
AgwFrame AgwPortsRequest() { return Request('G'); }
AgwFrame AgwMonitorToggle() { return Request('m'); }

AgwFrame AgwRegisterRequest(std::string_view call) {
  AgwFrame f = Request('X');
  f.from = std::string(call);
  return f;
}

void AgwFrameParser::Feed(std::string_view bytes) {
  // Once broken, incoming bytes are ignored until Reset.
  if (broken_) return;
  pending_.append(bytes);
  // The length is checked as soon as a header is whole, so a bad length is caught before any of
  // its data is waited for.
  while (pending_.size() - start_ >= kAgwHeaderSize) {
    const std::string_view head = std::string_view(pending_).substr(start_, kAgwHeaderSize);
    const uint32_t length = WordAt(head, kLengthAt);
    if (length > kAgwMaxDataLength) {
      notes_.push_back("AGW frame dropped: data length " + IntToText(length) + " is above " +
                       IntToText(kAgwMaxDataLength) + "; the connection is reset");
      pending_.clear();
      start_ = 0;
      broken_ = true;
      return;
    }
    // Data still incomplete: the bytes stay for the next Feed. A header with length 10 and 40
    // bytes pending waits for 6 more.
    if (pending_.size() - start_ < kAgwHeaderSize + length) break;
    AgwFrame f;
    f.port = static_cast<uint8_t>(head[0]);
    f.kind = head[4];
    f.pid = static_cast<uint8_t>(head[6]);
    f.from = CallAt(head, kFromAt);
    f.to = CallAt(head, kToAt);
    f.user = WordAt(head, kUserAt);
    // The data is copied out, so a later erase of pending_ does not touch the frame.
    f.data = pending_.substr(start_ + kAgwHeaderSize, length);
    frames_.push_back(std::move(f));
    start_ += kAgwHeaderSize + length;
  }
  // Drop what has been framed once it is a good part of the buffer, not per frame.
  if (start_ > 4096 || start_ == pending_.size()) {
    // start_ returns to 0 with the erase, so it stays an offset into pending_.
    pending_.erase(0, start_);
    start_ = 0;
  }
}

void AgwFrameParser::Finish() {
  const std::size_t left = pending_.size() - start_;
  if (!broken_ && left > 0) {
    // Fewer than 36 bytes left means the header itself was cut; otherwise the header was whole but
    // its data was not.
    notes_.push_back(left < kAgwHeaderSize
                         ? "AGW frame dropped: header cut short (" + IntToText(static_cast<long long>(left)) + " of 36 bytes)"
                         : "AGW frame dropped: data cut short");
  }
  pending_.clear();
  start_ = 0;
}

// Unlike Finish, this clears broken_. Frames and notes not yet taken are kept.
void AgwFrameParser::Reset() {
  pending_.clear();
  start_ = 0;
  broken_ = false;
}

// exchange hands over the collected vector and leaves an empty one, so each frame is taken once.
std::vector<AgwFrame> AgwFrameParser::TakeFrames() { return std::exchange(frames_, {}); }
std::vector<std::string> AgwFrameParser::TakeNotes() { return std::exchange(notes_, {}); }

std::optional<AgwVersion> ParseVersionReply(const AgwFrame& frame) {
  // Major and minor are the first two little-endian words of the data.
  if (frame.kind != 'R' || frame.data.size() < 8) return std::nullopt;
  return AgwVersion{WordAt(frame.data, 0), WordAt(frame.data, 4)};
}

std::vector<std::string> ParsePortsReply(const AgwFrame& frame) {
  std::vector<std::string> ports;
  if (frame.kind != 'G') return ports;
  std::string_view text(frame.data);
  text = text.substr(0, text.find('\0'));
  // The first field is the count, which the engine does not keep in step with the entries.
  std::size_t at = text.find(';');
  // For "2;Port1 a;Port2 INVALID CHANNEL;", the entries follow the count's ';'; only "Port1 a" is
  // kept, and the loop stops at the final ';' because at+1 reaches the size.
  while (at != std::string_view::npos && at + 1 < text.size()) {
    const std::size_t end = text.find(';', at + 1);
    const std::string_view entry = text.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
    if (!entry.empty() && entry.find("INVALID CHANNEL") == std::string_view::npos) ports.emplace_back(entry);
    at = end;
  }
  return ports;
}

std::optional<AgwMonitored> ParseMonitorFrame(const AgwFrame& frame) {
  if (frame.kind != 'U') return std::nullopt;
  const std::string_view data(frame.data);
  // The address line is everything before " <UI"; frames without it are not read.
  const std::size_t ui = data.find(" <UI");
  if (ui == std::string_view::npos) return std::nullopt;
  const std::string_view line = data.substr(0, ui);
  AgwMonitored mon;
  mon.port = frame.port;
  mon.source = std::string(WordAfter(line, "Fm "));
  mon.destination = std::string(WordAfter(line, " To "));
  if (mon.source.empty() || mon.destination.empty()) return std::nullopt;
  const std::size_t via = line.find(" Via ");
  // The path runs from after " Via " to the end of the address line, e.g. "DIGI1,DIGI2".
  if (via != std::string_view::npos) mon.path = std::string(line.substr(via + 5));

  // Len= is searched for only after " <UI", so the address text cannot supply it.
  const std::string_view lengthText = WordAfter(data, "Len=", ui);
  double length = 0;
  // The negated comparison refuses negative lengths and NaN alike.
  if (lengthText.empty() || !TryParseNumber(lengthText, length) || !(length >= 0)) return std::nullopt;
  const std::size_t close = data.find("]\r", ui);
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t open = data.rfind('[', close);
  // The time is taken only when its '[' lies after " <UI"; otherwise it stays empty.
  if (open != std::string_view::npos && open > ui) mon.time = std::string(data.substr(open + 1, close - open - 1));
  // The info may hold CR; a NUL inside it cut the engine's text, so the length is an upper bound.
  // A damaged length may exceed any size: it is bounded by the frame before it becomes one.
  const std::size_t rest = data.size() - (close + 2);
  // Len=47 with 30 bytes after "]\r" takes 30; with 60 bytes after it, 47.
  std::string_view info =
      data.substr(close + 2, length < static_cast<double>(rest) ? static_cast<std::size_t>(length) : rest);
  const std::size_t nul = info.find('\0');
  if (nul != std::string_view::npos) info = info.substr(0, nul);
  mon.info = std::string(info);
  return mon;
}

}  // namespace molvar
