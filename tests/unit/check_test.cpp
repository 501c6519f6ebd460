/*
 * Exercises the parameter checks at three levels. ClassifyRecord gives a bare rule code for one
 * control record. CheckControl and CheckAll run the rules on a Workspace, report the first failure
 * through a RecordingReporter and move the editor to the failing control. FindProblems lists every
 * failure without reporting or changing anything. The fixture loads a defaults library under
 * firmware 1.8 and wires it, the editor state, the field view, the reporter and the progress sink
 * into one Workspace, so each test reads outcomes from those objects. Message texts and the
 * command-line tool's printed codes are compared exactly.
 */
#include "model/check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/defaults.h"
#include "tool_runner.h"

namespace krv {
namespace {

// A usable record: CC 7 on channel 1, channel at 1, value at 3, outputs MIDI 1 and 2.
ControlRecord Usable() {
  ControlRecord r;
  // The bytes are zeroed first, so every field not set below reads 0: no nibbles, no delay, no
  // value-2 or checksum position, min value 0, no chain.
  r.bytes = {};
  r.setStdNumber(7);
  r.setToMidiOut1(true);
  r.setToMidiOut2(true);
  r.setMidiLength(3);
  r.setChannelPos(1);
  r.setValue1Pos(3);
  r.setMaxValue(127);
  // The string is B0 07 and a third byte left at 0. Value position 3 points at that byte, and
  // channel position 1 points at the status byte.
  r.midiString()[0] = 0xB0;
  r.midiString()[1] = 0x07;
  return r;
}

// Codes are compared as plain ints; 12 here is the same code the tool prints further down for a
// checksum position beyond the string. The table also fixes which rule wins when several break,
// since only the first is returned. For example, nibbles with length 0 still give 20, so the
// nibble rule is tried before the length rule (8).
TEST(ClassifyRecord, RulesInTheirOrder) {
  struct Case {
    const char* what;
    // Captureless lambdas convert to this plain function pointer; each one mutates a fresh
    // Usable() copy.
    void (*change)(ControlRecord&);
    int control;
    int code;
  };
  const Case cases[] = {
      {"usable", [](ControlRecord&) {}, 8, 0},
      {"undefined despite byte 10 and string",
       [](ControlRecord& r) {
         // Zeroing everything except bytes 10 and 11 still yields 2, so neither a nonzero byte 10
         // nor 0xB0 at byte 11 is enough to make the record defined.
         r.bytes.fill(0);
         r.bytes[10] = 9;
         r.bytes[11] = 0xB0;
       },
       8, 2},
      {"nibbles without V2", [](ControlRecord& r) { r.setNibbles(true); }, 8, 20},
      {"nibbles without V2 and length 0",
       [](ControlRecord& r) {
         r.setNibbles(true);
         r.setMidiLength(0);
       },
       8, 20},
      {"long string without delay stops the rules",
       [](ControlRecord& r) {
         // Length 12 without a delay returns 3 before the range rules run, so the min of 200 goes
         // unreported. The case below adds a delay, and the same min then fails with 5.
         r.setMidiLength(12);
         r.setMinValue(200);
       },
       8, 3},
      {"a string longer than a frame carries, even without delay",
       [](ControlRecord& r) { r.setMidiLength(30); }, 8, 8},
      {"long string with delay is checked",
       [](ControlRecord& r) {
         r.setMidiLength(12);
         r.setMidiDelay(1);
         r.setMinValue(200);
       },
       8, 5},
      {"min above 127",
       [](ControlRecord& r) {
         // Min 128 is not above max 200, so the order rule cannot fire. Max 200 is also out of
         // range, yet 5 comes back, so the min rule is tried before the max rule (6).
         r.setMinValue(128);
         r.setMaxValue(200);
       },
       8, 5},
      {"max above 127", [](ControlRecord& r) { r.setMaxValue(128); }, 8, 6},
      {"min above max",
       [](ControlRecord& r) {
         // Both values lie within 0..127, so only the order rule 7 can fire.
         r.setMinValue(100);
         r.setMaxValue(99);
       },
       8, 7},
      {"length 0", [](ControlRecord& r) { r.setMidiLength(0); }, 8, 8},
      {"length 22 with delay",
       [](ControlRecord& r) {
         // 22 is one past the 1..21 range that the length message names, so a delay does not
         // rescue it.
         r.setMidiLength(22);
         r.setMidiDelay(2);
       },
       8, 8},
      {"channel and V1 equal",
       [](ControlRecord& r) {
         // Both positions fit the 3-byte string, so the duplicate rule 18 is the one that fails.
         r.setChannelPos(2);
         r.setValue1Pos(2);
       },
       8, 18},
      {"V1 and V2 equal", [](ControlRecord& r) { r.setValue2Pos(3); }, 8, 18},
      {"all positions 0",
       [](ControlRecord& r) {
         // Equal zero positions are not duplicates: with channel, value-1, value-2 and checksum
         // positions all 0 the record passes.
         r.setChannelPos(0);
         r.setValue1Pos(0);
       },
       8, 0},
      {"channel beyond string", [](ControlRecord& r) { r.setChannelPos(4); }, 8, 9},
      {"V1 beyond string", [](ControlRecord& r) { r.setValue1Pos(4); }, 8, 10},
      {"V2 beyond string", [](ControlRecord& r) { r.setValue2Pos(5); }, 8, 11},
      {"checksum beyond string", [](ControlRecord& r) { r.setChecksumFrom(4); }, 8, 12},
      {"no status first", [](ControlRecord& r) { r.midiString()[0] = 0x7F; }, 8, 13},
      {"FE in string", [](ControlRecord& r) { r.midiString()[1] = 0xFE; }, 8, 14},
      {"FF after the string is ignored", [](ControlRecord& r) { r.midiString()[3] = 0xFF; }, 8, 0},
      {"USB only",
       [](ControlRecord& r) {
         // With neither MIDI output chosen, USB alone is not enough and gives 15.
         r.setToMidiOut1(false);
         r.setToMidiOut2(false);
         r.setToUsbOut(true);
       },
       8, 15},
      {"chained on itself", [](ControlRecord& r) { r.setChainedControl(12); }, 12, 16},
      {"transport 0 chained to 0 is fine", [](ControlRecord& r) { r.setChainedControl(0); }, 0, 0},
      {"chained to 67 passes", [](ControlRecord& r) { r.setChainedControl(67); }, 8, 0},
      {"chained to 68", [](ControlRecord& r) { r.setChainedControl(68); }, 8, 17},
  };
  // Each case starts from a new Usable(), so no change carries into the next. The second field is
  // the control passed to ClassifyRecord, which the chain rules use: 12 chained to 12 gives 16, 0
  // chained to 0 passes, targets up to 67 pass and 68 gives 17.
  for (const auto& c : cases) {
    ControlRecord r = Usable();
    c.change(r);
    EXPECT_EQ(ClassifyRecord(r, c.control), c.code) << c.what;
  }
}

class CheckFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests that leave the firmware alone are judged by this 1.8, as the "firmware 1.8 takes"
    // texts below show.
    ed.firmwareVersion = {1, 8};
    LoadDefault(lib, ed);
  }
  // Adds a test failure unless exactly one message was reported, then returns the first one.
  const RecordingReporter::Message& Only() {
    EXPECT_EQ(reporter.messages.size(), 1u);
    return reporter.messages.front();
  }

  // Members are built in declaration order, and ws takes references to all five members above it,
  // so it must stay last; fields also holds a pointer to lib.
  Library lib;
  EditorState ed;
  PlainEditorFields fields{&lib};
  RecordingReporter reporter;
  PlainProgress progress;
  Workspace ws{lib, ed, fields, reporter, progress};
};

// The library is judged by the firmware in force, else (before any device) the offline
// firmware of the settings, and the message says which; with none known, only what no
// firmware takes is refused. A library in operating mode User (3) opened at start-up
// passes with the offline firmware 1.6.
TEST_F(CheckFixture, GlobalRangesByTheFirmwareInForceNamedInTheMessage) {
  using Source = EditorState::FirmwareSource;
  // Each case sets the firmware in force, its source and the settings' offline firmware, then the
  // mode to judge. With {0, 0} in force the offline firmware decides. With that also {0, 0},
  // anything some firmware takes passes (mode 4), and a refusal names 1.8.
  const struct {
    Version fw;
    Source source;
    Version offline;
    unsigned mode;
    const char* allowed;  // nullptr: the library passes
  } cases[] = {
      {{0, 0}, Source::Given, {1, 6}, 3, nullptr},
      {{0, 0},
       Source::Given,
       {1, 6},
       5,
       "the offline firmware 1.6 takes 0 to 4 (Standard, Reason 3, Mackie, User, Logic)"},
      {{0, 0}, Source::Given, {1, 5}, 3, "the offline firmware 1.5 has no operatingMode: 0 only"},
      {{0, 0}, Source::Given, {0, 0}, 4, nullptr},  // some firmware takes it
      {{0, 0},
       Source::Given,
       {0, 0},
       7,
       "no firmware known: firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, User, Logic)"},
      {{1, 8},
       Source::Device,
       {1, 6},
       7,
       "the connected device's firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, User, "
       "Logic)"},
      {{1, 7},
       Source::Offline,
       {1, 2},
       7,
       "the offline firmware 1.7 takes 0 to 4 (Standard, Reason 3, Mackie, User, Logic)"},
      {{1, 5},
       Source::Device,
       {1, 8},
       2,
       "the connected device's firmware 1.5 has no operatingMode: 0 only"},
      {{1, 8},
       Source::Given,
       {0, 0},
       7,
       "firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, User, Logic)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fw.Text() + " offline " + c.offline.Text() + " mode " + std::to_string(c.mode));
    // Messages are cleared per case because Only() expects exactly one.
    reporter.messages.clear();
    ed.firmwareVersion = c.fw;
    ed.firmwareSource = c.source;
    ed.offlineFirmware = c.offline;
    lib.globals.setOperatingMode(c.mode);
    // A passing case must be silent: kCheckOk and no message at all.
    if (!c.allowed) {
      EXPECT_EQ(CheckAll(ws), kCheckOk);
      EXPECT_TRUE(reporter.messages.empty());
      continue;
    }
    EXPECT_EQ(CheckAll(ws), kCheckGlobalRange);
    // Text format is "operatingMode <mode>: out of range (<allowed>)". The allowed part names the
    // firmware and whether it came from the device, the offline setting or neither.
    EXPECT_EQ(Only().text,
              "operatingMode " + std::to_string(c.mode) + ": out of range (" + c.allowed + ")");
  }
}

TEST_F(CheckFixture, ControlFailureNamesItAndMakesItCurrent) {
  // RecordAt returns a reference, so the change lands in the library that CheckControl reads.
  ControlRecord& r = RecordAt(lib, 1, 8);
  r.setChecksumFrom(4);  // default string has 3 bytes
  // The current place is first set elsewhere so that the move to group 1, control 8 can be
  // observed.
  ed.currentGroup = 4;
  ed.currentControl = 20;
  EXPECT_EQ(CheckControl(ws, 1, 8), kCheckChecksumPos);
  EXPECT_EQ(Only().text, "Group 1 - Control 8\nChecksum position is out of range (0-3)");
  EXPECT_EQ(Only().caption, "Parameter check");
  // What the tool prints comes from the fields, not from the text.
  EXPECT_EQ(Only().kind, MessageKind::CheckFailure);
  EXPECT_EQ(Only().checkCode, kCheckChecksumPos);
  EXPECT_TRUE(Only().AtControl());
  EXPECT_EQ(Only().group, 1);
  EXPECT_EQ(Only().control, 8);
  EXPECT_EQ(Only().rule, "Checksum position is out of range (0-3)");
  // A control failure makes that control current, selects it alone and refreshes the field view
  // exactly once.
  EXPECT_EQ(ed.currentGroup, 1);
  EXPECT_EQ(ed.currentControl, 8);
  EXPECT_EQ(ed.selection, std::vector<int>{8});
  EXPECT_EQ(fields.currentChanges, 1);
}

TEST_F(CheckFixture, ControlSuccessIsSilentAndLongStringsPass) {
  EXPECT_EQ(CheckControl(ws, 0, 8), kCheckOk);
  // Control 9 with length 12 and no delay classifies as 3, which CheckControl turns into success.
  RecordAt(lib, 0, 9).setMidiLength(12);
  EXPECT_EQ(CheckControl(ws, 0, 9), kCheckOk);  // code 3 returned as 0
  // NewLibrary leaves records undefined (code 2), which is also success and adds no message.
  NewLibrary(lib);
  EXPECT_EQ(CheckControl(ws, 0, 9), kCheckOk);  // undefined returned as 0
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(CheckFixture, LcdTextRuleAndOddStringField) {
  // 0xE9 is outside ASCII, so the LCD rule fails.
  LcdTextAt(lib, 3, 10) = "Caf\xE9";
  EXPECT_EQ(CheckControl(ws, 3, 10), kCheckLcdText);
  EXPECT_EQ(Only().text,
            "Group 3 - Control 10\nLCD string contains un-allowed (non ascii) caracter(s)");
  // Past 16 characters and after a NUL nothing counts.
  LcdTextAt(lib, 3, 10) = std::string("0123456789ABCDEF\x01", 17);
  EXPECT_EQ(CheckControl(ws, 3, 10), kCheckOk);
  // The typed string field has three hex digits, an odd count. It fails with kCheckOddString both
  // in CheckControl for group 5, control 30 and in CheckAll, though neither record was changed.
  ed.inputs.typedMidiString = "B07";
  reporter.messages.clear();
  EXPECT_EQ(CheckControl(ws, 5, 30), kCheckOddString);
  EXPECT_EQ(Only().text,
            "Group 5 - Control 30\nUncomplete MIDI string (A digit is probably missing)");
  EXPECT_EQ(CheckAll(ws), kCheckOddString);
}

TEST_F(CheckFixture, AllCoversTheGroupRange) {
  // Two faults: a min of 128 at group 20, control 66, and transport button 2 with no output.
  // Transport buttons are checked first, so only the latter is reported, and progress stops at
  // value 2.
  RecordAt(lib, 20, 66).setMinValue(128);
  lib.transport[2].setToMidiOut1(false);
  lib.transport[2].setToMidiOut2(false);
  EXPECT_EQ(CheckAll(ws), kCheckNoOutput);  // transport first
  EXPECT_EQ(reporter.messages.back().text,
            "Group 0 - Control 2\nAt least one MIDI output must be selected");
  EXPECT_EQ(progress.range, 1307);
  EXPECT_EQ(progress.value, 2);

  // Groups 3..5 skip both faults. Progress gets (1 + 3) + (1 + 3 · 62 + 1) = 4 + 188 = 192
  // updates, and its value returns to 0 on success.
  ed.inputs.firstGroup = 3;
  ed.inputs.lastGroup = 5;
  EXPECT_EQ(CheckAll(ws), kCheckOk);  // transport and group 20 outside the range
  EXPECT_EQ(progress.value, 0);
  EXPECT_EQ(progress.updates, (1 + 3) + (1 + 3 * 62 + 1));

  // Starting at group 1 still skips the transport buttons, which are named as group 0, so group
  // 20's min rule is the first failure even though transport 2 stays broken.
  ed.inputs.firstGroup = 1;
  ed.inputs.lastGroup = 20;
  EXPECT_EQ(CheckAll(ws), kCheckMinRange);
  EXPECT_EQ(reporter.messages.back().text,
            "Group 20 - Control 66\nControl Min value is out of range (0-127)");
}

TEST_F(CheckFixture, TempoIsPutBackIntoRange) {
  // The stored tempo is the BPM minus 30. Typed 300 is clamped to 255 and stored as 225; 7, empty
  // or non-numeric text becomes "030" and is stored as 0.
  const struct {
    const char* field;
    int code;
    const char* rewritten;
    int tempo;
  } cases[] = {{"300", kCheckTempoHigh, "255", 225},
               {"7", kCheckTempoLow, "030", 0},
               {"", kCheckTempoLow, "030", 0},
               {"abc", kCheckTempoLow, "030", 0}};
  int globalShows = 0;
  for (const auto& c : cases) {
    ed.inputs.typedTempo = c.field;
    reporter.messages.clear();
    const int before = ed.currentControl;
    EXPECT_EQ(CheckAll(ws), c.code) << c.field;
    EXPECT_EQ(ed.inputs.typedTempo, c.rewritten);
    // Each failure refreshes the global fields once, so the count grows by one per case.
    EXPECT_EQ(fields.globalShows, ++globalShows);  // the tempo field shows it
    EXPECT_EQ(lib.globals.tempo(), c.tempo);
    EXPECT_EQ(Only().text, "Tempo value is out of range\n30 < Tempo < 255 BPMs");
    EXPECT_EQ(Only().kind, MessageKind::CheckFailure);
    EXPECT_EQ(Only().checkCode, c.code);
    // A global rule carries no control, so the text is the rule alone and the current control
    // stays put.
    EXPECT_FALSE(Only().AtControl());  // a global rule: no place line, no place
    EXPECT_EQ(Only().rule, Only().text);
    EXPECT_EQ(ed.currentControl, before);
  }
}

TEST_F(CheckFixture, FaderFeedbackNeedsHook) {
  // With fader feedback on, a fader with latch mode off fails. Group 0, control 40 has it on and
  // group 2, control 43 has it off, so the latter is reported and its group made current.
  lib.globals.setFadersFeedback(true);
  RecordAt(lib, 0, 40).setLatchMode(true);
  RecordAt(lib, 2, 43).setLatchMode(false);
  EXPECT_EQ(CheckAll(ws), kCheckFaderHook);
  EXPECT_EQ(Only().text,
            "Group 2 - Control 43\nMackie/Logic fader feedback requires all faders configured in "
            "hook mode");
  EXPECT_EQ(ed.currentGroup, 2);

  reporter.messages.clear();
  // Under 1.7 the global hook bit decides: off fails with kCheckHookOld, on passes even though
  // group 2, control 43 still has latch mode off.
  ed.firmwareVersion = {1, 7};
  lib.globals.setAnalogHookOld(false);
  EXPECT_EQ(CheckAll(ws), kCheckHookOld);
  EXPECT_EQ(Only().text, "Mackie/Logic fader feedback requires hook mode enabled");
  lib.globals.setAnalogHookOld(true);
  EXPECT_EQ(CheckAll(ws), kCheckOk);

  // Under 1.5 the bit off passes as well.
  ed.firmwareVersion = {1, 5};  // the bit means something else before 1.6
  lib.globals.setAnalogHookOld(false);
  EXPECT_EQ(CheckAll(ws), kCheckOk);
}

// Every broken rule in CheckAll's order, one per control, the first being the one CheckAll
// reports; finding them reports and changes nothing.
TEST_F(CheckFixture, FindProblemsListsEveryBrokenRule) {
  // A fresh defaults library yields an empty list.
  EXPECT_TRUE(FindProblems(ws).empty());
  lib.globals.setFadersFeedback(true);
  RecordAt(lib, 2, 43).setLatchMode(false);
  RecordAt(lib, 4, 43).setLatchMode(false);
  lib.transport[1].setToMidiOut1(false);
  lib.transport[1].setToMidiOut2(false);
  RecordAt(lib, 7, 9).setMinValue(128);
  // Max 200 is out of range too, but only the first rule broken by a control is listed, here the
  // min rule.
  RecordAt(lib, 7, 9).setMaxValue(200);  // a second rule of the same control
  LcdTextAt(lib, 20, 66) = "\x01";
  lib.globals.setOperatingMode(7);
  ed.inputs.typedTempo = "300";
  // Snapshots show that FindProblems leaves the library, the typed tempo and the current place
  // untouched, whereas CheckAll would rewrite "300".
  const Library before = lib;
  const int group = ed.currentGroup, control = ed.currentControl;
  // Order: tempo, operating mode, fader hooks in group order, then transport buttons (group 0),
  // then groups in order. The transport entry thus comes after the fader entries for groups 2 and
  // 4.
  const std::vector<std::pair<int, std::string>> expected = {
      {kCheckTempoHigh, "Tempo value is out of range\n30 < Tempo < 255 BPMs"},
      {kCheckGlobalRange,
       "operatingMode 7: out of range (firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, "
       "User, Logic))"},
      {kCheckFaderHook,
       "Group 2 - Control 43\nMackie/Logic fader feedback requires all faders configured in hook "
       "mode"},
      {kCheckFaderHook,
       "Group 4 - Control 43\nMackie/Logic fader feedback requires all faders configured in hook "
       "mode"},
      {kCheckNoOutput, "Group 0 - Control 1\nAt least one MIDI output must be selected"},
      {kCheckMinRange, "Group 7 - Control 9\nControl Min value is out of range (0-127)"},
      {kCheckLcdText,
       "Group 20 - Control 66\nLCD string contains un-allowed (non ascii) caracter(s)"},
  };
  const auto problems = FindProblems(ws);
  ASSERT_EQ(problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(problems[i].code, expected[i].first) << i;
    EXPECT_EQ(ProblemText(lib, problems[i]), expected[i].second) << i;
  }
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(lib, before);
  EXPECT_EQ(ed.inputs.typedTempo, "300");
  EXPECT_EQ(ed.currentGroup, group);
  EXPECT_EQ(ed.currentControl, control);
  // CheckAll reports the first listed problem.
  EXPECT_EQ(CheckAll(ws), kCheckTempoHigh);
}

TEST(CheckMessages, RangeMessagesCarryTheLength) {
  // The length argument is ignored for kCheckLength. The position messages use it as the top of
  // the range, so length 5 gives "(0-5)".
  EXPECT_EQ(CheckMessage(kCheckLength, 0), "MIDI string lenght is out of range (1-21)");
  EXPECT_EQ(CheckMessage(kCheckChannelPos, 5), "MIDI channel position is out of range (0-5)");
  EXPECT_EQ(CheckMessage(kCheckValue2Pos, 2), "Control Value 2 position is out of range (0-2)");
  EXPECT_EQ(
      CheckMessage(kCheckNibbles, 0),
      "Control value has to be sent as 2 nibbles:\nControl value position 1 (MSB) must not be 0\n"
      "Control value position 2 (LSB) must not be 0");
  // The texts that no other test reaches, exactly as the device's users know them.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {kCheckMaxRange, "Control Max value is out of range (0-127)"},
      {kCheckMinAboveMax, "Control Min value is higher than control Max value"},
      {kCheckValue1Pos, "Control Value 1 position is out of range (0-4)"},
      {kCheckNoStatus, "MIDI string must start with a MIDI status"},
      {kCheckInvalidByte, "Invalid byte found in MIDI string (FE or FF)"},
      {kCheckChainedSelf, "Control chained on itself"},
      {kCheckChainedRange, "Control chained on out of range control"},
      {kCheckDuplicatePos,
       "Duplicate position found (MIDI channel/Control value 1/Control value 2)"},
  };
  // All texts get length 4; of these only kCheckValue1Pos shows it.
  for (const auto& c : cases) EXPECT_EQ(CheckMessage(c.code, 4), c.text) << c.code;
}

TEST(KrvTool, ClassifyPrintsTheCode) {
  // Default record of group 0 control 8, then the same with checksum position 4.
  const std::string ok =
      "089C000301030000"
      "7F0000B00800" +
      std::string(36, '0');
  const std::string bad =
      "089C000301030000"
      "7F0400B00800" +
      std::string(36, '0');
  // Returns the tool's exit status and its standard output.
  auto run = [](const std::string& args) {
    const auto r = testing_tool::RunKrvtoolLine(args);
    return std::make_pair(r.status, r.out);
  };
  // A failing record still exits 0; the printed 12 is the checksum-position code.
  EXPECT_EQ(run("classify " + ok + " 8"), std::make_pair(0, std::string("0\n")));
  EXPECT_EQ(run("classify " + bad + " 8"), std::make_pair(0, std::string("12\n")));
  // Status 2 for control 67, for a number that overflows 32 bits instead of wrapping to 8, and for
  // hex text too short for a record.
  EXPECT_EQ(run("classify " + ok + " 67").first, 2);
  EXPECT_EQ(run("classify " + ok + " 4294967304").first, 2);  // not control 8 modulo 2^32
  EXPECT_EQ(run("classify 1234 8").first, 2);
}

}  // namespace
}  // namespace krv
