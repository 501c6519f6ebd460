#include "editor/library_edits.h"

#include <wx/textctrl.h>

#include "model/undo_history.h"

void LibraryEdits::Begin(const char* what) const {
  // The library as it is becomes an undo step. Typing into a text field is one step until
  // the field loses the focus (see EndTypingOnFocusLoss) or another field changes.
  const bool typing = wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl) != nullptr;
  krv::RecordChange(m_library, m_editor, what, typing ? what : "");
}

void LibraryEdits::EndTypingOnFocusLoss(wxWindow* window) const {
  for (wxWindow* child : window->GetChildren()) {
    if (wxDynamicCast(child, wxTextCtrl))
      child->Bind(wxEVT_KILL_FOCUS, [&editor = m_editor](wxFocusEvent& event) {
        editor.undo.EndMerge();
        event.Skip();
      });
    EndTypingOnFocusLoss(child);
  }
}
