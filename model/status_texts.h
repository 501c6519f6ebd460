#pragma once
// The status line's texts: how a command that ends without a box ended, and what a long
// transfer is doing meanwhile. The editor shows them in its main window's status line, the
// tests read them here.

#include <cstdint>
#include <string>

namespace krv {

// The commands as the status line names them.
constexpr const char* kCheckAllCommand = "Check All";
constexpr const char* kCheckCurrentCommand = "Check Current";
constexpr const char* kDownloadAllCommand = "Download All";
constexpr const char* kDownloadChangesCommand = "Download changes";
constexpr const char* kDownloadSelectedCommand = "Download selected";
constexpr const char* kUploadAllCommand = "Upload All";
constexpr const char* kUploadSelectedCommand = "Upload selected";

// What a transfer moved between the library and the device.
struct MovedCount {
  int records = 0;
  int lcdTexts = 0;
  int groupNames = 0;
  int globals = 0;  // addresses of the global and realtime parameters
  bool Empty() const { return records + lcdTexts + groupNames + globals == 0; }
};

// "Check All: no problem found".
std::string NoProblemStatus(const char* command);
// A greyed menu item clicked: "Load default is not available until the KRV is connected or
// Offline mode is ticked", or, connected or offline, "Paste is not available now".
std::string UnavailableCommandStatus(const std::string& label, bool connectedOrOffline);
// "Saved /home/me/studio.krv".
std::string SavedStatus(const std::string& path);
// How the library commands that end without a box ended: "Opened /home/me/studio.krv",
// "Reloaded …", "New library …: nothing is written until it is saved", "Default library
// loaded", "Restored the device backup …: Save asks for a name of its own", "Imported
// a.lrs, saved as b.krv" or "Imported a.lrs: not saved yet", "Exported the assignments to …".
std::string OpenedStatus(const std::string& path);
std::string ReloadedStatus(const std::string& path);
std::string NewLibraryStatus(const std::string& path);
std::string DefaultLibraryStatus();
std::string BackupRestoredStatus(const std::string& path);
std::string ImportedStatus(const std::string& path, const std::string& savedAs);
std::string ExportedStatus(const std::string& path);
// "Download All: 1307 records, 1302 LCD texts, 21 group names and 19 global settings sent in
// 46.2 s", "Upload selected: 1 record and 1 LCD text read in 0.1 s", "Download All stopped:
// 12 records sent in 0.4 s", "Download changes: nothing sent".
std::string TransferEndStatus(const char* command, bool download, const MovedCount& moved,
                              int64_t elapsedUs, bool stopped);
// What a transfer is doing: "Download All: globals", "Download All: group 3 of 21",
// "Download All: reading the device for a backup, group 3 of 21". `phase` and `step` may be
// empty.
std::string TransferPhaseStatus(const char* command, const std::string& phase,
                                const std::string& step);
extern const char* const kGlobalsPhase;       // "globals"
extern const char* const kBackupReadPhase;    // "reading the device for a backup"
std::string GroupStep(int index, int count);  // "group 3 of 21", index from 1

}  // namespace krv
