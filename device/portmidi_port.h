#pragma once
// The MidiPort seam over PortMidi: one input and one output stream, opened with the
// link's fixed parameters. PortMidi is initialised by the first device count; a rescan
// terminates and initialises it again (it reads the device list only then).

#include "device/midi_port.h"

namespace krv {

class PortMidiPort : public MidiPort {
 public:
  PortMidiPort() = default;
  ~PortMidiPort() override;  // closes a stream still open
  PortMidiPort(const PortMidiPort&) = delete;
  PortMidiPort& operator=(const PortMidiPort&) = delete;

  int CountDevices() override;
  MidiDeviceInfo DeviceInfo(int id) override;
  int OpenInput(int id) override;
  int OpenOutput(int id) override;
  int SetInputFilter() override;
  int CloseInput() override;
  int CloseOutput() override;
  int Poll() override;
  int Read(MidiEvent& event) override;
  int WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) override;
  std::string ErrorText(int result) override;
  int Rescan() override;

 private:
  void EnsureInitialised();
  bool initialised_ = false;
  void* midiIn_ = nullptr;  // PortMidiStream*, valid between open and close
  void* midiOut_ = nullptr;
};

}  // namespace krv
