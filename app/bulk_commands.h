#pragma once
// The running of the four changes to many controls at once (their menu facts are in the
// command table), each through its dialog and as one undo step.

#include <wx/window.h>

#include "base/window_context.h"

// Runs the change `id` (ID_FILL_SERIES, ID_COPY_TO_GROUPS, ID_FIND_REPLACE,
// ID_RELATIVE_CHANGE): its dialog over `parent`; on OK its plan applied as one undo step, a
// refusal of the check reported, and the editor shows the current control again. True when
// the library changed.
bool RunManyControlsChange(wxWindow* parent, WindowContext& ctx, int id);
