/*
 * Reads and writes the library file image and runs the read and save commands around it.
 * ReadLibraryImage reads at most one byte past the current layout's size, IsLibraryImage screens
 * the bytes by size alone, and ParseLibraryImage copies them into a Library through a Cursor that
 * stops at the image's end, detecting the layout from the signature and version text.
 * ReadLibraryFile turns failures into one report and warns only when a headerless file was
 * converted. WriteLibrary checks the library under a reporter that adds the not-saved line, then
 * serializes the current layout and writes it through FileOps.
 */
#include "files/library_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/own_file.h"
#include "model/check.h"
#include "model/defaults.h"

namespace krv {

const char kFileErrorCaption[] = "File I/O Error...";
const char kKrvFileFilter[] = "KRV files (*.krv)|*.krv";
const char kNotSavedText[] = "The library was not saved.";
const char kConversionNotice[] =
    "The library file format has changed from configuration software version 1.4\n"
    "This library will be automatically converted to the new format\n"
    "Please save your library after the conversion";
const char kConversionCaption[] = "Library format ...";
const char kWriteFailureText[] = "Unable to write/overwrite ";

namespace {

const char kSignature[] = "Software Version ";   // 17 characters, stored without terminator
const char kVersionText[] = "1.5  -  May 2008";  // 16 characters, likewise
// These keep the literals' lengths equal to kSignatureSize and kVersionTextSize, on which the
// memcmp in parsing and the serializer's byte counts rely.
static_assert(sizeof kSignature - 1 == kSignatureSize, "signature is 17 bytes");
static_assert(sizeof kVersionText - 1 == kVersionTextSize, "version text is 16 bytes");

// Sequential reads from the file image. A read that the image cannot satisfy in full
// takes nothing and leaves the cursor at the end, as a short read from a file would.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Take(uint8_t* out, size_t n) {
    // pos_ never exceeds size_, so this subtraction cannot wrap; for example, with size 10, pos 8
    // and n 4, 2 < 4 fails and moves pos to 10. After that every nonzero take fails and copies
    // nothing, while a take of zero bytes still succeeds.
    if (size_ - pos_ < n) {
      pos_ = size_;
      return false;
    }
    if (n > 0) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool TakeByte(uint8_t& out) { return Take(&out, 1); }
  void Rewind() { pos_ = 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Ends at the first zero byte, or takes all `size` bytes when the field has none.
std::string TextFromField(const uint8_t* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

// Always appends exactly `size` bytes, so later offsets stay fixed: a 5-character text in a
// 16-byte field gives 5 bytes and 11 zeros, and a text longer than the field is cut with no
// terminator.
void PutTextField(std::vector<uint8_t>& out, const std::string& text, size_t size) {
  const size_t n = text.size() < size ? text.size() : size;
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), size - n, 0);  // terminator and filler
}

void TakeGlobals(Cursor& in, Library& lib, int first, int last) {
  // Both bounds are inclusive. A byte the image no longer reaches keeps its previous value,
  // because a failed TakeByte writes nothing.
  for (int i = first; i <= last; ++i) in.TakeByte(lib.globals.bytes[i]);
}

}  // namespace

// The LFO, although analog, keeps its latchMode: the old layouts' global hook mode
// never applied to it.
void ConvertAnalogModes(Library& lib) {
  // This reads the globals, so it must run after they have been taken from the image.
  const bool hook = lib.globals.analogHookOld();
  for (int g = 0; g < kGroupCount; ++g)
    for (int c = kFirstAnalogControl; c <= kLastAnalogBeforeButtons; ++c)
      RecordAt(lib, g, c).setLatchMode(hook);
}

LibraryLayout ParseLibraryImage(const uint8_t* data, size_t size, Library& lib) {
  Cursor in(data, size);
  LibraryLayout layout = LibraryLayout::Current;
  uint8_t signature[kSignatureSize];
  // Without the signature, records start at byte 0, hence the rewind. With it, only a version text
  // whose first and third characters are '1' and '4' selects OldHeader; a missing or different
  // text leaves Current.
  if (!in.Take(signature, kSignatureSize) ||
      std::memcmp(signature, kSignature, kSignatureSize) != 0) {
    layout = LibraryLayout::Headerless;
    in.Rewind();
  } else {
    uint8_t version[kVersionTextSize];
    if (in.Take(version, kVersionTextSize) && version[0] == '1' && version[2] == '4')
      layout = LibraryLayout::OldHeader;
  }

  // A record the image does not fully hold keeps its contents.
  for (auto& record : lib.transport) in.Take(record.bytes.data(), kRecordSize);

  for (int g = 0; g < kGroupCount; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      in.Take(RecordAt(lib, g, c).bytes.data(), kRecordSize);
      uint8_t lcd[kLcdTextLength];
      // The LCD text changes only when the whole field is present.
      if (in.Take(lcd, kLcdTextLength)) LcdTextAt(lib, g, c) = TextFromField(lcd, kLcdTextLength);
    }

  for (int g = 0; g < kGroupCount; ++g) {
    uint8_t name[kGroupNameLength];
    lib.groupNames[g] = in.Take(name, kGroupNameLength) ? TextFromField(name, kGroupNameLength)
                                                        : DefaultGroupName(g);
  }

  switch (layout) {
    case LibraryLayout::Headerless: {
      // This layout's globals lack byte 33, so it is derived: bits 3 and 4 of byte 5 move there
      // and are cleared. For example, b[5] = 0x1A gives b[33] = 3 and b[5] = 0x02.
      TakeGlobals(in, lib, 0, 32);
      auto& b = lib.globals.bytes;
      b[33] = static_cast<uint8_t>((b[5] >> 3) & 3);  // operatingModeOld moves to its own byte
      b[5] = static_cast<uint8_t>(b[5] & ~0x18);
      b[34] = b[35] = 0;
      TakeGlobals(in, lib, 36, 41);
      ConvertAnalogModes(lib);
      break;
    }
    case LibraryLayout::OldHeader:
      // The old header layout stores byte 33 but not 34 and 35, which are zeroed.
      TakeGlobals(in, lib, 0, 33);
      lib.globals.bytes[34] = lib.globals.bytes[35] = 0;
      TakeGlobals(in, lib, 36, 41);
      ConvertAnalogModes(lib);
      break;
    case LibraryLayout::Current:
      TakeGlobals(in, lib, 0, kGlobalsSize - 1);
      break;
  }

  // Unlike records, a curve the image does not fully reach is zeroed rather than kept.
  for (auto& curve : lib.userCurves)
    if (!in.Take(curve.data(), kCurveLength)) curve.fill(0);
  return layout;
}

std::vector<uint8_t> SerializeLibrary(const Library& lib) {
  std::vector<uint8_t> out;
  out.reserve(kLibraryFileSize);
  // The order matches what ParseLibraryImage reads for the Current layout, so a written image
  // parses back unchanged.
  out.insert(out.end(), kSignature, kSignature + kSignatureSize);
  out.insert(out.end(), kVersionText, kVersionText + kVersionTextSize);
  for (const auto& record : lib.transport)
    out.insert(out.end(), record.bytes.begin(), record.bytes.end());
  for (int g = 0; g < kGroupCount; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      const auto& bytes = RecordAt(lib, g, c).bytes;
      out.insert(out.end(), bytes.begin(), bytes.end());
      PutTextField(out, LcdTextAt(lib, g, c), kLcdTextLength);
    }
  for (const auto& name : lib.groupNames) PutTextField(out, name, kGroupNameLength);
  out.insert(out.end(), lib.globals.bytes.begin(), lib.globals.bytes.end());
  for (const auto& curve : lib.userCurves) out.insert(out.end(), curve.begin(), curve.end());
  return out;
}

bool IsLibraryImage(const uint8_t* data, size_t size) {
  const bool withSignature =
      size >= kSignatureSize && std::memcmp(data, kSignature, kSignatureSize) == 0;
  // With the signature, 62689 bytes pass and 62688 fail; without it, the lower bound is 33 bytes
  // smaller. A file of 63282 bytes, one more than read for the current layout, fails.
  return size <= kLibraryFileSize &&
         size >= (withSignature ? kRecordsEndWithSignature : kRecordsEndHeaderless);
}

std::string NotALibraryText(size_t size) {
  if (size == kUnknownSize)
    return "not a Korvane library (more than " + std::to_string(kLibraryFileSize) + " bytes)";
  return "not a Korvane library (" + std::to_string(size) + " bytes)";
}

size_t ShownFileSize(const std::string& path, size_t readSize) {
  // The reader takes at most one byte more than the current layout, so a larger readSize only
  // shows that the file is longer; stat supplies its real size.
  if (readSize <= kLibraryFileSize) return readSize;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size)
                                                               : kUnknownSize;
}

LibraryReadStatus ReadLibraryImage(const std::string& path, std::vector<uint8_t>& image,
                                   size_t& fileSize, std::string* problem) {
  std::vector<uint8_t> bytes;
  std::string why;
  // Asking for one byte past the current layout lets a longer file be told apart from one of
  // exactly that size.
  if (!ReadRegularFile(path, kLibraryFileSize + 1, bytes, why)) {
    if (problem) *problem = why;
    return LibraryReadStatus::CannotRead;
  }
  fileSize = bytes.size();
  if (!IsLibraryImage(bytes.data(), bytes.size())) {
    // fileSize is corrected only here; on every status except Read, `image` is left as it was.
    fileSize = ShownFileSize(path, fileSize);
    return LibraryReadStatus::NotALibrary;
  }
  image = std::move(bytes);
  return LibraryReadStatus::Read;
}

bool ReadLibraryFile(const std::string& path, Library& lib, Reporter& reporter) {
  std::vector<uint8_t> image;
  size_t size = 0;
  std::string problem;
  const LibraryReadStatus status = ReadLibraryImage(path, image, size, &problem);
  if (status != LibraryReadStatus::Read) {
    std::string text = "Unable to read " + path;
    text += "\n" + (status == LibraryReadStatus::NotALibrary ? NotALibraryText(size) : problem);
    reporter.Report({MessageKind::FileFailure, text, kFileErrorCaption, MessageButtons::Ok,
                     MessageIcon::Warning});
    return false;
  }
  // Only the headerless layout gets a notice; OldHeader is converted without one.
  if (ParseLibraryImage(image.data(), image.size(), lib) == LibraryLayout::Headerless)
    reporter.Report({MessageKind::Information, kConversionNotice, kConversionCaption,
                     MessageButtons::Ok, MessageIcon::Warning});
  return true;
}

bool ReadLibrary(Workspace& ws, const std::string& path) {
  if (!ReadLibraryFile(path, ws.library, ws.reporter)) return false;
  // CheckAll's result is ignored, so a library that fails the check still counts as read.
  CheckAll(ws);  // reports the first problem; what was read stays
  ws.fields.ShowCurrentControl();
  return true;
}

namespace {

// The check before a write reports its problem as always, followed by what it means for
// the file: nothing was written.
class NotSavedReporter : public Reporter {
 public:
  explicit NotSavedReporter(Reporter& inner) : m_inner(inner) {}
  // A copy is changed, so the caller's message stays as it was, and the inner reporter's answer is
  // passed back.
  MessageAnswer Report(const Message& message) override {
    Message told = message;
    told.text += "\n\n";
    told.text += kNotSavedText;
    return m_inner.Report(told);
  }

 private:
  Reporter& m_inner;
};

}  // namespace

bool WriteLibrary(Workspace& ws, const std::string& path, FileOps& ops) {
  NotSavedReporter notSaved(ws.reporter);
  // This copy shares every member by reference except the reporter, so only the check's messages
  // get the not-saved line; a write failure below goes to ws.reporter unchanged.
  Workspace checked{ws.library, ws.editor, ws.fields, notSaved, ws.progress};
  if (!IsUsable(CheckAll(checked))) return false;
  if (!WriteFileAtomically(path, SerializeLibrary(ws.library), ops)) {
    // errno is read right after the failed write, before any other call can change it.
    ws.reporter.Report({MessageKind::FileFailure,
                        kWriteFailureText + path + ": " + std::strerror(errno), kFileErrorCaption,
                        MessageButtons::Ok, MessageIcon::Warning});
    return false;
  }
  return true;
}

}  // namespace krv
