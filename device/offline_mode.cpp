/*
 * Lets the editor work without a device. The firmware and hardware versions come from the user's
 * chosen list entries instead of a device answer. SetFirmware and SetHardware write a version into
 * three places in step: the editor state, the deviceInfo bytes and the panel's device field. The
 * choice handlers then store the chosen text under its settings key. Switching offline mode either
 * way marks the device disconnected and ends by showing the current control again.
 */
#include "device/offline_mode.h"

#include <string>

#include "device/device_link.h"
#include "model/startup_settings.h"
#include "model/version.h"

namespace krv {

const char* const kFirmwarePageUrl = "https://www.quillane.example/firmware";

namespace {

// A choice's text "d.d" into a version; any other text leaves the version as it was
// (the choices only hold such texts, but nothing here relies on that).
Version FromChoice(const std::string& text, Version current) {
  // ParseVersion writes into current only when the text parses, so "1.6" gives 1.6 and an
  // unreadable text returns the version passed in.
  ParseVersion(text, current);
  return current;
}

void SetFirmware(DeviceLink& link, Version v) {
  link.ws.editor.firmwareVersion = v;
  link.ws.editor.firmwareSource = EditorState::FirmwareSource::Offline;
  // deviceInfo bytes 0 and 1 carry the firmware major and minor, so code reading them sees the
  // offline version.
  link.state.deviceInfo[0] = static_cast<uint8_t>(v.major);
  link.state.deviceInfo[1] = static_cast<uint8_t>(v.minor);
  link.panel.SetDeviceField(DeviceField::Firmware, v.Text());
}

void SetHardware(DeviceLink& link, Version v) {
  link.ws.editor.hardwareVersion = v;
  // Bytes 2 and 3 carry the hardware major and minor, next to the firmware's 0 and 1.
  link.state.deviceInfo[2] = static_cast<uint8_t>(v.major);
  link.state.deviceInfo[3] = static_cast<uint8_t>(v.minor);
  link.panel.SetDeviceField(DeviceField::Hardware, v.Text());
}

}  // namespace

void SetOfflineMode(DeviceLink& link, bool on) {
  link.panel.EnableOfflineControls(on);
  link.state.connected = false;
  link.state.offline = on;
  if (on) {
    const EditorInputs& inputs = link.ws.editor.inputs;
    // When a list's entry does not parse, the version already in the editor state is kept.
    SetFirmware(link, FromChoice(inputs.offlineFirmware, link.ws.editor.firmwareVersion));
    SetHardware(link, FromChoice(inputs.offlineHardware, link.ws.editor.hardwareVersion));
    link.panel.SetDeviceField(DeviceField::Year, "-");
    link.panel.SetDeviceField(DeviceField::Month, "-");
    link.panel.SetDeviceField(DeviceField::Serial, "-");
  } else {
    // Only the displays are reset; the editor versions and the deviceInfo bytes keep their offline
    // values.
    link.panel.SetDeviceField(DeviceField::Firmware, "-");
    link.panel.SetDeviceField(DeviceField::Hardware, "-");
  }
  link.ws.fields.ShowCurrentControl();
}

void ChooseOfflineFirmware(DeviceLink& link, const std::string& entry) {
  link.ws.editor.inputs.offlineFirmware = entry;
  const Version v = FromChoice(entry, link.ws.editor.firmwareVersion);
  SetFirmware(link, v);
  link.ws.editor.offlineFirmware = v;  // as the settings now hold it
  // The notice follows every firmware choice, so picking an older version shows it again each
  // time.
  NewFirmwareNotice(link.ws);
  link.ws.fields.ShowCurrentControl();
  link.settings.WriteString(key::kOfflineFwVersion, v.Text());
}

void ChooseOfflineHardware(DeviceLink& link, const std::string& entry) {
  link.ws.editor.inputs.offlineHardware = entry;
  const Version v = FromChoice(entry, link.ws.editor.hardwareVersion);
  SetHardware(link, v);
  // The hardware version is applied to the panel's design and device state before the choice is
  // saved.
  link.panel.ApplyHardwareDesign();
  link.panel.ApplyDeviceState();
  link.settings.WriteString(key::kOfflineHwVersion, v.Text());
}

void NewFirmwareNotice(Workspace& ws) {
  // Returns without a message when IsLatestFirmware accepts the version; otherwise it reports one
  // information message with the firmware page address.
  if (IsLatestFirmware(ws.editor.firmwareVersion)) return;
  ws.reporter.Report(
      {MessageKind::Information,
       std::string("A new Korvane firmware is available, please visit\n") + kFirmwarePageUrl,
       kInfoCaption, MessageButtons::Ok, MessageIcon::Information});
}

}  // namespace krv
