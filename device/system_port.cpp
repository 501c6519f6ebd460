#include "device/system_port.h"

#include <cstdlib>
#include <string>

#include "device/emulator_memory.h"
#include "model/number_text.h"

namespace krv {

EmulatorEnvironment EmulatorEnvironment::FromProcess() {
  EmulatorEnvironment e;
  e.setting = std::getenv("KRV_EMULATOR");
  e.memory = std::getenv("KRV_EMULATOR_MEMORY");
  e.pacing = std::getenv("KRV_EMULATOR_PACING");
  e.fault = std::getenv("KRV_EMULATOR_FAULT");
  e.play = std::getenv("KRV_EMULATOR_PLAY");
  e.xdgStateHome = std::getenv("XDG_STATE_HOME");
  e.home = std::getenv("HOME");
  return e;
}

SystemMidiPort::SystemMidiPort(const char* emulatorSetting) {
  if (emulatorSetting == nullptr) return;
  EmulatorIdentity identity;
  if (!ParseEmulatorSetting(emulatorSetting, identity)) return;
  // Unpaced: the emulator answers at once, as a device on a fast USB link would.
  emulator_ = std::make_unique<KorvaneEmulator>();
  emulator_->identity = identity;
  composite_ = std::make_unique<CompositeMidiPort>(portMidi_, *emulator_);
}

SystemMidiPort::SystemMidiPort(const EmulatorEnvironment& env, LinkClock* clock,
                               std::function<void(const std::string&)> warn)
    : SystemMidiPort(env.setting) {
  if (!emulator_) return;
  const auto tell = [&warn](const std::string& text) {
    if (warn) warn(text);
  };
  if (env.pacing != nullptr && *env.pacing != '\0') {
    long rate = 0;
    if (!ParseWholeNumber(env.pacing, 0, 100000000, rate))
      tell(std::string("KRV_EMULATOR_PACING ") + env.pacing +
           ": not a byte rate (bytes per second, 0 for none); the emulator is unpaced");
    else {
      emulator_->SetClock(clock != nullptr ? clock : &pacingClock_);
      emulator_->SetPacing(static_cast<int>(rate));
    }
  }
  if (env.fault != nullptr && *env.fault != '\0' && !ParseEmulatorFault(env.fault, *emulator_))
    tell(std::string("KRV_EMULATOR_FAULT ") + env.fault + ": not a fault (" + EmulatorFaultNames() +
         ", each with an optional @N); the emulator has none");
  if (env.play != nullptr && *env.play != '\0') {
    std::vector<PlayMove> moves;
    std::string problem;
    if (!ReadPlayFile(env.play, moves, problem)) {
      tell("KRV_EMULATOR_PLAY " + problem + "; the emulator plays nothing");
    } else {
      // The pauses are real time, whether or not the wire is paced.
      emulator_->SetClock(clock != nullptr ? clock : &pacingClock_);
      emulator_->Play(std::move(moves));
    }
  }
  const std::string path = EmulatorMemoryPath(env.memory, env.xdgStateHome, env.home);
  if (!path.empty()) emulator_->KeepMemoryIn(path, warn);
}

}  // namespace krv
