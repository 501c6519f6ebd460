#pragma once
// What the device holds, as far as this program has seen it move: the image of one
// device (records, LCD texts, group names, global addresses, curve halves) with the
// device's identity, and for every item whether it is known. Every transfer with the
// device notes what it wrote or read; an item whose write went unanswered becomes
// unknown, so the image never claims more than the device was seen to take.
//
// Kept under the program's state folder, one per serial number:
//   devices/SERIAL.krv            the contents, a library file (unknown items: blank)
//   devices/SERIAL.image          the identity, which items are known, and the
//                                 checksum of SERIAL.krv as it was written with it
//   devices/SERIAL/backups/*.krv  the images that overwriting transfers replaced
// A pair that does not agree (a damaged, cut or foreign file, another identity) is no
// image at all: the program then sends everything rather than a wrong difference.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "device/sysex_frames.h"
#include "model/library.h"
#include "model/version.h"

namespace krv {

// One thing the device stores and the program moves with frames of its own.
enum class ImageItemKind { Record, Lcd, GroupName, Global };
struct ImageItem {
  ImageItemKind kind;
  int group;  // Record and Lcd (0 for the transport records), GroupName
  int index;  // the control number (Record, Lcd) or the global address (Global, 0..39)
  bool operator==(const ImageItem& o) const {
    return kind == o.kind && group == o.group && index == o.index;
  }
};

// Items by number: transport records, group records, LCD texts, names, global addresses.
constexpr int kImageGlobalAddresses = kAddressGroupName;  // 0..39
constexpr int kImageItemCount =
    kTransportCount + 2 * kGroupCount * kGroupControlCount + kGroupCount + kImageGlobalAddresses;
int ImageItemNumber(const ImageItem& item);

using DeviceIdentity = std::array<uint8_t, kDeviceInfoSize>;

struct DeviceImage {
  DeviceIdentity identity{};
  Library contents;
  std::bitset<kImageItemCount> known;
};

// An image of nothing known for the device of `identity`: blank texts and names.
DeviceImage EmptyDeviceImage(const DeviceIdentity& identity);

// The item now holds `lib`'s value, as the device keeps it (texts of 16, names of 14
// characters; a record's string up to its length).
void NoteImageItem(DeviceImage& image, const Library& lib, const ImageItem& item);
// The item's value on the device is no longer known (a write that went unanswered).
void ForgetImageItem(DeviceImage& image, const ImageItem& item);
// True when the image knows the item and holds `lib`'s value for it.
bool ImageHolds(const DeviceImage& image, const Library& lib, const ImageItem& item);

// What a send of changes covers: the preferences and the group range of Download All.
struct ChangeScope {
  int firstGroup = 0;
  int lastGroup = kGroupCount - 1;
  bool records = true;                 // not IgnoreMidiProg
  bool lcdTexts = true;                // not IgnoreLcdProg
  bool progUndef = true;               // undefined records (with their texts) go too
  bool globals = true;                 // group names, global addresses and curves
  Version firmware = kLatestFirmware;  // decides addresses 33 and 34
};

// The items of the scope that the image does not hold as `lib` has them (unknown or
// different), in the order of Download All: names and global addresses in the order the
// device takes them, then per control (transport first) its record and its text.
std::vector<ImageItem> ChangedItems(const Library& lib, const DeviceImage& image,
                                    const ChangeScope& scope);

struct ImageDifferenceCount {
  int records = 0;
  int texts = 0;
  int names = 0;
  int globals = 0;  // global addresses and curve halves
  int unknown = 0;  // of the above, items the image does not know
  int Total() const { return records + texts + names + globals; }
};
ImageDifferenceCount CountChanges(const std::vector<ImageItem>& items, const DeviceImage& image);

// ---- the store ----

// "d-dddd", as the device fields show the serial: also the image's file name.
std::string DeviceSerialText(const DeviceIdentity& identity);
// "fw 1.8, hw 2.0, made 2009-06, serial 0-1234".
std::string DeviceIdentityText(const DeviceIdentity& identity);

// The program's state folder: $XDG_STATE_HOME/krv-editor, else $HOME/.local/state/
// krv-editor; empty when neither gives one (a relative XDG_STATE_HOME is ignored).
std::string ProgramStateFolder(const char* xdgStateHome, const char* home);
std::string DeviceImagePath(const std::string& stateFolder, const std::string& serial);
std::string DeviceBackupFolder(const std::string& stateFolder, const std::string& serial);

// The files of the image and of the backups are the program's own: a link, a pipe, a
// folder or a file without the program's signature in their place is never read, written
// through or removed, and the functions below then put the line that tells the user
// ("PATH: a symbolic link, not a regular file; left as it is") into `notOurs`.

enum class ImageLoad { Loaded, Missing, Damaged };
// The image of the device with `identity`. Missing: no image of this serial. Damaged:
// files that do not agree, are not ours, or hold another identity (the firmware and
// hardware too: an update may have cleared the device). Only Loaded fills `image`.
ImageLoad LoadDeviceImage(const std::string& stateFolder, const DeviceIdentity& identity,
                          DeviceImage& image, std::string* notOurs = nullptr);
// Writes both files atomically (the folders are made when missing). False on failure,
// errno holding the reason; the files then are as before or form no image.
bool SaveDeviceImage(const std::string& stateFolder, const DeviceImage& image,
                     std::string* notOurs = nullptr);

constexpr int kKeptBackups = 20;
// Backups within one second are numbered up to this.
constexpr int kMaxBackupNumber = 999;
// Keeps the image's contents as a dated library file in the serial's backup folder and
// removes the oldest beyond kKeptBackups. An image equal to the newest backup is not
// kept twice. The name is the time in UTC and a number within the second,
// "2026-12-13_11-40-02Z_001.krv". The path written (or the equal backup's) goes to
// `path`. False on failure.
bool BackUpDeviceImage(const std::string& stateFolder, const DeviceImage& image, std::time_t now,
                       std::string* path = nullptr, std::string* notOurs = nullptr);
// The backups of a serial, oldest first (full paths): the files named as backups that
// hold the program's signature. Names of earlier versions ("2026-12-13_11-40-02.krv",
// "..._2.krv", in local time) are placed by the local time they give.
std::vector<std::string> ListDeviceBackups(const std::string& stateFolder,
                                           const std::string& serial);
// Where a backup stands among the others, from its name: its time in seconds since the
// epoch, then its number within that second.
struct BackupAge {
  long long seconds = 0;
  int number = 0;    // 1..999 (a name without a number: 1)
  bool utc = false;  // named in UTC, else in local time by an earlier version
};
// The names BackUpDeviceImage gives, "2026-12-13_11-40-02Z_001.krv" (UTC, the number of
// three digits), and those of earlier versions, "2026-12-13_11-40-02.krv" and
// "2026-12-13_11-40-02_N.krv" (local time, N of one or two digits). False (`age`
// untouched) for any other name.
bool ParseBackupName(const std::string& name, BackupAge& age);
// The serials that have an image or backups, sorted.
std::vector<std::string> ListImageSerials(const std::string& stateFolder);

// The image file's text form (the second file), for tests and the fuzz target.
std::string FormatImageInfo(const DeviceImage& image, const std::vector<uint8_t>& libraryFile);
// False unless `text` is an info text for exactly this library file; fills identity and
// known only then.
bool ParseImageInfo(const std::string& text, const std::vector<uint8_t>& libraryFile,
                    DeviceIdentity& identity, std::bitset<kImageItemCount>& known);
constexpr size_t kImageInfoMaxSize = 4096;

}  // namespace krv
