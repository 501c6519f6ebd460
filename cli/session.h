#pragma once
// One library with its editor state and plain seams, as the editor holds them: what the
// tool's library commands work on.

#include <string>
#include <vector>

#include "cli/commands.h"
#include "model/check.h"
#include "model/defaults.h"
#include "model/editor_fields.h"
#include "model/editor_state.h"
#include "model/library_diff.h"
#include "model/workspace.h"

namespace krvtool {

struct Session {
  krv::Library library;
  krv::EditorState editor;
  krv::PlainEditorFields fields{&library};
  StderrReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace ws{library, editor, fields, reporter, progress};

  Session() {
    krv::StartupLibrary(library);
    editor.firmwareVersion = kDefaultFirmware;
  }

  // The library file (or .syx of Download All) at path ("-": stdin); false after the error
  // was printed. The tempo field then shows the library's tempo, as the editor's page would.
  bool Read(const std::string& path) {
    LibraryRead how;
    how.firmware = editor.firmwareVersion;
    if (!ReadLibraryInput(path, library, "", &how)) return false;
    fromDevice = how.fromDevice;
    original = library;
    editor.inputs.typedTempo.reset();
    return true;
  }
  bool fromDevice = false;  // the library is what a device would hold (read from a .syx)
  krv::Library original;    // as Read found it
  bool dryRun = false;      // Write prints the differences from `original` instead
  // CheckAll as a save runs it; reports the first problem.
  int Check() {
    editor.inputs.typedTempo.reset();
    return krv::CheckAll(ws);
  }
  // The check of a save, then the file (or, for a dry run, the differences it would make):
  // kExitOk, kExitCheck or kExitFailure. With `before`, only a problem the edit brought in
  // is refused (see WriteLibraryOutput).
  int Write(const std::string& path, const std::vector<krv::CheckProblem>* before = nullptr) {
    return WriteLibraryOutput(path, library, editor.firmwareVersion, before,
                              dryRun ? &original : nullptr);
  }
};

struct EditedControl;
// Writes an edited library as Session::Write does (nothing when it is unchanged); once it is
// written (or would be), one line says when the operating mode leaves out what was just set
// on the `edited` controls.
int WriteWarned(Session& s, const std::string& path, const std::vector<krv::CheckProblem>& before,
                const std::vector<EditedControl>& edited);

// Prints the differences (text lines or --json) on stdout: kExitOk when there are none,
// kExitFailure otherwise, as diff(1) does.
int ReportDifferences(const std::vector<krv::LibraryDifference>& differences, bool json);

}  // namespace krvtool
