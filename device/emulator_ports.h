#pragma once
// The devices the emulator offers, in list order: Korvane units (each a KorvaneEmulator,
// listed as "Korvane emulator" while its cable is in) and other MIDI devices that never
// answer, each an input and an output. KRV_EMULATOR_PORTS names them, so that a list with
// two units alike, or a unit among other devices, can be tried and tested.

#include <string>
#include <vector>

#include "device/midi_port.h"

namespace krv {

class KorvaneEmulator;

class EmulatorPorts : public MidiPort {
 public:
  // `unit` null: a device called `name` that takes everything and answers nothing.
  void Add(const std::string& name, KorvaneEmulator* unit);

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
  // The list as the cables are now; refused while a stream is open.
  int Rescan() override;

 private:
  struct Entry {
    std::string name;
    KorvaneEmulator* unit;
  };
  const Entry* Listed(int id);  // the entry of device `id` (input 2k, output 2k+1)

  std::vector<Entry> entries_;
  std::vector<size_t> listed_;  // the entries present at the last rescan
  bool scanned_ = false;
  const Entry* in_ = nullptr;  // whose input is open
  const Entry* out_ = nullptr;
};

// Reads KRV_EMULATOR_PORTS: comma-separated names in list order, where "*" stands for a
// Korvane unit. False for an empty name or a list without any unit; else `names` is the
// list: every entry ("*" for a unit).
bool ParseEmulatorPorts(const std::string& text, std::vector<std::string>& names);

}  // namespace krv
