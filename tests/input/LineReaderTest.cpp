/*
 * Tests LineReader, which opens a file by path and returns one line per Next call with its line
 * ending removed, and Next returns false once the file is used up. AllLines reads a file through
 * to the end so that a whole split can be compared at once. The cases cover mixed CR, LF and CR LF
 * endings, a CR LF pair that falls across a 1 MiB boundary, lines longer than kMaxLineLength (cut
 * short by default, returned in pieces with LongLines::kInPieces), and the RuntimeError thrown for
 * a missing file.
 */
#include "input/LineReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Errors.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

// Stores each line as a separate copy, so the next read into line cannot change a line already
// collected.
std::vector<std::string> AllLines(const std::string& path) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

TEST(LineReader, EveryLineEndStyle) {
  testing::TempFolder dir;
  const std::string path = dir.File("t.txt");
  // CR LF, a lone CR and a lone LF each end one line, and the two CR LF pairs in a row give an
  // empty line; the final "e" has no ending and is still returned.
  testing::WriteFile(path, "a\r\nb\rc\nd\r\n\r\ne");
  EXPECT_EQ(AllLines(path), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // A line ending at the end of the file does not add an empty last line.
  testing::WriteFile(path, "x\r\n");
  EXPECT_EQ(AllLines(path), (std::vector<std::string>{"x"}));
  // "\r\r\n" is a lone CR followed by a CR LF, so it gives "a" and then ""; "\n\r" is also two
  // endings, not one.
  testing::WriteFile(path, "a\r\r\nb\n\rc\r");
  EXPECT_EQ(AllLines(path), (std::vector<std::string>{"a", "", "b", "", "c"}));
  testing::WriteFile(path, "");
  EXPECT_TRUE(AllLines(path).empty());
  // The length 5 keeps the embedded NUL bytes, and NUL and 0xFF come back as data inside the
  // lines.
  testing::WriteFile(path, std::string("\0\xff\r\n\0", 5));
  EXPECT_EQ(AllLines(path), (std::vector<std::string>{std::string("\0\xff", 2), std::string("\0", 1)}));
}

TEST(LineReader, CrLfSplitAcrossBufferEdge) {
  testing::TempFolder dir;
  const std::string path = dir.File("t.txt");
  // With 2^20 - 1 bytes in front, the CR is the last byte of the first MiB and its LF is the first
  // byte of the next.
  std::string content((1 << 20) - 1, 'a');
  content += "\r\nb\r\n";
  testing::WriteFile(path, content);
  auto lines = AllLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), (1u << 20) - 1);
  EXPECT_EQ(lines[1], "b");
  // A CR ending the buffer and no LF after it: the next line starts at once.
  content.replace(content.size() - 5, 5, "\rb\r\nc");
  testing::WriteFile(path, content);
  lines = AllLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "c");
}

TEST(LineReader, HugeLineIsCut) {
  testing::TempFolder dir;
  const std::string path = dir.File("t.txt");
  // Only two lines come back, so the part of the 3 MiB run past kMaxLineLength is dropped and not
  // returned as further lines.
  std::string content(3 << 20, 'z');
  content += "\nnext";
  testing::WriteFile(path, content);
  auto lines = AllLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), LineReader::kMaxLineLength);
  EXPECT_EQ(lines[1], "next");
}

// A line past the limit, read in pieces: each piece ends after its last blank or tab, or at the
// limit when it has none; joined, the pieces are the line, and the lines after it follow whole.
TEST(LineReader, HugeLineInPieces) {
  constexpr std::size_t kLimit = LineReader::kMaxLineLength;
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::size_t> pieces;  // their lengths
  };
  std::string words;
  while (words.size() < kLimit + 100) words += "12345 ";  // a blank every sixth byte
  // Rounds the limit down to a multiple of 6 because the blanks sit at every sixth byte; with a
  // limit of 20, for example, 20 / 6 * 6 = 18, and the piece ends just after the third blank.
  const std::size_t firstWords = kLimit / 6 * 6;          // up to the last blank within the limit
  std::string tabbed(kLimit + 10, 'x');
  // The only white space is at index 100, so the first piece is 101 bytes long and includes the
  // tab.
  tabbed[100] = '\t';
  const Case cases[] = {
      {"words", words, {firstWords, words.size() - firstWords}},
      {"no white space", std::string(2 * kLimit + 3, 'z'), {kLimit, kLimit, 3}},
      {"one tab", tabbed, {101, tabbed.size() - 101}},
      {"exactly the limit", std::string(kLimit, 'y'), {kLimit}},
  };
  for (const Case& c : cases) {
    testing::TempFolder dir;
    const std::string path = dir.File("t.txt");
    // Runs each case with CR LF, with LF and with no ending; when an ending is present, the
    // following "next" line must come back whole.
    for (const char* end : {"\r\n", "\n", ""}) {
      const bool more = *end != '\0';
      testing::WriteFile(path, more ? c.line + end + "next\r\n" : c.line);
      LineReader reader(path, LongLines::kInPieces);
      std::string joined;
      std::vector<std::size_t> lengths;
      std::string line;
      // Reads no more than the expected number of pieces, so an extra piece is caught when the
      // next line is checked instead of being joined in.
      for (std::size_t i = 0; i < c.pieces.size() && reader.Next(line); ++i) {
        lengths.push_back(line.size());
        joined += line;
      }
      EXPECT_EQ(lengths, c.pieces) << c.what;
      EXPECT_TRUE(joined == c.line) << c.what;
      if (more) {
        ASSERT_TRUE(reader.Next(line)) << c.what;
        EXPECT_EQ(line, "next") << c.what;
      }
      EXPECT_FALSE(reader.Next(line)) << c.what;
    }
  }
}

TEST(LineReader, MissingFileNamesThePath) {
  try {
    // The constructor itself throws, so ADD_FAILURE runs only if opening the file succeeded.
    LineReader reader("/nonexistent/dir/file.plt");
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/file.plt"), std::string::npos);
  }
}

}  // namespace
}  // namespace molvar
