#pragma once
// The editor's bottom bar: the CONTROL and GROUP displays, the transfer and library
// buttons, the library's file and the transfers' progress. Its windows are the editor
// panel's own children (the bar is a row of the panel, not a window of its own).

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>

#include "files/file_commands.h"

class BottomBar {
 public:
  explicit BottomBar(const krv::FileState& files) : m_files(files) {}
  // `runCommand` runs a button's command (base/command_table.h).
  void Connect(std::function<void(int command)> runCommand) {
    m_runCommand = std::move(runCommand);
  }
  // Creates the bar's rows on `panel` and adds them to `top`.
  void Create(wxWindow* panel, wxSizer* top);

  // The current control (or "*" for several, which disagree) and the current group.
  void ShowControl(int control, bool several);
  void ShowGroup(int group);
  // The control a transfer moves, in the colour the display has.
  void ShowTransferControl(int control);
  // The library display shows the library's file name.
  void ShowFileName();
  void SetGaugeRange(int range) { m_gauge->SetRange(range); }
  void SetGaugeValue(int value) { m_gauge->SetValue(value); }

 private:
  wxSizer* CreateTransferBar(wxWindow* panel);
  wxSizer* CreateLibraryRow(wxWindow* panel);
  void OnButton(wxCommandEvent& event);

  const krv::FileState& m_files;
  std::function<void(int command)> m_runCommand;
  wxStaticText* m_controlDisplay = nullptr;
  wxStaticText* m_groupDisplay = nullptr;
  wxStaticText* m_libraryDisplay = nullptr;
  wxGauge* m_gauge = nullptr;
};
