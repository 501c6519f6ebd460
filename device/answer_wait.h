#pragma once
// The wait for one answer of the device after a request: collect a frame from the input
// (the way PortMidi delivers SysEx, up to four bytes per event), decode it for the kind
// of answer awaited, forget foreign traffic and invalid answers, and give up after the
// time-out or on the user's Cancel. Plus the message box of a failed exchange.

#include <cstddef>
#include <cstdint>

#include "device/sysex_frames.h"

namespace krv {

class MidiPort;
class LinkClock;
class Progress;
class Reporter;
struct Message;
struct Library;

enum class WaitKind {
  RecordWriteAck,  // acknowledge of a record write: Accepted or BadAck
  LcdWriteAck,     // acknowledge of an LCD write
  RecordData,      // the record of (address = control, group) -> the library
  LcdData,         // the LCD text of (control, group) -> the library
  GlobalData,      // a global address -> the caller's bytes
  DeviceInfo,      // address 127, group 0 -> the caller's 11 bytes
};

// Where a decoded answer goes. Record and LCD data replace RecordAt / LcdTextAt of the
// requested control and group in `library`, and only when the whole frame is valid.
// Global data and device information go to `bytes` (GlobalDataSize(address) bytes, 11
// for the device information: the globals' own bytes, a curve half, or a 14-character
// name buffer). A valid answer with no place to go (no library, too few bytes, an LCD
// text for a transport button) ends the wait with InvalidRequest and writes nothing.
struct AnswerDestination {
  Library* library = nullptr;
  uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The ports and displays a wait works with.
struct LinkIo {
  MidiPort& port;  // its input is open
  LinkClock& clock;
  Progress& progress;
  int portFailure = 0;  // set by the wait: the port's negative result when it failed
};

// Every use passes this time-out: 5000 ticks of at least 1 ms.
constexpr int kAnswerTimeoutTicks = 5000;
constexpr int kAnswerTickUs = 1000;
// The wait looks at the input at the start of every tick and again after every sleep of
// this length within it. At the DIN rate an exchange lasts about 17 ms: an answer taken
// only at the next whole millisecond cost half a tick per exchange, 3 % of a transfer.
constexpr int kAnswerPollUs = 100;

// Waits for the answer. Returns Accepted or BadAck for acknowledges, the frame length
// (12..239) for decoded data, PortFailed (io.portFailure holding the port's result) when
// the input failed, as it does once its device was unplugged, BadAnswer after
// `timeoutTicks` ticks when the answer came but could not be taken (a bad nibble or
// checksum; DecodeAnswer forgets it and the wait goes on for a good one), NoAnswer after
// `timeoutTicks` ticks otherwise or on Cancel (checked after every sleep of the wait,
// before it looks at the input again), InvalidRequest when the requested address breaks
// the address rules. With `showProgress` the gauge runs from 0 to
// `timeoutTicks` with the tick counter. Every look reads all events waiting at the input
// up to the end of one frame and decodes a complete frame at once, so an answer that has
// arrived is taken at the next look; a frame that is not the answer costs one look.
LinkResult AwaitAnswer(LinkIo& io, WaitKind kind, const AnswerDestination& destination,
                       int timeoutTicks, bool showProgress, int address, int group);

// Decodes one received frame (F0..F7, `length` bytes, at most 128) for the awaited kind.
// Returns LinkResult::Nothing (255) for a frame that is not the awaited answer (wrong
// kind, header, address or group, count, bad nibble, wrong checksum: the wait forgets it
// and goes on); InvalidRequest when the requested address and group break the address
// rules; otherwise the wait's result, with the destination written.
LinkResult DecodeAnswer(const uint8_t* frame, size_t length, WaitKind kind,
                        const AnswerDestination& destination, int address, int group);
// True when the frame has the header, kind, address and group of the awaited data answer
// and carries data (a count above 0), whether or not its payload can be decoded. An
// acknowledge, or a refusal of the request, is none.
bool IsDataAnswerFrame(const uint8_t* frame, size_t length, WaitKind kind, int address, int group);

// "KRV MIDI Error": "Invalid request", "Bad Acknoledge received", "No answer received",
// "Invalid answer received"; any other result an empty text.
void ReportLinkError(Reporter& reporter, LinkResult result);
// The message it reports: kind LinkFailure, icon Error.
Message LinkErrorMessage(LinkResult result);
// The text alone, for the tool.
const char* LinkErrorText(LinkResult result);
extern const char* const kLinkErrorCaption;

}  // namespace krv
