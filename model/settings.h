#pragma once
// The settings-store seam: the keys the core reads and writes (MidiInDev, MidiOutDev,
// Offline_Fw_Version, Offline_Hw_Version, ...). The editor implements it on its wxConfig;
// the tool and the tests keep the keys in memory.

#include <map>
#include <string>

namespace krv {

// The name of the editor's settings store (on this platform the file $HOME/.NAME), which
// the tool reads too.
constexpr const char* kSettingsStoreName = "krv_config_soft";

class Settings {
 public:
  virtual ~Settings() = default;
  // Integer and flag keys (a flag is 0 or 1); the default when the key is absent.
  virtual long ReadInt(const std::string& key, long defaultValue) const = 0;
  virtual void WriteInt(const std::string& key, long value) = 0;
  // String keys; the default when the key is absent.
  virtual std::string ReadString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual void WriteString(const std::string& key, const std::string& value) = 0;
};

// Keys kept in memory, for the tool and the tests.
class MemorySettings : public Settings {
 public:
  long ReadInt(const std::string& key, long defaultValue) const override {
    const auto it = ints.find(key);
    return it == ints.end() ? defaultValue : it->second;
  }
  void WriteInt(const std::string& key, long value) override { ints[key] = value; }
  std::string ReadString(const std::string& key, const std::string& defaultValue) const override {
    const auto it = strings.find(key);
    return it == strings.end() ? defaultValue : it->second;
  }
  void WriteString(const std::string& key, const std::string& value) override {
    strings[key] = value;
  }

  std::map<std::string, long> ints;
  std::map<std::string, std::string> strings;
};

}  // namespace krv
