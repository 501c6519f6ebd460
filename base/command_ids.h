#pragma once
// Every fixed window and command id of the program, named once: the main window, its
// menus and toolbar, the editor with its notebook, pages, controls and bottom bar, and
// the two dialogs. Menu items and toolbar tools with the same id send the same command.
// New, Open, Save, Save As and Help use the toolkit's standard ids.
//
// Some editor controls share their number with a Control menu command (the connect
// button and "Upload Current control" are both 10044). They never meet: the editor stops
// its command events at its own window, and a button click is not a menu command.

#include <wx/defs.h>

enum ShellId {
  ID_EXIT = 100,
  ID_ABOUT = 101,
  ID_TOOLBAR = 102,
  ID_IMPORT = 103,
  ID_LOAD_DEFAULT = 104,
  ID_GROUP_SELECTOR = 106,
  ID_EXPORT = 107,

  ID_COPY_CONTROL = 1000,
  ID_PASTE_CONTROL = 1001,
  ID_CLEAR_CONTROL = 1002,
  ID_COPY_GROUP = 1003,
  ID_PASTE_GROUP = 1004,
  ID_CLEAR_GROUP = 1005,

  // The Control menu's transfer, library and check items, routed by the application.
  ID_UPLOAD_CURRENT = 10044,
  ID_UPLOAD_ALL = 10045,
  ID_DOWNLOAD_CURRENT = 10046,
  ID_DOWNLOAD_ALL = 10047,
  ID_DOWNLOAD_CHANGES = 10048,
  ID_RESTORE_BACKUP = 10050,  // in the Library file menu, routed like the Control menu
  ID_LOAD_ALL_FROM_LIBRARY = 10049,
  ID_SAVE_ALL_TO_LIBRARY = 10051,
  ID_CHECK_CURRENT = 10052,
  ID_CHECK_ALL = 10053,

  // The MIDI menu: the monitor window, following the device, learning an assignment.
  ID_MIDI_MONITOR = 1100,
  ID_FOLLOW_DEVICE = 1101,
  ID_LEARN = 1102,
  ID_RESCAN_MIDI = 1103,
  ID_CONNECT = 1104,  // does what the Preferences page's Connect button does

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

  ID_USER_CURVES_DIALOG = 10095,
  ID_GROUP_WARNING_DIALOG = 10111,
};

enum EditorId {
  ID_EDITOR = 10000,
  ID_NOTEBOOK = 10001,

  // The five pages, in notebook order 0..4.
  ID_PAGE_PREFERENCES = 10004,
  ID_PAGE_GLOBAL = 10002,
  ID_PAGE_REALTIME = 10080,
  ID_PAGE_STANDARD = 10003,
  ID_PAGE_USER = 10019,

  // Preferences page.
  ID_MIDI_IN = 10005,
  ID_MIDI_OUT = 10006,
  ID_CONNECT_BUTTON = 10044,
  ID_FIRMWARE_LABEL = 10047,
  ID_HARDWARE_LABEL = 10048,
  ID_FIRMWARE_DISPLAY = 10045,
  ID_HARDWARE_DISPLAY = 10046,
  ID_YEAR_LABEL = 10049,
  ID_MONTH_LABEL = 10053,
  ID_SERIAL_LABEL = 10050,
  ID_YEAR_DISPLAY = 10051,
  ID_MONTH_DISPLAY = 10054,
  ID_SERIAL_DISPLAY = 10052,
  ID_IGNORE_MIDI_PROG = 10057,
  ID_IGNORE_LCD_PROG = 10056,
  ID_PROG_UNDEF = 10060,
  ID_SYNC_GROUPS = 10109,
  ID_START_GROUP = 10067,
  ID_END_GROUP = 10068,
  ID_OFFLINE_MODE = 10104,
  ID_OFFLINE_FIRMWARE = 10105,
  ID_OFFLINE_HARDWARE = 10095,
  ID_RESCAN_BUTTON = 10115,

  // Global parameters page.
  ID_GROUP_NAME = 10059,
  ID_MERGE_USB_IN = 10062,
  ID_MERGE_USB_OUT1 = 10064,
  ID_MERGE_MIDI_IN = 10063,
  ID_MERGE_MIDI_OUT1 = 10065,
  ID_INPUT_FILTER = 10066,
  ID_SCENES_FROM_PROG_CHANGE = 10107,
  ID_VIDEO_MODE = 10077,
  ID_ANALOG_MODE = 10079,
  ID_LFO_ENABLE = 10086,
  ID_ARP_ENABLE = 10087,
  ID_MOTION_ENABLE = 10088,
  ID_CURRENT_AUTOMATION = 10090,
  ID_OPERATING_MODE = 10081,
  ID_FADERS_FEEDBACK = 10103,
  ID_INFRARED_ENABLE = 10089,
  ID_SHIFT_LOCKS_OUTPUTS = 10092,
  ID_SHIFT_LOCKS_CHANNEL = 10093,
  ID_SHIFT_BUTTON_MODE = 10071,
  ID_GLOBAL_CURVES_EDIT = 10102,

  // Realtime parameters page.
  ID_GEN_INTERNAL_SYNC = 10069,
  ID_INT_SYNC_TYPE = 10108,
  ID_SMPTE_RATE = 10096,
  ID_TEMPO = 10076,
  ID_CONTINUOUS_TEMPO = 10106,
  ID_EXT_SYNC_SOURCE = 10070,
  ID_ARP_TO_MIDI_OUT1 = 10082,
  ID_ARP_TO_MIDI_OUT2 = 10083,
  ID_ARP_TO_USB_OUT = 10084,
  ID_ARP_SOURCE = 10078,
  ID_MOTION_LOOP = 10058,
  ID_LFO_WAVE = 10085,
  ID_SYNC24_ENABLE = 10061,
  ID_SYNC24_MODE = 10075,
  ID_ARP_SYNC = 10073,
  ID_MOTION_SYNC = 10074,
  ID_LFO_SYNC = 10072,

  // Common and standard mode page.
  ID_AUTO_SEND = 10007,
  ID_SCENE_EXCLUDE = 10010,
  ID_TO_MIDI_OUT1 = 10009,
  ID_TO_MIDI_OUT2 = 10008,
  ID_TO_USB_OUT = 10011,
  ID_BUTTON_MODE = 10013,
  ID_MIDI_EVENT = 10012,
  ID_STD_NUMBER = 10014,

  // User and Mackie/Logic mode page.
  ID_USE_PRESET = 10024,
  ID_PRESET_GEAR = 10027,
  ID_PRESET_PARAMETER = 10033,
  ID_USE_TEMPLATE = 10026,
  ID_TEMPLATE = 10032,
  ID_CHAIN_CROSSFADE = 10028,
  ID_MIDI_DELAY = 10029,
  ID_CHAINED_CONTROL = 10015,
  ID_MIN_VALUE = 10017,
  ID_MAX_VALUE = 10016,
  ID_NIBBLES = 10091,
  ID_CHANNEL_POS = 10021,
  ID_VALUE1_POS = 10022,
  ID_VALUE2_POS = 10023,
  ID_CURVE = 10018,
  ID_USER_CURVES_EDIT = 10094,
  ID_FIXED_CHANNEL = 10110,
  ID_CHECKSUM = 10020,
  ID_CHECKSUM_FROM = 10025,
  ID_MIDI_STRING = 10031,
  ID_MIDI_LENGTH = 10043,
  ID_LCD_STRING = 10030,
  // The line that says the operating mode ignores the page, and its button.
  ID_MODE_NOTICE = 10120,
  ID_SWITCH_TO_USER_MODE = 10121,

  // Bottom bar.
  ID_UPLOAD_SELECTED_BUTTON = 10034,
  ID_CHECK_ALL_BUTTON = 10035,
  ID_DOWNLOAD_SELECTED_BUTTON = 10036,
  ID_CANCEL_BUTTON = 10037,
  ID_UPLOAD_ALL_BUTTON = 10038,
  ID_LOAD_ALL_BUTTON = 10039,
  ID_DOWNLOAD_ALL_BUTTON = 10040,
  ID_SAVE_ALL_BUTTON = 10041,
  ID_GAUGE = 10042,
  ID_LIBRARY_DISPLAY = 10055,
  ID_DOWNLOAD_CHANGES_BUTTON = 10114,
};

static_assert(wxID_OPEN == 5000 && wxID_NEW == 5002 && wxID_SAVE == 5003 && wxID_SAVEAS == 5004 &&
                  wxID_HELP == 5009,
              "the menus rely on the toolkit's standard ids");

// The user curves dialog (ID_USER_CURVES_DIALOG) and the group range warning
// (ID_GROUP_WARNING_DIALOG). The curves dialog reuses editor numbers; its events stay in
// the dialog.
enum DialogId {
  ID_CURVES_CHECK_EXIT = 10000,
  ID_CURVES_PAGE_2 = 10002,
  ID_CURVES_TEXT_2 = 10003,
  ID_CURVES_UPDATE_2 = 10004,
  ID_CURVES_NOTEBOOK = 10096,
  ID_CURVES_PAGE_1 = 10097,
  ID_CURVES_MODEL = 10098,
  ID_CURVES_TEXT_1 = 10099,
  ID_CURVES_GENERATE = 10100,
  ID_CURVES_UPDATE_1 = 10101,

  ID_GROUP_WARNING_DISABLE = 10112,
  ID_GROUP_WARNING_OK = 10113,

  // The dialogs of the changes to many controls: what they ask and their preview.
  ID_BULK_FIELD = 10200,
  ID_BULK_START = 10201,
  ID_BULK_STEP = 10202,
  ID_BULK_PATTERN = 10203,
  ID_BULK_PREVIEW = 10204,
  ID_BULK_WHOLE_GROUP = 10205,
  ID_BULK_FIRST_GROUP = 10206,
  ID_BULK_LAST_GROUP = 10207,
  ID_BULK_FIND = 10208,
  ID_BULK_REPLACE = 10209,
  ID_BULK_MATCH_CASE = 10210,
  ID_BULK_WHOLE_WORDS = 10211,
  ID_BULK_LCD_TEXTS = 10212,
  ID_BULK_GROUP_NAMES = 10213,
  ID_BULK_CHANGES = 10214,
  ID_BULK_AMOUNT = 10215,
};
