#pragma once
// Received MIDI messages in words: the kind of a message (for the monitor's filter) and
// its meaning as a musician reads it ("Control change 74 = 100, channel 2", "Note on C3
// velocity 90", "System exclusive, 11 bytes").

#include <cstddef>
#include <cstdint>
#include <string>

namespace krv {

enum class MidiMessageKind {
  Note,           // note on, note off, polyphonic pressure
  ControlChange,  // control change (and the channel mode messages 120..127)
  Program,        // program change
  PitchBend,      // pitch bend and channel pressure
  SysEx,          // F0 .. F7
  System,         // system common and realtime
  Other,          // data bytes without a status, unknown status bytes
};
constexpr int kMidiMessageKindCount = 7;
// "Notes", "Control changes", ... in the order of MidiMessageKind: the filter's entries.
extern const char* const kMidiMessageKindNames[kMidiMessageKindCount];

MidiMessageKind KindOfMessage(const uint8_t* bytes, size_t size);

// The number of bytes of a message that starts with `status` (1..3); 0 for F0 (System
// Exclusive, ended by F7) and for a byte that is no status.
int MessageLengthOf(uint8_t status);

// The name of a note number; middle C (60) is C3, as most instruments show it.
std::string NoteName(int note);

// A message's parts as scripts read them: its type ("note-on", "note-off",
// "poly-pressure", "control-change", "program-change", "channel-pressure", "pitch-bend",
// "sysex", "clock", "start", "continue", "stop", "active-sensing", "reset",
// "time-code", "song-position", "song-select", "tune-request", "other"), the channel
// (1..16), the number (note, controller or program) and the value (velocity, controller
// value, pressure, pitch bend 0..16383); -1 for a part the message does not have or that
// is cut off.
struct MessageParts {
  const char* type = "other";
  int channel = -1;
  int number = -1;
  int value = -1;
};
MessageParts PartsOfMessage(const uint8_t* bytes, size_t size);

// One line for the monitor's Meaning column; never empty.
std::string DescribeMessage(const uint8_t* bytes, size_t size);

// What a control that sends this message sends, without the value that changes as it
// moves: "control change 11, channel 1", "note on C3, channel 2", "pitch bend, channel 1",
// "system exclusive, 9 bytes"; "nothing" for no bytes.
std::string DescribeAssignment(const uint8_t* bytes, size_t size);

}  // namespace krv
