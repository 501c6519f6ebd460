#pragma once
// What the field pages edit: the library and the editor state, and the one way every change
// of a page goes into them (an undo step first, then the change). The pages are lent one of
// these instead of the whole window context.

#include <wx/window.h>

#include "model/control_record.h"
#include "model/editor_state.h"
#include "model/global_parameters.h"
#include "model/library.h"
#include "model/selection.h"

class LibraryEdits {
 public:
  LibraryEdits(krv::Library& library, krv::EditorState& editor)
      : m_library(library), m_editor(editor) {}

  krv::Library& library() const { return m_library; }
  krv::EditorState& editor() const { return m_editor; }

  // Every change the pages make to the library passes here first, with what is about to
  // change ("Scene exclude", "MIDI string", "Group name", ...). Text fields call it once
  // per typed change.
  void Begin(const char* what) const;
  // A typing run of the undo history ends when its text field, a child of `window`,
  // loses the focus.
  void EndTypingOnFocusLoss(wxWindow* window) const;

  // A change of every selected record, or of the global parameters; a change that leaves
  // them as they were is no change and no undo step.
  template <class Change>
  void ChangeSelection(const char* what, Change&& change) const {
    const krv::EditorState& ed = m_editor;
    bool changes = false;
    krv::ApplyToSelection(m_library, ed.currentGroup, ed.selection,
                          [&](krv::ControlRecord& r, int control) {
                            krv::ControlRecord copy = r;
                            change(copy, control);
                            changes = changes || copy != r;
                          });
    if (!changes) return;
    Begin(what);
    krv::ApplyToSelection(m_library, ed.currentGroup, ed.selection, change);
  }
  template <class Change>
  void ChangeGlobals(const char* what, Change&& change) const {
    krv::GlobalParameters& globals = m_library.globals;
    krv::GlobalParameters copy = globals;
    change(copy);
    if (copy == globals) return;
    Begin(what);
    globals = copy;
  }

 private:
  krv::Library& m_library;
  krv::EditorState& m_editor;
};
