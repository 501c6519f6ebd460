#pragma once
// What the core operations work on: the one library, the editor state and the seams.
// The application owns the instances; tests and the tool build their own.

#include "model/editor_fields.h"
#include "model/editor_state.h"
#include "model/library.h"
#include "model/reporter.h"

namespace krv {

struct Workspace {
  Library& library;
  EditorState& editor;
  EditorFields& fields;
  Reporter& reporter;
  Progress& progress;
};

}  // namespace krv
