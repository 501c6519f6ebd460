/*
 * Keeps the program's image of what one device holds and stores it on disk. Each ImageItem maps to
 * a bit in `known`. NoteImageItem, ForgetImageItem and ImageHolds keep or compare values in the
 * normalised form the device stores, and ChangedItems uses ImageHolds to list what a send must
 * carry, in Download All order. On disk an image is a library file plus an info text that
 * fingerprints that exact file and checks itself, so a mismatched pair loads as Damaged. Backups
 * are named by UTC second and number, listed oldest first by parsed age, and trimmed to
 * kKeptBackups. All disk writes run through OutsideCoreLock.
 */
#include "device/device_image.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "device/core_lock.h"
#include "device/global_sequence.h"
#include "files/file_ops.h"
#include "files/library_file.h"
#include "files/own_file.h"
#include "model/check.h"
#include "model/midi_string.h"

namespace krv {

namespace {

// Item numbers run in this order: transport records (number equals control index), group records,
// LCD texts, group names, then global addresses. The static_assert ties the last range to
// kImageItemCount.
constexpr int kFirstRecordItem = kTransportCount;
constexpr int kFirstLcdItem = kFirstRecordItem + kGroupCount * kGroupControlCount;
constexpr int kFirstNameItem = kFirstLcdItem + kGroupCount * kGroupControlCount;
constexpr int kFirstGlobalItem = kFirstNameItem + kGroupCount;
static_assert(kFirstGlobalItem + kImageGlobalAddresses == kImageItemCount, "item numbering");

constexpr char kInfoSignature[] = "KRV device image 1";
constexpr char kImageExtension[] = ".krv";
constexpr char kInfoExtension[] = ".image";

// The image always stores texts normalised, so comparisons normalise the library's side the same
// way.
std::string Lcd(const std::string& text) {
  std::string out;
  NormaliseLcdText(text, out);
  return out;
}

std::string Name(const std::string& text) {
  std::string out;
  NormaliseGroupName(text, out);
  return out;
}

// The bytes a record write carries: 0..10 and the string up to its length.
bool SameOnWire(const ControlRecord& a, const ControlRecord& b) {
  // Only the length taken from `a` decides how many string bytes count, clamped to kMaxMidiLength.
  // Bytes past the string never count as a change.
  const size_t length = std::min<size_t>(a.bytes[3], kMaxMidiLength);
  return std::equal(a.bytes.begin(), a.bytes.begin() + kRecordWireBytes + length, b.bytes.begin());
}

// FNV-1a, 64 bits: enough to tell that an image file is not the one written with the info.
template <typename Bytes>
uint64_t Fingerprint(const Bytes& bytes) {
  // Each byte is XORed in, then the hash is multiplied by the 64-bit FNV prime. Equal bytes always
  // give the same value.
  uint64_t h = 1469598103934665603ULL;
  for (const auto b : bytes) {
    h ^= static_cast<uint8_t>(b);
    h *= 1099511628211ULL;
  }
  return h;
}

template <typename Bytes>
std::string FingerprintText(const Bytes& bytes) {
  // Sixteen hex digits and the terminator fit in 20 chars.
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fingerprint(bytes)));
  return text;
}

std::string Hex(const uint8_t* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    // High nibble first, lowercase: 0x3f gives "3f". FromHex accepts only this lowercase form.
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& text, uint8_t* out, size_t n) {
  // The text must be exactly two digits per byte; any other length or character fails the whole
  // field.
  if (text.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// One bit per item, rounded up to whole bytes.
constexpr size_t kKnownBytes = (kImageItemCount + 7) / 8;

std::string DevicesFolder(const std::string& stateFolder) {
  return stateFolder + "/devices";
}

std::string InfoPath(const std::string& stateFolder, const std::string& serial) {
  return DevicesFolder(stateFolder) + "/" + serial + kInfoExtension;
}

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The names in a folder (no dot files), sorted.
std::vector<std::string> Names(const std::string& folder) {
  // A folder that cannot be opened, such as a missing one, gives an empty list.
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(dir);
  // Sorted so that backup stamps, which start with the year, come out in time order.
  std::sort(names.begin(), names.end());
  return names;
}

bool Digits(const std::string& s, size_t from, size_t n) {
  // A range running past the end is not digits, so Number is only reached on checked text.
  if (from + n > s.size()) return false;
  return std::all_of(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + n),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int Number(const std::string& s, size_t from, size_t n) {
  return std::stoi(s.substr(from, n));
}

}  // namespace

// New names: UTC, so that they sort by age whatever the time zone. Old names: placed by
// the local time they give, as the time zone now stands.
bool ParseBackupName(const std::string& name, BackupAge& age) {
  // In the template, 'd' stands for any digit and every other character must match as it stands;
  // the stamp is 19 characters.
  static const char kStamp[] = "dddd-dd-dd_dd-dd-dd";
  const size_t stamp = sizeof kStamp - 1;
  if (name.size() < stamp || !EndsWith(name, kImageExtension)) return false;
  for (size_t i = 0; i < stamp; ++i)
    if (kStamp[i] == 'd' ? !Digits(name, i, 1) : name[i] != kStamp[i]) return false;
  // `rest` is what lies between the stamp and ".krv", for example "Z_001", "_2" or empty.
  const std::string rest = name.substr(stamp, name.size() - stamp - std::strlen(kImageExtension));
  std::tm t{};
  t.tm_year = Number(name, 0, 4) - 1900;
  t.tm_mon = Number(name, 5, 2) - 1;
  t.tm_mday = Number(name, 8, 2);
  t.tm_hour = Number(name, 11, 2);
  t.tm_min = Number(name, 14, 2);
  t.tm_sec = Number(name, 17, 2);
  // Only upper bounds are checked per field; seconds may be 60 for a leap second.
  if (t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
      t.tm_sec > 60)
    return false;
  // New form: "2026-12-13_11-40-02Z_001.krv" gives rest "Z_001", number 1, and seconds read as UTC
  // through timegm.
  if (rest.size() == 5 && rest[0] == 'Z' && rest[1] == '_' && Digits(rest, 2, 3)) {
    age.utc = true;
    age.number = Number(rest, 2, 3);
    age.seconds = static_cast<long long>(timegm(&t));
    return true;
  }
  // Old forms: no suffix counts as number 1, and "_N" takes N of one or two digits.
  if (rest.empty()) {
    age.number = 1;
  } else if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == '_' &&
             Digits(rest, 1, rest.size() - 1)) {
    age.number = Number(rest, 1, rest.size() - 1);
  } else {
    return false;
  }
  t.tm_isdst = -1;  // whichever applied on that day
  age.utc = false;
  // mktime reads the fields in the current local time zone.
  age.seconds = static_cast<long long>(std::mktime(&t));
  return true;
}

namespace {

// A regular file (no link followed, never blocking) that starts with the library file's
// signature, as every backup the program writes does.
bool IsOurBackup(const std::string& path) {
  // Built once, on first use, from the first kSignatureSize bytes of a serialised empty library.
  static const std::vector<uint8_t> signature = [] {
    std::vector<uint8_t> file = SerializeLibrary(Library{});
    file.resize(kSignatureSize);
    return file;
  }();
  std::vector<uint8_t> start;
  std::string problem;
  // Only the signature's length is read, through ReadOwnFile, which neither follows links nor
  // blocks.
  return ReadOwnFile(path, kSignatureSize, start, problem) == OwnFileStatus::Ok &&
         start == signature;
}

bool NothingAt(const std::string& path) {
  struct stat st;
  // Only a clean "no such entry" counts as free. lstat does not follow links, so even a dangling
  // link counts as taken.
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The files of the image and the backups are the program's own (files/own_file.h): read
// without following a link or blocking, replaced only when they hold the program's
// signature. What is not ours is left alone and `notOurs` gets the line for the user.
OwnFileStatus ReadImageFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                            std::string* notOurs) {
  std::string problem;
  const OwnFileStatus status = ReadOwnFile(path, maxBytes, out, problem);
  if (status == OwnFileStatus::NotOurs && notOurs) *notOurs = OwnFileWarning(path, problem);
  return status;
}

// `data` starts with its signature: kSignatureSize bytes of a library file, or the info's.
bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& data, size_t signatureSize,
                    std::string* notOurs) {
  std::string problem;
  // The signature is taken from the start of the new data itself and handed to ReplaceOwnFile.
  const std::string signature(data.begin(), data.begin() + signatureSize);
  const OwnFileStatus status = ReplaceOwnFile(path, data, signature, problem);
  if (status == OwnFileStatus::NotOurs && notOurs) *notOurs = OwnFileWarning(path, problem);
  return status == OwnFileStatus::Ok;
}

// A serial as DeviceSerialText writes it: digits and one dash. Anything else in the
// devices folder is not one of ours.
bool IsSerialText(const std::string& s) {
  // "0-1234" passes. "-12", "12-", a second dash and names over 20 characters fail.
  const size_t dash = s.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == s.size() || s.size() > 20) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != dash && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

}  // namespace

int ImageItemNumber(const ImageItem& item) {
  switch (item.kind) {
    case ImageItemKind::Record:
      // Group controls are offset by group: group 2, control kFirstGroupControl + 1 maps to
      // kFirstRecordItem + 2 * kGroupControlCount + 1.
      if (IsTransportControl(item.index)) return item.index;
      return kFirstRecordItem + item.group * kGroupControlCount + item.index - kFirstGroupControl;
    case ImageItemKind::Lcd:
      return kFirstLcdItem + item.group * kGroupControlCount + item.index - kFirstGroupControl;
    case ImageItemKind::GroupName:
      return kFirstNameItem + item.group;
    case ImageItemKind::Global:
      return kFirstGlobalItem + item.index;
  }
  // Reached only for a value outside the four kinds.
  return 0;
}

DeviceImage EmptyDeviceImage(const DeviceIdentity& identity) {
  DeviceImage image;
  image.identity = identity;
  // Blank texts and names are set in their normalised form, as the device would keep them.
  for (auto& group : image.contents.lcdText)
    for (auto& text : group) text = Lcd("");
  for (auto& name : image.contents.groupNames) name = Name("");
  return image;
}

void NoteImageItem(DeviceImage& image, const Library& lib, const ImageItem& item) {
  Library& to = image.contents;
  switch (item.kind) {
    case ImageItemKind::Record:
      // The whole record is copied; later comparisons look only at its wire bytes.
      RecordAt(to, item.group, item.index) = RecordAt(lib, item.group, item.index);
      break;
    case ImageItemKind::Lcd:
      LcdTextAt(to, item.group, item.index) = Lcd(LcdTextAt(lib, item.group, item.index));
      break;
    case ImageItemKind::GroupName:
      to.groupNames[static_cast<size_t>(item.group)] =
          Name(lib.groupNames[static_cast<size_t>(item.group)]);
      break;
    case ImageItemKind::Global: {
      const uint8_t* from = GlobalDataIn(lib, item.index);
      // When the library has no data for this address, nothing is copied and the known bit stays
      // as it was.
      if (from == nullptr) return;
      std::copy(from, from + GlobalDataSize(item.index), GlobalDataIn(to, item.index));
      break;
    }
  }
  image.known.set(static_cast<size_t>(ImageItemNumber(item)));
}

void ForgetImageItem(DeviceImage& image, const ImageItem& item) {
  image.known.reset(static_cast<size_t>(ImageItemNumber(item)));
}

bool ImageHolds(const DeviceImage& image, const Library& lib, const ImageItem& item) {
  // An unknown item is never held, whatever `contents` has.
  if (!image.known.test(static_cast<size_t>(ImageItemNumber(item)))) return false;
  const Library& in = image.contents;
  switch (item.kind) {
    case ImageItemKind::Record:
      return SameOnWire(RecordAt(lib, item.group, item.index),
                        RecordAt(in, item.group, item.index));
    case ImageItemKind::Lcd:
      return Lcd(LcdTextAt(lib, item.group, item.index)) == LcdTextAt(in, item.group, item.index);
    case ImageItemKind::GroupName:
      return Name(lib.groupNames[static_cast<size_t>(item.group)]) ==
             in.groupNames[static_cast<size_t>(item.group)];
    case ImageItemKind::Global: {
      const uint8_t* a = GlobalDataIn(lib, item.index);
      const uint8_t* b = GlobalDataIn(in, item.index);
      // A library without data for the address counts as not held.
      return a != nullptr && std::equal(a, a + GlobalDataSize(item.index), b);
    }
  }
  return false;
}

std::vector<ImageItem> ChangedItems(const Library& lib, const DeviceImage& image,
                                    const ChangeScope& scope) {
  std::vector<ImageItem> items;
  const auto add = [&](const ImageItem& item) {
    if (!ImageHolds(image, lib, item)) items.push_back(item);
  };
  // Globals come first, in the device's sequence, filtered by firmware. The group-name address
  // expands to one item per group.
  if (scope.globals) {
    for (const GlobalStep& s : kGlobalSequence) {
      if (!StepInForce(s, scope.firmware)) continue;
      if (s.address == kAddressGroupName) {
        for (int g = 0; g < kGroupCount; ++g) add({ImageItemKind::GroupName, g, 0});
      } else {
        add({ImageItemKind::Global, 0, s.address});
      }
    }
  }
  // The range is clamped to valid groups; a first group above the last gives no group controls.
  // Transport controls, kept under group 0, go only when the range starts at group 0.
  const int first = std::clamp(scope.firstGroup, 0, kGroupCount - 1);
  const int last = std::clamp(scope.lastGroup, 0, kGroupCount - 1);
  const auto control = [&](int g, int c) {
    // As Download All: an undefined record without ProgUndef goes with neither part.
    if (scope.records) {
      // Returning here skips the control's text as well as its record.
      if (ClassifyRecord(RecordAt(lib, g, c), c) == kCheckUndefined && !scope.progUndef) return;
      add({ImageItemKind::Record, g, c});
    }
    if (scope.lcdTexts && IsGroupControl(c)) {
      const std::string& text = LcdTextAt(lib, g, c);
      // A text that is empty or starts with NUL counts as undefined and goes only with progUndef.
      if ((text.empty() || text[0] == '\0') && !scope.progUndef) return;
      add({ImageItemKind::Lcd, g, c});
    }
  };
  if (first == 0)
    for (int c = 0; c < kTransportCount; ++c) control(0, c);
  for (int g = first; g <= last; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) control(g, c);
  return items;
}

ImageDifferenceCount CountChanges(const std::vector<ImageItem>& items, const DeviceImage& image) {
  ImageDifferenceCount n;
  for (const ImageItem& item : items) {
    switch (item.kind) {
      case ImageItemKind::Record:
        ++n.records;
        break;
      case ImageItemKind::Lcd:
        ++n.texts;
        break;
      case ImageItemKind::GroupName:
        ++n.names;
        break;
      case ImageItemKind::Global:
        ++n.globals;
        break;
    }
    // An unknown item is counted under its kind too, so `unknown` is part of Total.
    if (!image.known.test(static_cast<size_t>(ImageItemNumber(item)))) ++n.unknown;
  }
  return n;
}

std::string DeviceSerialText(const DeviceIdentity& id) {
  char text[32];
  // Built from bytes 6 to 10: bytes 0, 1, 2, 3, 4 give "0-1234".
  std::snprintf(text, sizeof text, "%d-%d%d%d%d", id[6], id[7], id[8], id[9], id[10]);
  return text;
}

std::string DeviceIdentityText(const DeviceIdentity& id) {
  char text[96];
  // The year comes from byte 4 as 20 plus two digits: 9 gives 2009.
  std::snprintf(text, sizeof text, "firmware %d.%d, hardware %d.%d, made 20%02d-%02d, serial %s",
                id[0], id[1], id[2], id[3], id[4], id[5], DeviceSerialText(id).c_str());
  return text;
}

std::string ProgramStateFolder(const char* xdgStateHome, const char* home) {
  // XDG: a relative XDG_STATE_HOME is invalid and ignored.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/')
    return std::string(xdgStateHome) + "/krv-editor";
  // Empty when neither variable helps; LoadDeviceImage then reports Missing without touching the
  // disk.
  if (home != nullptr && *home != '\0') return std::string(home) + "/.local/state/krv-editor";
  return "";
}

std::string DeviceImagePath(const std::string& stateFolder, const std::string& serial) {
  return DevicesFolder(stateFolder) + "/" + serial + kImageExtension;
}

std::string DeviceBackupFolder(const std::string& stateFolder, const std::string& serial) {
  return DevicesFolder(stateFolder) + "/" + serial + "/backups";
}

std::string FormatImageInfo(const DeviceImage& image, const std::vector<uint8_t>& libraryFile) {
  // Item i goes to byte i / 8 at bit i % 8, lowest bit first: item 10 sets bit 2 of byte 1.
  uint8_t known[kKnownBytes] = {};
  for (size_t i = 0; i < image.known.size(); ++i)
    if (image.known.test(i)) known[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  const std::string fingerprint = FingerprintText(libraryFile);
  // Four lines: signature, identity, library fingerprint and known bits.
  const std::string text = std::string(kInfoSignature) + "\nidentity " +
                           Hex(image.identity.data(), image.identity.size()) + "\nlibrary " +
                           fingerprint + "\nknown " + Hex(known, sizeof known) + "\n";
  // The check line fingerprints the four lines above, newlines included.
  return text + "check " + FingerprintText(text) + "\n";
}

bool ParseImageInfo(const std::string& text, const std::vector<uint8_t>& libraryFile,
                    DeviceIdentity& identity, std::bitset<kImageItemCount>& known) {
  // The size is capped before any splitting.
  if (text.size() > kImageInfoMaxSize) return false;
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;  // every line ends: a cut file is no info
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // The last line checks the others: a damaged info is no info.
  if (lines.size() != 5 || lines[0] != kInfoSignature) return false;
  // `checked` covers every byte before the last line, each ended by its newline.
  const size_t checked = text.size() - lines[4].size() - 1;
  if (lines[4] != "check " + FingerprintText(text.substr(0, checked))) return false;
  // Line i as "KEY HEX" into n bytes.
  const auto field = [&](size_t i, const std::string& key, uint8_t* out, size_t n) {
    const std::string prefix = key + " ";
    // The key and its space must match exactly, and FromHex rejects a value that is too long or
    // too short.
    return lines[i].compare(0, prefix.size(), prefix) == 0 &&
           FromHex(lines[i].substr(prefix.size()), out, n);
  };
  DeviceIdentity id{};
  uint8_t print[8];
  uint8_t bits[kKnownBytes];
  if (!field(1, "identity", id.data(), id.size()) || !field(2, "library", print, sizeof print) ||
      !field(3, "known", bits, sizeof bits))
    return false;
  uint64_t stored = 0;
  // The bytes are reassembled most significant first, matching the %016llx text.
  for (const uint8_t b : print) stored = stored << 8 | b;
  if (stored != Fingerprint(libraryFile)) return false;
  // The bits after the last item are 0: one image has one text.
  static_assert(kImageItemCount % 8 != 0, "a last byte with unused bits");
  // The unused high bits of the last byte must be zero, so each `known` set has exactly one text.
  if (bits[kKnownBytes - 1] >> (kImageItemCount % 8) != 0) return false;
  std::bitset<kImageItemCount> read;
  // Read lowest bit first, mirroring FormatImageInfo.
  for (size_t i = 0; i < read.size(); ++i) read.set(i, (bits[i / 8] >> (i % 8)) & 1);
  // The outputs are written only after every check has passed.
  identity = id;
  known = read;
  return true;
}

ImageLoad LoadDeviceImage(const std::string& stateFolder, const DeviceIdentity& identity,
                          DeviceImage& image, std::string* notOurs) {
  // With no state folder there is no store to read.
  if (stateFolder.empty()) return ImageLoad::Missing;
  const std::string serial = DeviceSerialText(identity);
  const std::string path = DeviceImagePath(stateFolder, serial);
  std::vector<uint8_t> info;
  // Reading one byte more than the maximum lets an oversized info fail ParseImageInfo's size
  // check.
  switch (ReadImageFile(InfoPath(stateFolder, serial), kImageInfoMaxSize + 1, info, notOurs)) {
    case OwnFileStatus::Ok:
      break;
    case OwnFileStatus::Missing:
      return ImageLoad::Missing;
    // A file that is not ours or cannot be read is Damaged; `notOurs` is filled only for NotOurs.
    default:
      return ImageLoad::Damaged;
  }
  std::vector<uint8_t> file;
  // The same extra byte here makes an oversized library file fail the exact-size test below.
  if (ReadImageFile(path, kLibraryFileSize + 1, file, notOurs) != OwnFileStatus::Ok)
    return ImageLoad::Damaged;
  DeviceIdentity id{};
  std::bitset<kImageItemCount> known;
  // The whole identity array is compared, so a changed firmware or hardware byte also makes the
  // image Damaged.
  if (file.size() != kLibraryFileSize ||
      !ParseImageInfo(std::string(info.begin(), info.end()), file, id, known) || id != identity)
    return ImageLoad::Damaged;
  DeviceImage read = EmptyDeviceImage(identity);
  // Only the current library layout is accepted.
  if (ParseLibraryImage(file.data(), file.size(), read.contents) != LibraryLayout::Current)
    return ImageLoad::Damaged;
  read.known = known;
  // `image` is assigned only after every check has passed.
  image = read;
  return ImageLoad::Loaded;
}

bool SaveDeviceImage(const std::string& stateFolder, const DeviceImage& image,
                     std::string* notOurs) {
  const std::string serial = DeviceSerialText(image.identity);
  if (!MakeFolders(DevicesFolder(stateFolder))) return false;
  const std::vector<uint8_t> file = SerializeLibrary(image.contents);
  const std::string info = FormatImageInfo(image, file);
  const std::string infoPath = InfoPath(stateFolder, serial);
  const std::string imagePath = DeviceImagePath(stateFolder, serial);
  // The library first: an info that names another file makes the pair no image, never a
  // wrong one, whichever write a crash interrupts. A failed write leaves no info of ours:
  // the old pair would tell what the device held before this transfer.
  bool written = false;
  // Both writes and the cleanup run with the core lock given up; `written` is read after the
  // lambda returns.
  OutsideCoreLock([&] {
    written = WriteImageFile(imagePath, file, kSignatureSize, notOurs) &&
              WriteImageFile(infoPath, std::vector<uint8_t>(info.begin(), info.end()),
                             std::strlen(kInfoSignature), notOurs);
    if (written) return;
    // errno is saved so the reason for the write's failure survives CheckOwnFile and unlink.
    const int error = errno;
    std::string problem;
    // The info is removed only when CheckOwnFile finds it holds the info signature; anything else
    // at that path stays.
    if (CheckOwnFile(infoPath, kInfoSignature, problem) == OwnFileStatus::Ok)
      ::unlink(infoPath.c_str());
    errno = error;
  });
  return written;
}

bool BackUpDeviceImage(const std::string& stateFolder, const DeviceImage& image, std::time_t now,
                       std::string* path, std::string* notOurs) {
  const std::string serial = DeviceSerialText(image.identity);
  const std::string folder = DeviceBackupFolder(stateFolder, serial);
  if (!MakeFolders(folder)) return false;
  const std::vector<uint8_t> file = SerializeLibrary(image.contents);
  // Listed before writing, oldest first, so the newest backup is the last entry.
  std::vector<std::string> kept = ListDeviceBackups(stateFolder, serial);
  if (!kept.empty()) {
    std::vector<uint8_t> newest;
    // The newest backup already has these bytes, so its path is reported and nothing is written.
    if (ReadImageFile(kept.back(), kLibraryFileSize + 1, newest, notOurs) == OwnFileStatus::Ok &&
        newest == file) {
      if (path) *path = kept.back();
      return true;
    }
  }
  // Named in UTC with a number within the second, one above the highest there (a
  // number freed by a removal is not taken again: the names keep the order of writing).
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[40];
  // This gives a stamp like "2026-12-13_11-40-02Z_", to which the number and extension are added.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%SZ_", &utc);
  int number = 1;
  // Only UTC names of this same second raise the number: with 001 and 003 present, the next is
  // 004.
  for (const std::string& n : Names(folder)) {
    BackupAge age;
    if (n.compare(0, std::strlen(stamp), stamp) == 0 && ParseBackupName(n, age) && age.utc)
      number = std::max(number, age.number + 1);
  }
  // Whatever stands at a name already (something not ours) is left alone.
  std::string name;
  // Counts up from there to the first free name; past kMaxBackupNumber the backup fails with
  // EEXIST.
  for (; number <= kMaxBackupNumber && name.empty(); ++number) {
    char numbered[16];
    std::snprintf(numbered, sizeof numbered, "%03d", number);
    const std::string candidate = folder + "/" + stamp + numbered + kImageExtension;
    if (NothingAt(candidate)) name = candidate;
  }
  if (name.empty()) {
    errno = EEXIST;
    return false;
  }
  bool written = false;
  OutsideCoreLock([&] {
    written = WriteImageFile(name, file, kSignatureSize, notOurs);
    if (!written) return;
    kept.push_back(name);
    // `kept` holds only backups that ListDeviceBackups accepted, plus the new one, oldest first.
    // With 20 kept, the 21st removes the oldest.
    while (kept.size() > static_cast<size_t>(kKeptBackups)) {
      ::unlink(kept.front().c_str());
      kept.erase(kept.begin());
    }
  });
  if (written && path) *path = name;
  return written;
}

std::vector<std::string> ListDeviceBackups(const std::string& stateFolder,
                                           const std::string& serial) {
  const std::string folder = DeviceBackupFolder(stateFolder, serial);
  // Only the backups the program wrote: named as it names them, and holding its
  // signature. A file the user put there, or a link, is neither offered nor removed with
  // the oldest.
  std::vector<std::pair<BackupAge, std::string>> found;
  for (const std::string& name : Names(folder)) {
    BackupAge age;
    // A backup must pass both tests: a name in one of the parsed forms, and the library signature
    // in its content.
    if (ParseBackupName(name, age) && IsOurBackup(folder + "/" + name))
      found.emplace_back(age, name);
  }
  // By age: the time, then the number within the second; of an old name and a new one
  // within the same second, the old one first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // The name is the final key, so the order is total. `utc` false sorts before true, putting an
    // old name first within the same second and number.
    return std::tie(a.first.seconds, a.first.number, a.first.utc, a.second) <
           std::tie(b.first.seconds, b.first.number, b.first.utc, b.second);
  });
  std::vector<std::string> paths;
  for (const auto& f : found) paths.push_back(folder + "/" + f.second);
  return paths;
}

std::vector<std::string> ListImageSerials(const std::string& stateFolder) {
  std::vector<std::string> serials;
  // Both "SERIAL.krv" and the "SERIAL" backup folder give the serial. An info file keeps its
  // ".image" ending and fails IsSerialText. Repeats are skipped.
  for (std::string name : Names(DevicesFolder(stateFolder))) {
    if (EndsWith(name, kImageExtension)) name.resize(name.size() - std::strlen(kImageExtension));
    if (IsSerialText(name) && std::find(serials.begin(), serials.end(), name) == serials.end())
      serials.push_back(name);
  }
  std::sort(serials.begin(), serials.end());
  return serials;
}

}  // namespace krv
