/*
 * Offers named entries, each a Korvane unit or a silent device, as pairs of device ids: 2k is the
 * input and 2k+1 the output of the k-th listed entry. Rescan decides which entries are listed,
 * silent ones always and units only while they report devices, and it is refused while a stream is
 * open, so ids keep their meaning. At most one input and one output are open at once, held in in_
 * and out_; each call is passed to that entry's unit, and an entry without one answers with
 * success and no events.
 */
#include "device/emulator_ports.h"

#include <portmidi.h>

#include "device/emulator.h"

namespace krv {

void EmulatorPorts::Add(const std::string& name, KorvaneEmulator* unit) {
  entries_.push_back({name, unit});
  // A new entry invalidates the list; the next CountDevices rescans.
  scanned_ = false;
}

int EmulatorPorts::Rescan() {
  if (in_ || out_) return kRescanBusy;
  listed_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    KorvaneEmulator* unit = entries_[i].unit;
    if (unit == nullptr) {
      listed_.push_back(i);
    } else {
      // The unit's own rescan updates its view of the cable, so an unplugged unit counts no
      // devices and is left out.
      unit->Rescan();
      if (unit->CountDevices() > 0) listed_.push_back(i);
    }
  }
  scanned_ = true;
  return 0;
}

int EmulatorPorts::CountDevices() {
  if (!scanned_) Rescan();
  return 2 * static_cast<int>(listed_.size());
}

const EmulatorPorts::Entry* EmulatorPorts::Listed(int id) {
  if (id < 0 || id >= CountDevices()) return nullptr;
  // Id 5, for example, is the output of listed_[2], the third listed entry.
  return &entries_[listed_[static_cast<size_t>(id / 2)]];
}

MidiDeviceInfo EmulatorPorts::DeviceInfo(int id) {
  MidiDeviceInfo info;
  if (const Entry* e = Listed(id)) {
    info.name = e->name;
    info.input = id % 2 == 0;
    info.output = id % 2 == 1;
  }
  return info;
}

int EmulatorPorts::OpenInput(int id) {
  const Entry* e = Listed(id);
  if (e == nullptr || id % 2 != 0 || in_) return pmInvalidDeviceId;
  const int r = e->unit ? e->unit->OpenInput(kEmulatorInputId) : pmNoError;
  // The entry is held as open only when the unit's open succeeded.
  if (r >= 0) in_ = e;
  return r;
}

int EmulatorPorts::OpenOutput(int id) {
  const Entry* e = Listed(id);
  if (e == nullptr || id % 2 != 1 || out_) return pmInvalidDeviceId;
  const int r = e->unit ? e->unit->OpenOutput(kEmulatorOutputId) : pmNoError;
  if (r >= 0) out_ = e;
  return r;
}

int EmulatorPorts::SetInputFilter() {
  if (!in_) return pmBadPtr;
  return in_->unit ? in_->unit->SetInputFilter() : pmNoError;
}

int EmulatorPorts::CloseInput() {
  if (!in_) return pmBadPtr;
  const Entry* e = in_;
  // Cleared before the unit's close, so a failing close still leaves the port closed here.
  in_ = nullptr;
  return e->unit ? e->unit->CloseInput() : pmNoError;
}

int EmulatorPorts::CloseOutput() {
  if (!out_) return pmBadPtr;
  const Entry* e = out_;
  out_ = nullptr;
  return e->unit ? e->unit->CloseOutput() : pmNoError;
}

int EmulatorPorts::Poll() {
  if (!in_) return pmBadPtr;
  return in_->unit ? in_->unit->Poll() : 0;
}

int EmulatorPorts::Read(MidiEvent& event) {
  if (!in_) return pmBadPtr;
  return in_->unit ? in_->unit->Read(event) : 0;
}

int EmulatorPorts::WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) {
  if (!out_) return pmBadPtr;
  return out_->unit ? out_->unit->WriteSysEx(when, frame) : pmNoError;
}

std::string EmulatorPorts::ErrorText(int result) {
  return Pm_GetErrorText(static_cast<PmError>(result));
}

bool ParseEmulatorPorts(const std::string& text, std::vector<std::string>& names) {
  std::vector<std::string> parsed;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    // With no comma left, a length of npos takes the rest of the text.
    std::string name = text.substr(from, comma == std::string::npos ? comma : comma - from);
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    // A name of spaces only or an empty one, as in "a,,*" or a trailing comma, fails the whole
    // list.
    if (first == std::string::npos) return false;
    // Spaces around a name are trimmed; spaces inside it stay.
    parsed.push_back(name.substr(first, last - first + 1));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  bool unit = false;
  for (const std::string& n : parsed) unit = unit || n == "*";
  if (!unit) return false;
  // `names` changes only when the list holds at least one "*".
  names = std::move(parsed);
  return true;
}

}  // namespace krv
