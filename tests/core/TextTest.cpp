/*
 * Tests the text helpers: substring and search functions count positions from 1 and give an empty
 * text or 0 rather than failing at any boundary; trimming removes only spaces; case changes touch
 * only ASCII letters; SplitFields yields a Fields object whose count is capped at kMaxFields and
 * whose out-of-range indices read as empty. Each test is table-driven, and on failure it streams
 * the inputs or the row index next to the expected value.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace molvar {
namespace {

TEST(Substrings, AreSafeAtEveryBoundary) {
  struct Case {
    const char* text;
    // A length of -1 is a real length and gives an empty text; only -2 picks the two-argument Mid.
    int start, length;  // length -2: Mid without a length
    const char* want;
  } mids[] = {{"abcdef", 3, -2, "cdef"}, {"abcdef", 3, 2, "cd"},  {"abcdef", 0, 2, "ab"},    {"abcdef", -5, -2, "abcdef"},
              {"abcdef", 7, -2, ""},     {"abcdef", 100, 3, ""}, {"abcdef", 5, 100, "ef"}, {"abcdef", 2, -1, ""},
              {"", 1, 1, ""}};
  for (const auto& c : mids) {
    // Starts count from 1, so 3 in "abcdef" gives "cdef"; a start below 1 reads from the
    // beginning, and a start past the end gives "".
    EXPECT_EQ(c.length == -2 ? Mid(c.text, c.start) : Mid(c.text, c.start, c.length), c.want) << c.start << " " << c.length;
  }
  for (const auto& [got, want] : {std::pair{Left("abc", 2), "ab"}, {Left("abc", 9), "abc"}, {Left("abc", -1), ""},
                                   {Right("abc", 2), "bc"}, {Right("abc", 9), "abc"}, {Right("", 3), ""}}) {
    EXPECT_EQ(got, want);
  }
}

TEST(Find, OneBasedPositionsAndZeroWhenAbsent) {
  struct Case {
    int start;  // 1 for the form without a start
    const char* text;
    const char* wanted;
    int want;
  } rows[] = {{1, "hello world", "o", 5}, {6, "hello world", "o", 8}, {0, "hello", "h", 1}, {99, "hello", "h", 0},
              {1, "hello", "z", 0},       {1, "", "z", 0},              {1, "abc", "", 1}};
  // A start of 0 acts as 1; a start past the text gives 0; an empty wanted text is found at the
  // start position.
  for (const auto& c : rows) EXPECT_EQ(InStr(c.start, c.text, c.wanted), c.want) << c.text << " " << c.start;
  // InStrRev gives the 1-based position of the last match, so the last slash in "a/b/c" is at 4.
  for (const auto& [got, want] : {std::pair{InStr("hello world", "o"), 5L}, {InStrNoCase("<TrkPt lat=", "<trkpt"), 1L},
                                   {InStrNoCase(2, "xTxT", "t"), 2L}, {InStrRev("a/b/c", "/"), 4L},
                                   {InStrRev("abc", "/"), 0L}, {InStrRev("", "/"), 0L}}) {
    EXPECT_EQ(got, want);
  }
}

// What a text function gave, and what it should have given.
struct Row {
  // Stores owning copies, so a row stays valid after the temporary returned by a text function is
  // gone.
  Row(std::string_view g, std::string_view w) : got(g), want(w) {}
  std::string got, want;
};

TEST(TrimCaseReplaceAndSplitAt, BlanksOnlyAsciiOnlyAndAbsentSeparators) {
  const Row rows[] = {
      {Trim("  a b  "), "a b"}, {Trim("\tx\t"), "\tx\t"}, {Trim("   "), ""}, {LTrim("  a "), "a "}, {RTrim("  a "), "  a"},
      {UCase("abc-\xe9"), "ABC-\xe9"}, {LCase("ABC"), "abc"}, {ProperCase("hELLO wORLD"), "Hello World"},
      {Replace("a,b,c", ",", ";"), "a;b;c"}, {Replace("a,b,c", ",", ";", 1), "a;b,c"}, {Replace("aaa", "", "x"), "aaa"},
      {Replace("aa", "a", "aa"), "aaaa"}, {TextBefore("2007-03-14 12:00:00", " "), "2007-03-14"},
      {TextBefore("nospace", " "), "nospace"}, {TextAfter("key=value=x", "="), "value=x"}, {TextAfter("nokey", "="), ""},
      {FileNameOf("/home/u/track.gpx"), "track.gpx"}, {FileNameOf("C:\\gps\\t.plt"), "t.plt"},
      {FileNameOf("plain"), "plain"}, {FolderOf("/home/u/track.gpx"), "/home/u"}, {FolderOf("plain"), ""}};
  // The row index identifies the failing row, since got and want alone do not show the input.
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
  EXPECT_TRUE(EqualsNoCase("GPRMC", "gprmc"));
  EXPECT_FALSE(EqualsNoCase("GPRMC", "gprm"));
}

TEST(SplitFields, EmptyFieldsLimitAndTabRuns) {
  // "a,,c," has four fields: the empty one between the commas and the empty one after the trailing
  // comma.
  Fields f = SplitFields("a,,c,", ",");
  EXPECT_EQ(f.count, 4);
  for (const auto& [i, want] : {std::pair{1, "a"}, {2, ""}, {3, "c"}, {4, ""}, {5, ""}, {0, ""}, {-3, ""}}) {
    EXPECT_EQ(f[i], want) << i;
  }

  EXPECT_EQ(SplitFields("", ",").count, 0);
  EXPECT_EQ(SplitFields("", ",")[1], "");

  std::string many;
  for (int i = 1; i <= 40; ++i) many += std::to_string(i) + ",";
  Fields big = SplitFields(many, ",");
  // Forty separated numbers stop at the cap; fields past it read as empty.
  EXPECT_EQ(big.count, Fields::kMaxFields);
  EXPECT_EQ(big[25], "25");
  EXPECT_EQ(big[26], "");

  // Each character of the separator string separates on its own.
  Fields mixed = SplitFields("a;b c", ";, ");
  EXPECT_EQ(mixed.count, 3);
  EXPECT_EQ(mixed[3], "c");

  Fields tabs = SplitFields("2007-03-14\t\t12:00:00\t 45.5\t \tx", "\t ", true);
  // The blank after a tab joins it; the tab after the blank does not.
  EXPECT_EQ((std::vector<std::string_view>{tabs[1], tabs[2], tabs[3], tabs[4], tabs[5]}),
            (std::vector<std::string_view>{"2007-03-14", "12:00:00", "45.5", "", "x"}));
  // Without the flag, each tab separates, so two tabs leave an empty second field.
  EXPECT_EQ(SplitFields("a\t\tb", "\t ", false)[2], "");
}

}  // namespace
}  // namespace molvar
