// A failed property in a fuzz target must stop the run loudly, in the libFuzzer build and in the plain
// driver build alike, whatever the build type says about assert().
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
