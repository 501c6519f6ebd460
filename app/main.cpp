// Entry point of the editor: its own command line first, then the toolkit.
#include <cstdio>

#include "app/editor_command_line.h"
#include "app/krv_app.h"
#include "files/file_ops.h"

wxIMPLEMENT_APP_NO_MAIN(KRVApp);

int main(int argc, char** argv) {
  krv::IgnoreFileSizeSignal();
  const int exitCode = krv::EarlyCommandLine(argc, argv, stdout, stderr);
  if (exitCode >= 0) return exitCode;
  return wxEntry(argc, argv);
}
