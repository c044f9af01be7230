#pragma once
// The number of the RuntimeError a call throws, so that a test states which error it expects.
#include "core/Errors.h"

namespace molvar::testing {

// The number of the RuntimeError that `f` throws; 0 when it throws none.
template <typename F>
int ErrorNumber(F f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace molvar::testing
