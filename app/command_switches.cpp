/*
 * Collects every widget through which a command can be reached and keeps each one enabled to match
 * its command's state. Attach walks the command table and the toolbar once and records a Place for
 * each menu item, context-menu item, tool, button and whole bar it finds, each tagged with the
 * krv::Command whose state governs it. Apply walks those places and sets each widget to
 * krv::Enabled for that command, then passes the operating-mode state to the stored callback.
 * Attach clears the list first, so calling it again replaces the places instead of adding to them;
 * after Detach, Apply changes nothing.
 */
#include "app/command_switches.h"

#include <wx/frame.h>

#include "base/command_table.h"

using krv::Command;

void CommandSwitches::Attach(wxFrame* frame, wxMenu* contextMenu, wxWindow* editor,
                             wxWindow* notebook, wxWindow* groupSelector,
                             std::function<void(bool)> operatingMode) {
  m_places.clear();
  wxMenuBar* menuBar = frame ? frame->GetMenuBar() : nullptr;
  wxToolBar* toolBar = frame ? frame->GetToolBar() : nullptr;
  // Every place of every command with a rule: its menu item, its item in the context menu,
  // its tool and its button.
  for (const CommandEntry* command = CommandsBegin(); command != CommandsEnd(); ++command) {
    // A place is kept only when its lookup found a widget, so a command missing from the menu, the
    // context menu or the editor simply has no place there.
    const auto add = [this](Place place) {
      if (place.item || (place.toolBar && place.toolId) || place.window) m_places.push_back(place);
    };
    // Commands with kAlwaysUsable get no menu place, so Apply never disables their items.
    if (command->rule != kAlwaysUsable) {
      Place item{command->rule};
      item.item = menuBar ? menuBar->FindItem(command->id) : nullptr;
      add(item);
      Place inContextMenu{command->rule};
      inContextMenu.item = contextMenu ? contextMenu->FindItem(command->id) : nullptr;
      add(inContextMenu);
    }
    // A button id of 0 marks an entry without a button.
    if (command->button.id != 0 && command->button.rule != kAlwaysUsable) {
      Place button{command->button.rule};
      button.window = editor ? editor->FindWindow(command->button.id) : nullptr;
      add(button);
    }
  }
  // The whole menu bar is one place governed by Command::MenuBar; Apply switches each of its
  // top-level menus.
  if (menuBar) {
    Place bar{Command::MenuBar};
    bar.menuBar = menuBar;
    m_places.push_back(bar);
  }
  if (toolBar) {
    // GTK draws the pictures of a disabled toolbar as they are, so each tool is switched
    // too; only the tools disabled one by one show their greyed picture.
    Place bar{Command::ToolBar};
    bar.toolBar = toolBar;
    m_places.push_back(bar);
    // Each button tool gets its own place, governed by its command's tool rule. Tools whose id is
    // not in the table, and tools that are not buttons, are skipped.
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
      const CommandEntry* command = tool ? FindCommand(tool->GetId()) : nullptr;
      if (!command || !tool->IsButton()) continue;
      Place place{command->tool.rule};
      place.toolBar = toolBar;
      place.toolId = tool->GetId();
      m_places.push_back(place);
    }
  }
  for (const auto& [command, window] :
       {std::pair{Command::Notebook, notebook}, std::pair{Command::GroupSelector, groupSelector}})
    if (window) {
      Place place{command};
      place.window = window;
      m_places.push_back(place);
    }
  m_operatingMode = std::move(operatingMode);
}

void CommandSwitches::Detach() {
  m_places.clear();
  m_operatingMode = nullptr;
}

void CommandSwitches::Apply(const krv::CommandStates& states) const {
  for (const Place& place : m_places) {
    // The order of the branches decides what a place is: a menu item, then a single tool (toolBar
    // with toolId), then the bar itself or a window, and last the menu bar.
    const bool on = krv::Enabled(states, place.command);
    if (place.item) {
      // Each widget is touched only when its current state differs from the wanted one.
      if (place.item->IsEnabled() != on) place.item->Enable(on);
    } else if (place.toolBar && place.toolId) {
      if (place.toolBar->GetToolEnabled(place.toolId) != on)
        place.toolBar->EnableTool(place.toolId, on);
    } else if (place.toolBar || place.window) {
      wxWindow* window = place.toolBar ? place.toolBar : place.window;
      if (window->IsThisEnabled() != on) window->Enable(on);
    } else if (place.menuBar) {
      for (size_t i = 0; i < place.menuBar->GetMenuCount(); ++i)
        if (place.menuBar->IsEnabledTop(i) != on) place.menuBar->EnableTop(i, on);
    }
  }
  // The operating-mode choice has no Place; it gets the state of Command::OperatingMode through
  // the callback handed to Attach.
  if (m_operatingMode) m_operatingMode(krv::Enabled(states, Command::OperatingMode));
}
