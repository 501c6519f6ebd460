#include "device/listening_port.h"

#include "device/device_link.h"
#include "device/link_clock.h"

namespace krv {

int ListeningPort::OpenForListening() {
  const int r = port_.OpenInput(listenId_);
  if (r < 0) return r;
  port_.SetInputFilter();
  // A stream holds only what arrived after it opened: nothing is dropped.
  assembler_.Reset();
  open_ = true;
  return r;
}

int ListeningPort::StartListening(int id) {
  if (wanted_ && listenId_ == id && !gone_) return 0;
  StopListening();
  listenId_ = id;
  wanted_ = true;
  if (lent_) return 0;  // opened when the transfer gives the port back
  const int r = OpenForListening();
  if (r < 0) wanted_ = false;
  return r;
}

int ListeningPort::Resume(int id) {
  if (!wanted_ || !gone_) return 0;
  gone_ = false;
  listenId_ = id;
  if (lent_) return 0;
  const int r = OpenForListening();
  if (r < 0) gone_ = true;
  return r;
}

void ListeningPort::StopListening() {
  wanted_ = false;
  gone_ = goneNews_ = false;
  if (open_) {
    port_.CloseInput();
    open_ = false;
  }
  assembler_.Reset();
  pending_.clear();
}

void ListeningPort::Drain(int maxEvents) {
  if (!open_) return;
  MidiEvent event;
  const int64_t now = clock_.NowUs();
  for (int n = 0; n < maxEvents; ++n) {
    const int polled = port_.Poll();
    const int r = polled == 1 ? port_.Read(event) : polled;
    if (r < 0 && r != kInputOverflow) {
      // Not an overflow: the device is gone. Closed, so that a rescan may find it again.
      port_.CloseInput();
      open_ = false;
      gone_ = goneNews_ = true;
      assembler_.Reset();
      return;
    }
    if (r < 0) ++readErrors_;
    if (r <= 0) break;
    assembler_.Add(event.message, now, pending_);
  }
}

size_t ListeningPort::ReadMessages(std::vector<ReceivedMessage>& out, int maxEvents) {
  Drain(maxEvents);
  const size_t n = pending_.size();
  for (ReceivedMessage& m : pending_) out.push_back(std::move(m));
  pending_.clear();
  return n;
}

int ListeningPort::OpenInput(int id) {
  if (open_) {
    // The transfer takes the port: what has arrived is kept for the listener.
    Drain(1 << 16);
    port_.CloseInput();
    open_ = false;
  }
  const int r = port_.OpenInput(id);
  lent_ = r >= 0;
  // A transfer that could not open the input ends at once: listen on, or wait for the
  // device to come back.
  if (!lent_ && wanted_ && !gone_ && OpenForListening() < 0) gone_ = goneNews_ = true;
  return r;
}

int ListeningPort::CloseInput() {
  const int r = port_.CloseInput();
  if (lent_) {
    lent_ = false;
    // Listening again on the device it listened to; a device gone meanwhile waits for a
    // rescan to find it again.
    if (wanted_ && !gone_ && OpenForListening() < 0) gone_ = goneNews_ = true;
  }
  return r;
}

bool ResumeWhenBack(DeviceLink& link, ListeningPort& port) {
  if (!port.Gone() || RescanMidiDevices(link) == RescanResult::Busy) return false;
  const int id = link.devices.in.DeviceId();
  return id >= 0 && port.Resume(id) >= 0;
}

}  // namespace krv
