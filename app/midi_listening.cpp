/*
 * Keeps the MIDI In input open while the monitor, Follow or Learn wants to hear, and reads it on a
 * timer. Want records each listener's wish in m_wants. When no wish remains, it closes the input;
 * otherwise it opens the chosen device and starts the timer. Each poll reads a batch, watches for
 * the device going and coming back, and turns the messages into entries against the library, the
 * current group and the firmware version. It then hands the entries to the hooks in a fixed order:
 * monitor, Follow, Learn.
 */
#include "app/midi_listening.h"

#include <wx/time.h>

MidiListening::MidiListening(krv::ListeningPort& port, krv::DeviceLink& link, krv::Library& library,
                             krv::EditorState& editor)
    : m_port(port), m_link(link), m_devices(link.devices), m_library(library), m_editor(editor) {
  // SetOwner sends the timer's events to this handler, and the Bind below routes them to OnTimer.
  m_timer.SetOwner(this);
  Bind(wxEVT_TIMER, &MidiListening::OnTimer, this);
}

MidiListening::~MidiListening() {
  m_timer.Stop();
  m_port.StopListening();
}

bool MidiListening::Want(Listener who, bool on) {
  m_wants[static_cast<int>(who)] = on;
  // The three entries follow the order of Listener: Monitor, Follow, Learn.
  const bool any = m_wants[0] || m_wants[1] || m_wants[2];
  if (!any) {
    m_timer.Stop();
    m_port.StopListening();
    return true;
  }
  const int id = m_devices.in.DeviceId();
  // A negative id means no In device can be used. The wish is undone, and Update closes the input
  // only if no other listener still wants it.
  if (id < 0) {
    m_wants[static_cast<int>(who)] = false;
    if (onError)
      onError(m_devices.in.missing.empty() ? std::string("No MIDI In device detected")
                                           : krv::NotConnectedText("In", m_devices.in.missing),
              krv::kMidiErrorCaption);
    Update();
    return false;
  }
  const int r = m_port.StartListening(id);
  if (r < 0) {
    // Failing to open clears every listener's wish, not only the caller's, so Wants then reports
    // false for all three.
    for (bool& w : m_wants) w = false;
    m_timer.Stop();
    if (onError) onError(m_port.ErrorText(r), krv::kPmErrorCaption);
    return false;
  }
  // The timer is started only when it is not already running, so a second listener does not
  // restart its period.
  if (!m_timer.IsRunning()) m_timer.Start(kPollMs);
  return true;
}

void MidiListening::Update() {
  if (!(m_wants[0] || m_wants[1] || m_wants[2])) {
    m_timer.Stop();
    m_port.StopListening();
  }
}

bool MidiListening::StartLearn() {
  if (!Want(Listener::Learn, true)) return false;
  m_learn.Start();
  return true;
}

void MidiListening::StopLearn() {
  m_learn.Stop();
  Want(Listener::Learn, false);
}

void MidiListening::OnTimer(wxTimerEvent&) {
  Poll();
}

void MidiListening::FollowDeviceGone() {
  // The news is taken once, so the status line is told once. Setting m_nextLookMs to 0 makes the
  // first look for the device happen at once.
  if (m_port.TakeGoneNews()) {
    m_goneName = m_devices.in.ChosenName();
    m_nextLookMs = 0;
    if (onStatus) onStatus(krv::ListeningGoneText(m_goneName));
  }
  if (!m_port.Gone()) return;
  const long now = static_cast<long>(wxGetLocalTimeMillis().GetValue());
  // For example, a look at 5000 ms sets the next one to 6000 ms, and the polls every 4 ms in
  // between return here.
  if (now < m_nextLookMs) return;
  m_nextLookMs = now + kLookForDeviceMs;
  if (krv::ResumeWhenBack(m_link, m_port) && onStatus) onStatus(krv::ListeningBackText(m_goneName));
}

void MidiListening::Poll() {
  m_read.clear();
  const size_t read = m_port.ReadMessages(m_read);
  FollowDeviceGone();
  // FollowDeviceGone runs before this test, so the look for a returned device goes on even while
  // nothing arrives.
  if (read == 0) return;
  m_entries.clear();
  const krv::Version fw = m_editor.firmwareVersion;
  for (krv::ReceivedMessage& m : m_read)
    m_entries.push_back(krv::HearMessage(std::move(m), &m_library, m_editor.currentGroup, fw));
  if (Wants(Listener::Monitor) && onMessages) onMessages(m_entries);
  if (Wants(Listener::Follow)) {
    if (onHeard) onHeard();
    // The last message of the batch that names a control: where the hand is now.
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e) {
      const int control = krv::FollowedControl(e->controls, m_editor.currentGroup);
      if (control >= 0) {
        if (onFollow) onFollow(control);
        break;
      }
    }
  }
  if (Wants(Listener::Learn) && m_learn.Waiting()) {
    for (const krv::MonitorEntry& e : m_entries) {
      krv::LearnedAssignment learned;
      const krv::LearnSession::Outcome outcome = m_learn.Feed(e.message.bytes, learned);
      if (outcome == krv::LearnSession::Outcome::Waiting) continue;
      if (onLearn) onLearn(outcome, learned);
      // A Learned outcome ends the feeding. Other outcomes that are not Waiting are reported, and
      // feeding continues with the next entry.
      if (outcome == krv::LearnSession::Outcome::Learned) break;
    }
  }
}
