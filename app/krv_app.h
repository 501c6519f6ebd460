#pragma once
// The editor's application object: the composition root. It reads the settings store,
// makes the program-wide state, the core's contexts, the MIDI port and the device link, and
// hands them to the main window's controller (app/main_controller.h); it handles no command.

#include <wx/wx.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "app/midi_listening.h"
#include "app/wx_settings.h"
#include "base/window_context.h"
#include "base/wx_reporter.h"
#include "device/device_link.h"
#include "device/link_clock.h"
#include "device/link_state.h"
#include "device/listening_port.h"
#include "device/system_port.h"
#include "files/file_commands.h"
#include "model/editor_fields.h"
#include "model/editor_state.h"
#include "model/library.h"
#include "model/workspace.h"

namespace krv {
class TransferWorker;
class WindowThread;
}  // namespace krv
class KRVMainFrame;
class KRVView;
class EditorPanel;
class UserCurvesDialog;
class GroupRangeWarningDialog;
class MidiMonitorWindow;
class LearnDialog;
class wxHtmlHelpController;
class wxConfig;

class KRVApp : public wxApp {
 public:
  // The program's name and the libraries its command line named (app/editor_command_line.h).
  explicit KRVApp(std::string programName = "krv-editor", std::vector<std::string> libraries = {});
  ~KRVApp() override;

  // The toolkit's initialisation, without its OpenGL probe (see krv_app.cpp).
  bool Initialize(int& argc, wxChar** argv) override;
  // Every event handler runs with the core lock held (device/transfer_worker.h).
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                        wxEvent& event) const override;
  // And so does every call queued with CallAfter, which wx runs without a handler.
  void ProcessPendingEvents() override;
  bool OnInit() override;
  int OnExit() override;

  // Start-up with the given command line (argv[0] first), read as the program's own is; OnInit
  // starts with what the program's command line named. A window that cannot be created
  // throws, as every allocation does.
  void Startup(const std::vector<wxString>& args);
  // What OnExit releases, after the main frame is gone; tests start again afterwards.
  void Shutdown();

  // Program-wide state.
  krv::Library& Library() { return m_library; }
  krv::EditorState& EditorState() { return m_editor; }
  krv::LinkState& Link() { return m_link; }
  krv::FileState& Files() { return m_files; }
  krv::Settings& Settings() { return m_settings; }
  krv::Reporter& Reporter() { return m_reporter; }
  krv::Workspace& Workspace();
  krv::DeviceLink& DeviceLink() { return *m_deviceLink; }
  // The device operations that run beside the window, and the lock they share with it.
  krv::TransferWorker& Transfers() { return *m_transfers; }
  bool TransferRunning() const;
  std::recursive_mutex& CoreLock() const { return m_coreLock; }
  krv::MidiDeviceList& Devices() { return m_devices; }
  // The built-in device when KRV_EMULATOR offers it, else null.
  krv::KorvaneEmulator* Emulator() { return m_port ? m_port->Emulator() : nullptr; }
  const wxString& ProgramDirectory() const { return m_programDirectory; }
  bool GroupWarningEnabled() const { return m_groupWarningEnabled; }
  MidiListening* Listening() const { return m_listening.get(); }

  // The main window's parts, made and run by the controller.
  MainController& Controller() { return *m_controller; }
  KRVMainFrame* Frame() const;
  KRVView* View() const;
  EditorPanel* Editor() const;
  UserCurvesDialog* UserCurves();
  GroupRangeWarningDialog* GroupWarning();
  UserCurvesDialog* MadeUserCurves() const;
  MidiMonitorWindow* MadeMonitor() const;
  LearnDialog* MadeLearnDialog() const;
  wxHtmlHelpController* Help() const;
  wxString HelpBookPath() const;

 private:
  // The steps of Startup before the windows, in their order.
  void OpenSettingsStore();
  void ResetRunState();
  void FindProgramDirectory();
  // The core's contexts and the seams they reach the windows through, the MIDI port, the
  // device link, the context the windows are made with, and the controller that makes them.
  void CreateCoreLinks();
  void Start();
  // The library the command line named, read last, into the finished window.
  void OpenNamedLibrary();

  krv::Library m_library;
  krv::EditorState m_editor;
  krv::LinkState m_link;
  krv::FileState m_files;
  WxSettings m_settings;
  WxReporter m_reporter;
  std::unique_ptr<class WxEditorSeams> m_seams;
  std::unique_ptr<krv::Workspace> m_workspace;
  std::unique_ptr<class WxFileCommandsUi> m_fileUi;
  std::unique_ptr<krv::SystemMidiPort> m_port;
  std::vector<std::string> m_portWarnings;  // told once the main frame exists
  std::unique_ptr<krv::LinkClock> m_clock;
  krv::MidiDeviceList m_devices;
  std::unique_ptr<krv::ListeningPort> m_listeningPort;
  std::unique_ptr<MidiListening> m_listening;
  std::unique_ptr<krv::DeviceLink> m_deviceLink;
  mutable std::recursive_mutex m_coreLock;  // krv::CoreLock
  std::unique_ptr<krv::WindowThread> m_windowThread;
  std::unique_ptr<krv::TransferWorker> m_transfers;
  std::unique_ptr<krv::FileCommandContext> m_fileCommands;
  std::unique_ptr<WindowContext> m_context;
  std::unique_ptr<MainController> m_controller;

  std::string m_programName;
  std::vector<std::string> m_libraries;
  wxConfig* m_config = nullptr;
  wxString m_programDirectory;
  bool m_groupWarningEnabled = true;
};

wxDECLARE_APP(KRVApp);
