#pragma once
// The differences of two libraries, field by field: control records by their named fields,
// MIDI string and LCD text, group names, global fields and user curves. Texts are compared
// as the device holds them (padded with spaces), so a library read back from the device
// equals the one that was sent.

#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

struct LibraryDifference {
  enum class Kind { Control, GroupName, Global, Curve };
  Kind kind;
  int group;          // Control (any group for the transport buttons 0..4) and GroupName
  int control;        // Control
  int curve;          // Curve: 0 or 1
  std::string field;  // a field's name, "midiString", "lcd", "bytes" (a record's bytes
                      // that no field shows), "name", "byte N" (an unnamed global byte),
                      // "value N" (a curve's value at input N)
  std::string a, b;   // the two values as text
};

struct DiffOptions {
  int firstGroup = 0;  // group controls and names of this range only
  int lastGroup = kGroupCount - 1;
  // When not empty, the groups compared (within the range), in any order: "0-3,5".
  std::vector<int> groups;
  bool transport = true;  // the transport buttons (compared when group 0 is)
  // The names of the groups compared go with them even without the globals.
  bool namesWithGroups = false;
  bool records = true;  // record fields
  bool lcdTexts = true;
  bool globals = true;  // group names, global fields and curves
  // Bytes no field shows (unused bits, the MIDI string after its length, unnamed global
  // bytes): compared between files, not against a device, which does not store them all.
  bool unnamedBytes = true;
};

std::vector<LibraryDifference> DiffLibraries(const Library& a, const Library& b,
                                             const DiffOptions& options = {});

// Where a control is, in a user's words: "group 7, Knob 1 (row 0 - col 1)", or
// "transport, ..." for the transport buttons.
std::string ControlPlaceText(int group, int control);
// One difference as a line: "PLACE: FIELD: A -> B", texts in double quotes and without
// the spaces that pad them ('group 2: name: "Drums" -> "Keys"'). Not made printable: the
// caller does.
std::string DifferenceText(const LibraryDifference& difference);

}  // namespace krv
