/*
 * Maps control numbers to display names and back. ControlName is the single source of names, and
 * ShortControlName cuts off the bracketed place. FindControl and ControlsStartingWith search by
 * walking every number from 0 to kLastControl and comparing those names case-insensitively, so a
 * name added to ControlName can be found without another table.
 */
#include "model/control_names.h"

#include <strings.h>

#include "model/library.h"
#include "model/number_text.h"

namespace krv {

namespace {
const char* const kTransportNames[] = {"Rec button", "Play button", "Backward button",
                                       "Stop button", "Forward button"};
const char* const kFixedNames[] = {
    // 5..7
    "Ribbon controller", "Joystick X", "Joystick Y"};
const char* const kButtonNames[] = {
    // 48..57
    "Crossfader L", "Crossfader R", "Backward[Shift]", "Forward[Shift]", "Stop[Shift]",
    "Play[Shift]",  "Rec[Shift]",   "Joystick button", "Foot-Switch",    "Encoder button"};
}  // namespace

std::string ControlName(int c) {
  if (c >= 0 && c <= 4) return kTransportNames[c];
  if (c >= 5 && c <= 7) return kFixedNames[c - 5];
  // Knobs are laid out eight to a row: control 17 is knob 9, row 1, col 1.
  if (c >= 8 && c <= 39) {
    const int n = c - 8;
    return "Knob " + std::to_string(n) + " (row " + std::to_string(n / 8) + " - col " +
           std::to_string(n % 8) + ")";
  }
  if (c >= kFirstSlider && c <= kLastSlider) {
    const int n = c - kFirstSlider;
    return "Slider " + std::to_string(n) + " (col " + std::to_string(n) + ")";
  }
  if (c >= 48 && c <= 57) return kButtonNames[c - 48];
  if (c >= 58 && c <= 65) return "Button " + std::to_string(c - 58);
  if (c == 66) return "LFO";
  return "";
}

std::string ShortControlName(int control) {
  const std::string name = ControlName(control);
  // find returns npos when there is no " (", and substr(0, npos) keeps the whole name, so "LFO"
  // stays "LFO".
  return name.substr(0, name.find(" ("));
}

int FindControl(const std::string& text) {
  if (text.empty()) return kNoSuchControl;
  // A control number has one or two digits ("007" is no control).
  long number = 0;
  if (text.size() <= 2 && ParseWholeNumber(text, 0, kLastControl, number))
    return static_cast<int>(number);
  // Text that is all digits but was not accepted above, such as a three-digit or out-of-range
  // number, names nothing, because no name consists only of digits.
  if (text.find_first_not_of("0123456789") == std::string::npos) return kNoSuchControl;
  int prefixMatch = kNoSuchControl;
  for (int c = 0; c <= kLastControl; ++c) {
    const std::string name = ControlName(c);
    const std::string shortName = ShortControlName(c);
    if (::strcasecmp(name.c_str(), text.c_str()) == 0 ||
        ::strcasecmp(shortName.c_str(), text.c_str()) == 0)
      return c;
    // An exact match returns at once, even after prefix matches. Otherwise one prefix match names
    // its control, and a second makes the result kAmbiguousControl, as "joy" does with 6, 7 and
    // 55.
    if (::strncasecmp(name.c_str(), text.c_str(), text.size()) == 0)
      prefixMatch = prefixMatch == kNoSuchControl ? c : kAmbiguousControl;
  }
  return prefixMatch;
}

std::vector<int> ControlsStartingWith(const std::string& text) {
  std::vector<int> found;
  for (int c = 0; c <= kLastControl; ++c)
    if (!text.empty() && ::strncasecmp(ControlName(c).c_str(), text.c_str(), text.size()) == 0)
      found.push_back(c);
  return found;
}

}  // namespace krv
