#pragma once
// The editor state shared by the editor, the front panel, the checks and the transfers.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/editor_inputs.h"
#include "model/undo_history.h"
#include "model/version.h"

namespace krv {

constexpr int kDefaultControlIndex = 8;

struct EditorState {
  int currentGroup = 0;
  int currentControl = kDefaultControlIndex;
  std::vector<int> selection{kDefaultControlIndex};  // never empty in use

  ControlRecord clipRecord{};
  std::string clipLcdText;
  int clipGroup = 0;
  bool controlClipFilled = false;  // Paste control is enabled after the first copy
  bool groupClipFilled = false;    // Paste group likewise

  Version firmwareVersion;
  Version hardwareVersion;
  // Where firmwareVersion came from: the connected device, the offline choice, or whoever
  // set it (the tool's --firmware, a test). The check names it in its messages.
  enum class FirmwareSource { Given, Offline, Device };
  FirmwareSource firmwareSource = FirmwareSource::Given;
  // The offline firmware the settings hold: before a device is connected or offline mode
  // is chosen (firmwareVersion 0.0), the check judges the library by it.
  Version offlineFirmware;

  // The preferences and the texts being typed, as the pages set them.
  EditorInputs inputs;

  // The library's changes, for Undo and Redo. Every change of the library is one of its
  // steps, so it also knows whether the library differs from what was last saved or
  // opened.
  UndoHistory undo;

  // The library has changes that are not saved (the title's " *", the question before a
  // command that would drop them).
  bool Modified() const { return undo.Modified(); }
};

}  // namespace krv
