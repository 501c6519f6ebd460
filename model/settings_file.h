#pragma once
// The editor's settings store as a file, for the tool, which has no toolkit: the text file
// in which the toolkit keeps the store on this platform ($HOME/.krv_config_soft), read only.
// Its root entries are "Key=Value" lines before the first "[Group]" line; a value may be
// quoted, with backslash escapes.

#include <string>

#include "model/settings.h"

namespace krv {

// $HOME/.krv_config_soft; empty when home is null or empty.
std::string SettingsFilePath(const char* home);

// The settings store is a few hundred bytes; a larger file is not read.
constexpr long kMaxSettingsFileBytes = 1L << 20;

// Why the file at path cannot be read as the settings store, in the user's words: empty
// when it is missing (a fresh store) or a regular file, reached through links as the
// toolkit reads it, of at most kMaxSettingsFileBytes. A pipe or a device there would stop
// the program and a large file fill its memory: the editor then keeps its settings for the
// run only and leaves the file as it is. Never blocks.
std::string SettingsFileProblem(const std::string& path);

// The text of the settings file at path, when SettingsFileProblem has no objection: empty
// for a missing file. False with `problem` (the system's reason) when it cannot be read.
bool ReadSettingsText(const std::string& path, std::string& text, std::string& problem);

// Why the text is not a settings store the toolkit can read without complaint, in the user's
// words ("line 3: no name before '='", "not a text file (byte 0x00 at offset 12)"); empty
// when it is one. Besides "Key=Value" lines, the store has "[Group]" lines, blank lines and
// comments (# or ;); a name appears once in its group; the text is UTF-8 without control
// characters other than tabs and line ends.
std::string SettingsTextProblem(const std::string& text);

// Replaces the settings file by `text` at once (files/file_ops.h): a link there is followed
// and the file it points to replaced, so that a store kept elsewhere stays there. False with
// errno set when it could not be written; the file then keeps its contents.
bool WriteSettingsText(const std::string& path, const std::string& text);

// Adds the root entries of the file to `store`: every value as a string, and a whole
// number also as an integer. False when the file cannot be read (store untouched).
bool ReadSettingsFile(const std::string& path, MemorySettings& store);
// The same on the file's text.
void ParseSettingsText(const std::string& text, MemorySettings& store);

}  // namespace krv
