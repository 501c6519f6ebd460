#pragma once
// A MidiPort that listens between transfers. The MIDI monitor, following the device and
// learning read the input through it; a transfer opening the input takes the port (what
// had arrived is read first) and closing it gives the port back, when listening resumes
// on the device it listened to. Everything else goes straight to the port underneath.

#include <cstdint>
#include <vector>

#include "device/midi_assembler.h"
#include "device/midi_port.h"

namespace krv {

class LinkClock;

class ListeningPort : public MidiPort {
 public:
  // The clock stamps the messages read.
  ListeningPort(MidiPort& port, const LinkClock& clock) : port_(port), clock_(clock) {}

  // ---- listening
  // Listens on input device `id` (with the transfers' filter: no clock, no active sensing). The
  // port's result: negative when the input could not be opened (ErrorText tells why); nothing
  // listens then. While a transfer holds the input, the device is remembered and opened when it
  // ends.
  int StartListening(int id);
  void StopListening();
  bool Listening() const { return wanted_; }
  int ListeningDevice() const { return listenId_; }
  // The input is open for listening now (no transfer holds it).
  bool Hearing() const { return open_; }
  // Reads at most `maxEvents` waiting events and appends the messages they complete (and
  // those read before a transfer took the port). Returns the number of messages appended.
  size_t ReadMessages(std::vector<ReceivedMessage>& out, int maxEvents = 4096);
  // Negative results of Poll and Read while listening (PortMidi reports an input buffer
  // that overflowed so): messages were lost.
  int64_t readErrors() const { return readErrors_; }

  // ---- MidiPort
  int CountDevices() override { return port_.CountDevices(); }
  MidiDeviceInfo DeviceInfo(int id) override { return port_.DeviceInfo(id); }
  int OpenInput(int id) override;
  int OpenOutput(int id) override { return port_.OpenOutput(id); }
  int SetInputFilter() override { return port_.SetInputFilter(); }
  int CloseInput() override;
  int CloseOutput() override { return port_.CloseOutput(); }
  int Poll() override { return port_.Poll(); }
  int Read(MidiEvent& event) override { return port_.Read(event); }
  int WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) override {
    return port_.WriteSysEx(when, frame);
  }
  std::string ErrorText(int result) override { return port_.ErrorText(result); }
  // Refused while the input is open for listening or lent to a transfer.
  int Rescan() override { return open_ || lent_ ? kRescanBusy : port_.Rescan(); }

  // The device listened to went away (its input failed): the stream is closed, so that a
  // rescan can find the device again; Resume listens again on its new id. True once until
  // the next StartListening or Resume.
  bool Gone() const { return gone_; }
  bool TakeGoneNews() {
    const bool news = goneNews_;
    goneNews_ = false;
    return news;
  }
  int Resume(int id);

 private:
  int OpenForListening();
  void Drain(int maxEvents);

  MidiPort& port_;
  const LinkClock& clock_;
  MidiMessageAssembler assembler_;
  std::vector<ReceivedMessage> pending_;
  bool wanted_ = false;    // asked to listen
  bool open_ = false;      // the input is open for listening
  bool lent_ = false;      // a transfer holds the input
  bool gone_ = false;      // listening was cut because the device went away
  bool goneNews_ = false;  // not yet told
  int listenId_ = -1;
  int64_t readErrors_ = 0;
};

struct DeviceLink;

// Listening cut because its device went away: a rescan, and when the chosen MIDI In device
// is listed again, listening resumes on it. True when it resumed.
bool ResumeWhenBack(DeviceLink& link, ListeningPort& port);

}  // namespace krv
