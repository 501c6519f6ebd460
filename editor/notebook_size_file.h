#pragma once
// The file in which the editor keeps its notebook's size between runs: the signature line,
// the key the size holds for (the program's build, the toolkit, theme and font), then the
// width and the height in pixels:
//   krv-editor notebook size
//   exe 14565120 1797150045; font Sans 10; ...
//   1054 298
// The editor replaces only a file that starts with the signature (files/own_file.h). Plain
// C++ with no wx, for the headless tests and the fuzz target.

#include <string>

namespace krv {

// No screen holds a larger notebook; a larger size is a damaged file.
constexpr int kLargestNotebookSide = 16384;
// The file's first line, by which the editor knows the file for its own.
constexpr char kNotebookSizeFileSignature[] = "krv-editor notebook size\n";
// A longer file is no size file.
constexpr size_t kNotebookSizeFileMax = 4096;

struct NotebookSize {
  int width = 0;
  int height = 0;
};

// The file's text for `size` under `key` (line breaks in the key become spaces).
std::string FormatNotebookSizeFile(const std::string& key, NotebookSize size);

// The size the text stores under `key`: false for another key, a text that is not the
// file's form, or a side outside 1..kLargestNotebookSide.
bool ParseNotebookSizeFile(const std::string& text, const std::string& key, NotebookSize* size);

}  // namespace krv
