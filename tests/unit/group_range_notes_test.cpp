/*
 * Checks the warning notes GroupRangeWarningNotes builds from the two skip flags and the group
 * range, and the extra height it reports. Each table row gives the flags, the range, the expected
 * text and the expected height. In these rows every note adds 30, notes come in the order MIDI,
 * LCD, group, and only the range 0 to 20 brings no group note.
 */
#include "model/group_range_notes.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

const char kMidiNote[] =
    "Please note MIDI assignments will NOT be Downloaded/Uploaded unless you UNcheck \"Ignore "
    "MIDI ...\" option in the preference panel\n\n";
const char kLcdNote[] =
    "Please note LCD strings will NOT be Downloaded/Uploaded unless you UNcheck \"Ignore LCD "
    "...\" option in the preference panel\n\n";
const char kGroupNote[] =
    "Please note Some groups will NOT be Downloaded/Uploaded unless you do not limit the group "
    "range in the preference panel\n";

TEST(GroupRangeNotes, OneNotePerSkippedKindOfData) {
  const struct {
    bool midi, lcd;
    int first, last;
    std::string text;
    int extra;
  } cases[] = {
      {false, false, 0, 20, "", 0},
      {false, true, 0, 20, kLcdNote, 30},
      {true, false, 0, 20, kMidiNote, 30},
      {false, false, 0, 19, kGroupNote, 30},
      {false, false, 1, 20, kGroupNote, 30},
      {false, false, 5, 5, kGroupNote, 30},
      {true, true, 0, 20, std::string(kMidiNote) + kLcdNote, 60},
      {true, true, 3, 12, std::string(kMidiNote) + kLcdNote + kGroupNote, 90},
  };
  for (const auto& c : cases) {
    // Names the failing row by its flags and range, since the rows carry no name of their own.
    SCOPED_TRACE(testing::Message() << c.midi << c.lcd << " " << c.first << ".." << c.last);
    const GroupRangeNotes notes = GroupRangeWarningNotes(c.midi, c.lcd, c.first, c.last);
    EXPECT_EQ(notes.text, c.text);
    EXPECT_EQ(notes.extraHeight, c.extra);
  }
}

}  // namespace
}  // namespace krv
