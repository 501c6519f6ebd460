#pragma once
// What the windows work on, lent to them through their constructors: the application owns
// every part, the windows borrow them for their whole life and never reach through the
// application object. What a window has to tell the others goes through its hooks, which
// MainController::ConnectHooks connects in one place (the dialogs made later, where they are made).

#include <wx/string.h>

#include "device/device_link.h"
#include "device/link_state.h"
#include "device/midi_devices.h"
#include "files/file_commands.h"
#include "model/editor_state.h"
#include "model/library.h"
#include "model/reporter.h"
#include "model/settings.h"
#include "model/workspace.h"

struct WindowContext {
  krv::Library& library;
  krv::EditorState& editor;
  krv::LinkState& link;
  krv::FileState& files;
  krv::Settings& settings;
  krv::Reporter& reporter;
  // The core operations' views of the same state, with the window seams.
  krv::Workspace& workspace;
  krv::DeviceLink& deviceLink;
  krv::FileCommandContext& fileCommands;
  const krv::MidiDeviceList& devices;
  // Where the program lies (the preset library is read from there).
  const wxString& programDirectory;
  // The group range warning is on until its "Disable this warning" for the whole run.
  bool& groupWarningEnabled;
};
