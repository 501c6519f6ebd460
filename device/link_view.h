#pragma once
// The editor's side of the device link, as the core sees it: the busy state, the group
// range warning, and the preferences page's device displays (offline check box, version
// choices, the five device fields). The preferences that steer transfers are in the
// editor state (model/editor_inputs.h). The editor implements both seams on its widgets;
// the tool and the tests use the plain versions below.

#include <array>
#include <string>
#include <vector>

#include "model/editor_inputs.h"
#include "model/startup_settings.h"

namespace krv {

class LinkView {
 public:
  virtual ~LinkView() = default;
  // Enables and disables buttons, menus and toolbar from transferBusy and the page.
  virtual void UpdateBusyState() = 0;
  // The notes dialog about what these preferences leave out; returns when the user closed
  // it (or at once).
  virtual void ShowGroupRangeWarning(const EditorInputs& inputs) = 0;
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
  // Shows the entries of the offline lists the editor state has chosen.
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
  void UpdateBusyState() override { ++busyUpdates; }
  void ShowGroupRangeWarning(const EditorInputs&) override { ++groupWarnings; }

  int busyUpdates = 0;
  int groupWarnings = 0;
};

class PlainDevicePanel : public DevicePanel {
 public:
  void SetDeviceField(DeviceField f, const std::string& text) override {
    fields[static_cast<int>(f)] = text;
  }
  void SetOfflineChecked(bool on) override { offlineChecked = on; }
  void EnableOfflineControls(bool offline) override { choicesEnabled = offline; }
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
