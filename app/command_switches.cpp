#include "app/command_switches.h"

#include <wx/frame.h>

#include "base/command_ids.h"

namespace {

using krv::Command;

enum class Where { Menu, ContextMenu, Tool, Editor };

struct PlaceRow {
  Command command;
  Where where;
  int id;
};

// Every menu item, tool and button whose state a command decides. Tools without a row
// follow Command::ToolBar; Exit, Help and About are always usable and have none.
const PlaceRow kPlaces[] = {
    {Command::New, Where::Menu, wxID_NEW},
    {Command::Open, Where::Menu, wxID_OPEN},
    {Command::RestoreBackup, Where::Menu, ID_RESTORE_BACKUP},
    {Command::Save, Where::Menu, wxID_SAVE},
    {Command::SaveAs, Where::Menu, wxID_SAVEAS},
    {Command::LoadDefault, Where::Menu, ID_LOAD_DEFAULT},
    {Command::Import, Where::Menu, ID_IMPORT},
    {Command::Export, Where::Menu, ID_EXPORT},
    {Command::Undo, Where::Menu, wxID_UNDO},
    {Command::Redo, Where::Menu, wxID_REDO},
    {Command::CopyControl, Where::Menu, ID_COPY_CONTROL},
    {Command::CopyControl, Where::ContextMenu, ID_COPY_CONTROL},
    {Command::PasteControl, Where::Menu, ID_PASTE_CONTROL},
    {Command::PasteControl, Where::ContextMenu, ID_PASTE_CONTROL},
    {Command::PasteControlTool, Where::Tool, ID_PASTE_CONTROL},
    {Command::ClearControl, Where::Menu, ID_CLEAR_CONTROL},
    {Command::ClearControl, Where::ContextMenu, ID_CLEAR_CONTROL},
    {Command::UploadCurrent, Where::Menu, ID_UPLOAD_CURRENT},
    {Command::UploadCurrent, Where::Editor, ID_UPLOAD_SELECTED_BUTTON},
    {Command::UploadAll, Where::Menu, ID_UPLOAD_ALL},
    {Command::UploadAll, Where::Editor, ID_UPLOAD_ALL_BUTTON},
    {Command::DownloadCurrent, Where::Menu, ID_DOWNLOAD_CURRENT},
    {Command::DownloadCurrent, Where::Editor, ID_DOWNLOAD_SELECTED_BUTTON},
    {Command::DownloadAll, Where::Menu, ID_DOWNLOAD_ALL},
    {Command::DownloadAll, Where::Editor, ID_DOWNLOAD_ALL_BUTTON},
    {Command::DownloadChanges, Where::Menu, ID_DOWNLOAD_CHANGES},
    {Command::DownloadChanges, Where::Editor, ID_DOWNLOAD_CHANGES_BUTTON},
    {Command::LoadAllFromLibrary, Where::Menu, ID_LOAD_ALL_FROM_LIBRARY},
    {Command::LoadAllFromLibrary, Where::Editor, ID_LOAD_ALL_BUTTON},
    {Command::SaveAllToLibrary, Where::Menu, ID_SAVE_ALL_TO_LIBRARY},
    {Command::CheckCurrent, Where::Menu, ID_CHECK_CURRENT},
    {Command::CheckAll, Where::Menu, ID_CHECK_ALL},
    {Command::ManyControls, Where::Menu, ID_FILL_SERIES},
    {Command::ManyControls, Where::ContextMenu, ID_FILL_SERIES},
    {Command::ManyControls, Where::Menu, ID_RELATIVE_CHANGE},
    {Command::ManyControls, Where::ContextMenu, ID_RELATIVE_CHANGE},
    {Command::ManyControls, Where::Menu, ID_COPY_TO_GROUPS},
    {Command::ManyControls, Where::ContextMenu, ID_COPY_TO_GROUPS},
    {Command::ManyControls, Where::Menu, ID_FIND_REPLACE},
    {Command::CopyGroup, Where::Menu, ID_COPY_GROUP},
    {Command::PasteGroup, Where::Menu, ID_PASTE_GROUP},
    {Command::PasteGroupTool, Where::Tool, ID_PASTE_GROUP},
    {Command::ClearGroup, Where::Menu, ID_CLEAR_GROUP},
    {Command::SaveAllButton, Where::Editor, ID_SAVE_ALL_BUTTON},
    {Command::CheckAllButton, Where::Editor, ID_CHECK_ALL_BUTTON},
    {Command::CancelButton, Where::Editor, ID_CANCEL_BUTTON},
    {Command::Learn, Where::Menu, ID_LEARN},
    {Command::RescanMidi, Where::Menu, ID_RESCAN_MIDI},
    {Command::RescanMidi, Where::Editor, ID_RESCAN_BUTTON},
    {Command::AddCcChart, Where::Menu, ID_ADD_CC_CHART},
    {Command::AddCcChart, Where::Menu, ID_ADD_CC_CHART_FOLDER},
    {Command::MapInstrument, Where::Menu, ID_MAP_INSTRUMENT},
};

bool HasToolRow(int id) {
  for (const PlaceRow& row : kPlaces)
    if (row.where == Where::Tool && row.id == id) return true;
  return false;
}

}  // namespace

void CommandSwitches::Attach(wxFrame* frame, wxMenu* contextMenu, wxWindow* editor,
                             wxWindow* notebook, wxWindow* groupSelector,
                             std::function<void(bool)> operatingMode) {
  m_places.clear();
  wxMenuBar* menuBar = frame ? frame->GetMenuBar() : nullptr;
  wxToolBar* toolBar = frame ? frame->GetToolBar() : nullptr;
  for (const PlaceRow& row : kPlaces) {
    Place place{row.command};
    switch (row.where) {
      case Where::Menu:
        place.item = menuBar ? menuBar->FindItem(row.id) : nullptr;
        break;
      case Where::ContextMenu:
        place.item = contextMenu ? contextMenu->FindItem(row.id) : nullptr;
        break;
      case Where::Tool:
        place.toolBar = toolBar;
        place.toolId = row.id;
        break;
      case Where::Editor:
        place.window = editor ? editor->FindWindow(row.id) : nullptr;
        break;
    }
    if (place.item || (place.toolBar && place.toolId) || place.window) m_places.push_back(place);
  }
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
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
      if (!tool || !tool->IsButton() || HasToolRow(tool->GetId())) continue;
      Place place{Command::ToolBar};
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
    const bool on = krv::Enabled(states, place.command);
    if (place.item) {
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
  if (m_operatingMode) m_operatingMode(krv::Enabled(states, Command::OperatingMode));
}
