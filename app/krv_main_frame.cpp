/*
 * Builds the main window's menu bar and toolbar from the command table's layouts and keeps the
 * title and the Undo and Redo labels in step with the shared WindowContext. The frame runs no
 * command itself: menu and tool events, the end of the program and the frame's destruction go out
 * through the Hooks that MainController connects. Until Connect is called, the hooks are empty and
 * commands are skipped. UpdateUndoItems does nothing before BuildMenus has set the Edit menu.
 */
#include "app/krv_main_frame.h"

#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

#include "base/command_ids.h"
#include "base/command_table.h"
#include "device/command_states.h"
#include "editor/field_labels.h"
#include "files/file_commands.h"
#include "gtk/accessible_names.h"
#include "gtk/menu_accelerators.h"
#include "gtk/status_line.h"
#include "images/image_table.h"
#include "model/defaults.h"

// The About box's version is the project's (CMakeLists.txt).
#ifndef KRV_VERSION
#error "KRV_VERSION is the project's version, given by the build"
#endif

const char KRVMainFrame::kTitle[] = "Quillane KRV Configuration software";

namespace {

// An id with no table entry becomes a separator. An item with an accelerator gets it after a tab
// in its label, and also gets the extra accelerator when that string parses. Check items and items
// without an accelerator go through RemoveToolkitAccelerators.
wxMenu* MakeMenu(const CommandLayout& layout) {
  auto* menu = new wxMenu;
  for (size_t i = 0; i < layout.count; ++i) {
    const CommandEntry* command = FindCommand(layout.ids[i]);
    if (!command) {
      menu->AppendSeparator();
      continue;
    }
    const wxString label = wxString::FromUTF8(command->label);
    const wxString help = wxString::FromUTF8(command->help);
    if (command->checkItem) {
      RemoveToolkitAccelerators(menu->AppendCheckItem(command->id, label, help));
    } else if (command->accel) {
      auto* item = new wxMenuItem(menu, command->id, label + "\t" + command->accel, help);
      if (command->extraAccel) {
        wxAcceleratorEntry extra;
        if (extra.FromString(command->extraAccel)) item->AddExtraAccel(extra);
      }
      menu->Append(item);
    } else {
      RemoveToolkitAccelerators(menu->Append(command->id, label, help));
    }
  }
  return menu;
}

void AddTools(wxToolBar* bar, const CommandLayout& layout) {
  for (size_t i = 0; i < layout.count; ++i) {
    const CommandEntry* command = FindCommand(layout.ids[i]);
    // A command without a tool label gets a separator, as an unknown id does.
    if (!command || !command->tool.label)
      bar->AddSeparator();
    else
      bar->AddTool(command->id, command->tool.label, GetImageBundleByName(command->tool.picture),
                   command->tool.tip);
  }
}

}  // namespace

KRVMainFrame::KRVMainFrame(WindowContext& context, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style, "frame"), m_ctx(context) {
  Bind(wxEVT_MENU, &KRVMainFrame::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &KRVMainFrame::OnCloseWindow, this);
}

// The destroyed hook lets MainController detach the seams and switches before the child windows
// go.
KRVMainFrame::~KRVMainFrame() {
  if (m_hooks.destroyed) m_hooks.destroyed();
}

// CreateStatusBar calls this override, so the frame's status bar is a StatusLine with the number
// of fields asked for.
wxStatusBar* KRVMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id,
                                             const wxString& name) {
  auto* bar = new StatusLine(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

void KRVMainFrame::BuildMenus() {
  auto* bar = new wxMenuBar;
  for (const CommandLayout* menu = MenuLayoutsBegin(); menu != MenuLayoutsEnd(); ++menu)
    bar->Append(MakeMenu(*menu), menu->title);
  // The menus are taken by position, so the order of the layouts decides which menu each pointer
  // holds.
  m_libraryMenu = bar->GetMenu(0);
  m_editMenu = bar->GetMenu(1);
  m_controlMenu = bar->GetMenu(2);
  m_groupMenu = bar->GetMenu(3);
  m_midiMenu = bar->GetMenu(4);
  SetMenuBar(bar);
}

void KRVMainFrame::BuildToolBar() {
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL, ID_TOOLBAR, "toolbar");
  AddTools(m_toolBar, ToolsBeforeGroup());
  auto* label = new wxStaticText(m_toolBar, wxID_STATIC, "Group : ");
  m_groupSelector =
      new wxComboBox(m_toolBar, ID_GROUP_SELECTOR, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                     0, nullptr, wxCB_READONLY, wxDefaultValidator, "comboBox");
  // Item index and client data both equal the group number, so SetSelection(group) shows group g.
  for (int g = 0; g < krv::kGroupCount; ++g)
    m_groupSelector->Append(wxString::Format("%d", g),
                            reinterpret_cast<void*>(static_cast<intptr_t>(g)));
  // 50 pixels is too narrow for GTK's combo box to show its text beside the arrow.
  const int width = std::max(50, m_groupSelector->GetBestSize().x);
  m_groupSelector->SetMinSize(wxSize(width, -1));
  m_groupSelector->SetSize(wxSize(width, -1));
  m_toolBar->AddControl(label);
  m_toolBar->AddControl(m_groupSelector);
  // The combo box's accessible name comes from the text of the label beside it.
  SetAccessibleName(m_groupSelector, FieldNameOfLabel(label->GetLabel()));
  AddTools(m_toolBar, ToolsAfterGroup());
  m_toolBar->Realize();
  m_toolBar->SetRows(1);
}

// The file name is cut after the last slash or backslash. For example, "/a/b/lib.krv" with edits
// gives kTitle + " - lib.krv *". Without a library file the title is kTitle alone, even when the
// library is modified.
void KRVMainFrame::UpdateTitle() {
  wxString title = kTitle;
  const std::string& file = m_ctx.files.libraryFileName;
  if (!file.empty()) {
    const size_t slash = file.find_last_of("/\\");
    title << " - "
          << wxString::FromUTF8(slash == std::string::npos ? file : file.substr(slash + 1));
    if (m_ctx.editor.Modified()) title << " *";
  }
  if (GetTitle() != title) SetTitle(title);
}

// Each label is the table's label, then the step name after a space, then a tab and the
// accelerator. With an empty step name, the item shows the plain label and help. Labels are set
// only when they differ.
void KRVMainFrame::UpdateUndoItems() {
  if (!m_editMenu) return;
  const krv::UndoHistory& history = m_ctx.editor.undo;
  for (const int id : {wxID_UNDO, wxID_REDO}) {
    const CommandEntry* command = FindCommand(id);
    const std::string step = id == wxID_UNDO ? history.UndoName() : history.RedoName();
    const wxString name = step.empty() ? wxString() : " " + wxString::FromUTF8(step);
    wxMenuItem* item = m_editMenu->FindItem(id);
    const wxString label = command->label + name + "\t" + command->accel;
    const wxString help = command->help + name;
    if (item->GetItemLabel() != label) item->SetItemLabel(label);
    if (item->GetHelp() != help) item->SetHelp(help);
  }
}

// With no command hook, the event is skipped and goes on to the other handlers.
void KRVMainFrame::OnCommand(wxCommandEvent& event) {
  if (m_hooks.command)
    m_hooks.command(event);
  else
    event.Skip();
}

// The close box and the window manager's close end the program the way Exit does, so a
// modified library is never dropped without the Save dialog, and a save that failed
// keeps the window open with the edits. A close that cannot be refused (Exit's own, the
// end of the session) goes through.
void KRVMainFrame::OnCloseWindow(wxCloseEvent& event) {
  // A veto happens while the link takes no input or when the Save step refuses or fails. A close
  // that cannot be vetoed skips both checks and the exiting hook; MainController::Exit releases
  // the presets itself before its forced Close.
  if (event.CanVeto()) {
    // During a transfer Exit is disabled; closing would pull the window from under it.
    if (!krv::AcceptsInput(m_ctx.link) || !krv::SaveBeforeExit(m_ctx.fileCommands)) {
      event.Veto();
      return;
    }
    if (m_hooks.exiting) m_hooks.exiting();
  }
  event.Skip();  // the frame is destroyed and the program ends with it
}

void KRVMainFrame::ShowAbout() {
  wxMessageBox("Korvane Configuration software\nVersion " KRV_VERSION
               "\n\n"
               "Edits what every control of the Korvane sends, keeps it in library files and "
               "exchanges it with the device.",
               "About", wxOK | wxICON_INFORMATION | wxCENTRE, this);
}
