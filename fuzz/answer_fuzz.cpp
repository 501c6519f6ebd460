// Fuzzes the answer wait and its decoder: the input chooses the awaited kind, the
// requested address and group, and the bytes that arrive at the input, which a scripted
// port delivers as PortMidi does (four bytes per event, lowest first). Destinations are
// exactly as large as the decoder may write, so any write beyond them is caught.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "device/answer_wait.h"
#include "device/link_clock.h"
#include "device/midi_port.h"
#include "model/editor_fields.h"
#include "model/library.h"

namespace {

class ScriptedPort : public krv::MidiPort {
 public:
  int CountDevices() override { return 0; }
  krv::MidiDeviceInfo DeviceInfo(int) override { return {}; }
  int OpenInput(int) override { return 0; }
  int OpenOutput(int) override { return 0; }
  int SetInputFilter() override { return 0; }
  int CloseInput() override { return 0; }
  int CloseOutput() override { return 0; }
  int Poll() override { return events.empty() ? 0 : 1; }
  int Read(krv::MidiEvent& e) override {
    if (events.empty()) return 0;
    e.message = events.front();
    events.pop_front();
    return 1;
  }
  int WriteSysEx(int32_t, const std::vector<uint8_t>&) override { return 0; }
  std::string ErrorText(int) override { return {}; }
  std::deque<uint32_t> events;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static krv::Library library;
  const auto kind = static_cast<krv::WaitKind>(data[0] % 6);
  const int address = data[1];
  const int group = data[2] % 24;
  data += 3;
  size -= 3;

  // Exactly the room the decoder may use for this address.
  size_t room = kind == krv::WaitKind::DeviceInfo
                    ? krv::kDeviceInfoSize
                    : static_cast<size_t>(krv::GlobalDataSize(address));
  std::vector<uint8_t> bytes(room);
  const krv::AnswerDestination dest{&library, room ? bytes.data() : nullptr, room};

  // The decoder on the raw bytes (a received frame is never longer than the buffer).
  if (size <= krv::kFrameAreaSize) {
    std::vector<uint8_t> frame(data, data + size);  // exact size: reads beyond are caught
    const krv::LinkResult r =
        krv::DecodeAnswer(frame.data(), frame.size(), kind, dest, address, group);
    // A decoded length is never more than the frame that was taken.
    if (!krv::IsFailure(r) && krv::Code(r) > static_cast<int>(frame.size())) __builtin_trap();
  }

  // The whole wait on the same bytes as input events.
  ScriptedPort port;
  for (size_t i = 0; i < size; i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4 && i + k < size; ++k) word |= uint32_t{data[i + k]} << (8 * k);
    port.events.push_back(word);
  }
  krv::VirtualLinkClock clock;
  krv::PlainProgress progress;
  krv::LinkIo io{port, clock, progress};
  const krv::LinkResult r = krv::AwaitAnswer(io, kind, dest, 64, true, address, group);
  (void)r;
  return 0;
}
