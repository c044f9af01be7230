#pragma once
// Hints to the system about memory the program holds.
#include <cstddef>

namespace molvar {

// Asks for `bytes` at `memory` (aligned to a large page) to be backed by large pages where the
// system offers them: fewer page faults while a large store fills, and a quicker release. Without
// such pages, or where the system refuses, nothing changes.
void AdviseLargePages(void* memory, std::size_t bytes);

}  // namespace molvar
