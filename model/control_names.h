#pragma once
// The names of the device's controls, one table for the editor, the export and the tool.

#include <string>
#include <vector>

namespace krv {

// "Rec button" .. "Forward button" for 0..4, "Ribbon controller" .. "Button 7" for 5..65,
// "LFO" for 66; empty for numbers outside 0..66.
std::string ControlName(int control);
// The name without its bracketed place: "Knob 9", "Slider 3" (others as ControlName).
std::string ShortControlName(int control);

constexpr int kNoSuchControl = -1;
constexpr int kAmbiguousControl = -2;
// The control a user names: a number 0..66, a whole name, a name without its bracketed
// place ("Knob 0" for "Knob 0 (row 0 - col 0)") or the start of one name only; any case.
// kNoSuchControl or kAmbiguousControl otherwise.
int FindControl(const std::string& text);
// The controls whose name starts with `text` (any case): what an ambiguous name names.
std::vector<int> ControlsStartingWith(const std::string& text);

}  // namespace krv
