#pragma once
// The editor's application object: start-up, the program-wide state and windows, the
// settings store, the help book, and the commands that travel past the main window.

#include <wx/wx.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/command_switches.h"
#include "app/midi_listening.h"
#include "app/wx_settings.h"
#include "base/window_context.h"
#include "base/wx_reporter.h"
#include "device/command_states.h"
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
  KRVApp();
  ~KRVApp() override;

  // The toolkit's initialisation, without its OpenGL probe (see krv_app.cpp).
  bool Initialize(int& argc, wxChar** argv) override;
  // Every event handler runs with the core lock held (device/transfer_worker.h).
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                        wxEvent& event) const override;
  bool OnInit() override;
  int OnExit() override;

  // Start-up with the given command line (argv[0] first); OnInit runs it with the real
  // one. A window that cannot be created throws, as every allocation does.
  void Startup(const std::vector<wxString>& args);
  // What OnExit releases, after the main frame is gone; tests start again afterwards.
  void Shutdown();

  // The help book: in the current directory, else next to the executable.
  wxString HelpBookPath() const;
  void ShowHelp();

  // The Control menu's transfer, library and check commands (also the editor's buttons).
  void RunControlCommand(int id);
  // Reads the MIDI device lists again, unless a transfer runs or anything listens; the
  // selectors keep the chosen devices by name. `asked`: the user's command, whose outcome
  // the status line tells; otherwise only a rescan that finds no device at all says so,
  // once.
  void RescanMidi(bool asked);
  static constexpr const char* kNoMidiDeviceText = "No MIDI device found";
  static constexpr const char* kRescanBusyText =
      "The MIDI devices are in use: stop the monitor, Follow and Learn to rescan them";
  // One line in the main window's status line.
  void ShowStatus(const std::string& text);
  // The enabled state of every command, applied to the menus, toolbar, buttons and the
  // front panel's context menu.
  void UpdateCommandStates();
  // What the commands remember of the device state, the busy state and the file state;
  // each is followed by UpdateCommandStates.
  void NoteDeviceStateApplied();
  void NoteBusyState();
  void OpenLibraryAccess();

  // Exit releases the preset library's data before the frame closes.
  void ReleasePresets();

  // Program-wide state and windows.
  krv::Library& Library() { return m_library; }
  krv::EditorState& EditorState() { return m_editor; }
  krv::LinkState& Link() { return m_link; }
  krv::FileState& Files() { return m_files; }
  krv::FileCommandContext& FileCommands();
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
  wxConfig* Config() const { return m_config; }
  const wxString& ProgramDirectory() const { return m_programDirectory; }
  bool GroupWarningEnabled() const { return m_groupWarningEnabled; }
  // Only the group range warning's "Disable this warning" turns it off.
  void SetGroupWarningEnabled(bool on) { m_groupWarningEnabled = on; }

  KRVMainFrame* Frame() const { return m_frame; }
  KRVView* View() const { return m_view; }
  EditorPanel* Editor() const { return m_editorPanel; }
  // The frame's client area holds the front panel and the whole editor below it.
  void FitFrameToEditor();
  // The two dialogs live for the whole run once made; they are made at their first use,
  // as nothing shows them before.
  UserCurvesDialog* UserCurves();
  GroupRangeWarningDialog* GroupWarning();
  // The curves dialog if it was ever made (an open one follows Undo and Redo).
  UserCurvesDialog* MadeUserCurves() const { return m_userCurves; }
  wxHtmlHelpController* Help() const { return m_help; }

  // Listening to the device: the MIDI menu's monitor window (made at its first use),
  // Follow the device and Learn.
  MidiListening* Listening() const { return m_listening.get(); }
  MidiMonitorWindow* Monitor();
  MidiMonitorWindow* MadeMonitor() const { return m_monitor; }
  LearnDialog* MadeLearnDialog() const { return m_learnDialog; }
  void ShowMidiMonitor();
  // False when the device cannot be heard (the reason was shown).
  bool SetFollowDevice(bool on);
  void StartLearn();

 private:
  // The steps of Startup, in their order.
  void OpenSettingsStore();
  void ResetRunState();
  void FindProgramDirectory();
  // The core's contexts and the seams they reach the windows through, the MIDI port, the
  // device link, and the context the windows are made with.
  void CreateCoreLinks();
  void CreateWindows();
  // What the windows tell each other, connected in this one place.
  void ConnectHooks();
  void ListMidiDevicesAndShow();
  void ApplyStoredSettings();
  void PrepareHelp();

  void ReadSettings();
  void ParseCommandLine(const std::vector<wxString>& args);

  void OnGroupSelected(wxCommandEvent& event);
  // The group chosen by the selector or by Page Up/Down on the front panel.
  void SelectGroup(int group);
  void OnControlMenu(wxCommandEvent& event);
  void OnMidiMenu(wxCommandEvent& event);
  void ConnectListening();
  void FollowControl(int control);
  // The one path of every change of the current control or the selection, whoever made
  // it: stored in the settings, shown by the group selector, the panel and the pages, the
  // command states following. `picked` (the panel, the device followed) also sets the
  // standard-event selector back to "User Defined".
  void CurrentControlChanged(bool picked);
  void LearnOutcome(krv::LearnSession::Outcome outcome, const krv::LearnedAssignment& learned);

  krv::Library m_library;
  krv::EditorState m_editor;
  krv::LinkState m_link;
  krv::FileState m_files;
  krv::CommandMemory m_commandMemory;
  CommandSwitches m_commandSwitches;
  WxSettings m_settings;
  WxReporter m_reporter;
  krv::PlainProgress m_noProgress;
  krv::PlainEditorFields m_noFields;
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

  wxConfig* m_config = nullptr;
  wxHtmlHelpController* m_help = nullptr;
  bool m_helpBookAdded = false;
  wxString m_programDirectory;
  bool m_groupWarningEnabled = true;
  bool m_saidNoMidiDevice = false;

  KRVMainFrame* m_frame = nullptr;
  KRVView* m_view = nullptr;
  EditorPanel* m_editorPanel = nullptr;
  UserCurvesDialog* m_userCurves = nullptr;
  GroupRangeWarningDialog* m_groupWarning = nullptr;
  MidiMonitorWindow* m_monitor = nullptr;
  LearnDialog* m_learnDialog = nullptr;

  wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(KRVApp);
