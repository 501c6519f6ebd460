/*
 * Builds the request frames sent to the device into a fixed 128-byte area, and answers the size
 * and location questions that global addresses raise. Each builder checks its address rules first.
 * StartFrame then zeroes the area and writes the header, type, count, address and group. The
 * payload goes in from offset 10, and FinishFrame places F7 and sets the length. A failed check
 * calls Refuse, which zeroes the area and returns 254 with length 0. LCD and record payloads go
 * through PutNibblesWithChecksum, which splits bytes into nibble pairs and appends their sum mod
 * 128.
 */
#include "device/sysex_frames.h"

#include <algorithm>

#include "model/check.h"
#include "model/library.h"
#include "model/midi_string.h"

namespace krv {

namespace {

// This is LinkResult::InvalidRequest's number, 254, which no frame length within the 128-byte area
// can reach.
constexpr int kRefused = static_cast<int>(LinkResult::InvalidRequest);

// Zeroes the area and writes the header, type, count, address and group.
void StartFrame(SysExFrame& f, uint8_t type, int count, int address, int group) {
  // Zeroing first keeps bytes past the new payload from carrying data of an earlier build.
  f.bytes.fill(0);
  f.length = 0;
  std::copy(kFrameHeader.begin(), kFrameHeader.end(), f.bytes.begin());
  f.bytes[kTypeOffset] = type;
  // count is the payload size on the wire, not the data size; for example, the tempo's count is 2
  // for its one data byte.
  f.bytes[kCountOffset] = static_cast<uint8_t>(count);
  f.bytes[kAddressOffset] = static_cast<uint8_t>(address);
  f.bytes[kGroupOffset] = static_cast<uint8_t>(group);
}

// Ends the frame after `payloadEnd` (the offset after the payload and checksum).
int FinishFrame(SysExFrame& f, int payloadEnd) {
  // payloadEnd must stay below 128 for the F7 to fit; for example, an LCD write ends at 10 + 32 +
  // 1 = 43, which gives length 44.
  f.bytes[payloadEnd] = kSysExEnd;
  f.length = payloadEnd + 1;
  return f.length;
}

int Refuse(SysExFrame& f) {
  f.bytes.fill(0);
  f.length = 0;
  return kRefused;
}

bool ControlAddressHolds(int control, int group) {
  // Controls for which IsTransportControl is true are addressable only in group 0.
  return IsValidGroup(group) && IsValidControl(control) &&
         (!IsTransportControl(control) || group == 0);
}

// Nibble pairs of `size` bytes at the payload, then the checksum over them.
int PutNibblesWithChecksum(SysExFrame& f, const uint8_t* data, int size) {
  // Byte i goes to payload offsets 2i and 2i+1, and the checksum sits at 2*size; 16 bytes return
  // 10 + 32 + 1 = 43.
  uint8_t* payload = f.bytes.data() + kPayloadOffset;
  for (int i = 0; i < size; ++i) PutNibblePair(payload + 2 * i, data[i]);
  payload[2 * size] = PayloadChecksum(payload, static_cast<size_t>(2 * size));
  return kPayloadOffset + 2 * size + 1;
}

}  // namespace

int GlobalPayloadSize(int address) {
  // The single tempo byte travels as a nibble pair, hence 2 wire bytes.
  if (address == kAddressTempo) return 2;
  if (address >= 0 && address <= 35) return 1;
  if (IsCurveHalfAddress(address)) return kCurveHalf;
  // The 14-character name as nibble pairs gives 28 wire bytes.
  if (address == kAddressGroupName) return 2 * kGroupNameLength;
  if (address == kAddressDeviceInfo) return kDeviceInfoSize;
  // Address 127 is handled above, so this 0 covers 41..126 and any negative address.
  return 0;
}

int GlobalDataSize(int address) {
  // For example, tempo gives 2 → 1, the group name 28 → 14, and a curve half 64 → 64.
  return GlobalIsNibbled(address) ? GlobalPayloadSize(address) / 2 : GlobalPayloadSize(address);
}

bool GlobalIsNibbled(int address) {
  return address == kAddressTempo || address == kAddressGroupName;
}

bool IsCurveHalfAddress(int address) {
  return address >= kAddressCurve1Low && address <= kAddressCurve2Low + 1;
}

const uint8_t* GlobalDataIn(const Library& lib, int address) {
  // Address 36 is curve 0 at offset 0, 37 is curve 0 at offset 64, 38 is curve 1 at 0, and 39 is
  // curve 1 at 64.
  if (IsCurveHalfAddress(address))
    return lib.userCurves[(address - kAddressCurve1Low) / 2].data() +
           (address - kAddressCurve1Low) % 2 * kCurveHalf;
  if (address >= 0 && address < kAddressCurve1Low) return &lib.globals.bytes[address];
  return nullptr;
}

uint8_t* GlobalDataIn(Library& lib, int address) {
  // The pointer from the const lookup points into lib, which this overload receives as mutable.
  return const_cast<uint8_t*>(GlobalDataIn(static_cast<const Library&>(lib), address));
}

bool AddressRulesHold(uint8_t type, int address, int group) {
  if (!IsValidGroup(group)) return false;
  switch (type & kKindMask) {
    case kKindGlobal:
      // Kind 0 admits 0..40, and admits 127 only when the type byte carries bit 5.
      return (address >= 0 && address <= kAddressLastGlobal) ||
             (address == kAddressDeviceInfo && (type & kInfoBit) != 0);
    case kKindLcd:
    case kKindRecord:
      return ControlAddressHolds(address, group);
    default:
      return false;  // kind 2: the program sends and expects none
  }
}

uint8_t PayloadChecksum(const uint8_t* payload, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += payload[i];
  // The mod keeps the checksum a 7-bit byte; for example, a sum of 300 gives 44.
  return static_cast<uint8_t>(sum % 128);
}

int BuildGlobalWrite(SysExFrame& f, int address, const uint8_t* data, size_t size, int group) {
  // Address 127 is rejected here, so the device information is readable but never written.
  if (address < 0 || address > kAddressLastGlobal || !IsValidGroup(group)) return Refuse(f);
  const int count = GlobalPayloadSize(address);
  if (address == kAddressGroupName) {
    std::string name;
    // The name skips the size check; normalisation to 14 characters decides what is sent, and
    // count stays 28.
    if (!NormaliseGroupName(std::string(reinterpret_cast<const char*>(data), size), name))
      return Refuse(f);
    StartFrame(f, kTypeGlobalWrite, count, address, group);
    for (int i = 0; i < kGroupNameLength; ++i)
      PutNibblePair(f.bytes.data() + kPayloadOffset + 2 * i, static_cast<uint8_t>(name[i]));
    // Global frames carry no checksum, so F7 follows the 28 payload bytes directly at offset 38.
    return FinishFrame(f, kPayloadOffset + count);
  }
  if (size != static_cast<size_t>(GlobalDataSize(address))) return Refuse(f);
  for (size_t i = 0; i < size; ++i)
    if (data[i] > 127 && address != kAddressTempo) return Refuse(f);
  StartFrame(f, kTypeGlobalWrite, count, address, group);
  if (address == kAddressTempo)
    PutNibblePair(f.bytes.data() + kPayloadOffset, data[0]);
  else
    std::copy(data, data + size, f.bytes.begin() + kPayloadOffset);
  // A tempo write puts F7 at 10 + 2 = 12, which gives length 13.
  return FinishFrame(f, kPayloadOffset + count);
}

int BuildGlobalRead(SysExFrame& f, int address, int group) {
  const bool known =
      (address >= 0 && address <= kAddressLastGlobal) || address == kAddressDeviceInfo;
  if (!known || !IsValidGroup(group)) return Refuse(f);
  // A read carries the expected answer's size as its count but no payload, so every read frame is
  // 11 bytes long.
  StartFrame(f, kTypeGlobalRead, GlobalPayloadSize(address), address, group);
  return FinishFrame(f, kPayloadOffset);
}

int BuildDeviceInfoRead(SysExFrame& f) {
  return BuildGlobalRead(f, kAddressDeviceInfo, 0);
}

int BuildLcdWrite(SysExFrame& f, int control, int group, const std::string& text) {
  std::string normal;
  if (!ControlAddressHolds(control, group) || !NormaliseLcdText(text, normal)) return Refuse(f);
  StartFrame(f, kTypeLcdWrite, 2 * kLcdTextLength, control, group);
  return FinishFrame(f, PutNibblesWithChecksum(f, reinterpret_cast<const uint8_t*>(normal.data()),
                                               kLcdTextLength));
}

int BuildLcdRead(SysExFrame& f, int control, int group) {
  if (!ControlAddressHolds(control, group)) return Refuse(f);
  StartFrame(f, kTypeLcdRead, 0, control, group);
  return FinishFrame(f, kPayloadOffset);
}

int BuildRecordWrite(SysExFrame& f, int control, int group, const ControlRecord& record) {
  if (!ControlAddressHolds(control, group)) return Refuse(f);
  // ClassifyRecord lets a long string through when no MIDI delay is set (code 3); the
  // frame has room for 21 string bytes only, so the length is checked here as well.
  if (!IsUsable(ClassifyRecord(record, control)) || record.midiLength() > kMaxMidiLength)
    return Refuse(f);
  // Bytes 0..10 always travel, plus the string; for example, midiLength 3 gives 14 bytes, count
  // 28, the checksum at 38 and length 40.
  const int bytes = kRecordWireBytes + record.midiLength();
  StartFrame(f, kTypeRecordWrite, 2 * bytes, control, group);
  return FinishFrame(f, PutNibblesWithChecksum(f, record.bytes.data(), bytes));
}

int BuildRecordRead(SysExFrame& f, int control, int group) {
  if (!ControlAddressHolds(control, group)) return Refuse(f);
  // Like the LCD read, the count is 0 and the frame is the 11-byte minimum.
  StartFrame(f, kTypeRecordRead, 0, control, group);
  return FinishFrame(f, kPayloadOffset);
}

}  // namespace krv
