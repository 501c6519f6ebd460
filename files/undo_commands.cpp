/*
 * Undo and Redo share one runner. The change gets the library, the editor and a copy of the file
 * state; only when it returns a step name is that state written back and the window refreshed.
 */
#include "files/undo_commands.h"

namespace krv {

namespace {

template <typename Change>
std::string Run(FileCommandContext& ctx, Change change) {
  UndoFile file{ctx.state.libraryFileName, ctx.state.defaultsLoaded};
  const std::string name = change(ctx.ws.library, ctx.ws.editor, &file);
  if (name.empty()) return name;
  // The file-name label is redrawn only when the step changed the name.
  if (file.libraryFileName != ctx.state.libraryFileName) {
    ctx.state.libraryFileName = file.libraryFileName;
    ctx.ui.ShowFileName();
  }
  ctx.state.defaultsLoaded = file.defaultsLoaded;
  ctx.ui.EnableLibraryButtons();
  ctx.ws.fields.CurrentControlChanged();
  ctx.ui.ShowGlobalParameters();
  return name;
}

}  // namespace

std::string UndoCommand(FileCommandContext& ctx) {
  return Run(ctx, UndoChange);
}

std::string RedoCommand(FileCommandContext& ctx) {
  return Run(ctx, RedoChange);
}

}  // namespace krv
