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

  // What the frame tells the rest of the program; MainController::ConnectHooks connects them.
  struct Hooks {
    std::function<void(wxCommandEvent&)> command;  // a menu item or tool: the command table's
    std::function<void()> exiting;                 // the program ends with the frame
    std::function<void()> destroyed;               // the frame and its windows are going
  };

  KRVMainFrame(WindowContext& context, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style);
  ~KRVMainFrame() override;
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }

  // The menu bar and the toolbar, as the command table lays them out.
  void BuildMenus();
  void BuildToolBar();
  void ShowAbout();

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

 protected:
  // The status line (gtk/status_line.h): a new text waits for the window's next frame.
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id,
                                 const wxString& name) override;

 private:
  void OnCommand(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;
  wxMenu* m_libraryMenu = nullptr;
  wxMenu* m_editMenu = nullptr;
  wxMenu* m_controlMenu = nullptr;
  wxMenu* m_groupMenu = nullptr;
  wxMenu* m_midiMenu = nullptr;
  wxToolBar* m_toolBar = nullptr;
  wxComboBox* m_groupSelector = nullptr;
};
