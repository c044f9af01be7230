/*
 * Checks the encoding helpers against hand-made byte strings. ClassifyText sorts a whole text as
 * ASCII, valid UTF-8 or 8-bit, Utf8SequenceLength and Utf8Character decode the sequence at the
 * start of a text, and Windows1252Byte maps a character to its code-page byte or to none.
 */
#include "core/Encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace molvar {
namespace {

TEST(ClassifyText, WholeTextIsUtf8OrEightBit) {
  struct Case {
    std::string text;
    TextKind kind;
  };
  // Strict UTF-8: overlong forms, surrogates, values above U+10FFFF and lead byte F5 all make the
  // text 8-bit, while 0x7F stays ASCII.
  const Case cases[] = {
      {"", TextKind::Ascii},
      {"plain, text\x7F", TextKind::Ascii},
      {"Z\xC3\xBCrich", TextKind::Utf8},
      {"\xE2\x82\xAC \xEF\xBF\xBF", TextKind::Utf8},
      {"\xF0\x9F\x99\x82", TextKind::Utf8},
      {"\xF4\x8F\xBF\xBF", TextKind::Utf8},         // U+10FFFF, the last character
      {"M\xFCnster", TextKind::EightBit},            // Latin-1
      {"Z\xC3\xBCrich M\xFCnster", TextKind::EightBit},  // one stray byte decides for the whole text
      {"\xC3", TextKind::EightBit},                  // truncated at the end
      {"\xE2\x82x", TextKind::EightBit},
      {"\xBC", TextKind::EightBit},                  // continuation byte alone
      {"\xC0\x80", TextKind::EightBit},              // overlong
      {"\xE0\x9F\xBF", TextKind::EightBit},
      {"\xF0\x8F\xBF\xBF", TextKind::EightBit},
      {"\xED\xA0\x80", TextKind::EightBit},          // surrogate
      {"\xF4\x90\x80\x80", TextKind::EightBit},      // beyond U+10FFFF
      {"\xF5\x80\x80\x80", TextKind::EightBit},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyText(c.text), c.kind) << c.text;
}

TEST(Utf8Character, DecodesEachLength) {
  struct Case {
    std::string text;
    std::size_t length;
    char32_t character;
  };
  const Case cases[] = {{"\xC2\x80", 2, 0x80},          {"\xDF\xBF", 2, 0x7FF},       {"\xE0\xA0\x80", 3, 0x800},
                        {"\xE2\x82\xAC", 3, 0x20AC},    {"\xEF\xBF\xBD", 3, 0xFFFD},  {"\xF0\x90\x80\x80", 4, 0x10000},
                        {"\xF0\x9F\x99\x82", 4, 0x1F642}, {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF}};
  // ASSERT on the length keeps Utf8Character from being called with a length that does not match
  // the sequence.
  for (const Case& c : cases) {
    ASSERT_EQ(Utf8SequenceLength(c.text), c.length) << c.text;
    EXPECT_EQ(Utf8Character(c.text, c.length), c.character) << c.text;
  }
}

// The code page's letters where Latin-1 has C1 controls; no byte for those controls or beyond.
TEST(Windows1252Byte, TheBlockAndItsGaps) {
  // ASCII and U+00FF map to themselves, while the euro sign and U+0178 take bytes in the 0x80–0x9F
  // block.
  const std::pair<char32_t, std::optional<unsigned char>> rows[] = {
      {U'A', 'A'}, {0xFF, 0xFF}, {0x20AC, 0x80}, {0x0178, 0x9F}, {0x0081, std::nullopt}, {0x0100, std::nullopt},
      {0x1F642, std::nullopt}};
  for (const auto& [character, byte] : rows) {
    EXPECT_EQ(Windows1252Byte(character), byte) << std::hex << static_cast<uint32_t>(character);
  }
}

}  // namespace
}  // namespace molvar
