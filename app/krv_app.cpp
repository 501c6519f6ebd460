#include "app/krv_app.h"

#include <stdlib.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>

#include "app/editor_command_line.h"
#include "app/idle_signal.h"
#include "app/krv_main_frame.h"
#include "app/wx_editor_seams.h"
#include "app/wx_file_commands_ui.h"
#include "app/wx_window_thread.h"
#include "device/transfer_worker.h"
#include "gtk/gl_probe.h"
#include "model/printable_text.h"
#include "model/settings.h"
#include "model/settings_file.h"
#include "model/startup_settings.h"

KRVApp::KRVApp(std::string programName, std::vector<std::string> libraries)
    : m_programName(std::move(programName)), m_libraries(std::move(libraries)) {}
KRVApp::~KRVApp() = default;

bool KRVApp::Initialize(int& argc, wxChar** argv) {
  const NoGlProbe noGlProbe;
  return wxApp::Initialize(argc, argv);
}

bool KRVApp::OnInit() {
  Start();
  // The start-up benchmark measures the time to an idle main window.
  const bool quitWhenIdle = wxGetEnv("KRV_QUIT_WHEN_IDLE", nullptr);
  if (quitWhenIdle || wxGetEnv("KRV_IDLE_FD", nullptr))
    Bind(wxEVT_IDLE, [this, quitWhenIdle](wxIdleEvent& event) {
      event.Skip();
      SignalFirstIdle();
      if (quitWhenIdle && Frame()) Frame()->Close(true);
    });
  return true;
}

int KRVApp::OnExit() {
  Shutdown();
  return 0;
}

bool KRVApp::TransferRunning() const {
  return m_transfers && m_transfers->Running();
}

static_assert(std::is_same_v<krv::CoreLock, std::recursive_mutex>, "the lock KRVApp keeps");

void KRVApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                              wxEvent& event) const {
  // Every handler works on the core's state with the core lock held: a transfer on its own
  // thread touches the same state between its sleeps.
  const std::lock_guard<krv::CoreLock> guard(m_coreLock);
  wxApp::CallEventHandler(handler, functor, event);
}

void KRVApp::ProcessPendingEvents() {
  // A call queued with CallAfter (the view describing its control for a screen reader,
  // after a repaint a transfer's display asked for) reads the library and the editor state
  // too, but wx runs it straight from the queue, not through CallEventHandler.
  const std::lock_guard<krv::CoreLock> guard(m_coreLock);
  wxApp::ProcessPendingEvents();
}

krv::Workspace& KRVApp::Workspace() {
  return *m_workspace;
}
KRVMainFrame* KRVApp::Frame() const {
  return m_controller ? m_controller->Frame() : nullptr;
}
KRVView* KRVApp::View() const {
  return m_controller ? m_controller->View() : nullptr;
}
EditorPanel* KRVApp::Editor() const {
  return m_controller ? m_controller->Editor() : nullptr;
}
UserCurvesDialog* KRVApp::UserCurves() {
  return m_controller->UserCurves();
}
GroupRangeWarningDialog* KRVApp::GroupWarning() {
  return m_controller->GroupWarning();
}
UserCurvesDialog* KRVApp::MadeUserCurves() const {
  return m_controller ? m_controller->MadeUserCurves() : nullptr;
}
MidiMonitorWindow* KRVApp::MadeMonitor() const {
  return m_controller ? m_controller->MadeMonitor() : nullptr;
}
LearnDialog* KRVApp::MadeLearnDialog() const {
  return m_controller ? m_controller->MadeLearnDialog() : nullptr;
}
wxHtmlHelpController* KRVApp::Help() const {
  return m_controller ? m_controller->Help() : nullptr;
}
wxString KRVApp::HelpBookPath() const {
  return m_controller ? m_controller->HelpBookPath() : wxString();
}

void KRVApp::Startup(const std::vector<wxString>& args) {
  std::vector<std::string> storage;
  for (const wxString& a : args) storage.push_back(a.utf8_string());
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  m_programName = storage.empty() ? "krv-editor" : storage[0];
  krv::EarlyCommandLine(static_cast<int>(storage.size()), argv.data(), stdout, stderr,
                        &m_libraries);
  Start();
}

void KRVApp::Start() {
  OpenSettingsStore();
  ResetRunState();
  FindProgramDirectory();
  CreateCoreLinks();
  m_controller->CreateWindows(m_portWarnings);
  m_controller->ConnectHooks();
  m_controller->ListMidiDevicesAndShow();
  m_controller->ApplyStoredSettings();
  m_controller->PrepareHelp(m_programDirectory);
  OpenNamedLibrary();
}

namespace {

// Whether the toolkit's parser complained of a settings text (an assertion or a logged
// error or warning), while it lasts: its complaints are no boxes, only a reason.
class SettingsParseWatch : public wxLog {
 public:
  SettingsParseWatch() : m_before(wxLog::SetActiveTarget(this)) {
    m_assertBefore = wxSetAssertHandler(&SettingsParseWatch::OnAssert);
    s_complaint = &m_complaint;
  }
  ~SettingsParseWatch() override {
    wxSetAssertHandler(m_assertBefore);
    s_complaint = nullptr;
    wxLog::SetActiveTarget(m_before);
  }
  const std::string& Complaint() const { return m_complaint; }

 protected:
  void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
    if (level <= wxLOG_Warning && m_complaint.empty()) m_complaint = text.utf8_string();
  }

 private:
  static void OnAssert(const wxString&, int, const wxString&, const wxString& cond,
                       const wxString& message) {
    if (s_complaint && s_complaint->empty())
      *s_complaint = (message.empty() ? cond : message).utf8_string();
  }
  static std::string* s_complaint;
  wxLog* m_before;
  wxAssertHandler_t m_assertBefore;
  std::string m_complaint;
};
std::string* SettingsParseWatch::s_complaint = nullptr;

// The store on `text`; null (and `complaint` says why) when the toolkit complained of it.
wxFileConfig* ParseSettingsStore(const std::string& text, std::string& complaint) {
  SettingsParseWatch watch;
  wxStringInputStream in(wxString::FromUTF8(text));
  auto* config = new wxFileConfig(in, wxConvUTF8);
  complaint = watch.Complaint();
  if (complaint.empty()) return config;
  delete config;
  return nullptr;
}

}  // namespace

void KRVApp::OpenSettingsStore() {
  // The settings store comes first: the editor and the restored preferences read it. The
  // toolkit reads its file whole and waits on a pipe or a device: anything but a regular
  // file of a settings store's size is left alone, and this run keeps its settings in memory
  // (a store with no file name, whose Flush writes nothing).
  // The store's file is read and written here, not by the toolkit: a damaged store (a line
  // the toolkit's parser stops at with an assertion) gets one warning and the defaults, and
  // a link there is written through (WxSettings).
  const std::string path = wxFileConfig::GetLocalFileName(krv::kSettingsStoreName).utf8_string();
  std::string problem = krv::SettingsFileProblem(path);
  std::string text;
  if (problem.empty() && !krv::ReadSettingsText(path, text, problem) && problem.empty())
    problem = "cannot be read";
  if (!problem.empty()) {
    wxStringInputStream nothing(wxEmptyString);
    m_config = new wxFileConfig(nothing);
    m_settings.SetConfig(m_config);
    wxLogWarning("%s", wxString::FromUTF8(krv::PrintableText(path) + ": " + problem +
                                          "; the editor starts with its default settings, "
                                          "keeps none of its changes to them and leaves the "
                                          "file as it is"));
    return;
  }
  std::string damage = krv::SettingsTextProblem(text);
  wxFileConfig* config = damage.empty() ? ParseSettingsStore(text, damage) : nullptr;
  if (!config) {
    wxStringInputStream nothing(wxEmptyString);
    config = new wxFileConfig(nothing);
    wxLogWarning("%s", wxString::FromUTF8(krv::PrintableText(path) +
                                          ": not a settings store the editor can read (" +
                                          krv::PrintableText(damage) +
                                          "); the editor starts with its default settings and "
                                          "leaves the file as it is until it saves its "
                                          "settings, which then replace it"));
  }
  m_config = config;
  m_settings.SetConfig(m_config, path);
}

void KRVApp::ResetRunState() {
  // A run starts with no device, no defaults, no transfer and no selection.
  m_link = krv::LinkState{};
  m_link.image.stateFolder =
      krv::ProgramStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  m_files = krv::FileState{};
  m_editor = krv::EditorState{};
  m_editor.selection.clear();
  m_devices = krv::MidiDeviceList{};
}

void KRVApp::FindProgramDirectory() {
  // The program directory (the preset library lies there): that of the executable itself, links
  // resolved, so that the editor started through a link in another folder (bin/krv-editor) finds
  // its files.
  wxString executable = wxStandardPaths::Get().GetExecutablePath();
  if (char* resolved = realpath(executable.fn_str(), nullptr)) {
    executable = wxString(resolved, *wxConvFileName);
    free(resolved);
  }
  m_programDirectory = wxFileName(executable).GetPath();
}

void KRVApp::CreateCoreLinks() {
  // The core's operations reach the windows through the seams, which forward to the
  // windows once they exist.
  m_seams.reset(new WxEditorSeams);
  m_workspace.reset(new krv::Workspace{m_library, m_editor, *m_seams, m_reporter, *m_seams});
  m_fileUi.reset(new WxFileCommandsUi);
  m_fileCommands.reset(new krv::FileCommandContext{*m_workspace, m_files, *m_fileUi,
                                                   krv::SystemFileOps(), &m_settings});
  // The emulator, when KRV_EMULATOR offers it, keeps its memory in the file the tool uses
  // too; trouble with that file, or a setting not understood, is told once in a box over
  // the main window (CreateWindows).
  m_portWarnings.clear();
  m_port.reset(
      new krv::SystemMidiPort(krv::EmulatorEnvironment::FromProcess(), nullptr,
                              [this](const std::string& text) { m_portWarnings.push_back(text); }));
  m_clock.reset(new krv::SteadyLinkClock(&m_link.cancelRequested));
  // The transfers go through the port that listens between them.
  m_listeningPort.reset(new krv::ListeningPort(m_port->Port(), *m_clock));
  m_deviceLink.reset(new krv::DeviceLink{*m_workspace, m_link, *m_listeningPort, *m_clock, *m_seams,
                                         *m_seams, m_settings, m_devices});
  m_listening.reset(new MidiListening(*m_listeningPort, *m_deviceLink, m_library, m_editor));
  m_windowThread.reset(new WxWindowThread);
  m_transfers.reset(new krv::TransferWorker(*m_deviceLink, *m_windowThread, m_coreLock));
  m_context.reset(new WindowContext{m_library, m_editor, m_link, m_files, m_settings, m_reporter,
                                    *m_workspace, *m_deviceLink, *m_transfers, *m_fileCommands,
                                    m_devices, m_programDirectory, m_groupWarningEnabled});
  m_controller.reset(
      new MainController({*m_context, *m_seams, *m_fileUi, m_reporter, *m_listening}));
}

void KRVApp::OpenNamedLibrary() {
  if (m_libraries.size() > 1) {
    // Said where a program started from a terminal says it, and in a box for the others.
    wxMessageOutput::Get()->Printf("Usage: %s [Korvane file]\n",
                                   wxFileName(wxString::FromUTF8(m_programName)).GetName());
    wxMessageBox("Cannot parse command line", "Error", wxOK | wxICON_ERROR, Frame());
    return;
  }
  if (m_libraries.empty() || m_libraries[0].empty()) return;
  m_files.commandLineFile = m_libraries[0];
  krv::OpenCommandLineLibrary(*m_fileCommands);
}

void KRVApp::Shutdown() {
  // A transfer still running stops first: it touches what goes below.
  m_transfers.reset();
  m_windowThread.reset();
  // The help window and the windows' links go first, while what they refer to exists.
  if (m_controller) m_controller->Release();
  m_settings.SetConfig(nullptr);
  delete m_config;  // commits what the store still holds
  m_config = nullptr;
  delete wxConfigBase::Set(nullptr);
  m_editor.undo.SetListener(nullptr);
  m_editor.undo.Clear();
  for (auto& name : m_library.groupNames) std::string().swap(name);
  for (auto& group : m_library.lcdText)
    for (auto& text : group) std::string().swap(text);
  m_controller.reset();
  m_listening.reset();
  m_deviceLink.reset();
  m_listeningPort.reset();
  m_clock.reset();
  m_port.reset();
  m_fileCommands.reset();
  m_fileUi.reset();
  m_context.reset();
  m_workspace.reset();
  m_seams.reset();
}
