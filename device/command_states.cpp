/*
 * Works out which commands are enabled from one snapshot of the program's state. CommandInputsOf
 * copies the link, editor and remembered command state into a CommandInputs, and
 * ComputeCommandStates runs the predicate of each row of kCommandRules on it, storing each result
 * at its command's index. Compile-time checks keep exactly one row per Command, in enum order, so
 * CommandName can also index the table by position. The CommandMemory updaters change the
 * remembered Save and library access only when the window reports an event, and that memory
 * reaches the rules through the snapshot's memory field.
 */
#include "device/command_states.h"

#include "device/link_state.h"
#include "files/file_commands.h"
#include "model/editor_state.h"

namespace krv {

namespace {

using Rule = bool (*)(const CommandInputs&);

// A device state: connected or offline.
bool DeviceState(const CommandInputs& in) {
  // Either connected or offline counts as a device state; with neither, every rule built on this
  // one is false.
  return in.connected || in.offline;
}
bool Idle(const CommandInputs& in) {
  return !in.transferBusy;
}
// The toolbar is usable with a device state and closes during a transfer with the menus.
bool ToolUsable(const CommandInputs& in) {
  return DeviceState(in) && Idle(in);
}
// The transport buttons exist once, in group 0: no group choice while one is current.
bool GroupChoice(const CommandInputs& in) {
  // Controls numbered below kTransportCount are the transport buttons, so the group selector stays
  // closed while one is current, and also during a transfer.
  return Idle(in) && in.currentControl >= kTransportCount;
}
bool SaveOpen(const CommandInputs& in) {
  return DeviceState(in) && in.memory.saveOpen;
}
bool UndoUsable(const CommandInputs& in) {
  return ToolUsable(in) && in.canUndo;
}
bool RedoUsable(const CommandInputs& in) {
  return ToolUsable(in) && in.canRedo;
}
bool ControlClip(const CommandInputs& in) {
  return in.controlClipFilled;
}
bool GroupClip(const CommandInputs& in) {
  return in.groupClipFilled;
}
bool ControlClipTool(const CommandInputs& in) {
  return ToolUsable(in) && in.controlClipFilled;
}
bool GroupClipTool(const CommandInputs& in) {
  return ToolUsable(in) && in.groupClipFilled;
}
// Transfers need a connection, no transfer running, and a page that offers them: none on
// the preferences page, and on the global and realtime pages the selected-transfer
// commands move the globals, so the whole-library ones close there.
bool TransferSelected(const CommandInputs& in) {
  return in.connected && Idle(in) && in.page != PageKind::Preferences;
}
bool TransferAll(const CommandInputs& in) {
  // On the Globals page this is false even when TransferSelected is true, so only the
  // selected-transfer commands stay open there.
  return TransferSelected(in) && in.page != PageKind::Globals;
}
// Download changes needs, besides, an image of what the connected device holds.
bool TransferChanges(const CommandInputs& in) {
  // deviceImage is set only while connected, so an image kept from an earlier connection never
  // opens this command offline.
  return TransferAll(in) && in.deviceImage;
}
bool LibraryOpen(const CommandInputs& in) {
  return in.memory.library == LibraryAccess::Open;
}
bool SaveAllButton(const CommandInputs& in) {
  // Open and SaveAllOnly both enable the button, while LibraryOpen, used by the menu items, needs
  // Open.
  return in.memory.library != LibraryAccess::Closed;
}
bool Busy(const CommandInputs& in) {
  // The inverse of Idle: Cancel is the one command usable only while a transfer runs.
  return in.transferBusy;
}

struct CommandRule {
  Command command;
  const char* name;
  Rule enabled;
};

// One row per command, in the order of Command.
constexpr CommandRule kCommandRules[] = {
    {Command::MenuBar, "MenuBar", Idle},
    {Command::Notebook, "Notebook", Idle},
    {Command::ToolBar, "ToolBar", ToolUsable},
    {Command::GroupSelector, "GroupSelector", GroupChoice},
    {Command::OperatingMode, "OperatingMode", DeviceState},
    {Command::New, "New", DeviceState},
    {Command::Open, "Open", DeviceState},
    {Command::RestoreBackup, "RestoreBackup", DeviceState},
    {Command::Save, "Save", SaveOpen},
    {Command::SaveAs, "SaveAs", SaveOpen},
    {Command::LoadDefault, "LoadDefault", DeviceState},
    {Command::Import, "Import", DeviceState},
    {Command::Export, "Export", SaveOpen},
    {Command::Undo, "Undo", UndoUsable},
    {Command::Redo, "Redo", RedoUsable},
    {Command::CopyControl, "CopyControl", DeviceState},
    {Command::PasteControl, "PasteControl", ControlClip},
    {Command::PasteControlTool, "PasteControlTool", ControlClipTool},
    {Command::ClearControl, "ClearControl", DeviceState},
    {Command::UploadCurrent, "UploadCurrent", TransferSelected},
    {Command::UploadAll, "UploadAll", TransferAll},
    {Command::DownloadCurrent, "DownloadCurrent", TransferSelected},
    {Command::DownloadAll, "DownloadAll", TransferAll},
    {Command::DownloadChanges, "DownloadChanges", TransferChanges},
    {Command::LoadAllFromLibrary, "LoadAllFromLibrary", LibraryOpen},
    {Command::SaveAllToLibrary, "SaveAllToLibrary", LibraryOpen},
    {Command::CheckCurrent, "CheckCurrent", DeviceState},
    {Command::CheckAll, "CheckAll", DeviceState},
    {Command::ManyControls, "ManyControls", DeviceState},
    {Command::CopyGroup, "CopyGroup", DeviceState},
    {Command::PasteGroup, "PasteGroup", GroupClip},
    {Command::PasteGroupTool, "PasteGroupTool", GroupClipTool},
    {Command::ClearGroup, "ClearGroup", DeviceState},
    {Command::SaveAllButton, "SaveAllButton", SaveAllButton},
    {Command::CheckAllButton, "CheckAllButton", Idle},
    {Command::CancelButton, "CancelButton", Busy},
    {Command::Learn, "Learn", DeviceState},
    {Command::RescanMidi, "RescanMidi", Idle},
    {Command::AddCcChart, "AddCcChart", Idle},
    {Command::MapInstrument, "MapInstrument", DeviceState},
};
static_assert(sizeof kCommandRules / sizeof kCommandRules[0] == kCommandCount,
              "one rule per command");

// Each row's command must equal its position; CommandName relies on this because it indexes by
// position, not by the row's command field.
constexpr bool RulesInOrder() {
  for (size_t i = 0; i < kCommandCount; ++i)
    if (static_cast<size_t>(kCommandRules[i].command) != i) return false;
  return true;
}
static_assert(RulesInOrder(), "the rules follow the order of Command");

}  // namespace

void NoteDeviceStateApplied(CommandMemory& memory, const LinkState& link, const FileState& files) {
  // Three outcomes: no device state closes Save; a device state with a file name or loaded
  // defaults opens it; a device state with neither leaves it as it was.
  const bool deviceState = link.connected || link.offline;
  const bool canSave = !files.libraryFileName.empty() || files.defaultsLoaded;
  if (!deviceState)
    memory.saveOpen = false;
  else if (canSave)
    memory.saveOpen = true;
}

void OpenLibraryAccess(CommandMemory& memory, const FileState& files) {
  // A file name always gives Open; loaded defaults only raise Closed to SaveAllOnly and never
  // lower Open to it; with neither, access is unchanged.
  if (!files.libraryFileName.empty())
    memory.library = LibraryAccess::Open;
  else if (files.defaultsLoaded && memory.library == LibraryAccess::Closed)
    memory.library = LibraryAccess::SaveAllOnly;
}

void NoteBusyState(CommandMemory& memory, const LinkState& link, const FileState& files,
                   PageKind page) {
  // A transfer or the preferences page closes access even when a file name is present; otherwise
  // the file state can only reopen it.
  if (link.transferBusy || page == PageKind::Preferences)
    memory.library = LibraryAccess::Closed;
  else
    OpenLibraryAccess(memory, files);
}

CommandInputs CommandInputsOf(const LinkState& link, const EditorState& editor,
                              const CommandMemory& memory) {
  CommandInputs in;
  in.connected = link.connected;
  in.offline = link.offline;
  in.transferBusy = link.transferBusy;
  // Both conditions are needed, so an offline session with a stored image reports no device image.
  in.deviceImage = link.connected && link.image.available;
  in.page = editor.inputs.page;
  in.currentControl = editor.currentControl;
  in.controlClipFilled = editor.controlClipFilled;
  in.groupClipFilled = editor.groupClipFilled;
  in.canUndo = editor.undo.CanUndo();
  in.canRedo = editor.undo.CanRedo();
  in.memory = memory;
  return in;
}

CommandStates ComputeCommandStates(const CommandInputs& in) {
  CommandStates states{};
  // Results are stored at the command's own index, so a row's position does not affect the outcome
  // here.
  for (const CommandRule& rule : kCommandRules)
    states[static_cast<size_t>(rule.command)] = rule.enabled(in);
  return states;
}

const char* CommandName(Command c) {
  const size_t i = static_cast<size_t>(c);
  // An out-of-range value such as Command::Count yields "?" instead of reading past the table.
  return i < kCommandCount ? kCommandRules[i].name : "?";
}

}  // namespace krv
