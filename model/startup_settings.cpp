/*
 * Reads the start-up values from a Settings store, and reads and writes the 0/1 flags.
 * ReadStartupSettings takes every fallback from a default-constructed StartupSettings, so the
 * struct's member initialisers are the one place where defaults are set. Settings::ReadInt
 * supplies those defaults for absent keys, and the range checks fall back to them too.
 */
#include "model/startup_settings.h"

#include "model/editor_state.h"
#include "model/library.h"

namespace krv {

bool ReadFlag(const Settings& store, const std::string& key, bool fallback) {
  return (store.ReadInt(key, fallback ? 1 : 0) & 1) != 0;
}

void WriteFlag(Settings& store, const std::string& key, bool on) {
  store.WriteInt(key, on ? 1 : 0);
}

namespace {

std::string ReadVersionText(const Settings& store, const std::string& key,
                            const std::string& fallback) {
  const std::string v = store.ReadString(key, "");
  // An empty stored version is treated as absent.
  return v.empty() ? fallback : v;
}

// Group spins and the group selector hold 0..20 only; the program never writes more.
int GroupOr(long v, int fallback) {
  return v >= 0 && v < kGroupCount ? static_cast<int>(v) : fallback;
}

}  // namespace

StartupSettings ReadStartupSettings(const Settings& store) {
  const StartupSettings d;  // the defaults of absent keys
  StartupSettings s;
  s.currentGroup = GroupOr(store.ReadInt(key::kCurrentGroup, d.currentGroup), d.currentGroup);
  const long control = store.ReadInt(key::kControlIndex, d.controlIndex);
  s.controlIndex =
      control >= 0 && control <= kLastControl ? static_cast<int>(control) : d.controlIndex;
  s.progUndef = ReadFlag(store, key::kProgUndef, d.progUndef);
  s.ignoreLcdProg = ReadFlag(store, key::kIgnoreLcdProg, d.ignoreLcdProg);
  s.ignoreMidiProg = ReadFlag(store, key::kIgnoreMidiProg, d.ignoreMidiProg);
  s.syncGroups = ReadFlag(store, key::kSyncGroups, d.syncGroups);
  s.startGroup = GroupOr(store.ReadInt(key::kStartGroup, d.startGroup), d.startGroup);
  s.endGroup = GroupOr(store.ReadInt(key::kEndGroup, d.endGroup), d.endGroup);
  s.offlineFwVersion = ReadVersionText(store, key::kOfflineFwVersion, d.offlineFwVersion);
  s.offlineHwVersion = ReadVersionText(store, key::kOfflineHwVersion, d.offlineHwVersion);
  // Any non-zero number enables the warning, so 2 means on here, while a flag key holding 2 reads
  // as off.
  s.groupWarningEnabled = store.ReadInt(key::kGroupWarning, d.groupWarningEnabled ? 1 : 0) != 0;
  // The device indices are taken as stored, with no range check.
  s.midiInDev = static_cast<int>(store.ReadInt(key::kMidiInDev, d.midiInDev));
  s.midiOutDev = static_cast<int>(store.ReadInt(key::kMidiOutDev, d.midiOutDev));
  // An empty stored hardware version is kept as empty; only an absent key gives "0".
  s.hardwareVersion = store.ReadString(key::kHardwareVersion, d.hardwareVersion);
  return s;
}

}  // namespace krv
