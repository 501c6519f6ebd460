// The MIDI device selectors as a user meets them: they show the device a transfer uses,
// a chosen device that is not plugged in as such, a rescan finds devices plugged in or out
// (the command, the button, the window coming back to the front), Connect says who is
// connected, and a device unplugged while the editor listens is waited for.

#include "device/midi_devices.h"

#include "base/command_ids.h"
#include "device/device_image.h"
#include "device/link_clock.h"
#include "dialogs/midi_monitor_window.h"
#include "gui_test_support.h"

namespace {

class MidiDevices : public EditorSession {
 protected:
  void TearDown() override {
    if (App().Emulator()) App().Emulator()->Replug();
    EditorSession::TearDown();
  }
  wxString Shown(int selector) { return Find<wxComboBox>(selector)->GetStringSelection(); }
  std::string Status() { return Frame()->GetStatusBar()->GetStatusText().utf8_string(); }
  void Connect() {
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
  }
  void Activate() {
    wxActivateEvent event(wxEVT_ACTIVATE, true, Frame()->GetId());
    event.SetEventObject(Frame());
    Frame()->GetEventHandler()->ProcessEvent(event);
  }
};

const wxString kMissing = wxString::FromUTF8("(Korvane emulator \u2014 not connected)");

TEST_F(MidiDevices, TheSelectorsShowTheDeviceInUseAndConnectSaysWhoIsConnected) {
  Start();
  // Only the emulator: both selectors show it, before and after Connect.
  EXPECT_EQ(Shown(ID_MIDI_IN), "Korvane emulator");
  EXPECT_EQ(Shown(ID_MIDI_OUT), "Korvane emulator");
  Connect();
  ASSERT_TRUE(App().Link().connected);
  EXPECT_EQ(Shown(ID_MIDI_IN), "Korvane emulator");
  EXPECT_EQ(Status(), "Connected to Korvane emulator, serial 0-1234 (firmware 1.8)");

  // Unplugged: the window coming back to the front rescans; the choice is shown missing.
  App().Emulator()->Unplug();
  Activate();
  EXPECT_EQ(Shown(ID_MIDI_IN), kMissing);
  EXPECT_EQ(Shown(ID_MIDI_OUT), kMissing);
  wxTEST_DIALOG(Click(ID_DOWNLOAD_SELECTED_BUTTON),
                ExpectMessage(krv::NotConnectedText("In", "Korvane emulator"), "MIDI error"));

  // Plugged in again: the preferences page's button finds it, and the menu command says
  // what it found.
  App().Emulator()->Replug();
  Click(ID_RESCAN_BUTTON);
  EXPECT_EQ(Shown(ID_MIDI_IN), "Korvane emulator");
  EXPECT_EQ(Status().rfind("MIDI devices: ", 0), 0u) << Status();
  // A rescan that finds nothing at all says so, without a box.
  App().Emulator()->Unplug();
  Command(ID_RESCAN_MIDI);
  if (App().Devices().in.Empty() && App().Devices().out.Empty()) {
    EXPECT_EQ(Status(), MainController::kNoMidiDeviceText);
  }
  EXPECT_TRUE(Frame()->MidiMenu()->IsEnabled(ID_RESCAN_MIDI));
}

TEST_F(MidiDevices, AStoredDeviceThatIsNotThereIsShownAsMissing) {
  StoreSettings({{"MidiInDev", 0}}, {{"MidiInName", "Synth"}});
  Start();  // no box: both directions have a device
  EXPECT_EQ(Shown(ID_MIDI_IN), wxString::FromUTF8("(Synth \u2014 not connected)"));
  EXPECT_EQ(Shown(ID_MIDI_OUT), "Korvane emulator");
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                ExpectMessage(krv::NotConnectedText("In", "Synth"), "MIDI error"));
  EXPECT_FALSE(App().Link().connected);
  // Picking the emulator keeps it by name.
  wxComboBox* in = Find<wxComboBox>(ID_MIDI_IN);
  in->SetSelection(0);
  wxCommandEvent pick(wxEVT_COMBOBOX, ID_MIDI_IN);
  pick.SetInt(0);
  pick.SetEventObject(in);
  in->GetEventHandler()->ProcessEvent(pick);
  Stop();
  Start();
  EXPECT_EQ(Shown(ID_MIDI_IN), "Korvane emulator");
}

TEST_F(MidiDevices, UnpluggedDuringATransferIsOneMessageNamingTheDevice) {
  Start();
  Connect();
  Command(ID_LOAD_DEFAULT);
  Pump();
  const krv::Library before = App().Library();
  // No image of the device from an earlier test: Download All asks to read it first.
  wxRemoveFile(krv::DeviceImagePath(App().Link().image.stateFolder, "0-1234"));
  App().Emulator()->plugSteps = {
      {true, static_cast<int64_t>(App().Emulator()->received.size()) + 40}};
  wxTEST_DIALOG(Click(ID_DOWNLOAD_ALL_BUTTON),
                ExpectMessage("*", "Info", wxID_YES),  // the globals too
                ExpectMessage("*", "Info", wxID_NO),   // not reading the device first
                ExpectMessage(krv::DeviceGoneText("Korvane emulator"), "KRV MIDI Error"));
  EXPECT_TRUE(App().Library() == before);
  EXPECT_EQ(Shown(ID_MIDI_OUT), kMissing);
  EXPECT_FALSE(App().Link().transferBusy);
}

TEST_F(MidiDevices, TheMonitorSaysDeviceGoneOnceAndListensAgainWhenItIsBack) {
  Start();
  Connect();
  Command(ID_MIDI_MONITOR);
  Pump();
  ASSERT_TRUE(App().Listening()->Hearing());
  App().Emulator()->Unplug();
  App().Listening()->Poll();
  EXPECT_FALSE(App().Listening()->Hearing());
  const std::string gone = krv::ListeningGoneText("Korvane emulator");
  EXPECT_EQ(Status(), gone);
  Frame()->SetStatusText("");
  App().Listening()->Poll();
  EXPECT_EQ(Status(), "");  // said once
  App().Emulator()->Replug();
  // Looked for again at most a second later.
  for (int i = 0; i < 150 && !App().Listening()->Hearing(); ++i) {
    wxMilliSleep(10);
    App().Listening()->Poll();
  }
  EXPECT_TRUE(App().Listening()->Hearing());
  EXPECT_EQ(Status(), krv::ListeningBackText("Korvane emulator"));
}

}  // namespace
