/*
 * Rewrites a ControlRecord's MIDI string together with its standard-event fields so that both name
 * the same message. It reads and sets the string's channel through channelPos: 0 means the status
 * byte's low nibble is fixed, 1 means the device puts its channel there.
 */
#include "model/record_events.h"

namespace krv {

void MakeSending(ControlRecord& r) {
  r.setChannelPos(1);
  if (r.minValue() == 0 && r.maxValue() == 0) r.setMaxValue(127);
  if (!r.toMidiOut1() && !r.toMidiOut2() && !r.toUsbOut()) {
    r.setToUsbOut(true);
    r.setToMidiOut1(true);
  }
}

namespace {

uint8_t StatusOf(bool note) {
  return note ? 0x90 : 0xB0;
}

}  // namespace

bool HasChannelMessage(const ControlRecord& r) {
  return r.midiLength() > 0 && r.midiString()[0] >= 0x80 && r.midiString()[0] < 0xF0;
}

void SetEventNumber(ControlRecord& r, bool note, uint8_t number) {
  const bool had = HasChannelMessage(r);
  const uint8_t channel = had ? (r.midiString()[0] & 0x0F) : 0;
  // MakeSending runs only for a record without a channel message, so an existing record keeps its
  // outputs and range; the channel then starts at 0.
  if (!had) MakeSending(r);
  // Any nonzero channel position is moved onto the new status byte; a fixed channel (0) stays in
  // the low nibble kept above.
  if (had && r.channelPos() > 0) r.setChannelPos(1);
  r.midiString()[0] = static_cast<uint8_t>(StatusOf(note) | channel);
  r.midiString()[1] = number;
  r.midiString()[2] = 0;
  r.setMidiLength(3);
  r.setValue1Pos(3);
  r.setValue2Pos(0);
  r.setNibbles(false);
  r.setChecksumFrom(0);
  r.setStdNumber(number);
  r.setStdIsNote(note);
}

int EventNumber(const ControlRecord& r, bool note) {
  if (r.IsUndefined() || r.stdIsNote() != note) return -1;
  return r.stdNumber();
}

void MoveEventNumber(ControlRecord& r, bool note, uint8_t number) {
  uint8_t* s = r.midiString();
  // Example: the string B3 10 7F with stdNumber 0x10, moved to control change 0x20, becomes B3 20
  // 7F; a string sending anything else keeps its bytes.
  if (r.midiLength() >= 2 && (s[0] & 0xF0) == StatusOf(note) && s[1] == r.stdNumber())
    s[1] = number;
  r.setStdNumber(number);
  r.setStdIsNote(note);
}

int FixedChannel(const ControlRecord& r) {
  if (!HasChannelMessage(r)) return -1;
  if (r.channelPos() == 0) return (r.midiString()[0] & 0x0F) + 1;
  return r.channelPos() == 1 ? 0 : -1;
}

bool SetFixedChannel(ControlRecord& r, int channel) {
  if (!HasChannelMessage(r) || channel < kFirstMidiChannel || channel > kLastMidiChannel)
    return false;
  r.midiString()[0] = static_cast<uint8_t>((r.midiString()[0] & 0xF0) | (channel - 1));
  r.setChannelPos(0);
  return true;
}

bool SetDeviceChannel(ControlRecord& r) {
  if (!HasChannelMessage(r)) return false;
  r.setChannelPos(1);
  return true;
}

}  // namespace krv
