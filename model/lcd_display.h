#pragma once
// What the device's LCD shows for a control, as the front panel's picture draws it: the
// group's name on the first line, the control's LCD text on the second, 16 characters
// each as the device writes them (characters up to the first NUL, cut, padded with
// spaces; a byte the LCD cannot show becomes a space). The transport buttons, which have
// no LCD text, show an empty second line.

#include <array>
#include <string>

#include "model/library.h"

namespace krv {

constexpr int kLcdColumns = 16;

std::array<std::string, 2> LcdLines(const Library& lib, int group, int control);

}  // namespace krv
