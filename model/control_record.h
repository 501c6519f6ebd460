#pragma once
// The 32-byte control record: the same bytes in memory, in the library file and,
// split into nibble pairs, on the wire to the device.

#include <array>
#include <cstdint>

#include "model/bits.h"

namespace krv {

constexpr int kRecordSize = 32;
constexpr int kMidiStringOffset = 11;
constexpr int kMaxMidiLength = 21;
// A string longer than this sends several events back to back: the device wants a MIDI delay
// between them (midiDelay), and the check passes such a string without delay over.
constexpr int kLongStringLength = 10;

// Record byte 1 as the defaults, the templates, the presets and the imports start it:
// sent to MIDI Out 1, MIDI Out 2 and USB (toMidiOut2, toMidiOut1, toUsbOut), with or
// without latchMode (Toggle for buttons, Hook for analog controls).
constexpr uint8_t kByte1AllOutputs = 0x1C;
constexpr uint8_t kByte1LatchMode = 0x80;
constexpr uint8_t kByte1AllOutputsLatched = kByte1AllOutputs | kByte1LatchMode;

enum class MidiDelay : uint8_t { None = 0, Ms30 = 1, Ms60 = 2, Ms90 = 3 };
enum class CurveModel : uint8_t { Linear = 0, InvLinear, Log, InvLog, Random, User1, User2 };

struct ControlRecord {
  std::array<uint8_t, kRecordSize> bytes{};

  // byte 0
  uint8_t stdNumber() const { return GetBits(bytes[0], 0, 7); }
  void setStdNumber(unsigned v) { SetBits(bytes[0], 0, 7, v); }
  bool stdIsNote() const { return GetBits(bytes[0], 7, 1); }
  void setStdIsNote(bool v) { SetBits(bytes[0], 7, 1, v); }
  // byte 1
  uint8_t midiDelay() const { return GetBits(bytes[1], 0, 2); }
  void setMidiDelay(unsigned v) { SetBits(bytes[1], 0, 2, v); }
  bool toMidiOut2() const { return GetBits(bytes[1], 2, 1); }
  void setToMidiOut2(bool v) { SetBits(bytes[1], 2, 1, v); }
  bool toMidiOut1() const { return GetBits(bytes[1], 3, 1); }
  void setToMidiOut1(bool v) { SetBits(bytes[1], 3, 1, v); }
  bool toUsbOut() const { return GetBits(bytes[1], 4, 1); }
  void setToUsbOut(bool v) { SetBits(bytes[1], 4, 1, v); }
  bool autoSend() const { return GetBits(bytes[1], 5, 1); }
  void setAutoSend(bool v) { SetBits(bytes[1], 5, 1, v); }
  bool sceneExclude() const { return GetBits(bytes[1], 6, 1); }
  void setSceneExclude(bool v) { SetBits(bytes[1], 6, 1, v); }
  bool latchMode() const { return GetBits(bytes[1], 7, 1); }
  void setLatchMode(bool v) { SetBits(bytes[1], 7, 1, v); }
  // byte 2 (bits 3 and 5..7 unused, carried along)
  uint8_t curve() const { return GetBits(bytes[2], 0, 3); }
  void setCurve(unsigned v) { SetBits(bytes[2], 0, 3, v); }
  bool nibbles() const { return GetBits(bytes[2], 4, 1); }
  void setNibbles(bool v) { SetBits(bytes[2], 4, 1, v); }
  // bytes 3..9: whole bytes
  uint8_t midiLength() const { return bytes[3]; }
  void setMidiLength(unsigned v) { bytes[3] = static_cast<uint8_t>(v); }
  uint8_t channelPos() const { return bytes[4]; }
  void setChannelPos(unsigned v) { bytes[4] = static_cast<uint8_t>(v); }
  uint8_t value1Pos() const { return bytes[5]; }
  void setValue1Pos(unsigned v) { bytes[5] = static_cast<uint8_t>(v); }
  uint8_t value2Pos() const { return bytes[6]; }
  void setValue2Pos(unsigned v) { bytes[6] = static_cast<uint8_t>(v); }
  uint8_t minValue() const { return bytes[7]; }
  void setMinValue(unsigned v) { bytes[7] = static_cast<uint8_t>(v); }
  uint8_t maxValue() const { return bytes[8]; }
  void setMaxValue(unsigned v) { bytes[8] = static_cast<uint8_t>(v); }
  uint8_t checksumFrom() const { return bytes[9]; }
  void setChecksumFrom(unsigned v) { bytes[9] = static_cast<uint8_t>(v); }
  // byte 10
  uint8_t chainedControl() const { return GetBits(bytes[10], 0, 7); }
  void setChainedControl(unsigned v) { SetBits(bytes[10], 0, 7, v); }
  bool chainCrossfade() const { return GetBits(bytes[10], 7, 1); }
  void setChainCrossfade(bool v) { SetBits(bytes[10], 7, 1, v); }
  // bytes 11..31: the user-mode MIDI string; index 0 is position 1
  uint8_t* midiString() { return bytes.data() + kMidiStringOffset; }
  const uint8_t* midiString() const { return bytes.data() + kMidiStringOffset; }

  // Bytes 0..9 all zero: what New and Clear produce.
  bool IsUndefined() const {
    for (int i = 0; i < 10; ++i)
      if (bytes[i] != 0) return false;
    return true;
  }

  bool operator==(const ControlRecord& o) const { return bytes == o.bytes; }
  bool operator!=(const ControlRecord& o) const { return bytes != o.bytes; }
};

static_assert(sizeof(ControlRecord) == kRecordSize, "ControlRecord must be its 32-byte image");

}  // namespace krv
