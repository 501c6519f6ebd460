#pragma once
// The values the device takes: for every global field, by firmware, and for the group
// names and the record fields that have a hard limit. The tool's edits, the JSON reader,
// the parameter check, the transfers and the reading of the device's answers ask here,
// so that a value the device cannot hold is refused the same way wherever it comes from.

#include <string>
#include <vector>

#include "model/field_table.h"
#include "model/library.h"
#include "model/version.h"

namespace krv {

// The values of a field, both bounds included; `names` (when not empty) names each value
// from min on ("Standard", "Reason 3", ...).
struct ValueRange {
  unsigned min = 0;
  unsigned max = 0;
  std::vector<std::string> names;

  bool Holds(unsigned v) const { return v >= min && v <= max; }
  // "0 or 1", "0 to 225", "0 to 2 (Standard, Reason 3, User)", "0".
  std::string Text() const;
};

// What firmware `fw` takes in a global field, and that as the fault's `allowed` phrase. A field
// whose byte the firmware does not transfer (operatingMode before 1.6, byte 34 before 1.8) takes 0
// only: the device would not keep anything else. Every field of GlobalFields() has a range.
// With no known firmware (0.0) a field takes what any firmware takes, and the phrase says
// so. `firmwareName` names the firmware in the phrase ("the offline firmware 1.6");
// empty: "firmware 1.6".
ValueRange GlobalRange(const GlobalField& field, Version fw);
std::string GlobalAllowedText(const GlobalField& field, Version fw,
                              const std::string& firmwareName = "");
// What the device holds in a record field: midiLength 0..21 (a frame carries 21 string
// bytes); every other field its bits (the check judges them against each other). The values
// that have names are named (stdIsNote, midiDelay, curve); latchMode's names depend on the
// control: Push and Toggle for a button, Jump and Hook for an analog control, none when
// `control` is none of those (a transport button, or -1: any control).
ValueRange RecordRange(const RecordField& field, int control = -1);

// A value out of range: the field as the tool names it ("operatingMode",
// "groups[3].name"), the value as shown (texts quoted, control characters escaped), and
// what is allowed ("firmware 1.8 takes 0 to 4 (...)").
struct ValueFault {
  std::string field;
  std::string value;
  std::string allowed;
  // One line: "operatingMode 9: out of range (firmware 1.8 takes 0 to 4 (Standard, ...))".
  std::string Text() const;
};

// A text as a fault shows it: quoted, control characters and bytes that are no UTF-8
// escaped (PrintableText), so that the message stays one line.
std::string QuotedText(const std::string& text);

// A group name the device takes: its characters up to the first NUL, at most the first 14
// (what follows is never sent), from space to '~'. The tool's edits refuse longer names.
bool GroupNameIsAllowed(const std::string& name);
const char* const kGroupNameAllowed = "at most 14 characters from space to ~";

// The first global field of the library out of range for `fw`, a byte of the fields with
// bit 7 set, the first group name the device does not take, the first curve value above
// 127. False when every value may go to the device.
bool FindGlobalFault(const Library& lib, Version fw, ValueFault& fault,
                     const std::string& firmwareName = "");
// The same for the fields stored in one global address (0..41) of `g`, and the byte's
// bit 7 (but the tempo's): what a read of that address may be checked with before it is
// taken.
bool FindAddressFault(const GlobalParameters& g, Version fw, int address, ValueFault& fault);

}  // namespace krv
