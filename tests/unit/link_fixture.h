#pragma once
// A complete device link for tests: a workspace, the link state, the device emulator in
// virtual time, plain editor seams and in-memory settings. The clock's cancel flag is the
// link state's cancelRequested, as in the editor.

#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "model/defaults.h"
#include "model/midi_string.h"

namespace krv {

// The library as the device keeps it: LCD texts of 16 and names of 14 characters.
inline Library AsOnDevice(Library lib) {
  for (auto& group : lib.lcdText)
    for (auto& text : group) NormaliseLcdText(std::string(text), text);
  for (auto& name : lib.groupNames) NormaliseGroupName(std::string(name), name);
  return lib;
}

struct LinkFixture {
  Library lib;
  EditorState ed;
  PlainEditorFields fields{&lib};
  RecordingReporter reporter;
  PlainProgress progress;
  Workspace ws{lib, ed, fields, reporter, progress};
  LinkState state;
  VirtualLinkClock clock;
  KorvaneEmulator emu{&clock};
  PlainLinkView view;
  PlainDevicePanel panel;
  MemorySettings settings;
  MidiDeviceList devices;
  DeviceLink link{ws, state, emu, clock, view, panel, settings, devices};

  LinkFixture() {
    clock.cancelFlag = &state.cancelRequested;
    ListMidiDevices(link);
  }

  // Every open was matched by a close.
  bool PortsClosed() const {
    return !emu.inputOpen() && !emu.outputOpen() && emu.opens == emu.closes;
  }

  // The texts of the messages shown so far, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : reporter.messages) t.push_back(m.text);
    return t;
  }
};

}  // namespace krv
