/*
 * Keeps the emulator's device memory in a file of fixed size: the eight signature bytes, one byte
 * for the current group, then the library image from SerializeLibrary. FreshEmulatorMemory builds
 * the factory memory. SerializeEmulatorMemory and ParseEmulatorMemory convert between memory and
 * bytes, and the parse changes its outputs only on full success. ReadEmulatorMemory and
 * WriteEmulatorMemory go through the own-file helpers, with the signature deciding whether an
 * existing file may be replaced. MergeEmulatorMemory folds one emulator's changes since a base
 * into the memory another wrote, item by item.
 */
#include "device/emulator_memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device/device_image.h"
#include "device/sysex_frames.h"
#include "files/file_ops.h"
#include "files/library_file.h"
#include "files/own_file.h"
#include "model/library.h"

namespace krv {
namespace {

constexpr char kSignature[8] = {'K', 'R', 'V', 'E', 'M', 'E', 'M', '1'};
// The group byte sits right after the signature, at offset 8, and the library image starts at
// offset 9.
constexpr size_t kMemoryGroupOffset = sizeof kSignature;
constexpr size_t kImageOffset = kMemoryGroupOffset + 1;
static_assert(kEmulatorMemoryFileSize == kImageOffset + kLibraryFileSize,
              "the memory file holds one library image");

}  // namespace

void FreshEmulatorMemory(Library& memory, int& currentGroup) {
  memory = Library{};
  // Besides the defaults of Library{}, every LCD text and group name is set to its full length of
  // spaces.
  for (auto& group : memory.lcdText)
    for (auto& text : group) text.assign(kLcdTextLength, ' ');
  for (auto& name : memory.groupNames) name.assign(kGroupNameLength, ' ');
  currentGroup = 0;
}

std::vector<uint8_t> SerializeEmulatorMemory(const Library& memory, int currentGroup) {
  std::vector<uint8_t> bytes(kSignature, kSignature + sizeof kSignature);
  bytes.push_back(static_cast<uint8_t>(currentGroup));
  const std::vector<uint8_t> image = SerializeLibrary(memory);
  bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

bool ParseEmulatorMemory(const std::vector<uint8_t>& bytes, Library& memory, int& currentGroup) {
  // The size must match exactly, so a cut file and a longer one both fail; the group byte is
  // checked before the image is parsed.
  if (bytes.size() != kEmulatorMemoryFileSize ||
      !std::equal(kSignature, kSignature + sizeof kSignature, bytes.begin()) ||
      !IsValidGroup(bytes[kMemoryGroupOffset]))
    return false;
  Library read;
  int group = 0;
  // Parsing into a local memory that starts from the factory state leaves the caller's memory and
  // group untouched when the image is refused.
  FreshEmulatorMemory(read, group);
  // Only an image of the current layout is taken; any other layout counts as not a memory file.
  if (ParseLibraryImage(bytes.data() + kImageOffset, kLibraryFileSize, read) !=
      LibraryLayout::Current)
    return false;
  memory = read;
  currentGroup = bytes[kMemoryGroupOffset];
  return true;
}

MemoryReadStatus ReadEmulatorMemory(const std::string& path, Library& memory, int& currentGroup,
                                    std::string& problem) {
  std::vector<uint8_t> bytes;
  // Reading at most one byte more than a memory file tells a longer file apart: a file 5 bytes too
  // long reads as size + 1 bytes, fails the parse and gets the "more than" message.
  switch (ReadOwnFile(path, kEmulatorMemoryFileSize + 1, bytes, problem)) {
    case OwnFileStatus::Ok:
      break;
    case OwnFileStatus::Missing:
      return MemoryReadStatus::Missing;
    // Both become Bad, with `problem` as ReadOwnFile set it.
    case OwnFileStatus::NotOurs:
    case OwnFileStatus::Failed:
      return MemoryReadStatus::Bad;
  }
  if (!ParseEmulatorMemory(bytes, memory, currentGroup)) {
    problem = bytes.size() > kEmulatorMemoryFileSize
                  ? "not an emulator memory (more than " + std::to_string(kEmulatorMemoryFileSize) +
                        " bytes)"
                  : "not an emulator memory (" + std::to_string(bytes.size()) + " bytes)";
    return MemoryReadStatus::Bad;
  }
  return MemoryReadStatus::Read;
}

bool IsOursToReplace(const std::string& path) {
  std::string problem;
  const OwnFileStatus status =
      CheckOwnFile(path, std::string(kSignature, sizeof kSignature), problem);
  return status == OwnFileStatus::Ok || status == OwnFileStatus::Missing;
}

bool WriteEmulatorMemory(const std::string& path, const Library& memory, int currentGroup) {
  return WriteEmulatorMemory(path, SerializeEmulatorMemory(memory, currentGroup));
}

bool WriteEmulatorMemory(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Folders are made only for a path with a folder part other than the root: "a/b/mem" makes
  // "a/b", while "mem" and "/mem" make none.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  std::string problem;
  return ReplaceOwnFile(path, bytes, std::string(kSignature, sizeof kSignature), problem) ==
         OwnFileStatus::Ok;
}

void MergeEmulatorMemory(const Library& base, int baseGroup, const Library& ours, int ourGroup,
                         Library& theirs, int& theirGroup) {
  // An item is copied only when ours differs from base, so an item this emulator never changed
  // keeps what theirs holds.
  const auto take = [](const auto& b, const auto& o, auto& t) {
    if (!(o == b)) t = o;
  };
  for (size_t i = 0; i < ours.transport.size(); ++i)
    take(base.transport[i], ours.transport[i], theirs.transport[i]);
  for (size_t g = 0; g < ours.controls.size(); ++g)
    for (size_t c = 0; c < ours.controls[g].size(); ++c)
      take(base.controls[g][c], ours.controls[g][c], theirs.controls[g][c]);
  for (size_t g = 0; g < ours.lcdText.size(); ++g)
    for (size_t c = 0; c < ours.lcdText[g].size(); ++c)
      take(base.lcdText[g][c], ours.lcdText[g][c], theirs.lcdText[g][c]);
  for (size_t g = 0; g < ours.groupNames.size(); ++g)
    take(base.groupNames[g], ours.groupNames[g], theirs.groupNames[g]);
  // The globals by address (the curves' halves included); a byte no address covers alone.
  std::vector<bool> covered(ours.globals.bytes.size(), false);
  // Addresses stop before kAddressGroupName; the group names were merged above, and an address
  // with no data here is skipped.
  for (int address = 0; address < kAddressGroupName; ++address) {
    const uint8_t* b = GlobalDataIn(base, address);
    const uint8_t* o = GlobalDataIn(ours, address);
    if (o == nullptr) continue;
    const size_t n = static_cast<size_t>(GlobalDataSize(address));
    // An address's data is copied whole when any of its bytes differ, so a value of several bytes
    // is never taken half from each side.
    if (!std::equal(o, o + n, b)) std::copy(o, o + n, GlobalDataIn(theirs, address));
    const uint8_t* start = ours.globals.bytes.data();
    // Data lying outside globals.bytes marks no byte.
    if (o >= start && o < start + ours.globals.bytes.size())
      for (size_t i = 0; i < n; ++i) covered[static_cast<size_t>(o - start) + i] = true;
  }
  for (size_t i = 0; i < covered.size(); ++i)
    if (!covered[i]) take(base.globals.bytes[i], ours.globals.bytes[i], theirs.globals.bytes[i]);
  if (ourGroup != baseGroup) theirGroup = ourGroup;
}

std::string MemoryLockPath(const std::string& memoryPath) {
  return memoryPath + ".lock";
}

std::string EmulatorMemoryPath(const char* memoryVariable, const char* xdgStateHome,
                               const char* home) {
  // A set but empty variable counts as unset.
  if (memoryVariable != nullptr && *memoryVariable != '\0') return memoryVariable;
  const std::string state = ProgramStateFolder(xdgStateHome, home);
  return state.empty() ? "" : state + "/emulator-memory";
}

}  // namespace krv
