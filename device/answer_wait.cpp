#include "device/answer_wait.h"

#include <algorithm>

#include "device/link_clock.h"
#include "device/midi_port.h"
#include "model/editor_fields.h"
#include "model/library.h"
#include "model/reporter.h"

namespace krv {

const char* const kLinkErrorCaption = "KRV MIDI Error";

namespace {

uint8_t AwaitedKind(WaitKind kind) {
  switch (kind) {
    case WaitKind::RecordWriteAck:
    case WaitKind::RecordData:
      return kKindRecord;
    case WaitKind::LcdWriteAck:
    case WaitKind::LcdData:
      return kKindLcd;
    default:
      return kKindGlobal;
  }
}

LinkResult Length(int n) {
  return static_cast<LinkResult>(n);
}

constexpr LinkResult kForget = LinkResult::Nothing;

// The fuzz build takes any checksum so that the fuzzer reaches the code behind it.
#ifdef KRV_FUZZING
constexpr bool kCheckChecksums = false;
#else
constexpr bool kCheckChecksums = true;
#endif

bool ChecksumMatches(const uint8_t* payload, int count) {
  return !kCheckChecksums || payload[count] == PayloadChecksum(payload, static_cast<size_t>(count));
}

// Record data: 11 pairs for bytes 0..10, then midiLength pairs of the string, then the
// checksum. The count must describe exactly that payload, which also keeps the result
// (count + 12) a length and never a failure code.
LinkResult DecodeRecord(const uint8_t* f, size_t length, const AnswerDestination& dest, int control,
                        int group) {
  const int count = f[kCountOffset];
  if (count == 0 || count == 255) return kForget;
  const uint8_t* payload = f + kPayloadOffset;
  const size_t available = length - kMinFrameLength;  // payload and checksum, before F7
  uint8_t head[kRecordWireBytes];
  if (available < 2 * kRecordWireBytes || !GetNibblePairs(payload, kRecordWireBytes, head))
    return kForget;
  const int midiLength = head[3];
  if (midiLength > kMaxMidiLength) return kForget;
  const int pairs = kRecordWireBytes + midiLength;
  if (count != 2 * pairs || available < static_cast<size_t>(2 * pairs + 1)) return kForget;
  uint8_t string[kMaxMidiLength];
  if (!GetNibblePairs(payload + 2 * kRecordWireBytes, midiLength, string)) return kForget;
  if (!ChecksumMatches(payload, 2 * pairs)) return kForget;
  if (dest.library == nullptr) return LinkResult::InvalidRequest;
  ControlRecord& record = RecordAt(*dest.library, group, control);
  std::copy(head, head + kRecordWireBytes, record.bytes.begin());
  std::copy(string, string + midiLength, record.midiString());
  return Length(count + 12);
}

LinkResult DecodeLcd(const uint8_t* f, size_t length, const AnswerDestination& dest, int control,
                     int group) {
  const int count = f[kCountOffset];
  if (count != 2 * kLcdTextLength || length < static_cast<size_t>(count + 12)) return kForget;
  const uint8_t* payload = f + kPayloadOffset;
  uint8_t text[kLcdTextLength];
  if (!GetNibblePairs(payload, kLcdTextLength, text)) return kForget;
  if (!ChecksumMatches(payload, count)) return kForget;
  // Transport buttons have no LCD text to receive one.
  if (dest.library == nullptr || !IsGroupControl(control)) return LinkResult::InvalidRequest;
  LcdTextAt(*dest.library, group, control)
      .assign(reinterpret_cast<const char*>(text), kLcdTextLength);
  return Length(count + 12);
}

// The device sends a checksum slot after the payload here too, unchecked: the answer is
// count + 12 bytes, the length the result reports. A frame without that slot is not
// taken, so a result never claims more bytes than the frame had.
LinkResult DecodeGlobal(const uint8_t* f, size_t length, const AnswerDestination& dest,
                        int address) {
  const int count = f[kCountOffset];
  if (count != GlobalPayloadSize(address) || length < static_cast<size_t>(count + 12))
    return kForget;
  const uint8_t* payload = f + kPayloadOffset;
  const int size = GlobalDataSize(address);
  uint8_t data[kCurveHalf];
  if (GlobalIsNibbled(address)) {
    if (!GetNibblePairs(payload, size, data)) return kForget;
  } else {
    std::copy(payload, payload + size, data);
  }
  if (dest.bytes == nullptr || dest.size < static_cast<size_t>(size))
    return LinkResult::InvalidRequest;
  std::copy(data, data + size, dest.bytes);
  return Length(count + 12);
}

}  // namespace

namespace {

// A whole frame that fits the buffer. The device information answers at its own address.
bool IsFrame(const uint8_t* f, size_t length) {
  return length >= static_cast<size_t>(kMinFrameLength) && length <= kFrameAreaSize &&
         f[length - 1] == kSysExEnd;
}

void AnswerPlace(WaitKind kind, int& address, int& group) {
  if (kind == WaitKind::DeviceInfo) {
    address = kAddressDeviceInfo;
    group = 0;
  }
}

// The header, sent by the device, for the requested address and group.
bool FromDeviceFor(const uint8_t* f, int address, int group) {
  return std::equal(kFrameHeader.begin(), kFrameHeader.end(), f) &&
         (f[kTypeOffset] & kFromDeviceBit) != 0 && f[kAddressOffset] == address &&
         f[kGroupOffset] == group;
}

}  // namespace

bool IsDataAnswerFrame(const uint8_t* f, size_t length, WaitKind kind, int address, int group) {
  if (kind == WaitKind::RecordWriteAck || kind == WaitKind::LcdWriteAck || !IsFrame(f, length))
    return false;
  AnswerPlace(kind, address, group);
  return (f[kTypeOffset] & kKindMask) == AwaitedKind(kind) && FromDeviceFor(f, address, group) &&
         f[kCountOffset] != 0;
}

LinkResult DecodeAnswer(const uint8_t* f, size_t length, WaitKind kind,
                        const AnswerDestination& dest, int address, int group) {
  if (!IsFrame(f, length)) return kForget;
  AnswerPlace(kind, address, group);
  const uint8_t type = f[kTypeOffset];
  // 1. the kind of answer awaited
  if ((type & kKindMask) != AwaitedKind(kind)) return kForget;
  // 2. the requested address and group, judged with the answer's type byte
  if (!AddressRulesHold(type, address, group)) return LinkResult::InvalidRequest;
  // 3. header, sent by the device, for the requested address and group
  if (!FromDeviceFor(f, address, group)) return kForget;
  // 4. by wait kind
  switch (kind) {
    case WaitKind::RecordWriteAck:
    case WaitKind::LcdWriteAck:
      if (f[kCountOffset] != 0) return kForget;
      return (type & kAcceptedBit) ? LinkResult::Accepted : LinkResult::BadAck;
    case WaitKind::RecordData:
      return DecodeRecord(f, length, dest, address, group);
    case WaitKind::LcdData:
      return DecodeLcd(f, length, dest, address, group);
    case WaitKind::GlobalData:
    case WaitKind::DeviceInfo:
      return DecodeGlobal(f, length, dest, address);
  }
  return kForget;
}

namespace {

// The frame being collected from the input.
struct FrameCollector {
  uint8_t buffer[kFrameAreaSize] = {};
  size_t stored = 0;     // bytes kept in the buffer
  size_t seen = 0;       // bytes of the current frame, kept or not
  bool damaged = false;  // the answer came, but could not be taken (a bad nibble or checksum)
  int failure = 0;       // a negative result of the port: nothing more will come

  // Everything waiting at the input, up to the end of one frame: an answer that has
  // arrived is taken at this look rather than one event per look. True when a frame
  // ended.
  bool Collect(MidiPort& port) {
    int polled;
    while ((polled = port.Poll()) == 1) {
      MidiEvent event;
      const int read = port.Read(event);
      if (read < 0) failure = read;
      if (read != 1) return false;
      for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint8_t>(event.message >> (8 * i));
        if (seen == 0 && byte != kSysExStart) break;  // not a frame: drop the word
        if (stored < sizeof buffer) buffer[stored++] = byte;
        ++seen;
        if (byte == kSysExEnd) return true;
      }
    }
    if (polled < 0) failure = polled;
    return false;
  }

  // A complete frame is decoded at once. A frame longer than the buffer is not the
  // answer; it is forgotten at its end so that it cannot swallow the answer behind it.
  LinkResult Take(WaitKind kind, const AnswerDestination& destination, int address, int group) {
    const LinkResult r =
        seen > stored ? kForget : DecodeAnswer(buffer, stored, kind, destination, address, group);
    if (r == kForget && seen == stored && IsDataAnswerFrame(buffer, stored, kind, address, group))
      damaged = true;
    std::fill(buffer, buffer + sizeof buffer, 0);
    stored = seen = 0;
    return r;
  }
};

}  // namespace

LinkResult AwaitAnswer(LinkIo& io, WaitKind kind, const AnswerDestination& destination,
                       int timeoutTicks, bool showProgress, int address, int group) {
  FrameCollector frame;
  // One look at the input: the answer, or kForget while it has not come.
  const auto look = [&] {
    if (frame.Collect(io.port)) return frame.Take(kind, destination, address, group);
    if (frame.failure < 0 && frame.failure != kInputOverflow) {
      io.portFailure = frame.failure;
      return LinkResult::PortFailed;
    }
    return kForget;
  };
  if (showProgress) {
    io.progress.SetGaugeRange(timeoutTicks);
    io.progress.SetGaugeValue(0);
  }
  for (int tick = 0; tick < timeoutTicks; ++tick) {
    LinkResult r = look();
    if (r != kForget) return r;
    if (showProgress) io.progress.SetGaugeValue(tick);
    // The tick's millisecond, slept in short steps with a look after each: the answer is
    // taken within a step of its last byte, not at the next whole millisecond.
    const int64_t tickEndUs = io.clock.NowUs() + kAnswerTickUs;
    for (int64_t now = io.clock.NowUs(); now < tickEndUs; now = io.clock.NowUs()) {
      io.clock.SleepUs(std::min<int64_t>(kAnswerPollUs, tickEndUs - now));
      // Cancel, pressed while the wait slept, ends it before it looks again.
      if (io.clock.CancelRequested()) return LinkResult::NoAnswer;
      r = look();
      if (r != kForget) return r;
    }
    if (io.clock.CancelRequested()) return LinkResult::NoAnswer;
  }
  // An answer that came damaged, and no good one after it, is what went wrong.
  return frame.damaged ? LinkResult::BadAnswer : LinkResult::NoAnswer;
}

const char* LinkErrorText(LinkResult result) {
  switch (result) {
    case LinkResult::InvalidRequest:
      return "Invalid request";
    case LinkResult::BadAck:
      return "Bad Acknoledge received";
    case LinkResult::NoAnswer:
      return "No answer received";
    case LinkResult::BadAnswer:
      return "Invalid answer received";
    default:
      return "";
  }
}

Message LinkErrorMessage(LinkResult result) {
  return {MessageKind::LinkFailure, LinkErrorText(result), kLinkErrorCaption, MessageButtons::Ok,
          MessageIcon::Error};
}

void ReportLinkError(Reporter& reporter, LinkResult result) {
  reporter.Report(LinkErrorMessage(result));
}

}  // namespace krv
