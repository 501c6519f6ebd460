/*
 * Writes and reads a small two-line file pairing a key with a notebook size. The first line is the
 * key with its line breaks turned to spaces, the second is width and height in decimal separated
 * by one space. The parser accepts only a file whose first line equals that flattened key and
 * whose two sides are in range.
 */
#include "files/notebook_size_file.h"

#include <algorithm>

namespace krv {

namespace {

// Both the writer and the parser flatten the key, so a key "a\nb" is written as "a b" and still
// matches when read back.
std::string OneLine(std::string key) {
  std::replace(key.begin(), key.end(), '\n', ' ');
  return key;
}

// A side: decimal digits from `pos`, at most five, in range; `pos` moves past them.
bool ReadSide(const std::string& text, size_t& pos, int* side) {
  const size_t start = pos;
  long value = 0;
  while (pos < text.size() && pos - start < 5 && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + (text[pos++] - '0');
  // Fails on no digits at all, or on a digit still waiting after five were read: "123456" stops at
  // 12345 with "6" next and is refused rather than split into two numbers.
  if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) return false;
  // Zero is refused, and so is anything past kLargestNotebookSide; leading zeros pass, so "007"
  // gives 7.
  if (value < 1 || value > kLargestNotebookSide) return false;
  *side = static_cast<int>(value);
  return true;
}

}  // namespace

std::string FormatNotebookSizeFile(const std::string& key, NotebookSize size) {
  return OneLine(key) + "\n" + std::to_string(size.width) + " " + std::to_string(size.height) +
         "\n";
}

bool ParseNotebookSizeFile(const std::string& text, const std::string& key, NotebookSize* size) {
  // An oversized text is refused before any scanning.
  if (text.size() > kNotebookSizeFileMax) return false;
  const size_t end = text.find('\n');
  if (end == std::string::npos || text.compare(0, end, OneLine(key)) != 0) return false;
  size_t pos = end + 1;
  NotebookSize read;
  if (!ReadSide(text, pos, &read.width)) return false;
  // Exactly one space must separate the sides; a tab or a second space fails.
  if (pos >= text.size() || text[pos++] != ' ') return false;
  if (!ReadSide(text, pos, &read.height)) return false;
  // The line ends the file, with or without its line break.
  if (pos < text.size() && !(text[pos] == '\n' && pos + 1 == text.size())) return false;
  *size = read;
  return true;
}

}  // namespace krv
