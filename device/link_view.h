#pragma once
// The editor's side of the device link, as the core sees it: the preferences that steer
// transfers, the notebook page, the busy state, the group range warning, and the
// preferences page's device controls (offline check box, version choices, the five
// device displays). The editor implements both seams on its widgets; the tool and the
// tests use the plain versions below.

#include <array>
#include <string>
#include <vector>

#include "model/startup_settings.h"

namespace krv {

// The preferences page's transfer check boxes (settings keys in brackets).
struct TransferOptions {
  bool ignoreMidiProg = false;  // IgnoreMidiProg: no record frames
  bool ignoreLcdProg = false;   // IgnoreLcdProg: no LCD frames
  bool progUndef = true;        // ProgUndef: undefined records and empty texts go too
  bool syncGroups = true;       // SyncGroups: a group change selects the device's group
  // Not a preference: what Download All does when no image of the connected device
  // exists: ask whether to read the device first (the editor), or not ask and read it
  // first or not (the tool's --read-first).
  enum class ReadFirst { Ask, Always, Never };
  ReadFirst readFirst = ReadFirst::Ask;
};

// Notebook pages by index.
constexpr int kPreferencesPage = 0;
constexpr int kGlobalPage = 1;
constexpr int kRealtimePage = 2;
constexpr int kStandardPage = 3;
constexpr int kUserPage = 4;
constexpr int kPageCount = 5;

class LinkView {
 public:
  virtual ~LinkView() = default;
  virtual TransferOptions Options() const = 0;
  virtual int CurrentPage() const = 0;
  virtual void SetCurrentPage(int page) = 0;
  // Enables and disables buttons, menus and toolbar from transferBusy and the page.
  virtual void UpdateBusyState() = 0;
  // The notes dialog about skipped data; returns when the user closed it (or at once).
  virtual void ShowGroupRangeWarning() = 0;
  // The global and realtime pages show the library's globals again.
  virtual void ShowGlobalParameters() = 0;
};

enum class DeviceField { Firmware, Hardware, Year, Month, Serial };
constexpr int kDeviceFieldCount = 5;

class DevicePanel {
 public:
  virtual ~DevicePanel() = default;
  virtual void SetDeviceField(DeviceField field, const std::string& text) = 0;
  // Ticks or clears the "Offline mode" check box without running its handler.
  virtual void SetOfflineChecked(bool on) = 0;
  // Offline mode on: both version choices enabled and "Connect to KRV ..." disabled;
  // off: the reverse.
  virtual void EnableOfflineControls(bool offline) = 0;
  // The selected texts of the firmware ("1.0".."1.8") and hardware choices.
  virtual std::string FirmwareChoiceText() const = 0;
  virtual std::string HardwareChoiceText() const = 0;
  // Selects the entries with these texts (an unknown text leaves a choice as it is).
  virtual void SelectVersionChoices(const std::string& firmware, const std::string& hardware) = 0;
  // The front panel shows the design of hardwareVersion; the pages follow the versions.
  virtual void ApplyHardwareDesign() = 0;
  virtual void ApplyDeviceState() = 0;
  // The MIDI device lists changed (a rescan): the selectors show them again.
  virtual void ShowMidiDevices() {}
  // One line in the window's status line (the device connected, a device gone).
  virtual void ShowStatus(const std::string&) {}
};

// Plain versions for the tool and the tests: fields and counters.
class PlainLinkView : public LinkView {
 public:
  TransferOptions Options() const override { return options; }
  int CurrentPage() const override { return page; }
  void SetCurrentPage(int p) override { page = p; }
  void UpdateBusyState() override { ++busyUpdates; }
  void ShowGroupRangeWarning() override { ++groupWarnings; }
  void ShowGlobalParameters() override { ++globalShows; }

  TransferOptions options;
  int page = 3;  // an assignment page
  int busyUpdates = 0;
  int groupWarnings = 0;
  int globalShows = 0;
};

class PlainDevicePanel : public DevicePanel {
 public:
  void SetDeviceField(DeviceField f, const std::string& text) override {
    fields[static_cast<int>(f)] = text;
  }
  void SetOfflineChecked(bool on) override { offlineChecked = on; }
  void EnableOfflineControls(bool offline) override { choicesEnabled = offline; }
  std::string FirmwareChoiceText() const override { return firmwareChoice; }
  std::string HardwareChoiceText() const override { return hardwareChoice; }
  void SelectVersionChoices(const std::string& fw, const std::string& hw) override {
    firmwareChoice = fw;
    hardwareChoice = hw;
  }
  void ApplyHardwareDesign() override { ++designApplied; }
  void ApplyDeviceState() override { ++deviceStateApplied; }
  void ShowMidiDevices() override { ++deviceListsShown; }
  void ShowStatus(const std::string& text) override { status.push_back(text); }

  const std::string& Field(DeviceField f) const { return fields[static_cast<int>(f)]; }

  std::array<std::string, kDeviceFieldCount> fields{"-", "-", "-", "-", "-"};
  bool offlineChecked = false;
  bool choicesEnabled = false;
  std::string firmwareChoice = kDefaultOfflineFwVersion;
  std::string hardwareChoice = kDefaultOfflineHwVersion;
  int designApplied = 0;
  int deviceStateApplied = 0;
  int deviceListsShown = 0;
  std::vector<std::string> status;
};

}  // namespace krv
