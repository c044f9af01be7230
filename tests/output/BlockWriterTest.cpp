// Lines formatted on two threads come out as one loop over the points would write them.
#include "core/BlockWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/TestProgram.h"

namespace molvar {
namespace {

using namespace testing;

// Lines of different lengths, some points with two, so a block's text is never a fixed size.
void FormatPoint(std::string& text, int32_t i) {
  text += "point " + std::to_string(i) + "\r\n";
  if (i % 7 == 0) text += std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
}

std::string Expected(int32_t first, int32_t last) {
  std::string text = "head\r\n";
  for (int32_t i = first; i <= last; ++i) FormatPoint(text, i);
  return text + "tail\r\n";
}

TEST(WriteLinesInBlocks, SameFileAsALoopAtEveryBlockBoundary) {
  TempFolder dir;
  const std::string path = dir.File("out.txt");
  // Blocks hold 4096 points: none, one, the sizes around two and three blocks, and many blocks
  // (past the file's 1 MiB buffer), from 1 and from elsewhere.
  const std::pair<int32_t, int32_t> ranges[] = {{1, 0},        {1, 1},        {1, 8191},    {1, 8192},
                                                {1, 8193},     {1, 12288},    {1, 12289},   {5, 12300},
                                                {1, 100'001}, {40'000, 140'000}};
  for (const auto& [first, last] : ranges) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    OutputFile out;
    out.Open(path);
    out.Line("head");
    WriteLinesInBlocks(out, first, last, FormatPoint);
    out.Line("tail");
    out.Close();
    EXPECT_TRUE(ReadFile(path) == Expected(first, last));
  }
}

TEST(WriteLinesInBlocks, AnErrorOnEitherThreadReachesTheCallerAndTheTargetStays) {
  TempFolder dir;
  const std::string path = dir.File("out.txt");
  testing::WriteFile(path, "previous");
  // Point 5000 is in the second block (the other thread's), 9000 in the third (this one's), and
  // 90000 far ahead of the file.
  for (const int32_t failing : {5000, 9000, 90'000}) {
    SCOPED_TRACE(failing);
    OutputFile out;
    out.Open(path);
    int32_t formatted = 0;
    const auto format = [&](std::string& text, int32_t i) {
      if (i == failing) throw std::runtime_error("point " + std::to_string(i));
      FormatPoint(text, i);
      if (i < 4096) ++formatted;  // the first block is this thread's: counted without a race
    };
    try {
      WriteLinesInBlocks(out, 1, 100'000, format);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "point " + std::to_string(failing));
    }
    EXPECT_EQ(formatted, 4095);
    out.Abandon();
    EXPECT_EQ(ReadFile(path), "previous");
  }
}

}  // namespace
}  // namespace molvar
