#pragma once
// What the main window does between its parts: it makes the frame, the front panel and the
// editor, connects what they tell each other, runs the commands of the command table,
// switches every command's places from the core's rules, keeps the current group and
// control, follows the device and learns from it, and sizes the frame to the editor.
// The application object makes it and lends it the program's state.

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_switches.h"
#include "app/midi_listening.h"
#include "base/window_context.h"
#include "device/command_states.h"

class KRVMainFrame;
class KRVView;
class EditorPanel;
class UserCurvesDialog;
class GroupRangeWarningDialog;
class MidiMonitorWindow;
class LearnDialog;
class HelpBook;
class WxEditorSeams;
class WxFileCommandsUi;
class WxReporter;
class wxCommandEvent;
class wxHtmlHelpController;

class MainController {
 public:
  // What it works with besides the windows' context; all outlive it.
  struct Parts {
    WindowContext& context;
    WxEditorSeams& seams;
    WxFileCommandsUi& fileUi;
    WxReporter& reporter;
    MidiListening& listening;
  };
  explicit MainController(Parts parts);
  ~MainController();

  // The steps of start-up, in their order.
  // The frame with its menus, toolbar and status line, the front panel and the editor.
  // `warnings` are told in boxes over the new frame.
  void CreateWindows(const std::vector<std::string>& warnings);
  // What the windows tell each other, connected in this one place.
  void ConnectHooks();
  void ListMidiDevicesAndShow();
  void ApplyStoredSettings();
  // The help book (app/help_book.h).
  void PrepareHelp(const wxString& programDirectory);
  // The windows are gone or going: nothing is switched or shown in them any more.
  void Release();

  WindowContext& Context() { return m_ctx; }

  // Runs the command `id` of the command table, as its menu item would.
  void RunCommand(int id);
  // The enabled state of every command, applied to the menus, toolbar, buttons and the
  // front panel's context menu.
  void UpdateCommandStates();

  // ---- what the commands do beyond calling the core
  void Exit();
  // Undo or Redo: the Edit menu, the curves dialog and the title follow.
  void MoveInHistory(std::string (*step)(krv::FileCommandContext&));
  void ChangeManyControls(int id);
  // The Preferences page's Connect button, with its rules.
  void ClickConnect();
  void ShowHelp();
  void ShowAbout();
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
  // Listening to the device: the MIDI menu's monitor window (made at its first use),
  // Follow the device and Learn.
  void ShowMidiMonitor();
  // False when the device cannot be heard (the reason was shown).
  bool SetFollowDevice(bool on);
  void StartLearn();

  KRVMainFrame* Frame() const { return m_frame; }
  KRVView* View() const { return m_view; }
  EditorPanel* Editor() const { return m_editorPanel; }
  // The two dialogs live for the whole run once made; they are made at their first use,
  // as nothing shows them before.
  UserCurvesDialog* UserCurves();
  GroupRangeWarningDialog* GroupWarning();
  UserCurvesDialog* MadeUserCurves() const { return m_userCurves; }
  MidiMonitorWindow* MadeMonitor() const { return m_monitor; }
  LearnDialog* MadeLearnDialog() const { return m_learnDialog; }
  wxHtmlHelpController* Help() const;
  wxString HelpBookPath() const;

 private:
  void ReadSettings();
  void DetachWindows();
  // The frame's client area holds the front panel and the whole editor below it.
  void FitFrameToEditor();
  // The group chosen by the selector or by Page Up/Down on the front panel.
  void SelectGroup(int group);
  void ConnectListening();
  MidiMonitorWindow* Monitor();
  void FollowControl(int control);
  // The one path of every change of the current control or the selection, whoever made
  // it: stored in the settings, shown by the group selector, the panel and the pages, the
  // command states following. `picked` (the panel, the device followed) also sets the
  // standard-event selector back to "User Defined".
  void CurrentControlChanged(bool picked);
  void LearnOutcome(krv::LearnSession::Outcome outcome, const krv::LearnedAssignment& learned);
  // What the commands remember of the device state, the busy state and the file state;
  // each is followed by UpdateCommandStates.
  void NoteDeviceStateApplied();
  void NoteBusyState();
  void OpenLibraryAccess();
  void RunCommand(wxCommandEvent& event);

  WindowContext& m_ctx;
  WxEditorSeams& m_seams;
  WxFileCommandsUi& m_fileUi;
  WxReporter& m_reporter;
  MidiListening& m_listening;
  krv::CommandMemory m_commandMemory;
  CommandSwitches m_commandSwitches;
  bool m_saidNoMidiDevice = false;
  std::unique_ptr<HelpBook> m_help;

  KRVMainFrame* m_frame = nullptr;
  KRVView* m_view = nullptr;
  EditorPanel* m_editorPanel = nullptr;
  UserCurvesDialog* m_userCurves = nullptr;
  GroupRangeWarningDialog* m_groupWarning = nullptr;
  MidiMonitorWindow* m_monitor = nullptr;
  LearnDialog* m_learnDialog = nullptr;
};
