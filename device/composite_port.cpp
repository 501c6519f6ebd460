/*
 * Joins two MidiPort backends into one device list: ids below the primary's count go to
 * `primary_`, and higher ids go to `extra_`, shifted down by that count. A successful open records
 * the backend in `in_` or `out_`, and the stream's later calls go to that backend, or to the
 * primary when none is recorded. Track remembers which backend gave the latest negative result, so
 * ErrorText asks that one. The primary count is cached until a successful Rescan clears it.
 */
#include "device/composite_port.h"

namespace krv {

int CompositeMidiPort::PrimaryCount() {
  // Counted once and cached, a negative count taken as zero. With 3 primary devices, id 4 goes to
  // the extra backend as its id 1.
  if (primaryCount_ < 0) {
    const int n = primary_.CountDevices();
    primaryCount_ = n < 0 ? 0 : n;
  }
  return primaryCount_;
}

int CompositeMidiPort::Track(MidiPort* from, int result) {
  if (result < 0) lastError_ = from;
  return result;
}

int CompositeMidiPort::CountDevices() {
  const int extra = extra_.CountDevices();
  return PrimaryCount() + (extra < 0 ? 0 : extra);
}

MidiDeviceInfo CompositeMidiPort::DeviceInfo(int id) {
  const int n = PrimaryCount();
  if (id >= 0 && id < n) return primary_.DeviceInfo(id);
  return id >= n ? extra_.DeviceInfo(id - n) : MidiDeviceInfo{};
}

int CompositeMidiPort::OpenInput(int id) {
  const int n = PrimaryCount();
  MidiPort* backend = id >= n ? &extra_ : &primary_;
  const int r = Track(backend, backend->OpenInput(id >= n ? id - n : id));
  if (r >= 0) in_ = backend;
  return r;
}

int CompositeMidiPort::OpenOutput(int id) {
  const int n = PrimaryCount();
  MidiPort* backend = id >= n ? &extra_ : &primary_;
  const int r = Track(backend, backend->OpenOutput(id >= n ? id - n : id));
  if (r >= 0) out_ = backend;
  return r;
}

int CompositeMidiPort::Rescan() {
  // Refused while a stream is open, because the recorded backends and the id mapping must not
  // shift under it. The cache is cleared only after the primary's rescan succeeds.
  if (in_ || out_) return kRescanBusy;
  const int r = primary_.Rescan();
  if (r < 0) return r;
  primaryCount_ = -1;
  return extra_.Rescan();
}

int CompositeMidiPort::SetInputFilter() {
  MidiPort* p = in_ ? in_ : &primary_;
  return Track(p, p->SetInputFilter());
}

int CompositeMidiPort::CloseInput() {
  MidiPort* p = in_ ? in_ : &primary_;
  // Cleared before the close, even one that fails, so Rescan is no longer blocked afterwards.
  in_ = nullptr;
  return Track(p, p->CloseInput());
}

int CompositeMidiPort::CloseOutput() {
  MidiPort* p = out_ ? out_ : &primary_;
  out_ = nullptr;
  return Track(p, p->CloseOutput());
}

int CompositeMidiPort::Poll() {
  MidiPort* p = in_ ? in_ : &primary_;
  return Track(p, p->Poll());
}

int CompositeMidiPort::Read(MidiEvent& event) {
  MidiPort* p = in_ ? in_ : &primary_;
  return Track(p, p->Read(event));
}

int CompositeMidiPort::WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) {
  MidiPort* p = out_ ? out_ : &primary_;
  return Track(p, p->WriteSysEx(when, frame));
}

std::string CompositeMidiPort::ErrorText(int result) {
  return (lastError_ ? lastError_ : &primary_)->ErrorText(result);
}

}  // namespace krv
