/*
 * Builds the MIDI port the program uses: PortMidi's devices alone, or, when the KRV_EMULATOR value
 * parses, PortMidi's plus the emulator's devices joined in one composite port. The one-argument
 * constructor makes the first unit and lists it once. The environment constructor runs that one,
 * then may rebuild the list from KRV_EMULATOR_PORTS, sets pacing, faults and a play file on the
 * first unit, and hands the first unit's clock and numbered memory files to the further units.
 * Assemble needs emulator_ to exist, since every further "*" copies its identity.
 */
#include "device/system_port.h"

#include <cstdlib>
#include <string>

#include "device/emulator_memory.h"
#include "model/number_text.h"

namespace krv {

EmulatorEnvironment EmulatorEnvironment::FromProcess() {
  EmulatorEnvironment e;
  // Each field keeps getenv's pointer, null for an unset variable.
  e.setting = std::getenv("KRV_EMULATOR");
  e.memory = std::getenv("KRV_EMULATOR_MEMORY");
  e.pacing = std::getenv("KRV_EMULATOR_PACING");
  e.fault = std::getenv("KRV_EMULATOR_FAULT");
  e.play = std::getenv("KRV_EMULATOR_PLAY");
  e.ports = std::getenv("KRV_EMULATOR_PORTS");
  e.xdgStateHome = std::getenv("XDG_STATE_HOME");
  e.home = std::getenv("HOME");
  return e;
}

SystemMidiPort::SystemMidiPort(const char* emulatorSetting) {
  // With no setting, or one ParseEmulatorSetting refuses, emulator_ stays null and composite_ is
  // never made, so Port() gives PortMidi's port alone.
  if (emulatorSetting == nullptr) return;
  EmulatorIdentity identity;
  if (!ParseEmulatorSetting(emulatorSetting, identity)) return;
  // Unpaced: the emulator answers at once, as a device on a fast USB link would.
  emulator_ = std::make_unique<KorvaneEmulator>();
  emulator_->identity = identity;
  Assemble({"*"});
}

void SystemMidiPort::Assemble(const std::vector<std::string>& names) {
  // The composite built over the old devices_ goes before that list is replaced, and moreUnits_ is
  // emptied so a rebuild numbers its units afresh.
  composite_.reset();
  moreUnits_.clear();
  devices_ = std::make_unique<EmulatorPorts>();
  bool first = true;
  for (const std::string& name : names) {
    // A name other than "*" is a device with no unit behind it.
    if (name != "*") {
      devices_->Add(name, nullptr);
      continue;
    }
    KorvaneEmulator* unit = emulator_.get();
    // The first "*" is emulator_ itself.
    if (!first) {
      // Another unit alike: the next serial, the same versions.
      moreUnits_.push_back(std::make_unique<KorvaneEmulator>());
      unit = moreUnits_.back().get();
      unit->identity = emulator_->identity;
      uint8_t& last = unit->identity.serial.back();
      // With a last serial digit of 7, the second "*" (moreUnits_ size 1) gets 8 and the third
      // gets 9; a last digit of 9 with size 1 wraps to 0.
      last = static_cast<uint8_t>((last + moreUnits_.size()) % 10);
    }
    first = false;
    devices_->Add(kEmulatorDeviceName, unit);
  }
  composite_ = std::make_unique<CompositeMidiPort>(portMidi_, *devices_);
}

// Empty when the emulator is off.
std::vector<KorvaneEmulator*> SystemMidiPort::Units() {
  std::vector<KorvaneEmulator*> units;
  if (emulator_) units.push_back(emulator_.get());
  for (const auto& u : moreUnits_) units.push_back(u.get());
  return units;
}

SystemMidiPort::SystemMidiPort(const EmulatorEnvironment& env, LinkClock* clock,
                               std::function<void(const std::string&)> warn)
    : SystemMidiPort(env.setting) {
  // Without an emulator the other settings are ignored and `warn` is never called.
  if (!emulator_) return;
  const auto tell = [&warn](const std::string& text) {
    if (warn) warn(text);
  };
  // The list is read before the loop at the end, so that the further units exist when they get
  // their clock and memory files; a list that does not parse keeps the single unit.
  if (env.ports != nullptr && *env.ports != '\0') {
    std::vector<std::string> names;
    if (ParseEmulatorPorts(env.ports, names))
      Assemble(names);
    else
      tell(std::string("KRV_EMULATOR_PORTS ") + env.ports +
           ": not a list of device names with a \"*\" for each Korvane unit; the emulator "
           "offers one unit");
  }
  if (env.pacing != nullptr && *env.pacing != '\0') {
    long rate = 0;
    // Accepts 0 to 100000000 bytes per second.
    if (!ParseWholeNumber(env.pacing, 0, 100000000, rate))
      tell(std::string("KRV_EMULATOR_PACING ") + env.pacing +
           ": not a byte rate (bytes per second, 0 for none); the emulator is unpaced");
    else {
      // Every SetClock here picks the same clock: the caller's, else pacingClock_.
      emulator_->SetClock(clock != nullptr ? clock : &pacingClock_);
      emulator_->SetPacing(static_cast<int>(rate));
    }
  }
  if (env.fault != nullptr && *env.fault != '\0' && !ParseEmulatorFault(env.fault, *emulator_))
    tell(std::string("KRV_EMULATOR_FAULT ") + env.fault + ": not a fault (" + EmulatorFaultNames() +
         ", each with an optional @N); the emulator has none");
  // A replug comes after a time: the cable needs a clock.
  if (!emulator_->plugSteps.empty()) emulator_->SetClock(clock != nullptr ? clock : &pacingClock_);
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
  // An empty path leaves every unit's memory in this process only.
  const std::string path = EmulatorMemoryPath(env.memory, env.xdgStateHome, env.home);
  if (!path.empty()) emulator_->KeepMemoryIn(path, warn);
  for (size_t k = 0; k < moreUnits_.size(); ++k) {
    if (emulator_->Clock() != nullptr) moreUnits_[k]->SetClock(emulator_->Clock());
    // With a path P, the second unit keeps P.2 and the third P.3; a further unit is clocked only
    // when the first one was given a clock by the pacing, a replug or a play file.
    if (!path.empty()) moreUnits_[k]->KeepMemoryIn(path + "." + std::to_string(k + 2), warn);
  }
}

}  // namespace krv
