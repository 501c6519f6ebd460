// The rules behind the editor's pages that run without a display: the agreement of a
// multi-selection, and the global fields whose place depends on the firmware.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "model/global_fields.h"
#include "model/selection.h"

namespace krv {
namespace {

// Each listed bit b sets 1u << b in the mask, so naming a bit twice sets it once and an empty list
// gives 0.
uint32_t Bits(std::initializer_list<AgreementBit> bits) {
  uint32_t mask = 0;
  for (AgreementBit b : bits) mask |= 1u << b;
  return mask;
}

// Writes the bytes from the start of the record's MIDI string and sets the length to their count;
// bytes past that count keep whatever they held before. The list must fit the string buffer.
void SetString(ControlRecord& r, std::initializer_list<uint8_t> bytes) {
  int i = 0;
  for (uint8_t b : bytes) r.midiString()[i++] = b;
  r.setMidiLength(static_cast<unsigned>(bytes.size()));
}

// Knob 8 is current; knob 9 differs from it in one way; the mask names what differs.
TEST(AgreementMask, ClearsTheBitsOfWhatDiffers) {
  // Each case changes knob 9, or the library around it, in one way and names the agreement bits
  // that change should clear from kAgreeAll.
  const struct {
    const char* what;
    std::function<void(Library&, ControlRecord&)> differ;
    uint32_t cleared;
  } cases[] = {
      {"nothing", [](Library&, ControlRecord&) {}, 0},
      {"curve", [](Library&, ControlRecord& r) { r.setCurve(2); }, Bits({kAgreeCurve})},
      {"scene exclude", [](Library&, ControlRecord& r) { r.setSceneExclude(true); },
       Bits({kAgreeSceneExclude})},
      {"length", [](Library&, ControlRecord& r) { r.setMidiLength(2); },
       Bits({kAgreeMidiLength, kAgreeMidiString})},
      {"channel position", [](Library&, ControlRecord& r) { r.setChannelPos(1); },
       Bits({kAgreeChannelPos, kAgreeFixedChannel})},
      {"std number", [](Library&, ControlRecord& r) { r.setStdNumber(5); },
       Bits({kAgreeStdNumber})},
      {"checksum start", [](Library&, ControlRecord& r) { r.setChecksumFrom(2); },
       Bits({kAgreeChecksumFrom})},
      {"same length, other SysEx byte",
       [](Library&, ControlRecord& r) {
         // Same length of 3 as knob 8's string, with only the last byte different, so only the
         // string bit is expected to clear.
         SetString(r, {0xB3, 0x07, 0x01});
       },
       Bits({kAgreeMidiString})},
      {"other fixed channel",
       [](Library&, ControlRecord& r) {
         // Only the first byte differs from knob 8's string; the test expects this to clear the
         // fixed-channel bit as well as the string bit.
         SetString(r, {0xB5, 0x07, 0x00});
       },
       Bits({kAgreeMidiString, kAgreeFixedChannel})},
      {"a byte past the length", [](Library&, ControlRecord& r) { r.midiString()[5] = 0x42; }, 0},
      {"LCD text", [](Library& lib, ControlRecord&) { LcdTextAt(lib, 0, 9) = "Other"; },
       Bits({kAgreeLcdText})},
  };
  // A fresh library per case keeps one case's change from leaking into the next.
  for (const auto& c : cases) {
    Library lib;
    SetString(RecordAt(lib, 0, 8), {0xB3, 0x07, 0x00});
    // The copy makes knob 9 agree with knob 8 in everything before the case's change runs, so any
    // cleared bit comes from that change alone.
    RecordAt(lib, 0, 9) = RecordAt(lib, 0, 8);
    c.differ(lib, RecordAt(lib, 0, 9));
    // For the length case, the expected mask is kAgreeAll with both the length bit and the string
    // bit cleared.
    EXPECT_EQ(AgreementMask(lib, 0, 8, {8, 9}), kAgreeAll & ~c.cleared) << c.what;
  }
}

TEST(AgreementMask, TwoSysExStringsOfOneLengthDifferInTheirBytes) {
  Library lib;
  SetString(RecordAt(lib, 2, 10), {0xF0, 0x00, 0x20, 0x33, 0x01, 0xF7});
  SetString(RecordAt(lib, 2, 11), {0xF0, 0x00, 0x20, 0x33, 0x02, 0xF7});
  // Both strings are six bytes long and differ only in their fifth byte, so length agrees and
  // string does not.
  const uint32_t mask = AgreementMask(lib, 2, 11, {10, 11});
  EXPECT_FALSE(Agrees(mask, kAgreeMidiString));
  EXPECT_TRUE(Agrees(mask, kAgreeMidiLength));
  EXPECT_TRUE(Agrees(mask, kAgreeFixedChannel));  // neither has a channel
  // A single control, and a selection outside the controls, agree in everything.
  EXPECT_EQ(AgreementMask(lib, 2, 11, {11}), kAgreeAll);
  // Controls 70 and -1 lie outside the controls and are skipped, leaving only 11 to compare with
  // itself.
  EXPECT_EQ(AgreementMask(lib, 2, 11, {11, 70, -1}), kAgreeAll);
}

// Clicks, Ctrl+clicks and menu clicks on the front panel, from a selection and a group, as one
// table: what the selection list and the current control become.
TEST(PickControl, ClickCtrlClickAndMenuClickRules) {
  using K = Click;
  // One row per click: the selection and group before it, the clicked control and kind of click,
  // the expected result, and the selection and current control after it.
  const struct {
    const char* what;
    std::vector<int> before;
    int group, control;
    Click click;
    Pick pick;
    std::vector<int> after;
    int current;
  } cases[] = {
      {"click replaces a selection", {8, 9, 10}, 3, 20, K::Plain, Pick::Changed, {20}, 20},
      {"click on a selected control keeps only it",
       {8, 9, 10},
       3,
       9,
       K::Plain,
       Pick::Changed,
       {9},
       9},
      {"Ctrl+click appends and makes current",
       {8, 9},
       3,
       20,
       K::Ctrl,
       Pick::Changed,
       {8, 9, 20},
       20},
      {"Ctrl+click deselects one among others, the last becomes current",
       {8, 9, 10},
       3,
       10,
       K::Ctrl,
       Pick::Changed,
       {8, 9},
       9},
      {"Ctrl+click on the middle one", {8, 9, 10}, 3, 9, K::Ctrl, Pick::Changed, {8, 10}, 10},
      {"Ctrl+click on the only selected control changes nothing",
       {8},
       3,
       8,
       K::Ctrl,
       Pick::Unchanged,
       {8},
       8},
      {"a transport button in group 0", {8}, 0, 2, K::Plain, Pick::Changed, {2}, 2},
      {"a transport button outside group 0 is refused",
       {8, 9},
       3,
       2,
       K::Plain,
       Pick::Refused,
       {8, 9},
       9},
      {"and with Ctrl too", {8, 9}, 3, 4, K::Ctrl, Pick::Refused, {8, 9}, 9},
      {"control 5 is no transport button", {8}, 3, 5, K::Ctrl, Pick::Changed, {8, 5}, 5},
      {"a menu click makes the control current and keeps the selection",
       {8, 9},
       3,
       20,
       K::Menu,
       Pick::Changed,
       {8, 9},
       20},
      {"and refuses a transport button outside group 0",
       {8, 9},
       3,
       1,
       K::Menu,
       Pick::Refused,
       {8, 9},
       9},
      {"but not in group 0", {8}, 0, 3, K::Menu, Pick::Changed, {8}, 3},
  };
  for (const auto& c : cases) {
    EditorState ed;
    ed.currentGroup = c.group;
    ed.selection = c.before;
    // The current control starts as the last selected one, as the rules expect of a selection.
    ed.currentControl = c.before.back();
    // Refused and Unchanged rows also check that the selection and current control are left
    // exactly as they were.
    EXPECT_EQ(PickControl(ed, c.control, c.click), c.pick) << c.what;
    EXPECT_EQ(ed.selection, c.after) << c.what;
    EXPECT_EQ(ed.currentControl, c.current) << c.what;
  }
}

// A refresh of a multi-selection compares it with the current control and leaves the
// current control last in the list, once, whether it was in the list or not.
TEST(CompareSelection, MaskOfTheOthersAndTheCurrentControlLast) {
  Library lib;
  EditorState ed;
  ed.currentGroup = 2;
  // Only control 12 in group 2 gets another curve, so any selection containing 12 and another
  // control disagrees in the curve.
  RecordAt(lib, 2, 12).setCurve(3);
  // Each tuple is the list before, the current control, and the list after. For {10, 11, 12} with
  // 10 current, 10 moves to the end, giving {11, 12, 10}. A current 12 outside {10, 11} is
  // appended.
  for (const auto& [before, current, after] :
       std::vector<std::tuple<std::vector<int>, int, std::vector<int>>>{
           {{10, 11, 12}, 10, {11, 12, 10}}, {{10, 11}, 12, {10, 11, 12}}, {{10}, 10, {10}}}) {
    ed.selection = before;
    ed.currentControl = current;
    const uint32_t mask = CompareSelection(lib, ed);
    // The mask equals AgreementMask over the list as it was before CompareSelection reordered it.
    EXPECT_EQ(mask, AgreementMask(lib, 2, current, before));
    EXPECT_EQ(ed.selection, after);
  }
  ed.selection = {10, 12};
  ed.currentControl = 10;
  // 10 and 12 differ in curve, so the curve bit is clear.
  EXPECT_FALSE(Agrees(CompareSelection(lib, ed), kAgreeCurve));
}

TEST(ApplyToSelection, ChangesEverySelectedRecordAndNothingElse) {
  Library lib;
  const Library before = lib;
  // Control 99 is outside the controls and changes nothing; only group 4 is touched.
  ApplyToSelection(lib, 4, {8, 9, 10, 99}, [](ControlRecord& r, int) { r.setSceneExclude(true); });
  for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
    ControlRecord expected = RecordAt(before, 4, c);
    // The test expects scene exclude to be bit 0x40 of byte 1 and no other byte or bit to change.
    if (c >= 8 && c <= 10) expected.bytes[1] |= 0x40;
    EXPECT_EQ(RecordAt(lib, 4, c), expected) << c;
  }
  // The same controls in group 3 stay as they were.
  EXPECT_EQ(RecordAt(lib, 3, 8), RecordAt(before, 3, 8));
}

TEST(OperatingMode, ListAndStoreFollowTheFirmware) {
  const struct {
    Version fw;
    std::vector<std::string> names;
    int userIndex;
  } cases[] = {
      {{1, 0}, {"Standard", "User"}, 1},
      {{1, 1}, {"Standard", "Reason 3", "User"}, 2},
      {{1, 4}, {"Standard", "Reason 3", "User"}, 2},
      {{1, 5}, {"Standard", "Reason 3", "Mackie", "User"}, 3},
      {{1, 6}, {"Standard", "Reason 3", "Mackie", "User", "Logic"}, 3},
      {{1, 8}, {"Standard", "Reason 3", "Mackie", "User", "Logic"}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OperatingModeNames(c.fw), c.names) << c.fw.Text();
    GlobalParameters g;
    // Byte 5's preset bits show which bits the index write may touch.
    g.bytes[5] = 0xE7;  // every other bit of byte 5 set
    SetOperatingModeIndex(g, c.fw, c.userIndex);
    EXPECT_EQ(OperatingModeIndex(g, c.fw), c.userIndex) << c.fw.Text();
    // Firmware that uses the operating-mode field keeps the index in byte 33. Older firmware keeps
    // it in byte 5 from bit 3 upward. For 1.0, index 1 turns 0xE7 into 0xEF.
    if (UsesOperatingMode(c.fw)) {
      EXPECT_EQ(g.bytes[33], c.userIndex);
      EXPECT_EQ(g.bytes[5], 0xE7);
    } else {
      EXPECT_EQ(g.bytes[5], 0xE7 | (c.userIndex << 3));
      EXPECT_EQ(g.bytes[33], 0);
    }
    // The controls send their standard events in "Standard" and "Reason 3" only: the same
    // stored index is "Reason 3" under 1.1 and "User" under 1.0; an index past the list
    // (where the field can hold one) is no standard mode.
    const int past = static_cast<int>(c.names.size()) + (UsesOperatingMode(c.fw) ? 1 : 0);
    for (int i = 0; i < past; ++i) {
      SetOperatingModeIndex(g, c.fw, i);
      // Standard means the name at that index, not the index itself. Index 1 is "User" under 1.0
      // but "Reason 3" under 1.1.
      const bool standard = i < static_cast<int>(c.names.size()) &&
                            (c.names[i] == "Standard" || c.names[i] == "Reason 3");
      EXPECT_EQ(InStandardOperatingMode(g, c.fw), standard) << c.fw.Text() << " index " << i;
    }
  }
}

TEST(GlobalFields, ArpeggiatorSwitchMovesWithTheFirmware) {
  GlobalParameters old, recent;
  // Firmware up to 1.4 keeps the switch at 0x10 of byte 1, from 1.5 at 0x20 of byte 3; each write
  // leaves the other place at 0.
  SetArpEnabled(old, {1, 4}, true);
  SetArpEnabled(recent, {1, 5}, true);
  EXPECT_EQ(old.bytes[1], 0x10);
  EXPECT_EQ(old.bytes[3], 0);
  EXPECT_EQ(recent.bytes[3], 0x20);
  EXPECT_EQ(recent.bytes[1], 0);
  EXPECT_TRUE(ArpEnabled(old, {1, 4}));
  // Read under 1.5, the old layout's byte 3 is 0, so the switch reads off.
  EXPECT_FALSE(ArpEnabled(old, {1, 5}));
}

TEST(GlobalFields, VideoModeSetsOneBitAndClearsTheOther) {
  GlobalParameters g;
  EXPECT_EQ(VideoModeIndex(g), 0);  // neither bit: "Normal"
  // From 0x03, index 1 gives 0x05 and index 0 gives 0x03 again, while bit 0 stays set throughout.
  g.bytes[5] = 0x03;
  SetVideoModeIndex(g, 1);
  EXPECT_EQ(g.bytes[5], 0x05);
  EXPECT_EQ(VideoModeIndex(g), 1);
  SetVideoModeIndex(g, 0);
  EXPECT_EQ(g.bytes[5], 0x03);
}

TEST(GlobalFields, TempoTextAndTypedValues) {
  const struct {
    const char* typed;
    uint8_t stored;
    const char* shown;
  } cases[] = {{"120", 90, "120"}, {"30", 0, "030"},  {"255", 225, "255"},
               {"", 226, "256"},   {"7", 233, "263"}, {"300", 14, "044"}};
  for (const auto& c : cases) {
    GlobalParameters g;
    // Bytes 31 and 33 get preset values so the test can check the tempo write stays off them.
    g.bytes[31] = 0x5A;
    g.bytes[33] = 0xA5;
    SetTempoFromText(g, c.typed);
    EXPECT_EQ(g.tempo(), c.stored) << c.typed;
    EXPECT_EQ(TempoText(g), c.shown) << c.typed;
    EXPECT_EQ(g.bytes[31], 0x5A);
    EXPECT_EQ(g.bytes[33], 0xA5);
  }
}

}  // namespace
}  // namespace krv
