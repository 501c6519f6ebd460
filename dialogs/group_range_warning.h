#pragma once
// The group range warning dialog, created hidden at start-up. Its contents come with the
// dialogs work; this window holds its place, id, title and size.

#include <wx/dialog.h>

class Grouprangewarning : public wxDialog {
 public:
  Grouprangewarning(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size)
      : wxDialog(parent, id, title, pos, size) {}
};
