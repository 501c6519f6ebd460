#pragma once
// The preferences page: the MIDI devices and the connection, what the device told about
// itself, the transfer options, the group range and the offline mode. What the user sets
// here goes into the editor state's inputs and the settings; the device commands go to
// the device link.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <functional>
#include <string>

#include "device/device_link.h"
#include "device/link_view.h"
#include "device/midi_devices.h"
#include "editor/editor_page.h"
#include "model/editor_inputs.h"
#include "model/settings.h"

class PreferencesPage : public EditorPage {
 public:
  struct Needs {
    krv::EditorInputs& inputs;
    krv::Settings& settings;
    krv::DeviceLink& link;
    const krv::MidiDeviceList& devices;
  };
  struct Hooks {
    std::function<void(int command)> runCommand;  // "Rescan MIDI devices": a command id
    std::function<void()> deviceListOpening;      // a MIDI selector's list is about to show
  };

  PreferencesPage(wxWindow* notebook, int id, const char* tip, Needs needs);
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }
  void Build() override;

  // The editor state's preferences, shown without change events.
  void ShowPreferences();
  // The MIDI In and Out selectors show the device lists and their selections: the device
  // a transfer would use, or "(NAME — not connected)" for a chosen device that is missing.
  void ShowMidiDevices();
  void SetDeviceField(krv::DeviceField field, const std::string& text);
  void SetOfflineChecked(bool on) { m_offline->SetValue(on); }
  void EnableOfflineControls(bool offline);
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware);
  // "Connect to KRV ..." is the default button while the page is on view, and only then.
  void ApplyDefaultButton(bool onView);

 private:
  void OnMidiDevice(wxCommandEvent& event);
  void OnOption(wxCommandEvent& event);
  void OnGroupRange(wxSpinEvent& event);
  void OnGroupRangeText(wxCommandEvent& event);
  void NoteGroupRange(int id, int group);

  Needs m_needs;
  Hooks m_hooks;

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
};
