// Hearing the device, in process with the editor's real windows (run under xvfb-run; it
// answers its own start-up notices, so it runs unattended):
//
//   - MatchMessage: the time to find the controls of one message in one group (67
//     controls) and in every group of the library (21 groups, 1302 group controls and the
//     5 transport buttons); goal: under 50 us a message over the whole library;
//   - Follow the device: from a message arriving at the port (queued at the emulator's
//     input) to its control made the current one, over 1000 messages; goal: at most
//     16 ms. Beside it the editor's own processor time over the same span, the time to the
//     panel's next paint, and a bare timer of the listener's period as the machine's floor;
//   - the MIDI monitor fed 1000 messages a second for 10 s: messages lost from its count
//     (goal: none), the processor time it takes, and the time a real mouse click on the
//     window waits to be handled meanwhile (goal: under 50 ms), next to the same click
//     with nothing arriving.
//
// Wall-clock figures on a shared machine are noisy: compare figures of the same run.

#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "app/midi_listening.h"
#include "device/emulator.h"
#include "device/transfers.h"
#include "dialogs/midi_monitor_window.h"
#include "editor/editor_panel.h"
#include "model/control_message.h"
#include "model/defaults.h"
#include "panel/krv_view.h"

wxIMPLEMENT_APP_NO_MAIN(KRVApp);

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    wxYield();
  }
}

void PrintTimes(const char* what, std::vector<double> times, const char* unit) {
  if (times.empty()) {
    std::printf("%-52s no figures\n", what);
    return;
  }
  std::sort(times.begin(), times.end());
  std::printf("%-52s %5zu  median %8.3f %s  99%% %8.3f %s  max %8.3f %s\n", what, times.size(),
              times[times.size() / 2], unit, times[times.size() * 99 / 100], unit, times.back(),
              unit);
}

// What else the machine is doing: the figures mean little on a loaded machine.
void PrintLoad() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3)
    std::printf("load average %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
}

void Match(const krv::Library& lib) {
  constexpr krv::Version kFw{1, 8};
  std::vector<std::vector<uint8_t>> messages;
  for (int i = 0; i < 1000; ++i) {
    const int group = i % krv::kGroupCount, control = 5 + (i * 7) % 62;
    messages.push_back(krv::RenderMessage(krv::RecordAt(lib, group, control), lib, kFw, i % 128));
  }
  size_t found = 0;
  std::vector<double> oneGroup, allGroups;
  for (int round = 0; round < 5; ++round) {
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < messages.size(); ++i)
      found += krv::MatchMessage(messages[i].data(), messages[i].size(), lib,
                                 static_cast<int>(i % krv::kGroupCount), kFw)
                   .size();
    oneGroup.push_back(Ms(Clock::now() - start) * 1000.0 / messages.size());
    start = Clock::now();
    for (const auto& m : messages)
      for (int g = 0; g < krv::kGroupCount; ++g)
        found += krv::MatchMessage(m.data(), m.size(), lib, g, kFw).size();
    allGroups.push_back(Ms(Clock::now() - start) * 1000.0 / messages.size());
  }
  std::printf("(%zu controls found)\n", found);
  PrintTimes("MatchMessage, one group, per message (5 rounds)", oneGroup, "us");
  PrintTimes("MatchMessage, whole library, per message (5 rounds)", allGroups, "us");
}

// The main thread's own processor time: on a shared machine the wall-clock time from a
// message to its control also holds the time the thread (or the X server) waited for a
// processor; the processor time over the same span is the editor's own work.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The floor under any figure that waits for a timer: the intervals of a bare timer of the
// listener's period in this process, run by the same kind of event loop for 4 s. On a loaded
// machine its maximum is the scheduler's, not the editor's.
void TimerFloor() {
  std::vector<double> late;
  Clock::time_point last = Clock::now();
  wxTimer tick, end;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    late.push_back(Ms(now - last));
    last = now;
  });
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { wxEventLoopBase::GetActive()->ScheduleExit(); });
  tick.Start(MidiListening::kPollMs);
  end.StartOnce(4000);
  wxGUIEventLoop loop;
  loop.Run();
  tick.Stop();
  PrintTimes("A bare timer of the listener's period, its interval", late, "ms");
}

// Arrival at the port to the control shown: the follow hook is wrapped to note when the
// editor has made the control the current one, and the panel's next paint after that is
// when it is on the screen. Each message is waited for in an event loop of its own, which
// sleeps as the editor's own loop does between its polls of the port.
void Follow(KRVApp& app, krv::KorvaneEmulator& device) {
  MidiListening& listening = *app.Listening();
  const auto shown = listening.onFollow;
  wxEventLoopBase* loop = nullptr;
  Clock::time_point done, painted;
  double cpuDone = 0;
  listening.onFollow = [&](int control) {
    shown(control);
    done = Clock::now();
    cpuDone = ThreadCpuMs();
  };
  wxWindow* panel = app.View();
  panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    event.Skip();
    if (done == Clock::time_point() || painted != Clock::time_point()) return;
    painted = Clock::now();
    if (loop) loop->ScheduleExit();
  });
  wxTimer giveUp;
  giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (loop) loop->ScheduleExit();
  });
  if (!app.Controller().SetFollowDevice(true)) {
    std::printf("the emulator could not be heard\n");
    return;
  }
  const krv::Library& lib = app.Library();
  std::vector<double> current, onScreen, cpu;
  for (int i = 0; i < 1000; ++i) {
    const int control = 8 + (i * 5) % 32;  // another knob each time
    const std::vector<uint8_t> bytes = krv::RenderMessage(krv::RecordAt(lib, 0, control), lib,
                                                          app.EditorState().firmwareVersion, 64);
    done = painted = Clock::time_point();
    wxGUIEventLoop waiting;
    loop = &waiting;
    giveUp.StartOnce(1000);
    const Clock::time_point arrived = Clock::now();
    const double cpuStart = ThreadCpuMs();
    device.QueueInput(bytes);
    waiting.Run();
    giveUp.Stop();
    loop = nullptr;
    if (done != Clock::time_point()) {
      current.push_back(Ms(done - arrived));
      cpu.push_back(cpuDone - cpuStart);
    }
    if (painted != Clock::time_point()) onScreen.push_back(Ms(painted - arrived));
    Pump();  // the rest of the repaint of the panel and the pages, outside the figures
  }
  PrintTimes("Follow: message at the port to the control current", current, "ms");
  PrintTimes("  ... the editor's thread on a processor meanwhile", cpu, "ms");
  PrintTimes("  ... to the panel's next paint", onScreen, "ms");
  listening.onFollow = shown;
  app.Controller().SetFollowDevice(false);
}

// 1000 messages a second for 10 s, ten every 10 ms from a timer; a real click of the mouse
// (through the X server) on the window's Copy button, with nothing selected, every 200 ms.
// The clicks of 2 s with nothing arriving come first, as the same run's measure of what a
// click costs on this machine without the monitor's work.
void Monitor(KRVApp& app, krv::KorvaneEmulator& device) {
  app.Controller().ShowMidiMonitor();
  MidiMonitorWindow* monitor = app.MadeMonitor();
  if (!monitor || !app.Listening()->Hearing()) {
    std::printf("the monitor could not listen\n");
    return;
  }
  monitor->Raise();
  Pump();
  monitor->ClearAll();
  wxWindow* copy = wxWindow::FindWindowById(wxID_COPY, monitor);
  std::vector<double>* clicks = nullptr;
  Clock::time_point clicked;
  copy->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    event.Skip();
    if (clicked != Clock::time_point() && clicks) clicks->push_back(Ms(Clock::now() - clicked));
    clicked = Clock::time_point();
  });
  wxUIActionSimulator mouse;
  mouse.MouseMove(copy->GetScreenRect().GetPosition() + copy->GetSize() / 2);
  Pump();

  int sent = 0;
  bool feeding = false;
  Clock::time_point start;
  wxTimer feed, click, end;
  feed.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // As many as a steady 1000 a second would have sent by now.
    const int due = std::min(10000, static_cast<int>(Ms(Clock::now() - start)));
    for (; feeding && sent < due; ++sent)
      device.QueueInput(
          {0xB0, static_cast<uint8_t>(8 + sent % 32), static_cast<uint8_t>(sent % 128)});
  });
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (clicked != Clock::time_point()) return;
    clicked = Clock::now();
    mouse.MouseClick();
  });
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { wxEventLoopBase::GetActive()->ScheduleExit(); });
  // Runs the editor's own kind of event loop for `ms`, clicking into `into`.
  auto run = [&](int ms, std::vector<double>& into) -> double {
    const double cpuStart = ThreadCpuMs();
    clicks = &into;
    clicked = Clock::time_point();
    start = Clock::now();
    feed.Start(10);
    click.Start(200);
    end.StartOnce(ms);
    wxGUIEventLoop loop;
    loop.Run();
    feed.Stop();
    click.Stop();
    clicks = nullptr;
    return (ThreadCpuMs() - cpuStart) * 100.0 / ms;  // per cent of one processor
  };

  std::vector<double> idleClicks, busyClicks, ignored;
  const double idleCpu = run(2000, idleClicks);
  feeding = true;
  const double busyCpu = run(10500, busyClicks);
  feeding = false;
  run(300, ignored);  // the last polls and the monitor's last batch
  monitor->Redraw();
  std::printf("%-52s sent %d, counted %llu, lost %lld, shown %zu\n",
              "Monitor at 1000 messages a second for 10 s", sent,
              static_cast<unsigned long long>(monitor->Log().total()),
              static_cast<long long>(sent) - static_cast<long long>(monitor->Log().total()),
              monitor->ShownCount());
  std::printf("%-52s %.1f %% of a processor (%.1f %% with nothing arriving)\n",
              "  the editor's thread meanwhile", busyCpu, idleCpu);
  PrintTimes("  a click on the window meanwhile, clicked to handled", busyClicks, "ms");
  PrintTimes("  the same click with nothing arriving (2 s before)", idleClicks, "ms");
  monitor->Close();
}

}  // namespace

int main(int, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  char home[] = "/tmp/krv_listen_bench_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), 1);
  setenv("KRV_EMULATOR_MEMORY", (std::string(home) + "/emulator-memory").c_str(), 1);
  setenv("KRV_EMULATOR", "1", 1);
  unsetenv("KRV_EMULATOR_PLAY");
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) return 1;
  delete wxLog::SetActiveTarget(new wxLogStderr);
  KRVApp& app = wxGetApp();
  // The preset library lies beside the editor, not beside the benchmark: its missing-file
  // notice is answered.
  wxTEST_DIALOG(app.Startup({"krv-editor"}), wxExpectAny(wxID_OK).Optional());
  Pump();
  wxTEST_DIALOG(krv::ConnectDevice(app.DeviceLink()), wxExpectAny(wxID_OK).Optional());
  krv::KorvaneEmulator* device = app.Emulator();
  if (!app.Link().connected || !device) {
    std::printf("no emulator to listen to\n");
    return 1;
  }
  krv::LoadDefault(app.Library(), app.EditorState());
  app.Editor()->ShowCurrentControl();
  Pump();

  PrintLoad();
  Match(app.Library());
  TimerFloor();
  Follow(app, *device);
  Monitor(app, *device);

  PrintLoad();
  app.Frame()->Destroy();
  Pump();
  app.Shutdown();
  wxEntryCleanup();
  const std::string rm = std::string("rm -rf ") + home;
  return system(rm.c_str()) == 0 ? 0 : 0;
}
