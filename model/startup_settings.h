#pragma once
// The keys of the settings store and how start-up reads them. The editor keeps the store
// in wxConfig; the tool and the tests in memory (model/settings.h). A key is written at
// the moment the user changes what it mirrors, never at exit.

#include <string>

#include "model/settings.h"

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
// The chosen devices by name, which win over the index keys wherever the device now is in
// the list; the index keys are still written, for a store read by an older program.
constexpr const char* kMidiInName = "MidiInName";
constexpr const char* kMidiOutName = "MidiOutName";
constexpr const char* kHardwareVersion = "HardwareVersion";
// The folder of the last file chosen in a file dialog, where the next one starts when the
// library has no file of its own (files/file_commands.h).
constexpr const char* kLastFolder = "LastFolder";
}  // namespace key

// The versions the offline choices show until the user picks others (the editor's
// choices start on them too).
constexpr const char* kDefaultOfflineFwVersion = "1.6";
constexpr const char* kDefaultOfflineHwVersion = "2.0";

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
  std::string offlineFwVersion = kDefaultOfflineFwVersion;
  std::string offlineHwVersion = kDefaultOfflineHwVersion;
  bool groupWarningEnabled = true;
  int midiInDev = 1;
  int midiOutDev = 1;
  std::string hardwareVersion = "0";
};

// An absent key (or one the rules above reject) gives the member's default above.
StartupSettings ReadStartupSettings(const Settings& store);

// Flags are stored as 0 or 1 and read by their lowest bit.
bool ReadFlag(const Settings& store, const std::string& key, bool fallback);
void WriteFlag(Settings& store, const std::string& key, bool on);

}  // namespace krv
