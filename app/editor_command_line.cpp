/*
 * Reads the arguments once, from left to right. --help or -h, and --version, print to `out` and
 * return 0; any other argument starting with a dash prints one line to `err` and returns 2. Every
 * other argument is collected as a library, and -1 tells the caller to start the editor. After
 * "--", every argument counts as a library, even one starting with a dash.
 */
#include "app/editor_command_line.h"

#include <string>

#ifndef KRV_VERSION
// When the build defines no version, --version prints "krv-editor 0".
#define KRV_VERSION "0"
#endif

namespace krv {

int EarlyCommandLine(int argc, char** argv, FILE* out, FILE* err,
                     std::vector<std::string>* libraries) {
  // The list is cleared first, so it holds only this call's libraries.
  if (libraries) libraries->clear();
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "--help" || a == "-h")) {
      std::fputs(
          "usage: krv-editor [LIBRARY]\n"
          "  Edit what every control of the Korvane sends, and exchange libraries with it.\n\n"
          "  LIBRARY     a library file (.krv) to open, or a Lorrisant text library (.lrs)\n"
          "              to import as a new, unsaved library\n"
          "  -h, --help  this text\n"
          "  --version   the program's version\n\n"
          "krvtool does the same work from the command line (krvtool --help).\n",
          out);
      return 0;
    } else if (!optionsEnded && a == "--version") {
      std::fprintf(out, "krv-editor %s\n", KRV_VERSION);
      return 0;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      std::fprintf(err, "krv-editor: unknown option '%s' (see 'krv-editor --help')\n", a.c_str());
      return 2;
    } else if (libraries) {
      libraries->push_back(a);
    }
  }
  return -1;
}

}  // namespace krv
