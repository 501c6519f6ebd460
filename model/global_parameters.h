/*
 * Holds the device's global parameter block as a raw byte image and exposes each setting as a
 * getter and setter over a byte index, a starting bit and a width. Macros generate those pairs, so
 * the struct holds no data besides the array, which keeps its size equal to the image. The input
 * filter is written by hand because it reads two bits together, and equality compares the whole
 * array, unused bytes included.
 */
#pragma once
// The 42 bytes of global and realtime parameters. Byte n is the device's global
// address n; bytes the program does not use are stored and carried unchanged.

#include <array>
#include <cstdint>

#include "model/bits.h"

namespace krv {

// Every byte index given to the accessors below stays under this size; the largest one used is 34.
constexpr int kGlobalsSize = 42;

// The tempo the device takes, in BPM; byte 32 holds BPM - kTempoMinBpm.
constexpr int kTempoMinBpm = 30;
constexpr int kTempoMaxBpm = 255;

// inputFilter as the editor offers it: neither bit, bit 6 alone, bits 4 and 6.
enum class InputFilter : uint8_t { Off = 0, Realtime = 1, All = 2 };

struct GlobalParameters {
  // The array is zero-initialised, so a default-constructed image has every flag off and every
  // field at 0.
  std::array<uint8_t, kGlobalsSize> bytes{};

// A one-bit field at bit `bit` of byte `byteIndex`, read and written as a bool.
#define KRV_GLOBAL_FLAG(name, setter, byteIndex, bit) \
  bool name() const {                                 \
    return GetBits(bytes[byteIndex], bit, 1);         \
  }                                                   \
  void setter(bool v) {                               \
    SetBits(bytes[byteIndex], bit, 1, v);             \
  }
// A `width`-bit field starting at bit `bit`, taken in as unsigned and returned as uint8_t; with
// width 8 at bit 0, as for bytes 11, 32 and 33, it covers the whole byte.
#define KRV_GLOBAL_FIELD(name, setter, byteIndex, bit, width) \
  uint8_t name() const {                                      \
    return GetBits(bytes[byteIndex], bit, width);             \
  }                                                           \
  void setter(unsigned v) {                                   \
    SetBits(bytes[byteIndex], bit, width, v);                 \
  }

  // Bits not named below, such as bit 2 of byte 1, have no accessor. operatingModeOld spans the
  // bits of fadersFeedback and continuousTempo, so storing one changes what the others read.
  KRV_GLOBAL_FLAG(mergeToMidiOut1, setMergeToMidiOut1, 0, 0)
  KRV_GLOBAL_FLAG(mergeToUsbOut1, setMergeToUsbOut1, 0, 1)
  KRV_GLOBAL_FLAG(mergeFromUsbIn, setMergeFromUsbIn, 0, 2)
  KRV_GLOBAL_FLAG(mergeFromMidiIn, setMergeFromMidiIn, 0, 3)
  KRV_GLOBAL_FLAG(sync24Enable, setSync24Enable, 0, 5)
  KRV_GLOBAL_FLAG(extSyncFromUsb, setExtSyncFromUsb, 1, 0)
  KRV_GLOBAL_FLAG(genInternalSync, setGenInternalSync, 1, 1)
  KRV_GLOBAL_FLAG(arpSourceUsb, setArpSourceUsb, 1, 3)
  KRV_GLOBAL_FLAG(arpEnableOld, setArpEnableOld, 1, 4)
  KRV_GLOBAL_FLAG(sync24External, setSync24External, 1, 6)
  KRV_GLOBAL_FLAG(shiftLocksChannel, setShiftLocksChannel, 3, 0)
  KRV_GLOBAL_FLAG(shiftToggle, setShiftToggle, 3, 1)
  KRV_GLOBAL_FLAG(arpToMidiOut2, setArpToMidiOut2, 3, 2)
  KRV_GLOBAL_FLAG(arpToMidiOut1, setArpToMidiOut1, 3, 3)
  KRV_GLOBAL_FLAG(arpToUsbOut, setArpToUsbOut, 3, 4)
  KRV_GLOBAL_FLAG(arpEnable, setArpEnable, 3, 5)
  KRV_GLOBAL_FLAG(arpSyncExternal, setArpSyncExternal, 3, 6)
  KRV_GLOBAL_FLAG(motionLoop, setMotionLoop, 4, 0)
  KRV_GLOBAL_FLAG(motionEnable, setMotionEnable, 4, 1)
  KRV_GLOBAL_FLAG(lfoSyncExternal, setLfoSyncExternal, 4, 2)
  KRV_GLOBAL_FLAG(lfoEnable, setLfoEnable, 4, 3)
  KRV_GLOBAL_FLAG(infraredEnable, setInfraredEnable, 4, 4)
  KRV_GLOBAL_FLAG(motionSyncExternal, setMotionSyncExternal, 4, 5)
  KRV_GLOBAL_FLAG(analogHookOld, setAnalogHookOld, 4, 6)
  KRV_GLOBAL_FLAG(shiftLocksOutputs, setShiftLocksOutputs, 5, 0)
  KRV_GLOBAL_FIELD(videoMode, setVideoMode, 5, 1, 2)  // bit 1 = Normal, bit 2 = Inverted
  // Bits 3 and 4 of byte 5 mean one thing or the other by firmware (model/version.h).
  KRV_GLOBAL_FIELD(operatingModeOld, setOperatingModeOld, 5, 3, 2)
  KRV_GLOBAL_FLAG(fadersFeedback, setFadersFeedback, 5, 3)
  KRV_GLOBAL_FLAG(continuousTempo, setContinuousTempo, 5, 4)
  KRV_GLOBAL_FIELD(lfoWave, setLfoWave, 5, 5, 2)
  KRV_GLOBAL_FIELD(currentAutomation, setCurrentAutomation, 11, 0, 8)
  KRV_GLOBAL_FIELD(tempo, setTempo, 32, 0, 8)  // BPM - kTempoMinBpm
  KRV_GLOBAL_FIELD(operatingMode, setOperatingMode, 33, 0, 8)
  KRV_GLOBAL_FLAG(intSyncSmpte, setIntSyncSmpte, 34, 0)
  KRV_GLOBAL_FIELD(smpteRate, setSmpteRate, 34, 1, 2)
  KRV_GLOBAL_FLAG(scenesFromProgChange, setScenesFromProgChange, 34, 3)

#undef KRV_GLOBAL_FLAG
#undef KRV_GLOBAL_FIELD

  // Byte 0 bits 4 and 6.
  InputFilter inputFilter() const {
    // Bit 6 turns filtering on and bit 4 widens it; bit 4 set alone reads as Off.
    const bool b4 = GetBits(bytes[0], 4, 1), b6 = GetBits(bytes[0], 6, 1);
    if (b6 && b4) return InputFilter::All;
    if (b6) return InputFilter::Realtime;
    return InputFilter::Off;
  }
  void setInputFilter(InputFilter f) {
    // Realtime stores bit 6 only, All stores both bits and Off stores neither.
    SetBits(bytes[0], 4, 1, f == InputFilter::All);
    SetBits(bytes[0], 6, 1, f != InputFilter::Off);
  }

  bool operator==(const GlobalParameters& o) const {
    // Compares all 42 bytes, so two images that differ only in bytes no accessor names are
    // unequal.
    return bytes == o.bytes;
  }
  bool operator!=(const GlobalParameters& o) const {
    return bytes != o.bytes;
  }
};

// This holds because the macros add member functions only; any data member added to the struct
// would break it.
static_assert(sizeof(GlobalParameters) == kGlobalsSize,
              "GlobalParameters must be its 42-byte image");

}  // namespace krv
