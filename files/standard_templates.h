#pragma once
// The standard templates: the fixed list of common MIDI events offered by the editor's
// standard-event selector, and the record each one builds.

#include <string>
#include <vector>

#include "model/control_record.h"

namespace krv {

struct Workspace;

enum class TemplateKind {
  UserDefined,
  Sysex,
  Rpn,
  Nrpn,
  PitchBend,
  Controller,
  Note,
  Program,
  Mmc
};

struct StandardTemplate {
  std::string text;  // the selector's entry, also the LCD text it assigns
  TemplateKind kind;
  int number;  // controller, note or program 0..127; MMC command 1..10; else 0
};

constexpr int kTemplateCount = 399;

// The one table, in selector order: 0 "User Defined" .. 398 "MMC Eject".
const std::vector<StandardTemplate>& StandardTemplates();

// Builds template `index` (0..398) from the control's present record: byte 0 and the
// carried fields are kept, the rest is rewritten. Out-of-range indexes change nothing and
// return false.
bool BuildTemplateRecord(ControlRecord& record, int index);

// "Standard event chosen": every control of the selection list gets template `index`, and
// each group control of currentGroup its text as LCD text (unchanged, even when longer
// than 16 characters); then the editor is asked to show the current control. False, with
// nothing changed, for an index out of range.
bool ApplyStandardTemplate(Workspace& ws, int index);

}  // namespace krv
