// Entry point of the editor: its own command line first, then the toolkit.
#include <cstdio>

#include "app/editor_command_line.h"
#include "app/krv_app.h"
#include "files/file_ops.h"

wxIMPLEMENT_APP_NO_MAIN(KRVApp);

int main(int argc, char** argv) {
  krv::IgnoreFileSizeSignal();
  // The command line is read here, once; the application starts with what it named.
  std::vector<std::string> libraries;
  const int exitCode = krv::EarlyCommandLine(argc, argv, stdout, stderr, &libraries);
  if (exitCode >= 0) return exitCode;
  wxApp::SetInstance(new KRVApp(argc > 0 ? argv[0] : "krv-editor", std::move(libraries)));
  return wxEntry(argc, argv);
}
