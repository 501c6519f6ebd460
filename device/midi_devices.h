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
constexpr const char* kLinkGoneCaption = "KRV MIDI Error";  // the device went away

// One direction's selector: the names shown and, entry for entry, the device ids.
// Devices of the same name are told apart by their place: "NAME", "NAME #2", ... in list
// order; these names are what the choice is kept by.
struct MidiDeviceTable {
  std::vector<std::string> names;          // at most kMaxMidiDevices
  std::array<int, kMaxMidiDevices> ids{};  // entries 0..names.size()-1 are filled
  std::vector<std::string> serials;        // per entry: the serial a device answered, or ""
  std::vector<std::string> bases;          // per entry: the name as the port gives it
  int selection = -1;                      // the selector's index; may name no entry
  // The chosen device's name when no entry has it (unplugged): nothing is used then.
  std::string missing;

  int Count() const { return static_cast<int>(names.size()); }
  bool Empty() const { return names.empty(); }
  // The selector's entry when it names one, otherwise the first entry; -1 when the list
  // is empty or the chosen device is missing.
  int EffectiveIndex() const;
  // The device id of EffectiveIndex(); -1 when there is none.
  int DeviceId() const;
  // The name of the device in use, or of the missing one; empty when there is neither.
  std::string ChosenName() const;
  // What the selector shows for entry i: its name, or for one of several alike whose
  // serial is known, the name with the serial ("Korvane (0-1234)").
  std::string Label(int i) const;
};

// "(NAME — not connected)": the selector's entry for a chosen device that is missing.
std::string NotConnectedLabel(const std::string& name);

struct MidiDeviceList {
  MidiDeviceTable in;   // midiInIds
  MidiDeviceTable out;  // midiOutIds
};

// Fills both lists from the port; a direction without any device shows "No MIDI In
// device detected\nAuto selecting offline mode" (or Out) and switches offline mode on
// (once per empty direction). Then restores the choice: the stored name (MidiInName,
// MidiOutName) wherever it now is in the list, else the stored index (MidiInDev,
// MidiOutDev, default 1).
void ListMidiDevices(DeviceLink& link);

enum class RescanResult {
  Busy,     // a stream is open (a transfer, or listening): the lists are as they were
  Found,    // read again; at least one device
  Nothing,  // read again; no device at all
};
// Reads the device lists again (only while no stream is open) and keeps the chosen
// devices by name; shows no box and changes no mode. The panel shows the new lists.
RescanResult RescanMidiDevices(DeviceLink& link);

// The user picked entry `index` of a selector: remember it (settings and list), by its
// name and its index. An index naming no entry changes nothing.
void ChooseMidiInDevice(DeviceLink& link, int index);
void ChooseMidiOutDevice(DeviceLink& link, int index);

// The device ids a transfer opens. False, with a "MIDI error" message, when a list is
// empty or the chosen device is missing (after one rescan that did not find it); a
// selection naming no entry falls back to the list's first device.
bool TransferDeviceIds(DeviceLink& link, int& inId, int& outId);
// A port's failing result during a transfer (negative): the operation ends as at its first
// failure, but what is said waits for ReportPortFailure, once the ports are closed. True
// when `result` is a failure.
bool HoldPortFailure(DeviceLink& link, int result);
// Says the failure HoldPortFailure kept, if any: when the chosen device is no longer listed
// after a rescan, DeviceGoneText names it (caption "KRV MIDI Error"); otherwise the port's
// own error text (caption "MIDI Error... !").
void ReportPortFailure(DeviceLink& link);
// The line that a chosen device that is not there gives.
std::string NotConnectedText(const char* direction, const std::string& name);
// The line of a device that went away during a transfer.
std::string DeviceGoneText(const std::string& name);
// The lines of the monitor, Follow and Learn when the device they listen to goes away and
// when they listen to it again.
std::string ListeningGoneText(const std::string& name);
std::string ListeningBackText(const std::string& name);

// The first failure of the running operation: reports `message` unless a failure of the
// operation was reported already, sets `failed` and cancelRequested so that its waits and
// loops end. One fault, one report.
void ReportFailureOnce(DeviceLink& link, const Message& message);

// Each returns true when it FAILED; the failure has been reported by CheckPmResult.
bool OpenMidiOut(DeviceLink& link, int id);
bool OpenMidiIn(DeviceLink& link, int id);  // sets the filter and drops waiting input
// OpenMidiIn without the report: the port's result.
int OpenInputStream(DeviceLink& link, int id);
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
