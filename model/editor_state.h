#pragma once
// The editor state shared by the editor, the front panel, the checks and the transfers.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/undo_history.h"
#include "model/version.h"

namespace krv {

constexpr int kDefaultControlIndex = 8;

struct EditorState {
  int currentGroup = 0;
  int currentControl = kDefaultControlIndex;
  std::vector<int> selection{kDefaultControlIndex};  // never empty in use
  bool modified = false;

  ControlRecord clipRecord{};
  std::string clipLcdText;
  int clipGroup = 0;
  bool controlClipFilled = false;  // Paste control is enabled after the first copy
  bool groupClipFilled = false;    // Paste group likewise

  Version firmwareVersion;
  Version hardwareVersion;

  // The library's changes, for Undo and Redo.
  UndoHistory undo;
};

}  // namespace krv
