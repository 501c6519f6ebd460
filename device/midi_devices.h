#pragma once
// The MIDI port layer: the two device lists behind the editor's MIDI In and MIDI Out
// selectors, the remembered choice, and the port operations every transfer uses
// (open, close, flush, send), each checking PortMidi's result in one place.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/reporter.h"

namespace krv {

struct DeviceLink;

constexpr int kMaxMidiDevices = 32;  // per direction; further devices are not listed
// Events FlushMidiIn reads before it gives up. The input buffer holds 1024 events; a
// drain that reads four buffers full has met an input that streams faster than it is read.
constexpr int kFlushLimit = 4 * 1024;
constexpr const char* kMidiErrorCaption = "MIDI error";     // no device, input not empty
constexpr const char* kPmErrorCaption = "MIDI Error... !";  // the MIDI library's errors

// One direction's selector: the names shown and, entry for entry, the device ids.
struct MidiDeviceTable {
  std::vector<std::string> names;          // at most kMaxMidiDevices
  std::array<int, kMaxMidiDevices> ids{};  // entries 0..names.size()-1 are filled
  int selection = -1;                      // the selector's index; may name no entry

  int Count() const { return static_cast<int>(names.size()); }
  bool Empty() const { return names.empty(); }
  // The selector's entry when it names one, otherwise the first entry; -1 when empty.
  int EffectiveIndex() const;
  // The device id of EffectiveIndex(); -1 when the list is empty.
  int DeviceId() const;
};

struct MidiDeviceList {
  MidiDeviceTable in;   // midiInIds
  MidiDeviceTable out;  // midiOutIds
};

// Fills both lists from the port; a direction without any device shows "No MIDI In
// device detected\nAuto selecting offline mode" (or Out) and switches offline mode on
// (once per empty direction). Then restores MidiInDev and MidiOutDev (default 1).
void ListMidiDevices(DeviceLink& link);
// The user picked entry `index` of a selector: remember it (settings and list).
void ChooseMidiInDevice(DeviceLink& link, int index);
void ChooseMidiOutDevice(DeviceLink& link, int index);

// The device ids a transfer opens. False, with a "MIDI error" message, when a list is
// empty; a selection naming no entry falls back to the list's first device.
bool TransferDeviceIds(DeviceLink& link, int& inId, int& outId);

// The first failure of the running operation: reports `message` unless a failure of the
// operation was reported already, sets `failed` and cancelRequested so that its waits and
// loops end. One fault, one report.
void ReportFailureOnce(DeviceLink& link, const Message& message);

// Each returns true when it FAILED; the failure has been reported by CheckPmResult.
bool OpenMidiOut(DeviceLink& link, int id);
bool OpenMidiIn(DeviceLink& link, int id);  // sets the filter and drops waiting input
bool CloseMidiIn(DeviceLink& link);
bool CloseMidiOut(DeviceLink& link);
// Reads and drops waiting input until none is left. True when the input is empty; false
// when more than kFlushLimit events kept coming, after "There are still data into the
// input buffer" (caption "MIDI error") went through ReportFailureOnce.
bool FlushMidiIn(DeviceLink& link);
// FlushMidiIn, then writes the F0..F7 frame with timestamp 20. Returns the port's result
// (negative when the frame did not leave), unreported: exchanges leave it to the answer
// wait to notice; the global download, which awaits no answer, reports it itself. After
// a failed drain, or once the operation has failed, nothing is written and 0 returned.
int SendSysEx(DeviceLink& link, const uint8_t* frame, int length);
// True (failed) for a negative result, after a "MIDI Error... !" box with its text
// (through ReportFailureOnce).
bool CheckPmResult(DeviceLink& link, int result);

}  // namespace krv
