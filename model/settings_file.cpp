#include "model/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace krv {
namespace {

// The settings store is a few hundred bytes; more is not read.
constexpr std::streamsize kMaxSettingsFile = 1 << 20;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Unquote(const std::string& value) {
  std::string text = value;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace

std::string SettingsFilePath(const char* home) {
  if (home == nullptr || *home == '\0') return "";
  return std::string(home) + "/." + kSettingsStoreName;
}

void ParseSettingsText(const std::string& text, MemorySettings& store) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') break;  // the root entries come before every group
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Unquote(Trim(line.substr(0, eq)));
    const std::string value = Unquote(Trim(line.substr(eq + 1)));
    if (key.empty()) continue;
    store.strings[key] = value;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && errno == 0) store.ints[key] = number;
  }
}

bool ReadSettingsFile(const std::string& path, MemorySettings& store) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text(static_cast<size_t>(kMaxSettingsFile), '\0');
  in.read(&text[0], kMaxSettingsFile);
  text.resize(static_cast<size_t>(in.gcount()));
  ParseSettingsText(text, store);
  return true;
}

}  // namespace krv
