#pragma once
// The port the editor and the tool use: PortMidi's devices and, when the KRV_EMULATOR
// setting asks for it ("1", or firmware and hardware such as "1.7,1.2"), the device
// emulator listed after them as "Korvane emulator", for users without a device.
//
// The emulator keeps its memory between runs in a file (device/emulator_memory.h), so
// that the editor and the tool share it as they would share a device. Two more settings
// serve scripts and tests that try their handling of a slow or failing device:
// KRV_EMULATOR_PACING (bytes per second on each direction of the wire; 3125 is a MIDI
// cable) and KRV_EMULATOR_FAULT (a fault of every frame, "silence", or of the Nth frame
// the emulator receives, "refuse@3"; the names are ParseEmulatorFault's). KRV_EMULATOR_PLAY
// names a file of moves (device/emulator_play.h) that the emulator plays at its input, so
// that the MIDI monitor, following the device and learning can be tried without one.
// KRV_EMULATOR_PORTS lists the emulator's devices in their order (device/emulator_ports.h):
// "*" is a Korvane unit (the first as KRV_EMULATOR describes it, each further one with the
// next serial and a memory file of its own, the first's name with ".2", ".3", ...), any
// other name a MIDI device that never answers; "Synth,*,*" lists a synthesizer and two
// units alike. The faults and the moves are the first unit's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/composite_port.h"
#include "device/emulator.h"
#include "device/emulator_ports.h"
#include "device/link_clock.h"
#include "device/portmidi_port.h"

namespace krv {

// The emulator's settings, as the environment gives them (null: not set).
struct EmulatorEnvironment {
  const char* setting = nullptr;  // KRV_EMULATOR
  const char* memory = nullptr;   // KRV_EMULATOR_MEMORY
  const char* pacing = nullptr;   // KRV_EMULATOR_PACING
  const char* fault = nullptr;    // KRV_EMULATOR_FAULT
  const char* play = nullptr;     // KRV_EMULATOR_PLAY
  const char* ports = nullptr;    // KRV_EMULATOR_PORTS
  const char* xdgStateHome = nullptr;
  const char* home = nullptr;

  // The variables of this process.
  static EmulatorEnvironment FromProcess();
};

class SystemMidiPort {
 public:
  // `emulatorSetting`: the value of KRV_EMULATOR, or null when it is not set. A value
  // that ParseEmulatorSetting does not accept leaves the emulator out. Memory in this
  // process only, unpaced, no faults.
  explicit SystemMidiPort(const char* emulatorSetting);
  // Everything the environment asks for. The memory file is the one EmulatorMemoryPath
  // names; `clock` paces the wire (null: a steady clock of the port's own); `warn` hears
  // of settings that are not understood and of trouble with the memory file.
  SystemMidiPort(const EmulatorEnvironment& environment, LinkClock* clock,
                 std::function<void(const std::string&)> warn);
  SystemMidiPort(const SystemMidiPort&) = delete;
  SystemMidiPort& operator=(const SystemMidiPort&) = delete;

  MidiPort& Port() { return composite_ ? static_cast<MidiPort&>(*composite_) : portMidi_; }
  // The emulator when it is offered, else null.
  KorvaneEmulator* Emulator() { return emulator_.get(); }
  // Every Korvane unit the emulator offers, the first one first.
  std::vector<KorvaneEmulator*> Units();

 private:
  // The emulator's devices in list order ("*": a unit), after PortMidi's.
  void Assemble(const std::vector<std::string>& names);

  PortMidiPort portMidi_;
  SteadyLinkClock pacingClock_;
  std::unique_ptr<KorvaneEmulator> emulator_;
  std::vector<std::unique_ptr<KorvaneEmulator>> moreUnits_;
  std::unique_ptr<EmulatorPorts> devices_;
  std::unique_ptr<CompositeMidiPort> composite_;
};

}  // namespace krv
