#include "editor/bottom_bar.h"

#include <wx/button.h>

#include <algorithm>

#include "base/command_ids.h"
#include "editor/field_display.h"
#include "editor/field_labels.h"
#include "editor/field_rows.h"
#include "editor/page_widgets.h"

void BottomBar::Create(wxWindow* panel, wxSizer* top) {
  top->Add(CreateTransferBar(panel), 0, wxLEFT | wxRIGHT, 4);
  top->Add(CreateLibraryRow(panel), 0, wxALL, 4);
  for (const int button :
       {ID_UPLOAD_SELECTED_BUTTON, ID_CHECK_ALL_BUTTON, ID_DOWNLOAD_SELECTED_BUTTON,
        ID_CANCEL_BUTTON, ID_UPLOAD_ALL_BUTTON, ID_LOAD_ALL_BUTTON, ID_DOWNLOAD_ALL_BUTTON,
        ID_DOWNLOAD_CHANGES_BUTTON, ID_SAVE_ALL_BUTTON})
    panel->Bind(wxEVT_BUTTON, &BottomBar::OnButton, this, button);
}

// The CONTROL and GROUP displays and the transfer buttons, in two rows.
wxSizer* BottomBar::CreateTransferBar(wxWindow* panel) {
  wxStaticText* controlLabel = Label(panel, "CONTROL");
  // The two displays change with every control a transfer moves. A label that resizes
  // itself asks for a new layout at each change, during the transfer's waits; these keep
  // the size of two digits and centre their text. A screen reader reads each with its
  // caption.
  auto display = [panel](wxStaticText* caption) {
    return new CaptionedDisplay(panel, caption->GetLabel(), "00",
                                wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL);
  };
  m_controlDisplay = display(controlLabel);
  wxStaticText* groupLabel = Label(panel, "GROUP");
  m_groupDisplay = display(groupLabel);
  // Each button shows its command's button (base/command_table.h).
  auto button = [panel](int id, int width) {
    const CommandButton& facts = CommandOfButton(id)->button;
    auto* b = new wxButton(panel, id, facts.label, wxDefaultPosition, wxSize(width, 17));
    b->SetToolTip(facts.tip);
    return Sized(b, width, 17);
  };
  wxButton* uploadSelected = button(ID_UPLOAD_SELECTED_BUTTON, 150);
  wxButton* checkAll = button(ID_CHECK_ALL_BUTTON, 150);
  wxButton* downloadSelected = button(ID_DOWNLOAD_SELECTED_BUTTON, 150);
  wxButton* cancel = button(ID_CANCEL_BUTTON, 150);
  wxButton* uploadAll = button(ID_UPLOAD_ALL_BUTTON, 130);
  wxButton* loadAll = button(ID_LOAD_ALL_BUTTON, 130);
  wxButton* downloadAll = button(ID_DOWNLOAD_ALL_BUTTON, 130);
  wxButton* saveAll = button(ID_SAVE_ALL_BUTTON, 130);
  wxButton* downloadChanges = button(ID_DOWNLOAD_CHANGES_BUTTON, 150);
  // A column's two buttons share one width.
  const std::pair<wxButton*, wxButton*> pairs[] = {{uploadSelected, checkAll},
                                                   {downloadSelected, cancel},
                                                   {uploadAll, loadAll},
                                                   {downloadAll, saveAll}};
  for (const auto& [a, b] : pairs) {
    const int width = std::max(a->GetMinSize().x, b->GetMinSize().x);
    a->SetMinSize(wxSize(width, a->GetMinSize().y));
    b->SetMinSize(wxSize(width, b->GetMinSize().y));
  }

  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  // The displays keep room for two digits.
  const wxSize digits = m_controlDisplay->GetBestSize();
  m_controlDisplay->SetMinSize(digits);
  m_groupDisplay->SetMinSize(digits);
  bar->Add(Column({controlLabel, m_controlDisplay}, wxALIGN_CENTER_HORIZONTAL), 0,
           wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  bar->Add(Column({groupLabel, m_groupDisplay}, wxALIGN_CENTER_HORIZONTAL), 0,
           wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  bar->AddSpacer(12);
  for (size_t i = 0; i < 4; ++i) {
    if (i == 2) bar->AddSpacer(39);
    bar->Add(Column({pairs[i].first, pairs[i].second}));
  }
  // Beside Download All, in the row of the downloads.
  bar->Add(Column({downloadChanges}));
  return bar;
}
// The library's file and the transfers' progress.
wxSizer* BottomBar::CreateLibraryRow(wxWindow* panel) {
  wxStaticText* libraryLabel = Label(panel, "Library:");
  m_libraryDisplay = new wxStaticText(panel, ID_LIBRARY_DISPLAY, "-", wxDefaultPosition,
                                      wxSize(450, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
  m_gauge = new wxGauge(panel, ID_GAUGE, 100, wxDefaultPosition, wxSize(265, 10),
                        wxGA_HORIZONTAL | wxSUNKEN_BORDER);
  m_gauge->SetValue(1);

  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddSpacer(3);
  second->Add(libraryLabel, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
  second->Add(m_libraryDisplay, 0, wxALIGN_CENTER_VERTICAL);
  second->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL);
  return second;
}

void BottomBar::ShowControl(int control, bool several) {
  ShowValue(m_controlDisplay, several ? wxString("*") : wxString::Format("%d", control));
  PaintAgreement(!several, {m_controlDisplay});
}

void BottomBar::ShowTransferControl(int control) {
  ShowValue(m_controlDisplay, wxString::Format("%d", control));
}

void BottomBar::ShowGroup(int group) {
  ShowValue(m_groupDisplay, wxString::Format("%d", group));
}

void BottomBar::ShowFileName() {
  const std::string& file = m_files.libraryFileName;
  m_libraryDisplay->SetLabel(file.empty() ? wxString("-") : wxString::FromUTF8(file));
}

void BottomBar::OnButton(wxCommandEvent& event) {
  // Each button runs its command of the command table; Cancel only asks the running
  // transfer to stop.
  if (const CommandEntry* command = CommandOfButton(event.GetId()); command && m_runCommand)
    m_runCommand(command->id);
  event.Skip();
}
