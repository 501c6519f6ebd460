#pragma once
// Everything a device operation works with: the workspace, the link state, the port,
// the clock of the answer wait, the editor's link side, the settings and the device
// lists. The application owns one of each; tests and the tool build their own.

#include "device/link_state.h"
#include "device/link_view.h"
#include "device/midi_devices.h"
#include "device/midi_port.h"
#include "model/settings.h"
#include "model/workspace.h"

namespace krv {

class LinkClock;

struct DeviceLink {
  Workspace& ws;
  LinkState& state;
  MidiPort& port;
  LinkClock& clock;
  LinkView& view;
  DevicePanel& panel;
  Settings& settings;
  MidiDeviceList& devices;
};

}  // namespace krv
