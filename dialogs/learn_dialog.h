#pragma once
// The wait of "Learn": a small window that says which controls will take the next MIDI
// message and what has come so far; Cancel or Esc stops waiting. It shows what it is told
// and says through onCancel that the user gave up.

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <functional>
#include <string>

class LearnDialog : public wxDialog {
 public:
  static const char kTitle[];  // "Learn"

  explicit LearnDialog(wxWindow* parent);

  // Waiting for the controls named in `controls` ("Knob 0 (row 0 - col 0)").
  void StartWaiting(const std::string& controls);
  // What came and what happens now ("System exclusive received: move the control again").
  void SetStatus(const std::string& text);
  wxString Status() const { return m_status->GetLabel(); }
  void Finish();  // hides the window without telling onCancel

  std::function<void()> onCancel;

 private:
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void Stop();

  wxStaticText* m_what = nullptr;
  wxStaticText* m_status = nullptr;
};
