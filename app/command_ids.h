#pragma once
// Window and command ids of the main window, its menus and toolbar, and the windows the
// application creates. Menu items and toolbar tools with the same id send the same
// command. New, Open, Save, Save As and Help use the toolkit's standard ids.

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

  ID_EDITOR = 10000,

  // The Control menu's transfer, library and check items, routed by the application.
  ID_UPLOAD_CURRENT = 10044,
  ID_UPLOAD_ALL = 10045,
  ID_DOWNLOAD_CURRENT = 10046,
  ID_DOWNLOAD_ALL = 10047,
  ID_LOAD_ALL_FROM_LIBRARY = 10049,
  ID_SAVE_ALL_TO_LIBRARY = 10051,
  ID_CHECK_CURRENT = 10052,
  ID_CHECK_ALL = 10053,

  ID_USER_CURVES_DIALOG = 10095,
  ID_GROUP_WARNING_DIALOG = 10111,
};

static_assert(wxID_OPEN == 5000 && wxID_NEW == 5002 && wxID_SAVE == 5003 && wxID_SAVEAS == 5004 &&
                  wxID_HELP == 5009,
              "the menus rely on the toolkit's standard ids");
