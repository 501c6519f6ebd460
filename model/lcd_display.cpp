/*
 * Produces the two 16-column lines that the LCD shows for a control.
 */
#include "model/lcd_display.h"

#include <algorithm>

namespace krv {

namespace {

std::string LcdLine(const std::string& text, size_t length) {
  // find returns npos when the text has no NUL, so the cut falls at `length`.
  std::string line = text.substr(0, std::min(text.find('\0'), length));
  for (char& c : line)
    if (c < 32 || c > 126) c = ' ';
  line.resize(kLcdColumns, ' ');
  return line;
}

}  // namespace

std::array<std::string, 2> LcdLines(const Library& lib, int group, int control) {
  if (!IsValidGroup(group)) return {LcdLine("", 0), LcdLine("", 0)};
  const std::string text = IsValidControl(control) && !IsTransportControl(control)
                               ? LcdTextAt(lib, group, control)
                               : std::string();
  return {LcdLine(lib.groupNames[group], kGroupNameLength), LcdLine(text, kLcdTextLength)};
}

}  // namespace krv
