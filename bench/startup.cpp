// Start-up benchmark: how long the editor takes from exec to an idle main window, next to
// a minimal wx frame program, and the editor's peak memory. Run it on a display, e.g.
//   xvfb-run -a build/bench/startup [runs]
// Both programs quit on their first idle event (the editor with KRV_QUIT_WHEN_IDLE=1).
// The editor switches GTK's OpenGL probe off for itself; the minimal program keeps it, so
// it is also timed without it, for a like-for-like figure.

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  long peakKb = 0, minimalPeakKb = 0;
  bool ok = false;
};

Run RunOnce(const char* path) {
  Run r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peakKb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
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
  setenv("KRV_EMULATOR", "1", 1);
  setenv("KRV_QUIT_WHEN_IDLE", "1", 1);

  std::vector<double> editor, minimal, minimalNoGl;
  long peakKb = 0, minimalPeakKb = 0, minimalNoGlPeakKb = 0;
  const char* const userGdkGl = getenv("GDK_GL");
  const std::string savedGdkGl = userGdkGl ? userGdkGl : "";
  RunOnce(KRV_EDITOR_PATH);  // warm the file cache for both
  RunOnce(MINIMAL_FRAME_PATH);
  for (int i = 0; i < runs; ++i) {
    const Run e = RunOnce(KRV_EDITOR_PATH);
    const Run m = RunOnce(MINIMAL_FRAME_PATH);
    setenv("GDK_GL", "disable", 1);
    const Run n = RunOnce(MINIMAL_FRAME_PATH);
    if (userGdkGl)
      setenv("GDK_GL", savedGdkGl.c_str(), 1);
    else
      unsetenv("GDK_GL");
    if (!e.ok || !m.ok || !n.ok) {
      std::fprintf(stderr, "a run failed (editor %d, minimal %d, minimal without GL %d)\n", e.ok,
                   m.ok, n.ok);
      return 1;
    }
    editor.push_back(e.seconds);
    minimal.push_back(m.seconds);
    minimalNoGl.push_back(n.seconds);
    peakKb = std::max(peakKb, e.peakKb);
    minimalPeakKb = std::max(minimalPeakKb, m.peakKb);
    minimalNoGlPeakKb = std::max(minimalNoGlPeakKb, n.peakKb);
  }
  const double e = Median(editor), m = Median(minimal), n = Median(minimalNoGl);
  std::printf("runs: %d (median)\n", runs);
  std::printf("editor start-up to idle window:  %.1f ms\n", e * 1000);
  std::printf("minimal wx frame program:        %.1f ms\n", m * 1000);
  std::printf("ratio editor / minimal:          %.2f (goal 1.5 or less)\n", e / m);
  std::printf("editor peak memory:              %.1f MB (goal under 60 MB)\n", peakKb / 1024.0);
  std::printf("minimal program peak memory:     %.1f MB\n", minimalPeakKb / 1024.0);
  std::printf("minimal program without the GL probe (GDK_GL=disable), as the editor runs:\n");
  std::printf("  start-up %.1f ms, ratio editor / it %.2f, peak memory %.1f MB\n", n * 1000, e / n,
              minimalNoGlPeakKb / 1024.0);
  std::string rm = std::string("rm -rf ") + home;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
