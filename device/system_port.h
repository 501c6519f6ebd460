#pragma once
// The port the editor and the tool use: PortMidi's devices and, when the KRV_EMULATOR
// setting asks for it ("1", or firmware and hardware such as "1.7,1.2"), the device
// emulator listed after them as "Korvane emulator", for users without a device.

#include <memory>

#include "device/composite_port.h"
#include "device/emulator.h"
#include "device/portmidi_port.h"

namespace krv {

class SystemMidiPort {
 public:
  // `emulatorSetting`: the value of KRV_EMULATOR, or null when it is not set. A value
  // that ParseEmulatorSetting does not accept leaves the emulator out.
  explicit SystemMidiPort(const char* emulatorSetting);
  SystemMidiPort(const SystemMidiPort&) = delete;
  SystemMidiPort& operator=(const SystemMidiPort&) = delete;

  MidiPort& Port() { return composite_ ? static_cast<MidiPort&>(*composite_) : portMidi_; }
  // The emulator when it is offered, else null.
  KorvaneEmulator* Emulator() { return emulator_.get(); }

 private:
  PortMidiPort portMidi_;
  std::unique_ptr<KorvaneEmulator> emulator_;
  std::unique_ptr<CompositeMidiPort> composite_;
};

}  // namespace krv
