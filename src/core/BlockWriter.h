#pragma once
// The lines of many points written on two threads: blocks of points are formatted in turn by this
// thread, straight into the file's buffer, and by a second one into texts of their own, which
// join the file in order. The file is the same as a loop over the points would write.
#include <cstdint>
#include <exception>
#include <string>

#include "core/BatchPipe.h"
#include "core/OutputFile.h"

namespace molvar {

struct FormattedBlock {
  std::string text;
  std::exception_ptr error;  // raised in the block's place, as the loop would have raised it
};

// Appends the lines of points first..last to `out`. `format(text, i)` appends the whole lines of
// point i, line ends included, and may only read what no one changes meanwhile.
template <typename Format>
void WriteLinesInBlocks(OutputFile& out, int32_t first, int32_t last, const Format& format) {
  constexpr int32_t kBlock = 4096;
  if (last < first) return;
  if (last - first < 2 * kBlock) {
    for (int32_t i = first; i <= last; ++i) {
      format(out.Text(), i);
      out.EndLines();
    }
    return;
  }
  const auto formatBlock = [&format, last](std::string& text, int32_t start, auto afterPoint) {
    const int32_t end = last - start < kBlock ? last : start + kBlock - 1;
    for (int32_t i = start; i <= end; ++i) {
      format(text, i);
      afterPoint();
    }
  };
  // Blocks 0, 2, 4 ... here, 1, 3, 5 ... there.
  BatchPipe<FormattedBlock> pipe(3);
  const PipeThread helper(pipe, [&] {
    for (int64_t start = int64_t{first} + kBlock; start <= last; start += 2 * int64_t{kBlock}) {
      FormattedBlock* block = pipe.TakeEmpty();
      if (block == nullptr) return;
      try {
        formatBlock(block->text, static_cast<int32_t>(start), [] {});
      } catch (...) {
        block->error = std::current_exception();
      }
      pipe.PutFull(block);
    }
  });
  for (int64_t start = first; start <= last; start += kBlock) {
    if ((start - first) / kBlock % 2 == 0) {
      formatBlock(out.Text(), static_cast<int32_t>(start), [&out] { out.EndLines(); });
      continue;
    }
    FormattedBlock* block = pipe.TakeFull();
    if (block == nullptr) return;
    if (block->error) std::rethrow_exception(block->error);
    out.Raw(block->text);
    block->text.clear();
    pipe.PutEmpty(block);
  }
}

}  // namespace molvar
