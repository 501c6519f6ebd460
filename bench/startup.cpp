// Start-up benchmark: how long the editor takes from exec to an idle main window, next to
// a minimal wx frame program, and the editor's peak memory. Run it on a display, e.g.
//   xvfb-run -a build/bench/startup [runs [another build of the editor to compare]]
// Every program writes a line to the descriptor KRV_IDLE_FD names at its first idle event
// (the processor time it has used so far) and then quits (the editor with
// KRV_QUIT_WHEN_IDLE=1); the start-up is timed to that line, the whole run to the program's
// exit.
//
// The headline compares like with like: both programs without GTK's OpenGL probe
// (GDK_GL=disable) and without the accessibility bridge (NO_AT_BRIDGE=1), so the ratio
// is the editor's own work over a bare frame. The figures of both programs started as
// they are, with the environment as it comes, follow (the editor switches the probe off
// for itself, the minimal program keeps it). A third program, bench/widget_floor, shows the
// windows the editor shows at start-up and does nothing else: its ratio is the least any
// program opening such a window reaches here, and the editor's start-up is given against it
// first, in wall-clock time and in the processor time of each process to its first idle
// event (the latter hardly moves with the load of other programs on the machine; the
// X server's work and the waits for it are in the wall-clock figure only). The programs run
// in turn, one of each per round, so that a change of the machine's load touches them alike.

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Run {
  double idleSeconds = 0;     // exec to the first idle event
  double idleCpuSeconds = 0;  // the program's processor time to its first idle event
  double seconds = 0;         // exec to the exit
  long peakKb = 0;
  bool ok = false;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of `path` with `settings` (NAME=value) added to the environment.
Run RunOnce(const char* path, const std::vector<std::string>& settings) {
  Run r;
  int idle[2];
  if (pipe(idle) != 0) return r;
  const std::string idleFd = "KRV_IDLE_FD=" + std::to_string(idle[1]);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(idle[0]);
    for (const std::string& s : settings) putenv(const_cast<char*>(s.c_str()));
    putenv(const_cast<char*>(idleFd.c_str()));
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(idle[1]);
  if (pid < 0) {
    close(idle[0]);
    return r;
  }
  char line[32] = {};
  const ssize_t got = read(idle[0], line, sizeof line - 1);
  r.idleSeconds = SecondsSince(start);
  const bool signalled = got > 0;
  if (signalled) r.idleCpuSeconds = std::atoll(line) / 1e6;
  close(idle[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = SecondsSince(start);
  r.peakKb = usage.ru_maxrss;
  r.ok = signalled && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The runs of one program in one environment.
struct Series {
  Series(const char* p, std::vector<std::string> s, std::string forget = {})
      : path(p), settings(std::move(s)), forgetBefore(std::move(forget)) {}

  const char* path;
  std::vector<std::string> settings;
  // A file removed before each run (the editor's stored notebook size: a first start).
  std::string forgetBefore;
  std::vector<double> idleSeconds, idleCpuSeconds, seconds;
  long peakKb = 0;

  bool Add() {
    if (!forgetBefore.empty()) unlink(forgetBefore.c_str());
    const Run r = RunOnce(path, settings);
    if (!r.ok) return false;
    idleSeconds.push_back(r.idleSeconds);
    idleCpuSeconds.push_back(r.idleCpuSeconds);
    seconds.push_back(r.seconds);
    peakKb = std::max(peakKb, r.peakKb);
    return true;
  }
  double IdleMs() const { return Median(idleSeconds) * 1000; }
  double IdleCpuMs() const { return Median(idleCpuSeconds) * 1000; }
  double ExitMs() const { return Median(seconds) * 1000; }
  double PeakMb() const { return peakKb / 1024.0; }
};

}  // namespace

int main(int argc, char** argv) {
  // startup [RUNS [OTHER_EDITOR]]
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  if (!getenv("DISPLAY")) {
    std::fprintf(stderr, "No display: run it as  xvfb-run -a %s\n", argv[0]);
    return 2;
  }
  // A fresh settings store, the emulator in the MIDI lists (no "no device" messages to
  // answer), and the editor quits once its window is idle.
  char home[] = "/tmp/krv_bench_home_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  // The editor's cache (the notebook's size, stored at the first start) there too.
  const std::string cache = std::string(home) + "/.cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const std::string storedSize = cache + "/krv-editor/notebook-size";
  // The emulator keeps its memory beside the settings, not in the user's state folder.
  setenv("KRV_EMULATOR_MEMORY", (std::string(home) + "/emulator-memory").c_str(), 1);
  setenv("KRV_EMULATOR", "1", 1);
  setenv("KRV_QUIT_WHEN_IDLE", "1", 1);

  const std::vector<std::string> bare = {"GDK_GL=disable", "NO_AT_BRIDGE=1"};
  Series editor{KRV_EDITOR_PATH, bare}, minimal{MINIMAL_FRAME_PATH, bare};
  Series editorAsIs{KRV_EDITOR_PATH, {}}, minimalAsIs{MINIMAL_FRAME_PATH, {}};
  // From the second start on the editor knows its notebook's size and builds the pages
  // not on view when they come up; the first start builds and measures every page.
  Series editorFirst{KRV_EDITOR_PATH, bare, storedSize};
  // What GTK takes to show a window of the editor's kinds and numbers of windows.
  Series floor{WIDGET_FLOOR_PATH, bare};
  // Another build of the editor to set beside this one (e.g. the one before a change), run
  // in the same rounds; it keeps its notebook's size in its own cache folder, as the stored
  // size holds for one build only.
  const char* other = argc > 2 ? argv[2] : nullptr;
  std::vector<std::string> otherSettings = bare;
  otherSettings.push_back("XDG_CACHE_HOME=" + cache + "-other");
  Series otherEditor{other ? other : KRV_EDITOR_PATH, otherSettings};
  // The editor, the floor and the other editor run next to each other in every round.
  std::vector<Series*> all = {&editor, &floor, &minimal, &editorAsIs, &minimalAsIs, &editorFirst};
  if (other) all.insert(all.begin() + 2, &otherEditor);
  // Warm the file cache for both programs (and store the editor's notebook size).
  RunOnce(KRV_EDITOR_PATH, bare);
  if (other) RunOnce(other, otherSettings);
  RunOnce(MINIMAL_FRAME_PATH, bare);
  RunOnce(WIDGET_FLOOR_PATH, bare);
  for (int i = 0; i < runs; ++i)
    for (Series* s : all)
      if (!s->Add()) {
        std::fprintf(stderr, "a run of %s failed\n", s->path);
        return 1;
      }

  double load[3] = {};
  const int loads = getloadavg(load, 3);
  std::printf("runs: %d each, in turn, medians; load average %.2f %.2f %.2f\n", runs,
              loads > 0 ? load[0] : -1.0, loads > 1 ? load[1] : -1.0, loads > 2 ? load[2] : -1.0);
  // Besides the ratio of the medians, the median of each round's ratio: the two runs of a
  // round lie close in time, so a change of the machine's load between rounds cancels out.
  const auto roundRatio = [](const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
  };
  const auto against = [&](const char* name, const Series& s) {
    std::printf("  %s: wall clock %.1f ms, ratio %.3f (median of the rounds' ratios %.3f);\n", name,
                s.IdleMs(), s.IdleMs() / floor.IdleMs(),
                roundRatio(s.idleSeconds, floor.idleSeconds));
    std::printf("    processor time %.1f ms, ratio %.3f (median of the rounds' ratios %.3f)\n",
                s.IdleCpuMs(), s.IdleCpuMs() / floor.IdleCpuMs(),
                roundRatio(s.idleCpuSeconds, floor.idleCpuSeconds));
  };
  std::printf(
      "the editor against the bare program with its windows (bench/widget_floor, goal "
      "1.10 or less;\nthe floor: wall clock %.1f ms, processor time %.1f ms):\n",
      floor.IdleMs(), floor.IdleCpuMs());
  against("editor", editor);
  if (other) against(other, otherEditor);
  std::printf("both programs without the GL probe and the\n");
  std::printf("accessibility bridge (GDK_GL=disable NO_AT_BRIDGE=1):\n");
  std::printf("  ratio editor / minimal:          %.2f (goal 1.5 or less)\n",
              editor.IdleMs() / minimal.IdleMs());
  std::printf("  editor start-up to idle window:  %.1f ms (a first start: %.1f ms, ratio %.2f)\n",
              editor.IdleMs(), editorFirst.IdleMs(), editorFirst.IdleMs() / minimal.IdleMs());
  std::printf("  minimal wx frame program:        %.1f ms\n", minimal.IdleMs());
  std::printf(
      "  editor peak memory:              %.1f MB (goal 60 MB or less; a first start: %.1f MB)\n",
      editor.PeakMb(), editorFirst.PeakMb());
  std::printf("  minimal program peak memory:     %.1f MB\n", minimal.PeakMb());
  std::printf(
      "  a bare program with the windows the editor shows at start-up (no editor\n"
      "  work), against the minimal program: %.1f ms, ratio %.2f\n",
      floor.IdleMs(), floor.IdleMs() / minimal.IdleMs());
  std::printf("  to the exit: editor %.1f ms, minimal %.1f ms, ratio %.2f\n", editor.ExitMs(),
              minimal.ExitMs(), editor.ExitMs() / minimal.ExitMs());
  std::printf("as started, with the environment as it comes (the editor switches the GL\n");
  std::printf("probe off for itself, the minimal program keeps it):\n");
  std::printf(
      "  to the idle window: editor %.1f ms, %.1f MB; minimal %.1f ms, %.1f MB; ratio %.2f\n",
      editorAsIs.IdleMs(), editorAsIs.PeakMb(), minimalAsIs.IdleMs(), minimalAsIs.PeakMb(),
      editorAsIs.IdleMs() / minimalAsIs.IdleMs());
  std::string rm = std::string("rm -rf ") + home;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
