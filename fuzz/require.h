#pragma once
// A property the fuzzed code must keep. A broken one ends the run as a crash, so the
// fuzzer keeps the input, and the replay of fuzz/regressions fails on it.

inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}
