/*
 * Tests the bulk edits of a library. Panel ordering and named control sets (rows, columns, kinds)
 * turn a selection into the list of controls, and the planners for fill series, copy to groups,
 * find and replace, and relative change each build a plan from that list without touching the
 * library. A plan holds either an error or an edit with its counts. ApplyPlan then checks the edit
 * as a single edit is checked and applies it as one named undo step, refuses it, or reports that
 * nothing changed. Tests that apply a plan work on copies of the fixture's library and editor
 * state, so every case starts from the defaults.
 */
#include "model/bulk_edits.h"

#include <gtest/gtest.h>

#include "model/defaults.h"
#include "model/hex_text.h"
#include "model/record_events.h"
#include "model/selection.h"

namespace krv {
namespace {

// The record's head (bytes 0..10) and its MIDI string, as hex.
std::string Head(const ControlRecord& r) {
  // The format writes eleven "XX " fields with the last followed by "|", 34 characters and a
  // terminator. The buffer is reused below for each three-character " XX" of the string.
  char text[80];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X |",
                r.bytes[0], r.bytes[1], r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5], r.bytes[6],
                r.bytes[7], r.bytes[8], r.bytes[9], r.bytes[10]);
  std::string out = text;
  // Stops at kMaxMidiLength as well, so a length byte above the maximum never reads past the
  // string's room.
  for (int i = 0; i < r.midiLength() && i < kMaxMidiLength; ++i) {
    std::snprintf(text, sizeof text, " %02X", r.midiString()[i]);
    out += text;
  }
  return out;
}

struct BulkFixture : testing::Test {
  Library lib;
  EditorState ed;
  // Marking the default library as saved makes Modified() report only what a test then applies,
  // and makes it false again after an undo.
  BulkFixture() {
    LoadDefault(lib, ed);
    ed.undo.MarkSaved(lib);
  }
};

// Applied in panel order, so a series runs over 40 to 47. For example, CC numbers from 70 by 1
// give slider 40 70 and slider 47 77 (0x4D).
const std::vector<int> kSliders = {47, 40, 41, 42, 43, 44, 45, 46};  // any order: panel order wins

TEST(PanelOrder, GoesRowByRowLeftToRight) {
  struct Case {
    std::vector<int> given;
    bool infrared;
    std::vector<int> ordered;
  };
  // Cases: 15 sits in the first knob row (8 to 15), so it comes before 16 and 17. 67 and -1 are no
  // control and are dropped, as is the repeated 40. Control 5 comes before knob 8 only when the
  // flag is true.
  const Case cases[] = {
      // Knob rows top to bottom, columns left to right.
      {{17, 8, 16, 15, 9}, false, {8, 9, 15, 16, 17}},
      // The buttons' row lies above the sliders', the crossfader below them.
      {{48, 41, 58, 40, 59}, false, {58, 59, 40, 41, 48}},
      // Repeats and numbers that are no control are left out.
      {{40, 40, -1, 67, 39}, false, {39, 40}},
      // The infrared sensor sits above the first knob row, the ribbon below it.
      {{8, 5}, true, {5, 8}},
      {{15, 5}, false, {15, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ordered, InPanelOrder(c.given, c.infrared));
  // In group 3 the transport button 0 is dropped. In group 0 it is kept and placed after knob 8.
  EXPECT_EQ((std::vector<int>{8, 40}), SelectedInPanelOrder({40, 0, 8}, 3, false));
  EXPECT_EQ((std::vector<int>{8, 0}), SelectedInPanelOrder({8, 0}, 0, false));
}

TEST(ControlSets, NameTheRowsColumnsAndKindsOfTheGroup) {
  struct Case {
    ControlSet set;
    int control, group;
    std::vector<int> controls;
  };
  // Knob rows hold eight controls, so the row of 19 is 16 to 23. A column steps by 8 through the
  // four knob rows down to the sliders: 11, 19, 27, 35, 43. Row 0 to 4 is the transport row of
  // group 0.
  const Case cases[] = {
      {ControlSet::Row, 19, 3, {16, 17, 18, 19, 20, 21, 22, 23}},
      {ControlSet::Row, 44, 3, {40, 41, 42, 43, 44, 45, 46, 47}},
      {ControlSet::Row, 60, 3, {58, 59, 60, 61, 62, 63, 64, 65}},
      {ControlSet::Row, 2, 0, {0, 1, 2, 3, 4}},
      {ControlSet::Row, 6, 3, {6}},  // the joystick stands alone
      {ControlSet::Column, 19, 3, {11, 19, 27, 35, 43}},
      {ControlSet::Column, 40, 3, {8, 16, 24, 32, 40}},
      {ControlSet::Column, 66, 3, {66}},
      {ControlSet::Sliders, 8, 3, {40, 41, 42, 43, 44, 45, 46, 47}},
      {ControlSet::Buttons, 8, 3, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.controls, ControlsOfSet(c.set, c.control, c.group));
  // Group 0 has five controls more than the others (67 against 62, and 21 buttons against 16): the
  // transport buttons.
  EXPECT_EQ(32u, ControlsOfSet(ControlSet::Knobs, 40, 0).size());
  EXPECT_EQ(62u, ControlsOfSet(ControlSet::All, 8, 1).size());
  EXPECT_EQ(67u, ControlsOfSet(ControlSet::All, 8, 0).size());
  EXPECT_EQ(21u, ControlsOfSet(ControlSet::Buttons, 8, 0).size());

  // Selecting them: the transport buttons only in group 0; adding keeps what was selected.
  EditorState ed;
  ed.currentGroup = 2;
  // Controls 0 and 1 are transport buttons and not selectable in group 2. Nothing is selected,
  // false is returned, and the default-constructed selection of {8} stays.
  EXPECT_FALSE(SelectControls(ed, {0, 1}, false));
  EXPECT_EQ(std::vector<int>{8}, ed.selection);
  // Adding appends to {8}; the transport button 0 is dropped, and the current control becomes the
  // first one added, 40.
  EXPECT_TRUE(SelectControls(ed, {40, 0, 41}, true));
  EXPECT_EQ((std::vector<int>{8, 40, 41}), ed.selection);
  EXPECT_EQ(40, ed.currentControl);
  // Without adding, the selection is replaced and the current control is its first member.
  EXPECT_TRUE(SelectControls(ed, {41, 42}, false));
  EXPECT_EQ((std::vector<int>{41, 42}), ed.selection);
  EXPECT_EQ(41, ed.currentControl);
}

TEST_F(BulkFixture, FillSeriesGivesEachFieldItsSeries) {
  struct Case {
    SeriesRequest request;
    const char* first;
    const char* last;
    EditCounts counts;
    int control;       // a control to look at afterwards
    const char* head;  // its record, or its LCD text for an LCD series
  };
  // Worked cases. Notes from 60 by -2 give the second slider, 41, note 58 (0x3A). Channels from 1
  // give slider 43 channel 4, status B3. Max values from 127 by -10 end at 57 (0x39); only seven
  // records change because slider 40 already has 127. "%n/%n" from -3 by 100 gives slider 41 the
  // value 97 in both marks.
  const Case cases[] = {
      {{SeriesField::CcNumber, 70, 1, ""},
       "70",
       "77",
       {8, 0},
       47,
       "4D 9C 00 03 01 03 00 00 7F 00 00 | B0 4D 00"},
      // A note: the string and the standard event together, the device's channel kept.
      {{SeriesField::NoteNumber, 60, -2, ""},
       "60",
       "46",
       {8, 0},
       41,
       "BA 9C 00 03 01 03 00 00 7F 00 00 | 90 3A 00"},
      // A channel fixes it in the status byte.
      {{SeriesField::Channel, 1, 1, ""},
       "1",
       "8",
       {8, 0},
       43,
       "2B 9C 00 03 00 03 00 00 7F 00 00 | B3 2B 00"},
      {{SeriesField::MaxValue, 127, -10, ""},
       "127",
       "57",
       {7, 0},
       47,
       "2F 9C 00 03 01 03 00 00 39 00 00 | B0 2F 00"},
      {{SeriesField::LcdText, 1, 1, "Cutoff %n"}, "Cutoff 1", "Cutoff 8", {0, 8}, 47, "Cutoff 8"},
      // Every mark numbered, and any number.
      {{SeriesField::LcdText, -3, 100, "%n/%n"}, "-3/-3", "697/697", {0, 8}, 41, "97/97"},
  };
  // Each case plans and applies on its own copies, then undoes the single step and expects the
  // defaults back with Modified() false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Library copy = lib;
    EditorState state = ed;
    const BulkPlan plan =
        PlanFillSeries(copy, 0, SelectedInPanelOrder(kSliders, 0, false), c.request);
    ASSERT_TRUE(plan.Ok()) << plan.error;
    EXPECT_EQ(c.first, plan.firstValue);
    EXPECT_EQ(c.last, plan.lastValue);
    EXPECT_EQ(c.counts.records, plan.counts.records);
    EXPECT_EQ(c.counts.texts, plan.counts.texts);
    ASSERT_EQ(EditOutcome::Applied, ApplyPlan(copy, state, kFillSeriesStep, plan));
    // An LCD series is checked by the control's text, any other series by its record's head.
    EXPECT_EQ(c.head, c.request.field == SeriesField::LcdText ? LcdTextAt(copy, 0, c.control)
                                                              : Head(RecordAt(copy, 0, c.control)));
    EXPECT_EQ("Fill series", state.undo.UndoName());
    EXPECT_EQ(1u, state.undo.UndoCount());
    EXPECT_TRUE(state.Modified());
    UndoChange(copy, state, nullptr);
    EXPECT_EQ(lib, copy);
    EXPECT_FALSE(state.Modified());
  }
}

TEST_F(BulkFixture, FillSeriesRefusesAValueOutOfRangeAndChangesNothing) {
  struct Case {
    SeriesRequest request;
    std::vector<int> controls;
    const char* error;
  };
  // Cases: CC numbers 121 to 128 put 128 on the eighth slider, Slider 7. Notes from 3 down reach
  // -1 at the fifth, Slider 4. "Resonance amnt 9" has 16 characters, but the second slider's "…10"
  // has 17. Transport buttons 0 and 1 have no LCD text.
  const Case cases[] = {
      {{SeriesField::CcNumber, 121, 1, ""},
       kSliders,
       "Slider 7 would get CC number 128, out of its range (0 to 127); nothing was changed"},
      {{SeriesField::NoteNumber, 3, -1, ""},
       kSliders,
       "Slider 4 would get Note number -1, out of its range (0 to 127); nothing was changed"},
      {{SeriesField::Channel, 10, 1, ""},
       kSliders,
       "Slider 7 would get MIDI channel 17, out of its range (1 to 16); nothing was changed"},
      {{SeriesField::LcdText, 9, 1, "Resonance amnt %n"},
       kSliders,
       "Slider 1 would get the LCD text \"Resonance amnt 10\" of 17 characters"},
      {{SeriesField::LcdText, 1, 1, "x"}, {0, 1}, "no selected control has an LCD text"},
      {{SeriesField::CcNumber, 1, 1, ""}, {}, "no control is selected"},
  };
  for (const Case& c : cases) {
    const BulkPlan plan =
        PlanFillSeries(lib, 0, SelectedInPanelOrder(c.controls, 0, false), c.request);
    // The error is matched as a substring, and a refused plan carries no edit. ApplyPlan refuses
    // it and passes the plan's error out through `why`.
    EXPECT_NE(std::string::npos, plan.error.find(c.error)) << plan.error;
    EXPECT_TRUE(plan.edit.Empty());
    std::string why;
    EXPECT_EQ(EditOutcome::Refused, ApplyPlan(lib, ed, kFillSeriesStep, plan, &why));
    EXPECT_EQ(plan.error, why);
  }
  // After every refusal the library still equals a freshly loaded default, and no undo step
  // exists.
  Library defaults;
  LoadDefault(defaults, ed);
  EXPECT_EQ(defaults, lib);
  EXPECT_FALSE(ed.undo.CanUndo());
}

TEST_F(BulkFixture, FillSeriesIsCheckedAsAnEditIs) {
  // A channel needs a channel message: a System Exclusive string has none.
  ControlRecord& sysex = RecordAt(lib, 0, 42);
  const uint8_t bytes[] = {0xF0, 0x41, 0x10, 0xF7};
  std::copy(bytes, bytes + 4, sysex.midiString());
  sysex.setMidiLength(4);
  sysex.setChannelPos(0);
  // The planner itself refuses: slider 42, named Slider 2, now sends the System Exclusive string
  // with no channel message.
  BulkPlan plan = PlanFillSeries(lib, 0, {40, 41, 42}, {SeriesField::Channel, 2, 0, ""});
  EXPECT_EQ(
      "Slider 2 sends no channel message whose channel could be set (give it a CC or note number "
      "first); nothing was changed",
      plan.error);
  // A min value above the max value: the parameter check refuses the record.
  RecordAt(lib, 0, 41).setMaxValue(50);
  ed.undo.MarkSaved(lib);
  // Min values from 100 by 20 give slider 41 the value 120, above its max of 50. The plan is Ok
  // because only ApplyPlan's parameter check refuses it.
  plan = PlanFillSeries(lib, 0, {40, 41}, {SeriesField::MinValue, 100, 20, ""});
  ASSERT_TRUE(plan.Ok());
  std::string why;
  const Library before = lib;
  EXPECT_EQ(EditOutcome::Refused, ApplyPlan(lib, ed, kFillSeriesStep, plan, &why));
  EXPECT_EQ("group 0, Slider 1 (col 1): Control Min value is higher than control Max value", why);
  EXPECT_EQ(before, lib);
  EXPECT_FALSE(ed.undo.CanUndo());
  // The same values again: nothing changes, no step.
  plan = PlanFillSeries(lib, 0, {40, 41}, {SeriesField::CcNumber, 40, 1, ""});
  // Sliders 40 and 41 already send CC 40 and 41, so the plan counts no change, and applying it
  // adds no undo step.
  EXPECT_EQ(0, plan.counts.records);
  EXPECT_EQ(EditOutcome::Unchanged, ApplyPlan(lib, ed, kFillSeriesStep, plan));
  EXPECT_FALSE(ed.undo.CanUndo());
}

TEST_F(BulkFixture, CopyToGroupsCopiesRecordsAndTexts) {
  LcdTextAt(lib, 2, 8) = "Cutoff";
  RecordAt(lib, 2, 8).setMaxValue(99);
  LcdTextAt(lib, 2, 9) = "Reso";
  struct Case {
    std::vector<int> controls;
    int first, last;
    EditCounts counts;
  };
  // Cases: controls 8 and 9 copied to groups 3 to 5 give 3 × 2 records and texts. For groups 0 to
  // 4 the source group 2 is skipped and transport 0 is not counted, giving 4 of each.
  const Case cases[] = {
      {{8, 9}, 3, 5, {6, 6}},
      // The source group in the range is skipped; the transport buttons belong to all.
      {{8, 0}, 0, 4, {4, 4}},
      // The whole group: every record of the other groups differs in its numbers, and the
      // LCD texts with them.
      {{}, 1, 1, {62, 62}},
  };
  for (const Case& c : cases) {
    Library copy = lib;
    EditorState state = ed;
    const BulkPlan plan = PlanCopyToGroups(copy, 2, c.controls, GroupSpan(c.first, c.last));
    ASSERT_TRUE(plan.Ok()) << plan.error;
    EXPECT_EQ(c.counts.records, plan.counts.records);
    EXPECT_EQ(c.counts.texts, plan.counts.texts);
    ASSERT_EQ(EditOutcome::Applied, ApplyPlan(copy, state, kCopyToGroupsStep, plan));
    EXPECT_EQ("Copy to groups", state.undo.UndoName());
    for (int g = c.first; g <= c.last; ++g) {
      EXPECT_EQ("Cutoff", LcdTextAt(copy, g, 8));
      EXPECT_EQ(RecordAt(lib, 2, 8), RecordAt(copy, g, 8));
    }
    EXPECT_EQ(lib.transport, copy.transport);
    EXPECT_EQ(lib.groupNames, copy.groupNames);
  }
  // A whole group over all others, in one step that Undo takes back whole.
  Library copy = lib;
  EditorState state = ed;
  // Group 2 over every group, including itself, is applied as one step; after it every group's
  // controls equal group 2's, and one undo restores the library.
  ASSERT_EQ(EditOutcome::Applied, ApplyPlan(copy, state, kCopyToGroupsStep,
                                            PlanCopyToGroups(copy, 2, {}, GroupSpan(0, 20))));
  for (int g = 0; g < kGroupCount; ++g) EXPECT_EQ(lib.controls[2], copy.controls[g]);
  UndoChange(copy, state, nullptr);
  EXPECT_EQ(lib, copy);

  // A span whose first group is after its last names no group, and neither does a list holding
  // only the source group.
  EXPECT_EQ("no other group to copy to", PlanCopyToGroups(lib, 2, {8}, GroupSpan(5, 3)).error);
  EXPECT_EQ("no other group to copy to", PlanCopyToGroups(lib, 2, {8}, {2}).error);
  EXPECT_EQ("no group 21 to copy to (0 to 20)",
            PlanCopyToGroups(lib, 2, {8}, GroupSpan(0, 21)).error);
  EXPECT_EQ("the transport buttons belong to every group: there is nothing to copy",
            PlanCopyToGroups(lib, 2, {0, 1}, GroupSpan(0, 3)).error);
  // A list of groups, as the tool takes it.
  const BulkPlan some = PlanCopyToGroups(lib, 2, {8}, {1, 7, 20});
  EXPECT_EQ(3, some.counts.records);
}

TEST_F(BulkFixture, FindAndReplaceListsEveryChange) {
  LcdTextAt(lib, 1, 8) = "Cutoff 1";
  LcdTextAt(lib, 1, 9) = "cutoff 2";
  LcdTextAt(lib, 2, 8) = "Cutoffs";
  LcdTextAt(lib, 5, 8) = "Cutoff";  // outside the range below
  lib.groupNames[2] = "Cutoff set";
  struct Case {
    ReplaceRequest request;
    std::vector<std::string> changes;
  };
  // The cases show the four flags in order. The first makes the match case-sensitive; the second
  // matches whole words only, so "Cutoffs" is left. The third takes LCD texts and the fourth takes
  // group names. Changes are listed by group, with the name before the group's controls.
  const Case cases[] = {
      {{"Cutoff", "Cut", false, false, true, true},
       {"group 1, Knob 0 (row 0 - col 0): lcd: \"Cutoff 1\" -> \"Cut 1\"",
        "group 1, Knob 1 (row 0 - col 1): lcd: \"cutoff 2\" -> \"Cut 2\"",
        "group 2: name: \"Cutoff set\" -> \"Cut set\"",
        "group 2, Knob 0 (row 0 - col 0): lcd: \"Cutoffs\" -> \"Cuts\""}},
      {{"Cutoff", "Cut", true, true, true, true},
       {"group 1, Knob 0 (row 0 - col 0): lcd: \"Cutoff 1\" -> \"Cut 1\"",
        "group 2: name: \"Cutoff set\" -> \"Cut set\""}},
      {{"cutoff", "Cut", false, true, true, false},
       {"group 1, Knob 0 (row 0 - col 0): lcd: \"Cutoff 1\" -> \"Cut 1\"",
        "group 1, Knob 1 (row 0 - col 1): lcd: \"cutoff 2\" -> \"Cut 2\""}},
      // An empty replacement removes; a find that matches nothing changes nothing.
      {{"off", "", true, false, false, true}, {"group 2: name: \"Cutoff set\" -> \"Cut set\""}},
      {{"Resonance", "Res", false, false, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.find);
    Library copy = lib;
    EditorState state = ed;
    // Only groups 1 to 4 are searched, so group 5's "Cutoff" stays, as checked below.
    const BulkPlan plan = PlanFindReplace(copy, 1, 4, c.request);
    ASSERT_TRUE(plan.Ok()) << plan.error;
    EXPECT_EQ(c.changes, plan.changes);
    EXPECT_EQ(static_cast<int>(c.changes.size()), plan.counts.texts);
    EXPECT_EQ(c.changes.empty() ? EditOutcome::Unchanged : EditOutcome::Applied,
              ApplyPlan(copy, state, kFindReplaceStep, plan));
    if (!c.changes.empty()) {
      EXPECT_EQ("Find and replace", state.undo.UndoName());
      EXPECT_EQ("Cutoff", LcdTextAt(copy, 5, 8));
    }
  }
}

TEST_F(BulkFixture, FindAndReplaceRefusesTextsTheDeviceCannotTake) {
  LcdTextAt(lib, 0, 8) = "Cut 1";
  LcdTextAt(lib, 0, 9) = "Cut 2";
  LcdTextAt(lib, 3, 10) = "Cut";
  lib.groupNames[0] = "Cut group";
  // Group 0's name grows to 21 characters (limit 14), and its knobs' texts to 17 (limit 16). Group
  // 3's "Low-pass cutoff" has 15 characters and fits, so there are three offenders.
  BulkPlan plan = PlanFindReplace(lib, 0, 20, {"Cut", "Low-pass cutoff", true, false, true, true});
  EXPECT_EQ("3 texts would not fit the device; nothing was changed", plan.error);
  ASSERT_EQ(3u, plan.offenders.size());
  EXPECT_EQ("group 0 name \"Low-pass cutoff group\" has 21 characters, the device takes 14",
            plan.offenders[0]);
  EXPECT_EQ(
      "group 0, Knob 0 (row 0 - col 0) LCD text \"Low-pass cutoff 1\" has 17 characters, the "
      "device takes 16",
      plan.offenders[1]);
  EXPECT_NE(std::string::npos, plan.offenders[2].find("Knob 1"));
  const Library before = lib;
  EXPECT_EQ(EditOutcome::Refused, ApplyPlan(lib, ed, kFindReplaceStep, plan));
  EXPECT_EQ(before, lib);
  // A character the LCD cannot show.
  plan = PlanFindReplace(lib, 3, 3, {"Cut", "\t", true, false, true, false});
  // Only group 3's LCD texts are searched, so the tab makes one offender.
  ASSERT_EQ(1u, plan.offenders.size());
  EXPECT_NE(std::string::npos, plan.offenders[0].find("characters the LCD cannot show"));
  // An empty request has no text to find. Groups 4 to 2 form a reversed span, which also gives an
  // error.
  EXPECT_EQ("there is no text to find", PlanFindReplace(lib, 0, 20, {}).error);
  EXPECT_NE("", PlanFindReplace(lib, 4, 2, {"a", "b"}).error);
}

TEST_F(BulkFixture, RelativeChangeMovesNumbersWithinTheirRange) {
  // Slider 2 sends a note, slider 3 a System Exclusive string with its standard event a CC.
  SetEventNumber(RecordAt(lib, 0, 42), true, 60);
  ControlRecord& sysex = RecordAt(lib, 0, 43);
  const uint8_t bytes[] = {0xF0, 0x41, 0x2B, 0xF7};
  std::copy(bytes, bytes + 4, sysex.midiString());
  sysex.setMidiLength(4);
  sysex.setChannelPos(0);
  struct Case {
    ShiftField field;
    int delta;
    int skipped;
    int control;
    const char* head;
  };
  // Cases: slider 40 goes from CC 40 to 48 (0x30), skipping the note slider 42. Slider 43's head
  // goes from 43 to 40 (0x28) while its System Exclusive string stays. Only slider 42 has a note,
  // so a note shift skips three and gives 60 + 12 = 72 (0x48).
  const Case cases[] = {
      {ShiftField::CcNumber, 8, 1, 40, "30 9C 00 03 01 03 00 00 7F 00 00 | B0 30 00"},
      // Only the standard event moves when the string sends something else.
      {ShiftField::CcNumber, -3, 1, 43, "28 9C 00 04 00 03 00 00 7F 00 00 | F0 41 2B F7"},
      {ShiftField::NoteNumber, 12, 3, 42, "C8 9C 00 03 01 03 00 00 7F 00 00 | 90 48 00"},
  };
  const std::vector<int> controls = {40, 41, 42, 43};
  for (const Case& c : cases) {
    Library copy = lib;
    EditorState state = ed;
    const BulkPlan plan = PlanRelativeChange(copy, 0, controls, c.field, c.delta);
    ASSERT_TRUE(plan.Ok()) << plan.error;
    EXPECT_EQ(c.skipped, plan.skipped);
    ASSERT_EQ(EditOutcome::Applied, ApplyPlan(copy, state, kRelativeChangeStep, plan));
    EXPECT_EQ(c.head, Head(RecordAt(copy, 0, c.control)));
    EXPECT_EQ("Relative change", state.undo.UndoName());
  }
  // Channels: only fixed ones move.
  SetFixedChannel(RecordAt(lib, 0, 40), 15);
  // Only slider 40 has a fixed channel, 15, which becomes 13; the other three are skipped.
  BulkPlan plan = PlanRelativeChange(lib, 0, controls, ShiftField::Channel, -2);
  ASSERT_TRUE(plan.Ok()) << plan.error;
  EXPECT_EQ(3, plan.skipped);
  EXPECT_EQ(1, plan.counts.records);
  EXPECT_EQ(13, FixedChannel(plan.edit.records[0].record));
  // 15 + 2 = 17 is above 16, so the whole plan is refused.
  plan = PlanRelativeChange(lib, 0, controls, ShiftField::Channel, 2);
  EXPECT_EQ("Slider 0 would get MIDI channel 17, out of its range (1 to 16); nothing was changed",
            plan.error);
  // Slider 40 still sends CC 40, and 40 + 100 = 140 is above 127.
  plan = PlanRelativeChange(lib, 0, controls, ShiftField::CcNumber, 100);
  EXPECT_EQ("Slider 0 would get CC number 140, out of its range (0 to 127); nothing was changed",
            plan.error);
  EXPECT_TRUE(plan.edit.Empty());
  plan = PlanRelativeChange(lib, 0, {42}, ShiftField::CcNumber, 1);
  EXPECT_EQ("no selected control has a CC number", plan.error);
}

TEST_F(BulkFixture, LibraryEditIsCheckedAndOneStep) {
  LibraryEdit edit;
  ControlRecord broken = RecordAt(lib, 4, 8);
  broken.setToMidiOut1(false);
  broken.setToMidiOut2(false);
  edit.records.push_back({4, 8, broken});
  edit.texts.push_back({4, 9, std::string(17, 'x')});
  edit.texts.push_back({4, kGroupNameText, "ok"});
  edit.texts.push_back({4, 3, "transport"});
  edit.records.push_back({21, 8, broken});
  // Expected problems: record 4,8 with both MIDI outputs off, group 21, a 17-character text, and a
  // text on transport button 3. Records are reported before texts, each in edit order; the group
  // name "ok" raises none.
  const std::vector<EditProblem> problems = FindEditProblems(lib, edit);
  ASSERT_EQ(4u, problems.size());
  EXPECT_EQ(8, problems[0].control);
  EXPECT_NE(std::string::npos, problems[0].text.find("group 4, Knob 0 (row 0 - col 0): "));
  EXPECT_EQ(21, problems[1].group);
  EXPECT_EQ(9, problems[2].control);
  EXPECT_EQ(3, problems[3].control);

  // A record already broken the same way is no new problem; what is kept as it was is
  // not counted.
  RecordAt(lib, 4, 8) = broken;
  edit = {};
  ControlRecord still = broken;
  still.setMaxValue(64);
  edit.records.push_back({4, 8, still});
  edit.records.push_back({4, 10, RecordAt(lib, 4, 10)});
  edit.texts.push_back({4, 9, "Reso"});
  edit.texts.push_back({4, kGroupNameText, "Bass"});
  // The record already stored broken stays unreported even with a new max value. Record 4,10
  // equals the stored one, so the counts are one record and two texts.
  EXPECT_TRUE(FindEditProblems(lib, edit).empty());
  const EditCounts counts = CountChanges(lib, edit);
  EXPECT_EQ(1, counts.records);
  EXPECT_EQ(2, counts.texts);
  EXPECT_EQ(EditOutcome::Applied, ApplyLibraryEdit(lib, ed, "Map instrument", edit));
  EXPECT_EQ("Bass", lib.groupNames[4]);
  EXPECT_EQ("Map instrument", ed.undo.UndoName());
  EXPECT_EQ(1u, ed.undo.UndoCount());
}

}  // namespace
}  // namespace krv
