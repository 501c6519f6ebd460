// The GUI tests' entry point: GoogleTest inside the editor's own application object,
// with the settings store and every file under a temporary home directory.

#include <gtk/gtk.h>
#include <stdlib.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "app/krv_app.h"
#include "model/settings.h"
#include "tests/gui/gui_test_support.h"

wxIMPLEMENT_APP_NO_MAIN(KRVApp);

namespace {

std::string g_home;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " " << msg.utf8_string() << " at "
                << file.utf8_string() << ":" << line << " in " << func.utf8_string();
}

}  // namespace

std::string SettingsFile() {
  return g_home + "/." + krv::kSettingsStoreName;
}

void StoreSettings(const std::map<std::string, long>& numbers,
                   const std::map<std::string, std::string>& texts) {
  wxConfig config(krv::kSettingsStoreName);
  for (const auto& [key, value] : numbers) config.Write(key, value);
  for (const auto& [key, value] : texts) config.Write(key, wxString::FromUTF8(value));
}

void FlushSettings() {
  if (auto* settings = dynamic_cast<WxSettings*>(&wxGetApp().Settings())) settings->Flush();
}

long StoredNumber(const std::string& key, long fallback) {
  FlushSettings();
  wxConfig config(krv::kSettingsStoreName);
  return config.ReadLong(key, fallback);
}

std::string TempDir() {
  static int n = 0;
  const std::string dir = g_home + "/files" + std::to_string(++n);
  wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return dir;
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    wxYield();
  }
}

void FinishTransfers() {
  // A click inside the loop below (a test's timer pressing Cancel) leaves the waiting to it.
  static bool waiting = false;
  if (waiting) return;
  waiting = true;
  KRVApp& app = wxGetApp();
  const wxLongLong end = wxGetLocalTimeMillis() + 60000;
  while (app.TransferRunning() && wxGetLocalTimeMillis() < end) {
    wxYield();
    wxMilliSleep(1);
  }
  waiting = false;
}

void WaitForFrame(wxWindow* window) {
  Pump();
  GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(window->GetHandle()));
  GdkFrameClock* clock = top ? gtk_widget_get_frame_clock(top) : nullptr;
  if (!clock) return;
  int frames = 0;
  const gulong handler = g_signal_connect_swapped(
      clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &frames);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
  const wxLongLong end = wxGetLocalTimeMillis() + 500;
  while (frames == 0 && wxGetLocalTimeMillis() < end) {
    wxYield();
    wxMilliSleep(1);
  }
  g_signal_handler_disconnect(clock, handler);
  Pump();
}

int main(int argc, char** argv) {
  char dir[] = "/tmp/krv_gui_tests_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_home = dir;
  setenv("HOME", dir, 1);  // the settings store lives under the home directory
  // The cache of the notebook's size too, whatever the environment names.
  setenv("XDG_CACHE_HOME", (std::string(dir) + "/.cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (std::string(dir) + "/.local/state").c_str(), 1);  // device images
  // The device emulator fills both MIDI lists, so start-up stays in the no-device state
  // on machines without MIDI ports, and Connect has a device to talk to.
  setenv("KRV_EMULATOR", "1", 1);
  // The emulator's memory file of this run only, whatever the user's state folder holds.
  const std::string memory = std::string(dir) + "/emulator-memory";
  setenv("KRV_EMULATOR_MEMORY", memory.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  if (!wxEntryStart(argc, argv)) return 1;
  wxSetAssertHandler(FailOnAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);  // no log windows in tests
  const int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
  return rc;
}
