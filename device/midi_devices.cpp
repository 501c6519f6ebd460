/*
 * Reads the port's devices into the In and Out tables, keeps the user's choice by name across
 * rescans, and wraps the port calls of a transfer. ListMidiDevices fills the lists at start and
 * goes offline for an empty direction; RescanMidiDevices refills them only while no stream is open
 * and carries chosen names and known serials over. Failures pass through ReportFailureOnce, which
 * sets `failed` and cancelRequested so that only the first is reported. HoldPortFailure keeps a
 * port's failure until ReportPortFailure runs with the ports closed, when a rescan can tell a
 * device that went away.
 */
#include "device/midi_devices.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "device/device_link.h"
#include "device/offline_mode.h"
#include "model/startup_settings.h"

namespace krv {
namespace {

// Every frame is written with this timestamp; SendSysEx passes it to WriteSysEx unchanged.
constexpr int32_t kSendTimestamp = 20;

// A device list as the port gives it; entries of a name already listed get " #2", " #3".
void Fill(MidiDeviceTable& table, const std::vector<std::pair<std::string, int>>& devices) {
  // Clears ids, serials, selection and missing as well; the callers restore the selection
  // afterwards.
  table = MidiDeviceTable{};
  for (const auto& [name, id] : devices) {
    // Devices past the cap are dropped, since `ids` has no room for them.
    if (table.Count() >= kMaxMidiDevices) break;
    // Counts earlier entries with the same port name, so the third "NAME" gets same = 2 and is
    // listed as "NAME #3".
    const auto same = std::count(table.bases.begin(), table.bases.end(), name);
    // The index is the entry's place before its name is pushed, which keeps `ids` aligned with
    // `names`.
    table.ids[table.names.size()] = id;
    table.names.push_back(same == 0 ? name : name + " #" + std::to_string(same + 1));
    table.bases.push_back(name);
  }
  // Serials start empty; KeepSerials refills them after a rescan.
  table.serials.assign(table.names.size(), std::string());
}

// Both lists from the port.
void ReadLists(DeviceLink& link, MidiDeviceList& list) {
  std::vector<std::pair<std::string, int>> ins, outs;
  const int count = link.port.CountDevices();
  // A device id is the port's own index, 0..count-1.
  for (int id = 0; id < count; ++id) {
    const MidiDeviceInfo info = link.port.DeviceInfo(id);
    // A device that reports both input and output goes into the In list only.
    if (info.input)
      ins.emplace_back(info.name, id);
    else if (info.output)
      outs.emplace_back(info.name, id);
  }
  Fill(list.in, ins);
  Fill(list.out, outs);
}

// Selects the entry called `name`; none: the name is kept as missing.
void SelectByName(MidiDeviceTable& table, const std::string& name) {
  // Matches the shown names, "#2" suffixes included, so among same-named devices the choice is
  // kept by place.
  const auto it = std::find(table.names.begin(), table.names.end(), name);
  if (it == table.names.end()) {
    table.selection = -1;
    // A missing name makes EffectiveIndex -1, so no device is used until that name is listed
    // again.
    table.missing = name;
  } else {
    table.selection = static_cast<int>(it - table.names.begin());
    table.missing.clear();
  }
}

// The stored choice: its name wherever it now is, else its index (a selection that names
// no entry stands for the first). The selection then shows what a transfer would use.
void RestoreChoice(DeviceLink& link, MidiDeviceTable& table, const char* nameKey,
                   const char* indexKey, long defaultIndex) {
  // A stored name wins over the stored index.
  const std::string name = link.settings.ReadString(nameKey, "");
  if (!name.empty()) {
    SelectByName(table, name);
    return;
  }
  table.missing.clear();
  table.selection = static_cast<int>(link.settings.ReadInt(indexKey, defaultIndex));
  // An index out of range falls back to 0, and to -1 on an empty list: index 1 with one device
  // listed gives 0.
  table.selection = table.EffectiveIndex();
}

void Choose(DeviceLink& link, MidiDeviceTable& table, const char* indexKey, const char* nameKey,
            int index) {
  // An index naming no entry leaves both the table and the settings untouched.
  if (index < 0 || index >= table.Count()) return;
  table.selection = index;
  table.missing.clear();
  link.settings.WriteInt(indexKey, index);
  link.settings.WriteString(nameKey, table.names[static_cast<size_t>(index)]);
}

// A rescan keeps the serial that answered through each name: a name now given to another
// unit is then told by the Connect that meets it.
void KeepSerials(const MidiDeviceTable& before, MidiDeviceTable& after) {
  // Each new entry takes the serial of the old entry with the same shown name; new names keep "".
  for (int i = 0; i < after.Count(); ++i) {
    const auto it = std::find(before.names.begin(), before.names.end(), after.names[i]);
    const size_t k = static_cast<size_t>(it - before.names.begin());
    // The size check guards tables whose serials were not filled to the length of their names.
    if (it != before.names.end() && k < before.serials.size())
      after.serials[static_cast<size_t>(i)] = before.serials[k];
  }
}

}  // namespace

int MidiDeviceTable::EffectiveIndex() const {
  // A missing choice never falls back to the first entry.
  if (names.empty() || !missing.empty()) return -1;
  return selection >= 0 && selection < Count() ? selection : 0;
}

int MidiDeviceTable::DeviceId() const {
  const int i = EffectiveIndex();
  return i < 0 ? -1 : ids[i];
}

std::string MidiDeviceTable::ChosenName() const {
  // The missing name is returned even though no device is used, so a rescan keeps looking for it.
  if (!missing.empty()) return missing;
  const int i = EffectiveIndex();
  return i < 0 ? std::string() : names[static_cast<size_t>(i)];
}

std::string MidiDeviceTable::Label(int i) const {
  if (i < 0 || i >= Count()) return std::string();
  const size_t k = static_cast<size_t>(i);
  // Plain name unless the serial is known and another entry has the same port name.
  if (k >= bases.size() || k >= serials.size() || serials[k].empty() ||
      std::count(bases.begin(), bases.end(), bases[k]) < 2)
    return names[k];
  // One of several alike: the unit's serial rather than its place.
  return bases[k] + " (" + serials[k] + ")";
}

std::string NotConnectedLabel(const std::string& name) {
  return "(" + name + " \u2014 not connected)";
}

std::string NotConnectedText(const char* direction, const std::string& name) {
  return std::string("MIDI ") + direction + " device " + name +
         " is not connected: plug it in, or choose another device";
}

std::string DeviceGoneText(const std::string& name) {
  return "MIDI device " + name + " is gone (unplugged?): the transfer stopped there";
}

std::string ListeningGoneText(const std::string& name) {
  return "MIDI In device " + name + ": device gone; listening again when it is back";
}

std::string ListeningBackText(const std::string& name) {
  return "MIDI In device " + name + " is back: listening again";
}

void ListMidiDevices(DeviceLink& link) {
  MidiDeviceList& list = link.devices;
  ReadLists(link, list);
  // Runs once per empty direction: with both empty, two reports and two switches to offline mode.
  const auto goOffline = [&link](const char* text) {
    link.ws.reporter.Report({MessageKind::MidiFailure, text, kMidiErrorCaption});
    link.panel.SetOfflineChecked(true);
    SetOfflineMode(link, true);
  };
  if (list.in.Empty()) goOffline("No MIDI In device detected\nAuto selecting offline mode");
  if (list.out.Empty()) goOffline("No MIDI Out device detected\nAuto selecting offline mode");
  // Default-constructed settings supply the default index used when nothing is stored.
  const StartupSettings defaults;
  RestoreChoice(link, list.in, key::kMidiInName, key::kMidiInDev, defaults.midiInDev);
  RestoreChoice(link, list.out, key::kMidiOutName, key::kMidiOutDev, defaults.midiOutDev);
}

RescanResult RescanMidiDevices(DeviceLink& link) {
  // The ListeningPort refuses with kRescanBusy while its input is open or lent, and the lists stay
  // as they were.
  if (link.port.Rescan() < 0) return RescanResult::Busy;
  MidiDeviceList& list = link.devices;
  // A copy is needed because ReadLists overwrites the tables in place.
  const MidiDeviceList before = list;
  ReadLists(link, list);
  KeepSerials(before.in, list.in);
  KeepSerials(before.out, list.out);
  const StartupSettings defaults;
  const std::pair<MidiDeviceTable*, const MidiDeviceTable*> tables[] = {{&list.in, &before.in},
                                                                        {&list.out, &before.out}};
  for (const auto& [table, old] : tables) {
    // The previous choice, even a missing one, is looked up by name; only with no choice at all
    // are the stored settings read.
    const std::string chosen = old->ChosenName();
    if (!chosen.empty())
      SelectByName(*table, chosen);
    else if (table == &list.in)
      RestoreChoice(link, *table, key::kMidiInName, key::kMidiInDev, defaults.midiInDev);
    else
      RestoreChoice(link, *table, key::kMidiOutName, key::kMidiOutDev, defaults.midiOutDev);
  }
  link.panel.ShowMidiDevices();
  // Nothing only when both directions are empty.
  return list.in.Empty() && list.out.Empty() ? RescanResult::Nothing : RescanResult::Found;
}

void ChooseMidiInDevice(DeviceLink& link, int index) {
  Choose(link, link.devices.in, key::kMidiInDev, key::kMidiInName, index);
}

void ChooseMidiOutDevice(DeviceLink& link, int index) {
  Choose(link, link.devices.out, key::kMidiOutDev, key::kMidiOutName, index);
}

bool TransferDeviceIds(DeviceLink& link, int& inId, int& outId) {
  // A chosen device that is missing may be back: look once before refusing.
  if (!link.devices.in.missing.empty() || !link.devices.out.missing.empty())
    RescanMidiDevices(link);
  const auto refuse = [&link](const std::string& text) {
    link.ws.reporter.Report({MessageKind::MidiFailure, text, kMidiErrorCaption});
    return false;
  };
  if (!link.devices.in.missing.empty())
    return refuse(NotConnectedText("In", link.devices.in.missing));
  if (!link.devices.out.missing.empty())
    return refuse(NotConnectedText("Out", link.devices.out.missing));
  if (link.devices.in.Empty()) return refuse("No MIDI In device detected");
  if (link.devices.out.Empty()) return refuse("No MIDI Out device detected");
  // A selection naming no entry gives the first device's id here.
  inId = link.devices.in.DeviceId();
  outId = link.devices.out.DeviceId();
  return true;
}

bool HoldPortFailure(DeviceLink& link, int result) {
  if (result >= 0) return false;
  LinkState& st = link.state;
  // Cancel is set on every failure, but only the first failure's result is kept.
  st.cancelRequested = true;
  if (st.failed) return true;
  st.failed = true;
  st.portFailure = result;
  return true;
}

void ReportPortFailure(DeviceLink& link) {
  LinkState& st = link.state;
  const int result = st.portFailure;
  // Zero or positive means nothing is held.
  if (result >= 0) return;
  // Cleared before reporting, so a second call says nothing.
  st.portFailure = 0;
  const std::string text = link.port.ErrorText(result);
  // Only with the ports closed can the list be read again; a device no longer in it is
  // the one that failed.
  if (RescanMidiDevices(link) != RescanResult::Busy) {
    // In is checked before Out, and only the first missing device is reported.
    for (const MidiDeviceTable* table : {&link.devices.in, &link.devices.out})
      if (!table->missing.empty()) {
        st.deviceGone = true;
        link.ws.reporter.Report({MessageKind::LinkFailure, DeviceGoneText(table->missing),
                                 kLinkGoneCaption, MessageButtons::Ok, MessageIcon::Error});
        return;
      }
  }
  // Used when the rescan is busy or both chosen devices are still listed.
  link.ws.reporter.Report({MessageKind::MidiFailure, text, kPmErrorCaption});
}

void ReportFailureOnce(DeviceLink& link, const Message& message) {
  LinkState& st = link.state;
  // Cancel is set again even when a failure was already reported, so the waits of later steps also
  // end.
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
  return CheckPmResult(link, OpenInputStream(link, id));
}

int OpenInputStream(DeviceLink& link, int id) {
  const int r = link.port.OpenInput(id);
  if (r < 0) return r;
  // The filter's result is not checked.
  link.port.SetInputFilter();
  // Whatever arrived before this transfer is not an answer to it. A Read that takes
  // nothing ends the drain: a port whose Poll keeps saying 1 must not hold us here.
  MidiEvent event;
  // Reads and drops events until Poll says none is waiting or a Read returns nothing.
  while (link.port.Poll() == 1 && link.port.Read(event) > 0) {
  }
  return r;
}

bool CloseMidiIn(DeviceLink& link) {
  return CheckPmResult(link, link.port.CloseInput());
}

bool CloseMidiOut(DeviceLink& link) {
  return CheckPmResult(link, link.port.CloseOutput());
}

bool FlushMidiIn(DeviceLink& link) {
  MidiEvent event;
  // n counts the events dropped: the 4097th event read makes the flush fail.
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
  // A failed operation writes nothing; otherwise the flush runs first, even for an empty frame,
  // and may report its own failure.
  if (link.state.failed || !FlushMidiIn(link) || length <= 0) return 0;
  // The frame's bytes are copied into a vector for the port.
  return link.port.WriteSysEx(kSendTimestamp, std::vector<uint8_t>(frame, frame + length));
}

}  // namespace krv
