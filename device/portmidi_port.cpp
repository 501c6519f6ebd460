#include "device/portmidi_port.h"

#include <fcntl.h>
#include <portmidi.h>
#include <unistd.h>

#include <cstdio>

namespace krv {
namespace {

constexpr int32_t kBufferSize = 1024;
constexpr int32_t kOutputLatencyMs = 60;
static_assert(kInputOverflow == pmBufferOverflow, "the overflow the link tells apart");

PortMidiStream* Stream(void* p) {
  return static_cast<PortMidiStream*>(p);
}

}  // namespace

void PortMidiPort::EnsureInitialised() {
  if (initialised_) return;
  // PortMidi's ALSA back end prints its own complaints when the computer has no MIDI
  // sequencer; the device list (perhaps empty) says what there is to say, in the editor's
  // boxes and the tool's lines.
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  Pm_Initialize();
  if (savedStderr >= 0) {
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
  }
  initialised_ = true;
}

int PortMidiPort::Rescan() {
  if (midiIn_ || midiOut_) return kRescanBusy;
  // PortMidi lists the devices when it is initialised, and only then.
  if (initialised_) Pm_Terminate();
  initialised_ = false;
  EnsureInitialised();
  return 0;
}

PortMidiPort::~PortMidiPort() {
  if (midiIn_) Pm_Close(Stream(midiIn_));
  if (midiOut_) Pm_Close(Stream(midiOut_));
}

int PortMidiPort::CountDevices() {
  EnsureInitialised();
  return Pm_CountDevices();
}

MidiDeviceInfo PortMidiPort::DeviceInfo(int id) {
  MidiDeviceInfo info;
  EnsureInitialised();
  const PmDeviceInfo* pm = Pm_GetDeviceInfo(id);
  if (!pm) return info;
  info.name = pm->name ? pm->name : "";
  info.input = pm->input != 0;
  info.output = pm->output != 0;
  return info;
}

int PortMidiPort::OpenInput(int id) {
  if (midiIn_) return pmBadPtr;  // one input at a time
  PortMidiStream* s = nullptr;
  const PmError r = Pm_OpenInput(&s, id, nullptr, kBufferSize, nullptr, nullptr);
  if (r >= 0) midiIn_ = s;
  return r;
}

int PortMidiPort::OpenOutput(int id) {
  if (midiOut_) return pmBadPtr;
  PortMidiStream* s = nullptr;
  const PmError r = Pm_OpenOutput(&s, id, nullptr, kBufferSize, nullptr, nullptr, kOutputLatencyMs);
  if (r >= 0) midiOut_ = s;
  return r;
}

int PortMidiPort::SetInputFilter() {
  if (!midiIn_) return pmBadPtr;
  return Pm_SetFilter(Stream(midiIn_), PM_FILT_ACTIVE | PM_FILT_CLOCK);
}

int PortMidiPort::CloseInput() {
  if (!midiIn_) return pmBadPtr;
  const PmError r = Pm_Close(Stream(midiIn_));
  midiIn_ = nullptr;
  return r;
}

int PortMidiPort::CloseOutput() {
  if (!midiOut_) return pmBadPtr;
  const PmError r = Pm_Close(Stream(midiOut_));
  midiOut_ = nullptr;
  return r;
}

int PortMidiPort::Poll() {
  if (!midiIn_) return pmBadPtr;
  return Pm_Poll(Stream(midiIn_));
}

int PortMidiPort::Read(MidiEvent& event) {
  if (!midiIn_) return pmBadPtr;
  PmEvent pm{};
  const int n = Pm_Read(Stream(midiIn_), &pm, 1);
  if (n == 1) {
    event.message = static_cast<uint32_t>(pm.message);
    event.timestamp = pm.timestamp;
  }
  return n;
}

int PortMidiPort::WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) {
  if (!midiOut_) return pmBadPtr;
  // PortMidi reads up to the 0xF7; a frame without one must not run past its end.
  if (frame.empty() || frame.back() != 0xF7) return pmBadData;
  std::vector<unsigned char> copy(frame.begin(), frame.end());
  return Pm_WriteSysEx(Stream(midiOut_), when, copy.data());
}

std::string PortMidiPort::ErrorText(int result) {
  return Pm_GetErrorText(static_cast<PmError>(result));
}

}  // namespace krv
