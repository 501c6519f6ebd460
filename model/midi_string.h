#pragma once
// The MIDI string's hexadecimal text form, the fixed-channel rules, and the
// normalisation of the LCD text and group name before they travel to the device.

#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

// The first midiLength bytes as upper-case hex pairs, nothing between them.
std::string FormatMidiString(const ControlRecord& record);

// Applies an edited text to the record of every control of the selection list in the
// group. An empty or odd-length text stores nothing and returns 0; otherwise each pair is
// read as strtol reads it (leading blanks and a sign accepted, stops at the first non-hex
// digit: "G1" is 0, "1G" is 1; the low 8 bits stored), midiLength becomes the pair count,
// and that count is returned. The bytes after the new length keep what they held.
int ParseMidiString(const std::string& text, Library& lib, int group,
                    const std::vector<int>& selection);

// Low nibble of the first channel-voice status byte (0x80..0xEF) among the first
// midiLength bytes; 0 when there is none.
int StringChannel(const ControlRecord& record);

// What the fixed-channel selector shows for the text field's contents.
struct ChannelSelector {
  enum class State {
    KrvChannel,  // the current control has a channel position: "krv channel", disabled
    Empty,       // empty text: disabled
    Unchanged,   // odd number of characters: leave the selector as it is
    NoChannel,   // no channel-voice status byte: "No channel", disabled
    Channel,     // entry `channel` (0..15) selected and enabled
  };
  State state = State::Empty;
  int channel = 0;
};
extern const char* const kKrvChannelText;  // "krv channel"
extern const char* const kNoChannelText;   // "No channel"

ChannelSelector TextChannel(const std::string& text, int currentChannelPos);

// Replaces the low nibble of every channel-voice status byte among the first midiLength
// bytes of every selected record by channel - 1 (channel 1..16).
void SetFixedChannel(Library& lib, int group, const std::vector<int>& selection, int channel);
// Sets channelPos of every selected record; a position other than 0 then clears the
// channel nibbles (SetFixedChannel with 1) so the device inserts into a clean status.
void SetChannelPosition(Library& lib, int group, const std::vector<int>& selection, int position);

// Characters up to the first NUL, cut to 16 (14), padded with spaces. False, and `out`
// untouched, when a character lies outside 32..126.
bool NormaliseLcdText(const std::string& text, std::string& out);
bool NormaliseGroupName(const std::string& text, std::string& out);

}  // namespace krv
