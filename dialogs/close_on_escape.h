#pragma once
// Escape closes a window as its close box does, whatever field has the keyboard.

#include <wx/event.h>
#include <wx/toplevel.h>

inline void CloseOnEscape(wxTopLevelWindow* window) {
  window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
      window->Close();
      return;
    }
    event.Skip();
  });
}
