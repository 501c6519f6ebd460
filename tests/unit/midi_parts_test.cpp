/*
 * Checks PartsOfMessage, which splits raw MIDI bytes into a type name, a channel, a number and a
 * value, and gives -1 for any part a message lacks or that was cut off. One table of byte strings
 * drives a single loop that decodes each case and compares all four parts. The cases cover the
 * channel-voice statuses, several system messages, truncated messages, a data byte with no status
 * before it, and empty input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/midi_message.h"

namespace krv {
namespace {

// The parts of each kind of message as a script reads them; a part cut off is no part.
TEST(MessageParts, EachKindHasItsParts) {
  const struct {
    std::vector<uint8_t> bytes;
    std::string type;
    // The expected channel is the status byte's low nibble plus one, so 0x8F gives 16. The
    // expected pitch-bend and song-position values join two 7-bit bytes, low byte first: 0x00 0x40
    // gives 64*128 = 8192, and 0x01 0x01 gives 128+1 = 129.
    int channel, number, value;
  } cases[] = {
      {{0x90, 60, 100}, "note-on", 1, 60, 100},
      {{0x8F, 60, 0}, "note-off", 16, 60, 0},
      {{0xA2, 61, 5}, "poly-pressure", 3, 61, 5},
      {{0xB1, 74, 127}, "control-change", 2, 74, 127},
      {{0xC4, 12}, "program-change", 5, 12, -1},
      {{0xD0, 90}, "channel-pressure", 1, -1, 90},
      {{0xE0, 0x00, 0x40}, "pitch-bend", 1, -1, 8192},
      {{0xE0, 0x7F, 0x7F}, "pitch-bend", 1, -1, 16383},
      {{0xF0, 0x43, 0x10, 0xF7}, "sysex", -1, -1, -1},
      {{0xF2, 0x01, 0x01}, "song-position", -1, -1, 129},
      {{0xF3, 4}, "song-select", -1, 4, -1},
      {{0xF8}, "clock", -1, -1, -1},
      {{0xFA}, "start", -1, -1, -1},
      {{0xFC}, "stop", -1, -1, -1},
      {{0xFF}, "reset", -1, -1, -1},
      {{0xB0, 7}, "control-change", 1, 7, -1},  // cut off before its value
      {{0xB0}, "control-change", 1, -1, -1},
      {{0x40, 0x40}, "other", -1, -1, -1},  // no status
      {{}, "other", -1, -1, -1},
  };
  for (const auto& c : cases) {
    const MessageParts p = PartsOfMessage(c.bytes.data(), c.bytes.size());
    // The byte count goes into the trace so that the three control-change cases of length 3, 2 and
    // 1 can be told apart in a failure.
    SCOPED_TRACE(c.type + " " + std::to_string(c.bytes.size()));
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.channel, c.channel);
    EXPECT_EQ(p.number, c.number);
    EXPECT_EQ(p.value, c.value);
  }
}

}  // namespace
}  // namespace krv
