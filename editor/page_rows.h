#pragma once
// The rows of the page fields bound to the library (their tables and loops are in
// page_fields.cpp; the editor's handlers read them too).

#include "editor/krv_config_ui.h"
#include "model/control_record.h"
#include "model/global_parameters.h"
#include "model/selection.h"
#include "model/version.h"

// The firmware condition of a field every firmware has.
inline bool EveryFirmware(krv::Version) {
  return true;
}

// One field of the global or realtime page.
struct krv_config_ui::GlobalRow {
  int id;
  FieldKind kind;
  const char* undo;  // the undo step's name
  int (*get)(const krv::GlobalParameters&, krv::Version);
  void (*set)(krv::GlobalParameters&, krv::Version, int);
  // The firmware that stores the field: it is shown and changed only there.
  bool (*storedIf)(krv::Version) = EveryFirmware;
  // The firmware under which the widget is enabled by the device state; null: no rule.
  bool (*enabledIf)(krv::Version) = nullptr;
};

// One field of the assignment pages: a value of every selected record.
struct krv_config_ui::RecordRow {
  int id;
  FieldKind kind;
  const char* undo;
  int (*get)(const krv::ControlRecord&);
  void (*set)(krv::ControlRecord&, int);
  krv::AgreementBit bit;  // black when the selected controls agree on it, else blue
  wxStaticText* krv_config_ui::*label;
  Drawn drawn;
  // Only group controls (5 to 66) have the field: enabled for them, disabled otherwise.
  bool groupOnly = false;
  bool (*enabledIf)(krv::Version) = nullptr;  // as GlobalRow's
  // A change other than `set` on every selected record (null: that one).
  void (*change)(krv_config_ui&, int value) = nullptr;
  // What the page does after a change (null: nothing).
  void (*after)(krv_config_ui&, int value) = nullptr;
};
