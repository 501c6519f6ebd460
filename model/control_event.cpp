/*
 * Reads and rewrites what a record sends. ChannelOfRecord finds a fixed channel in a leading
 * channel-voice status byte. SetControlEvent writes a three-byte CC or Note On and mirrors it in
 * the standard event, calling MakeSending first only when no such status byte existed.
 */
#include "model/control_event.h"

namespace krv {

RecordChannel ChannelOfRecord(const ControlRecord& r) {
  const uint8_t* s = r.midiString();
  const bool status = r.midiLength() > 0 && s[0] >= 0x80 && s[0] < 0xF0;
  if (!status || r.channelPos() > 0) return {};
  return {false, static_cast<uint8_t>(s[0] & 0x0F)};
}

void MakeSending(ControlRecord& r) {
  r.setChannelPos(1);
  if (r.minValue() == 0 && r.maxValue() == 0) r.setMaxValue(127);
  if (!r.toMidiOut1() && !r.toMidiOut2() && !r.toUsbOut()) {
    r.setToUsbOut(true);
    r.setToMidiOut1(true);
  }
}

void SetControlEvent(ControlRecord& r, bool note, uint8_t number) {
  const uint8_t* s = r.midiString();
  const bool had = r.midiLength() > 0 && s[0] >= 0x80 && s[0] < 0xF0;
  const uint8_t channel = had ? (s[0] & 0x0F) : 0;
  if (!had) MakeSending(r);
  // A string already on the device's channel keeps that insertion, now at the new status byte; a
  // fixed channel (channelPos 0) was copied into the new status byte instead.
  if (had && r.channelPos() > 0) r.setChannelPos(1);
  r.midiString()[0] = static_cast<uint8_t>((note ? 0x90 : 0xB0) | channel);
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

}  // namespace krv
