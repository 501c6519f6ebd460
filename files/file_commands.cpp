#include "files/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "files/library_file.h"
#include "files/output_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/defaults.h"
#include "model/printable_text.h"
#include "model/startup_settings.h"
#include "model/status_texts.h"

namespace krv {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file dialog, in `directory` when one is given (the backups), else in StartFolder.
// The folder of a file chosen outside a given directory is where the next dialog starts.
bool AskForFile(FileCommandContext& ctx, const char* message, const char* filter,
                FileDialogStyle style, std::string& path, const std::string& directory = "") {
  const std::string start = directory.empty() ? StartFolder(ctx) : directory;
  if (!ctx.ui.ChooseFile({message, filter, start, style}, path)) return false;
  if (directory.empty() && ctx.settings) {
    const std::string folder = FolderOf(path);
    if (!folder.empty()) ctx.settings->WriteString(key::kLastFolder, folder);
  }
  return true;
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
  if (ok) ctx.ws.progress.ShowStatus(SavedStatus(path));
  ctx.ui.SetBusy(false);
  return ok;
}

// The library as it is now is the file's (written or read): unmodified.
void MarkSaved(FileCommandContext& ctx) {
  ctx.ws.editor.undo.MarkSaved(ctx.ws.library);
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
    MarkSaved(ctx);
    ctx.state.defaultsLoaded = false;
  }
  ctx.ui.UpdateTitle();
  return written;
}

// A file that was read ties the library to it; a failed read changes nothing. The library
// counts as saved once the command's undo step is taken (FileStep::Commit).
void AfterOpen(FileCommandContext& ctx, const std::string& path, bool read) {
  if (read) {
    ctx.state.libraryFileName = path;
    ctx.ui.ShowFileName();
    ctx.state.defaultsLoaded = false;
  }
  ctx.ui.EnableLibraryButtons();
}

// The library in memory belongs to no file: Save asks for a name, and it counts as
// modified (FileStep::Commit with Saved::Never) so that Exit offers to save it.
void BecomeUnsavedLibrary(FileCommandContext& ctx) {
  ctx.state.libraryFileName.clear();
  ctx.state.defaultsLoaded = false;
  ctx.ui.ShowFileName();
  ctx.ui.EnableLibraryButtons();
}

void ShowLibrary(FileCommandContext& ctx) {
  ctx.ws.fields.ShowCurrentControl();
  ctx.ui.ShowGlobalParameters();
}

UndoFile FileOf(const FileCommandContext& ctx) {
  return UndoFile{ctx.state.libraryFileName, ctx.state.defaultsLoaded};
}

// What the library is to the file it belongs to once a command is done.
enum class Saved {
  AsChanged,  // modified when the command changed it (its undo step)
  Now,        // the file's own contents (just read or written)
  Never,      // in no file at all: modified whatever Undo and Redo do, until saved
};

// A command's undo step, with the file state: kept when the command changed the library or
// the file it belongs to. Commit also settles what the library is to its file, after the
// step, since the step itself moves the history to a state of its own, and refreshes the
// title.
class FileStep {
 public:
  FileStep(FileCommandContext& ctx, const char* name)
      : m_ctx(ctx), m_before(FileOf(ctx)), m_step(ctx.ws.library, ctx.ws.editor, name, &m_before) {}
  void Commit(Saved saved = Saved::AsChanged) {
    const UndoFile after = FileOf(m_ctx);
    m_step.Commit(m_ctx.ws.library, m_ctx.ws.editor, &after);
    if (saved == Saved::Now) MarkSaved(m_ctx);
    if (saved == Saved::Never) m_ctx.ws.editor.undo.MarkUnsaved();
    m_ctx.ui.UpdateTitle();
  }

 private:
  FileCommandContext& m_ctx;
  UndoFile m_before;
  PendingStep m_step;
};

// The empty library New makes holds nothing to lose, saved or not.
bool IsNewLibrary(const Library& lib) {
  Library empty = lib;  // New keeps the bytes of a record string beyond its length
  NewLibrary(empty);
  return empty == lib;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string StartFolder(const FileCommandContext& ctx) {
  const std::string own = FolderOf(ctx.state.libraryFileName);
  if (IsFolder(own)) return own;
  if (ctx.settings) {
    const std::string last = ctx.settings->ReadString(key::kLastFolder, "");
    if (last.size() > 0 && last[0] == '/' && IsFolder(last)) return last;
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) : std::string("/");
}

bool OfferToSaveChanges(FileCommandContext& ctx, const std::string& before) {
  if (!ctx.ws.editor.Modified() || IsNewLibrary(ctx.ws.library)) return true;
  const std::string& file = ctx.state.libraryFileName;
  const std::string text =
      (file.empty()
           ? std::string("The library has changes that are not saved.")
           : "The library " + PrintableText(BaseName(file)) + " has changes that are not saved.") +
      "\nSave them before " + before + "?";
  switch (ctx.ws.reporter.Report({MessageKind::Question, text, kInfoCaption,
                                  MessageButtons::SaveDiscardCancel, MessageIcon::Warning})) {
    case MessageAnswer::Yes:  // Save
      return SaveLibraryCommand(ctx);
    case MessageAnswer::No:  // Discard
      return true;
    default:
      return false;
  }
}

void NewLibraryCommand(FileCommandContext& ctx) {
  if (!OfferToSaveChanges(ctx, "starting a new library")) return;
  std::string path;
  if (!AskForFile(ctx, "New KRV library File", kKrvFileFilter, FileDialogStyle::Open, path)) return;
  FileStep step(ctx, "New");
  ctx.state.libraryFileName = path;
  ctx.ui.ShowFileName();
  ctx.ui.EnableLibraryButtons();
  NewLibrary(ctx.ws.library);
  ctx.state.defaultsLoaded = false;
  // Nothing is written until the user saves: the new library is in no file yet.
  step.Commit(Saved::Never);
  ShowLibrary(ctx);
  ctx.ws.progress.ShowStatus(NewLibraryStatus(path));
}

void OpenLibraryCommand(FileCommandContext& ctx) {
  if (!OfferToSaveChanges(ctx, "opening another library")) return;
  std::string path;
  if (!AskForFile(ctx, "Open KRV library File", kKrvFileFilter, FileDialogStyle::OpenExisting,
                  path))
    return;
  FileStep step(ctx, "Open");
  const bool read = ReadWithUi(ctx, path);
  AfterOpen(ctx, path, read);
  step.Commit(read ? Saved::Now : Saved::AsChanged);
  if (read) ctx.ws.progress.ShowStatus(OpenedStatus(path));
}

void OpenDeviceBackupCommand(FileCommandContext& ctx, const std::string& folder) {
  if (!OfferToSaveChanges(ctx, "restoring a device backup")) return;
  std::string path;
  if (!AskForFile(ctx, "Restore device backup", kKrvFileFilter, FileDialogStyle::OpenExisting, path,
                  folder))
    return;
  FileStep step(ctx, "Restore device backup");
  if (ReadWithUi(ctx, path)) {
    // The backup stays the program's: the library it gave belongs to no file, so that a
    // Save asks for a name instead of writing over the backup.
    BecomeUnsavedLibrary(ctx);
    step.Commit(Saved::Never);
    ctx.ws.progress.ShowStatus(BackupRestoredStatus(path));
  } else {
    AfterOpen(ctx, path, false);
    step.Commit();
  }
}

bool SaveLibraryCommand(FileCommandContext& ctx) {
  if (ctx.state.libraryFileName.empty()) return SaveLibraryAsCommand(ctx);
  return AfterWrite(ctx, WriteWithUi(ctx, ctx.state.libraryFileName));
}

bool SaveLibraryAsCommand(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Save KRV library File", kKrvFileFilter, FileDialogStyle::SaveOverwrite,
                  path))
    return false;
  // The library takes the new name only once it is in that file: a save refused, stopped by
  // the check or by the file leaves the name, its label and the title as they were.
  if (RefusedOutput(ctx, path, kWriteFailureText, FileKind::Library, {}) || !WriteWithUi(ctx, path))
    return AfterWrite(ctx, false);
  ctx.state.libraryFileName = path;
  ctx.ui.ShowFileName();
  return AfterWrite(ctx, true);
}

bool SaveBeforeExit(FileCommandContext& ctx) {
  return OfferToSaveChanges(ctx, "closing the editor");
}

void LoadDefaultCommand(FileCommandContext& ctx) {
  if (!OfferToSaveChanges(ctx, "loading the default library")) return;
  FileStep step(ctx, "Load default");
  ctx.ui.EnableLibraryButtons();  // with the flag's value before this command
  LoadDefault(ctx.ws.library, ctx.ws.editor);
  ctx.state.defaultsLoaded = true;
  step.Commit();
  ShowLibrary(ctx);
  ctx.ws.progress.ShowStatus(DefaultLibraryStatus());
}

void LoadAllFromLibrary(FileCommandContext& ctx) {
  // The command is enabled only with a file name; without one there is nothing to read.
  if (ctx.state.libraryFileName.empty()) return;
  FileStep step(ctx, "Load All from library");
  const bool read = ReadWithUi(ctx, ctx.state.libraryFileName);
  step.Commit(read ? Saved::Now : Saved::AsChanged);
  if (read) ctx.ws.progress.ShowStatus(ReloadedStatus(ctx.state.libraryFileName));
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
      step.Commit(Saved::Never);
      ShowLibrary(ctx);
      ctx.ws.progress.ShowStatus(ImportedStatus(path, ""));
      return;
    }
  }
  const bool read = ReadWithUi(ctx, path);
  AfterOpen(ctx, path, read);
  if (read) MarkSaved(ctx);
  ctx.ui.UpdateTitle();
  if (read) ctx.ws.progress.ShowStatus(OpenedStatus(path));
}

int ImportSiblingCommand(FileCommandContext& ctx) {
  if (!OfferToSaveChanges(ctx, "importing a Lorrisant library")) return -1;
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
  const bool saved = SaveLibraryAsCommand(ctx);
  step.Commit(saved ? Saved::Now : Saved::Never);
  ShowLibrary(ctx);
  ctx.ws.progress.ShowStatus(ImportedStatus(path, saved ? ctx.state.libraryFileName : ""));
  return result;
}

bool ExportSummary(FileCommandContext& ctx) {
  std::string path;
  if (!AskForFile(ctx, "Export all assignments to text file", kTxtFileFilter,
                  FileDialogStyle::SaveOverwrite, path))
    return false;
  if (RefusedOutput(ctx, path, kSummaryFailureText, FileKind::Summary, {ctx.state.libraryFileName}))
    return false;
  if (!WriteSummary(ctx.ws, ctx.state.libraryFileName, path, ctx.ops)) return false;
  ctx.ws.progress.ShowStatus(ExportedStatus(path));
  return true;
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
