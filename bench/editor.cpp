// The editor in process, with its real windows (run under xvfb-run):
//
//   editor               shows every control of a group on each of the five pages, one
//                        control and an eight-control selection at a time, and prints the
//                        median and the maximum time of ShowCurrentControl (goal: at most
//                        16 ms, one frame at 60 Hz); a page's first showing counts as a
//                        showing (the page switch and the refresh after it), against each
//                        page shown again; every page is built at start-up
//   editor --lazy        the same from a home in which this program stored the editor's
//                        notebook's size at an earlier start: only the first page is built
//                        at start-up, the others while the editor is idle (each idle event
//                        that builds one is timed), and the pages not built by the first
//                        showing are built in it
//
// Both also time the editor's work between showings, each idle event and each of the
// window's frames: a click that comes meanwhile waits for the one under way.
//   editor --transfers   also Download All and Upload All started from the editor's
//                        buttons against the emulator paced at the DIN MIDI rate (about
//                        five minutes), against the time the wire itself needs; Cancel
//                        during Download All; and the time from a click during Download
//                        All (on the front panel, a page, a menu) to its handling
//   editor --clicks      only the clicks during Download All (about a minute)
//
// The settings store lives in a temporary home directory; nothing of the user's changes.

#include <gtk/gtk.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <wx/evtloop.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "bench/x_hand.h"
#include "device/emulator.h"
#include "device/offline_mode.h"
#include "device/transfers.h"
#include "editor/editor_panel.h"
#include "model/defaults.h"
#include "panel/krv_view.h"

wxIMPLEMENT_APP_NO_MAIN(KRVApp);

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The work between showings, while `g_between` is set: each idle event and each of the
// window's frames (events, styles, layout, drawing), wall clock and processor time.
struct Between {
  std::vector<double> idle, idleCpu, frames, frameCpu;
  std::vector<Clock::time_point> frameStarts;
  Clock::time_point frameStart;
  double frameCpuStart = 0;
};
Between* g_between = nullptr;

double ThreadCpuMs();
void TimeFrames();

void Pump() {
  TimeFrames();
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    const Clock::time_point start = Clock::now();
    const double cpu = ThreadCpuMs();
    wxTheApp->ProcessIdle();
    if (g_between) {
      g_between->idle.push_back(Ms(Clock::now() - start));
      g_between->idleCpu.push_back(ThreadCpuMs() - cpu);
    }
    wxYield();
  }
}

// Times every frame of the main window's frame clock, from its first phase to the end of
// its last (after whoever else handles that one), from the time the window has one.
void TimeFrames() {
  static bool timed = false;
  wxWindow* window = wxTheApp->GetTopWindow();
  if (timed || !window) return;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(static_cast<GtkWidget*>(window->GetHandle()));
  if (!clock) return;
  timed = true;
  // The first phase a frame runs starts it (a frame runs only the phases asked for).
  for (const char* phase : {"flush-events", "before-paint", "update", "layout", "paint"})
    g_signal_connect(clock, phase, G_CALLBACK(+[](GdkFrameClock*, gpointer) {
                       if (!g_between || g_between->frameStart != Clock::time_point()) return;
                       g_between->frameStart = Clock::now();
                       g_between->frameCpuStart = ThreadCpuMs();
                     }),
                     nullptr);
  g_signal_connect_after(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer) {
                           if (!g_between || g_between->frameStart == Clock::time_point()) return;
                           g_between->frames.push_back(Ms(Clock::now() - g_between->frameStart));
                           g_between->frameStarts.push_back(g_between->frameStart);
                           g_between->frameCpu.push_back(ThreadCpuMs() - g_between->frameCpuStart);
                           g_between->frameStart = Clock::time_point();
                         }),
                         nullptr);
}

// The report of the wait that Cancel ended, answered OK; notes when it came.
class TimedReport : public wxExpectModalBase<wxMessageDialog> {
 public:
  explicit TimedReport(Clock::time_point* at) : m_at(at) {}

 protected:
  int OnInvoked(wxMessageDialog*) const override {
    *m_at = Clock::now();
    return wxID_OK;
  }

 private:
  Clock::time_point* m_at;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void PrintTimes(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-46s %4zu shows  median %6.2f ms  max %6.2f ms\n", what, times.size(),
              times[times.size() / 2], times.back());
}

void ShowControls(KRVApp& app) {
  krv::EditorState& ed = app.EditorState();
  ed.currentGroup = 3;
  std::vector<double> single, multi, all;
  // The processor time of the showing thread: on a shared machine a wall-clock outlier
  // whose processor time is not one is time the thread waited for a core.
  std::vector<double> cpu;
  // The slowest showings, where they were: outliers are looked for there.
  struct Slow {
    double ms;
    int page, control;
    bool several;
  };
  std::vector<Slow> slowest;
  std::vector<double> firstShowings, firstCpu;
  int builtThen = 0;
  for (int page = 0; page < 5; ++page) {
    const bool built = app.Editor()->PageBuilt(page);
    const Clock::time_point switched = Clock::now();
    const double cpuSwitched = ThreadCpuMs();
    app.Editor()->Notebook()->SetSelection(page);
    if (page > 0) {
      // The page comes up and shows the current control, as a click on its tab does.
      app.Editor()->ShowCurrentControl();
      const double ms = Ms(Clock::now() - switched);
      firstShowings.push_back(ms);
      firstCpu.push_back(ThreadCpuMs() - cpuSwitched);
      builtThen += built ? 0 : 1;
      all.push_back(ms);
      slowest.push_back({ms, page, -1 - ed.currentControl, false});
    }
    Pump();
    for (int c = 0; c <= krv::kLastControl; ++c) {
      // A click: one control, then the same control within a selection of eight.
      for (bool several : {false, true}) {
        ed.selection.clear();
        if (several)
          for (int k = 0; k < 7; ++k) ed.selection.push_back(8 + (c + k) % 32);
        ed.selection.push_back(c);
        ed.currentControl = c;
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        app.Editor()->ResetTemplateSelector();
        app.Editor()->ShowCurrentControl();
        const double ms = Ms(Clock::now() - start);
        cpu.push_back(ThreadCpuMs() - cpuStart);
        (several ? multi : single).push_back(ms);
        all.push_back(ms);
        slowest.push_back({ms, page, c, several});
        Pump();  // the repaint the click causes, outside the measured call
      }
    }
  }
  // Each page coming up again, built and shown before: what any page switch costs.
  std::vector<double> laterShowings;
  for (int page = 1; page < 5; ++page) {
    const Clock::time_point switched = Clock::now();
    app.Editor()->Notebook()->SetSelection(page);
    app.Editor()->ShowCurrentControl();
    laterShowings.push_back(Ms(Clock::now() - switched));
    Pump();
  }
  PrintTimes("ShowCurrentControl, one control", single);
  PrintTimes("ShowCurrentControl, eight selected", multi);
  PrintTimes("ShowCurrentControl, all five pages", all);
  PrintTimes("  its processor time (this thread)", cpu);
  PrintTimes("  of which first showings of a page", firstShowings);
  PrintTimes("    their processor time", firstCpu);
  std::printf("%-46s %4d\n", "    pages built in them", builtThen);
  PrintTimes("a page shown again (switch and refresh)", laterShowings);
  std::sort(slowest.begin(), slowest.end(),
            [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
  std::printf("slowest:");
  for (size_t i = 0; i < 5 && i < slowest.size(); ++i)
    std::printf("  %.2f ms (page %d, %s%d%s)", slowest[i].ms, slowest[i].page,
                slowest[i].control < 0 ? "built, control " : "control ",
                slowest[i].control < 0 ? -1 - slowest[i].control : slowest[i].control,
                slowest[i].several ? ", eight" : "");
  std::printf("\n");
}

// Runs the event loop, as the program's main loop does, until the device operation that
// runs beside the window has ended.
void RunWhileTransfer(KRVApp& app) {
  if (!app.TransferRunning()) return;
  wxGUIEventLoop loop;
  wxTimer check;
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!app.TransferRunning()) loop.Exit();
  });
  check.Start(2);
  loop.Run();
}

// Clicks during a Download All, as a person clicks: a hand of its own on the X server's
// pointer moves to a place, in turn the front panel, a field of the page on view and the
// menu bar, and clicks there, a click every 100 to 180 ms (no hand clicks faster), the
// first 100 ms after the click on Download All at the soonest. Each click is timed from the
// moment the hand presses the button to the moment the window's thread takes the press up
// (the toolkit's dispatch of it: while a transfer runs the page and the menu bar are
// disabled and drop the click there, and the front panel ignores it), and so is the window
// thread's processor time meanwhile: a wait the thread spent on a processor is the editor's
// own work, the rest a wait for a processor, for the X server or for the lock.
class ClickTimer {
 public:
  struct Target {
    const char* what;
    wxPoint at;  // on the screen
    std::vector<double> ms;
  };
  // `running`: whether the transfer still runs (asked on the window's thread as a press is
  // taken up; one taken up after the end is marked).
  ClickTimer(std::vector<Target> targets, std::function<bool()> running)
      : m_targets(std::move(targets)), m_running(std::move(running)) {
    s_timer = this;
    pthread_getcpuclockid(pthread_self(), &m_windowClock);
    gdk_event_handler_set(OnEvent, nullptr, nullptr);
  }
  ~ClickTimer() {
    // GTK's own handler again (what it sets is gtk_main_do_event itself).
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
    s_timer = nullptr;
  }
  // Presses the window's thread has not taken up yet.
  bool Outstanding() {
    const std::lock_guard<std::mutex> guard(m_mutex);
    return !m_pressed.empty();
  }
  const wxPoint& Place(long n) const {
    return m_targets[static_cast<size_t>(n) % m_targets.size()].at;
  }
  // On the clicking thread, as the hand presses the button for click n.
  void Pressing(long n) {
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_pressed.push_back(
        {Clock::now(), WindowCpuMs(), &m_targets[static_cast<size_t>(n) % m_targets.size()]});
  }
  void Print() {
    std::printf("%-46s %4zu clicks, %zu not taken up\n", "", Clicks(), m_pressed.size());
    for (Target& t : m_targets) {
      if (t.ms.empty()) continue;
      PrintTimes(t.what, t.ms);
      std::vector<double> sorted = t.ms;
      std::sort(sorted.begin(), sorted.end());
      std::printf("%-46s 99%% %6.2f ms  99.9%% %6.2f ms\n", "", sorted[sorted.size() * 99 / 100],
                  sorted[sorted.size() * 999 / 1000]);
    }
    std::sort(m_slowest.begin(), m_slowest.end(),
              [](const Slow& a, const Slow& b) { return a.wall > b.wall; });
    std::printf("  slowest, the window thread's processor time meanwhile:");
    for (size_t i = 0; i < 5 && i < m_slowest.size(); ++i)
      std::printf("  %.1f ms (%.1f%s)", m_slowest[i].wall, m_slowest[i].cpu,
                  m_slowest[i].afterEnd ? ", taken up after the end" : "");
    std::printf("\n");
  }

 private:
  size_t Clicks() const {
    size_t n = 0;
    for (const Target& t : m_targets) n += t.ms.size();
    return n;
  }
  // Every event of the window's thread passes here on its way to GTK: the left button's
  // presses, in the order the hand made them, are the hand's.
  static void OnEvent(GdkEvent* event, gpointer) {
    if (s_timer && event->type == GDK_BUTTON_PRESS && event->button.button == 1) s_timer->TakenUp();
    gtk_main_do_event(event);
  }
  void TakenUp() {
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (m_pressed.empty()) return;
    const Pressed p = m_pressed.front();
    m_pressed.erase(m_pressed.begin());
    const double wall = Ms(Clock::now() - p.at);
    p.target->ms.push_back(wall);
    m_slowest.push_back({wall, WindowCpuMs() - p.cpu, !m_running()});
  }
  double WindowCpuMs() const {
    timespec t{};
    clock_gettime(m_windowClock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  }

  struct Pressed {
    Clock::time_point at;
    double cpu;
    Target* target;
  };
  struct Slow {
    double wall, cpu;
    bool afterEnd;
  };
  static ClickTimer* s_timer;
  std::vector<Target> m_targets;
  std::function<bool()> m_running;
  clockid_t m_windowClock{};
  std::mutex m_mutex;
  std::vector<Pressed> m_pressed;
  std::vector<Slow> m_slowest;
};
ClickTimer* ClickTimer::s_timer = nullptr;

// A user's pause before the next command, as after the Cancel runs above, which start one
// transfer as the last ends: the editor idle until its pages are built and styled again
// (the window styles them while idle, one page per frame, and not while a transfer runs),
// at most 2 s.
void Pause(KRVApp& app) {
  wxGUIEventLoop loop;
  wxTimer check;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(2);
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (app.Editor()->PagesReady() || Clock::now() > end) loop.Exit();
  });
  check.Start(10);
  loop.Run();
}

// The middle of a window on the screen.
wxPoint MiddleOf(const wxWindow* window) {
  const wxRect r = window->GetScreenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void ClicksDuringDownloadAll(KRVApp& app) {
  XHand hand;
  if (!hand.Connected()) {
    std::printf("clicks during Download All: no X server to click on\n");
    return;
  }
  wxWindow* page = app.Editor()->Notebook()->GetCurrentPage();
  wxWindow* field = page;  // the page's first field, or the page
  for (wxWindow* child : page->GetChildren())
    if (child->IsShown() && child->AcceptsFocus() && child->GetSize().x > 0) {
      field = child;
      break;
    }
  const wxRect bar = app.Frame()->GetMenuBar()->GetScreenRect();
  std::vector<ClickTimer::Target> targets;
  targets.push_back({"  on the front panel", MiddleOf(app.View()), {}});
  targets.push_back({"  on a field of the page on view", MiddleOf(field), {}});
  targets.push_back({"  on the menu bar", {bar.x + 25, bar.y + bar.height / 2}, {}});
  ClickTimer timer(std::move(targets), [&app] { return app.TransferRunning(); });
  // From the moment the click on Download All has been handled (the transfer runs beside
  // the window) until the transfer has ended; the frames meanwhile too.
  std::atomic<bool> clicking{false}, stop{false};
  std::thread clicker([&] {
    long n = 0;
    while (!stop && !clicking) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    while (!stop && clicking) {
      const wxPoint& at = timer.Place(n);
      hand.MoveTo(at.x, at.y);
      // The hand comes to rest, then clicks.
      std::this_thread::sleep_for(std::chrono::milliseconds(40 + 7 * (n % 5)));
      timer.Pressing(n);
      hand.Click();
      std::this_thread::sleep_for(std::chrono::milliseconds(60 + 11 * (n % 7)));
      ++n;
    }
  });
  Between frames;
  g_between = &frames;
  Clock::time_point started, ended;
  wxWindow* button = wxWindow::FindWindowById(ID_DOWNLOAD_ALL_BUTTON, app.Editor());
  wxCommandEvent click(wxEVT_BUTTON, ID_DOWNLOAD_ALL_BUTTON);
  click.SetEventObject(button);
  wxTEST_DIALOG(
      {
        started = Clock::now();
        button->GetEventHandler()->ProcessEvent(click);
        clicking = true;
        RunWhileTransfer(app);
        clicking = false;
        ended = Clock::now();
      },
      wxExpectModal<wxMessageDialog>(wxID_NO), wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
  stop = true;
  clicker.join();
  Pump();
  for (int i = 0; i < 30 && timer.Outstanding(); ++i) {
    wxMilliSleep(10);
    Pump();
  }
  g_between = nullptr;
  std::printf("clicks during Download All, pressed to taken up (goal: under 16 ms)\n");
  timer.Print();
  if (!frames.frames.empty()) {
    std::printf("%-46s %.2f ms\n", "  the frame that greys the editor out", frames.frames.front());
    PrintTimes("  the window's frames, to the pages restyled after", frames.frames);
    std::printf("  frames over 12 ms, from the start of Download All:");
    for (size_t i = 0; i < frames.frames.size(); ++i)
      if (frames.frames[i] > 12)
        std::printf("  %.0f ms: %.1f ms%s", Ms(frames.frameStarts[i] - started), frames.frames[i],
                    frames.frameStarts[i] > ended ? " (after its end)" : "");
    std::printf("\n");
  }
}

// Download All and Upload All from the buttons, the question about the globals answered
// No (and the offer to read the device first, before the first Download All), against
// the emulator paced at the DIN rate by the editor's own clock.
void Transfers(KRVApp& app, bool clicksOnly) {
  krv::KorvaneEmulator* device = app.Emulator();
  if (!device) {
    std::printf("no emulator offered\n");
    return;
  }
  wxTEST_DIALOG(krv::ConnectDevice(app.DeviceLink()), wxExpectAny(wxID_OK).Optional());
  Pump();
  if (!app.Link().connected) {
    std::printf("the emulator did not answer\n");
    return;
  }
  device->SetClock(&app.DeviceLink().clock);
  device->SetPacing(krv::kDinBytesPerSecond);
  krv::LoadDefault(app.Library(), app.EditorState());
  app.Editor()->Notebook()->SetSelection(3);
  Pump();
  if (clicksOnly) {
    Pause(app);
    ClicksDuringDownloadAll(app);
    device->SetClock(nullptr);
    return;
  }
  const auto run = [&](int buttonId, const char* what) {
    const int64_t to = device->bytesToDevice, from = device->bytesFromDevice;
    wxWindow* button = wxWindow::FindWindowById(buttonId, app.Editor());
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(button);
    const Clock::time_point start = Clock::now();
    wxTEST_DIALOG(
        {
          button->GetEventHandler()->ProcessEvent(click);
          RunWhileTransfer(app);
        },
        wxExpectModal<wxMessageDialog>(wxID_NO),
        wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
    const double elapsed = Ms(Clock::now() - start) / 1000.0;
    const double wire =
        static_cast<double>(device->bytesToDevice - to + device->bytesFromDevice - from) /
        krv::kDinBytesPerSecond;
    std::printf("%-46s elapsed %7.2f s  wire limit %7.2f s  ratio %.3f\n", what, elapsed, wire,
                elapsed / wire);
  };
  run(ID_DOWNLOAD_ALL_BUTTON, "Download All from the button, DIN paced");
  run(ID_UPLOAD_ALL_BUTTON, "Upload All from the button, DIN paced");

  // Cancel, clicked a second into a Download All: the time from the click to the end of
  // the wait it cancels (when the transfer reports that wait), against the wait's tick of
  // 1 ms; the time to the end of the whole command (the report answered at once, the
  // editor refreshed); and the bytes sent to the device after the click (none: no
  // request starts after Cancel). Several runs, the click landing at different points.
  std::vector<double> toStop, toEnd;
  int64_t bytesAfter = 0;
  for (int i = 0; i < 5; ++i) {
    Clock::time_point clicked, reported;
    int64_t bytesAtClick = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxWindow* cancel = wxWindow::FindWindowById(ID_CANCEL_BUTTON, app.Editor());
      wxCommandEvent click(wxEVT_BUTTON, ID_CANCEL_BUTTON);
      click.SetEventObject(cancel);
      clicked = Clock::now();
      bytesAtClick = device->bytesToDevice;
      cancel->GetEventHandler()->ProcessEvent(click);
    });
    timer.StartOnce(1000 + 37 * i);
    wxWindow* button = wxWindow::FindWindowById(ID_DOWNLOAD_ALL_BUTTON, app.Editor());
    wxCommandEvent click(wxEVT_BUTTON, ID_DOWNLOAD_ALL_BUTTON);
    click.SetEventObject(button);
    wxTEST_DIALOG(
        {
          button->GetEventHandler()->ProcessEvent(click);
          RunWhileTransfer(app);
        },
        wxExpectModal<wxMessageDialog>(wxID_NO), TimedReport(&reported));
    const Clock::time_point ended = Clock::now();
    if (clicked == Clock::time_point() || reported == Clock::time_point()) continue;
    toStop.push_back(Ms(reported - clicked));
    toEnd.push_back(Ms(ended - clicked));
    bytesAfter = std::max(bytesAfter, device->bytesToDevice - bytesAtClick);
  }
  if (!toStop.empty()) {
    std::sort(toStop.begin(), toStop.end());
    std::sort(toEnd.begin(), toEnd.end());
    std::printf("%-46s %4zu runs   median %6.2f ms  max %6.2f ms (tick 1 ms)\n",
                "Cancel during Download All, click to stop", toStop.size(),
                toStop[toStop.size() / 2], toStop.back());
    std::printf("%-46s %4zu runs   median %6.2f ms  max %6.2f ms\n",
                "  click to the end of the command", toEnd.size(), toEnd[toEnd.size() / 2],
                toEnd.back());
    std::printf("%-46s %lld\n", "  bytes sent to the device after the click",
                static_cast<long long>(bytesAfter));
  }
  Pause(app);
  ClicksDuringDownloadAll(app);
  device->SetClock(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool clicksOnly = mode == "--clicks";
  const bool transfers = mode == "--transfers" || clicksOnly, lazy = mode == "--lazy";
  // --store-size: the first start of --lazy, in the home its parent made.
  const bool storeOnly = mode == "--store-size";
  char home[] = "/tmp/krv_editor_bench_XXXXXX";
  if (!storeOnly) {
    if (!mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), 1);
    // The emulator keeps its memory beside the settings, not in the user's state folder.
    setenv("KRV_EMULATOR_MEMORY", (std::string(home) + "/emulator-memory").c_str(), 1);
    // The emulator in the MIDI lists: no "no device" notices to answer, and a device to
    // transfer to.
    if (!getenv("KRV_EMULATOR")) setenv("KRV_EMULATOR", "1", 1);
  }
  if (lazy) {
    // This program once before in the same home, which stores the notebook's size under
    // its own key (the size holds for one executable).
    const std::string store = std::string("'") + argv[0] + "' --store-size >/dev/null 2>&1";
    if (std::system(store.c_str()) != 0) std::printf("the first start failed\n");
  }
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) return 1;
  delete wxLog::SetActiveTarget(new wxLogStderr);
  KRVApp& app = wxGetApp();
  // The preset library lies beside the editor, not beside the benchmark: its missing-file
  // notice is answered.
  wxTEST_DIALOG(app.Startup({"editor"}), wxExpectAny(wxID_OK).Optional());
  Between between;
  g_between = &between;
  if (lazy) {
    // The idle events after the start, each timed, until no page is left to build.
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
      bool all = true;
      for (int page = 0; page < 5; ++page) all = all && app.Editor()->PageBuilt(page);
      if (all) break;
      const Clock::time_point start = Clock::now();
      wxTheApp->ProcessIdle();
      steps.push_back(Ms(Clock::now() - start));
    }
    if (!steps.empty()) PrintTimes("idle events until every page is built", steps);
  }
  Pump();
  if (storeOnly) {
    app.Frame()->Destroy();
    Pump();
    app.Shutdown();
    wxEntryCleanup();
    return 0;
  }
  // Offline with the newest firmware and a full library: every field of every page is in
  // force and has something to show.
  wxTEST_DIALOG(krv::SetOfflineMode(app.DeviceLink(), true), wxExpectAny(wxID_OK).Optional());
  krv::LoadDefault(app.Library(), app.EditorState());
  if (!clicksOnly) ShowControls(app);
  g_between = nullptr;
  if (!clicksOnly) {
    PrintTimes("idle events after the start", between.idle);
    PrintTimes("  their processor time", between.idleCpu);
  }
  if (!between.frames.empty() && !clicksOnly) {
    PrintTimes("frames of the window after the start", between.frames);
    PrintTimes("  their processor time", between.frameCpu);
  }
  if (transfers) {
    krv::SetOfflineMode(app.DeviceLink(), false);
    Transfers(app, clicksOnly);
  }
  app.Frame()->Destroy();
  Pump();
  app.Shutdown();
  wxEntryCleanup();
  wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
  return 0;
}
