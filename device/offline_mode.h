#pragma once
// Offline mode: the Preferences page's "Offline mode" check box and its firmware and
// hardware choices, with which the user works without a device, and the notice about
// newer firmware.

#include <string>

#include "model/workspace.h"

namespace krv {

struct DeviceLink;

// The check box's handler with its new state. On: versions from the two lists' chosen
// entries (the editor state's), year, month and serial shown as "-". Off: both version displays
// "-", the versions themselves kept. Either way the device is no longer connected.
void SetOfflineMode(DeviceLink& link, bool on);
// The lists' selection handlers (enabled only in offline mode) with the chosen entry's
// text ("1.6"); each writes its settings key (Offline_Fw_Version, Offline_Hw_Version).
void ChooseOfflineFirmware(DeviceLink& link, const std::string& entry);
void ChooseOfflineHardware(DeviceLink& link, const std::string& entry);
// Below firmware 1.8, tells the user where newer firmware is found.
void NewFirmwareNotice(Workspace& ws);

extern const char* const kFirmwarePageUrl;

}  // namespace krv
