#pragma once
// What a control sends when it moves, which control sent a received message, and the
// assignment a received message teaches a control ("Learn").
//
// The record says where the device puts its channel, the value and a checksum; how the
// device turns a position into a value is not written down anywhere we could read, so
// the program takes the usual conventions, all of them here in RenderMessage:
//  - the control's position 0..127 goes through its curve (Linear, Inv linear, Log. and
//    Inv log. as the curves dialog draws its models, User 1 and 2 from the library; Random
//    leaves the position as it is) and is then scaled onto minValue..maxValue, rounded;
//  - the value replaces the whole byte at value1Pos (and at value2Pos too, unless the value
//    travels as two nibbles: then the high nibble goes to value1Pos, the low one to
//    value2Pos, so the lower position is sent first);
//  - the channel replaces the low nibble of the byte at channelPos;
//  - the checksum is the usual System Exclusive one: the sum of the bytes from checksumFrom
//    up to the checksum byte, negated modulo 128, in the last byte before the final F7
//    (the last byte when the string has no F7);
//  - in Standard mode (operating modes "Standard" and "Reason 3") a control sends its
//    standard event instead: a Control Change or Note On of stdNumber on the device's
//    channel, with the value as its second data byte.

#include <cstdint>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/library.h"
#include "model/version.h"

namespace krv {

// Which of a record's two assignments the device sends in its operating mode.
enum class AssignmentInForce { Standard, User };
AssignmentInForce AssignmentFor(const GlobalParameters& globals, Version firmware);

// True when the record's user-mode string sends what its standard event sends: the same
// Control Change or Note On number on the device's channel with the value as its last byte,
// so that the control sends one message whatever the operating mode.
bool UserStringIsStandardEvent(const ControlRecord& record);

// The bytes the device sends for a control with record `record` at position `position`
// (0..127, clamped), on the device's channel `channel` (0..15): the user-mode string with
// its insertions, or the standard event. An undefined record, or a user string of length 0
// or above 21, sends nothing (an empty vector).
std::vector<uint8_t> RenderMessage(const ControlRecord& record, const Library& library,
                                   Version firmware, int position, int channel = 0);

// The current control as a screen reader reads it off the front panel: its name, what it
// sends in the device's operating mode (on channel 1 where the device inserts its channel)
// and, for a group control with one, its LCD text: "Knob 3 (row 0 - col 3): control change
// 11, channel 1, LCD 'Cutoff'". An undefined control says so; an invalid group or control
// gives an empty text.
std::string DescribeControl(const Library& library, int group, int control, Version firmware);

// The value a control at `position` sends (curve, then range), 0..127.
int ControlValue(const ControlRecord& record, const Library& library, int position);

// The usual System Exclusive checksum of bytes [from, to): 128 minus their sum modulo 128.
uint8_t SysExChecksum(const uint8_t* from, const uint8_t* to);

// The controls (0..66; the transport buttons with any group) whose assignment in force
// would send `message` in group `group`: the channel, value and checksum bytes may hold
// anything, every other byte must be the record's. Ascending control numbers; empty when
// none or the group is not valid.
std::vector<int> MatchMessage(const uint8_t* message, size_t size, const Library& library,
                              int group, Version firmware);

// What Learn makes of one or two received messages. A channel message: the bytes become
// the string with the channel fixed as received, the value at its last data byte. System
// Exclusive: from two messages, the byte that differs is the value (two neighbouring bytes
// of 0..15 that differ: the value as two nibbles, in their order), and when the last byte
// before F7 changes too and a checksum from some position explains it in both messages,
// that position becomes checksumFrom. One SysEx message alone has no value position.
struct LearnedAssignment {
  bool ok = false;
  bool needsSecond = false;  // SysEx: wait for a second message before assigning
  std::vector<uint8_t> bytes;
  int channelPos = 0;
  int value1Pos = 0;
  int value2Pos = 0;
  bool nibbles = false;
  int checksumFrom = 0;
  const char* problem = "";  // why not ok
};
LearnedAssignment LearnFromMessages(const std::vector<uint8_t>& first,
                                    const std::vector<uint8_t>* second);

// Writes a learned assignment into a record: the string, its length and the positions;
// an undefined record first gets the defaults of (group, control) so it is usable.
void ApplyLearned(const LearnedAssignment& learned, ControlRecord& record, int group, int control);

// Waiting for the message(s) Learn assigns: realtime bytes are passed over; a System
// Exclusive message waits for a second one that differs from it (the same message again
// keeps waiting, a message of another kind starts afresh); a message no control can send
// is refused and the wait goes on.
class LearnSession {
 public:
  enum class Outcome { Waiting, WaitingSecond, Learned, Refused };
  void Start();
  void Stop() { waiting_ = false; }
  bool Waiting() const { return waiting_; }
  // `learned` is filled when the outcome is Learned (the session then stops) and holds the
  // problem when it is Refused.
  Outcome Feed(const std::vector<uint8_t>& message, LearnedAssignment& learned);

 private:
  bool waiting_ = false;
  std::vector<uint8_t> first_;  // the first System Exclusive message, when one came
};

// Learn into every selected control of the current group (the transport buttons only in
// group 0): one undo step "Learn". False when nothing changed.
bool LearnIntoSelection(const LearnedAssignment& learned, Library& library, EditorState& editor);

// The control Follow makes current for the controls a message matched: the first one of
// the group that a click could select (a transport button only in group 0); -1 for none.
int FollowedControl(const std::vector<int>& matched, int group);

}  // namespace krv
