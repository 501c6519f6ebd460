#pragma once
// A MidiPort that offers a second backend's devices after the first one's: the editor
// lists PortMidi's devices, then the device emulator's. Each open goes to the backend that
// owns the id, and the stream's later calls go to the backend that opened it.

#include <string>

#include "device/midi_port.h"

namespace krv {

class CompositeMidiPort : public MidiPort {
 public:
  // `extra` is listed after `primary`, its ids following on.
  CompositeMidiPort(MidiPort& primary, MidiPort& extra) : primary_(primary), extra_(extra) {}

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
  int PrimaryCount();
  int Track(MidiPort* from, int result);

  MidiPort& primary_;
  MidiPort& extra_;
  int primaryCount_ = -1;
  MidiPort* in_ = nullptr;   // the backend whose input is open
  MidiPort* out_ = nullptr;  // the backend whose output is open
  MidiPort* lastError_ = nullptr;
};

}  // namespace krv
