/*
 * Checks and decodes UTF-8 and maps characters to Windows-1252 bytes. ClassifyText walks a text
 * once: it skips ASCII bytes and steps over each multi-byte sequence by the length
 * Utf8SequenceLength gives. It calls the text EightBit at the first byte that does not start a
 * well-formed sequence. Utf8Character then decodes a sequence of that known length without
 * checking it again, and Windows1252Byte gives each decoded character's byte, or nothing.
 */
#include "core/Encoding.h"

#include <array>
#include <cstdint>

namespace molvar {
namespace {

unsigned char Byte(std::string_view s, std::size_t k) { return static_cast<unsigned char>(s[k]); }

// The characters Windows-1252 puts at 0x80..0x9F; 0 where it leaves a byte undefined.
constexpr std::array<char16_t, 32> kWindows1252Block = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char b0 = Byte(s, 0);
  std::size_t n = 0;
  // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF never start a well-formed sequence, 0xC0 and 0xC1 because
  // they could only encode ASCII in two bytes. Continuation bytes are refused here too.
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4;
  else return 0;
  if (s.size() < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((Byte(s, k) & 0xC0) != 0x80) return 0;
  }
  // The lead byte alone cannot rule out every bad form; these four cases also need the range of
  // the second byte.
  const unsigned char b1 = Byte(s, 1);
  if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
  if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogates
  if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
  if (b0 == 0xF4 && b1 >= 0x90) return 0;  // beyond U+10FFFF
  return n;
}

char32_t Utf8Character(std::string_view s, std::size_t length) {
  static constexpr std::array<unsigned char, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // length must be 1..4; C3 A9, for example, gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = Byte(s, 0) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (Byte(s, k) & 0x3Fu);
  return c;
}

TextKind ClassifyText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && Byte(text, i) < 0x80) ++i;
  if (i == text.size()) return TextKind::Ascii;
  while (i < text.size()) {
    if (Byte(text, i) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(text.substr(i));
    if (n == 0) return TextKind::EightBit;
    i += n;
  }
  return TextKind::Utf8;
}

std::optional<unsigned char> Windows1252Byte(char32_t c) {
  // Below 0x80 and in 0xA0..0xFF a character is its own byte. The table entry at index k stands
  // for byte 0x80 + k, and a character above U+FFFF cannot be in the table.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  if (c > 0xFFFF) return std::nullopt;
  for (std::size_t k = 0; k < kWindows1252Block.size(); ++k) {
    if (kWindows1252Block[k] != 0 && kWindows1252Block[k] == c) return static_cast<unsigned char>(0x80 + k);
  }
  return std::nullopt;
}

}  // namespace molvar
