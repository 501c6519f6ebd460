#pragma once
// The MIDI port seam: the handful of PortMidi operations the link uses, with PortMidi's
// own result conventions (0 or more is success, a negative number an error whose text
// ErrorText gives). Backends: PortMidi, the device emulator, scripted fakes in tests.

#include <cstdint>
#include <string>
#include <vector>

namespace krv {

// One input event as PortMidi delivers it: up to four bytes in a message word, lowest
// byte first, and a timestamp.
struct MidiEvent {
  uint32_t message = 0;
  int32_t timestamp = 0;
};

struct MidiDeviceInfo {
  std::string name;
  bool input = false;
  bool output = false;
};

class MidiPort {
 public:
  virtual ~MidiPort() = default;

  virtual int CountDevices() = 0;
  virtual MidiDeviceInfo DeviceInfo(int id) = 0;

  // Input: buffer 1024 events. Output: buffer 1024 events, latency 60 ms.
  virtual int OpenInput(int id) = 0;
  virtual int OpenOutput(int id) = 0;
  // Keeps active sensing and MIDI clock away from the program.
  virtual int SetInputFilter() = 0;
  virtual int CloseInput() = 0;
  virtual int CloseOutput() = 0;

  // 1 when an event is waiting, 0 when none, negative on error.
  virtual int Poll() = 0;
  // Number of events read (0 or 1), negative on error.
  virtual int Read(MidiEvent& event) = 0;
  // One complete F0..F7 message.
  virtual int WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) = 0;

  virtual std::string ErrorText(int result) = 0;

  // Reads the device list again, so that devices plugged in or out since are seen (the
  // list is otherwise read once). Only while no stream is open: kRescanBusy then, and the
  // list stays as it was. 0 when the list was read again.
  virtual int Rescan() { return 0; }
};

// Rescan's answer while a stream is open.
constexpr int kRescanBusy = -1;
// PortMidi's pmBufferOverflow from Poll or Read: input was lost, but the stream goes on.
// Any other failure of an open stream means its device went away (unplugged).
constexpr int kInputOverflow = -9996;

}  // namespace krv
