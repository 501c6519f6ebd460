#pragma once
// The user curves dialog, created hidden at start-up. Its editing comes with the
// curves work; this window holds its place, id, title and size.

#include <wx/dialog.h>

class UserCurvesedition : public wxDialog {
 public:
  UserCurvesedition(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size)
      : wxDialog(parent, id, title, pos, size) {}

  // Shows user curve 0 ("User 1") or 1 ("User 2") for editing, without blocking the main
  // window.
  void ShowCurve(int) {}
};
