#include "panel/krv_view.h"

#include <wx/dcclient.h>

#include "app/command_ids.h"
#include "app/krv_app.h"
#include "model/control_names.h"

wxBEGIN_EVENT_TABLE(KRVView, wxWindow)
  EVT_PAINT(KRVView::OnPaint)
  EVT_RIGHT_DOWN(KRVView::OnRightDown)
wxEND_EVENT_TABLE()

KRVView::KRVView(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight), 0),
      m_contextMenu(new wxMenu) {
  SetBackgroundColour(wxColour(60, 62, 66));
  m_contextMenu->Append(ID_COPY_CONTROL, "&Copy", "Copy");
  m_contextMenu->Append(ID_PASTE_CONTROL, "&Paste", "Paste");
  m_contextMenu->Append(ID_CLEAR_CONTROL, "&Clear", "Clear");
  for (int id : {ID_COPY_CONTROL, ID_PASTE_CONTROL, ID_CLEAR_CONTROL})
    m_contextMenu->Enable(id, false);
}

KRVView::~KRVView() {
  delete m_contextMenu;
}

void KRVView::SelectCurrentOnly() {
  m_highlighted = wxGetApp().EditorState().currentControl;
  Refresh(true);
}

void KRVView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetTextForeground(*wxWHITE);
  dc.DrawText("Korvane", 20, 16);
  if (m_highlighted >= 0) {
    dc.SetTextForeground(wxColour(80, 220, 120));
    dc.DrawText(wxString::FromUTF8(krv::ControlName(m_highlighted)), 20, 40);
  }
}

void KRVView::OnRightDown(wxMouseEvent& event) {
  PopupMenu(m_contextMenu, event.GetPosition());
}
