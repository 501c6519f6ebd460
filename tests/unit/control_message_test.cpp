/*
 * Tests how a control record becomes the MIDI bytes it sends, and back. RenderMessage builds a
 * message from a record, a position and a channel in the library's operating mode. MatchMessage
 * finds which controls of a group could have sent given bytes. The learn functions derive record
 * fields from one or two captured messages and write them into records, and the describe functions
 * turn bytes or a control into text. Records come from a compact RecordShape laid over a default
 * record, mostly in a defaults library switched to operating mode 3 under firmware 1.8; the match
 * test reuses the render table, so each row's record must be found from its own output.
 */
#include "model/control_message.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/defaults.h"
#include "model/global_fields.h"
#include "model/hex_text.h"
#include "model/midi_message.h"
#include "model/undo_history.h"

namespace krv {
namespace {

constexpr Version kFw{1, 8};

// Hex digits, spaces allowed between them for reading.
std::vector<uint8_t> Hex(std::string text) {
  // Spaces only aid reading and are stripped before parsing; a parse failure is recorded with the
  // offending text.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::vector<uint8_t> out;
  EXPECT_TRUE(ParseHex(text, out)) << text;
  return out;
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  return FormatHex(bytes.data(), bytes.size());
}

struct RecordShape {
  const char* string;
  // Positions count bytes from 1; 0 leaves that part out, so channel position 0 keeps the string's
  // own channel.
  int channelPos, value1Pos, value2Pos, checksumFrom;
  bool nibbles;
  int minValue = 0, maxValue = 127;
  CurveModel curve = CurveModel::Linear;
};

ControlRecord MakeRecord(const RecordShape& s) {
  ControlRecord r;
  // Starts from the default record of group 0, control 8, so fields the shape does not set keep
  // their defaults. The string overwrites the start, and the length is set to its byte count.
  DefaultRecord(r, 0, 8, true);
  const std::vector<uint8_t> bytes = Hex(s.string);
  std::copy(bytes.begin(), bytes.end(), r.midiString());
  r.setMidiLength(static_cast<unsigned>(bytes.size()));
  r.setChannelPos(static_cast<unsigned>(s.channelPos));
  r.setValue1Pos(static_cast<unsigned>(s.value1Pos));
  r.setValue2Pos(static_cast<unsigned>(s.value2Pos));
  r.setChecksumFrom(static_cast<unsigned>(s.checksumFrom));
  r.setNibbles(s.nibbles);
  r.setMinValue(static_cast<unsigned>(s.minValue));
  r.setMaxValue(static_cast<unsigned>(s.maxValue));
  r.setCurve(static_cast<unsigned>(s.curve));
  return r;
}

Library UserModeLibrary() {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  SetOperatingModeIndex(lib.globals, kFw, 3);  // "User"
  return lib;
}

struct RenderCase {
  const char* what;
  RecordShape record;
  int position;
  int channel;
  const char* expected;
};

// User mode: what the device sends for a record at a position, on channel index 1.
const RenderCase kUserCases[] = {
    {"channel inserted", {"B04A00", 1, 3, 0, 0, false}, 100, 1, "B14A64"},
    {"channel fixed in the string", {"B50700", 0, 3, 0, 0, false}, 100, 1, "B50764"},
    {"range bottom", {"B00700", 1, 3, 0, 0, false, 10, 20}, 0, 0, "B0070A"},
    {"range middle, rounded", {"B00700", 1, 3, 0, 0, false, 10, 20}, 64, 0, "B0070F"},
    {"range top", {"B00700", 1, 3, 0, 0, false, 10, 20}, 127, 0, "B00714"},
    {"inverted curve",
     {"B00700", 1, 3, 0, 0, false, 0, 127, CurveModel::InvLinear},
     0,
     0,
     "B0077F"},
    {"value at both positions", {"903C00", 1, 3, 2, 0, false}, 90, 0, "905A5A"},
    {"two nibbles, high first", {"F0431000 00F7", 0, 4, 5, 0, true}, 0x45, 0, "F0431004 05F7"},
    {"two nibbles, low first", {"F0431000 00F7", 0, 5, 4, 0, true}, 0x45, 0, "F0431005 04F7"},
    {"checksum from position 6",
     {"F0411042 12400000 00F7", 0, 8, 0, 6, false},
     127,
     0,
     "F0411042 1240007F 41F7"},
    {"position out of range clamped", {"B00700", 1, 3, 0, 0, false}, 300, 3, "B3077F"},
    {"value over the final F7 of a damaged record: the checksum keeps its place",
     {"F0411042 12400000 00F7", 0, 10, 0, 6, false},
     127,
     0,
     "F0411042 12400000 407F"},
};

// Worked rows: "B04A00" with channel 1 and position 100 gives B1 4A 64, with 100 = 0x64 at
// position 3. Range 10..20 maps 0 to 0x0A, 64 to 0x0F and 127 to 0x14, and position 300 is clamped
// to 0x7F. Position 0x45 with nibbles puts 04 at position 4 and 05 at position 5. The checksum row
// expects 0x41 at position 9, so 0x40 + 0x00 + 0x7F + 0x41 = 0x100, a multiple of 128.
TEST(RenderMessage, UserModeTable) {
  const Library lib = UserModeLibrary();
  for (const RenderCase& c : kUserCases)
    EXPECT_EQ(HexOf(RenderMessage(MakeRecord(c.record), lib, kFw, c.position, c.channel)),
              HexOf(Hex(c.expected)))
        << c.what;
}

TEST(RenderMessage, UserCurvesComeFromTheLibrary) {
  Library lib = UserModeLibrary();
  lib.userCurves[1][10] = 99;
  // User2 reads the second user curve, userCurves[1], at the position: entry 10 holds 99, sent as
  // 0x63.
  const ControlRecord r = MakeRecord({"B00700", 1, 3, 0, 0, false, 0, 127, CurveModel::User2});
  EXPECT_EQ(HexOf(RenderMessage(r, lib, kFw, 10)), "B00763");
}

TEST(RenderMessage, StandardModeSendsTheStandardEvent) {
  Library lib = UserModeLibrary();
  // In Standard mode the string is ignored. stdNumber 74 at 100 on channel 1 sends B1 4A 64; as a
  // note, 60 at 90 on channel 15 sends 9F 3C 5A.
  SetOperatingModeIndex(lib.globals, kFw, 0);  // "Standard"
  ControlRecord r = MakeRecord({"F0431000F7", 0, 4, 0, 0, false});
  r.setStdNumber(74);
  EXPECT_EQ(HexOf(RenderMessage(r, lib, kFw, 100, 1)), "B14A64");
  r.setStdIsNote(true);
  r.setStdNumber(60);
  EXPECT_EQ(HexOf(RenderMessage(r, lib, kFw, 90, 15)), "9F3C5A");
  // An undefined record sends nothing in either mode.
  EXPECT_TRUE(RenderMessage(ControlRecord{}, lib, kFw, 90).empty());
  SetOperatingModeIndex(lib.globals, kFw, 3);
  EXPECT_TRUE(RenderMessage(ControlRecord{}, lib, kFw, 90).empty());
}

TEST(MatchMessage, FindsEachRecordOfTheTableFromWhatItSends) {
  Library lib = UserModeLibrary();
  const int group = 3;
  // Each row's record goes to group 3 at control 8 plus the row index.
  const int n = static_cast<int>(sizeof kUserCases / sizeof kUserCases[0]);
  for (int i = 0; i < n; ++i) RecordAt(lib, group, 8 + i) = MakeRecord(kUserCases[i].record);
  for (int i = 0; i < n; ++i) {
    const RenderCase& c = kUserCases[i];
    // Other values, channels and checksums than the render's: still the same control(s).
    for (int position : {0, 77}) {
      // Channel 5 and positions 0 and 77 differ from the table's, so matching must ignore the
      // channel, value and checksum bytes.
      const auto sent = RenderMessage(RecordAt(lib, group, 8 + i), lib, kFw, position, 5);
      const std::vector<int> found = MatchMessage(sent.data(), sent.size(), lib, group, kFw);
      EXPECT_NE(std::find(found.begin(), found.end(), 8 + i), found.end()) << c.what;
      for (int f : found)  // only controls that send the same kind of message
        EXPECT_EQ(RecordAt(lib, group, f).midiLength(), sent.size()) << c.what;
    }
  }
  // The five B0 07 records with a channel position (rows 2..5 and 10, which differ only in
  // range and curve) may send the same message: each is named, in control order.
  const auto cc7 = Hex("B0077F");
  EXPECT_EQ(MatchMessage(cc7.data(), cc7.size(), lib, group, kFw),
            (std::vector<int>{10, 11, 12, 13, 18}));
}

TEST(MatchMessage, FixedBytesMustAgree) {
  Library lib = UserModeLibrary();
  RecordAt(lib, 2, 9) = MakeRecord({"B50700", 0, 3, 0, 0, false});  // fixed channel 6
  RecordAt(lib, 2, 10) = MakeRecord({"F0411042 12400000 00F7", 0, 8, 0, 6, false});
  struct Case {
    const char* bytes;
    std::vector<int> controls;
  } cases[] = {
      {"B50755", {9}},
      {"B60755", {}},                    // another channel than the fixed one
      {"B50855", {}},                    // another controller
      {"B507", {}},                      // shorter
      {"F0411042 12400033 11F7", {10}},  // any value, any checksum
      {"F0411042 12410033 11F7", {}},    // a fixed byte differs
      {"B02000", {16}},                  // Load default's CC 32 in group 2
  };
  for (const Case& c : cases) {
    const auto m = Hex(c.bytes);
    EXPECT_EQ(MatchMessage(m.data(), m.size(), lib, 2, kFw), c.controls) << c.bytes;
  }
  // Transport buttons are found in every group; a bad group finds nothing.
  const auto rec = Hex("B00000");
  // Group 7 still finds transport control 0 from B0 00 00; group 21 lies past the last group.
  EXPECT_EQ(MatchMessage(rec.data(), rec.size(), lib, 7, kFw), (std::vector<int>{0}));
  EXPECT_TRUE(MatchMessage(rec.data(), rec.size(), lib, 21, kFw).empty());
}

TEST(MatchMessage, StandardModeMatchesStandardEvents) {
  Library lib = UserModeLibrary();
  SetOperatingModeIndex(lib.globals, kFw, 0);
  // Numbers no default record of group 4 has (those are 32..98).
  RecordAt(lib, 4, 12).setStdNumber(100);
  RecordAt(lib, 4, 13).setStdIsNote(true);
  RecordAt(lib, 4, 13).setStdNumber(100);
  // In Standard mode, B3 64 10 matches control 12's CC 100 on another channel and 9F 64 40 matches
  // control 13's note 100. The note off 8F does not match the note record.
  const auto cc = Hex("B36410"), note = Hex("9F6440"), off = Hex("8F6440");
  EXPECT_EQ(MatchMessage(cc.data(), cc.size(), lib, 4, kFw), (std::vector<int>{12}));
  EXPECT_EQ(MatchMessage(note.data(), note.size(), lib, 4, kFw), (std::vector<int>{13}));
  EXPECT_TRUE(MatchMessage(off.data(), off.size(), lib, 4, kFw).empty());
}

TEST(Learn, ChannelMessageFixesTheChannelAndTakesTheLastDataByte) {
  struct Case {
    const char* bytes;
    int value1Pos;
  } cases[] = {{"B24A64", 3}, {"C305", 2}, {"E10040", 3}, {"913C5A", 3}};
  for (const Case& c : cases) {
    // A channel message is learned from one capture, so no second message is passed.
    const LearnedAssignment l = LearnFromMessages(Hex(c.bytes), nullptr);
    ASSERT_TRUE(l.ok) << c.bytes;
    EXPECT_EQ(HexOf(l.bytes), c.bytes);
    // Channel position 0 keeps the captured channel fixed in the string, so rendering on channel 9
    // below still sends B2.
    EXPECT_EQ(l.channelPos, 0);
    EXPECT_EQ(l.value1Pos, c.value1Pos) << c.bytes;
    EXPECT_EQ(l.checksumFrom, 0);
  }
  // Into an undefined record: the defaults make it usable, the string is the message.
  ControlRecord r;
  // An undefined record is made usable, with the learned bytes as its string.
  ApplyLearned(LearnFromMessages(Hex("B24A64"), nullptr), r, 1, 20);
  EXPECT_FALSE(r.IsUndefined());
  EXPECT_EQ(r.midiLength(), 3);
  EXPECT_EQ(HexOf({r.midiString(), r.midiString() + 3}), "B24A64");
  EXPECT_EQ(r.channelPos(), 0);
  EXPECT_EQ(r.value1Pos(), 3);
  // What the record then sends on any device channel is the learned message again.
  const Library lib = UserModeLibrary();
  EXPECT_EQ(HexOf(RenderMessage(r, lib, kFw, 100, 9)), "B24A64");
}

TEST(Learn, SysExTakesTheChangingByteAndProposesTheChecksum) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    int value1Pos, value2Pos;
    bool nibbles;
    int checksumFrom;
  } cases[] = {
      {"one value byte", "F0431000 2040F7", "F0431000 2055F7", 6, 0, false, 0},
      {"value with checksum", "F0411042 12400010 30F7", "F0411042 12400020 20F7", 8, 0, false, 6},
      {"two nibbles", "F07D0100 04 05F7", "F07D0100 0702F7", 5, 6, true, 0},
  };
  // A SysEx needs two captures, and the positions whose bytes differ become the value. In the
  // checksum row positions 8 and 9 both change; 0x40 + 0x00 + 0x10 + 0x30 = 0x80 in both captures,
  // so position 9 is taken as a checksum from position 6. In the nibble row positions 5 and 6
  // become the high and low nibble.
  for (const Case& c : cases) {
    const auto a = Hex(c.first), b = Hex(c.second);
    const LearnedAssignment one = LearnFromMessages(a, nullptr);
    EXPECT_FALSE(one.ok) << c.what;
    EXPECT_TRUE(one.needsSecond) << c.what;
    const LearnedAssignment l = LearnFromMessages(a, &b);
    ASSERT_TRUE(l.ok) << c.what << ": " << l.problem;
    EXPECT_EQ(l.value1Pos, c.value1Pos) << c.what;
    EXPECT_EQ(l.value2Pos, c.value2Pos) << c.what;
    EXPECT_EQ(l.nibbles, c.nibbles) << c.what;
    EXPECT_EQ(l.checksumFrom, c.checksumFrom) << c.what;
    // The learned record sends both messages back, value for value.
    ControlRecord r;
    ApplyLearned(l, r, 0, 8);
    const Library lib = UserModeLibrary();
    for (const auto* m : {&a, &b}) {
      // Rebuilds the sent value; positions count from 1, hence the - 1. With nibbles, 04 and 05
      // give 0x45.
      const int value = c.nibbles ? (*m)[static_cast<size_t>(c.value1Pos - 1)] << 4 |
                                        (*m)[static_cast<size_t>(c.value2Pos - 1)]
                                  : (*m)[static_cast<size_t>(c.value1Pos - 1)];
      EXPECT_EQ(HexOf(RenderMessage(r, lib, kFw, value)), HexOf(*m)) << c.what;
    }
  }
}

TEST(Learn, RefusesWhatNoControlCanSend) {
  const auto same = Hex("F0431000 2040F7");
  const auto longer = Hex("F0431000 204000F7");
  const auto two = Hex("F0431011 2041F7");
  // 22 bytes, one more than the 21 a record holds.
  const std::vector<uint8_t> tooLong(22, 0x10);
  EXPECT_FALSE(LearnFromMessages(Hex("F8"), nullptr).ok);      // realtime
  EXPECT_FALSE(LearnFromMessages(Hex("B0"), nullptr).ok);      // no data byte
  EXPECT_FALSE(LearnFromMessages(tooLong, nullptr).ok);        // above 21 bytes
  EXPECT_FALSE(LearnFromMessages(same, &same).ok);             // nothing changed
  EXPECT_FALSE(LearnFromMessages(same, &longer).ok);           // lengths differ
  EXPECT_FALSE(LearnFromMessages(same, &two).ok);              // two bytes, no nibbles
  EXPECT_FALSE(LearnFromMessages(Hex("F04310"), nullptr).ok);  // not ended by F7
}

TEST(DescribeMessage, MeaningTable) {
  struct Case {
    const char* bytes;
    const char* meaning;
    MidiMessageKind kind;
  } cases[] = {
      {"B14A64", "Control change 74 = 100, channel 2", MidiMessageKind::ControlChange},
      {"903C5A", "Note on C3 velocity 90, channel 1", MidiMessageKind::Note},
      {"903C00", "Note off C3 (note on velocity 0), channel 1", MidiMessageKind::Note},
      {"8F0040", "Note off C-2 velocity 64, channel 16", MidiMessageKind::Note},
      {"C205", "Program change 5, channel 3", MidiMessageKind::Program},
      {"E00040", "Pitch bend 0, channel 1", MidiMessageKind::PitchBend},
      {"F0431000 2040F7", "System exclusive, 7 bytes", MidiMessageKind::SysEx},
      {"F04310", "System exclusive, 3 bytes, unfinished", MidiMessageKind::SysEx},
      {"F8", "Clock", MidiMessageKind::System},
      {"F22001", "Song position 160", MidiMessageKind::System},
      {"B0", "Incomplete message, 1 bytes", MidiMessageKind::ControlChange},
      {"45", "Data without status, 1 bytes", MidiMessageKind::Other},
  };
  // Note 60 (0x3C) is named C3 and note 0 is C-2, and a note on with velocity 0 reads as note off.
  // Song position is low byte first: 0x20 + 0x01 · 128 = 160. Pitch bend is shown from the centre,
  // so 00 40 (8192) reads 0.
  for (const Case& c : cases) {
    const auto m = Hex(c.bytes);
    EXPECT_EQ(DescribeMessage(m.data(), m.size()), c.meaning);
    EXPECT_EQ(KindOfMessage(m.data(), m.size()), c.kind) << c.bytes;
  }
}

// The front panel's current control as a screen reader reads it: name, what it sends in
// the operating mode, LCD text.
TEST(DescribeControl, ReadsNameMessageAndLcd) {
  Library lib = UserModeLibrary();
  struct Case {
    const char* what;
    int control;
    RecordShape record;  // null string: undefined
    std::string lcd;
    const char* expected;
  } cases[] = {
      {"control change, channel inserted",
       11,
       {"B00B00", 1, 3, 0, 0, false},
       "Cutoff",
       "Knob 3 (row 0 - col 3): control change 11, channel 1, LCD 'Cutoff'"},
      {"note on a fixed channel, no LCD text",
       40,
       {"913C00", 0, 3, 0, 0, false},
       "",
       "Slider 0 (col 0): note on C3, channel 2"},
      {"LCD text up to its first NUL",
       12,
       {"C000", 1, 2, 0, 0, false},
       std::string("Pad\0\0", 5),
       "Knob 4 (row 0 - col 4): program change, channel 1, LCD 'Pad'"},
      {"system exclusive",
       58,
       {"F0431000 200000 40F7", 0, 6, 0, 0, false},
       "Mix",
       "Button 0: system exclusive, 9 bytes, LCD 'Mix'"},
      {"pitch bend", 6, {"E00000", 1, 3, 2, 0, false}, "", "Joystick X: pitch bend, channel 1"},
      {"undefined", 13, {nullptr, 0, 0, 0, 0, false}, "Gone", "Knob 5 (row 0 - col 5): undefined"},
      {"transport button: no LCD text",
       1,
       {"B07600", 1, 3, 0, 0, false},
       "",
       "Play button: control change 118, channel 1"},
  };
  for (const Case& c : cases) {
    // A null string stands for an undefined record. LCD text is written only for group controls,
    // which transport control 1 is not.
    RecordAt(lib, 0, c.control) = c.record.string ? MakeRecord(c.record) : ControlRecord{};
    if (IsGroupControl(c.control)) LcdTextAt(lib, 0, c.control) = c.lcd;
    EXPECT_EQ(DescribeControl(lib, 0, c.control, kFw), c.expected) << c.what;
  }
  // Standard mode: the standard event.
  SetOperatingModeIndex(lib.globals, kFw, 0);
  RecordAt(lib, 0, 11).setStdIsNote(true);
  RecordAt(lib, 0, 11).setStdNumber(62);
  EXPECT_EQ(DescribeControl(lib, 0, 11, kFw),
            "Knob 3 (row 0 - col 3): note on D3, channel 1, LCD 'Cutoff'");
  // Group 21 and control 67 are out of range and give empty text.
  EXPECT_EQ(DescribeControl(lib, 21, 11, kFw), "");
  EXPECT_EQ(DescribeControl(lib, 0, 67, kFw), "");
}

TEST(Learn, SessionWaitsForTheMessagesItNeeds) {
  using O = LearnSession::Outcome;
  LearnSession session;
  LearnedAssignment l;
  // Feed before Start is refused and leaves the session idle.
  EXPECT_EQ(session.Feed(Hex("B04A64"), l), O::Refused);  // not started
  session.Start();
  EXPECT_EQ(session.Feed(Hex("F8"), l), O::Waiting);     // clock passes by
  EXPECT_EQ(session.Feed(Hex("F3 01"), l), O::Refused);  // no control sends it
  EXPECT_TRUE(session.Waiting());
  // The first SysEx needs a second capture. An identical repeat keeps waiting, a clock byte is
  // skipped, and the first differing one completes the learn.
  EXPECT_EQ(session.Feed(Hex("F0431000 2040F7"), l), O::WaitingSecond);
  EXPECT_EQ(session.Feed(Hex("F0431000 2040F7"), l), O::WaitingSecond);  // not moved yet
  EXPECT_EQ(session.Feed(Hex("F8"), l), O::WaitingSecond);
  EXPECT_EQ(session.Feed(Hex("F0431000 2041F7"), l), O::Learned);
  EXPECT_EQ(l.value1Pos, 6);
  EXPECT_FALSE(session.Waiting());
  // A channel message after a SysEx starts afresh and is learned at once.
  session.Start();
  EXPECT_EQ(session.Feed(Hex("F0431000 2040F7"), l), O::WaitingSecond);
  EXPECT_EQ(session.Feed(Hex("C305"), l), O::Learned);
  EXPECT_EQ(HexOf(l.bytes), "C305");
}

TEST(Learn, IntoTheSelectionAsOneUndoStep) {
  Library lib = UserModeLibrary();
  EditorState ed;
  ed.currentGroup = 2;
  ed.selection = {8, 9, 0};  // a transport button outside group 0 is left alone
  const Library before = lib;
  // Returns true because records changed. Both controls 8 and 9 then render the learned bytes, and
  // the whole change is one undo step named "Learn".
  ASSERT_TRUE(LearnIntoSelection(LearnFromMessages(Hex("B24A64"), nullptr), lib, ed));
  EXPECT_TRUE(ed.Modified());
  for (int c : {8, 9})
    EXPECT_EQ(HexOf(RenderMessage(RecordAt(lib, 2, c), lib, kFw, 100)), "B24A64");
  EXPECT_EQ(RecordAt(lib, 2, 0), RecordAt(before, 2, 0));
  EXPECT_EQ(ed.undo.UndoCount(), 1u);
  EXPECT_EQ(ed.undo.UndoName(), "Learn");
  // Undoing restores the library exactly.
  UndoChange(lib, ed, nullptr);
  EXPECT_TRUE(lib == before);
  // Learning what the records already hold changes nothing and leaves no step.
  ed.undo.Clear();
  ed.undo.MarkSaved(lib);
  RecordAt(lib, 2, 8) = MakeRecord({"B24A64", 0, 3, 0, 0, false});
  ed.selection = {8};
  EXPECT_FALSE(LearnIntoSelection(LearnFromMessages(Hex("B24A64"), nullptr), lib, ed));
  EXPECT_FALSE(ed.Modified());
  EXPECT_EQ(ed.undo.UndoCount(), 0u);
}

TEST(Follow, TakesTheFirstControlAClickCouldSelect) {
  // Returns the first listed control that a click in the given group could select, or -1. Control
  // 0 counts in group 0, is passed over for 12 in group 3, and {2} in group 3 gives -1.
  EXPECT_EQ(FollowedControl({}, 0), -1);
  EXPECT_EQ(FollowedControl({0, 12}, 0), 0);
  EXPECT_EQ(FollowedControl({0, 12}, 3), 12);
  EXPECT_EQ(FollowedControl({2}, 3), -1);
}

}  // namespace
}  // namespace krv
