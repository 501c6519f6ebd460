#include "device/composite_port.h"

namespace krv {

int CompositeMidiPort::PrimaryCount() {
  if (primaryCount_ < 0) {
    const int n = primary_.CountDevices();
    primaryCount_ = n < 0 ? 0 : n;
  }
  return primaryCount_;
}

int CompositeMidiPort::ExtraId(bool input) {
  const int n = extra_.CountDevices();
  for (int id = 0; id < n; ++id) {
    const MidiDeviceInfo info = extra_.DeviceInfo(id);
    if (input ? info.input : info.output) return id;
  }
  return -1;
}

int CompositeMidiPort::Track(MidiPort* from, int result) {
  if (result < 0) lastError_ = from;
  return result;
}

int CompositeMidiPort::CountDevices() {
  return PrimaryCount() + 2;
}

MidiDeviceInfo CompositeMidiPort::DeviceInfo(int id) {
  const int n = PrimaryCount();
  if (id >= 0 && id < n) return primary_.DeviceInfo(id);
  // The extra backend's own entries, one direction each.
  if (id == n || id == n + 1) {
    const int extraId = ExtraId(id == n);
    if (extraId >= 0) {
      MidiDeviceInfo info = extra_.DeviceInfo(extraId);
      info.input = id == n;
      info.output = id == n + 1;
      return info;
    }
  }
  return MidiDeviceInfo{};
}

int CompositeMidiPort::OpenInput(int id) {
  const int n = PrimaryCount();
  MidiPort* backend = id == n ? &extra_ : &primary_;
  const int r = Track(backend, id == n ? extra_.OpenInput(ExtraId(true)) : primary_.OpenInput(id));
  if (r >= 0) in_ = backend;
  return r;
}

int CompositeMidiPort::OpenOutput(int id) {
  const int n = PrimaryCount();
  MidiPort* backend = id == n + 1 ? &extra_ : &primary_;
  const int r =
      Track(backend, id == n + 1 ? extra_.OpenOutput(ExtraId(false)) : primary_.OpenOutput(id));
  if (r >= 0) out_ = backend;
  return r;
}

int CompositeMidiPort::SetInputFilter() {
  MidiPort* p = in_ ? in_ : &primary_;
  return Track(p, p->SetInputFilter());
}

int CompositeMidiPort::CloseInput() {
  MidiPort* p = in_ ? in_ : &primary_;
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
