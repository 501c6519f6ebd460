/*
 * Turns play text into a list of PlayMove: NextWord cuts each line into words, each field is
 * checked against its range, and the first bad line ends the parse with its number in `problem`
 * and no moves kept. ReadPlayFile refuses a directory or a file over the size limit, then parses
 * the text and puts the path before any problem.
 */
#include "device/emulator_play.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "model/control_names.h"
#include "model/library.h"

namespace krv {
namespace {

// The next word of a line, or a quoted name; false at the end of the line or at a quote
// that is never closed.
bool NextWord(const std::string& line, size_t& at, std::string& word, bool& quoted) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
  if (at >= line.size()) return false;
  // A name may open with either quote, but it closes only at the same character, so 'Knob 3" is
  // never closed.
  quoted = line[at] == '\'' || line[at] == '"';
  if (quoted) {
    const size_t close = line.find(line[at], at + 1);
    if (close == std::string::npos) return false;
    word = line.substr(at + 1, close - at - 1);
    // The position moves past the closing quote, so the next word may follow it without a space.
    at = close + 1;
    return true;
  }
  const size_t end = line.find_first_of(" \t\r", at);
  word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  at = end == std::string::npos ? line.size() : end;
  return true;
}

bool Number(const std::string& word, int max, int& value) {
  // At most six digits keeps std::stoi within int, and signs or spaces are refused: "0000127"
  // fails even though its value is 127.
  if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(word);
  return value <= max;
}

}  // namespace

bool ParsePlayText(const std::string& text, std::vector<PlayMove>& moves, std::string& problem) {
  moves.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& what) {
    problem = "line " + std::to_string(number) + ": " + what;
    moves.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    size_t at = 0;
    std::string word;
    bool quoted = false;
    // Only an unquoted first word starting with '#' makes a comment; an unquoted word is never
    // empty here, so word[0] exists.
    if (!NextWord(line, at, word, quoted) || (!quoted && word[0] == '#')) continue;
    PlayMove move;
    // The default pause is set first and stays unless a fourth field replaces it.
    move.pauseMs = kDefaultPlayPauseMs;
    if (quoted || !Number(word, kGroupCount - 1, move.group))
      return fail("'" + word + "' is not a group (" + GroupSpanText() + ")");
    if (!NextWord(line, at, word, quoted)) return fail("a control is missing");
    // An unquoted word goes to FindControl only when it is all digits, so a name without quotes,
    // such as Knob, is no control.
    move.control = quoted || word.find_first_not_of("0123456789") == std::string::npos
                       ? FindControl(word)
                       : kNoSuchControl;
    // An ambiguous name gets its own message before the general test for a negative result.
    if (move.control == kAmbiguousControl)
      return fail("'" + word + "' names more than one control");
    if (move.control < 0) return fail("'" + word + "' is not a control (0-66 or a name in quotes)");
    if (!NextWord(line, at, word, quoted)) return fail("a value is missing");
    if (quoted || !Number(word, 127, move.value))
      return fail("'" + word + "' is not a value (0-127)");
    if (NextWord(line, at, word, quoted) &&
        (quoted || !Number(word, kMaxPlayPauseMs, move.pauseMs)))
      return fail("'" + word + "' is not a pause (0-60000 ms)");
    if (NextWord(line, at, word, quoted)) return fail("more than four fields");
    moves.push_back(move);
  }
  return true;
}

bool ReadPlayFile(const std::string& path, std::vector<PlayMove>& moves, std::string& problem) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    problem = path + ": " + std::strerror(EISDIR);
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = path + ": " + std::strerror(errno);
    return false;
  }
  // One byte past the limit is read: a file of exactly 1 MB passes, one of 1 MB + 1 byte leaves
  // gcount above the limit.
  std::string text(kMaxPlayFileBytes + 1, '\0');
  file.read(&text[0], static_cast<std::streamsize>(text.size()));
  // Only bad() means a failed read; a short file stops at its end, which sets failbit and eofbit
  // but is the usual case.
  if (file.bad()) {
    problem = path + ": cannot be read";
    return false;
  }
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > kMaxPlayFileBytes) {
    problem = path + ": longer than 1 MB, not a play file";
    return false;
  }
  if (!ParsePlayText(text, moves, problem)) {
    // The parse's problem already starts with "line N: ", giving "PATH: line N: WHAT".
    problem = path + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace krv
