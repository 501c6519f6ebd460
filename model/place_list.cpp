#include "model/place_list.h"

#include <algorithm>
#include <cctype>

#include "model/control_names.h"
#include "model/library.h"
#include "model/name_suggestion.h"
#include "model/number_text.h"

namespace krv {

namespace {

bool IsAll(const std::string& text) {
  return text.size() == 3 && std::tolower(static_cast<unsigned char>(text[0])) == 'a' &&
         std::tolower(static_cast<unsigned char>(text[1])) == 'l' &&
         std::tolower(static_cast<unsigned char>(text[2])) == 'l';
}

// The parts between commas, without the blanks around them when `trim`.
std::vector<std::string> Parts(const std::string& text, bool trim) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma - start);
    parts.push_back(trim ? TrimBlanks(part) : part);
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

void AddOnce(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A range's ends: "PREFIX FIRST-LAST" with FIRST and LAST of at most three digits (blanks
// around the dash allowed). False when the part is no range ("Foot-Switch", a whole name
// with its bracketed place).
bool SplitRange(const std::string& part, std::string& prefix, long& first, long& last) {
  const size_t dash = part.rfind('-');
  if (dash == std::string::npos || dash == 0) return false;
  const std::string high = TrimBlanks(part.substr(dash + 1));
  std::string low = part.substr(0, dash);
  low.erase(low.find_last_not_of(" \t") + 1);
  const size_t digits = low.find_last_not_of("0123456789") + 1;  // npos + 1 == 0
  const std::string lowNumber = low.substr(digits);
  if (high.empty() || high.size() > 3 || lowNumber.empty() || lowNumber.size() > 3 ||
      high.find_first_not_of("0123456789") != std::string::npos)
    return false;
  prefix = low.substr(0, digits);
  first = std::stol(lowNumber);
  last = std::stol(high);
  return true;
}

// The error about `bad`, a part of the whole text: the whole named too when it is more.
std::string InPart(const std::string& whole, const std::string& bad, const std::string& error) {
  return whole == bad || TrimBlanks(whole) == bad ? error : "'" + whole + "': " + error;
}

}  // namespace

std::string JoinedAsChoice(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

std::string ControlRangeText() {
  return "0 to " + std::to_string(kLastControl);
}

std::string ControlNotFoundText(const std::string& text) {
  if (FindControl(text) == kAmbiguousControl) {
    // The names it could mean, short ("Knob 0" for "Knob 0 (row 0 - col 0)").
    std::vector<std::string> names;
    for (int c : ControlsStartingWith(text)) {
      const std::string name = ControlName(c);
      names.push_back(name.substr(0, name.find(" (")));
    }
    return "'" + text + "' is " + JoinedAsChoice(names);
  }
  // Names with the same number only: "sldier 3" is Slider 3, but "slider 8" is no slip of
  // the fingers for Slider 0.
  const auto number = [](const std::string& name) {
    return name.substr(name.find_last_not_of("0123456789") + 1);
  };
  std::vector<std::string> names;
  for (int c = 0; c <= kLastControl; ++c) {
    const std::string name = ControlName(c);
    const std::string shortName = name.substr(0, name.find(" ("));
    if (number(shortName) == number(TrimBlanks(text))) names.push_back(shortName);
  }
  const std::string hint = DidYouMean(text, names);
  return "'" + text + "': no such control (" + ControlRangeText() + " or a name)" +
         (hint.empty() ? "" : "; " + hint);
}

bool ParseGroupList(const std::string& text, std::vector<int>& groups, std::string& error) {
  groups.clear();
  const long lastGroup = kGroupCount - 1;
  const std::string notAGroup = ": not a group (" + GroupRangeText() + ")";
  // Group numbers are digits as every number is read: no blank in them or around them.
  for (const std::string& part : Parts(text, false)) {
    if (IsAll(part)) {
      for (int g = 0; g <= lastGroup; ++g) AddOnce(groups, g);
      continue;
    }
    long first = 0, last = 0;
    const size_t dash = part.find('-', 1);
    if (dash == std::string::npos) {
      if (!ParseWholeNumber(part, 0, lastGroup, first)) {
        error = InPart(text, part, (part.empty() ? "''" : part) + notAGroup);
        return false;
      }
      last = first;
    } else {
      const std::string a = part.substr(0, dash), b = part.substr(dash + 1);
      for (const std::string* end : {&a, &b})
        if (!ParseWholeNumber(*end, 0, lastGroup, end == &a ? first : last)) {
          error = InPart(text, *end, (end->empty() ? "''" : *end) + notAGroup);
          return false;
        }
      if (first > last) {
        error = InPart(text, part, part + ": not a range (FIRST-LAST, FIRST not above LAST)");
        return false;
      }
    }
    for (long g = first; g <= last; ++g) AddOnce(groups, static_cast<int>(g));
  }
  return true;
}

bool ParseControlList(const std::string& text, std::vector<int>& controls, std::string& error) {
  controls.clear();
  for (const std::string& part : Parts(text, true)) {
    if (IsAll(part)) {
      for (int c = 0; c <= kLastControl; ++c) AddOnce(controls, c);
      continue;
    }
    std::string prefix;
    long first = 0, last = 0;
    if (FindControl(part) < 0 && SplitRange(part, prefix, first, last)) {
      if (first > last) {
        error =
            InPart(text, part, "'" + part + "': not a range (FIRST-LAST, FIRST not above LAST)");
        return false;
      }
      for (long n = first; n <= last; ++n) {
        const std::string name = prefix + std::to_string(n);
        const int c = FindControl(name);
        if (c < 0) {
          error = InPart(text, name, ControlNotFoundText(name));
          return false;
        }
        AddOnce(controls, c);
      }
      continue;
    }
    const int c = FindControl(part);
    if (c < 0) {
      error = InPart(text, part, ControlNotFoundText(part));
      return false;
    }
    AddOnce(controls, c);
  }
  return true;
}

}  // namespace krv
