#include "device/listening_port.h"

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
  if (wanted_ && listenId_ == id) return 0;
  StopListening();
  listenId_ = id;
  wanted_ = true;
  if (lent_) return 0;  // opened when the transfer gives the port back
  const int r = OpenForListening();
  if (r < 0) wanted_ = false;
  return r;
}

void ListeningPort::StopListening() {
  wanted_ = false;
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
    if (polled < 0) ++readErrors_;
    if (polled != 1) break;
    const int r = port_.Read(event);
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
  // A transfer that could not open the input ends at once: listen on.
  if (!lent_ && wanted_ && OpenForListening() < 0) wanted_ = false;
  return r;
}

int ListeningPort::CloseInput() {
  const int r = port_.CloseInput();
  if (lent_) {
    lent_ = false;
    // Listening again on the device it listened to; a device gone meanwhile ends it.
    if (wanted_ && OpenForListening() < 0) wanted_ = false;
  }
  return r;
}

}  // namespace krv
