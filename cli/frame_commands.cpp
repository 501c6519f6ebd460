// krvtool frame: prints the SysEx frame a builder makes, as upper-case hex bytes
// separated by single spaces; a refused frame prints "krvtool: Invalid request" on stderr.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/commands.h"
#include "device/answer_wait.h"
#include "device/sysex_frames.h"
#include "model/library.h"

namespace krvtool {
namespace {

// Accepts only whole numbers from -1000 to 1000, so the narrowing cast cannot overflow. The value
// is written only on success, but `twoNumbers` can still leave `a` set when `b` then fails.
bool ParseNumber(const std::string& text, int& value) {
  long v = 0;
  if (!ParseInt(text, -1000, 1000, v)) return false;
  value = static_cast<int>(v);
  return true;
}

// A result equal to the code of InvalidRequest prints the error text and no bytes. Any other
// result prints the first `frame.length` bytes, each converted alone so that single spaces can go
// between them; two bytes F0 and 42 print as "F0 42".
int Print(const krv::SysExFrame& frame, int result) {
  if (result == krv::Code(krv::LinkResult::InvalidRequest)) {
    return Fail(krv::LinkErrorText(krv::LinkResult::InvalidRequest));
  }
  std::string line;
  for (int i = 0; i < frame.length; ++i) {
    if (i > 0) line += ' ';
    line += ToHex(&frame.bytes[i], 1);
  }
  std::printf("%s\n", line.c_str());
  return kExitOk;
}

int Usage() {
  return UsageError("frame", "expects a frame kind with its numbers and data");
}

// Each kind needs an exact argument count; anything else falls through to the usage error at the
// end. The record and LCD builders take the control before the group, so "frame record-read 2 12"
// gives a=2, b=12 and calls BuildRecordRead(frame, 12, 2). The global builders take the address
// first, as typed.
int RunFrame(const Args& args) {
  if (args.empty()) return Usage();
  const std::string& kind = args[0];
  krv::SysExFrame frame;
  int a = 0, b = 0;
  // Every kind but device-info starts with two numbers.
  const bool twoNumbers = args.size() >= 3 && ParseNumber(args[1], a) && ParseNumber(args[2], b);
  if (kind == "device-info" && args.size() == 1)
    return Print(frame, krv::BuildDeviceInfoRead(frame));
  if (kind == "record-read" && args.size() == 3 && twoNumbers)
    return Print(frame, krv::BuildRecordRead(frame, b, a));
  if (kind == "lcd-read" && args.size() == 3 && twoNumbers)
    return Print(frame, krv::BuildLcdRead(frame, b, a));
  if (kind == "lcd-write" && args.size() == 4 && twoNumbers) {
    // The device shows 16 characters; a longer text is refused, not cut in silence.
    if (args[3].size() > static_cast<size_t>(krv::kLcdTextLength))
      return UsageError("frame", "TEXT '" + args[3] + "': longer than 16 characters");
    return Print(frame, krv::BuildLcdWrite(frame, b, a, args[3]));
  }
  if (kind == "global-read" && args.size() == 3 && twoNumbers)
    return Print(frame, krv::BuildGlobalRead(frame, a, b));
  // Shared by both write kinds; FromHex fills it from the last argument.
  std::vector<unsigned char> bytes;
  // A record of the wrong size is not refused here: it falls through to the usage error.
  if (kind == "record-write" && args.size() == 4 && twoNumbers && FromHex(args[3], bytes) &&
      bytes.size() == krv::kRecordSize) {
    krv::ControlRecord record;
    // The sizes were just checked as equal, so the copy fills the whole record.
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    return Print(frame, krv::BuildRecordWrite(frame, b, a, record));
  }
  if (kind == "global-write" && args.size() == 4 && twoNumbers && FromHex(args[3], bytes)) {
    // A group name holds 14 characters; a longer one is refused, not cut in silence.
    if (a == krv::kAddressGroupName && bytes.size() > static_cast<size_t>(krv::kGroupNameLength))
      return UsageError("frame", "DATAHEX " + args[3] + ": a group name longer than 14 characters");
    return Print(frame, krv::BuildGlobalWrite(frame, a, bytes.data(), bytes.size(), b));
  }
  // Reached by an unknown kind, a wrong argument count, a bad number or bad hex.
  return Usage();
}

const Registration kFrame{
    {"frame", "KIND [ARGS]", "print the SysEx frame sent for a request, as hex bytes",
     "  device-info\n"
     "  record-read G C | record-write G C RECORDHEX\n"
     "  lcd-read G C | lcd-write G C TEXT\n"
     "  global-read ADDRESS G | global-write ADDRESS G DATAHEX\n"
     "  RECORDHEX   a 32-byte record, 64 hex digits\n"
     "  TEXT        an LCD text of at most 16 characters\n"
     "  DATAHEX     the data before nibble splitting (for address 40 the group name, at most\n"
     "              14 characters)\n"
     "a request the device would refuse prints \"Invalid request\" and exits 1\n",
     "krvtool frame record-read 2 12", &RunFrame}};

}  // namespace
}  // namespace krvtool
