// Fuzzes the reading of the emulator's play files: any text is read or refused with the
// line that broke it, and every move read lies within the device's ranges.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/emulator_play.h"
#include "fuzz/require.h"
#include "model/library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<krv::PlayMove> moves;
  std::string problem;
  if (!krv::ParsePlayText(text, moves, problem)) {
    Require(moves.empty() && problem.rfind("line ", 0) == 0);
    return 0;
  }
  for (const krv::PlayMove& m : moves) {
    Require(krv::IsValidGroup(m.group) && krv::IsValidControl(m.control));
    Require(m.value >= 0 && m.value <= 127);
    Require(m.pauseMs >= 0 && m.pauseMs <= krv::kMaxPlayPauseMs);
  }
  return 0;
}
