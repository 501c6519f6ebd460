/*
 * Shows the wait modelessly: StartWaiting fills both labels and shows the window, SetStatus
 * replaces the second label, and Finish hides it quietly. Cancel, Escape and a vetoable close all
 * go through Stop, which hides the window and then calls onCancel when it is set. The window
 * itself is kept for the next wait.
 */
#include "dialogs/learn_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

const char LearnDialog::kTitle[] = "Learn";

LearnDialog::LearnDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_what = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_status = new wxStaticText(this, wxID_ANY, wxEmptyString);
  sizer->Add(m_what, 0, wxALL | wxEXPAND, 10);
  sizer->Add(m_status, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  sizer->Add(CreateButtonSizer(wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
  SetSizer(sizer);
  // Escape acts as the Cancel button and so reaches OnCancel.
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, &LearnDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &LearnDialog::OnClose, this);
}

void LearnDialog::StartWaiting(const std::string& controls) {
  m_what->SetLabel(
      "Move the control on the device: the next MIDI message it sends is\n"
      "assigned to " +
      wxString::FromUTF8(controls) + ".");
  m_status->SetLabel("Waiting for a message on MIDI In ...");
  // Every text in full, whatever the font.
  GetSizer()->SetSizeHints(this);
  Fit();
  CentreOnParent();
  Show(true);
  Raise();
}

void LearnDialog::SetStatus(const std::string& text) {
  m_status->SetLabel(wxString::FromUTF8(text));
  GetSizer()->SetSizeHints(this);
  Fit();
}

void LearnDialog::Finish() {
  Hide();
}

void LearnDialog::Stop() {
  Hide();
  if (onCancel) onCancel();
}

void LearnDialog::OnCancel(wxCommandEvent&) {
  Stop();
}

void LearnDialog::OnClose(wxCloseEvent& event) {
  // A close that cannot be vetoed goes on to destroy the window without calling onCancel.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  Stop();
}
