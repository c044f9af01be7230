#pragma once
// Finding marks in a line, eight bytes at a time: either of two characters, a lower-case mark in
// any letter case, and the first place of each of a set of tags in one pass over the line. The
// line readers call these for every line, mostly over a few dozen bytes, so the bytes are compared
// in a register rather than through a library call each, and the searches are inline.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/Text.h"

namespace molvar {

// The first place from `from` on holding `a` or `b`, or the text's size.
inline std::size_t FindEither(std::string_view s, std::size_t from, char a, char b) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL, kLows = ~kHighs;
    const uint64_t pa = kOnes * static_cast<unsigned char>(a), pb = kOnes * static_cast<unsigned char>(b);
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      const uint64_t xa = word ^ pa, xb = word ^ pb;
      // The lowest marked byte is exactly the first match (marks above it may be false).
      const uint64_t hit = (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHighs;
      if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit) / 8);
    }
    if (i < s.size() && s.size() >= 8) {
      // The last eight bytes, those before i masked off. Exact for every byte, so a match among
      // the masked ones cannot mark one after it.
      uint64_t word;
      std::memcpy(&word, s.data() + s.size() - 8, 8);
      const uint64_t xa = word ^ pa, xb = word ^ pb;
      const uint64_t zeroA = ~(((xa & kLows) + kLows) | xa | kLows);
      const uint64_t zeroB = ~(((xb & kLows) + kLows) | xb | kLows);
      const uint64_t hit = (zeroA | zeroB) & (~uint64_t{0} << (8 * (8 - (s.size() - i))));
      return hit != 0 ? s.size() - 8 + static_cast<std::size_t>(std::countr_zero(hit) / 8) : s.size();
    }
  }
  while (i < s.size() && s[i] != a && s[i] != b) ++i;
  return i;
}

// A lower-case mark prepared to be compared with a line eight bytes at a time in any letter case:
// its first and its last eight characters as little-endian words, with the case bit (0x20) in the
// lanes of letters, where a line byte matches the letter in either case.
class CaseFreeMark {
 public:
  static constexpr std::size_t kMaxSize = 16;

  constexpr CaseFreeMark() = default;
  constexpr CaseFreeMark(std::string_view mark) : text_(mark) {  // NOLINT: marks are written as literals
    for (std::size_t k = 0; k < mark.size() && k < 8; ++k) {
      head_ |= Lane(mark[k], k);
      headFold_ |= Fold(mark[k], k);
      headLanes_ |= uint64_t{0xFF} << (8 * k);
    }
    if (mark.size() > 8) {
      for (std::size_t k = 0; k < 8; ++k) {
        tail_ |= Lane(mark[mark.size() - 8 + k], k);
        tailFold_ |= Fold(mark[mark.size() - 8 + k], k);
      }
    }
  }
  constexpr CaseFreeMark(const char* mark) : CaseFreeMark(std::string_view(mark)) {}  // NOLINT

  constexpr std::string_view text() const { return text_; }
  constexpr std::size_t size() const { return text_.size(); }
  constexpr bool empty() const { return text_.empty(); }

  // Whether the mark stands at `at` (at most the line's size) in any letter case.
  bool At(std::string_view line, std::size_t at) const {
    const std::size_t room = line.size() - at;
    if (text_.size() > room) return false;
    if constexpr (std::endian::native == std::endian::little) {
      if (room >= 8) {
        if (((Word(line, at) | headFold_) & headLanes_) != head_) return false;
        return text_.size() <= 8 || (Word(line, at + text_.size() - 8) | tailFold_) == tail_;
      }
    }
    for (std::size_t k = 0; k < text_.size(); ++k) {
      if (LowerChar(line[at + k]) != text_[k]) return false;
    }
    return true;
  }

 private:
  static constexpr uint64_t Lane(char c, std::size_t k) { return uint64_t{static_cast<unsigned char>(c)} << (8 * k); }
  static constexpr uint64_t Fold(char c, std::size_t k) { return c >= 'a' && c <= 'z' ? uint64_t{0x20} << (8 * k) : 0; }
  static uint64_t Word(std::string_view line, std::size_t at) {
    uint64_t word;
    std::memcpy(&word, line.data() + at, 8);
    return word;
  }

  std::string_view text_;
  uint64_t head_ = 0, headFold_ = 0, headLanes_ = 0;
  uint64_t tail_ = 0, tailFold_ = 0;
};

// A mark CaseFreeMark compares correctly: lower case and at most two words long.
constexpr bool Comparable(const CaseFreeMark& mark) {
  for (const char c : mark.text()) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return mark.size() <= CaseFreeMark::kMaxSize;
}

// Where `mark` (lower case, beginning with "<") first stands in `text` in any letter case; npos
// when it does not.
inline std::size_t FindMark(std::string_view text, const CaseFreeMark& mark) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (mark.At(text, at)) return at;
  }
  return std::string_view::npos;
}

// The N marks looked for together on each line (empty ones are not wanted), with the tags that
// open with "<" indexed by the (lower-case) character after it, so a "<" on the line is compared
// with the few tags it can begin; the others (attributes) end with "=" and are compared where an
// "=" stands.
template <std::size_t N>
struct TagIndex {
  static_assert(N <= 16, "a tag is one bit of a 16-bit set");
  std::array<CaseFreeMark, N> marks;
  std::array<uint16_t, 256> bySecondChar{};  // bit t: tag t
  uint16_t angleTags = 0;
  uint16_t attributeTags = 0;
};

// Where each tag of one line first opens (0-based; npos when absent).
template <std::size_t N>
using TagPlaces = std::array<std::size_t, N>;

template <std::size_t N>
constexpr TagIndex<N> IndexTags(const std::array<CaseFreeMark, N>& marks) {
  TagIndex<N> index{marks};
  for (std::size_t t = 0; t < N; ++t) {
    const std::string_view mark = marks[t].text();
    const auto bit = static_cast<uint16_t>(1U << t);
    if (mark.size() >= 2 && mark.front() == '<') {
      index.angleTags |= bit;
      index.bySecondChar[static_cast<unsigned char>(mark[1])] |= bit;
    } else if (!mark.empty() && mark.back() == '=') {
      index.attributeTags |= bit;
    }
  }
  return index;
}

// Every mark is one the index can find.
template <std::size_t N>
constexpr bool Indexed(const TagIndex<N>& index) {
  for (std::size_t t = 0; t < N; ++t) {
    if (!index.marks[t].empty() && ((index.angleTags | index.attributeTags) >> t & 1U) == 0) return false;
  }
  return true;
}

// Where each mark first stands on the line (as a search for it in any letter case finds it), in
// one pass: every occurrence of a tag begins at a "<" and every occurrence of an attribute ends
// at an "=", so the first one is met at the first of those it fits.
// Inlined into the reader, which calls it for every line: out of line, the places would go
// through memory.
template <std::size_t N>
[[gnu::always_inline]] inline TagPlaces<N> FindTags(std::string_view line, const TagIndex<N>& index) {
  TagPlaces<N> place;
  place.fill(std::string_view::npos);
  const std::array<CaseFreeMark, N>& marks = index.marks;
  unsigned angles = index.angleTags;  // not found yet
  unsigned attributes = index.attributeTags;
  for (std::size_t at = FindEither(line, 0, '<', '='); at < line.size() && (angles | attributes) != 0;
       at = FindEither(line, at + 1, '<', '=')) {
    const char c = line[at];
    unsigned candidates = 0;
    if (c == '<' && at + 1 < line.size()) {
      candidates = index.bySecondChar[static_cast<unsigned char>(LowerChar(line[at + 1]))] & angles;
    } else if (c == '=') {
      candidates = attributes;
    }
    while (candidates != 0) {
      const auto t = static_cast<std::size_t>(std::countr_zero(candidates));
      candidates &= candidates - 1;
      if (c == '=' && at + 1 < marks[t].size()) continue;  // the attribute would begin before the line
      const std::size_t start = c == '<' ? at : at + 1 - marks[t].size();
      if (!marks[t].At(line, start)) continue;
      place[t] = start;
      angles &= ~(1U << t);
      attributes &= ~(1U << t);
    }
  }
  return place;
}

}  // namespace molvar
