#pragma once
// A page of the editor's notebook. The notebook makes every page empty at start-up and has
// a page build its windows when it is first needed (LazyNotebook); until then the page has
// no windows, and whoever shows fields leaves it alone.

#include <wx/panel.h>

class EditorPage : public wxPanel {
 public:
  EditorPage(wxWindow* notebook, int id, const char* tip)
      : wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL) {
    SetToolTip(tip);
  }
  // Creates the page's windows, in the order of its tab traversal, and places them.
  virtual void Build() = 0;
};
