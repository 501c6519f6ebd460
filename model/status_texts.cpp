/*
 * Builds the status-line sentences from a command name and the pieces of its outcome. The
 * end-of-transfer text lists only the kinds with a non-zero count, joins them into one phrase and
 * appends the elapsed time. The phase text adds an optional phase and an optional step after the
 * command name. The two phase names are defined here for callers to pass in.
 */
#include "model/status_texts.h"

#include <cstdio>
#include <vector>

namespace krv {

const char* const kGlobalsPhase = "globals";
const char* const kBackupReadPhase = "reading the device for a backup";

namespace {

std::string Counted(int n, const char* one, const char* many) {
  // The singular is used only for exactly 1; TransferEndStatus passes no zero counts.
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string NoProblemStatus(const char* command) {
  return std::string(command) + ": no problem found";
}

std::string UnavailableCommandStatus(const std::string& label, bool connectedOrOffline) {
  return label + (connectedOrOffline
                      ? " is not available now"
                      : " is not available until the KRV is connected or Offline mode is ticked");
}

std::string SavedStatus(const std::string& path) {
  return "Saved " + path;
}

std::string OpenedStatus(const std::string& path) {
  return "Opened " + path;
}

std::string ReloadedStatus(const std::string& path) {
  return "Reloaded " + path;
}

std::string NewLibraryStatus(const std::string& path) {
  return "New library " + path + ": nothing is written until it is saved";
}

std::string DefaultLibraryStatus() {
  return "Default library loaded";
}

std::string BackupRestoredStatus(const std::string& path) {
  return "Restored the device backup " + path + ": Save asks for a name of its own";
}

std::string ImportedStatus(const std::string& path, const std::string& savedAs) {
  return "Imported " + path + (savedAs.empty() ? ": not saved yet" : ", saved as " + savedAs);
}

std::string ExportedStatus(const std::string& path) {
  return "Exported the assignments to " + path;
}

std::string TransferEndStatus(const char* command, bool download, const MovedCount& moved,
                              int64_t elapsedUs, bool stopped) {
  const std::string head = std::string(command) + (stopped ? " stopped: " : ": ");
  const char* verb = download ? "sent" : "read";
  // When nothing moved, no time is given.
  if (moved.Empty()) return head + "nothing " + verb;
  std::vector<std::string> parts;
  if (moved.records) parts.push_back(Counted(moved.records, "record", "records"));
  if (moved.lcdTexts) parts.push_back(Counted(moved.lcdTexts, "LCD text", "LCD texts"));
  if (moved.groupNames) parts.push_back(Counted(moved.groupNames, "group name", "group names"));
  if (moved.globals) parts.push_back(Counted(moved.globals, "global setting", "global settings"));
  char seconds[32];
  // Converts microseconds to seconds with one decimal: 46200000 gives "46.2 s".
  std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(elapsedUs) / 1e6);
  return head + Listed(parts) + " " + verb + " in " + seconds;
}

std::string TransferPhaseStatus(const char* command, const std::string& phase,
                                const std::string& step) {
  std::string text = command;
  // With both empty, no colon is added and the text is the command alone.
  if (phase.empty() && step.empty()) return text;
  text += ": " + phase;
  // The comma appears only when both are present; with only one, it follows the colon directly, as
  // in "Download All: group 3 of 21".
  if (!phase.empty() && !step.empty()) text += ", ";
  return text + step;
}

std::string GroupStep(int index, int count) {
  return "group " + std::to_string(index) + " of " + std::to_string(count);
}

}  // namespace krv
