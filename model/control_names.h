#pragma once
// The names of the device's controls, one table for the editor, the export and the tool.

#include <string>

namespace krv {

// "Rec button" .. "Forward button" for 0..4, "Ribbon controller" .. "Button 7" for 5..65,
// "LFO" for 66; empty for numbers outside 0..66.
std::string ControlName(int control);

}  // namespace krv
