/*
 * Writes and reads the text that keeps the notebook's size between runs. FormatNotebookSizeFile
 * writes the signature, the key on one line and "width height". ParseNotebookSizeFile checks the
 * length cap, the signature, the key line, two sides with one space between, and an end with at
 * most one line break. On any mismatch it returns false and leaves `*size` as it was. OneLine
 * turns line breaks into spaces in both functions, so a key written with line breaks still matches
 * when read.
 */
#include "editor/notebook_size_file.h"

#include <algorithm>

namespace krv {

namespace {

std::string OneLine(std::string key) {
  std::replace(key.begin(), key.end(), '\n', ' ');
  return key;
}

// A side: decimal digits from `pos`, at most five, in range; `pos` moves past them.
bool ReadSide(const std::string& text, size_t& pos, int* side) {
  const size_t start = pos;
  long value = 0;
  // Reads at most five digits, enough for kLargestNotebookSide, so `value` cannot overflow.
  while (pos < text.size() && pos - start < 5 && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + (text[pos++] - '0');
  // A sixth digit fails the read, as in "123456", instead of splitting into 12345 and 6. Zero
  // digits also fail.
  if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) return false;
  // "0" and "20000" are read but rejected here.
  if (value < 1 || value > kLargestNotebookSide) return false;
  *side = static_cast<int>(value);
  return true;
}

}  // namespace

std::string FormatNotebookSizeFile(const std::string& key, NotebookSize size) {
  return kNotebookSizeFileSignature + OneLine(key) + "\n" + std::to_string(size.width) + " " +
         std::to_string(size.height) + "\n";
}

bool ParseNotebookSizeFile(const std::string& text, const std::string& key, NotebookSize* size) {
  if (text.size() > kNotebookSizeFileMax) return false;
  const std::string signature = kNotebookSizeFileSignature;
  if (text.compare(0, signature.size(), signature) != 0) return false;
  const size_t start = signature.size();
  const size_t end = text.find('\n', start);
  if (end == std::string::npos || text.compare(start, end - start, OneLine(key)) != 0) return false;
  size_t pos = end + 1;
  NotebookSize read;
  if (!ReadSide(text, pos, &read.width)) return false;
  // Exactly one space separates the width from the height.
  if (pos >= text.size() || text[pos++] != ' ') return false;
  if (!ReadSide(text, pos, &read.height)) return false;
  // The line ends the file, with or without its line break.
  if (pos < text.size() && !(text[pos] == '\n' && pos + 1 == text.size())) return false;
  *size = read;
  return true;
}

}  // namespace krv
