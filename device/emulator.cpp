/*
 * Stands in for a device behind the MIDI port calls: it opens, closes, polls, reads and writes
 * like a port, and a plug state with a generation count makes open streams fail once unplugged.
 * Each written frame goes to Handle, which picks a queued or steady fault, builds the reply
 * through Answer (ReadRequest, then reads from or writes into memory) and queues it on the input
 * with Deliver, paced by bytesPerSecond_ when that is set. With a memory file, memory is read when
 * the first of the two streams opens and written, merged with what another process wrote, when the
 * last closes. Faults and plug steps come from comma-separated text; Play sends control messages
 * at set times.
 */
#include "device/emulator.h"

#include <portmidi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "device/core_lock.h"
#include "device/device_lock.h"
#include "device/emulator_memory.h"
#include "device/link_clock.h"
#include "device/sysex_frames.h"
#include "model/control_message.h"
#include "model/number_text.h"
#include "model/printable_text.h"

namespace krv {

namespace {

// Device-side text: exactly n characters, padded with spaces.
std::string Padded(const std::string& text, size_t n) {
  // For example ("Drums", 8) gives "Drums" and three spaces, and ("Drumset1", 4) gives "Drum".
  std::string s = text.substr(0, std::min(text.size(), n));
  s.resize(n, ' ');
  return s;
}

// The caller appends the payload, checksum and closing byte.
std::vector<uint8_t> FrameStart(uint8_t type, int count, int address, int group) {
  std::vector<uint8_t> f(kFrameHeader.begin(), kFrameHeader.end());
  f.push_back(type);
  f.push_back(static_cast<uint8_t>(count));
  f.push_back(static_cast<uint8_t>(address));
  f.push_back(static_cast<uint8_t>(group));
  return f;
}

// Each byte becomes two wire bytes through PutNibblePair, so n bytes give 2n.
void AppendPairs(std::vector<uint8_t>& f, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t pair[2];
    PutNibblePair(pair, data[i]);
    f.push_back(pair[0]);
    f.push_back(pair[1]);
  }
}

// An address of the same kind next to `address`: another transport button, another
// group control, another global address.
int OtherAddress(uint8_t type, int address) {
  // Global addresses wrap from kAddressLastGlobal to 0, transport buttons within kTransportCount,
  // and group controls within their range, so the last group control gives kFirstGroupControl.
  if ((type & kKindMask) == kKindGlobal) return address >= kAddressLastGlobal ? 0 : address + 1;
  if (IsTransportControl(address)) return (address + 1) % kTransportCount;
  return kFirstGroupControl + (address - kFirstGroupControl + 1) % kGroupControlCount;
}

}  // namespace

const char* const kEmulatorDeviceName = "Korvane emulator";

// Eleven bytes: firmware and hardware versions, the year as its offset from 2000, the month, then
// the five serial bytes.
std::array<uint8_t, 11> EmulatorIdentity::InfoBytes() const {
  return {{static_cast<uint8_t>(firmware.major), static_cast<uint8_t>(firmware.minor),
           static_cast<uint8_t>(hardware.major), static_cast<uint8_t>(hardware.minor),
           static_cast<uint8_t>(year - 2000), static_cast<uint8_t>(month), serial[0], serial[1],
           serial[2], serial[3], serial[4]}};
}

// "1" keeps the identity as it is; otherwise "FW,HW" sets both versions, and identity changes only
// when both parse.
bool ParseEmulatorSetting(const std::string& text, EmulatorIdentity& identity) {
  if (text == "1") return true;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  Version fw, hw;
  if (!ParseVersion(text.substr(0, comma), fw) || !ParseVersion(text.substr(comma + 1), hw))
    return false;
  identity.firmware = fw;
  identity.hardware = hw;
  return true;
}

namespace {

struct FaultName {
  const char* name;
  EmulatorFault fault;
};
// The names ParseOneFault accepts for steady or counted faults, and EmulatorFaultNames lists.
constexpr FaultName kFaultNames[] = {
    {"silence", EmulatorFault::Silence},        {"refuse", EmulatorFault::RefuseAck},
    {"checksum", EmulatorFault::WrongChecksum}, {"nibble", EmulatorFault::BadNibble},
    {"foreign", EmulatorFault::ForeignTraffic}, {"flood", EmulatorFault::StaleFlood},
};

}  // namespace

namespace {

// "unplug@N" or "replug@N" appends a plug step; "NAME" sets the steady fault; "NAME@N" queues N-1
// clean frames then the fault, so "checksum@3" spoils the third frame. "unplug" without a number
// fails, as it is not in kFaultNames.
bool ParseOneFault(const std::string& text, KorvaneEmulator& emulator) {
  const size_t at = text.find('@');
  const std::string head = text.substr(0, at);
  if ((head == "unplug" || head == "replug") && at != std::string::npos) {
    long n = 0;
    if (!ParseWholeNumber(text.substr(at + 1), 0, 99999999, n)) return false;
    KorvaneEmulator::PlugStep step;
    step.unplug = head == "unplug";
    step.count = n;
    emulator.plugSteps.push_back(step);
    return true;
  }
  const std::string name = text.substr(0, at);
  const FaultName* found = nullptr;
  for (const FaultName& f : kFaultNames)
    if (name == f.name) found = &f;
  if (found == nullptr) return false;
  if (at == std::string::npos) {
    emulator.steadyFault = found->fault;
    return true;
  }
  const std::string number = text.substr(at + 1);
  long n = 0;
  if (!ParseWholeNumber(number, 1, 9999999, n)) return false;
  // assign replaces the queue, so a later counted fault in the same text overrides an earlier one.
  emulator.nextFaults.assign(static_cast<size_t>(n - 1), EmulatorFault::None);
  emulator.nextFaults.push_back(found->fault);
  return true;
}

}  // namespace

bool ParseEmulatorFault(const std::string& text, KorvaneEmulator& emulator) {
  // Every part is checked before the emulator takes any.
  KorvaneEmulator trial;
  std::vector<std::string> parts;
  size_t from = 0;
  // An empty part, as from "silence,", fails in ParseOneFault.
  for (size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
    parts.push_back(text.substr(from, comma - from));
  parts.push_back(text.substr(from));
  for (const std::string& part : parts)
    if (!ParseOneFault(part, trial)) return false;
  for (const std::string& part : parts) ParseOneFault(part, emulator);
  return true;
}

std::string EmulatorFaultNames() {
  std::string names;
  // The plug steps come last as they take only the @ form.
  for (const FaultName& f : kFaultNames) names += (names.empty() ? "" : ", ") + std::string(f.name);
  return names + ", unplug, replug";
}

// Without a clock Now reads 0 throughout, so paced times and plug delays never advance.
KorvaneEmulator::KorvaneEmulator(LinkClock* clock) : clock_(clock) {
  FreshEmulatorMemory(memory, currentGroup);
}

namespace {

// What tells that another process has written the file since: device, inode, size and
// modification time; all zero when there is no file. A link counts as itself (the memory
// file is never read through one).
std::array<int64_t, 5> FileStamp(const std::string& path) {
  struct stat st;
  // A missing or unreadable file gives all zeros, which LoadMemoryIfChanged takes as no file.
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

// The stamp is cleared so that the next load reads the file whatever it holds.
void KorvaneEmulator::KeepMemoryIn(const std::string& path,
                                   std::function<void(const std::string&)> warn) {
  memoryPath_ = path;
  warn_ = std::move(warn);
  memoryStamp_ = {};
  // Without a file the memory as it stands is the device's: written once it changes.
  savedMemory_ = SerializeEmulatorMemory(memory, currentGroup);
  memoryWritable_ = true;
  memoryLost_ = false;
}

void KorvaneEmulator::LoadMemoryIfChanged() {
  if (memoryPath_.empty()) return;
  const auto stamp = FileStamp(memoryPath_);
  // The stamp is taken before reading, so a bad file is read and reported only once until it
  // changes.
  if (stamp == std::array<int64_t, 5>{} || stamp == memoryStamp_) return;
  memoryStamp_ = stamp;
  std::string problem;
  switch (ReadEmulatorMemory(memoryPath_, memory, currentGroup, problem)) {
    case MemoryReadStatus::Read:
      savedMemory_ = SerializeEmulatorMemory(memory, currentGroup);
      memoryWritable_ = true;
      return;
    // A file gone between stamp and read leaves memory as it was.
    case MemoryReadStatus::Missing:
      return;
    case MemoryReadStatus::Bad:
      break;
  }
  // Only a file of ours (or an empty one) may be replaced by the fresh device's memory.
  memoryWritable_ = IsOursToReplace(memoryPath_);
  FreshEmulatorMemory(memory, currentGroup);
  // An empty saved image makes the next save write without merging.
  savedMemory_.clear();
  if (warn_)
    warn_(PrintableText(memoryPath_) + ": " + problem + "; the emulator starts as a fresh device" +
          (memoryWritable_ ? "" : " and leaves the file as it is"));
}

void KorvaneEmulator::SaveMemoryIfChanged() {
  if (memoryPath_.empty()) return;
  // A save asked for while this one writes is only noted and done after the write, below.
  if (saving_) {
    saveAgain_ = true;
    return;
  }
  std::vector<uint8_t> bytes = SerializeEmulatorMemory(memory, currentGroup);
  if (bytes == savedMemory_) return;
  // A file that is not ours was told of when it was read; what changed since is lost.
  if (!memoryWritable_) {
    memoryLost_ = true;
    return;
  }
  // Read, merge and write under the file's lock: another emulator on the same file (a
  // monitor of another program, say) may have written it since this one read it, and
  // what it wrote stays; what changed here since goes over it, item by item.
  FileLock lock;
  lock.Take(MemoryLockPath(memoryPath_), true);  // without a lock file: unguarded, as before
  // Merge only when an image was saved or read before and the file changed since: base is that
  // image, memory holds the changes here, theirs the file's, and the result lands in theirs.
  if (!savedMemory_.empty() && FileStamp(memoryPath_) != memoryStamp_) {
    Library theirs;
    int theirGroup = 0;
    std::string problem;
    Library base;
    int baseGroup = 0;
    // If the file cannot be read or the saved image parsed, memory here goes over the file.
    if (ReadEmulatorMemory(memoryPath_, theirs, theirGroup, problem) == MemoryReadStatus::Read &&
        ParseEmulatorMemory(savedMemory_, base, baseGroup)) {
      MergeEmulatorMemory(base, baseGroup, memory, currentGroup, theirs, theirGroup);
      memory = theirs;
      currentGroup = theirGroup;
      bytes = SerializeEmulatorMemory(memory, currentGroup);
    }
  }
  // The write and its flush, the longest part, without the core lock when a transfer's
  // thread closes the port: from bytes and a path of its own.
  bool written = false;
  saving_ = true;
  OutsideCoreLock(
      [&written, path = memoryPath_, &bytes] { written = WriteEmulatorMemory(path, bytes); });
  saving_ = false;
  if (!written) {
    saveAgain_ = false;  // it would fail the same way
    // Told once: every further transfer would fail the same way.
    if (warn_ && !memoryLost_)
      warn_("cannot write " + PrintableText(memoryPath_) + ": " + std::strerror(errno) +
            "; the emulator does not keep what it received");
    memoryLost_ = true;
    return;
  }
  memoryLost_ = false;
  savedMemory_ = std::move(bytes);
  // Stamping after the write keeps the next load from reading this emulator's own write back.
  memoryStamp_ = FileStamp(memoryPath_);
  if (saveAgain_) {
    saveAgain_ = false;
    // The repeat opens the lock file anew and would otherwise wait on this process's own flock.
    lock.Release();
    SaveMemoryIfChanged();
  }
}

int64_t KorvaneEmulator::Now() const {
  return clock_ != nullptr ? clock_->NowUs() : 0;
}

// The generation bump keeps streams opened before dead even after a replug.
void KorvaneEmulator::Unplug() {
  if (!plugged_) return;
  plugged_ = false;
  ++generation_;
  unpluggedAtUs_ = Now();
  input_.clear();
}

void KorvaneEmulator::Replug() {
  if (plugged_) return;
  plugged_ = true;
  // Unplug steps count frames from here.
  framesSincePlug_ = 0;
}

// Steps run from the front: an unplug with count 0 happens at once, otherwise on a write once
// count frames were written since plugging, so unplug@3 passes three frames and fails the fourth;
// a replug waits count ms after the unplug. The first step not due stops the loop.
void KorvaneEmulator::FollowPlugSteps(bool writing) {
  while (!plugSteps.empty()) {
    const PlugStep& step = plugSteps.front();
    if (step.unplug && plugged_ && (step.count == 0 || (writing && framesSincePlug_ >= step.count)))
      Unplug();
    else if (!step.unplug && !plugged_ && Now() >= unpluggedAtUs_ + step.count * 1000)
      Replug();
    else
      break;
    plugSteps.pop_front();
  }
}

bool KorvaneEmulator::Plugged() {
  FollowPlugSteps(false);
  return plugged_;
}

bool KorvaneEmulator::StreamDead(int generation) {
  FollowPlugSteps(false);
  return !plugged_ || generation != generation_;
}

// CountDevices reports this snapshot until the next Rescan; its first call scans.
int KorvaneEmulator::Rescan() {
  listed_ = Plugged() ? 1 : 0;
  return 0;
}

int KorvaneEmulator::CountDevices() {
  if (listed_ < 0) Rescan();
  return listed_ ? 2 : 0;
}

MidiDeviceInfo KorvaneEmulator::DeviceInfo(int id) {
  MidiDeviceInfo info;
  if (id == kEmulatorInputId || id == kEmulatorOutputId) {
    info.name = kEmulatorDeviceName;
    info.input = id == kEmulatorInputId;
    info.output = id == kEmulatorOutputId;
  }
  return info;
}

int KorvaneEmulator::OpenInput(int id) {
  if (id != kEmulatorInputId) return pmInvalidDeviceId;
  if (failOpenInput || !Plugged()) return pmHostError;
  // An unplug after this makes Poll and Read of this stream fail.
  inputGeneration_ = generation_;
  // The memory file is read when the first of the two streams opens.
  if (!outputOpen_) LoadMemoryIfChanged();
  // Moves due while nobody listened are gone; a play that ended starts again.
  FeedPlay();
  // Play leaves playNext_ at the end, so a new play also first starts here.
  if (!play_.empty() && playNext_ >= play_.size()) {
    playNext_ = 0;
    playStartUs_ = Now();
  }
  inputOpen_ = true;
  input_.clear();  // a fresh stream holds nothing from before
  ++opens;
  return pmNoError;
}

int KorvaneEmulator::OpenOutput(int id) {
  if (id != kEmulatorOutputId) return pmInvalidDeviceId;
  if (failOpenOutput || !Plugged()) return pmHostError;
  outputGeneration_ = generation_;
  if (!inputOpen_) LoadMemoryIfChanged();
  outputOpen_ = true;
  ++opens;
  return pmNoError;
}

int KorvaneEmulator::SetInputFilter() {
  return inputOpen_ ? pmNoError : pmBadPtr;
}

int KorvaneEmulator::CloseInput() {
  if (!inputOpen_) return pmBadPtr;
  inputOpen_ = false;
  input_.clear();
  ++closes;
  // Memory is saved when the last of the two streams closes.
  if (!outputOpen_) SaveMemoryIfChanged();
  return pmNoError;
}

int KorvaneEmulator::CloseOutput() {
  if (!outputOpen_) return pmBadPtr;
  outputOpen_ = false;
  ++closes;
  if (!inputOpen_) SaveMemoryIfChanged();
  return pmNoError;
}

int KorvaneEmulator::Poll() {
  if (!inputOpen_) return pmBadPtr;
  if (StreamDead(inputGeneration_)) return pmHostError;
  FeedPlay();
  // An event is ready once its arrival time has passed; unpaced events carry the smallest time and
  // are ready at once.
  return !input_.empty() && input_.front().availableUs <= Now() ? 1 : 0;
}

int KorvaneEmulator::Read(MidiEvent& event) {
  if (!inputOpen_) return pmBadPtr;
  if (StreamDead(inputGeneration_)) return pmHostError;
  FeedPlay();
  if (input_.empty() || input_.front().availableUs > Now()) return 0;
  event = input_.front().event;
  input_.pop_front();
  return 1;
}

int KorvaneEmulator::WriteSysEx(int32_t, const std::vector<uint8_t>& frame) {
  if (!outputOpen_) return pmBadPtr;
  if (failWrites) return pmHostError;
  // Plug steps come before the stream check, so an unplug due on this write fails it.
  FollowPlugSteps(true);
  if (StreamDead(outputGeneration_)) return pmHostError;
  ++framesSincePlug_;
  received.push_back(frame);
  bytesToDevice += static_cast<int64_t>(frame.size());
  // Paced, a frame starts when the wire is free: 100 bytes at 3125 bytes per second arrive 32000
  // µs after that.
  int64_t arrived = std::numeric_limits<int64_t>::min();
  if (bytesPerSecond_ > 0) {
    const int64_t start = std::max(Now(), outFreeUs_);
    arrived = start + static_cast<int64_t>(frame.size()) * 1000000 / bytesPerSecond_;
    outFreeUs_ = arrived;
  }
  Handle(frame, arrived);
  return pmNoError;
}

std::string KorvaneEmulator::ErrorText(int result) {
  return Pm_GetErrorText(static_cast<PmError>(result));
}

void KorvaneEmulator::Play(std::vector<PlayMove> moves) {
  // Due times add up the pauses in µs: pauses 10 and 5 ms give 10000 and 15000.
  play_ = std::move(moves);
  playDueUs_.clear();
  int64_t due = 0;
  for (const PlayMove& m : play_) {
    due += int64_t{m.pauseMs} * 1000;
    playDueUs_.push_back(due);
  }
  // Not started: the next opening of the input starts it.
  playNext_ = play_.size();
  playStartUs_ = Now();
}

void KorvaneEmulator::FeedPlay() {
  if (playNext_ >= play_.size()) return;
  const int64_t now = Now();
  // Each move due goes out with its own due time as its wire start, so moves that fell due
  // together keep their order and spacing.
  while (playNext_ < play_.size() && playStartUs_ + playDueUs_[playNext_] <= now) {
    const PlayMove& m = play_[playNext_++];
    if (IsGroupControl(m.control)) currentGroup = m.group;
    const std::vector<uint8_t> bytes = RenderMessage(RecordAt(memory, m.group, m.control), memory,
                                                     identity.firmware, m.value, midiChannel);
    if (!bytes.empty()) Deliver(bytes, playStartUs_ + playDueUs_[playNext_ - 1]);
  }
}

void KorvaneEmulator::QueueStaleEvents(int count) {
  for (int i = 0; i < count; ++i) Deliver({0x90, 0x3C, 0x40}, Now());
}

void KorvaneEmulator::QueueInput(const std::vector<uint8_t>& bytes) {
  Deliver(bytes, Now());
}

// The bytes go onto the input wire after what is already on it; an event is there when
// its last byte has arrived. Words of up to four bytes, lowest byte first.
void KorvaneEmulator::Deliver(const std::vector<uint8_t>& bytes, int64_t startUs) {
  // Nobody listens, or the cable is out: lost, as on a real port.
  if (!inputOpen_ || !plugged_ || inputGeneration_ != generation_) return;
  bytesFromDevice += static_cast<int64_t>(bytes.size());
  const bool paced = bytesPerSecond_ > 0;
  // Paced bytes wait for the input wire to be free.
  const int64_t start = paced ? std::max(startUs, inFreeUs_) : 0;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const size_t n = std::min<size_t>(4, bytes.size() - i);
    MidiEvent event;
    // Bytes F0 7D 01 02 give the message 0x02017DF0.
    for (size_t k = 0; k < n; ++k) event.message |= uint32_t{bytes[i + k]} << (8 * k);
    // Seven bytes at 3125 bytes per second: the first word at start plus 1280 µs, the second at
    // start plus 2240 µs; timestamp is in ms.
    const int64_t at = paced ? start + static_cast<int64_t>(i + n) * 1000000 / bytesPerSecond_
                             : std::numeric_limits<int64_t>::min();
    event.timestamp = static_cast<int32_t>(paced ? at / 1000 : 0);
    input_.push_back({event, at});
  }
  if (paced) inFreeUs_ = start + static_cast<int64_t>(bytes.size()) * 1000000 / bytesPerSecond_;
}

void KorvaneEmulator::Handle(const std::vector<uint8_t>& frame, int64_t arrivedUs) {
  // A queued fault takes precedence over the steady one for this frame only.
  EmulatorFault fault = steadyFault;
  if (!nextFaults.empty()) {
    fault = nextFaults.front();
    nextFaults.pop_front();
  }
  const std::vector<uint8_t> answer = Answer(frame, fault);
  const bool answered = !answer.empty();
  // A note, a foreign sysex and, with an answer, its copies for the next group and another
  // address, all before the answer.
  if (fault == EmulatorFault::ForeignTraffic) {
    Deliver({0x90, 0x3C, 0x40}, arrivedUs);
    Deliver({0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0xF7}, arrivedUs);
    if (answered) {
      // The same answer for another group, then for another address.
      const int address = answer[kAddressOffset], group = answer[kGroupOffset];
      std::vector<uint8_t> other = answer;
      other[kGroupOffset] = static_cast<uint8_t>((group + 1) % kGroupCount);
      Deliver(other, arrivedUs);
      other = answer;
      other[kAddressOffset] = static_cast<uint8_t>(OtherAddress(answer[kTypeOffset], address));
      Deliver(other, arrivedUs);
    }
  }
  // Silence still runs the write through Answer, so memory changes but nothing is sent back.
  if (answered && fault != EmulatorFault::Silence) {
    Deliver(answer, arrivedUs);
    ++answers;
  }
  if (fault == EmulatorFault::StaleFlood)
    for (int i = 0; i < staleFloodSize; ++i) Deliver({0x90, 0x3C, 0x40}, arrivedUs);
}

// A request frame as the device reads it.
struct KorvaneEmulator::Request {
  uint8_t type;
  int count, address, group;
  int kind;
  bool isRead;
  const uint8_t* payload;
  size_t body;  // bytes between the group and F7
  EmulatorFault fault;

  uint8_t AnswerType() const { return type | kFromDeviceBit; }
};

namespace {

// False for what is no request to this device: too short, not ours, or another device's
// answer.
bool ReadRequest(const std::vector<uint8_t>& f, EmulatorFault fault, KorvaneEmulator::Request& r) {
  if (f.size() < static_cast<size_t>(kMinFrameLength) || f.back() != kSysExEnd ||
      !std::equal(kFrameHeader.begin(), kFrameHeader.end(), f.begin()))
    return false;
  r.type = f[kTypeOffset];
  if (r.type & kFromDeviceBit) return false;
  r.count = f[kCountOffset];
  r.address = f[kAddressOffset];
  r.group = f[kGroupOffset];
  r.kind = r.type & kKindMask;
  r.isRead = (r.type & kReadBits) == kReadBits;
  r.payload = f.data() + kPayloadOffset;
  r.body = f.size() - kMinFrameLength;
  r.fault = fault;
  return true;
}

// An acknowledgement has count 0 and no payload; its accepted bit gives the result.
std::vector<uint8_t> Acknowledge(const KorvaneEmulator::Request& r, bool accepted) {
  const uint8_t type = r.AnswerType();
  std::vector<uint8_t> a =
      FrameStart(accepted ? type | kAcceptedBit : type & ~kAcceptedBit, 0, r.address, r.group);
  a.push_back(kSysExEnd);
  return a;
}

// Data answer: payload as given, then a checksum over it (checked by the program for
// records and LCD texts only), with the requested fault applied.
std::vector<uint8_t> DataAnswer(const KorvaneEmulator::Request& r, std::vector<uint8_t> data) {
  // BadNibble sets bit 4 of the first byte.
  if (r.fault == EmulatorFault::BadNibble && !data.empty()) data[0] |= 0x10;
  std::vector<uint8_t> a =
      FrameStart(r.AnswerType(), static_cast<int>(data.size()), r.address, r.group);
  a.insert(a.end(), data.begin(), data.end());
  uint8_t sum = PayloadChecksum(data.data(), data.size());
  // For example a checksum of 127 becomes 0.
  if (r.fault == EmulatorFault::WrongChecksum) sum = static_cast<uint8_t>((sum + 1) % 128);
  a.push_back(sum);
  a.push_back(kSysExEnd);
  return a;
}

std::vector<uint8_t> Pairs(const uint8_t* data, size_t n) {
  std::vector<uint8_t> out;
  AppendPairs(out, data, n);
  return out;
}

std::vector<uint8_t> Pairs(const std::string& text) {
  return Pairs(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

std::vector<uint8_t> KorvaneEmulator::Answer(const std::vector<uint8_t>& frame,
                                             EmulatorFault fault) {
  Request r;
  if (!ReadRequest(frame, fault, r)) return {};
  // A forbidden address is refused, except a global write, which gets no answer as other global
  // writes.
  if (!AddressRulesHold(r.type, r.address, r.group))
    return r.isRead || r.kind != kKindGlobal ? Acknowledge(r, false) : std::vector<uint8_t>{};
  if (r.isRead) return AnswerRead(r);
  // Writes. A corrupted or refused write is acknowledged as refused (global writes get
  // no answer at all) and changes nothing.
  const bool refuse = fault == EmulatorFault::BadNibble || fault == EmulatorFault::WrongChecksum ||
                      fault == EmulatorFault::RefuseAck;
  if (r.kind == kKindGlobal) {
    WriteGlobal(r, refuse);
    return {};
  }
  if (r.kind == kKindLcd) return Acknowledge(r, !refuse && WriteLcd(r));
  return Acknowledge(r, !refuse && WriteRecord(r));
}

std::vector<uint8_t> KorvaneEmulator::AnswerRead(const Request& r) {
  if (r.fault == EmulatorFault::RefuseAck) return Acknowledge(r, false);
  if (r.kind == kKindRecord) {
    const ControlRecord& record = RecordAt(memory, r.group, r.address);
    // At most kMaxMidiLength string bytes, however long the record says it is, each as a nibble
    // pair.
    const size_t n = kRecordWireBytes + std::min<size_t>(record.midiLength(), kMaxMidiLength);
    return DataAnswer(r, Pairs(record.bytes.data(), n));
  }
  if (r.kind == kKindLcd) {
    if (!IsGroupControl(r.address)) return Acknowledge(r, false);
    return DataAnswer(r, Pairs(Padded(LcdTextAt(memory, r.group, r.address), kLcdTextLength)));
  }
  // Global addresses.
  if (r.address == kAddressDeviceInfo) {
    const auto info = identity.InfoBytes();
    return DataAnswer(r, std::vector<uint8_t>(info.begin(), info.end()));
  }
  if (r.address == kAddressGroupName)
    return DataAnswer(r, Pairs(Padded(memory.groupNames[r.group], kGroupNameLength)));
  if (r.address == kAddressGroupSelect) return DataAnswer(r, {static_cast<uint8_t>(currentGroup)});
  const uint8_t* data = GlobalDataIn(memory, r.address);
  const size_t n = static_cast<size_t>(GlobalDataSize(r.address));
  return DataAnswer(
      r, GlobalIsNibbled(r.address) ? Pairs(data, n) : std::vector<uint8_t>(data, data + n));
}

void KorvaneEmulator::WriteGlobal(const Request& r, bool refuse) {
  // The device information (127) is read only.
  if (refuse || r.address > kAddressLastGlobal || r.count != GlobalPayloadSize(r.address) ||
      r.body < static_cast<size_t>(r.count))
    return;
  uint8_t data[kCurveHalf];
  const size_t n = static_cast<size_t>(GlobalDataSize(r.address));
  // Paired globals decode n bytes from 2n wire bytes; raw ones take n bytes, each at most 127. Any
  // failure leaves memory as it was.
  if (GlobalIsNibbled(r.address)) {
    if (!GetNibblePairs(r.payload, n, data)) return;
  } else {
    std::copy(r.payload, r.payload + n, data);
    for (size_t i = 0; i < n; ++i)
      if (data[i] > 127) return;
  }
  // Group names must be printable (32 to 126); a select must name a valid group.
  if (r.address == kAddressGroupName) {
    for (size_t i = 0; i < n; ++i)
      if (data[i] < 32 || data[i] > 126) return;
    memory.groupNames[r.group].assign(reinterpret_cast<const char*>(data), n);
  } else if (r.address == kAddressGroupSelect) {
    if (!IsValidGroup(data[0])) return;
    currentGroup = data[0];
  } else {
    std::copy(data, data + n, GlobalDataIn(memory, r.address));
  }
}

// Accepted only at a group control with exactly kLcdTextLength pairs, followed by a matching
// checksum.
bool KorvaneEmulator::WriteLcd(const Request& r) {
  uint8_t text[kLcdTextLength];
  const bool ok = IsGroupControl(r.address) && r.count == 2 * kLcdTextLength &&
                  r.body >= static_cast<size_t>(r.count + 1) &&
                  GetNibblePairs(r.payload, kLcdTextLength, text) &&
                  r.payload[r.count] == PayloadChecksum(r.payload, static_cast<size_t>(r.count));
  if (ok)
    LcdTextAt(memory, r.group, r.address)
        .assign(reinterpret_cast<const char*>(text), kLcdTextLength);
  return ok;
}

bool KorvaneEmulator::WriteRecord(const Request& r) {
  uint8_t head[kRecordWireBytes];
  uint8_t string[kMaxMidiLength];
  // The fixed part's fourth byte is the string length that fixes the count: with length 3 it must
  // be 2 × (kRecordWireBytes + 3).
  if (r.body < static_cast<size_t>(2 * kRecordWireBytes) ||
      !GetNibblePairs(r.payload, kRecordWireBytes, head) || head[3] > kMaxMidiLength)
    return false;
  const int pairCount = kRecordWireBytes + head[3];
  if (r.count != 2 * pairCount || r.body < static_cast<size_t>(r.count + 1) ||
      !GetNibblePairs(r.payload + 2 * kRecordWireBytes, head[3], string) ||
      r.payload[r.count] != PayloadChecksum(r.payload, static_cast<size_t>(r.count)))
    return false;
  ControlRecord& record = RecordAt(memory, r.group, r.address);
  // Only head[3] string bytes are copied; those beyond keep their values.
  std::copy(head, head + kRecordWireBytes, record.bytes.begin());
  std::copy(string, string + head[3], record.midiString());
  return true;
}

}  // namespace krv
