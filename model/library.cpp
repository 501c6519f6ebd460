/*
 * Resolves a group and control number to the record or LCD text that holds them.
 */
#include "model/library.h"

#include <cassert>

namespace krv {

ControlRecord& RecordAt(Library& lib, int group, int control) {
  assert(IsValidControl(control));
  if (IsTransportControl(control)) return lib.transport[control];
  assert(IsValidGroup(group));
  // Group controls are offset by 5: control 5 is index 0 and control 66 is index 61.
  return lib.controls[group][control - kFirstGroupControl];
}

const ControlRecord& RecordAt(const Library& lib, int group, int control) {
  // The const overload reuses the non-const lookup so that both follow one rule, and it hands the
  // result back as const.
  return RecordAt(const_cast<Library&>(lib), group, control);
}

std::string& LcdTextAt(Library& lib, int group, int control) {
  assert(IsValidGroup(group) && IsGroupControl(control));
  return lib.lcdText[group][control - kFirstGroupControl];
}

const std::string& LcdTextAt(const Library& lib, int group, int control) {
  return LcdTextAt(const_cast<Library&>(lib), group, control);
}

std::string GroupRangeText() {
  return "0 to " + std::to_string(kGroupCount - 1);
}

std::string GroupSpanText() {
  return "0-" + std::to_string(kGroupCount - 1);
}

}  // namespace krv
