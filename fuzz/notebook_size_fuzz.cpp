// Fuzzes the reader of the editor's stored notebook size. The input's first line is the key
// the reader expects, the whole input the file. A size that reads is within its limits and
// writes back to a text that reads to the same size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/notebook_size_file.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string key = text.substr(0, text.find('\n'));
  krv::NotebookSize read;
  if (!krv::ParseNotebookSizeFile(text, key, &read)) return 0;
  Require(read.width >= 1 && read.width <= krv::kLargestNotebookSide);
  Require(read.height >= 1 && read.height <= krv::kLargestNotebookSide);
  krv::NotebookSize again;
  Require(krv::ParseNotebookSizeFile(krv::FormatNotebookSizeFile(key, read), key, &again));
  Require(again.width == read.width && again.height == read.height);
  return 0;
}
