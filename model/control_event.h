#pragma once
// Writing what a control sends into its record, the one way every edit does it (the tool's
// cc= and note=, the CC charts): the standard event and the user-mode MIDI string of the same
// message, so that the control sends it whatever the operating mode, on the channel the
// record already uses.

#include <cstdint>

#include "model/control_record.h"

namespace krv {

// The channel a record's string is sent on: the device's own (channelPos set, or no
// channel-voice status byte to carry one) or the fixed one of its first status byte.
struct RecordChannel {
  bool device = true;
  uint8_t fixed = 0;  // 0..15, when not the device's
};
RecordChannel ChannelOfRecord(const ControlRecord& record);

// A record without a MIDI string gets what makes a control send: the device's channel at
// position 1, the full range when it has none, and the USB and MIDI Out 1 outputs when it
// has no output.
void MakeSending(ControlRecord& record);

// The control sends a Control Change (`note` false) or Note On of `number` in every
// operating mode: the standard event, and the string Bn/9n NUMBER VALUE with the value at
// position 3. A fixed channel the string had stays (the standard event cannot carry it); a
// string on the device's channel keeps it at position 1.
void SetControlEvent(ControlRecord& record, bool note, uint8_t number);

}  // namespace krv
