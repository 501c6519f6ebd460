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
  return v.empty() ? fallback : v;
}

// Group spins and the group selector hold 0..20 only; the program never writes more.
int GroupOr(long v, int fallback) {
  return v >= 0 && v < kGroupCount ? static_cast<int>(v) : fallback;
}

}  // namespace

StartupSettings ReadStartupSettings(const Settings& store) {
  StartupSettings s;
  s.currentGroup = GroupOr(store.ReadInt(key::kCurrentGroup, 0), 0);
  const long control = store.ReadInt(key::kControlIndex, kDefaultControlIndex);
  s.controlIndex =
      control >= 0 && control <= kLastControl ? static_cast<int>(control) : kDefaultControlIndex;
  s.progUndef = ReadFlag(store, key::kProgUndef, true);
  s.ignoreLcdProg = ReadFlag(store, key::kIgnoreLcdProg, false);
  s.ignoreMidiProg = ReadFlag(store, key::kIgnoreMidiProg, false);
  s.syncGroups = ReadFlag(store, key::kSyncGroups, true);
  s.startGroup = GroupOr(store.ReadInt(key::kStartGroup, 0), 0);
  s.endGroup = GroupOr(store.ReadInt(key::kEndGroup, 20), 20);
  s.offlineFwVersion = ReadVersionText(store, key::kOfflineFwVersion, "1.6");
  s.offlineHwVersion = ReadVersionText(store, key::kOfflineHwVersion, "2.0");
  s.groupWarningEnabled = store.ReadInt(key::kGroupWarning, 1) != 0;
  s.midiInDev = static_cast<int>(store.ReadInt(key::kMidiInDev, 1));
  s.midiOutDev = static_cast<int>(store.ReadInt(key::kMidiOutDev, 1));
  s.hardwareVersion = store.ReadString(key::kHardwareVersion, "0");
  return s;
}

}  // namespace krv
