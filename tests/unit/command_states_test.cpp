// The enabled state of every command, as one table of situations: for each, the commands
// that are usable (every other one is not).

#include "device/command_states.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "device/link_state.h"
#include "device/link_view.h"
#include "editor/notebook_pages.h"
#include "files/file_commands.h"

namespace krv {
namespace {

using C = Command;

// None sets neither the connected nor the offline input.
enum class Device { None, Connected, Offline };

// One row of the table. usable is the exact set of enabled commands; every command not in it must
// be disabled.
struct Situation {
  const char* what;
  Device device;
  bool busy;
  int page;     // the notebook page on view
  int control;  // current control
  bool clips;   // both clipboards filled
  bool undo;    // something to undo and to redo
  bool saveOpen;
  // How far Load All and Save All are open.
  LibraryAccess library;
  std::set<Command> usable;
  // Declared last with a default so only the two image rows need to give it, after usable.
  bool image = false;  // an image of the connected device is stored
};

// What a device state opens on any page outside a transfer, with a group control current.
const std::set<Command> kEditing = {
    C::MenuBar,       C::Notebook,     C::ToolBar,      C::GroupSelector,
    C::OperatingMode, C::New,          C::Open,         C::LoadDefault,
    C::Import,        C::CopyControl,  C::ClearControl, C::CheckCurrent,
    C::CheckAll,      C::CopyGroup,    C::ClearGroup,   C::CheckAllButton,
    C::RestoreBackup, C::Learn,        C::RescanMidi,   C::ManyControls,
    C::AddCcChart,    C::MapInstrument};

// Both helpers take the base set by value, so kEditing itself never changes.
std::set<Command> With(std::set<Command> base, std::initializer_list<Command> more) {
  base.insert(more);
  return base;
}
std::set<Command> Without(std::set<Command> base, std::initializer_list<Command> less) {
  for (Command c : less) base.erase(c);
  return base;
}

// Across rows: the Paste items follow the clipboards even without a device, but the tool buttons
// and Undo/Redo need a device state. Save, Save as and Export need a device state and saveOpen,
// while Load All and Save All follow library with or without a device. Transfers need a
// connection: all four on the standard and user pages, only the current ones on the global and
// realtime pages, none on preferences. Control 2 current hides the group choice, and a transfer
// closes the bars, pages and transfers but keeps the menus' own items.
const Situation kSituations[] = {
    {"no device: only the menus, pages, group choice, Check all and the rescan",
     Device::None,
     false,
     kStandardPage,
     8,
     false,
     false,
     false,
     LibraryAccess::Closed,
     {C::MenuBar, C::Notebook, C::GroupSelector, C::CheckAllButton, C::RescanMidi, C::AddCcChart}},
    {"no device keeps filled clipboards' Paste items but not the tools",
     Device::None,
     false,
     kStandardPage,
     8,
     true,
     true,
     false,
     LibraryAccess::Closed,
     {C::MenuBar, C::Notebook, C::GroupSelector, C::CheckAllButton, C::PasteControl, C::PasteGroup,
      C::RescanMidi, C::AddCcChart}},
    {"offline with no file: Save, Save as and Export stay closed", Device::Offline, false,
     kStandardPage, 8, false, false, false, LibraryAccess::Closed, kEditing},
    {"offline once opened: Save, Save as, Export", Device::Offline, false, kStandardPage, 8, false,
     false, true, LibraryAccess::Closed, With(kEditing, {C::Save, C::SaveAs, C::Export})},
    {"a remembered opening counts only with a device state",
     Device::None,
     false,
     kStandardPage,
     8,
     false,
     false,
     true,
     LibraryAccess::Open,
     {C::MenuBar, C::Notebook, C::GroupSelector, C::CheckAllButton, C::LoadAllFromLibrary,
      C::SaveAllToLibrary, C::SaveAllButton, C::RescanMidi, C::AddCcChart}},
    {"offline never offers transfers", Device::Offline, false, kStandardPage, 8, false, false,
     false, LibraryAccess::Closed, kEditing},
    {"connected on an assignment page: all transfers", Device::Connected, false, kStandardPage, 8,
     false, false, false, LibraryAccess::Closed,
     With(kEditing, {C::UploadCurrent, C::DownloadCurrent, C::UploadAll, C::DownloadAll})},
    {"connected with an image of the device: Download changes too", Device::Connected, false,
     kUserPage, 8, false, false, false, LibraryAccess::Closed,
     With(kEditing,
          {C::UploadCurrent, C::DownloadCurrent, C::UploadAll, C::DownloadAll, C::DownloadChanges}),
     true},
    {"an image on the global page: no Download changes, as no Download All", Device::Connected,
     false, kGlobalPage, 8, false, false, false, LibraryAccess::Closed,
     With(kEditing, {C::UploadCurrent, C::DownloadCurrent}), true},
    {"connected on the global page: the selected transfers only", Device::Connected, false,
     kGlobalPage, 8, false, false, false, LibraryAccess::Closed,
     With(kEditing, {C::UploadCurrent, C::DownloadCurrent})},
    {"connected on the realtime page: the selected transfers only", Device::Connected, false,
     kRealtimePage, 8, false, false, false, LibraryAccess::Closed,
     With(kEditing, {C::UploadCurrent, C::DownloadCurrent})},
    {"connected on the preferences page: no transfer", Device::Connected, false, kPreferencesPage,
     8, false, false, false, LibraryAccess::Closed, kEditing},
    {"clipboards and undo steps with a device state", Device::Offline, false, kUserPage, 8, true,
     true, false, LibraryAccess::Closed,
     With(kEditing, {C::PasteControl, C::PasteControlTool, C::PasteGroup, C::PasteGroupTool,
                     C::Undo, C::Redo})},
    {"a transport button current: no group choice", Device::Offline, false, kStandardPage, 2, false,
     false, false, LibraryAccess::Closed, Without(kEditing, {C::GroupSelector})},
    {"unsaved defaults: the Save All button only", Device::Offline, false, kStandardPage, 8, false,
     false, true, LibraryAccess::SaveAllOnly,
     With(kEditing, {C::Save, C::SaveAs, C::Export, C::SaveAllButton})},
    {"a file: Load All and Save All, buttons and menu items", Device::Offline, false, kStandardPage,
     8, false, false, true, LibraryAccess::Open,
     With(kEditing, {C::Save, C::SaveAs, C::Export, C::LoadAllFromLibrary, C::SaveAllToLibrary,
                     C::SaveAllButton})},
    {"a transfer: Cancel, the menus' own items and the Paste items; no menu bar, toolbar, "
     "pages, group choice, transfers, undo or Check all",
     Device::Connected,
     true,
     kStandardPage,
     8,
     true,
     true,
     true,
     LibraryAccess::Closed,
     {C::CancelButton, C::OperatingMode, C::New,          C::Open,     C::RestoreBackup,
      C::Save,         C::SaveAs,        C::LoadDefault,  C::Import,   C::Export,
      C::CopyControl,  C::ClearControl,  C::CheckCurrent, C::CheckAll, C::CopyGroup,
      C::ClearGroup,   C::PasteControl,  C::PasteGroup,   C::Learn,    C::ManyControls,
      C::MapInstrument}},
};

TEST(CommandStates, OneTableOfSituations) {
  for (const Situation& s : kSituations) {
    CommandInputs in;
    // Device::None leaves both flags false.
    in.connected = s.device == Device::Connected;
    in.offline = s.device == Device::Offline;
    in.transferBusy = s.busy;
    in.deviceImage = s.image;
    in.page = PageKindOf(s.page);
    in.currentControl = s.control;
    // One flag per row fills both clipboards, and another gives both undo directions.
    in.controlClipFilled = in.groupClipFilled = s.clips;
    in.canUndo = in.canRedo = s.undo;
    in.memory.saveOpen = s.saveOpen;
    in.memory.library = s.library;
    const CommandStates states = ComputeCommandStates(in);
    std::vector<std::string> wrong;
    // Every command index up to kCommandCount is checked, so a command left out of a row must be
    // disabled. "+" marks one that is enabled but not expected; "-" marks one that is expected but
    // disabled.
    for (size_t i = 0; i < kCommandCount; ++i) {
      const Command c = static_cast<Command>(i);
      if (Enabled(states, c) != (s.usable.count(c) != 0))
        wrong.push_back(std::string(Enabled(states, c) ? "+" : "-") + CommandName(c));
    }
    // Comparing with an empty list prints every wrong command of the row at once, labelled with
    // its description.
    EXPECT_EQ(wrong, std::vector<std::string>{}) << s.what;
  }
}

// Save, Save as and Export only open up with a device state: a library that loses its file
// name (an undone New) keeps them; losing the device state closes them.
TEST(CommandStates, SaveCommandsOpenWithAFileAndCloseWithTheDeviceState) {
  CommandMemory memory;
  LinkState link;
  FileState files;
  link.offline = true;
  // In an offline state with neither file nor loaded defaults, saveOpen stays closed; loaded
  // defaults open it.
  NoteDeviceStateApplied(memory, link, files);
  EXPECT_FALSE(memory.saveOpen) << "no file, no defaults";
  files.defaultsLoaded = true;
  NoteDeviceStateApplied(memory, link, files);
  EXPECT_TRUE(memory.saveOpen) << "unsaved defaults";
  // Clearing the defaults does not close it again; only the device state does.
  files.defaultsLoaded = false;
  NoteDeviceStateApplied(memory, link, files);
  EXPECT_TRUE(memory.saveOpen) << "the file state alone never closes them";
  // Leaving the offline state closes it even with a file name set.
  link.offline = false;
  files.libraryFileName = "/lib/a.krv";
  NoteDeviceStateApplied(memory, link, files);
  EXPECT_FALSE(memory.saveOpen) << "no device state";
}

// Load All and Save All: opened by the file state as far as it goes, closed only by a
// transfer or the preferences page.
TEST(CommandStates, LibraryAccessFollowsFilesPagesAndTransfers) {
  CommandMemory memory;
  LinkState link;
  FileState files;
  // OpenLibraryAccess sets the widest access the file state allows: Closed with nothing,
  // SaveAllOnly with defaults, Open with a file name. It never narrows access.
  OpenLibraryAccess(memory, files);
  EXPECT_EQ(memory.library, LibraryAccess::Closed) << "neither file nor defaults";
  files.defaultsLoaded = true;
  OpenLibraryAccess(memory, files);
  EXPECT_EQ(memory.library, LibraryAccess::SaveAllOnly);
  files.libraryFileName = "/lib/a.krv";
  OpenLibraryAccess(memory, files);
  EXPECT_EQ(memory.library, LibraryAccess::Open);
  // An emptied file state stands for an undone file; on an ordinary page NoteBusyState keeps Open.
  files = FileState{};
  NoteBusyState(memory, link, files, PageKindOf(kStandardPage));
  EXPECT_EQ(memory.library, LibraryAccess::Open) << "an undone file keeps them open";
  files.defaultsLoaded = true;
  OpenLibraryAccess(memory, files);
  EXPECT_EQ(memory.library, LibraryAccess::Open) << "defaults never narrow them";
  // The preferences page closes access. The next ordinary page recomputes it from the file state,
  // which now holds only defaults, giving SaveAllOnly.
  NoteBusyState(memory, link, files, PageKindOf(kPreferencesPage));
  EXPECT_EQ(memory.library, LibraryAccess::Closed) << "preferences page";
  NoteBusyState(memory, link, files, PageKindOf(kGlobalPage));
  EXPECT_EQ(memory.library, LibraryAccess::SaveAllOnly) << "back on a page, defaults";
  // A running transfer closes access on any page.
  link.transferBusy = true;
  NoteBusyState(memory, link, files, PageKindOf(kGlobalPage));
  EXPECT_EQ(memory.library, LibraryAccess::Closed) << "a transfer";
}

}  // namespace
}  // namespace krv
