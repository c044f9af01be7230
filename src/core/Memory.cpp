#include "core/Memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace molvar {

void AdviseLargePages([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only a hint: a refusal leaves ordinary pages, which work the same.
  (void)madvise(memory, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace molvar
