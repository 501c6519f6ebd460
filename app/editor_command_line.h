#pragma once
// The editor's own command line, read before anything of the toolkit starts: --help and
// --version print and end the program without opening a window, and a wrong command line
// is one line on standard error (exit 2), as for any command-line program.

#include <cstdio>

namespace krv {

// -1 when the editor is to start (with at most one LIBRARY); otherwise the exit code, after
// what is to be said was printed on `out` or `err`.
int EarlyCommandLine(int argc, char** argv, FILE* out, FILE* err);

}  // namespace krv
