// Hearing the device, in process with the editor's real windows (run under xvfb-run):
//
//   - MatchMessage: the time to find the controls of one message in one group (67
//     controls) and in every group of the library (21 groups, 1302 group controls and the
//     5 transport buttons); goal: under 50 us a message over the whole library;
//   - Follow the device: from a message arriving at the port (queued at the emulator's
//     input) to its control shown as the current one, over 1000 messages; goal: at most
//     16 ms;
//   - the MIDI monitor fed 1000 messages a second for 10 s: messages lost from its count
//     (goal: none) and the time a click on the window waits to be handled meanwhile
//     (goal: under 50 ms).
//
// Wall-clock figures on a shared machine are noisy: compare figures of the same run.

#include <stdlib.h>
#include <wx/testing.h>
#include <wx/timer.h>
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
#include "editor/krv_config_ui.h"
#include "model/control_message.h"
#include "model/defaults.h"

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
  std::printf("%-52s %5zu  median %8.3f %s  max %8.3f %s\n", what, times.size(),
              times[times.size() / 2], unit, times.back(), unit);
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

// Arrival at the port to the control shown: the follow hook is wrapped to note when the
// editor has shown the control.
void Follow(KRVApp& app, krv::KorvaneEmulator& device) {
  MidiListening& listening = *app.Listening();
  const auto shown = listening.onFollow;
  Clock::time_point done;
  listening.onFollow = [&](int control) {
    shown(control);
    done = Clock::now();
  };
  if (!app.SetFollowDevice(true)) {
    std::printf("the emulator could not be heard\n");
    return;
  }
  const krv::Library& lib = app.Library();
  std::vector<double> times;
  for (int i = 0; i < 1000; ++i) {
    const int control = 8 + (i * 5) % 32;  // another knob each time
    const std::vector<uint8_t> bytes = krv::RenderMessage(krv::RecordAt(lib, 0, control), lib,
                                                          app.EditorState().firmwareVersion, 64);
    done = Clock::time_point();
    const Clock::time_point arrived = Clock::now();
    device.QueueInput(bytes);
    const Clock::time_point limit = arrived + std::chrono::seconds(1);
    while (done == Clock::time_point() && Clock::now() < limit) {
      wxTheApp->Yield(true);
      wxMilliSleep(0);
    }
    if (done != Clock::time_point()) times.push_back(Ms(done - arrived));
    Pump();  // the repaint of the panel and the pages, outside the figure
  }
  PrintTimes("Follow: message at the port to the control shown", times, "ms");
  listening.onFollow = shown;
  app.SetFollowDevice(false);
}

// 1000 messages a second for 10 s, ten every 10 ms from a timer; a click on the window
// (its Copy button, with nothing selected) posted every 200 ms.
void Monitor(KRVApp& app, krv::KorvaneEmulator& device) {
  app.ShowMidiMonitor();
  MidiMonitorWindow* monitor = app.MadeMonitor();
  if (!monitor || !app.Listening()->Hearing()) {
    std::printf("the monitor could not listen\n");
    return;
  }
  Pump();
  monitor->ClearAll();
  wxWindow* copy = wxWindow::FindWindowById(wxID_COPY, monitor);
  std::vector<double> clicks;
  Clock::time_point posted;
  copy->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    event.Skip();
    if (posted != Clock::time_point()) clicks.push_back(Ms(Clock::now() - posted));
    posted = Clock::time_point();
  });
  int sent = 0;
  const Clock::time_point start = Clock::now();
  wxTimer feed, click;
  feed.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // As many as a steady 1000 a second would have sent by now.
    const int due = std::min(10000, static_cast<int>(Ms(Clock::now() - start)));
    for (; sent < due; ++sent)
      device.QueueInput(
          {0xB0, static_cast<uint8_t>(8 + sent % 32), static_cast<uint8_t>(sent % 128)});
  });
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (posted != Clock::time_point()) return;
    posted = Clock::now();
    wxCommandEvent event(wxEVT_BUTTON, wxID_COPY);
    event.SetEventObject(copy);
    wxPostEvent(copy, event);
  });
  feed.Start(10);
  click.Start(200);
  while (sent < 10000 || Ms(Clock::now() - start) < 10500) {
    wxTheApp->Yield(true);
    wxMilliSleep(1);
    if (Ms(Clock::now() - start) > 30000) break;
  }
  feed.Stop();
  click.Stop();
  for (int i = 0; i < 20; ++i) {
    Pump();
    wxMilliSleep(5);
  }
  monitor->Redraw();
  std::printf("%-52s sent %d in %.1f s, counted %llu, lost %lld, shown %zu\n",
              "Monitor at 1000 messages a second", sent, Ms(Clock::now() - start) / 1000.0,
              static_cast<unsigned long long>(monitor->Log().total()),
              static_cast<long long>(sent) - static_cast<long long>(monitor->Log().total()),
              monitor->ShownCount());
  PrintTimes("  a click on the window meanwhile, posted to handled", clicks, "ms");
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
  std::vector<wxString> args{"krv-editor"};
  if (!app.Startup(args)) return 1;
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

  Match(app.Library());
  Follow(app, *device);
  Monitor(app, *device);

  app.Frame()->Destroy();
  Pump();
  app.Shutdown();
  wxEntryCleanup();
  const std::string rm = std::string("rm -rf ") + home;
  return system(rm.c_str()) == 0 ? 0 : 0;
}
