#include "app/main_controller.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/settings.h>

#include <algorithm>

#include "app/bulk_commands.h"
#include "app/help_book.h"
#include "app/krv_main_frame.h"
#include "app/wx_editor_seams.h"
#include "app/wx_file_commands_ui.h"
#include "base/command_ids.h"
#include "base/command_table.h"
#include "base/wx_reporter.h"
#include "device/command_states.h"
#include "device/midi_devices.h"
#include "device/offline_mode.h"
#include "device/transfers.h"
#include "dialogs/group_range_warning_dialog.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "dialogs/user_curves_dialog.h"
#include "editor/editor_panel.h"
#include "files/file_commands.h"
#include "gtk/combo_tab_stop.h"
#include "gtk/greyed_menu_items.h"
#include "gtk/tool_tip_clicks.h"
#include "images/image_table.h"
#include "model/control_names.h"
#include "model/defaults.h"
#include "model/selection.h"
#include "model/settings.h"
#include "model/startup_settings.h"
#include "model/status_texts.h"
#include "panel/krv_view.h"

MainController::MainController(Parts parts)
    : m_ctx(parts.context),
      m_seams(parts.seams),
      m_fileUi(parts.fileUi),
      m_reporter(parts.reporter),
      m_listening(parts.listening) {}

MainController::~MainController() {
  Release();
}

void MainController::DetachWindows() {
  // Nothing is switched or shown in windows being deleted.
  m_commandSwitches.Detach();
  m_seams.Detach();
  m_fileUi.Attach(nullptr, nullptr, nullptr);
}

void MainController::Release() {
  m_help.reset();
  DetachWindows();
  m_frame = nullptr;
  m_view = nullptr;
  m_editorPanel = nullptr;
  m_userCurves = nullptr;
  m_groupWarning = nullptr;
  m_monitor = nullptr;
  m_learnDialog = nullptr;
}

// ---- start-up ----

void MainController::CreateWindows(const std::vector<std::string>& warnings) {
  // A tip beside the pointer must not catch the click meant for what lies below it.
  LetClicksPassToolTips();
  GiveComboBoxesOneTabStop();
  // A greyed menu item clicked closes its menu and says why, so that the next click acts.
  CloseMenusOnGreyedItemClicks([this](const std::string& label) {
    ShowStatus(krv::UnavailableCommandStatus(label, m_ctx.link.connected || m_ctx.link.offline));
  });
  // The main frame, sized for the design; it grows below if GTK needs more room.
  const int border = std::max(0, wxSystemSettings::GetMetric(wxSYS_BORDER_X)) +
                     std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X));
  m_frame = new KRVMainFrame(
      m_ctx, KRVMainFrame::kTitle, wxDefaultPosition, wxSize(2 * border + 794, 720),
      wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN);
  m_frame->SetAutoLayout(true);
  m_frame->SetIcons(ProgramIcons());
  m_reporter.SetParent(m_frame);
  for (const std::string& text : warnings)
    m_reporter.Report({krv::MessageKind::MidiFailure, text, krv::kMidiErrorCaption,
                       krv::MessageButtons::Ok, krv::MessageIcon::Warning});

  // Menus, toolbar and group selector before the panels.
  m_frame->BuildMenus();
  m_frame->BuildToolBar();
  // The status line: how a command ended, what a transfer is doing, the device
  // connected, a device gone or found.
  if (!m_frame->GetStatusBar()) m_frame->CreateStatusBar(1);

  // Front panel above, editor below.
  m_view = new KRVView(m_frame, m_ctx);
  m_editorPanel = new EditorPanel(m_frame, m_ctx, ID_EDITOR, wxDefaultPosition, wxSize(806, 305));
  m_editorPanel->SetLabel("Korvane configuration software");
}

void MainController::ConnectHooks() {
  ConnectListening();
  krv::EditorState& editor = m_ctx.editor;
  // The undo history's steps: the Edit menu names them, the command states follow, and
  // the title marks whether the library differs from its file.
  editor.undo.SetListener([this] {
    if (m_frame) {
      m_frame->UpdateUndoItems();
      m_frame->UpdateTitle();
    }
    // Every change of the library passes here (before it is made: the LCD is drawn later,
    // from the library as it is then).
    if (m_view) m_view->RefreshLcd();
    UpdateCommandStates();
  });
  m_seams.Attach(m_view, m_editorPanel,
                 {/*currentControlChanged=*/[this] { CurrentControlChanged(false); },
                  /*busyStateChanged=*/[this] { NoteBusyState(); },
                  /*groupWarning=*/[this] { return GroupWarning(); },
                  /*status=*/[this](const std::string& text) { ShowStatus(text); }});
  m_frame->Connect({/*command=*/[this](wxCommandEvent& event) { RunCommand(event); },
                    /*exiting=*/
                    [this] {
                      if (m_editorPanel) m_editorPanel->ReleasePresets();
                    },
                    /*destroyed=*/[this] { DetachWindows(); }});
  m_frame->GroupSelector()->Bind(
      wxEVT_COMBOBOX, [this](wxCommandEvent& event) { SelectGroup(event.GetSelection()); });
  // Typing on (the LCD text, a group name) goes on in one undo step: the LCD follows each
  // character.
  m_editorPanel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    if (m_view) m_view->RefreshLcd();
  });
  m_fileUi.Attach(m_frame, m_editorPanel, [this] { OpenLibraryAccess(); });
  m_view->Connect({/*selectionChanged=*/[this] { CurrentControlChanged(true); },
                   /*cursorMoved=*/nullptr,
                   /*groupStep=*/
                   [this](int step) {
                     // As the group selector would, while it can be used.
                     wxComboBox* selector = m_frame->GroupSelector();
                     const int group = m_ctx.editor.currentGroup + step;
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
                          /*runCommand=*/[this](int command) { RunCommand(command); },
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

void MainController::ListMidiDevicesAndShow() {
  // The MIDI devices are listed with the editor made; a direction without any switches
  // offline mode on.
  krv::ListMidiDevices(m_ctx.deviceLink);
  m_editorPanel->ShowMidiDevices();
  FitFrameToEditor();
  // Shown before the library and the settings are applied, so their refreshes draw.
  m_frame->Centre(wxBOTH);
  m_frame->Show(true);
  m_view->Show(true);
  wxTheApp->SetTopWindow(m_frame);
}

void MainController::ApplyStoredSettings() {
  // The empty library, until a file or the defaults fill it.
  krv::StartupLibrary(m_ctx.library);
  // The stored preferences and the last current group and control, then one refresh
  // of everything that depends on them.
  ReadSettings();
  // Offline mode switched on while the MIDI devices were listed took its versions from
  // the choices before they showed the stored versions; take them again, so the versions
  // in force are the ones the choices show.
  if (m_ctx.link.offline) krv::SetOfflineMode(m_ctx.deviceLink, true);
  m_view->ShowSelection();
  m_editorPanel->ShowCurrentControl();
  m_editorPanel->ShowGlobalParameters();
}

void MainController::ReadSettings() {
  krv::EditorState& editor = m_ctx.editor;
  const krv::StartupSettings s = krv::ReadStartupSettings(m_ctx.settings);
  editor.currentGroup = s.currentGroup;
  krv::SelectOnly(editor, s.controlIndex);
  // Until a device is connected or offline mode is chosen, the check judges a library by
  // the offline firmware (a library opened from the command line comes before either).
  krv::ParseVersion(s.offlineFwVersion, editor.offlineFirmware);
  krv::RestoreInputs(editor.inputs, s);
  m_editorPanel->ShowPreferences();
  m_frame->GroupSelector()->SetSelection(s.currentGroup);
  UpdateCommandStates();
  m_ctx.groupWarningEnabled = s.groupWarningEnabled;
}

void MainController::PrepareHelp(const wxString& programDirectory) {
  m_help.reset(new HelpBook(programDirectory));
}

// ---- commands ----

void MainController::RunCommand(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  RunCommand(event);
}

void MainController::RunCommand(wxCommandEvent& event) {
  const CommandEntry* command = FindCommand(event.GetId());
  if (!command || !command->run) {
    event.Skip();
    return;
  }
  command->run(*this, event);
}

void MainController::UpdateCommandStates() {
  m_commandSwitches.Apply(
      krv::ComputeCommandStates(krv::CommandInputsOf(m_ctx.link, m_ctx.editor, m_commandMemory)));
}

void MainController::NoteDeviceStateApplied() {
  krv::NoteDeviceStateApplied(m_commandMemory, m_ctx.link, m_ctx.files);
  UpdateCommandStates();
}

void MainController::NoteBusyState() {
  krv::NoteBusyState(m_commandMemory, m_ctx.link, m_ctx.files, m_ctx.editor.inputs.page);
  if (m_editorPanel) m_editorPanel->HoldIdleWork(m_ctx.link.transferBusy);
  UpdateCommandStates();
}

void MainController::OpenLibraryAccess() {
  krv::OpenLibraryAccess(m_commandMemory, m_ctx.files);
  UpdateCommandStates();
}

void MainController::Exit() {
  if (!krv::SaveBeforeExit(m_ctx.fileCommands)) return;  // the failed save was reported
  if (m_editorPanel) m_editorPanel->ReleasePresets();
  if (m_frame) m_frame->Close(true);
}

void MainController::MoveInHistory(std::string (*step)(krv::FileCommandContext&)) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  step(m_ctx.fileCommands);
  // An open curves dialog shows the library's curves as the step left them.
  if (m_userCurves) m_userCurves->ShowLibraryCurves();
}

void MainController::ChangeManyControls(int id) {
  if (!m_frame || !krv::AcceptsInput(m_ctx.link)) return;
  RunManyControlsChange(m_frame, m_ctx, id);
}

void MainController::ClickConnect() {
  // The Preferences page's button, with its rules: not in offline mode, not while a
  // transfer runs.
  if (wxWindow* connect = wxWindow::FindWindowById(ID_CONNECT_BUTTON, m_editorPanel);
      connect && connect->IsEnabled()) {
    wxCommandEvent click(wxEVT_BUTTON, ID_CONNECT_BUTTON);
    click.SetEventObject(connect);
    connect->GetEventHandler()->ProcessEvent(click);
  }
}

void MainController::ShowHelp() {
  if (m_help) m_help->Show();
}

wxHtmlHelpController* MainController::Help() const {
  return m_help ? m_help->Controller() : nullptr;
}

wxString MainController::HelpBookPath() const {
  return m_help ? m_help->Path() : wxString();
}

void MainController::ShowAbout() {
  if (m_frame) m_frame->ShowAbout();
}

void MainController::RescanMidi(bool asked) {
  // Never while a transfer runs; the port itself refuses while anything listens.
  if (!m_frame || !krv::AcceptsInput(m_ctx.link)) return;
  switch (krv::RescanMidiDevices(m_ctx.deviceLink)) {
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
        ShowStatus("MIDI devices: " + std::to_string(m_ctx.devices.in.Count()) + " in, " +
                   std::to_string(m_ctx.devices.out.Count()) + " out");
      m_saidNoMidiDevice = false;
      break;
  }
  FitFrameToEditor();
}

void MainController::ShowStatus(const std::string& text) {
  if (m_frame && m_frame->GetStatusBar()) m_frame->SetStatusText(wxString::FromUTF8(text));
}

// ---- the windows ----

void MainController::FitFrameToEditor() {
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

UserCurvesDialog* MainController::UserCurves() {
  if (!m_userCurves && m_frame) {
    m_userCurves = new UserCurvesDialog(m_frame, m_ctx, ID_USER_CURVES_DIALOG,
                                        "User Curves edition", wxDefaultPosition, wxSize(450, 410));
    m_userCurves->Connect({/*modified=*/[this] { m_frame->UpdateTitle(); }});
  }
  return m_userCurves;
}

GroupRangeWarningDialog* MainController::GroupWarning() {
  if (!m_groupWarning && m_frame)
    m_groupWarning =
        new GroupRangeWarningDialog(m_frame, m_ctx, ID_GROUP_WARNING_DIALOG, "Group range warning",
                                    wxDefaultPosition, wxSize(330, 180));
  return m_groupWarning;
}

// ---- the current group and control ----

void MainController::SelectGroup(int group) {
  if (!krv::IsValidGroup(group)) return;
  m_ctx.editor.currentGroup = group;
  m_ctx.settings.WriteInt(krv::key::kCurrentGroup, group);
  m_editorPanel->ShowCurrentControl();
  m_editorPanel->ShowGlobalParameters();
  krv::SyncDeviceGroup(m_ctx.deviceLink);
}

void MainController::CurrentControlChanged(bool picked) {
  const krv::EditorState& editor = m_ctx.editor;
  m_ctx.settings.WriteInt(krv::key::kControlIndex, editor.currentControl);
  if (m_frame) m_frame->GroupSelector()->SetSelection(editor.currentGroup);
  UpdateCommandStates();
  if (m_view) m_view->ShowSelection();
  if (!m_editorPanel) return;
  if (picked) m_editorPanel->ResetTemplateSelector();
  m_editorPanel->ShowCurrentControl();
}

// ---- listening to the device ----

void MainController::ConnectListening() {
  m_listening.onMessages = [this](const std::vector<krv::MonitorEntry>& entries) {
    if (m_monitor) m_monitor->AddEntries(entries);
  };
  m_listening.onHeard = [this] {
    if (m_view) m_view->FlashActivity(true, 0);
  };
  m_listening.onFollow = [this](int control) { FollowControl(control); };
  m_listening.onLearn = [this](krv::LearnSession::Outcome outcome,
                               const krv::LearnedAssignment& learned) {
    LearnOutcome(outcome, learned);
  };
  m_listening.onError = [this](const std::string& text, const char* caption) {
    m_reporter.Report({krv::MessageKind::MidiFailure, text, caption});
  };
  m_listening.onStatus = [this](const std::string& text) { ShowStatus(text); };
  // The windows go with the main window: nothing listens for them afterwards.
  m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != m_frame) return;
    m_listening.StopLearn();
    m_listening.Want(MidiListening::Listener::Monitor, false);
    m_listening.Want(MidiListening::Listener::Follow, false);
    m_monitor = nullptr;
    m_learnDialog = nullptr;
  });
}

MidiMonitorWindow* MainController::Monitor() {
  if (!m_monitor && m_frame) {
    m_monitor = new MidiMonitorWindow(m_frame);
    m_monitor->onShown = [this](bool shown) {
      if (!m_listening.Want(MidiListening::Listener::Monitor, shown) && m_monitor)
        m_monitor->Hide();
    };
  }
  return m_monitor;
}

void MainController::ShowMidiMonitor() {
  if (MidiMonitorWindow* monitor = Monitor()) monitor->ShowMonitor();
}

bool MainController::SetFollowDevice(bool on) {
  const bool heard = m_listening.Want(MidiListening::Listener::Follow, on);
  if (m_frame && m_frame->MidiMenu()) m_frame->MidiMenu()->Check(ID_FOLLOW_DEVICE, on && heard);
  return heard;
}

void MainController::FollowControl(int control) {
  // As a plain click on it would; not while a transfer runs, as the panel takes no clicks.
  krv::EditorState& editor = m_ctx.editor;
  if (!m_editorPanel || !krv::AcceptsInput(m_ctx.link)) return;
  if (editor.currentControl == control && editor.selection.size() == 1) return;
  krv::SelectOnly(editor, control);
  CurrentControlChanged(true);
}

void MainController::StartLearn() {
  if (!m_frame || !krv::AcceptsInput(m_ctx.link)) return;
  std::string names;
  for (int c : m_ctx.editor.selection) names += (names.empty() ? "" : ", ") + krv::ControlName(c);
  if (!m_learnDialog) {
    m_learnDialog = new LearnDialog(m_frame);
    m_learnDialog->onCancel = [this] { m_listening.StopLearn(); };
  }
  if (!m_listening.StartLearn()) return;
  m_learnDialog->StartWaiting(names);
}

void MainController::LearnOutcome(krv::LearnSession::Outcome outcome,
                                  const krv::LearnedAssignment& learned) {
  using Outcome = krv::LearnSession::Outcome;
  if (outcome == Outcome::Learned) {
    m_listening.StopLearn();
    if (m_learnDialog) m_learnDialog->Finish();
    if (krv::LearnIntoSelection(learned, m_ctx.library, m_ctx.editor)) {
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
