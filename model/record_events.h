#pragma once
// What a musician calls a control's message: the control change or note number it sends in
// every operating mode, and the MIDI channel of its string. The tool's cc=, note= and
// channel= fields and the editor's changes to many controls set them here, so both mean
// the same by them.

#include <cstdint>

#include "model/control_record.h"

namespace krv {

constexpr int kFirstMidiChannel = 1;
constexpr int kLastMidiChannel = 16;
constexpr int kLastEventNumber = 127;

// A record without a channel message gets what makes a control send: the device's channel
// at position 1, the range 0 to 127 when it had none, and the USB and MIDI Out 1 outputs
// when it had no output.
void MakeSending(ControlRecord& record);

// The control sends a Control Change (`note`: a Note On) of `number` in every operating
// mode: the standard event and a user string Bn NN VV (9n NN VV) with the value in byte 3.
// A fixed channel the string had stays (the standard event cannot carry it); a string on
// the device's channel keeps it; a record without a channel message gets the device's
// channel, the range 0 to 127 when it had none, and the USB and MIDI Out 1 outputs when it
// had no output.
void SetEventNumber(ControlRecord& record, bool note, uint8_t number);

// The number of the record's standard event when it is of that kind (a note, or a control
// change) and the record is defined; -1 otherwise.
int EventNumber(const ControlRecord& record, bool note);
// Moves the record's standard event of that kind to `number` (0..127), and the number byte
// of its MIDI string when the string sends the same message: the rest of the string stays.
void MoveEventNumber(ControlRecord& record, bool note, uint8_t number);

// True when the record's MIDI string starts with a channel message's status byte (80..EF),
// the only kind of string whose channel can be fixed.
bool HasChannelMessage(const ControlRecord& record);
// The fixed channel 1..16 of the string's channel message (channelPos 0); 0 when the device
// puts its own channel there (channelPos at the status byte); -1 when the string has no
// channel message or the channel position lies elsewhere.
int FixedChannel(const ControlRecord& record);
// Fixes the string's channel to `channel` (1..16): the status byte's low nibble, channelPos
// 0. False, and the record unchanged, when the string has no channel message.
bool SetFixedChannel(ControlRecord& record, int channel);
// Lets the device put its channel into the string's status byte (channelPos 1). False, and
// the record unchanged, when the string has no channel message.
bool SetDeviceChannel(ControlRecord& record);

}  // namespace krv
