#include "app/krv_app.h"

#include <stdlib.h>
#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>

#include "app/chart_menu.h"
#include "app/idle_signal.h"
#include "app/krv_main_frame.h"
#include "app/wx_editor_seams.h"
#include "app/wx_file_commands_ui.h"
#include "app/wx_window_thread.h"
#include "base/command_ids.h"
#include "device/midi_devices.h"
#include "device/offline_mode.h"
#include "device/transfer_worker.h"
#include "device/transfers.h"
#include "dialogs/group_range_warning_dialog.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "dialogs/user_curves_dialog.h"
#include "editor/editor_panel.h"
#include "gtk/combo_tab_stop.h"
#include "gtk/gl_probe.h"
#include "gtk/greyed_menu_items.h"
#include "gtk/tool_tip_clicks.h"
#include "images/image_table.h"
#include "model/check.h"
#include "model/control_names.h"
#include "model/defaults.h"
#include "model/printable_text.h"
#include "model/selection.h"
#include "model/settings.h"
#include "model/settings_file.h"
#include "model/startup_settings.h"
#include "panel/krv_view.h"

#ifndef KRV_HELP_BOOK
#error "KRV_HELP_BOOK names the help book the build makes"
#endif

namespace {
const char kHelpBook[] = KRV_HELP_BOOK;
}  // namespace

wxBEGIN_EVENT_TABLE(KRVApp, wxApp)
  EVT_COMBOBOX(ID_GROUP_SELECTOR, KRVApp::OnGroupSelected)
  EVT_MENU(ID_UPLOAD_CURRENT, KRVApp::OnControlMenu)
  EVT_MENU(ID_UPLOAD_ALL, KRVApp::OnControlMenu)
  EVT_MENU(ID_DOWNLOAD_CURRENT, KRVApp::OnControlMenu)
  EVT_MENU(ID_DOWNLOAD_ALL, KRVApp::OnControlMenu)
  EVT_MENU(ID_DOWNLOAD_CHANGES, KRVApp::OnControlMenu)
  EVT_MENU(ID_RESTORE_BACKUP, KRVApp::OnControlMenu)
  EVT_MENU(ID_LOAD_ALL_FROM_LIBRARY, KRVApp::OnControlMenu)
  EVT_MENU(ID_SAVE_ALL_TO_LIBRARY, KRVApp::OnControlMenu)
  EVT_MENU(ID_CHECK_CURRENT, KRVApp::OnControlMenu)
  EVT_MENU(ID_CHECK_ALL, KRVApp::OnControlMenu)
  EVT_MENU(ID_MIDI_MONITOR, KRVApp::OnMidiMenu)
  EVT_MENU(ID_FOLLOW_DEVICE, KRVApp::OnMidiMenu)
  EVT_MENU(ID_LEARN, KRVApp::OnMidiMenu)
  EVT_MENU(ID_RESCAN_MIDI, KRVApp::OnMidiMenu)
  EVT_MENU(ID_CONNECT, KRVApp::OnMidiMenu)
wxEND_EVENT_TABLE()

KRVApp::KRVApp() = default;
KRVApp::~KRVApp() = default;

bool KRVApp::Initialize(int& argc, wxChar** argv) {
  const NoGlProbe noGlProbe;
  return wxApp::Initialize(argc, argv);
}

bool KRVApp::OnInit() {
  std::vector<wxString> args;
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  Startup(args);
  // The start-up benchmark measures the time to an idle main window.
  const bool quitWhenIdle = wxGetEnv("KRV_QUIT_WHEN_IDLE", nullptr);
  if (quitWhenIdle || wxGetEnv("KRV_IDLE_FD", nullptr))
    Bind(wxEVT_IDLE, [this, quitWhenIdle](wxIdleEvent& event) {
      event.Skip();
      SignalFirstIdle();
      if (quitWhenIdle && m_frame) m_frame->Close(true);
    });
  return true;
}

int KRVApp::OnExit() {
  Shutdown();
  return 0;
}

krv::Workspace& KRVApp::Workspace() {
  return *m_workspace;
}
krv::FileCommandContext& KRVApp::FileCommands() {
  return *m_fileCommands;
}

void KRVApp::Startup(const std::vector<wxString>& args) {
  OpenSettingsStore();
  ResetRunState();
  FindProgramDirectory();
  CreateCoreLinks();
  CreateWindows();
  ConnectHooks();
  ListMidiDevicesAndShow();
  ApplyStoredSettings();
  PrepareHelp();
  // A library named on the command line is read last, into the finished window.
  ParseCommandLine(args);
  if (!m_files.commandLineFile.empty()) krv::OpenCommandLineLibrary(*m_fileCommands);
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
  m_commandMemory = krv::CommandMemory{};
  m_devices = krv::MidiDeviceList{};
  m_saidNoMidiDevice = false;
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
}

void KRVApp::CreateWindows() {
  // A tip beside the pointer must not catch the click meant for what lies below it.
  LetClicksPassToolTips();
  GiveComboBoxesOneTabStop();
  // A greyed menu item clicked closes its menu and says why, so that the next click acts.
  CloseMenusOnGreyedItemClicks([this](const std::string& label) {
    ShowStatus(krv::UnavailableCommandStatus(label, m_link.connected || m_link.offline));
  });
  // The main frame, sized for the design; it grows below if GTK needs more room.
  const int border = std::max(0, wxSystemSettings::GetMetric(wxSYS_BORDER_X)) +
                     std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X));
  m_frame = new KRVMainFrame(
      *m_context, KRVMainFrame::kTitle, wxDefaultPosition, wxSize(2 * border + 794, 720),
      wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN);
  m_frame->SetAutoLayout(true);
  m_frame->SetIcons(ProgramIcons());
  m_reporter.SetParent(m_frame);
  for (const std::string& text : m_portWarnings)
    m_reporter.Report({krv::MessageKind::MidiFailure, text, krv::kMidiErrorCaption,
                       krv::MessageButtons::Ok, krv::MessageIcon::Warning});

  // Menus, toolbar and group selector before the panels.
  m_frame->BuildMenus();
  BindChartCommands(*this);
  m_frame->BuildToolBar();
  // The status line: how a command ended, what a transfer is doing, the device
  // connected, a device gone or found.
  if (!m_frame->GetStatusBar()) m_frame->CreateStatusBar(1);

  // Front panel above, editor below.
  m_view = new KRVView(m_frame, *m_context);
  m_editorPanel =
      new EditorPanel(m_frame, *m_context, ID_EDITOR, wxDefaultPosition, wxSize(806, 305));
  m_editorPanel->SetLabel("Korvane configuration software");
}

void KRVApp::ConnectHooks() {
  ConnectListening();
  // The undo history's steps: the Edit menu names them, the command states follow, and
  // the title marks whether the library differs from its file.
  m_editor.undo.SetListener([this] {
    if (m_frame) {
      m_frame->UpdateUndoItems();
      m_frame->UpdateTitle();
    }
    // Every change of the library passes here (before it is made: the LCD is drawn later,
    // from the library as it is then).
    if (m_view) m_view->RefreshLcd();
    UpdateCommandStates();
  });
  m_seams->Attach(m_view, m_editorPanel,
                  {/*currentControlChanged=*/[this] { CurrentControlChanged(false); },
                   /*busyStateChanged=*/[this] { NoteBusyState(); },
                   /*groupWarning=*/[this] { return GroupWarning(); },
                   /*status=*/[this](const std::string& text) { ShowStatus(text); }});
  m_frame->Connect({/*clipboardFilled=*/[this] { UpdateCommandStates(); },
                    /*historyMoved=*/
                    [this] {
                      if (m_userCurves) m_userCurves->ShowLibraryCurves();
                    },
                    /*help=*/[this] { ShowHelp(); },
                    /*exiting=*/[this] { ReleasePresets(); },
                    /*destroyed=*/
                    [this] {
                      // Nothing is switched or shown in windows being deleted.
                      m_commandSwitches.Detach();
                      m_seams->Detach();
                      m_fileUi->Attach(nullptr, nullptr, nullptr);
                    }});
  // Typing on (the LCD text, a group name) goes on in one undo step: the LCD follows each
  // character.
  m_editorPanel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    if (m_view) m_view->RefreshLcd();
  });
  m_fileUi->Attach(m_frame, m_editorPanel, [this] { OpenLibraryAccess(); });
  m_view->Connect({/*selectionChanged=*/[this] { CurrentControlChanged(true); },
                   /*cursorMoved=*/nullptr,
                   /*groupStep=*/
                   [this](int step) {
                     // As the group selector would, while it can be used.
                     wxComboBox* selector = m_frame->GroupSelector();
                     const int group = m_editor.currentGroup + step;
                     if (!selector->IsEnabled() || !krv::IsValidGroup(group)) return;
                     selector->SetSelection(group);
                     SelectGroup(group);
                   }});
  m_editorPanel->Connect({/*titleChanged=*/
                          [this] {
                            m_frame->UpdateTitle();
                            m_view->RefreshLcd();
                          },
                          /*deviceStateApplied=*/[this] { NoteDeviceStateApplied(); },
                          /*busyStateChanged=*/[this] { NoteBusyState(); },
                          /*runCommand=*/[this](int command) { RunControlCommand(command); },
                          /*editCurve=*/
                          [this](int curve) {
                            if (UserCurvesDialog* curves = UserCurves()) curves->ShowCurve(curve);
                          },
                          /*sizeChanged=*/[this] { FitFrameToEditor(); },
                          /*deviceListOpening=*/[this] { RescanMidi(false); }});
  // Back in the window, the user may have plugged a device in or out meanwhile.
  m_frame->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) RescanMidi(false);
  });
  // Every command's places, switched together from here on; nothing but Exit, Help and
  // About can be used before a device state.
  m_commandSwitches.Attach(m_frame, m_view->ContextMenu(), m_editorPanel, m_editorPanel->Notebook(),
                           m_frame->GroupSelector(),
                           [this](bool on) { m_editorPanel->EnableOperatingMode(on); });
  UpdateCommandStates();
}

void KRVApp::ListMidiDevicesAndShow() {
  // The MIDI devices are listed with the editor made; a direction without any switches
  // offline mode on.
  krv::ListMidiDevices(*m_deviceLink);
  m_editorPanel->ShowMidiDevices();
  FitFrameToEditor();
  // Shown before the library and the settings are applied, so their refreshes draw.
  m_frame->Centre(wxBOTH);
  m_frame->Show(true);
  m_view->Show(true);
  SetTopWindow(m_frame);
}

void KRVApp::RescanMidi(bool asked) {
  // Never while a transfer runs; the port itself refuses while anything listens.
  if (!m_deviceLink || !krv::AcceptsInput(m_link)) return;
  switch (krv::RescanMidiDevices(*m_deviceLink)) {
    case krv::RescanResult::Busy:
      if (asked) ShowStatus(kRescanBusyText);
      return;
    case krv::RescanResult::Nothing:
      // Said once, not at every return to the window.
      if (asked || !m_saidNoMidiDevice) ShowStatus(kNoMidiDeviceText);
      m_saidNoMidiDevice = true;
      break;
    case krv::RescanResult::Found:
      if (asked)
        ShowStatus("MIDI devices: " + std::to_string(m_devices.in.Count()) + " in, " +
                   std::to_string(m_devices.out.Count()) + " out");
      m_saidNoMidiDevice = false;
      break;
  }
  FitFrameToEditor();
}

void KRVApp::ShowStatus(const std::string& text) {
  if (m_frame && m_frame->GetStatusBar()) m_frame->SetStatusText(wxString::FromUTF8(text));
}

void KRVApp::ApplyStoredSettings() {
  // The empty library, until a file or the defaults fill it.
  krv::StartupLibrary(m_library);
  // The stored preferences and the last current group and control, then one refresh
  // of everything that depends on them.
  ReadSettings();
  // Offline mode switched on while the MIDI devices were listed took its versions from
  // the choices before they showed the stored versions; take them again, so the versions
  // in force are the ones the choices show.
  if (m_link.offline) krv::SetOfflineMode(*m_deviceLink, true);
  m_view->ShowSelection();
  m_editorPanel->ShowCurrentControl();
  m_editorPanel->ShowGlobalParameters();
}

void KRVApp::PrepareHelp() {
  // The help book is a zip archive; the toolkit's own configuration object is made here
  // so that it is named after the vendor and application names.
  static bool handlersInstalled = false;
  if (!handlersInstalled) {
    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxZipFSHandler);
    handlersInstalled = true;
  }
  SetVendorName("Quillane");
  SetAppName("Korvane Configuration software Help");
  wxConfigBase::Get();
  // The help controller. Reading the book is left to the first Help: it is a third
  // of the start-up time otherwise, and nothing shows it before.
  m_help = new wxHtmlHelpController(wxHF_DEFAULT_STYLE);
  m_helpBookAdded = false;
}

void KRVApp::ReadSettings() {
  const krv::StartupSettings s = krv::ReadStartupSettings(m_settings);
  m_editor.currentGroup = s.currentGroup;
  krv::SelectOnly(m_editor, s.controlIndex);
  // Until a device is connected or offline mode is chosen, the check judges a library by
  // the offline firmware (a library opened from the command line comes before either).
  krv::ParseVersion(s.offlineFwVersion, m_editor.offlineFirmware);
  krv::RestoreInputs(m_editor.inputs, s);
  m_editorPanel->ShowPreferences();
  m_frame->GroupSelector()->SetSelection(s.currentGroup);
  UpdateCommandStates();
  m_groupWarningEnabled = s.groupWarningEnabled;
}

void KRVApp::ParseCommandLine(const std::vector<wxString>& args) {
  static const wxCmdLineEntryDesc kDesc[] = {
      {wxCMD_LINE_PARAM, nullptr, nullptr, "Korvane file", wxCMD_LINE_VAL_STRING,
       wxCMD_LINE_PARAM_OPTIONAL},
      {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
  };
  // The parser takes a C-style argument vector; keep the strings alive while it runs.
  std::vector<std::wstring> storage;
  for (const wxString& a : args) storage.push_back(a.ToStdWstring());
  std::vector<wxChar*> argv;
  for (std::wstring& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  wxCmdLineParser parser(kDesc, static_cast<int>(storage.size()), argv.data());
  if (parser.Parse(true) != 0) {
    wxMessageBox("Cannot parse command line", "Error", wxOK | wxICON_ERROR, m_frame);
    return;
  }
  if (parser.GetParamCount() == 1 && !parser.GetParam(0).empty())
    m_files.commandLineFile = parser.GetParam(0).utf8_string();
}

void KRVApp::Shutdown() {
  // A transfer still running stops first: it touches what goes below.
  m_transfers.reset();
  m_windowThread.reset();
  // The help window tells its controller when it is deleted. Deleted by the controller,
  // it would only be scheduled for the next idle time, when the controller is gone, and
  // would write into freed memory; so it goes first, while the controller still exists.
  if (m_help) delete m_help->GetFrame();
  delete m_help;
  m_help = nullptr;
  m_settings.SetConfig(nullptr);
  delete m_config;  // commits what the store still holds
  m_config = nullptr;
  delete wxConfigBase::Set(nullptr);
  m_editor.undo.SetListener(nullptr);
  m_commandSwitches.Detach();
  if (m_seams) m_seams->Detach();
  if (m_fileUi) m_fileUi->Attach(nullptr, nullptr, nullptr);
  m_editor.undo.Clear();
  for (auto& name : m_library.groupNames) std::string().swap(name);
  for (auto& group : m_library.lcdText)
    for (auto& text : group) std::string().swap(text);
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
  m_frame = nullptr;
  m_view = nullptr;
  m_editorPanel = nullptr;
  m_userCurves = nullptr;
  m_groupWarning = nullptr;
  m_monitor = nullptr;
  m_learnDialog = nullptr;
}

void KRVApp::FitFrameToEditor() {
  // The editor fills the rest of the client area below the view.
  // GTK's controls are larger than the design's sizes: where the editor needs more room
  // than the frame leaves below the view, the frame grows to hold it whole.
  const wxSize view = m_view->GetSize();
  m_editorPanel->InvalidateBestSize();
  const wxSize editorNeeds = m_editorPanel->GetBestSize();
  const wxSize client = m_frame->GetClientSize();
  if (editorNeeds.x > client.x || view.y + editorNeeds.y > client.y)
    m_frame->SetClientSize(std::max(client.x, editorNeeds.x),
                           std::max(client.y, view.y + editorNeeds.y));
  m_editorPanel->SetSize(0, view.y, std::max(view.x + 1, m_frame->GetClientSize().x),
                         m_frame->GetClientSize().y - view.y + 1);
}

UserCurvesDialog* KRVApp::UserCurves() {
  if (!m_userCurves && m_frame) {
    m_userCurves = new UserCurvesDialog(m_frame, *m_context, ID_USER_CURVES_DIALOG,
                                        "User Curves edition", wxDefaultPosition, wxSize(450, 410));
    m_userCurves->Connect({/*modified=*/[this] { m_frame->UpdateTitle(); }});
  }
  return m_userCurves;
}

GroupRangeWarningDialog* KRVApp::GroupWarning() {
  if (!m_groupWarning && m_frame)
    m_groupWarning =
        new GroupRangeWarningDialog(m_frame, *m_context, ID_GROUP_WARNING_DIALOG,
                                    "Group range warning", wxDefaultPosition, wxSize(330, 180));
  return m_groupWarning;
}

wxString KRVApp::HelpBookPath() const {
  // Named relative to the current directory as the book always was; when the editor is
  // started elsewhere the copy next to the executable is used.
  if (wxFileName::FileExists(kHelpBook)) return kHelpBook;
  return wxFileName(m_programDirectory, kHelpBook).GetFullPath();
}

void KRVApp::ShowHelp() {
  if (!m_help) return;
  if (!m_helpBookAdded) {
    // Whether the book could be added is not checked: Help then shows nothing.
    wxLogNull quiet;  // and no log window pops up
    m_help->AddBook(wxFileName(HelpBookPath()), false);
    m_helpBookAdded = true;
    // The help window keeps its size and divider in the settings; until the user has
    // set them, the contents pane is wide enough for the book's page titles, which the
    // toolkit's default divider cuts.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
      const wxString root = "/wxWindows/wxHtmlHelpController/";
      if (!config->Exists(root + "hcSashPos")) {
        config->Write(root + "hcSashPos", 340L);
        config->Write(root + "hcW", 860L);
        config->Write(root + "hcH", 520L);
      }
    }
  }
  m_help->DisplayContents();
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

void KRVApp::UpdateCommandStates() {
  m_commandSwitches.Apply(
      krv::ComputeCommandStates(krv::CommandInputsOf(m_link, m_editor, m_commandMemory)));
}

void KRVApp::NoteDeviceStateApplied() {
  krv::NoteDeviceStateApplied(m_commandMemory, m_link, m_files);
  UpdateCommandStates();
}

void KRVApp::NoteBusyState() {
  krv::NoteBusyState(m_commandMemory, m_link, m_files, m_editor.inputs.page);
  UpdateCommandStates();
}

void KRVApp::OpenLibraryAccess() {
  krv::OpenLibraryAccess(m_commandMemory, m_files);
  UpdateCommandStates();
}

void KRVApp::ReleasePresets() {
  if (m_editorPanel) m_editorPanel->ReleasePresets();
}

void KRVApp::RunControlCommand(int id) {
  krv::FileCommandContext& files = *m_fileCommands;
  switch (id) {
    // The device operations run beside the window (device/transfer_worker.h).
    case ID_UPLOAD_CURRENT:
      m_transfers->Start(krv::UploadSelected);
      break;
    case ID_UPLOAD_ALL:
      m_transfers->Start(krv::UploadAll);
      break;
    case ID_DOWNLOAD_CURRENT:
      m_transfers->Start(krv::DownloadSelected);
      break;
    case ID_DOWNLOAD_ALL:
      m_transfers->Start(krv::DownloadAll);
      break;
    case ID_DOWNLOAD_CHANGES:
      m_transfers->Start([](krv::DeviceLink& link) { krv::DownloadChanges(link); });
      break;
    case ID_RESTORE_BACKUP:
      krv::OpenDeviceBackupCommand(files, krv::BackupFolderToOffer(m_link));
      break;
    case ID_LOAD_ALL_FROM_LIBRARY:
      krv::LoadAllFromLibrary(files);
      break;
    case ID_SAVE_ALL_TO_LIBRARY:
      krv::SaveAllToLibrary(files);
      break;
    case ID_CHECK_CURRENT:
      krv::CheckCurrentCommand(*m_workspace);
      break;
    case ID_CHECK_ALL:
      krv::CheckAllCommand(*m_workspace);
      break;
    case ID_RESCAN_MIDI:  // the preferences page's button
      RescanMidi(true);
      break;
    default:
      break;
  }
}

void KRVApp::OnControlMenu(wxCommandEvent& event) {
  RunControlCommand(event.GetId());
}

void KRVApp::OnGroupSelected(wxCommandEvent& event) {
  SelectGroup(event.GetSelection());
}

void KRVApp::SelectGroup(int group) {
  if (!krv::IsValidGroup(group)) return;
  m_editor.currentGroup = group;
  m_settings.WriteInt(krv::key::kCurrentGroup, group);
  m_editorPanel->ShowCurrentControl();
  m_editorPanel->ShowGlobalParameters();
  krv::SyncDeviceGroup(*m_deviceLink);
}

// ---- listening to the device ----

void KRVApp::ConnectListening() {
  MidiListening& listening = *m_listening;
  listening.onMessages = [this](const std::vector<krv::MonitorEntry>& entries) {
    if (m_monitor) m_monitor->AddEntries(entries);
  };
  listening.onHeard = [this] {
    if (m_view) m_view->FlashActivity(true, 0);
  };
  listening.onFollow = [this](int control) { FollowControl(control); };
  listening.onLearn = [this](krv::LearnSession::Outcome outcome,
                             const krv::LearnedAssignment& learned) {
    LearnOutcome(outcome, learned);
  };
  listening.onError = [this](const std::string& text, const char* caption) {
    m_reporter.Report({krv::MessageKind::MidiFailure, text, caption});
  };
  listening.onStatus = [this](const std::string& text) { ShowStatus(text); };
  // The windows go with the main window: nothing listens for them afterwards.
  m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != m_frame) return;
    if (m_listening) {
      m_listening->StopLearn();
      m_listening->Want(MidiListening::Listener::Monitor, false);
      m_listening->Want(MidiListening::Listener::Follow, false);
    }
    m_monitor = nullptr;
    m_learnDialog = nullptr;
  });
}

MidiMonitorWindow* KRVApp::Monitor() {
  if (!m_monitor && m_frame) {
    m_monitor = new MidiMonitorWindow(m_frame);
    m_monitor->onShown = [this](bool shown) {
      if (!m_listening->Want(MidiListening::Listener::Monitor, shown) && m_monitor)
        m_monitor->Hide();
    };
  }
  return m_monitor;
}

void KRVApp::ShowMidiMonitor() {
  if (MidiMonitorWindow* monitor = Monitor()) monitor->ShowMonitor();
}

bool KRVApp::SetFollowDevice(bool on) {
  const bool heard = m_listening->Want(MidiListening::Listener::Follow, on);
  if (m_frame && m_frame->MidiMenu()) m_frame->MidiMenu()->Check(ID_FOLLOW_DEVICE, on && heard);
  return heard;
}

void KRVApp::FollowControl(int control) {
  // As a plain click on it would; not while a transfer runs, as the panel takes no clicks.
  if (!m_editorPanel || !krv::AcceptsInput(m_link)) return;
  if (m_editor.currentControl == control && m_editor.selection.size() == 1) return;
  krv::SelectOnly(m_editor, control);
  CurrentControlChanged(true);
}

void KRVApp::CurrentControlChanged(bool picked) {
  m_settings.WriteInt(krv::key::kControlIndex, m_editor.currentControl);
  if (m_frame) m_frame->GroupSelector()->SetSelection(m_editor.currentGroup);
  UpdateCommandStates();
  if (m_view) m_view->ShowSelection();
  if (!m_editorPanel) return;
  if (picked) m_editorPanel->ResetTemplateSelector();
  m_editorPanel->ShowCurrentControl();
}

void KRVApp::StartLearn() {
  if (!m_frame || !krv::AcceptsInput(m_link)) return;
  std::string names;
  for (int c : m_editor.selection) names += (names.empty() ? "" : ", ") + krv::ControlName(c);
  if (!m_learnDialog) {
    m_learnDialog = new LearnDialog(m_frame);
    m_learnDialog->onCancel = [this] { m_listening->StopLearn(); };
  }
  if (!m_listening->StartLearn()) return;
  m_learnDialog->StartWaiting(names);
}

void KRVApp::LearnOutcome(krv::LearnSession::Outcome outcome,
                          const krv::LearnedAssignment& learned) {
  using Outcome = krv::LearnSession::Outcome;
  if (outcome == Outcome::Learned) {
    m_listening->StopLearn();
    if (m_learnDialog) m_learnDialog->Finish();
    if (krv::LearnIntoSelection(learned, m_library, m_editor)) {
      m_editorPanel->ShowCurrentControl();
      m_frame->UpdateTitle();
    }
    return;
  }
  if (!m_learnDialog) return;
  if (outcome == Outcome::WaitingSecond)
    m_learnDialog->SetStatus(
        "System exclusive received: move the control again, the byte that changes is the "
        "value");
  else if (outcome == Outcome::Refused)
    m_learnDialog->SetStatus(std::string("Not assigned: ") + learned.problem +
                             "; waiting for another message");
}

void KRVApp::OnMidiMenu(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ID_MIDI_MONITOR:
      ShowMidiMonitor();
      break;
    case ID_FOLLOW_DEVICE:
      SetFollowDevice(event.IsChecked());
      break;
    case ID_LEARN:
      StartLearn();
      break;
    case ID_RESCAN_MIDI:
      RescanMidi(true);
      break;
    case ID_CONNECT:
      // The Preferences page's button, with its rules: not in offline mode, not while a
      // transfer runs.
      if (wxWindow* connect = wxWindow::FindWindowById(ID_CONNECT_BUTTON, m_editorPanel);
          connect && connect->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, ID_CONNECT_BUTTON);
        click.SetEventObject(connect);
        connect->GetEventHandler()->ProcessEvent(click);
      }
      break;
    default:
      break;
  }
}
