#include "app/krv_main_frame.h"

#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/bulk_commands.h"
#include "base/command_ids.h"
#include "device/command_states.h"
#include "editor/field_labels.h"
#include "files/file_commands.h"
#include "files/undo_commands.h"
#include "gtk/accessible_names.h"
#include "gtk/menu_accelerators.h"
#include "images/image_table.h"
#include "model/defaults.h"

// The About box's version is the project's (CMakeLists.txt).
#ifndef KRV_VERSION
#error "KRV_VERSION is the project's version, given by the build"
#endif

const char KRVMainFrame::kTitle[] = "Quillane KRV Configuration software";

wxBEGIN_EVENT_TABLE(KRVMainFrame, wxFrame)
  EVT_MENU(wxID_NEW, KRVMainFrame::OnNew)
  EVT_MENU(wxID_OPEN, KRVMainFrame::OnOpen)
  EVT_MENU(wxID_SAVE, KRVMainFrame::OnSave)
  EVT_MENU(wxID_SAVEAS, KRVMainFrame::OnSaveAs)
  EVT_MENU(ID_LOAD_DEFAULT, KRVMainFrame::OnLoadDefault)
  EVT_MENU(ID_IMPORT, KRVMainFrame::OnImport)
  EVT_MENU(ID_EXPORT, KRVMainFrame::OnExport)
  EVT_MENU(ID_EXIT, KRVMainFrame::OnExit)
  EVT_MENU(wxID_UNDO, KRVMainFrame::OnUndo)
  EVT_MENU(wxID_REDO, KRVMainFrame::OnRedo)
  EVT_CLOSE(KRVMainFrame::OnCloseWindow)
  EVT_MENU(ID_COPY_CONTROL, KRVMainFrame::OnCopyControl)
  EVT_MENU(ID_PASTE_CONTROL, KRVMainFrame::OnPasteControl)
  EVT_MENU(ID_CLEAR_CONTROL, KRVMainFrame::OnClearControl)
  EVT_MENU(ID_COPY_GROUP, KRVMainFrame::OnCopyGroup)
  EVT_MENU(ID_PASTE_GROUP, KRVMainFrame::OnPasteGroup)
  EVT_MENU(ID_CLEAR_GROUP, KRVMainFrame::OnClearGroup)
  EVT_MENU_RANGE(ID_FILL_SERIES, ID_RELATIVE_CHANGE, KRVMainFrame::OnManyControls)
  EVT_MENU(wxID_HELP, KRVMainFrame::OnHelp)
  EVT_MENU(ID_ABOUT, KRVMainFrame::OnAbout)
wxEND_EVENT_TABLE()

namespace {
struct MenuItem {
  int id;  // 0: a separator
  const char* label;
  const char* help;
  // The key that runs the command from anywhere in the window, shown beside the label; none
  // that a text field uses for editing.
  const char* accel = nullptr;
};

const MenuItem kLibraryItems[] = {
    {wxID_NEW, "&New ...", "New ...", "Ctrl+N"},
    {wxID_OPEN, "&Open ...", "Open ...", "Ctrl+O"},
    {ID_RESTORE_BACKUP, "&Restore device backup …", "Restore device backup …"},
    {wxID_SAVE, "&Save", "Save", "Ctrl+S"},
    {wxID_SAVEAS, "&Save as ...", "Save as ...", "Ctrl+Shift+S"},
    {0, nullptr, nullptr},
    {ID_LOAD_DEFAULT, "&Load default", "Load default"},
    {ID_IMPORT, "&Import Lorrisant lib ...", "Import Lorrisant lib ..."},
    {ID_ADD_CC_CHART, "Add CC &chart…", "Copy CC charts of instruments into your chart folder"},
    {ID_ADD_CC_CHART_FOLDER, "Add CC chart fol&der…",
     "Copy every CC chart of a folder into your chart folder"},
    {ID_EXPORT, "&Export to text file", "Export to text file"},
    {0, nullptr, nullptr},
    {ID_EXIT, "E&xit", "Exit"},
};

const MenuItem kControlItems[] = {
    {ID_COPY_CONTROL, "&Copy", "Copy"},
    {ID_PASTE_CONTROL, "&Paste", "Paste"},
    {ID_CLEAR_CONTROL, "&Clear", "Clear"},
    {0, nullptr, nullptr},
    {ID_FILL_SERIES, nullptr, nullptr},
    {ID_RELATIVE_CHANGE, nullptr, nullptr},
    {0, nullptr, nullptr},
    {ID_UPLOAD_CURRENT, "&Upload Current control from KRV", "Upload Current control from KRV"},
    {ID_UPLOAD_ALL, "&Upload All controls from KRV", "Upload All controls from KRV", "Ctrl+U"},
    {ID_DOWNLOAD_CURRENT, "&Download Current control to KRV", "Download Current control to KRV"},
    {ID_DOWNLOAD_ALL, "&Download All controls to KRV", "Download All controls to KRV", "Ctrl+D"},
    {ID_DOWNLOAD_CHANGES, "Download c&hanges to KRV", "Download changes to KRV", "Ctrl+Shift+D"},
    {0, nullptr, nullptr},
    {ID_LOAD_ALL_FROM_LIBRARY, "&Load All from library", "Load All from library"},
    {ID_SAVE_ALL_TO_LIBRARY, "&Save All to library", "Save All to library"},
    {0, nullptr, nullptr},
    {ID_CHECK_CURRENT, "&Check Current", "Check Current"},
    {ID_CHECK_ALL, "&Check All", "Check All", "F7"},
};

const MenuItem kGroupItems[] = {
    {ID_COPY_GROUP, "&Copy", "Copy"},
    {ID_PASTE_GROUP, "&Paste", "Paste"},
    {ID_CLEAR_GROUP, "&Clear", "Clear"},
    {0, nullptr, nullptr},
    {ID_COPY_TO_GROUPS, nullptr, nullptr},
    {ID_MAP_INSTRUMENT, "&Map instrument to group…",
     "Give the group's knobs and sliders the parameters of an instrument's CC chart"},
};

// Listening to the device: the monitor window, Follow (a check item) and Learn.
const MenuItem kMidiItems[] = {
    {ID_CONNECT, "&Connect to KRV ...", "Connect to the KRV chosen on the Preferences page",
     "Ctrl+K"},
    {0, nullptr, nullptr},
    {ID_MIDI_MONITOR, "MIDI &monitor", "Show what arrives on the MIDI In device", "Ctrl+M"},
    {ID_FOLLOW_DEVICE, "&Follow the device",
     "A control moved on the device becomes the current control"},
    {ID_LEARN, "&Learn ...", "Assign the next message from the device to the selected controls",
     "Ctrl+L"},
    {0, nullptr, nullptr},
    {ID_RESCAN_MIDI, "&Rescan MIDI devices",
     "Read the MIDI device lists again, after a device was plugged in or out"},
};

const MenuItem kHelpItems[] = {
    {wxID_HELP, "&Help", "Help", "F1"},
    {0, nullptr, nullptr},
    {ID_ABOUT, "&About", "About"},
};

template <size_t N>
wxMenu* MakeMenu(const MenuItem (&items)[N]) {
  auto* menu = new wxMenu;
  for (MenuItem item : items) {
    if (item.id != 0 && !item.label) {  // its label and help are in the table of its command
      item.label = ManyControlsItemOf(item.id).label;
      item.help = ManyControlsItemOf(item.id).help;
    }
    if (item.id == 0)
      menu->AppendSeparator();
    else if (item.id == ID_FOLLOW_DEVICE)
      RemoveToolkitAccelerators(menu->AppendCheckItem(item.id, item.label, item.help));
    else if (item.accel)
      menu->Append(item.id, wxString::FromUTF8(item.label) + "\t" + item.accel,
                   wxString::FromUTF8(item.help));
    else
      RemoveToolkitAccelerators(
          menu->Append(item.id, wxString::FromUTF8(item.label), wxString::FromUTF8(item.help)));
  }
  return menu;
}

// The Edit menu's two items, with their keys: Ctrl+Z for Undo, Ctrl+Y and Ctrl+Shift+Z
// for Redo.
struct UndoItem {
  int id;
  const char* label;  // followed by the step's name
  const char* help;   // likewise
  const char* accel;
};
const UndoItem kUndoItems[] = {
    {wxID_UNDO, "&Undo", "Undo", "Ctrl+Z"},
    {wxID_REDO, "&Redo", "Redo", "Ctrl+Y"},
};

wxMenu* MakeEditMenu() {
  auto* menu = new wxMenu;
  for (const UndoItem& u : kUndoItems) {
    auto* item = new wxMenuItem(menu, u.id, wxString(u.label) + "\t" + u.accel, u.help);
    if (u.id == wxID_REDO)
      item->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'));
    menu->Append(item);
  }
  menu->AppendSeparator();
  const ManyControlsItem& replace = ManyControlsItemOf(ID_FIND_REPLACE);
  RemoveToolkitAccelerators(menu->Append(replace.id, wxString::FromUTF8(replace.label),
                                         wxString::FromUTF8(replace.help)));
  return menu;
}

struct Tool {
  int id;  // 0: a separator
  const char* label;
  const char* picture;
  const char* shortHelp;
};

const Tool kToolsBeforeGroup[] = {
    {0, nullptr, nullptr, nullptr},
    {wxID_NEW, "New ...", "new.bmp", "New library ..."},
    {wxID_OPEN, "Open ...", "open.bmp", "Open library ..."},
    {wxID_SAVE, "Save ...", "save.bmp", "Save library ..."},
    {ID_IMPORT, "Import Lorrisant lib ...", "import.bmp", "Import Lorrisant library ..."},
    {ID_EXPORT, "Export to text file", "export.bmp", "Export all assignments to text file"},
    {0, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {wxID_HELP, "Help", "help.bmp", "Help"},
    {0, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {ID_COPY_CONTROL, "Copy", "copy.bmp", "Copy current control"},
    {ID_PASTE_CONTROL, "Paste", "paste.bmp", "Paste current control"},
    {ID_CLEAR_CONTROL, "Clear", "clear.bmp", "Clear current control"},
    {0, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
};

const Tool kToolsAfterGroup[] = {
    {0, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
    {ID_COPY_GROUP, "Copy", "copy.bmp", "Copy current group"},
    {ID_PASTE_GROUP, "Paste", "paste.bmp", "Paste current group"},
    {ID_CLEAR_GROUP, "Clear", "clear.bmp", "Clear current group"},
    {0, nullptr, nullptr, nullptr},
    {ID_MIDI_MONITOR, "MIDI monitor", "monitor.bmp", "MIDI monitor"},
};

template <size_t N>
void AddTools(wxToolBar* bar, const Tool (&tools)[N]) {
  for (const Tool& t : tools) {
    if (t.id == 0)
      bar->AddSeparator();
    else
      bar->AddTool(t.id, t.label, GetImageBundleByName(t.picture), t.shortHelp);
  }
}

}  // namespace

KRVMainFrame::KRVMainFrame(WindowContext& context, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style, "frame"), m_ctx(context) {}

KRVMainFrame::~KRVMainFrame() {
  if (m_hooks.destroyed) m_hooks.destroyed();
}

void KRVMainFrame::BuildMenus() {
  m_libraryMenu = MakeMenu(kLibraryItems);
  m_editMenu = MakeEditMenu();
  m_controlMenu = MakeMenu(kControlItems);
  m_groupMenu = MakeMenu(kGroupItems);
  m_midiMenu = MakeMenu(kMidiItems);
  m_helpMenu = MakeMenu(kHelpItems);
  auto* bar = new wxMenuBar;
  bar->Append(m_libraryMenu, "&Library file");
  bar->Append(m_editMenu, "&Edit");
  bar->Append(m_controlMenu, "&Control");
  bar->Append(m_groupMenu, "&Group");
  bar->Append(m_midiMenu, "&MIDI");
  bar->Append(m_helpMenu, "&Help");
  SetMenuBar(bar);
}

void KRVMainFrame::BuildToolBar() {
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL, ID_TOOLBAR, "toolbar");
  AddTools(m_toolBar, kToolsBeforeGroup);
  auto* label = new wxStaticText(m_toolBar, wxID_STATIC, "Group : ");
  m_groupSelector =
      new wxComboBox(m_toolBar, ID_GROUP_SELECTOR, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                     0, nullptr, wxCB_READONLY, wxDefaultValidator, "comboBox");
  for (int g = 0; g < krv::kGroupCount; ++g)
    m_groupSelector->Append(wxString::Format("%d", g),
                            reinterpret_cast<void*>(static_cast<intptr_t>(g)));
  // 50 pixels is too narrow for GTK's combo box to show its text beside the arrow.
  const int width = std::max(50, m_groupSelector->GetBestSize().x);
  m_groupSelector->SetMinSize(wxSize(width, -1));
  m_groupSelector->SetSize(wxSize(width, -1));
  m_toolBar->AddControl(label);
  m_toolBar->AddControl(m_groupSelector);
  SetAccessibleName(m_groupSelector, FieldNameOfLabel(label->GetLabel()));
  AddTools(m_toolBar, kToolsAfterGroup);
  m_toolBar->Realize();
  m_toolBar->SetRows(1);
}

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

void KRVMainFrame::UpdateUndoItems() {
  if (!m_editMenu) return;
  const krv::UndoHistory& history = m_ctx.editor.undo;
  for (const UndoItem& u : kUndoItems) {
    const bool undo = u.id == wxID_UNDO;
    const std::string step = undo ? history.UndoName() : history.RedoName();
    const wxString name = step.empty() ? wxString() : " " + wxString::FromUTF8(step);
    wxMenuItem* item = m_editMenu->FindItem(u.id);
    const wxString label = u.label + name + "\t" + u.accel;
    if (item->GetItemLabel() != label) item->SetItemLabel(label);
    if (item->GetHelp() != u.help + name) item->SetHelp(u.help + name);
  }
}

// ---- library file commands ----

void KRVMainFrame::OnNew(wxCommandEvent&) {
  krv::NewLibraryCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnOpen(wxCommandEvent&) {
  krv::OpenLibraryCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnSave(wxCommandEvent&) {
  krv::SaveLibraryCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnSaveAs(wxCommandEvent&) {
  krv::SaveLibraryAsCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnLoadDefault(wxCommandEvent&) {
  krv::LoadDefaultCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnImport(wxCommandEvent&) {
  krv::ImportSiblingCommand(m_ctx.fileCommands);
}
void KRVMainFrame::OnExport(wxCommandEvent&) {
  krv::ExportSummary(m_ctx.fileCommands);
}

void KRVMainFrame::OnExit(wxCommandEvent&) {
  if (!krv::SaveBeforeExit(m_ctx.fileCommands)) return;  // the failed save was reported
  if (m_hooks.exiting) m_hooks.exiting();
  Close(true);
}

// The close box and the window manager's close end the program the way Exit does, so a
// modified library is never dropped without the Save dialog, and a save that failed
// keeps the window open with the edits. A close that cannot be refused (Exit's own, the
// end of the session) goes through.
void KRVMainFrame::OnCloseWindow(wxCloseEvent& event) {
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

// ---- undo and redo ----

void KRVMainFrame::OnUndo(wxCommandEvent&) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  krv::UndoCommand(m_ctx.fileCommands);
  if (m_hooks.historyMoved) m_hooks.historyMoved();
}

void KRVMainFrame::OnRedo(wxCommandEvent&) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  krv::RedoCommand(m_ctx.fileCommands);
  if (m_hooks.historyMoved) m_hooks.historyMoved();
}

// ---- clipboard commands ----

void KRVMainFrame::OnCopyControl(wxCommandEvent&) {
  krv::CopyControl(m_ctx.library, m_ctx.editor);
  if (m_hooks.clipboardFilled) m_hooks.clipboardFilled();
}

void KRVMainFrame::OnPasteControl(wxCommandEvent&) {
  krv::PasteControl(m_ctx.library, m_ctx.editor);
  m_ctx.workspace.fields.ShowCurrentControl();
}

void KRVMainFrame::OnClearControl(wxCommandEvent&) {
  krv::ClearControl(m_ctx.library, m_ctx.editor);
  m_ctx.workspace.fields.ShowCurrentControl();
}

void KRVMainFrame::OnCopyGroup(wxCommandEvent&) {
  krv::CopyGroup(m_ctx.editor);
  if (m_hooks.clipboardFilled) m_hooks.clipboardFilled();
}

void KRVMainFrame::OnPasteGroup(wxCommandEvent&) {
  krv::PasteGroup(m_ctx.library, m_ctx.editor);
  m_ctx.workspace.fields.ShowCurrentControl();
}

void KRVMainFrame::OnClearGroup(wxCommandEvent&) {
  krv::ClearGroup(m_ctx.library, m_ctx.editor);
  m_ctx.workspace.fields.ShowCurrentControl();
}

// ---- changes to many controls ----

void KRVMainFrame::OnManyControls(wxCommandEvent& event) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  RunManyControlsChange(this, m_ctx, event.GetId());
}

// ---- help ----

void KRVMainFrame::OnHelp(wxCommandEvent&) {
  if (m_hooks.help) m_hooks.help();
}

void KRVMainFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox("Korvane Configuration software\nVersion " KRV_VERSION
               "\n\n"
               "Edits what every control of the Korvane sends, keeps it in library files and "
               "exchanges it with the device.",
               "About", wxOK | wxICON_INFORMATION | wxCENTRE, this);
}
