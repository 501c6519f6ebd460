#pragma once
// Which commands the user can reach, as one function of the program's state: the device
// state (no device, connected, offline), a running transfer, what the page on view edits,
// the current control, the clipboards, the undo history, and what the library commands
// remember of the file state (CommandMemory). The window applies the result to its menus,
// toolbar, buttons and the front panel's context menu in one loop.
//
// A new rule: a value in Command (before Count) and its row in the rule table of
// command_states.cpp; the window's command table names the rule of each command and place.

#include <array>
#include <cstddef>

#include "model/editor_inputs.h"

namespace krv {

struct LinkState;
struct EditorState;
struct FileState;

enum class Command {
  // The window as a whole.
  MenuBar,        // the menus of the menu bar
  Notebook,       // the editor's pages
  ToolBar,        // the toolbar and each of its tools that has no row of its own
  GroupSelector,  // the toolbar's group selector
  OperatingMode,  // the global page's operating mode choice
  // Library file menu.
  New,
  Open,
  RestoreBackup,
  Save,
  SaveAs,
  LoadDefault,
  Import,
  Export,
  // Edit menu.
  Undo,
  Redo,
  // Control menu (and the buttons and context menu items with the same rule).
  CopyControl,
  PasteControl,
  PasteControlTool,
  ClearControl,
  UploadCurrent,
  UploadAll,
  DownloadCurrent,
  DownloadAll,
  DownloadChanges,
  LoadAllFromLibrary,
  SaveAllToLibrary,
  CheckCurrent,
  CheckAll,
  // Changes to many controls: Fill series, Relative change (Control menu and the front
  // panel's context menu), Copy to groups (Group menu), Find and replace (Edit menu).
  ManyControls,
  // Group menu.
  CopyGroup,
  PasteGroup,
  PasteGroupTool,
  ClearGroup,
  // Bottom bar buttons whose rule is not that of a menu item.
  SaveAllButton,
  CheckAllButton,
  CancelButton,
  // MIDI menu: Learn edits the library (the monitor and Follow only listen: always usable).
  Learn,
  // MIDI menu and preferences page: read the device lists again (not during a transfer).
  RescanMidi,
  // Copying CC charts into the chart folder (not during a transfer), and laying an
  // instrument of them on the current group (an edit).
  AddCcChart,
  MapInstrument,
  Count
};
constexpr size_t kCommandCount = static_cast<size_t>(Command::Count);

// What Load All and Save All allow: nothing, the "Save All to library" button only (unsaved
// defaults without a file), or both buttons and both menu items.
enum class LibraryAccess { Closed, SaveAllOnly, Open };

// What some commands remember: they open on some events and close on others, rather than
// following the state at every moment.
struct CommandMemory {
  // Save, Save as and Export in the Library file menu: opened when the device state is
  // applied with a device state and a file name or unsaved defaults, closed when it is
  // applied without a device state, otherwise kept (a library that loses its file name,
  // as an undone New does, can still be saved).
  bool saveOpen = false;
  // Load All and Save All: opened as the file state allows by the file commands and by
  // every state update outside a transfer on pages 1 to 4; closed by a transfer and on the
  // preferences page; never closed by the file state itself.
  LibraryAccess library = LibraryAccess::Closed;
};

// The device state was applied (every showing of the current control).
void NoteDeviceStateApplied(CommandMemory& memory, const LinkState& link, const FileState& files);
// Load All and Save All open as far as the file state allows (a file name: all; unsaved
// defaults: the Save All button; neither: as they were).
void OpenLibraryAccess(CommandMemory& memory, const FileState& files);
// A busy state update: during a transfer and on the preferences page Load All and Save All
// close; otherwise they open as the file state allows.
void NoteBusyState(CommandMemory& memory, const LinkState& link, const FileState& files,
                   PageKind page);

struct CommandInputs {
  bool connected = false;
  bool offline = false;
  bool transferBusy = false;
  bool deviceImage = false;               // an image of the connected device is stored
  PageKind page = PageKind::Preferences;  // what the page on view edits
  int currentControl = 0;
  bool controlClipFilled = false;
  bool groupClipFilled = false;
  bool canUndo = false;
  bool canRedo = false;
  CommandMemory memory;
};

CommandInputs CommandInputsOf(const LinkState& link, const EditorState& editor,
                              const CommandMemory& memory);

using CommandStates = std::array<bool, kCommandCount>;

// The enabled state of every command.
CommandStates ComputeCommandStates(const CommandInputs& in);
inline bool Enabled(const CommandStates& states, Command c) {
  return states[static_cast<size_t>(c)];
}
// The command's name as the tests print it ("Save", "UploadAll", ...).
const char* CommandName(Command c);

}  // namespace krv
