#include "model/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "files/own_file.h"

namespace krv {
namespace {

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

// Opens the file without blocking and checks that it is a regular file (links followed: the
// toolkit's own store is a file, reached through a link when the user keeps it elsewhere).
// -1 when it cannot be opened (errno set) or is no regular file (`problem` says what it is).
int OpenSettingsFile(const std::string& path, struct stat& st, std::string& problem) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = NotARegularFile(st.st_mode);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::string SettingsFileProblem(const std::string& path) {
  struct stat st;
  std::string problem;
  const int fd = OpenSettingsFile(path, st, problem);
  if (fd < 0) {
    if (!problem.empty()) return problem;
    return errno == ENOENT ? "" : std::strerror(errno);
  }
  ::close(fd);
  if (st.st_size > kMaxSettingsFileBytes) return "larger than 1 MB, not a settings store";
  return "";
}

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
  struct stat st;
  std::string problem;
  const int fd = OpenSettingsFile(path, st, problem);
  if (fd < 0) return false;
  if (st.st_size > kMaxSettingsFileBytes) {  // as the editor: no settings store
    ::close(fd);
    return false;
  }
  std::string text(static_cast<size_t>(kMaxSettingsFileBytes), '\0');
  size_t got = 0;
  bool ok = true;
  while (ok && got < text.size()) {
    const ssize_t n = ::read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  text.resize(got);
  ParseSettingsText(text, store);
  return true;
}

}  // namespace krv
