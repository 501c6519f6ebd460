#pragma once
// Where the window shows each command (menu items, toolbar tools, the front panel's context
// menu, the editor's buttons and notebook, the group selector), and the one loop that
// gives them the enabled states of krv::ComputeCommandStates.

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/window.h>

#include <functional>
#include <vector>

#include "device/command_states.h"

class CommandSwitches {
 public:
  // Finds the places of the command table's commands in the frame's menu bar and toolbar,
  // the context menu and the editor panel. `operatingMode` switches the operating mode choice,
  // which a page built later takes over.
  void Attach(wxFrame* frame, wxMenu* contextMenu, wxWindow* editor, wxWindow* notebook,
              wxWindow* groupSelector, std::function<void(bool)> operatingMode);
  void Detach();
  // Enables and disables every place whose state differs from the command's.
  void Apply(const krv::CommandStates& states) const;

 private:
  struct Place {
    krv::Command command;
    wxMenuItem* item = nullptr;    // a menu item
    wxToolBar* toolBar = nullptr;  // with toolId: a tool; without: the bar itself
    int toolId = 0;
    wxWindow* window = nullptr;    // a button, the notebook, the group selector
    wxMenuBar* menuBar = nullptr;  // the menus of the menu bar
  };
  std::vector<Place> m_places;
  std::function<void(bool)> m_operatingMode;
};
