#include "device/midi_devices.h"

#include <vector>

#include "device/device_link.h"
#include "device/offline_mode.h"
#include "model/startup_settings.h"

namespace krv {
namespace {

constexpr int32_t kSendTimestamp = 20;

void Append(MidiDeviceTable& table, const std::string& name, int id) {
  if (table.Count() >= kMaxMidiDevices) return;
  table.ids[table.names.size()] = id;
  table.names.push_back(name);
}

void Choose(DeviceLink& link, MidiDeviceTable& table, const char* key, int index) {
  table.selection = index;
  link.settings.WriteInt(key, index);
}

}  // namespace

int MidiDeviceTable::EffectiveIndex() const {
  if (names.empty()) return -1;
  return selection >= 0 && selection < Count() ? selection : 0;
}

int MidiDeviceTable::DeviceId() const {
  const int i = EffectiveIndex();
  return i < 0 ? -1 : ids[i];
}

void ListMidiDevices(DeviceLink& link) {
  MidiDeviceList& list = link.devices;
  list.in = MidiDeviceTable{};
  list.out = MidiDeviceTable{};
  const int count = link.port.CountDevices();
  for (int id = 0; id < count; ++id) {
    const MidiDeviceInfo info = link.port.DeviceInfo(id);
    if (info.input)
      Append(list.in, info.name, id);
    else if (info.output)
      Append(list.out, info.name, id);
  }
  const auto goOffline = [&link](const char* text) {
    link.ws.reporter.Report({MessageKind::MidiFailure, text, kMidiErrorCaption});
    link.panel.SetOfflineChecked(true);
    SetOfflineMode(link, true);
  };
  if (list.in.Empty()) goOffline("No MIDI In device detected\nAuto selecting offline mode");
  if (list.out.Empty()) goOffline("No MIDI Out device detected\nAuto selecting offline mode");
  const StartupSettings defaults;
  list.in.selection = static_cast<int>(link.settings.ReadInt(key::kMidiInDev, defaults.midiInDev));
  list.out.selection =
      static_cast<int>(link.settings.ReadInt(key::kMidiOutDev, defaults.midiOutDev));
}

void ChooseMidiInDevice(DeviceLink& link, int index) {
  Choose(link, link.devices.in, key::kMidiInDev, index);
}

void ChooseMidiOutDevice(DeviceLink& link, int index) {
  Choose(link, link.devices.out, key::kMidiOutDev, index);
}

bool TransferDeviceIds(DeviceLink& link, int& inId, int& outId) {
  if (link.devices.in.Empty()) {
    link.ws.reporter.Report(
        {MessageKind::MidiFailure, "No MIDI In device detected", kMidiErrorCaption});
    return false;
  }
  if (link.devices.out.Empty()) {
    link.ws.reporter.Report(
        {MessageKind::MidiFailure, "No MIDI Out device detected", kMidiErrorCaption});
    return false;
  }
  inId = link.devices.in.DeviceId();
  outId = link.devices.out.DeviceId();
  return true;
}

void ReportFailureOnce(DeviceLink& link, const Message& message) {
  LinkState& st = link.state;
  st.cancelRequested = true;
  if (st.failed) return;
  st.failed = true;
  link.ws.reporter.Report(message);
}

bool CheckPmResult(DeviceLink& link, int result) {
  if (result >= 0) return false;
  ReportFailureOnce(link, {MessageKind::MidiFailure, link.port.ErrorText(result), kPmErrorCaption});
  return true;
}

bool OpenMidiOut(DeviceLink& link, int id) {
  return CheckPmResult(link, link.port.OpenOutput(id));
}

bool OpenMidiIn(DeviceLink& link, int id) {
  if (CheckPmResult(link, link.port.OpenInput(id))) return true;
  link.port.SetInputFilter();
  // Whatever arrived before this transfer is not an answer to it. A Read that takes
  // nothing ends the drain: a port whose Poll keeps saying 1 must not hold us here.
  MidiEvent event;
  while (link.port.Poll() == 1 && link.port.Read(event) > 0) {
  }
  return false;
}

bool CloseMidiIn(DeviceLink& link) {
  return CheckPmResult(link, link.port.CloseInput());
}

bool CloseMidiOut(DeviceLink& link) {
  return CheckPmResult(link, link.port.CloseOutput());
}

bool FlushMidiIn(DeviceLink& link) {
  MidiEvent event;
  for (int n = 0; link.port.Read(event) > 0;)
    if (++n > kFlushLimit) {
      // The answer to come could not be told from what keeps arriving.
      ReportFailureOnce(link, {MessageKind::MidiFailure,
                               "There are still data into the input buffer", kMidiErrorCaption});
      return false;
    }
  return true;
}

int SendSysEx(DeviceLink& link, const uint8_t* frame, int length) {
  if (link.state.failed || !FlushMidiIn(link) || length <= 0) return 0;
  return link.port.WriteSysEx(kSendTimestamp, std::vector<uint8_t>(frame, frame + length));
}

}  // namespace krv
