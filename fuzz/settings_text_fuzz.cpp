// Fuzzes the check of the editor's settings store and the tool's reader of it: the input is
// the store's text. A refusal is one line that names the line of the text at fault, or says
// that it is no text; a text the check takes has no line without '=' outside its groups.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/require.h"
#include "model/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  krv::MemorySettings store;
  krv::ParseSettingsText(text, store);
  const std::string problem = krv::SettingsTextProblem(text);
  if (!problem.empty()) {
    Require(problem.find('\n') == std::string::npos);
    Require(problem.rfind("line ", 0) == 0 || problem.rfind("not a text file", 0) == 0);
    return 0;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#' || line[first] == ';' ||
        line[first] == '[')
      continue;
    Require(line.find('=') != std::string::npos && line.find('=') > first);
  }
  return 0;
}
