#pragma once
// The editor panel below the front panel: a notebook of five pages and a bottom bar of
// transfer and library buttons. This version holds the window's place and id, the
// notebook with its five tabs, the Preferences page's settings controls, the bottom
// bar, and the refresh and enable operations the rest of the program calls; the pages'
// assignment fields come with the editor work.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "device/link_view.h"
#include "files/preset_library.h"
#include "model/editor_fields.h"
#include "model/startup_settings.h"

class wxButton;

enum EditorId {
  ID_NOTEBOOK = 10001,
  ID_PAGE_GLOBAL = 10002,
  ID_PAGE_STANDARD = 10003,
  ID_PAGE_PREFERENCES = 10004,
  ID_PAGE_USER = 10019,
  ID_PAGE_REALTIME = 10080,
  ID_UPLOAD_SELECTED_BUTTON = 10034,
  ID_CHECK_ALL_BUTTON = 10035,
  ID_DOWNLOAD_SELECTED_BUTTON = 10036,
  ID_CANCEL_BUTTON = 10037,
  ID_UPLOAD_ALL_BUTTON = 10038,
  ID_LOAD_ALL_BUTTON = 10039,
  ID_DOWNLOAD_ALL_BUTTON = 10040,
  ID_SAVE_ALL_BUTTON = 10041,
  ID_GAUGE = 10042,
  ID_MIDI_IN = 10005,
  ID_MIDI_OUT = 10006,
  ID_CONNECT_BUTTON = 10044,
  ID_FIRMWARE_DISPLAY = 10045,
  ID_HARDWARE_DISPLAY = 10046,
  ID_YEAR_DISPLAY = 10051,
  ID_SERIAL_DISPLAY = 10052,
  ID_MONTH_DISPLAY = 10054,
  ID_LIBRARY_DISPLAY = 10055,
  ID_IGNORE_LCD_PROG = 10056,
  ID_IGNORE_MIDI_PROG = 10057,
  ID_PROG_UNDEF = 10060,
  ID_START_GROUP = 10067,
  ID_END_GROUP = 10068,
  ID_OPERATING_MODE = 10081,
  ID_OFFLINE_HARDWARE = 10095,
  ID_OFFLINE_MODE = 10104,
  ID_OFFLINE_FIRMWARE = 10105,
  ID_SYNC_GROUPS = 10109,
};

class krv_config_ui : public wxPanel,
                      public krv::EditorFields,
                      public krv::Progress,
                      public krv::LinkView,
                      public krv::DevicePanel {
 public:
  krv_config_ui() = default;
  krv_config_ui(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style = wxTAB_TRAVERSAL);
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              long style = wxTAB_TRAVERSAL);

  // The preferences of the settings store, set without change events.
  void RestorePreferences(const krv::StartupSettings& s);

  // The one refresh: device state, the current control and the title.
  void ShowCurrentControl() override;
  void ShowGlobalParameters() override;
  void ApplyDeviceState() override;
  void UpdateBusyState() override;
  void DisableDeviceButtons();
  void EnableDeviceButtons();
  void DisableLibraryButtons();
  void EnableLibraryButtons();
  // The library display shows libraryFileName.
  void ShowFileName();

  // The preset library read at creation, and its release when the program exits.
  const krv::PresetImage& Presets() const { return m_presets; }
  void ReleasePresets() { krv::PresetImage().bytes.swap(m_presets.bytes); }

  // The MIDI In and Out selectors show the device lists and their selections.
  void ShowMidiDevices();

  wxChoice* OperatingModeChoice() const { return m_operatingMode; }
  wxButton* CancelButton() const { return m_cancel; }
  bool SyncGroupsChecked() const { return m_syncGroups->GetValue(); }
  wxNotebook* Notebook() const { return m_notebook; }

  // krv::EditorFields
  std::string MidiStringText() const override { return std::string(); }
  std::string TempoText() const override { return m_tempoText; }
  void SetTempoText(const std::string& text) override { m_tempoText = text; }
  int FirstGroup() const override { return m_startGroup->GetValue(); }
  int LastGroup() const override { return m_endGroup->GetValue(); }
  void CurrentControlChanged() override;

  // krv::LinkView
  krv::TransferOptions Options() const override;
  int CurrentPage() const override { return m_notebook->GetSelection(); }
  void SetCurrentPage(int page) override { m_notebook->ChangeSelection(page); }
  void ShowGroupRangeWarning() override;

  // krv::DevicePanel
  void SetDeviceField(krv::DeviceField field, const std::string& text) override;
  void SetOfflineChecked(bool on) override { m_offline->SetValue(on); }
  void EnableOfflineControls(bool offline) override;
  std::string FirmwareChoiceText() const override;
  std::string HardwareChoiceText() const override;
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware) override;
  void ApplyHardwareDesign() override {}

  // krv::Progress
  void SetGaugeRange(int range) override { m_gauge->SetRange(range); }
  void SetGaugeValue(int value) override { m_gauge->SetValue(value); }

 private:
  void CreateControls();
  wxPanel* CreatePreferencesPage();
  void OnFlag(wxCommandEvent& event);
  void OnGroupRange(wxSpinEvent& event);
  void OnOfflineMode(wxCommandEvent& event);
  void OnOfflineFirmware(wxCommandEvent& event);
  void OnOfflineHardware(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnMidiDevice(wxCommandEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);

  wxNotebook* m_notebook = nullptr;
  wxCheckBox* m_ignoreMidiProg = nullptr;
  wxCheckBox* m_ignoreLcdProg = nullptr;
  wxCheckBox* m_progUndef = nullptr;
  wxCheckBox* m_syncGroups = nullptr;
  wxSpinCtrl* m_startGroup = nullptr;
  wxSpinCtrl* m_endGroup = nullptr;
  wxCheckBox* m_offline = nullptr;
  wxChoice* m_offlineFirmware = nullptr;
  wxChoice* m_offlineHardware = nullptr;
  wxStaticText* m_firmwareDisplay = nullptr;
  wxStaticText* m_hardwareDisplay = nullptr;
  wxStaticText* m_yearDisplay = nullptr;
  wxStaticText* m_monthDisplay = nullptr;
  wxStaticText* m_serialDisplay = nullptr;
  wxComboBox* m_midiIn = nullptr;
  wxComboBox* m_midiOut = nullptr;
  wxButton* m_connect = nullptr;
  wxChoice* m_operatingMode = nullptr;
  wxStaticText* m_controlDisplay = nullptr;
  wxStaticText* m_groupDisplay = nullptr;
  wxButton* m_uploadSelected = nullptr;
  wxButton* m_checkAll = nullptr;
  wxButton* m_downloadSelected = nullptr;
  wxButton* m_cancel = nullptr;
  wxButton* m_uploadAll = nullptr;
  wxButton* m_loadAll = nullptr;
  wxButton* m_downloadAll = nullptr;
  wxButton* m_saveAll = nullptr;
  wxStaticText* m_libraryDisplay = nullptr;
  wxGauge* m_gauge = nullptr;
  std::string m_tempoText = "100";
  krv::PresetImage m_presets;

  wxDECLARE_EVENT_TABLE();
};
