#pragma once
// Undo and Redo of the main window: the library as the step holds it, with the file state
// for the file commands' steps, and the refreshes that show it.

#include <string>

#include "files/file_commands.h"

namespace krv {

// Takes back the last change (gives the last undone change again): the library, the
// step's group and control current, `modified` set, the file name and its label for a
// file command's step, and the editor, the front panel's highlight, the group selector,
// the global pages and the title refreshed. The step's name ("Clear group 3"), or empty
// when there was nothing to undo (redo): then nothing changed.
std::string UndoCommand(FileCommandContext& ctx);
std::string RedoCommand(FileCommandContext& ctx);

}  // namespace krv
