/*
 * Holds the one static table of the window's commands and the id orders of its menus, toolbar and
 * panel context menu. Each kCommands entry gives an id, its menu label, status text and shortcut,
 * and the krv::Command whose state enables it, or kAlwaysUsable. It also gives the handler called
 * with the MainController and the event, plus optional tool and button parts. The layout arrays
 * list ids with kSeparator between groups. The exported functions hand out the table and the
 * layouts as pointer ranges and look entries up by id; CommandSwitches::Attach walks the same
 * table to find the widgets it enables.
 */
#include "base/command_table.h"

#include <wx/event.h>

#include <iterator>

#include "app/bulk_commands.h"
#include "app/chart_menu.h"
#include "app/main_controller.h"
#include "base/command_ids.h"
#include "device/transfer_worker.h"
#include "device/transfers.h"
#include "files/file_commands.h"
#include "files/undo_commands.h"
#include "model/check.h"
#include "model/defaults.h"

namespace {

using C = krv::Command;
using Controller = MainController;
using Event = wxCommandEvent;

// The library file commands and the others that only call the core.
krv::FileCommandContext& Files(Controller& c) {
  // Every library file command works on this one shared context.
  return c.Context().fileCommands;
}
krv::DeviceLink& Link(Controller& c) {
  return c.Context().deviceLink;
}
// A device operation: it runs beside the window (device/transfer_worker.h).
void Transfer(Controller& c, krv::TransferWorker::Operation operation) {
  // The handler returns as soon as the operation is handed to the worker.
  c.Context().transfers.Start(std::move(operation));
}
// Paste or Clear of the control or the group; the editor shows the result.
void Edit(Controller& c, void (*edit)(krv::Library&, krv::EditorState&)) {
  // This is shared by Paste and Clear of the control and of the group, which all take the library
  // and the editor state. The current control is redrawn after each of them, because the edit may
  // have changed it.
  edit(c.Context().library, c.Context().editor);
  c.Context().workspace.fields.ShowCurrentControl();
}

// The fields of each entry are, in order: id, menu label, status text, shortcut, rule, handler,
// then a tool part {label, bitmap, tip, optional rule}. Next come a button part {id, rule, label,
// tip}, a flag set only on Follow (the check item), and a further key string that only Redo fills.
// An entry with a null menu label, such as the transfer Cancel, has only its button. The
// many-control entries pass the event's id to ChangeManyControls, which picks the dialog from it.
const CommandEntry kCommands[] = {
    // Library file menu.
    {wxID_NEW,
     "&New ...",
     "New ...",
     "Ctrl+N",
     C::New,
     [](Controller& c, Event&) { krv::NewLibraryCommand(Files(c)); },
     {"New ...", "new.bmp", "New library ..."}},
    {wxID_OPEN,
     "&Open ...",
     "Open ...",
     "Ctrl+O",
     C::Open,
     [](Controller& c, Event&) { krv::OpenLibraryCommand(Files(c)); },
     {"Open ...", "open.bmp", "Open library ..."}},
    {ID_RESTORE_BACKUP, "&Restore device backup …", "Restore device backup …", nullptr,
     C::RestoreBackup,
     [](Controller& c, Event&) {
       // The backup folder to offer is taken from the device link in the context.
       krv::OpenDeviceBackupCommand(Files(c), krv::BackupFolderToOffer(c.Context().link));
     }},
    {wxID_SAVE,
     "&Save",
     "Save",
     "Ctrl+S",
     C::Save,
     [](Controller& c, Event&) { krv::SaveLibraryCommand(Files(c)); },
     {"Save ...", "save.bmp", "Save library ..."}},
    {wxID_SAVEAS, "&Save as ...", "Save as ...", "Ctrl+Shift+S", C::SaveAs,
     [](Controller& c, Event&) { krv::SaveLibraryAsCommand(Files(c)); }},
    {ID_LOAD_DEFAULT, "&Load default", "Load default", nullptr, C::LoadDefault,
     [](Controller& c, Event&) { krv::LoadDefaultCommand(Files(c)); }},
    {ID_IMPORT,
     "&Import Lorrisant lib ...",
     "Import Lorrisant lib ...",
     nullptr,
     C::Import,
     [](Controller& c, Event&) { krv::ImportSiblingCommand(Files(c)); },
     {"Import Lorrisant lib ...", "import.bmp", "Import Lorrisant library ..."}},
    {ID_ADD_CC_CHART, "Add CC &chart…", "Copy CC charts of instruments into your chart folder",
     nullptr, C::AddCcChart, [](Controller& c, Event&) { ChooseChartFiles(c); }},
    {ID_ADD_CC_CHART_FOLDER, "Add CC chart fol&der…",
     "Copy every CC chart of a folder into your chart folder", nullptr, C::AddCcChart,
     [](Controller& c, Event&) { ChooseChartFolder(c); }},
    {ID_EXPORT,
     "&Export to text file",
     "Export to text file",
     nullptr,
     C::Export,
     [](Controller& c, Event&) { krv::ExportSummary(Files(c)); },
     {"Export to text file", "export.bmp", "Export all assignments to text file"}},
    {ID_EXIT, "E&xit", "Exit", nullptr, kAlwaysUsable, [](Controller& c, Event&) { c.Exit(); }},

    // Edit menu: Undo and Redo name the step they would take (KRVMainFrame::UpdateUndoItems).
    {wxID_UNDO, "&Undo", "Undo", "Ctrl+Z", C::Undo,
     [](Controller& c, Event&) { c.MoveInHistory(krv::UndoCommand); }},
    {wxID_REDO,
     "&Redo",
     "Redo",
     "Ctrl+Y",
     C::Redo,
     [](Controller& c, Event&) { c.MoveInHistory(krv::RedoCommand); },
     {},
     {},
     false,
     "Ctrl+Shift+Z"},
    {ID_FIND_REPLACE, "&Find and replace…",
     "Find and replace a text in the LCD texts and group names of a group range", nullptr,
     C::ManyControls, [](Controller& c, Event& e) { c.ChangeManyControls(e.GetId()); }},

    // Control menu; Copy, Paste and Clear also on the toolbar and in the context menu.
    {ID_COPY_CONTROL,
     "&Copy",
     "Copy",
     nullptr,
     C::CopyControl,
     [](Controller& c, Event&) {
       // Copy leaves the library as it is, so the editor is not redrawn.
       krv::CopyControl(c.Context().library, c.Context().editor);
       // The command states are recomputed instead, since the copy is part of what they are
       // computed from.
       c.UpdateCommandStates();
     },
     {"Copy", "copy.bmp", "Copy current control"}},
    {ID_PASTE_CONTROL,
     "&Paste",
     "Paste",
     nullptr,
     C::PasteControl,
     [](Controller& c, Event&) { Edit(c, krv::PasteControl); },
     {"Paste", "paste.bmp", "Paste current control", C::PasteControlTool}},
    {ID_CLEAR_CONTROL,
     "&Clear",
     "Clear",
     nullptr,
     C::ClearControl,
     [](Controller& c, Event&) { Edit(c, krv::ClearControl); },
     {"Clear", "clear.bmp", "Clear current control"}},
    {ID_FILL_SERIES, "&Fill series…",
     "Give the selected controls a series: CC numbers, notes, channels, LCD texts, ranges", nullptr,
     C::ManyControls, [](Controller& c, Event& e) { c.ChangeManyControls(e.GetId()); }},
    {ID_RELATIVE_CHANGE, "&Relative change…",
     "Move the CC number, note or channel of the selected controls by +N or -N", nullptr,
     C::ManyControls, [](Controller& c, Event& e) { c.ChangeManyControls(e.GetId()); }},
    {ID_UPLOAD_CURRENT,
     "&Upload Current control from KRV",
     "Upload Current control from KRV",
     nullptr,
     C::UploadCurrent,
     [](Controller& c, Event&) { Transfer(c, krv::UploadSelected); },
     {},
     {ID_UPLOAD_SELECTED_BUTTON, C::UploadCurrent, "Upload selected from KRV",
      "Click to upload current parameters from the Korvane"}},
    {ID_UPLOAD_ALL,
     "&Upload All controls from KRV",
     "Upload All controls from KRV",
     "Ctrl+U",
     C::UploadAll,
     [](Controller& c, Event&) { Transfer(c, krv::UploadAll); },
     {},
     {ID_UPLOAD_ALL_BUTTON, C::UploadAll, "Upload All from KRV",
      "Click to upload all parameters from the Korvane"}},
    {ID_DOWNLOAD_CURRENT,
     "&Download Current control to KRV",
     "Download Current control to KRV",
     nullptr,
     C::DownloadCurrent,
     [](Controller& c, Event&) { Transfer(c, krv::DownloadSelected); },
     {},
     {ID_DOWNLOAD_SELECTED_BUTTON, C::DownloadCurrent, "Download selected to KRV",
      "Click to download current parameters to the KRV"}},
    {ID_DOWNLOAD_ALL,
     "&Download All controls to KRV",
     "Download All controls to KRV",
     "Ctrl+D",
     C::DownloadAll,
     [](Controller& c, Event&) { Transfer(c, krv::DownloadAll); },
     {},
     {ID_DOWNLOAD_ALL_BUTTON, C::DownloadAll, "Download All to KRV",
      "Click to download all parameters to the KRV"}},
    {ID_DOWNLOAD_CHANGES,
     "Download c&hanges to KRV",
     "Download changes to KRV",
     "Ctrl+Shift+D",
     C::DownloadChanges,
     [](Controller& c, Event&) {
       // DownloadChanges is wrapped in a lambda that takes the link, where the other transfers
       // pass their function directly as the operation.
       Transfer(c, [](krv::DeviceLink& link) { krv::DownloadChanges(link); });
     },
     {},
     {ID_DOWNLOAD_CHANGES_BUTTON, C::DownloadChanges, "Download changes to KRV",
      "Click to download only what differs from what the KRV holds"}},
    {ID_LOAD_ALL_FROM_LIBRARY,
     "&Load All from library",
     "Load All from library",
     nullptr,
     C::LoadAllFromLibrary,
     [](Controller& c, Event&) { krv::LoadAllFromLibrary(Files(c)); },
     {},
     {ID_LOAD_ALL_BUTTON, C::LoadAllFromLibrary, "Load All from library",
      "Click to load all parameters from library file"}},
    {ID_SAVE_ALL_TO_LIBRARY,
     "&Save All to library",
     "Save All to library",
     nullptr,
     C::SaveAllToLibrary,
     [](Controller& c, Event&) { krv::SaveAllToLibrary(Files(c)); },
     {},
     {ID_SAVE_ALL_BUTTON, C::SaveAllButton, "Save All to library",
      "Click to save all parameters to library file"}},
    {ID_CHECK_CURRENT, "&Check Current", "Check Current", nullptr, C::CheckCurrent,
     [](Controller& c, Event&) { krv::CheckCurrentCommand(c.Context().workspace); }},
    {ID_CHECK_ALL,
     "&Check All",
     "Check All",
     "F7",
     C::CheckAll,
     [](Controller& c, Event&) { krv::CheckAllCommand(c.Context().workspace); },
     {},
     {ID_CHECK_ALL_BUTTON, C::CheckAllButton, "Check all",
      "Click to check the whole configuration"}},
    // The bottom bar's Cancel only asks the running transfer to stop.
    {ID_CANCEL_TRANSFER,
     nullptr,
     nullptr,
     nullptr,
     C::CancelButton,
     [](Controller& c, Event&) { krv::CancelTransfer(Link(c)); },
     {},
     {ID_CANCEL_BUTTON, C::CancelButton, "Cancel", "Click to cancel communication"}},

    // Group menu.
    {ID_COPY_GROUP,
     "&Copy",
     "Copy",
     nullptr,
     C::CopyGroup,
     [](Controller& c, Event&) {
       // Copying a group reads only the editor state, unlike Copy of a control, which also takes
       // the library.
       krv::CopyGroup(c.Context().editor);
       // As with Copy of a control, the command states are recomputed and the editor is not
       // redrawn.
       c.UpdateCommandStates();
     },
     {"Copy", "copy.bmp", "Copy current group"}},
    {ID_PASTE_GROUP,
     "&Paste",
     "Paste",
     nullptr,
     C::PasteGroup,
     [](Controller& c, Event&) { Edit(c, krv::PasteGroup); },
     {"Paste", "paste.bmp", "Paste current group", C::PasteGroupTool}},
    {ID_CLEAR_GROUP,
     "&Clear",
     "Clear",
     nullptr,
     C::ClearGroup,
     [](Controller& c, Event&) { Edit(c, krv::ClearGroup); },
     {"Clear", "clear.bmp", "Clear current group"}},
    {ID_COPY_TO_GROUPS, "Copy to &groups…",
     "Copy the selected controls or the whole group, with their LCD texts, into other groups",
     nullptr, C::ManyControls, [](Controller& c, Event& e) { c.ChangeManyControls(e.GetId()); }},
    {ID_MAP_INSTRUMENT, "&Map instrument to group…",
     "Give the group's knobs and sliders the parameters of an instrument's CC chart", nullptr,
     C::MapInstrument, [](Controller& c, Event&) { MapInstrument(c); }},

    // MIDI menu: listening to the device, the monitor window, Follow (a check item) and Learn.
    {ID_CONNECT, "&Connect to KRV ...", "Connect to the KRV chosen on the Preferences page",
     "Ctrl+K", kAlwaysUsable, [](Controller& c, Event&) { c.ClickConnect(); }},
    {ID_MIDI_MONITOR,
     "MIDI &monitor",
     "Show what arrives on the MIDI In device",
     "Ctrl+M",
     kAlwaysUsable,
     [](Controller& c, Event&) { c.ShowMidiMonitor(); },
     {"MIDI monitor", "monitor.bmp", "MIDI monitor"}},
    {ID_FOLLOW_DEVICE,
     "&Follow the device",
     "A control moved on the device becomes the current control",
     nullptr,
     kAlwaysUsable,
     [](Controller& c, Event& e) { c.SetFollowDevice(e.IsChecked()); },
     {},
     {},
     true},
    {ID_LEARN, "&Learn ...", "Assign the next message from the device to the selected controls",
     "Ctrl+L", C::Learn, [](Controller& c, Event&) { c.StartLearn(); }},
    {ID_RESCAN_MIDI,
     "&Rescan MIDI devices",
     "Read the MIDI device lists again, after a device was plugged in or out",
     nullptr,
     C::RescanMidi,
     [](Controller& c, Event&) { c.RescanMidi(true); },
     {},
     {ID_RESCAN_BUTTON, C::RescanMidi, "Rescan MIDI devices",
      "Read the MIDI device lists again, after a device was plugged in or out"}},

    // Help menu.
    {wxID_HELP,
     "&Help",
     "Help",
     "F1",
     kAlwaysUsable,
     [](Controller& c, Event&) { c.ShowHelp(); },
     {"Help", "help.bmp", "Help"}},
    {ID_ABOUT, "&About", "About", nullptr, kAlwaysUsable,
     [](Controller& c, Event&) { c.ShowAbout(); }},

    // The front panel's context menu: the selections are the panel's own.
    {ID_SELECT_ROW, "Select &row", "Select every control of this control's row", nullptr,
     kAlwaysUsable, nullptr},
    {ID_SELECT_COLUMN, "Select co&lumn", "Select the knobs and the slider of this column", nullptr,
     kAlwaysUsable, nullptr},
    {ID_SELECT_KNOBS, "Select all &knobs", "Select every knob of the group", nullptr, kAlwaysUsable,
     nullptr},
    {ID_SELECT_SLIDERS, "Select all &sliders", "Select every slider of the group", nullptr,
     kAlwaysUsable, nullptr},
    {ID_SELECT_BUTTONS, "Select all &buttons", "Select every button of the group", nullptr,
     kAlwaysUsable, nullptr},
};

// S marks a separator in every layout array below.
constexpr int S = kSeparator;

// This is the Library file menu: file commands, then loading, importing, charts and export, then
// Exit.
const int kLibraryMenu[] = {wxID_NEW,
                            wxID_OPEN,
                            ID_RESTORE_BACKUP,
                            wxID_SAVE,
                            wxID_SAVEAS,
                            S,
                            ID_LOAD_DEFAULT,
                            ID_IMPORT,
                            ID_ADD_CC_CHART,
                            ID_ADD_CC_CHART_FOLDER,
                            ID_EXPORT,
                            S,
                            ID_EXIT};
// The Edit menu holds Undo and Redo, then Find and replace.
const int kEditMenu[] = {wxID_UNDO, wxID_REDO, S, ID_FIND_REPLACE};
// The Control menu holds clipboard commands, the two many-control commands, the transfers, library
// load and save, and the checks.
const int kControlMenu[] = {ID_COPY_CONTROL,
                            ID_PASTE_CONTROL,
                            ID_CLEAR_CONTROL,
                            S,
                            ID_FILL_SERIES,
                            ID_RELATIVE_CHANGE,
                            S,
                            ID_UPLOAD_CURRENT,
                            ID_UPLOAD_ALL,
                            ID_DOWNLOAD_CURRENT,
                            ID_DOWNLOAD_ALL,
                            ID_DOWNLOAD_CHANGES,
                            S,
                            ID_LOAD_ALL_FROM_LIBRARY,
                            ID_SAVE_ALL_TO_LIBRARY,
                            S,
                            ID_CHECK_CURRENT,
                            ID_CHECK_ALL};
// The Group menu holds the group clipboard, then Copy to groups and Map instrument.
const int kGroupMenu[] = {ID_COPY_GROUP,     ID_PASTE_GROUP,   ID_CLEAR_GROUP, S,
                          ID_COPY_TO_GROUPS, ID_MAP_INSTRUMENT};
// The MIDI menu puts Connect alone, then the monitor, Follow and Learn, then Rescan.
const int kMidiMenu[] = {ID_CONNECT, S, ID_MIDI_MONITOR, ID_FOLLOW_DEVICE,
                         ID_LEARN,   S, ID_RESCAN_MIDI};
// The Help menu holds Help and About.
const int kHelpMenu[] = {wxID_HELP, S, ID_ABOUT};

// Each layout pairs a menu title with its id array and that array's length. std::size keeps the
// count in step when ids are added or removed.
const CommandLayout kMenus[] = {
    {"&Library file", kLibraryMenu, std::size(kLibraryMenu)},
    {"&Edit", kEditMenu, std::size(kEditMenu)},
    {"&Control", kControlMenu, std::size(kControlMenu)},
    {"&Group", kGroupMenu, std::size(kGroupMenu)},
    {"&MIDI", kMidiMenu, std::size(kMidiMenu)},
    {"&Help", kHelpMenu, std::size(kHelpMenu)},
};

// Every id here and in kToolsAfterGroup has an entry with a tool part (label, bitmap, tip). The
// separators, some of them doubled, are part of the order.
const int kToolsBeforeGroup[] = {
    S, wxID_NEW, wxID_OPEN,       wxID_SAVE,        ID_IMPORT,        ID_EXPORT, S, S, wxID_HELP,
    S, S,        ID_COPY_CONTROL, ID_PASTE_CONTROL, ID_CLEAR_CONTROL, S,         S, S};
const int kToolsAfterGroup[] = {
    S, S, ID_COPY_GROUP, ID_PASTE_GROUP, ID_CLEAR_GROUP, S, ID_MIDI_MONITOR};

// The Select entries have a null handler; per the comment at their entries, the selections are the
// panel's own.
const int kPanelMenu[] = {
    ID_COPY_CONTROL,  ID_PASTE_CONTROL,  ID_CLEAR_CONTROL,  S, ID_SELECT_ROW,  ID_SELECT_COLUMN,
    ID_SELECT_KNOBS,  ID_SELECT_SLIDERS, ID_SELECT_BUTTONS, S, ID_FILL_SERIES, ID_RELATIVE_CHANGE,
    ID_COPY_TO_GROUPS};

}  // namespace

// CommandsBegin and CommandsEnd form one range over kCommands, walked in table order.
const CommandEntry* CommandsBegin() {
  return std::begin(kCommands);
}
const CommandEntry* CommandsEnd() {
  return std::end(kCommands);
}

// This is a linear search returning the first entry with the id, or nullptr when no entry matches;
// for example, Attach gets nullptr for a toolbar tool id that is not in the table and skips that
// tool.
const CommandEntry* FindCommand(int id) {
  for (const CommandEntry& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// Button id 0 is excluded, so CommandOfButton(0) returns nullptr even though most entries carry 0
// there.
const CommandEntry* CommandOfButton(int buttonId) {
  for (const CommandEntry& c : kCommands)
    if (c.button.id != 0 && c.button.id == buttonId) return &c;
  return nullptr;
}

// MenuLayoutsBegin and MenuLayoutsEnd form the range over kMenus.
const CommandLayout* MenuLayoutsBegin() {
  return std::begin(kMenus);
}
const CommandLayout* MenuLayoutsEnd() {
  return std::end(kMenus);
}
// The toolbar layouts and the panel menu layout have no title, so they carry nullptr where a menu
// keeps its name.
CommandLayout ToolsBeforeGroup() {
  return {nullptr, kToolsBeforeGroup, std::size(kToolsBeforeGroup)};
}
CommandLayout ToolsAfterGroup() {
  return {nullptr, kToolsAfterGroup, std::size(kToolsAfterGroup)};
}
CommandLayout PanelMenuLayout() {
  return {nullptr, kPanelMenu, std::size(kPanelMenu)};
}
