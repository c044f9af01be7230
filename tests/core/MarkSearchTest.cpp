#include "core/MarkSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace molvar {
namespace {

// The word-at-a-time search must find what a byte loop finds, from every start in texts of every
// length, with bytes next to the wanted ones in value around them (where carries and borrows
// between lanes could mark a byte falsely).
TEST(FindEither, FindsWhatAByteLoopFinds) {
  std::mt19937 random(7);
  const std::string alphabet = std::string("<=;>\x3c\x3dx\x01\x00\xff\r\n\x0c\x0b", 14);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  int searches = 0;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int round = 0; round < 60; ++round) {
      std::string text(length, 'a');
      // Sparse or dense: a few wanted bytes among neighbours, or many.
      const std::size_t changes = round % 2 == 0 ? 2 : length;
      for (std::size_t k = 0; k < changes && length > 0; ++k) text[random() % length] = alphabet[pick(random)];
      for (const auto& [a, b] : {std::pair{'<', '='}, std::pair{'\r', '\n'}, std::pair{'<', '<'}}) {
        for (std::size_t from = 0; from <= length; ++from) {
          std::size_t expected = from;
          while (expected < length && text[expected] != a && text[expected] != b) ++expected;
          ASSERT_EQ(FindEither(text, from, a, b), expected) << "length " << length << " from " << from;
          ++searches;
        }
      }
    }
  }
  EXPECT_GT(searches, 70000);
}

// The first place of each mark, in any letter case, as a byte-by-byte search finds it: lines
// built from the marks in mixed case, pieces of them and bytes around them, so that marks overlap,
// stop short at the line's end and stand in the lanes where the eight-byte comparisons cut.
TEST(FindTags, FindWhatACaseFreeSearchFinds) {
  constexpr std::array<CaseFreeMark, 7> kMarks = {"<trkpt", "lat=", "</trkpt>", "<time>", "<t",
                                                  "<description>", "x-lat="};
  constexpr TagIndex<7> kIndex = IndexTags(kMarks);
  static_assert(Indexed(kIndex));
  const std::string bytes = std::string("<=/> \"'aZz\x80\xff\x00", 13);
  std::mt19937 random(11);
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const std::size_t pieces = random() % 8;
    for (std::size_t k = 0; k < pieces; ++k) {
      if (random() % 3 == 0) {
        line += bytes[random() % bytes.size()];
        continue;
      }
      const std::string_view mark = kMarks[random() % kMarks.size()].text();
      const std::size_t length = random() % 4 == 0 ? random() % mark.size() : mark.size();
      for (std::size_t c = 0; c < length; ++c) line += random() % 2 == 0 ? UpperChar(mark[c]) : mark[c];
    }
    const TagPlaces<7> place = FindTags(line, kIndex);
    for (std::size_t t = 0; t < kMarks.size(); ++t) {
      const long at = InStrNoCase(line, kMarks[t].text());
      const std::size_t expected = at == 0 ? std::string_view::npos : static_cast<std::size_t>(at - 1);
      ASSERT_EQ(place[t], expected) << "mark " << kMarks[t].text() << " in " << line;
      if (kMarks[t].text().front() == '<') {
        ASSERT_EQ(FindMark(line, kMarks[t]), expected) << "mark " << kMarks[t].text() << " in " << line;
      }
      if (expected != std::string_view::npos) ++found;
    }
  }
  EXPECT_GT(found, 20000);
}

}  // namespace
}  // namespace molvar
