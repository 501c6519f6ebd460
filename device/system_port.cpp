#include "device/system_port.h"

#include <string>

namespace krv {

SystemMidiPort::SystemMidiPort(const char* emulatorSetting) {
  if (emulatorSetting == nullptr) return;
  EmulatorIdentity identity;
  if (!ParseEmulatorSetting(emulatorSetting, identity)) return;
  // Unpaced: the emulator answers at once, as a device on a fast USB link would.
  emulator_ = std::make_unique<KorvaneEmulator>();
  emulator_->identity = identity;
  composite_ = std::make_unique<CompositeMidiPort>(portMidi_, *emulator_);
}

}  // namespace krv
