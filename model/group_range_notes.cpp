/*
 * Builds the warning text shown before a transfer, appending one paragraph for each kind of
 * skipped data and growing the dialog height to match.
 */
#include "model/group_range_notes.h"

#include "model/library.h"

namespace krv {

namespace {
constexpr int kNoteHeight = 30;
}

GroupRangeNotes GroupRangeWarningNotes(bool ignoreMidi, bool ignoreLcd, int firstGroup,
                                       int lastGroup) {
  GroupRangeNotes notes;
  // Each note adds 30 pixels, so all three notes together add 90.
  const auto add = [&notes](const char* note) {
    notes.text += note;
    notes.extraHeight += kNoteHeight;
  };
  if (ignoreMidi)
    add("Please note MIDI assignments will NOT be Downloaded/Uploaded unless you UNcheck "
        "\"Ignore MIDI ...\" option in the preference panel\n\n");
  if (ignoreLcd)
    add("Please note LCD strings will NOT be Downloaded/Uploaded unless you UNcheck \"Ignore "
        "LCD ...\" option in the preference panel\n\n");
  // Any range other than the full 0..20, narrowed at either end, adds the third note.
  if (firstGroup != 0 || lastGroup != kGroupCount - 1)
    add("Please note Some groups will NOT be Downloaded/Uploaded unless you do not limit the "
        "group range in the preference panel\n");
  return notes;
}

}  // namespace krv
