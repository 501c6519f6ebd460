#include "files/file_commands.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "files/library_file.h"
#include "files/output_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/defaults.h"

namespace krv {

namespace {

bool AskForFile(FileCommandContext& ctx, const char* message, const char* filter,
                FileDialogStyle style, std::string& path,
                const std::string& directory = kLibraryDirectory) {
  return ctx.ui.ChooseFile({message, filter, directory, style}, path);
}

// The reader with its busy cursor and the refreshes that follow a read.
bool ReadWithUi(FileCommandContext& ctx, const std::string& path) {
  ctx.ui.SetBusy(true);
  const bool ok = ReadLibrary(ctx.ws, path);
  if (ok) ctx.ui.ShowGlobalParameters();
  ctx.ui.SetBusy(false);
  return ok;
}

bool WriteWithUi(FileCommandContext& ctx, const std::string& path) {
  ctx.ui.SetBusy(true);
  const bool ok = WriteLibrary(ctx.ws, path, ctx.ops);
  ctx.ui.UpdateTitle();
  ctx.ui.SetBusy(false);
  return ok;
}

// A file the command may not write over (the library's own file for a summary, a name that
// says another kind of file): one message, as a failed write gives, and nothing written.
bool RefusedOutput(FileCommandContext& ctx, const std::string& path, const char* failure,
                   FileKind writes, const std::vector<std::string>& inputs) {
  const std::string refusal = OutputRefusal(path, {writes}, inputs);
  if (refusal.empty()) return false;
  ctx.ws.reporter.Report({MessageKind::FileFailure, failure + path + ": " + refusal,
                          kFileErrorCaption, MessageButtons::Ok, MessageIcon::Warning});
  return true;
}

// What Save and Save As do after the writer: a save that did not happen keeps the
// library marked as modified, so that Exit still asks for it.
bool AfterWrite(FileCommandContext& ctx, bool written) {
  ctx.ui.EnableLibraryButtons();
  if (written) {
    ctx.ws.editor.modified = false;
    ctx.state.defaultsLoaded = false;
  }
  ctx.ui.UpdateTitle();
  return written;
}

// A file that was read ties the library to it; a failed read changes nothing.
void AfterOpen(FileCommandContext& ctx, const std::string& path, bool read) {
  if (read) {
    ctx.state.libraryFileName = path;
    ctx.ui.ShowFileName();
    ctx.state.defaultsLoaded = false;
    ctx.ws.editor.modified = false;
  }
  ctx.ui.EnableLibraryButtons();
  ctx.ui.UpdateTitle();
}

// The library in memory belongs to no file: modified, so that Save asks for a name and
// Exit offers to save it.
void BecomeUnsavedLibrary(FileCommandContext& ctx) {
  ctx.state.libraryFileName.clear();
  ctx.state.defaultsLoaded = false;
  ctx.ws.editor.modified = true;
  ctx.ui.ShowFileName();
  ctx.ui.EnableLibraryButtons();
  ctx.ui.UpdateTitle();
}

void ShowLibrary(FileCommandContext& ctx) {
  ctx.ws.fields.ShowCurrentControl();
  ctx.ui.ShowGlobalParameters();
}

UndoFile FileOf(const FileCommandContext& ctx) {
  return UndoFile{ctx.state.libraryFileName, ctx.state.defaultsLoaded};
}

// A command's undo step, with the file state: kept when the command changed the library or
// the file it belongs to.
class FileStep {
 public:
  FileStep(FileCommandContext& ctx, const char* name)
      : m_ctx(ctx), m_before(FileOf(ctx)), m_step(ctx.ws.library, ctx.ws.editor, name, &m_before) {}
  void Commit() {
    const UndoFile after = FileOf(m_ctx);
    m_step.Commit(m_ctx.ws.library, m_ctx.ws.editor, &after);
  }

 private:
  FileCommandContext& m_ctx;
  UndoFile m_before;
  PendingStep m_step;
};

}  // namespace

void NewLibraryCommand(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "New KRV library File", kKrvFileFilter, FileDialogStyle::Open, path)) return;
  FileStep step(ctx, "New");
  ctx.state.libraryFileName = path;
  ctx.ui.ShowFileName();
  ctx.ui.EnableLibraryButtons();
  NewLibrary(ctx.ws.library, ctx.ws.editor);
  ctx.state.defaultsLoaded = false;
  step.Commit();
  ShowLibrary(ctx);
}

void OpenLibraryCommand(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Open KRV library File", kKrvFileFilter, FileDialogStyle::OpenExisting,
                  path))
    return;
  FileStep step(ctx, "Open");
  const bool read = ReadWithUi(ctx, path);
  AfterOpen(ctx, path, read);
  step.Commit();
}

void OpenDeviceBackupCommand(FileCommandContext& ctx, const std::string& folder) {
  std::string path;
  if (!AskForFile(ctx, "Restore device backup", kKrvFileFilter, FileDialogStyle::OpenExisting, path,
                  folder))
    return;
  FileStep step(ctx, "Restore device backup");
  if (ReadWithUi(ctx, path)) {
    // The backup stays the program's: the library it gave belongs to no file, so that a
    // Save asks for a name instead of writing over the backup.
    BecomeUnsavedLibrary(ctx);
  } else {
    AfterOpen(ctx, path, false);
  }
  step.Commit();
}

bool SaveLibraryCommand(FileCommandContext& ctx) {
  if (ctx.state.libraryFileName.empty()) return SaveLibraryAsCommand(ctx);
  return AfterWrite(ctx, WriteWithUi(ctx, ctx.state.libraryFileName));
}

namespace {

enum class SaveAsResult { Written, Cancelled, NotWritten };

SaveAsResult SaveAs(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Save KRV library File", kKrvFileFilter, FileDialogStyle::SaveOverwrite,
                  path))
    return SaveAsResult::Cancelled;
  if (RefusedOutput(ctx, path, kWriteFailureText, FileKind::Library, {})) {
    AfterWrite(ctx, false);
    return SaveAsResult::NotWritten;
  }
  ctx.state.libraryFileName = path;
  ctx.ui.ShowFileName();
  return AfterWrite(ctx, WriteWithUi(ctx, path)) ? SaveAsResult::Written : SaveAsResult::NotWritten;
}

}  // namespace

bool SaveLibraryAsCommand(FileCommandContext& ctx) {
  return SaveAs(ctx) == SaveAsResult::Written;
}

bool SaveBeforeExit(FileCommandContext& ctx) {
  if (!ctx.ws.editor.modified) return true;
  return SaveAs(ctx) != SaveAsResult::NotWritten;
}

void LoadDefaultCommand(FileCommandContext& ctx) {
  FileStep step(ctx, "Load default");
  ctx.ui.EnableLibraryButtons();  // with the flag's value before this command
  LoadDefault(ctx.ws.library, ctx.ws.editor);
  ctx.state.defaultsLoaded = true;
  step.Commit();
  ShowLibrary(ctx);
}

void LoadAllFromLibrary(FileCommandContext& ctx) {
  // The command is enabled only with a file name; without one there is nothing to read.
  if (ctx.state.libraryFileName.empty()) return;
  FileStep step(ctx, "Load All from library");
  ReadWithUi(ctx, ctx.state.libraryFileName);
  step.Commit();
}

bool SaveAllToLibrary(FileCommandContext& ctx) {
  return SaveLibraryCommand(ctx);
}

void OpenCommandLineLibrary(FileCommandContext& ctx) {
  if (ctx.state.commandLineFile.empty()) return;
  const std::string path = NormalisePath(ctx.state.commandLineFile);
  ctx.state.commandLineFile = path;
  // A Lorrisant library (opened from the file manager) is imported as Import Lorrisant lib
  // does, into a new library that belongs to no file: modified, so that Save asks for a
  // name and Exit offers to save it. A faulty entry has been reported; what came before
  // it stays, as with the menu's import.
  if (path.size() > 4) {
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".lrs") {
      FileStep step(ctx, "Import");
      ImportSiblingLibrary(ctx.ws, path);
      BecomeUnsavedLibrary(ctx);
      step.Commit();
      ShowLibrary(ctx);
      return;
    }
  }
  AfterOpen(ctx, path, ReadWithUi(ctx, path));
}

int ImportSiblingCommand(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Import Lorrisant library File", kLrsFileFilter, FileDialogStyle::Open,
                  path))
    return -1;
  // One step for the import and the Save As that follows it. An import that stopped at a
  // faulty entry has still changed the library, and is a step too.
  FileStep step(ctx, "Import");
  const int result = ImportSiblingLibrary(ctx.ws, path);
  if (result != 0) {
    step.Commit();
    return result;
  }
  // The imported library exists only in memory until it is saved; when the save does not
  // happen it stays marked as modified, so that Exit offers to save it.
  if (!SaveLibraryAsCommand(ctx)) ctx.ws.editor.modified = true;
  step.Commit();
  ShowLibrary(ctx);
  return result;
}

bool ExportSummary(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Export all assignments to text file", kTxtFileFilter,
                  FileDialogStyle::SaveOverwrite, path))
    return false;
  if (RefusedOutput(ctx, path, kSummaryFailureText, FileKind::Summary, {ctx.state.libraryFileName}))
    return false;
  return WriteSummary(ctx.ws, ctx.state.libraryFileName, path, ctx.ops);
}

std::string NormalisePath(const std::string& path) {
  std::string full = path;
  if (!full.empty() && full[0] == '~' && (full.size() == 1 || full[1] == '/')) {
    const char* home = std::getenv("HOME");
    full = std::string(home ? home : "") + full.substr(1);
  }
  if (full.empty() || full[0] != '/') {
    // Without a readable current folder (deeper than PATH_MAX, removed) the name cannot be
    // made absolute; resolving ".." on the relative name would give another file.
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return full;
    full = std::string(cwd) + "/" + full;
  }
  // Resolve "." and ".." by name, as the file name itself is not required to exist.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace krv
