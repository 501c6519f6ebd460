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

// Adds the root entries of the file to `store`: every value as a string, and a whole
// number also as an integer. False when the file cannot be read (store untouched).
bool ReadSettingsFile(const std::string& path, MemorySettings& store);
// The same on the file's text.
void ParseSettingsText(const std::string& text, MemorySettings& store);

}  // namespace krv
