#pragma once
// Helpers shared by the tests of the SysEx frames, the answer wait and the emulator.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "device/answer_wait.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "model/editor_fields.h"

namespace krv {
namespace testing_util {

// "F0 00 20" -> bytes.
inline std::vector<uint8_t> Bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::vector<uint8_t> out;
  unsigned v;
  while (in >> std::hex >> v) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// A usable record: string B0 07 00 to MIDI out 1, the value at position 3, range 0..127.
inline ControlRecord SampleRecord() {
  ControlRecord r;
  r.setToMidiOut1(true);
  r.setMidiLength(3);
  r.setValue1Pos(3);
  r.setMaxValue(127);
  r.midiString()[0] = 0xB0;
  r.midiString()[1] = 0x07;
  return r;
}

// An emulator with its input and output open, on a virtual clock.
struct EmulatorRig {
  VirtualLinkClock clock;
  KorvaneEmulator device{&clock};
  PlainProgress progress;
  LinkIo io{device, clock, progress};

  EmulatorRig() {
    device.OpenOutput(kEmulatorOutputId);
    device.OpenInput(kEmulatorInputId);
  }
  void Send(const SysExFrame& frame) { device.WriteSysEx(20, frame.Data()); }
  LinkResult Await(WaitKind kind, const AnswerDestination& dest, int address, int group) {
    return AwaitAnswer(io, kind, dest, kAnswerTimeoutTicks, true, address, group);
  }
};

}  // namespace testing_util
}  // namespace krv
