#pragma once
// The front-panel view in the upper part of the main window. This version keeps the
// window's place and size, its context menu and SelectCurrentOnly; the picture of the
// device and the picking of controls come with the front-panel work.

#include <wx/menu.h>
#include <wx/window.h>

class KRVView : public wxWindow {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 338;

  explicit KRVView(wxWindow* parent);
  ~KRVView() override;

  // Shows the current control as the only highlighted one.
  void SelectCurrentOnly();
  // The Copy/Paste/Clear menu; its commands travel to the main window.
  wxMenu* ContextMenu() const { return m_contextMenu; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnRightDown(wxMouseEvent& event);

  wxMenu* m_contextMenu;
  int m_highlighted = -1;

  wxDECLARE_EVENT_TABLE();
};
