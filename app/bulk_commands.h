#pragma once
// The commands that change or select many controls at once: their menu labels (one table
// for the menus and the front panel's context menu) and the running of the four changes,
// each through its dialog and as one undo step.

#include <wx/window.h>

#include "app/window_context.h"

struct ManyControlsItem {
  int id;
  const char* label;
  const char* help;
};

// Fill series, Relative change, Copy to groups, Find and replace.
extern const ManyControlsItem kManyControlsChanges[4];
// Select row, column, all knobs, sliders, buttons (the context menu) and every control
// (Ctrl+A on the panel).
extern const ManyControlsItem kManyControlsSelections[5];
const ManyControlsItem& ManyControlsItemOf(int id);

// Runs the change `id` (ID_FILL_SERIES, ID_COPY_TO_GROUPS, ID_FIND_REPLACE,
// ID_RELATIVE_CHANGE): its dialog over `parent`; on OK its plan applied as one undo step, a
// refusal of the check reported, and the editor shows the current control again. True when
// the library changed.
bool RunManyControlsChange(wxWindow* parent, WindowContext& ctx, int id);
