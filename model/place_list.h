#pragma once
// Groups and controls named in bulk: one number or name, a range, "all", or a comma list
// of those. The one reader of such lists for every command and for edit tables; it asks
// the group count and the control-name table, so it names nothing of its own.

#include <string>
#include <vector>

namespace krv {

// "3", "0-20", "all", "1,4,7-9" (numbers as ParseWholeNumber reads them: no blanks). The groups in
// the order given, each once. False, with `error` saying which part is wrong ("21: not a group (0
// to 20)"), for anything else.
bool ParseGroupList(const std::string& text, std::vector<int>& groups, std::string& error);

// A control as FindControl takes it (a number or a name), a range of numbers ("40-47") or of
// numbered names ("slider 0-7", "Knob 8-15": each name looked up as FindControl does),
// "all", or a comma list of those ("Knob 0, slider 2-3"; blanks around a part ignored).
// The controls in the order given, each once. False with `error` ("'crossfader' is Crossfader L or
// Crossfader R", "'slider 0-9': 'slider 8': no such control (0 to 66 or a name)") otherwise.
bool ParseControlList(const std::string& text, std::vector<int>& controls, std::string& error);

// The control numbers as messages and help texts write them: "0 to 66".
std::string ControlRangeText();

// Why FindControl refused `text`: "'x': no such control (0 to 66 or a name)", or the names
// an ambiguous one could mean ("'crossfader' is Crossfader L or Crossfader R").
std::string ControlNotFoundText(const std::string& text);

// "A, B or C": names joined as a sentence lists them.
std::string JoinedAsChoice(const std::vector<std::string>& names);

}  // namespace krv
