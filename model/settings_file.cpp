/*
 * Reads the editor's settings store as plain text for a process without the toolkit, checks text
 * before it is written back, and writes it whole. Every reader goes through OpenSettingsFile,
 * which opens without blocking and refuses anything but a regular file. SettingsFileProblem and
 * ReadSettingsText then treat a missing file as no problem, and kMaxSettingsFileBytes bounds what
 * is read. ParseSettingsText fills a MemorySettings from the root entries only.
 * SettingsTextProblem is stricter: it rejects what the parser silently skips, such as a line
 * without '=' or a repeated name.
 */
#include "model/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "files/file_ops.h"
#include "files/own_file.h"

namespace krv {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  // Strips spaces, tabs and carriage returns at both ends, so CRLF lines parse like LF ones: for "
  // a b \r", first is 2 and the last kept index is 4, which gives "a b".
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Unquote(const std::string& value) {
  std::string text = value;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Escapes are decoded whether or not the value was quoted, and a backslash at the very end is
    // kept as it is.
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
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the loop repeats an open
    // cut short by a signal.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  // errno from open is left for the caller with problem still empty, which is how callers tell a
  // failed open from a file of the wrong kind.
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
    // Only ENOENT counts as no problem, since a missing file is a fresh store; errno still holds
    // the open's reason, because OpenSettingsFile returns straight after the failed open.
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
    // Lines without '=' are skipped here, though SettingsTextProblem reports them.
    if (eq == std::string::npos) continue;
    const std::string key = Unquote(Trim(line.substr(0, eq)));
    const std::string value = Unquote(Trim(line.substr(eq + 1)));
    if (key.empty()) continue;
    // A key given twice keeps its last value as a string.
    store.strings[key] = value;
    char* end = nullptr;
    // errno is cleared so that an out-of-range number, which strtol clamps and marks with ERANGE,
    // is not kept as an integer.
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    // Only a value that is wholly a number becomes an integer: "42" and "-7" do, while "42ms" and
    // the empty value do not.
    if (!value.empty() && *end == '\0' && errno == 0) store.ints[key] = number;
  }
}

bool ReadSettingsText(const std::string& path, std::string& text, std::string& problem) {
  text.clear();
  struct stat st;
  const int fd = OpenSettingsFile(path, st, problem);
  if (fd < 0) {
    if (!problem.empty()) return false;
    if (errno == ENOENT) return true;
    problem = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes;
  const bool ok = ReadDescriptorHead(fd, static_cast<size_t>(kMaxSettingsFileBytes), bytes);
  // errno is saved before close, which may overwrite it.
  const int error = errno;
  ::close(fd);
  if (!ok) {
    problem = std::strerror(error);
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8Length(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned long code;
  // Lead bytes 0xC0 and 0xC1 fall to the last branch, which rules out overlong two-byte forms;
  // longer overlong forms are caught by the code-point check below.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    code = c & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // E0 80 80 decodes to 0 and ED A0 80 to 0xD800, and both are rejected here.
  if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (n == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  return n;
}

std::string Hex(unsigned char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Emits the high nibble, then the low one: 0x1B gives "0x1B".
  return std::string("0x") + kDigits[c >> 4] + kDigits[c & 15];
}

}  // namespace

std::string SettingsTextProblem(const std::string& text) {
  // The byte pass covers the whole text before any line is checked, so an encoding fault is
  // reported ahead of a syntax fault anywhere in the file.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8Length(text, i);
    // Only lead bytes are tested for control characters, since continuation bytes are all 0x80 or
    // above; the offset is that of the sequence's first byte.
    if (n == 0 || (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
      return "not a text file (byte " + Hex(c) + " at offset " + std::to_string(i) + ")";
    i += n;
  }
  std::istringstream lines(text);
  // Names before the first group share one set, and each group header starts a fresh one, so the
  // same name may appear in different groups.
  std::set<std::string> names;  // of the current group
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // The count runs before any line is skipped, so the reported number is the line's position in
    // the file, with blank lines and comments included.
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // line[0] is '[', so close is at least 1 and the length passed to substr below is valid.
      const size_t close = line.find(']');
      if (close == std::string::npos) return where + "a group name without ']'";
      if (Trim(line.substr(1, close - 1)).empty()) return where + "a group without a name";
      // After the ']' only a comment may follow, as in "[Group] # note".
      const std::string rest = Trim(line.substr(close + 1));
      if (!rest.empty() && rest[0] != '#' && rest[0] != ';')
        return where + "text after a group name";
      names.clear();
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return where + "no '=' in a setting";
    const std::string name = Trim(line.substr(0, eq));
    if (name.empty()) return where + "no name before '='";
    if (name.find('/') != std::string::npos) return where + "a '/' in the name '" + name + "'";
    if (!names.insert(name).second) return where + "the name '" + name + "' a second time";
  }
  return "";
}

bool WriteSettingsText(const std::string& path, const std::string& text) {
  // The text is written as given; it is not checked with SettingsTextProblem here.
  return WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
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
  // The buffer is sized to the cap, so a file that grew after fstat is still read only up to
  // kMaxSettingsFileBytes.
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
  // Parsing waits until the whole read has succeeded, so a failed read leaves the store untouched.
  ParseSettingsText(text, store);
  return true;
}

}  // namespace krv
