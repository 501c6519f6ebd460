/*
 * Tests the hex text form of a control record's MIDI string and the editing helpers built on it.
 * Strings are formatted as hex and read back, typed text is stored into the selected records of a
 * Library, channel nibbles are rewritten or cleared, and LCD texts and group names are padded to
 * their device lengths. WithString and StringOf turn records into plain byte vectors and back, so
 * that each case compares vectors. Several tests run their steps in order on one shared record, so
 * each expectation depends on the steps before it.
 */
#include "model/midi_string.h"

#include <gtest/gtest.h>

#include "model/defaults.h"
#include "model/hex_text.h"

namespace krv {
namespace {

// The length is set before the copy so that StringOf reads back exactly the bytes that were given.
ControlRecord WithString(std::vector<uint8_t> bytes) {
  ControlRecord r;
  r.setMidiLength(static_cast<unsigned>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), r.midiString());
  return r;
}

std::vector<uint8_t> StringOf(const ControlRecord& r) {
  return std::vector<uint8_t>(r.midiString(), r.midiString() + r.midiLength());
}

TEST(MidiString, FormatIsUpperCaseWithoutSeparators) {
  EXPECT_EQ(FormatMidiString(WithString({0xF0, 0x43, 0x10})), "F04310");
  EXPECT_EQ(FormatMidiString(ControlRecord{}), "");
  // A damaged length never reads past the record.
  ControlRecord r;
  r.setMidiLength(200);
  // 42 is 21 bytes at two digits each, the most bytes a record's string holds.
  EXPECT_EQ(FormatMidiString(r).size(), 42u);
}

// The strict reader of the tool's records and frames, and the digit rule the readers share.
TEST(HexText, StrictReadAndDigits) {
  const struct {
    const char* text;
    bool ok;
    std::vector<uint8_t> bytes;
  } cases[] = {{"", true, {}},      {"f07F", true, {0xF0, 0x7F}},
               {"F0 7", false, {}}, {"F07", false, {}},
               {"G0", false, {}},   {"0g", false, {}}};
  for (const auto& c : cases) {
    // Out is preset to 0x55 so a failed parse can be seen to leave it untouched, and a successful
    // one to replace it rather than append to it.
    std::vector<uint8_t> out{0x55};
    EXPECT_EQ(ParseHex(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.bytes : std::vector<uint8_t>{0x55}) << c.text;
  }
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('f', false), -1);  // the preset library's upper-case-only rule
  EXPECT_EQ(HexDigitValue('F', false), 15);
  // '/' and ':' sit just below '0' and just above '9' in ASCII, so these two checks test the edges
  // of the digit range.
  EXPECT_EQ(HexDigitValue('/'), -1);
  EXPECT_EQ(HexDigitValue(':'), -1);
}

TEST(MidiString, ParseFollowsTheTypingOfTheField) {
  Library lib;
  // Only control 8 of group 0 is selected. Every step below writes that one record, and the
  // expected bytes carry over from step to step.
  const std::vector<int> selection{8};
  const struct {
    const char* text;
    int stored;
    std::vector<uint8_t> bytes;  // the string afterwards
  } steps[] = {
      {"B", 0, {}},
      {"B0", 1, {0xB0}},
      {"B07F0", 0, {0xB0}},  // odd: left as it was
      {"B07F00", 3, {0xB0, 0x7F, 0x00}},
      {"zz", 1, {0x00}},
      {" 7", 1, {0x07}},
      {"G11G", 2, {0x00, 0x01}},
      {"-1", 1, {0xFF}},  // a sign is accepted; the low 8 bits are stored
  };
  for (const auto& s : steps) {
    // The return value is the number of bytes stored. It is 0 for text that is incomplete or of
    // odd length, and in those steps the string keeps its earlier bytes.
    EXPECT_EQ(ParseMidiString(s.text, lib, 0, selection), s.stored) << s.text;
    EXPECT_EQ(StringOf(RecordAt(lib, 0, 8)), s.bytes) << s.text;
  }
}

TEST(MidiString, ParseWritesEverySelectedRecordAndKeepsTheTail) {
  Library lib;
  // Byte 5 lies past the 3-byte string written below; the check at the end shows that a shorter
  // string leaves it in place.
  RecordAt(lib, 2, 9).midiString()[5] = 0x42;
  // The selection is unsorted and includes control 0; each listed control gets the string, and
  // control 11, which is not listed, stays undefined.
  EXPECT_EQ(ParseMidiString("90407F", lib, 2, {9, 10, 0}), 3);
  for (int c : {9, 10, 0})
    EXPECT_EQ(StringOf(RecordAt(lib, 2, c)), (std::vector<uint8_t>{0x90, 0x40, 0x7F}));
  EXPECT_EQ(RecordAt(lib, 2, 9).midiString()[5], 0x42);
  EXPECT_TRUE(RecordAt(lib, 2, 11).IsUndefined());
  // More than 21 pairs never writes past the record.
  EXPECT_EQ(ParseMidiString(std::string(60, '1'), lib, 2, {9}), kMaxMidiLength);
}

TEST(MidiString, FixedChannelRewritesOnlyChannelVoiceStatus) {
  Library lib;
  RecordAt(lib, 1, 20) = WithString({0xB0, 0x07, 0x7F, 0xF8, 0x90, 0x3C});
  // Channel 3 is written as low nibble 2, so 0xB0 becomes 0xB2 and 0x90 becomes 0x92. The system
  // byte 0xF8 and the data bytes are left as they were.
  SetFixedChannel(lib, 1, {20}, 3);
  EXPECT_EQ(StringOf(RecordAt(lib, 1, 20)),
            (std::vector<uint8_t>{0xB2, 0x07, 0x7F, 0xF8, 0x92, 0x3C}));
  EXPECT_EQ(StringChannel(RecordAt(lib, 1, 20)), 2);
}

TEST(MidiString, ChannelPositionClearsTheChannelNibbles) {
  Library lib;
  RecordAt(lib, 0, 30) = WithString({0x9A, 0x3C, 0x7F});
  // Position 2 clears the low nibble of every channel-voice status, so 0x9A becomes 0x90.
  SetChannelPosition(lib, 0, {30}, 2);
  EXPECT_EQ(RecordAt(lib, 0, 30).channelPos(), 2);
  EXPECT_EQ(StringOf(RecordAt(lib, 0, 30)), (std::vector<uint8_t>{0x90, 0x3C, 0x7F}));
  EXPECT_EQ(TextChannel("903C7F", 2).state, ChannelSelector::State::KrvChannel);
  // Back to a fixed channel: the position goes, the string stays.
  SetChannelPosition(lib, 0, {30}, 0);
  EXPECT_EQ(RecordAt(lib, 0, 30).channelPos(), 0);
  EXPECT_EQ(RecordAt(lib, 0, 30).midiString()[0], 0x90);
}

TEST(MidiString, TextChannelStates) {
  using S = ChannelSelector::State;
  const struct {
    const char* text;
    S state;
    int channel;
  } cases[] = {{"", S::Empty, 0},
               {"B0F", S::Unchanged, 0},
               {"F000207FF7", S::NoChannel, 0},
               {"F8B5", S::Channel, 5},
               {"9F3C7F", S::Channel, 15}};
  for (const auto& c : cases) {
    // With position 0, "B0F" has an odd length and reads as Unchanged. A sysex-only string has no
    // channel. In "F8B5" the realtime byte is skipped and the channel comes from B5.
    const ChannelSelector sel = TextChannel(c.text, 0);
    EXPECT_EQ(sel.state, c.state) << c.text;
    if (c.state == S::Channel) {
      EXPECT_EQ(sel.channel, c.channel) << c.text;
    }
  }
  EXPECT_EQ(StringChannel(WithString({0xF0, 0x00, 0xF7})), 0);
}

TEST(MidiString, NormaliseDeviceTexts) {
  std::string out;
  // LCD texts are padded with spaces to 16 characters, cut at an embedded NUL and cut off after 16
  // characters. Group names are padded or cut to 14 characters.
  EXPECT_TRUE(NormaliseLcdText("Volume", out));
  EXPECT_EQ(out, "Volume          ");
  EXPECT_TRUE(NormaliseLcdText(std::string("Cut\0off", 7), out));
  EXPECT_EQ(out, "Cut             ");
  EXPECT_TRUE(NormaliseLcdText("A much longer LCD text", out));
  EXPECT_EQ(out, "A much longer LC");
  out = "kept";
  // The non-ASCII byte 0xE9 is refused, and the output string keeps its earlier contents.
  EXPECT_FALSE(NormaliseLcdText("Caf\xE9", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(NormaliseGroupName("Fifteen chars!!", out));
  EXPECT_EQ(out, "Fifteen chars!");
  EXPECT_TRUE(NormaliseGroupName("", out));
  EXPECT_EQ(out, std::string(14, ' '));
  EXPECT_FALSE(NormaliseGroupName("Tab\there", out));
}

}  // namespace
}  // namespace krv
