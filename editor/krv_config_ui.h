#pragma once
// The editor panel below the front panel: a notebook of five pages (preferences, global
// parameters, realtime parameters and the two assignment pages) and a bottom bar with
// the current control and group, the transfer and library buttons, the library file and
// a progress gauge. Handlers write the library at once; ShowCurrentControl is the one
// refresh of every page.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "app/command_ids.h"
#include "app/window_context.h"
#include "device/link_view.h"
#include "editor/lazy_notebook.h"
#include "editor/notebook_pages.h"
#include "files/chart_store.h"
#include "files/preset_library.h"
#include "model/editor_fields.h"
#include "model/library.h"
#include "model/startup_settings.h"
#include "model/version.h"

class krv_config_ui : public wxPanel {
 public:
  // The button mode radio box's tool tip for buttons (the page builds it with this one).
  static constexpr const char* kButtonModeTip =
      "Select here the switch behavior (push-button type, toggle)";
  // The chained-control list: entry 0 is "None", entry k names control number
  // k + kFirstGroupControl - 1 (the group controls in order).
  static int ChainedEntry(unsigned chained) {
    return chained == 0 ? 0 : static_cast<int>(chained) - (krv::kFirstGroupControl - 1);
  }
  static unsigned ChainedControl(int entry) {
    return entry <= 0 ? 0u : static_cast<unsigned>(entry + krv::kFirstGroupControl - 1);
  }

  // The kinds of widget a page field bound to the library has.
  enum class FieldKind { Check, Choice, Radio, Combo, Spin };

  // What the editor tells the rest of the program; MainController::ConnectHooks connects them.
  struct Hooks {
    std::function<void()> titleChanged;        // the title's modified mark may have changed
    std::function<void()> deviceStateApplied;  // the command states follow the device state
    std::function<void()> busyStateChanged;    // a transfer started or ended, or the page changed
    std::function<void(int command)> runCommand;  // a button's command (app/command_table.h)
    std::function<void(int curve)> editCurve;     // an "Edit" button: user curve 0 or 1
    std::function<void()> sizeChanged;            // a page built later needs a larger notebook
    std::function<void()> deviceListOpening;      // a MIDI selector's list is about to show
  };

  krv_config_ui(wxWindow* parent, WindowContext& context, wxWindowID id, const wxPoint& pos,
                const wxSize& size, long style = wxTAB_TRAVERSAL);
  ~krv_config_ui() override;
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }

  // The preferences page shows the editor state's preferences, without change events.
  void ShowPreferences();

  // The refreshes other parts of the program call.
  void ShowCurrentControl();
  void ShowGlobalParameters();
  void ApplyDeviceState();
  void UpdateBusyState();
  // The agreement of the selected controls with the current one (one bit per shown
  // value); moves currentControl to the end of the selection list.
  uint32_t CompareSelection();
  // The library display shows libraryFileName.
  void ShowFileName();
  // The standard-event selector back on "User Defined" (the front panel's clicks).
  void ResetTemplateSelector();

  // Every change the pages make to the library passes here first, with what is about to
  // change ("Scene exclude", "MIDI string", "Group name", ...). Text fields call it once
  // per typed change.
  void BeginLibraryChange(const char* what);
  // A typing run of the undo history ends when its text field, a child of `window`,
  // loses the focus.
  void EndTypingOnFocusLoss(wxWindow* window);

  // The preset library read at creation, and its release when the program exits.
  const krv::PresetImage& Presets() const { return m_presets; }
  void ReleasePresets() { krv::PresetImage().bytes.swap(m_presets.bytes); }

  // The instruments of the user's CC charts, offered under "Use preset" beside the preset
  // library's gear: read again whenever "Use preset" is chosen and after charts were added.
  void ReloadCharts();
  const krv::ChartCollection& Charts() const { return m_charts; }

  // The MIDI In and Out selectors show the device lists and their selections: the device
  // a transfer would use, or "(NAME — not connected)" for a chosen device that is missing.
  void ShowMidiDevices();

  // The operating-mode list opens with a device state (connected or offline) and closes
  // without one; a global page built later takes the last state.
  void EnableOperatingMode(bool on);
  wxNotebook* Notebook() const { return m_notebook; }

  // The pages not on view at start-up are built when they first come up (LazyNotebook),
  // or when the editor needs one of their windows. A page not built has no windows: the
  // refreshes leave it alone.
  bool PageBuilt(size_t page) const { return m_notebook->PageBuilt(page); }
  bool PagesReady() const { return m_notebook->PagesReady(); }
  void BuildPage(size_t page) { m_notebook->BuildPage(page); }

  // What the core's seams show (the application's WxEditorSeams forwards them).
  int CurrentPage() const { return m_notebook->GetSelection(); }
  // While an "all" transfer moves the globals, the global page is on view; the page shown
  // before comes back after them. Neither switch tells the editor state of a page change:
  // the user's page stays what the commands go by.
  void ShowGlobalsPhase(bool on);
  void SetDeviceField(krv::DeviceField field, const std::string& text);
  void SetOfflineChecked(bool on) { m_offline->SetValue(on); }
  void EnableOfflineControls(bool offline);
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware);
  void SetGaugeRange(int range) { m_gauge->SetRange(range); }
  void SetGaugeValue(int value) { m_gauge->SetValue(value); }
  void ShowTransferControl(int control);
  void ShowTransferGroup(int group);

 private:
  // Page and bar construction (editor_pages.cpp).
  void CreateControls();
  wxPanel* NewPage(int id, const char* tip);
  void FillPreferencesPage(wxPanel* page);
  void FillGlobalPage(wxPanel* page);
  wxSizer* CreateRoutingFields(wxPanel* page);
  wxSizer* CreateModeFields(wxPanel* page);
  wxSizer* CreateControllerFields(wxPanel* page);
  void FillRealtimePage(wxPanel* page);
  wxSizer* CreateRealtimeFields(wxPanel* page);
  wxSizer* CreateAutomationFields(wxPanel* page);
  wxSizer* CreateSync24Fields(wxPanel* page);
  void FillStandardPage(wxPanel* page);
  wxSizer* CreateCommonFields(wxPanel* page);
  wxSizer* CreateStandardModeFields(wxPanel* page);
  void FillUserPage(wxPanel* page);
  wxSizer* CreateModeNotice(wxPanel* page);
  wxSizer* CreateAssignmentSources(wxPanel* page);
  wxSizer* CreateValueRangeFields(wxPanel* page);
  wxSizer* CreatePositionFields(wxPanel* page);
  wxSizer* CreateChannelAndChecksumFields(wxPanel* page);
  wxSizer* CreateStringFields(wxPanel* page);
  void CreateBottomBar(wxSizer* top);
  wxSizer* CreateTransferBar();
  wxSizer* CreateLibraryRow();
  void SetTextRules(size_t page);
  // The notebook's hooks: a page's windows, and what a page built late shows.
  void FillPage(size_t index, wxPanel* page);
  void ShowOnPageBuiltLate(size_t index);
  // ShowCurrentControl without the device state: the current control's fields.
  void ShowControlFields();
  // The fields that depend on the firmware and hardware versions (ApplyDeviceState).
  void ApplyVersionFields(const krv::Version& fw, const krv::Version& hw);

  // The page fields bound to the library, one row each (page_fields.cpp). Showing,
  // enabling and changing loop over the rows; a row's window is null while its page is
  // not built.
  enum class Drawn { Label, LabelAndField, OwnStep };  // what shows agreement
  struct GlobalRow;
  struct RecordRow;
  static const std::vector<GlobalRow>& GlobalRows();
  static const std::vector<RecordRow>& RecordRows();
  void BindRows();
  void FindRowWindows(wxWindow* page);
  static void ShowField(wxWindow* window, FieldKind kind, int value);
  void ShowGlobalRows();
  void ShowRecordRows(const krv::ControlRecord& r, uint32_t mask, bool groupControl);
  void EnableVersionRows(krv::Version fw);
  void OnGlobalRow(size_t index, wxCommandEvent& event);
  void OnRecordRow(size_t index, wxCommandEvent& event);
  void ChangeChannelPosition(int value);
  std::vector<wxWindow*> m_globalWindows;
  std::vector<wxWindow*> m_recordWindows;

  // Changes of the selected records and of the globals (see BeginLibraryChange).
  template <class Change>
  void ChangeSelection(const char* what, Change&& change);
  template <class Change>
  void ChangeGlobals(const char* what, Change&& change);

  // Display helpers: black when the selected controls agree, blue when they differ.
  static bool Paint(bool agree, std::initializer_list<wxWindow*> windows);
  void ShowButtonMode(bool agree);
  void ShowChannelSelector();
  // The curves' Edit button opens for a user curve (the list's entries after "Random").
  void EnableCurveEdit(int curveEntry);

  // Preferences page.
  void OnMidiDevice(wxCommandEvent& event);
  void OnRescan(wxCommandEvent& event);
  void OnMidiListOpening(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);
  void OnOption(wxCommandEvent& event);
  void OnGroupRange(wxSpinEvent& event);
  void OnGroupRangeText(wxCommandEvent& event);
  void NoteGroupRange(int id, int group);
  void OnOfflineMode(wxCommandEvent& event);
  void OnOfflineFirmware(wxCommandEvent& event);
  void OnOfflineHardware(wxCommandEvent& event);
  // Global and realtime pages.
  void OnGroupName(wxCommandEvent& event);
  void OnTempo(wxCommandEvent& event);
  void OnCurvesEdit(wxCommandEvent& event);
  // Assignment pages.
  void OnChecksum(wxCommandEvent& event);
  void OnFixedChannel(wxCommandEvent& event);
  void OnMidiString(wxCommandEvent& event);
  void OnLcdString(wxCommandEvent& event);
  void OnUsePreset(wxCommandEvent& event);
  void OnPresetGear(wxCommandEvent& event);
  void OnPresetParameter(wxCommandEvent& event);
  void OnUseTemplate(wxCommandEvent& event);
  void OnTemplate(wxCommandEvent& event);
  // Bottom bar, notebook, window.
  void OnBarButton(wxCommandEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnSwitchToUserMode(wxCommandEvent& event);
  // The user-mode page's line about an operating mode that ignores the page.
  void ShowModeNotice();
  // The page's default button in force while the page is on view, none on the others.
  void ApplyDefaultButton();
  void OnPaint(wxPaintEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;

  // Notebook.
  LazyNotebook* m_notebook = nullptr;
  // The firmware and hardware versions ApplyDeviceState last set the fields for, which a
  // page built later gets.
  std::optional<std::pair<krv::Version, krv::Version>> m_appliedVersions;
  bool m_operatingModeOn = false;

  // The windows the editor reaches by name. A field bound to the library is found through
  // its row's id (m_globalWindows, m_recordWindows) and a bottom-bar button through the
  // command states' places; neither is kept here.

  // Preferences page.
  wxComboBox* m_midiIn = nullptr;
  wxComboBox* m_midiOut = nullptr;
  wxButton* m_connect = nullptr;
  wxButton* m_rescan = nullptr;
  wxStaticText* m_firmwareDisplay = nullptr;
  wxStaticText* m_hardwareDisplay = nullptr;
  wxStaticText* m_yearDisplay = nullptr;
  wxStaticText* m_monthDisplay = nullptr;
  wxStaticText* m_serialDisplay = nullptr;
  wxCheckBox* m_ignoreMidiProg = nullptr;
  wxCheckBox* m_ignoreLcdProg = nullptr;
  wxCheckBox* m_progUndef = nullptr;
  wxCheckBox* m_syncGroups = nullptr;
  wxSpinCtrl* m_startGroup = nullptr;
  wxSpinCtrl* m_endGroup = nullptr;
  wxCheckBox* m_offline = nullptr;
  wxChoice* m_offlineFirmware = nullptr;
  wxChoice* m_offlineHardware = nullptr;

  // Global parameters page.
  wxTextCtrl* m_groupName = nullptr;
  wxChoice* m_operatingMode = nullptr;
  wxCheckBox* m_infraredEnable = nullptr;

  // Realtime parameters page.
  wxTextCtrl* m_tempo = nullptr;

  // Common and standard mode page, with the labels whose colour shows agreement.
  wxStaticText* m_autoSendLabel = nullptr;
  wxStaticText* m_sceneExcludeLabel = nullptr;
  wxStaticText* m_toMidiOut1Label = nullptr;
  wxStaticText* m_toMidiOut2Label = nullptr;
  wxStaticText* m_toUsbOutLabel = nullptr;
  wxStaticText* m_buttonModeLabel = nullptr;
  wxRadioBox* m_buttonMode = nullptr;
  wxStaticText* m_midiEventLabel = nullptr;
  wxStaticText* m_stdNumberLabel = nullptr;
  wxSpinCtrl* m_stdNumber = nullptr;

  // User and Mackie/Logic mode page.
  wxRadioButton* m_usePreset = nullptr;
  wxComboBox* m_presetGear = nullptr;
  wxComboBox* m_presetParameter = nullptr;
  wxRadioButton* m_useTemplate = nullptr;
  wxComboBox* m_template = nullptr;
  wxStaticText* m_midiDelayLabel = nullptr;
  wxStaticText* m_chainedControlLabel = nullptr;
  wxCheckBox* m_chainCrossfade = nullptr;
  wxStaticText* m_chainCrossfadeLabel = nullptr;
  wxStaticText* m_minValueLabel = nullptr;
  wxStaticText* m_maxValueLabel = nullptr;
  wxSpinCtrl* m_minValue = nullptr;
  wxSpinCtrl* m_maxValue = nullptr;
  wxStaticText* m_channelPosLabel = nullptr;
  wxStaticText* m_value1PosLabel = nullptr;
  wxStaticText* m_value2PosLabel = nullptr;
  wxStaticText* m_curveLabel = nullptr;
  wxStaticText* m_nibblesLabel = nullptr;
  wxSpinCtrl* m_channelPos = nullptr;
  wxSpinCtrl* m_value1Pos = nullptr;
  wxSpinCtrl* m_value2Pos = nullptr;
  wxComboBox* m_curve = nullptr;
  wxButton* m_userCurvesEdit = nullptr;
  wxStaticText* m_fixedChannelLabel = nullptr;
  wxComboBox* m_fixedChannel = nullptr;
  wxCheckBox* m_checksum = nullptr;
  wxStaticText* m_checksumLabel = nullptr;
  wxStaticText* m_checksumFromLabel = nullptr;
  wxSpinCtrl* m_checksumFrom = nullptr;
  wxStaticText* m_midiStringLabel = nullptr;
  wxTextCtrl* m_midiString = nullptr;
  wxStaticText* m_midiLengthLabel = nullptr;
  wxStaticText* m_midiLength = nullptr;
  wxStaticText* m_lcdStringLabel = nullptr;
  wxTextCtrl* m_lcdString = nullptr;
  wxStaticText* m_modeNotice = nullptr;
  wxButton* m_switchToUserMode = nullptr;

  // Bottom bar.
  wxStaticText* m_controlDisplay = nullptr;
  wxStaticText* m_groupDisplay = nullptr;
  wxStaticText* m_libraryDisplay = nullptr;
  wxGauge* m_gauge = nullptr;

  // The validators' data targets; they stay empty.
  wxString m_digitsTarget;
  wxString m_textTarget;

  krv::PresetImage m_presets;
  krv::ChartCollection m_charts;
  // The chart instrument the gear selector shows, or null for the preset library's gear.
  const krv::ChartInstrument* ChosenChartGear() const;
  // Set while the editor itself fills fields, whose text events are then no user change.
  bool m_showing = false;
  // The page on view before an "all" transfer showed the global page.
  int m_pageBeforeGlobals = -1;

  wxDECLARE_EVENT_TABLE();
};
