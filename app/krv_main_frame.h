#pragma once
// The program's main window: the Library file, Edit, Control, Group, MIDI and Help
// menus, the toolbar with the group selector, the front panel above and the editor below.

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <functional>

#include "base/window_context.h"

class KRVMainFrame : public wxFrame {
 public:
  static const char kTitle[];  // "Quillane KRV Configuration software"

  // What the frame tells the rest of the program; KRVApp::ConnectHooks connects them.
  struct Hooks {
    std::function<void()> clipboardFilled;  // Copy control or Copy group: Paste opens
    std::function<void()> historyMoved;     // Undo or Redo changed the library
    std::function<void()> help;             // the Help command
    std::function<void()> exiting;          // the program ends with the frame
    std::function<void()> destroyed;        // the frame and its windows are going
  };

  KRVMainFrame(WindowContext& context, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style);
  ~KRVMainFrame() override;
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }

  void BuildMenus();
  void BuildToolBar();

  // The title names the library file and marks unsaved changes.
  void UpdateTitle();
  // Undo and Redo name the step they would take (whether they can be used is a command
  // state, krv::ComputeCommandStates).
  void UpdateUndoItems();

  wxMenu* LibraryMenu() const { return m_libraryMenu; }
  wxMenu* EditMenu() const { return m_editMenu; }
  wxMenu* ControlMenu() const { return m_controlMenu; }
  wxMenu* GroupMenu() const { return m_groupMenu; }
  wxMenu* MidiMenu() const { return m_midiMenu; }
  wxToolBar* ToolBar() const { return m_toolBar; }
  wxComboBox* GroupSelector() const { return m_groupSelector; }

 private:
  void OnNew(wxCommandEvent& event);
  void OnOpen(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnLoadDefault(wxCommandEvent& event);
  void OnImport(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  void OnCopyControl(wxCommandEvent& event);
  void OnPasteControl(wxCommandEvent& event);
  void OnClearControl(wxCommandEvent& event);
  void OnCopyGroup(wxCommandEvent& event);
  void OnPasteGroup(wxCommandEvent& event);
  void OnClearGroup(wxCommandEvent& event);
  // Fill series, Relative change, Copy to groups, Find and replace.
  void OnManyControls(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;
  wxMenu* m_libraryMenu = nullptr;
  wxMenu* m_editMenu = nullptr;
  wxMenu* m_controlMenu = nullptr;
  wxMenu* m_groupMenu = nullptr;
  wxMenu* m_midiMenu = nullptr;
  wxMenu* m_helpMenu = nullptr;
  wxToolBar* m_toolBar = nullptr;
  wxComboBox* m_groupSelector = nullptr;

  wxDECLARE_EVENT_TABLE();
};
