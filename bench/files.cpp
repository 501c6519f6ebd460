// Library file operations: how long a read, a save (with its fsync), an import of a full
// sibling library and a summary export take, and what an undo step costs in time and a
// full undo history in memory; how long krvtool's apply takes and how much memory it needs
// for the largest tables. Prints figures; asserts nothing.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/library_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/defaults.h"

namespace {

template <typename F>
double MillisecondsPerRun(int runs, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) f();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / runs;
}

// 147 entries, the most a sibling library holds.
std::string FullSiblingLibrary() {
  std::string text = "[MANUF].Maker.\n[MODEL].Model.\n[COMMENTS].Bench.\n";
  for (int i = 0; i < krv::kMaxSiblingEntries; ++i) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "[K%02d][G%02d].03.00.01.03.00.00.00.00.7F.BN%02XVV.Entry %d.\n", i % 40, i / 40,
                  i % 128, i);
    text += line;
  }
  return text;
}

// Runs krvtool's apply of the table in `csvPath` on the library in `libPath`: its exit
// status, its wall time and its peak resident memory.
void BenchApply(const char* what, const std::string& csvPath, const std::string& libPath) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::execl(KRVTOOL_PATH, KRVTOOL_PATH, "apply", csvPath.c_str(), libPath.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("apply, %-44s %7.2f s %8.1f MB peak, exit %d\n", what, spent.count(),
              usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Tables of edits at the size apply takes (4 MB), and the largest it applies.
void BenchApplyTables(const std::string& dir, const std::string& libPath) {
  const std::string csv = dir + "/table.csv";
  std::string text = "group,control,channel\n";
  for (int i = 0; i < 524285; ++i) text += "all,all\n";
  WriteText(csv, text);
  BenchApply("524285 rows all,all under a header (4 MB):", csv, libPath);
  text.clear();
  while (text.size() + 11 <= (4u << 20)) text += "0,LFO,cc=1\n";
  WriteText(csv, text);
  BenchApply("381300 rows of one edit (4 MB):", csv, libPath);
  text.clear();
  for (int i = 0; i < 765; ++i) text += "all,all,toUsbOut=1\n";
  WriteText(csv, text);
  BenchApply("765 rows all,all,toUsbOut=1 (999855 edits):", csv, libPath);
  ::unlink(csv.c_str());
}

}  // namespace

int main() {
  char dir[] = "/tmp/krvbenchXXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  const std::string path = std::string(dir) + "/bench.krv";

  krv::Library lib;
  krv::EditorState ed;
  krv::LoadDefault(lib, ed);
  krv::PlainEditorFields fields(&lib);
  krv::RecordingReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace ws{lib, ed, fields, reporter, progress};

  const double save = MillisecondsPerRun(50, [&] { krv::WriteLibrary(ws, path); });
  const double read = MillisecondsPerRun(200, [&] { krv::ReadLibraryFile(path, lib, reporter); });
  const double serialize = MillisecondsPerRun(500, [&] { krv::SerializeLibrary(lib); });
  const std::string sibling = FullSiblingLibrary();
  const double import = MillisecondsPerRun(200, [&] { krv::ImportSiblingText(ws, sibling); });
  const double summary =
      MillisecondsPerRun(200, [&] { krv::SummaryText(lib, path, "2026-01-01"); });

  std::printf("save (check, image, temp file, fsync, rename): %8.3f ms\n", save);
  std::printf("read (file, parse):                           %8.3f ms\n", read);
  std::printf("image of the library only:                    %8.3f ms\n", serialize);
  std::printf("import of %d sibling entries:                %8.3f ms\n", krv::kMaxSiblingEntries,
              import);
  std::printf("summary text:                                 %8.3f ms\n", summary);
  std::printf("messages during the runs: %zu\n", reporter.messages.size());

  // The undo history at its bounds: first steps that change one field of one control, then
  // steps that each replace the whole library (texts as long as the file keeps them).
  for (auto& group : lib.lcdText)
    for (auto& text : group) text.assign(krv::kLcdTextLength, 'L');
  for (auto& name : lib.groupNames) name.assign(krv::kGroupNameLength, 'N');
  int n = 0;
  const int steps = static_cast<int>(krv::kUndoStepLimit);
  const double step = MillisecondsPerRun(steps, [&] {
    krv::RecordChange(lib, ed, "Bench");
    krv::RecordAt(lib, n % krv::kGroupCount, 8).setMaxValue(n % 128);
    ++n;
  });
  ed.undo.Settle(lib);
  std::printf("undo step of one field (library kept, reduced): %6.3f ms\n", step);
  std::printf("undo history, %zu one-field steps:            %8.3f MB\n", ed.undo.UndoCount(),
              ed.undo.Bytes() / 1e6);
  ed.undo.Clear();
  krv::Library other;
  krv::StartupLibrary(other);
  const double whole = MillisecondsPerRun(steps, [&] {
    krv::PendingStep pending(lib, ed, "Bench");
    std::swap(lib, other);
    pending.Commit(lib, ed);
  });
  std::printf("undo step of a whole library:                 %8.3f ms\n", whole);
  std::printf("undo history, whole-library steps: %zu kept,    %8.3f MB (bound %.1f MB)\n",
              ed.undo.UndoCount(), ed.undo.Bytes() / 1e6, krv::kUndoByteLimit / 1e6);

  krv::LoadDefault(lib, ed);
  krv::WriteLibrary(ws, path);
  BenchApplyTables(dir, path);

  ::unlink(path.c_str());
  ::rmdir(dir);
  return 0;
}
