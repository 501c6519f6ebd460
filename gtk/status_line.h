#pragma once
// The main window's status line. Under GTK wx draws the status bar itself, and its own
// bar paints a new text before SetStatusText returns (and waits for the X server to take
// it): made for programs that show a text and then keep their window thread busy, so that
// the text is seen meanwhile. This editor's window thread never stays busy (transfers run
// beside it), and a transfer shows a new text every few seconds: each one cost the window
// 5 to 18 ms in which a click waited. This bar repaints the text with the window's next
// frame, as every other window does.

#include <wx/statusbr.h>

class StatusLine : public wxStatusBar {
 public:
  StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
      : wxStatusBar(parent, id, style, name) {}

 protected:
  void DoUpdateStatusText(int number) override;
};
