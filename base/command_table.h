#pragma once
// Every command of the program, one entry each: its id, what the menus show of it (label,
// help, key), its toolbar tool, its button, the core's rule that enables it
// (krv::ComputeCommandStates) and what it does; and where the menus, the toolbar and the
// front panel's context menu place them. The menus, the toolbar, the context menu, the
// buttons and the one loop that enables them all read this table; the frame and the buttons
// run every command through it. The table itself is in app/command_table.cpp, with the
// handlers.
//
// A new command: its id below, its entry (with its handler) and its place in a menu or the
// toolbar in app/command_table.cpp, and its rule in device/command_states.*.

#include <wx/defs.h>

#include <cstddef>

#include "device/command_states.h"

class MainController;
class wxCommandEvent;

// The commands' own ids. New, Open, Save, Save As, Undo, Redo and Help use the toolkit's
// standard ids; no other id of the program equals any of these (the id test checks).
enum CommandId {
  ID_EXIT = 100,
  ID_ABOUT = 101,
  ID_IMPORT = 103,
  ID_LOAD_DEFAULT = 104,
  ID_EXPORT = 107,

  ID_COPY_CONTROL = 1000,
  ID_PASTE_CONTROL = 1001,
  ID_CLEAR_CONTROL = 1002,
  ID_COPY_GROUP = 1003,
  ID_PASTE_GROUP = 1004,
  ID_CLEAR_GROUP = 1005,

  // The MIDI menu: the monitor window, following the device, learning an assignment.
  ID_MIDI_MONITOR = 1100,
  ID_FOLLOW_DEVICE = 1101,
  ID_LEARN = 1102,
  ID_RESCAN_MIDI = 1103,
  ID_CONNECT = 1104,  // does what the Preferences page's Connect button does

  // The Control menu's transfer, library and check items, and the bottom bar's Cancel.
  ID_UPLOAD_CURRENT = 1200,
  ID_UPLOAD_ALL = 1201,
  ID_DOWNLOAD_CURRENT = 1202,
  ID_DOWNLOAD_ALL = 1203,
  ID_DOWNLOAD_CHANGES = 1204,
  ID_RESTORE_BACKUP = 1205,  // in the Library file menu
  ID_LOAD_ALL_FROM_LIBRARY = 1206,
  ID_SAVE_ALL_TO_LIBRARY = 1207,
  ID_CHECK_CURRENT = 1208,
  ID_CHECK_ALL = 1209,
  ID_CANCEL_TRANSFER = 1210,

  // Changes to many controls (Control and Edit menus, the front panel's context menu) and
  // the front panel's ways to select many controls.
  ID_FILL_SERIES = 1300,
  ID_COPY_TO_GROUPS = 1301,
  ID_FIND_REPLACE = 1302,
  ID_RELATIVE_CHANGE = 1303,
  ID_SELECT_ROW = 1310,
  ID_SELECT_COLUMN = 1311,
  ID_SELECT_KNOBS = 1312,
  ID_SELECT_SLIDERS = 1313,
  ID_SELECT_BUTTONS = 1314,
  ID_SELECT_ALL_CONTROLS = 1315,

  // CC charts: copy charts into the user's chart folder; lay an instrument on a group.
  ID_ADD_CC_CHART = 1320,
  ID_ADD_CC_CHART_FOLDER = 1321,
  ID_MAP_INSTRUMENT = 1322,
};

static_assert(wxID_OPEN == 5000 && wxID_NEW == 5002 && wxID_SAVE == 5003 && wxID_SAVEAS == 5004 &&
                  wxID_UNDO == 5007 && wxID_REDO == 5008 && wxID_HELP == 5009,
              "the menus rely on the toolkit's standard ids");

// What a command does; the event is the menu's (IsChecked for a check item).
using CommandHandler = void (*)(MainController& controller, wxCommandEvent& event);

// Usable whatever the state (Exit, Help, About, the monitor, Follow, Connect, the panel's
// selections), apart from the menus and toolbar closing as a whole during a transfer.
constexpr krv::Command kAlwaysUsable = krv::Command::Count;

struct CommandTool {
  const char* label = nullptr;  // null: not on the toolbar
  const char* picture = nullptr;
  const char* tip = nullptr;
  krv::Command rule = krv::Command::ToolBar;
};

struct CommandButton {
  int id = 0;  // 0: no bottom-bar or page button
  krv::Command rule = kAlwaysUsable;
  const char* label = nullptr;
  const char* tip = nullptr;
};

struct CommandEntry {
  int id;
  const char* label;  // in the menus, with its mnemonic
  const char* help;   // on the status line
  const char* accel;  // the key shown beside the label; null: none
  krv::Command rule;
  CommandHandler run;  // null: the window that offers it handles it (the panel's selections)
  CommandTool tool = {};
  CommandButton button = {};
  bool checkItem = false;
  const char* extraAccel = nullptr;  // a second key that runs it
};

// The whole table, and the entry of an id (null for none).
const CommandEntry* CommandsBegin();
const CommandEntry* CommandsEnd();
const CommandEntry* FindCommand(int id);
// The command a button runs (a bottom-bar button, the Preferences page's Rescan); null: none.
const CommandEntry* CommandOfButton(int buttonId);

// The order of a menu, of the toolbar or of the context menu: ids, with kSeparator between
// groups of items.
constexpr int kSeparator = 0;
struct CommandLayout {
  const char* title;  // a menu's title; null for the others
  const int* ids;
  size_t count;
};
// The menu bar's menus from left to right.
const CommandLayout* MenuLayoutsBegin();
const CommandLayout* MenuLayoutsEnd();
// The toolbar, before and after the group selector.
CommandLayout ToolsBeforeGroup();
CommandLayout ToolsAfterGroup();
CommandLayout PanelMenuLayout();
