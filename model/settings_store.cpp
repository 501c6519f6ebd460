/*
 * Reads and writes preferences through the SettingsStore interface, with a map-backed store that
 * keeps every value as text and counts its writes. ReadLongOr and ReadFlag turn absent or
 * unparsable entries into defaults. ReadStartupSettings builds every start-up value from these
 * helpers and replaces out-of-range groups and control indices with their defaults.
 */
#include "model/settings_store.h"

#include <cerrno>
#include <cstdlib>

#include "model/editor_state.h"
#include "model/library.h"

namespace krv {

bool MemorySettingsStore::ReadLong(const std::string& key, long& value) const {
  const auto it = values.find(key);
  // An empty text is refused here, although strtol would read it as 0.
  if (it == values.end() || it->second.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(it->second.c_str(), &end, 10);
  // A number out of range (ERANGE) or trailing text such as "12a" leaves value as it was.
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

bool MemorySettingsStore::ReadString(const std::string& key, std::string& value) const {
  const auto it = values.find(key);
  if (it == values.end()) return false;
  value = it->second;
  return true;
}

void MemorySettingsStore::WriteLong(const std::string& key, long value) {
  values[key] = std::to_string(value);
  // Every write counts, even one that stores the value already there.
  ++writes;
}

void MemorySettingsStore::WriteString(const std::string& key, const std::string& value) {
  values[key] = value;
  ++writes;
}

long ReadLongOr(const SettingsStore& store, const std::string& key, long fallback) {
  long v = fallback;
  return store.ReadLong(key, v) ? v : fallback;
}

bool ReadFlag(const SettingsStore& store, const std::string& key, bool fallback) {
  // The lowest bit decides: 3 reads as on and 2 as off.
  return (ReadLongOr(store, key, fallback ? 1 : 0) & 1) != 0;
}

void WriteFlag(SettingsStore& store, const std::string& key, bool on) {
  store.WriteLong(key, on ? 1 : 0);
}

namespace {

std::string ReadVersionText(const SettingsStore& store, const std::string& key,
                            const std::string& fallback) {
  std::string v;
  // A present but empty version counts as absent.
  if (!store.ReadString(key, v) || v.empty()) return fallback;
  return v;
}

// Group spins and the group selector hold 0..20 only; the program never writes more.
int GroupOr(long v, int fallback) {
  return v >= 0 && v < kGroupCount ? static_cast<int>(v) : fallback;
}

}  // namespace

StartupSettings ReadStartupSettings(const SettingsStore& store) {
  StartupSettings s;
  s.currentGroup = GroupOr(ReadLongOr(store, key::kCurrentGroup, 0), 0);
  const long control = ReadLongOr(store, key::kControlIndex, kDefaultControlIndex);
  s.controlIndex =
      control >= 0 && control <= kLastControl ? static_cast<int>(control) : kDefaultControlIndex;
  s.progUndef = ReadFlag(store, key::kProgUndef, true);
  s.ignoreLcdProg = ReadFlag(store, key::kIgnoreLcdProg, false);
  s.ignoreMidiProg = ReadFlag(store, key::kIgnoreMidiProg, false);
  s.syncGroups = ReadFlag(store, key::kSyncGroups, true);
  s.startGroup = GroupOr(ReadLongOr(store, key::kStartGroup, 0), 0);
  s.endGroup = GroupOr(ReadLongOr(store, key::kEndGroup, 20), 20);
  s.offlineFwVersion = ReadVersionText(store, key::kOfflineFwVersion, "1.6");
  s.offlineHwVersion = ReadVersionText(store, key::kOfflineHwVersion, "2.0");
  s.groupWarningEnabled = ReadLongOr(store, key::kGroupWarning, 1) != 0;
  // The device indices are taken as stored, with no range check.
  s.midiInDev = static_cast<int>(ReadLongOr(store, key::kMidiInDev, 1));
  s.midiOutDev = static_cast<int>(ReadLongOr(store, key::kMidiOutDev, 1));
  std::string hw = "0";
  // Unlike the offline versions, a stored empty HardwareVersion stays empty; only an absent key
  // keeps "0".
  store.ReadString(key::kHardwareVersion, hw);
  s.hardwareVersion = hw;
  return s;
}

}  // namespace krv
