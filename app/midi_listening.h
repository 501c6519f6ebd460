#pragma once
// The editor listening to its MIDI In device between transfers, for the MIDI monitor,
// Follow the device and Learn: while one of them wants to hear, the input is open (a
// transfer takes it and gives it back, krv::ListeningPort) and a timer reads it every few
// milliseconds, hands each batch of messages to the monitor and to Follow, and feeds
// Learn. What happens then is told through hooks that MainController::ConnectListening connects.

#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/listening_port.h"
#include "device/midi_devices.h"
#include "device/midi_monitor.h"
#include "model/control_message.h"
#include "model/editor_state.h"
#include "model/library.h"

class MidiListening : public wxEvtHandler {
 public:
  enum class Listener { Monitor, Follow, Learn };
  static constexpr int kPollMs = 4;

  // Looks for a device gone every kLookForDeviceMs.
  static constexpr int kLookForDeviceMs = 1000;

  MidiListening(krv::ListeningPort& port, krv::DeviceLink& link, krv::Library& library,
                krv::EditorState& editor);
  ~MidiListening() override;

  // A listener wants to hear or no longer does. False when the input could not be opened
  // (onError told why); the listener then does not hear.
  bool Want(Listener who, bool on);
  bool Wants(Listener who) const { return m_wants[static_cast<int>(who)]; }
  bool Hearing() const { return m_port.Hearing(); }

  // Learn: waits for the next message(s) and reports through onLearn.
  bool StartLearn();
  void StopLearn();

  // Reads what has arrived now (the timer does this every kPollMs).
  void Poll();

  // ---- hooks
  std::function<void(const std::vector<krv::MonitorEntry>&)> onMessages;
  std::function<void(int control)> onFollow;  // a message of a control of the current group
  std::function<void()> onHeard;              // any message while following: the input LED
  std::function<void(krv::LearnSession::Outcome, const krv::LearnedAssignment&)> onLearn;
  // Text and caption of a message box: no device, or the MIDI library's error.
  std::function<void(const std::string&, const char*)> onError;
  // A line for the status line: the device listened to went away, or is back.
  std::function<void(const std::string&)> onStatus;

 private:
  void Update();
  void OnTimer(wxTimerEvent& event);
  // The device gone: said once, then looked for until listening resumes.
  void FollowDeviceGone();

  krv::ListeningPort& m_port;
  krv::DeviceLink& m_link;
  krv::MidiDeviceList& m_devices;
  std::string m_goneName;  // the device whose return is awaited
  long m_nextLookMs = 0;
  krv::Library& m_library;
  krv::EditorState& m_editor;
  krv::LearnSession m_learn;
  bool m_wants[3] = {false, false, false};
  wxTimer m_timer;
  std::vector<krv::ReceivedMessage> m_read;
  std::vector<krv::MonitorEntry> m_entries;
};
