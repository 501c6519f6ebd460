#pragma once
// The SysEx frames exchanged with the device: one layout for both directions, the
// builders of every request the program sends, and the result codes of an exchange.
//
//   F0 00 20 4F 00 01 | type | count | address | group | payload (count bytes) | [checksum] | F7
//
// Records, LCD texts, group names and the tempo travel as nibble pairs (high nibble
// first); LCD and record frames carry a checksum: the sum of all payload bytes mod 128.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/library.h"

namespace krv {

// ---- frame layout ----
constexpr int kFrameAreaSize = 128;  // frames are built into, and received into, 128 bytes
constexpr std::array<uint8_t, 6> kFrameHeader = {0xF0, 0x00, 0x20, 0x4F, 0x00, 0x01};
constexpr int kTypeOffset = 6;
constexpr int kCountOffset = 7;
constexpr int kAddressOffset = 8;
constexpr int kGroupOffset = 9;
constexpr int kPayloadOffset = 10;
constexpr int kMinFrameLength = 11;  // header, type, count, address, group, F7
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;

// Type byte: bits 0-1 the kind; 0x30 a read request; 0x40 sent by the device; in the
// device's acknowledge 0x10 means accepted; 0x20 with kind 0 allows address 127.
enum FrameKind : uint8_t { kKindGlobal = 0, kKindLcd = 1, kKindRecord = 3 };
constexpr uint8_t kKindMask = 0x03;
constexpr uint8_t kReadBits = 0x30;
constexpr uint8_t kFromDeviceBit = 0x40;
constexpr uint8_t kAcceptedBit = 0x10;
constexpr uint8_t kInfoBit = 0x20;

constexpr uint8_t kTypeGlobalWrite = 0x00;
constexpr uint8_t kTypeGlobalRead = 0x30;  // also the device-information read
constexpr uint8_t kTypeLcdWrite = 0x19;
constexpr uint8_t kTypeLcdRead = 0x31;
constexpr uint8_t kTypeRecordWrite = 0x1B;
constexpr uint8_t kTypeRecordRead = 0x33;

// Global parameter addresses with a meaning of their own.
constexpr int kAddressGroupSelect = 7;
constexpr int kAddressTempo = 32;
constexpr int kAddressCurve1Low = 36;  // 36, 37: user curve 1 values 0..63, 64..127
constexpr int kAddressCurve2Low = 38;  // 38, 39: user curve 2
constexpr int kAddressGroupName = 40;
constexpr int kAddressLastGlobal = 40;
constexpr int kAddressDeviceInfo = 127;
constexpr int kCurveHalf = 64;
constexpr int kDeviceInfoSize = 11;
constexpr int kRecordWireBytes =
    kMidiStringOffset;  // bytes 0..10 always travel; the string follows

// Bytes on the wire for a global address (also the count of its read request and of its
// answer), and the bytes before nibble splitting. 0 for an address that does not exist.
int GlobalPayloadSize(int address);
int GlobalDataSize(int address);
// True for the addresses whose bytes travel as nibble pairs (32 and 40).
bool GlobalIsNibbled(int address);
// True for 36..39, the four user-curve halves.
bool IsCurveHalfAddress(int address);
// Where the GlobalDataSize(address) bytes of a global address live in a library: byte
// `address` of globals for 0..35, the curve half for 36..39 (curve 1 or 2, values 0..63
// or 64..127). nullptr for the group name (40, a text of its own) and any other address.
uint8_t* GlobalDataIn(Library& lib, int address);
const uint8_t* GlobalDataIn(const Library& lib, int address);

// ---- result of an exchange (one byte) ----
// 0 accepted; 12..239 the length of a correctly decoded data answer; 240 and above a
// failure. Lengths are carried as the numeric value: LinkResult(44) is an LCD answer.
enum class LinkResult : uint8_t {
  Accepted = 0,
  PortFailed = 250,      // internal: the port failed while waiting (its device went away)
  NoAnswer = 251,        // time-out, or cancelled by the user
  BadAck = 252,          // the device refused the frame
  BadAnswer = 253,       // two reads of a global address disagreed, or held a value out of range;
                         // or the answer came damaged (bad nibble or checksum)
  InvalidRequest = 254,  // a builder refused, or an answer broke the address rules
  Nothing = 255,         // internal: nothing usable yet / not the awaited answer
};
constexpr int kFirstFailure = 240;
inline int Code(LinkResult r) {
  return static_cast<int>(r);
}
inline bool IsFailure(LinkResult r) {
  return Code(r) >= kFirstFailure;
}

// ---- builders ----
// A frame in its 128-byte area (zeroed at the start of every build). `length` is 0 after
// a refusal.
struct SysExFrame {
  std::array<uint8_t, kFrameAreaSize> bytes{};
  int length = 0;

  std::vector<uint8_t> Data() const { return {bytes.begin(), bytes.begin() + length}; }
};

// Every builder returns the frame length, or Code(LinkResult::InvalidRequest) (254)
// when it refuses; a refused frame leaves `frame.length` 0 and must not be sent.

// Global write. `data`/`size`: the bytes before nibble splitting, exactly
// GlobalDataSize(address) of them, except for address 40, where they are the name
// (normalised to 14 characters: up to the first NUL, cut, padded with spaces).
// Refused: address 127 or above 40, group above 20, a wrong data size, a raw byte above
// 127, a name character outside 32..126.
int BuildGlobalWrite(SysExFrame& frame, int address, const uint8_t* data, size_t size, int group);
// Refused: address neither 0..40 nor 127, group above 20.
int BuildGlobalRead(SysExFrame& frame, int address, int group);
// The device-information read: address 127, group 0.
int BuildDeviceInfoRead(SysExFrame& frame);

// LCD and record frames refuse a group above 20, a control above 66, and a control 0..4
// with a group other than 0.
// LCD write: the text normalised to 16 characters; refused when a character lies outside
// 32..126.
int BuildLcdWrite(SysExFrame& frame, int control, int group, const std::string& text);
int BuildLcdRead(SysExFrame& frame, int control, int group);
// Record write: refused when ClassifyRecord gives more than 4, and when midiLength is
// above 21 (such a record classifies as usable without a MIDI delay, but its frame would
// not fit).
int BuildRecordWrite(SysExFrame& frame, int control, int group, const ControlRecord& record);
int BuildRecordRead(SysExFrame& frame, int control, int group);

// ---- helpers shared with the answer decoder and the device emulator ----
// True when (kind, address, group) satisfy the device's address rules; `type` is the
// type byte the rules are judged with (bit 5 admits address 127 for kind 0).
bool AddressRulesHold(uint8_t type, int address, int group);
// Sum of `count` payload bytes mod 128.
uint8_t PayloadChecksum(const uint8_t* payload, size_t count);
// Writes the byte as two nibbles at out[0], out[1].
inline void PutNibblePair(uint8_t* out, uint8_t byte) {
  out[0] = static_cast<uint8_t>(byte >> 4);
  out[1] = static_cast<uint8_t>(byte & 0x0F);
}
// False when either nibble is above 15.
inline bool GetNibblePair(const uint8_t* in, uint8_t& byte) {
  if (in[0] > 15 || in[1] > 15) return false;
  byte = static_cast<uint8_t>(in[0] << 4 | in[1]);
  return true;
}
// `n` pairs from `in` into `n` bytes; false on the first nibble above 15.
inline bool GetNibblePairs(const uint8_t* in, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i)
    if (!GetNibblePair(in + 2 * i, out[i])) return false;
  return true;
}

}  // namespace krv
