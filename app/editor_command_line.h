#pragma once
// The editor's own command line, read before anything of the toolkit starts: --help and
// --version print and end the program without opening a window, and an unknown option is
// one line on standard error (exit 2), as for any command-line program. The libraries named
// go to the editor's start-up; more than one, it shows the usage and says in a box that it
// cannot parse the command line, then goes on without a file: a file manager that passes
// two files shows nobody the standard error.

#include <cstdio>
#include <string>
#include <vector>

namespace krv {

// -1 when the editor is to start, with the LIBRARY arguments in `libraries` (when given);
// otherwise the exit code, after what is to be said was printed on `out` or `err`.
int EarlyCommandLine(int argc, char** argv, FILE* out, FILE* err,
                     std::vector<std::string>* libraries = nullptr);

}  // namespace krv
