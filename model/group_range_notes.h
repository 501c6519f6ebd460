#pragma once
// The notes shown before a transfer of controls that skips data: ignored MIDI
// assignments, ignored LCD strings, a limited group range.

#include <string>

namespace krv {

struct GroupRangeNotes {
  std::string text;     // empty when nothing is skipped
  int extraHeight = 0;  // 30 pixels of dialog height per note
};

// firstGroup..lastGroup is the preferences' group range; 0..20 is every group.
GroupRangeNotes GroupRangeWarningNotes(bool ignoreMidi, bool ignoreLcd, int firstGroup,
                                       int lastGroup);

}  // namespace krv
