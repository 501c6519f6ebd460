#pragma once
// The moves the emulator plays (KRV_EMULATOR_PLAY): a text file of one move a line,
//
//   GROUP CONTROL VALUE [PAUSE_MS]
//
// the group 0..20, the control as a number 0..66 or a name in quotes ('Knob 3',
// "Slider 0"), the control's position 0..127, and the pause in milliseconds before the
// move is sent (200 when left out, at most 60000). Blank lines and lines starting with
// '#' are skipped. The emulator sends what the device would send for each move.

#include <string>
#include <vector>

namespace krv {

struct PlayMove {
  int group = 0;
  int control = 0;
  int value = 0;
  int pauseMs = 0;
};

constexpr int kDefaultPlayPauseMs = 200;
constexpr int kMaxPlayPauseMs = 60000;
constexpr size_t kMaxPlayFileBytes = 1 << 20;

// Reads a play text. False, with `problem` as "line N: WHAT", at the first bad line
// (`moves` then holds nothing).
bool ParsePlayText(const std::string& text, std::vector<PlayMove>& moves, std::string& problem);
// Reads a play file of at most kMaxPlayFileBytes; `problem` names the file.
bool ReadPlayFile(const std::string& path, std::vector<PlayMove>& moves, std::string& problem);

}  // namespace krv
