#pragma once
// The library file commands of the main window (New, Open, Save, Save As, Load default,
// Load All, Save All, command-line open, Import, Export) as operations on the library and
// the file state. The window supplies only the file dialog and its refreshes, through
// FileCommandsUi.

#include <string>
#include <vector>

#include "files/file_ops.h"
#include "model/settings.h"
#include "model/workspace.h"

namespace krv {

// The file state of the run (kept for its whole length by the application).
struct FileState {
  std::string libraryFileName;  // full path of the library's file, empty when none
  bool defaultsLoaded = false;  // filled by Load default and not tied to a file since
  std::string commandLineFile;  // the file named on the command line, empty when none
};

enum class FileDialogStyle {
  Open,          // open dialog; the file need not exist
  OpenExisting,  // open dialog; the file must exist
  SaveOverwrite  // save dialog that asks before overwriting
};

// What the toolkit's file dialog is shown with (parented to the main frame, default
// position, empty default file name).
struct FileDialogRequest {
  std::string message;           // "Open KRV library File"
  std::string filter;            // "KRV files (*.krv)|*.krv"
  std::string defaultDirectory;  // the folder it starts in (StartFolder)
  FileDialogStyle style;
};

// The main window's side of the file commands.
class FileCommandsUi {
 public:
  virtual ~FileCommandsUi() = default;
  // Shows the file dialog. True with the chosen path made a full path; false on cancel.
  virtual bool ChooseFile(const FileDialogRequest& request, std::string& path) = 0;
  // Busy cursor on (true) and off (false); always paired.
  virtual void SetBusy(bool busy) = 0;
  // libraryFileName changed: the editor's file-name label shows it.
  virtual void ShowFileName() = 0;
  // Enables the Load All / Save All buttons and menu items as the file state allows.
  virtual void EnableLibraryButtons() = 0;
  virtual void UpdateTitle() = 0;
  // The global pages show the library's globals again (also updates the title).
  virtual void ShowGlobalParameters() = 0;
};

// For the tool and the tests: answers dialogs from `answers` (cancel when it is empty),
// records the requests and counts the refreshes.
class PlainFileCommandsUi : public FileCommandsUi {
 public:
  bool ChooseFile(const FileDialogRequest& request, std::string& path) override {
    requests.push_back(request);
    if (answers.empty()) return false;
    path = answers.front();
    answers.erase(answers.begin());
    return !path.empty();
  }
  void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
  void ShowFileName() override { ++fileNameShows; }
  void EnableLibraryButtons() override { ++libraryButtonEnables; }
  void UpdateTitle() override { ++titleUpdates; }
  void ShowGlobalParameters() override { ++globalShows; }

  std::vector<std::string> answers;  // chosen paths, taken from the front; "" = cancel
  std::vector<FileDialogRequest> requests;
  int busyDepth = 0;
  int fileNameShows = 0;
  int libraryButtonEnables = 0;
  int titleUpdates = 0;
  int globalShows = 0;
};

// What the commands act on. The application owns one; tests build their own.
struct FileCommandContext {
  Workspace& ws;
  FileState& state;
  FileCommandsUi& ui;
  FileOps& ops;
  // Where the folder of the last file chosen is kept (key::kLastFolder); none: not kept.
  Settings* settings = nullptr;
};

// The folder a file dialog starts in: that of the library's file, else the last folder a
// file was chosen in (when it still exists), else the home folder.
std::string StartFolder(const FileCommandContext& ctx);

// Before a command that replaces the library (New, Open, Load default, Import, Restore
// device backup, Exit and the main window's close): when the library has changes that are
// not saved (and is not the empty library of New, which holds nothing to lose), asks
// "Save", "Discard" or "Cancel", naming the file and what the command is
// about to do (`before`: "opening another library"). Save runs the Save command (Save As
// when the library has no file). True when the command may go on: nothing to lose, the
// changes were discarded, or they were saved; false on Cancel and when the save did not
// happen (dialog cancelled, check refused, file not written).
bool OfferToSaveChanges(FileCommandContext& ctx, const std::string& before);

// The library file commands. Each that replaces the library first offers to save its
// changes (OfferToSaveChanges) and does nothing when that says no. A failed read leaves
// libraryFileName and the modified state as they were; a save that did not happen (check
// failed, write failed, dialog cancelled) leaves libraryFileName, its label, the title,
// the modified state and defaultsLoaded as they were.
void NewLibraryCommand(FileCommandContext& ctx);
void OpenLibraryCommand(FileCommandContext& ctx);
// Restore device backup: Open, with the file dialog in `folder` (the backups of the
// connected device, device/device_image.h); the backup chosen becomes the library and its
// file, ready to go back to the device with Download All.
void OpenDeviceBackupCommand(FileCommandContext& ctx, const std::string& folder);
// True when the library was written; the library then counts as saved.
bool SaveLibraryCommand(FileCommandContext& ctx);
bool SaveLibraryAsCommand(FileCommandContext& ctx);
// Exit and the main window's close: OfferToSaveChanges. True when the program may end.
bool SaveBeforeExit(FileCommandContext& ctx);
void LoadDefaultCommand(FileCommandContext& ctx);
// Load All from library: ReadLibrary of libraryFileName; the library read is the file's,
// so it counts as saved.
void LoadAllFromLibrary(FileCommandContext& ctx);
// Save All to library: the Save command.
bool SaveAllToLibrary(FileCommandContext& ctx);
// At the end of start-up, when commandLineFile is not empty: make it an absolute,
// normalised path and open it; a .lrs file is imported into a new, unsaved library.
void OpenCommandLineLibrary(FileCommandContext& ctx);
// Import Lorrisant lib: file dialog, ImportSiblingLibrary, then (on result 0) Save As and
// refreshes; the imported library counts as saved only when that Save As wrote it.
// Returns the import's result, or -1 when cancelled.
int ImportSiblingCommand(FileCommandContext& ctx);
// Export to text file: file dialog, then WriteSummary. True when a file was written.
bool ExportSummary(FileCommandContext& ctx);

// Makes a path absolute and normalised: a leading "~" becomes $HOME, relative paths are
// taken from the current directory, "." and ".." are resolved. When the current directory
// cannot be read, a relative path is returned as given (after the "~" step).
std::string NormalisePath(const std::string& path);

}  // namespace krv
