#pragma once
// The settings store: the preferences kept between runs, as the fourteen keys below.
// The editor keeps them in wxConfig; tests use MemorySettingsStore. A key is written at
// the moment the user changes what it mirrors, never at exit.

#include <map>
#include <string>

namespace krv {

namespace key {
constexpr const char* kCurrentGroup = "CurrentGroup";
constexpr const char* kControlIndex = "ControlIndex";
constexpr const char* kProgUndef = "ProgUndef";
constexpr const char* kIgnoreLcdProg = "IgnoreLcdProg";
constexpr const char* kIgnoreMidiProg = "IgnoreMidiProg";
constexpr const char* kSyncGroups = "SyncGroups";
constexpr const char* kStartGroup = "StartGroup";
constexpr const char* kEndGroup = "EndGroup";
constexpr const char* kOfflineFwVersion = "Offline_Fw_Version";
constexpr const char* kOfflineHwVersion = "Offline_Hw_Version";
constexpr const char* kGroupWarning = "GroupWarning";
constexpr const char* kMidiInDev = "MidiInDev";
constexpr const char* kMidiOutDev = "MidiOutDev";
constexpr const char* kHardwareVersion = "HardwareVersion";
}  // namespace key

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // False (value untouched) when the key is absent or not a number.
  virtual bool ReadLong(const std::string& key, long& value) const = 0;
  // False (value untouched) when the key is absent.
  virtual bool ReadString(const std::string& key, std::string& value) const = 0;
  virtual void WriteLong(const std::string& key, long value) = 0;
  virtual void WriteString(const std::string& key, const std::string& value) = 0;
};

// Keys in memory, for tests and the tool.
class MemorySettingsStore : public SettingsStore {
 public:
  bool ReadLong(const std::string& key, long& value) const override;
  bool ReadString(const std::string& key, std::string& value) const override;
  void WriteLong(const std::string& key, long value) override;
  void WriteString(const std::string& key, const std::string& value) override;

  std::map<std::string, std::string> values;
  int writes = 0;
};

// Every key as start-up uses it, after the store's rules: the defaults of absent keys,
// the lowest bit of flags, any non-zero GroupWarning, ControlIndex outside 0..66 as 8,
// CurrentGroup outside 0..20 as 0, an empty offline version as absent.
struct StartupSettings {
  int currentGroup = 0;
  int controlIndex = 8;
  bool progUndef = true;
  bool ignoreLcdProg = false;
  bool ignoreMidiProg = false;
  bool syncGroups = true;
  int startGroup = 0;
  int endGroup = 20;
  std::string offlineFwVersion = "1.6";
  std::string offlineHwVersion = "2.0";
  bool groupWarningEnabled = true;
  int midiInDev = 1;
  int midiOutDev = 1;
  std::string hardwareVersion = "0";
};

StartupSettings ReadStartupSettings(const SettingsStore& store);

// Integer keys with their default when absent.
long ReadLongOr(const SettingsStore& store, const std::string& key, long fallback);
// Flags are stored as 0 or 1 and read by their lowest bit.
bool ReadFlag(const SettingsStore& store, const std::string& key, bool fallback);
void WriteFlag(SettingsStore& store, const std::string& key, bool on);

}  // namespace krv
