#include "files/library_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "file_test_support.h"
#include "model/check.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::TestWorkspace;
using testing_files::WriteBytes;

const char kConversionNotice[] =
    "The library file format has changed from configuration software version 1.4\n"
    "This library will be automatically converted to the new format\n"
    "Please save your library after the conversion";

// A library whose every part differs from the defaults and from its neighbours.
Library Distinctive() {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  for (int g = 0; g < kGroupCount; ++g) {
    lib.groupNames[g] = "Name " + std::to_string(g);
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      auto& r = RecordAt(lib, g, c);
      for (int i = 14; i < kRecordSize; ++i) r.bytes[i] = static_cast<uint8_t>(g * 7 + c + i);
      LcdTextAt(lib, g, c) = "G" + std::to_string(g) + " C" + std::to_string(c);
    }
  }
  for (int i = 0; i < kGlobalsSize; ++i) lib.globals.bytes[i] = static_cast<uint8_t>(i * 3);
  // Within the ranges of every firmware: video mode Normal, operating mode Standard (no
  // faders feedback), automation Arppeggio, tempo 130, no byte 33 or 34 (older firmware
  // has none).
  lib.globals.bytes[5] = 0x03;
  lib.globals.bytes[11] = 2;
  lib.globals.bytes[32] = 100;
  lib.globals.bytes[33] = 0;
  lib.globals.bytes[34] = 0;
  for (int i = 0; i < kCurveLength; ++i) {
    lib.userCurves[0][i] = static_cast<uint8_t>(127 - i);
    lib.userCurves[1][i] = static_cast<uint8_t>((i * 5) % 128);
  }
  return lib;
}

TEST(LibraryFile, SavedLibraryReadsBackUnchanged) {
  TempDir dir;
  TestWorkspace t;
  t.library = Distinctive();
  t.library.groupNames[3] = "Fourteen chars";        // fills its field, no zero byte
  t.library.groupNames[4] = "Twenty characters!!!";  // stored as its first 14
  LcdTextAt(t.library, 5, 9) = "Sixteen chars!!!";   // fills its field
  const std::string path = dir.File("lib.krv");
  ASSERT_TRUE(WriteLibrary(t.ws, path));
  EXPECT_TRUE(t.reporter.messages.empty());

  const auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), kLibraryFileSize);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 33), "Software Version 1.5  -  May 2008");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 62983, bytes.begin() + 63025),
            std::vector<uint8_t>(t.library.globals.bytes.begin(), t.library.globals.bytes.end()));
  // The pair of (g, c) lies at 193 + (62 g + c - 5) * 48.
  EXPECT_EQ(bytes[193 + (62 * 2 + 66 - 5) * 48 + 31], RecordAt(t.library, 2, 66).bytes[31]);

  TestWorkspace back;
  StartupLibrary(back.library);
  ASSERT_TRUE(ReadLibrary(back.ws, path));
  Library expected = t.library;
  expected.groupNames[4] = "Twenty charact";
  EXPECT_EQ(back.library, expected);
  EXPECT_TRUE(back.reporter.messages.empty());
  EXPECT_EQ(back.fields.shows, 1);
  EXPECT_EQ(SerializeLibrary(back.library), bytes);
}

// Builds the image of an earlier layout from a library, following its offsets.
std::vector<uint8_t> OldImage(const Library& lib, bool withHeader) {
  const auto current = SerializeLibrary(lib);
  std::vector<uint8_t> out;
  if (withHeader) {
    out.insert(out.end(), current.begin(), current.begin() + 17);
    const char version[] = "1.4  -  Jan 2007";
    out.insert(out.end(), version, version + 16);
  }
  out.insert(out.end(), current.begin() + 33, current.begin() + 62983);  // records .. names
  const auto& g = lib.globals.bytes;
  out.insert(out.end(), g.begin(), g.begin() + (withHeader ? 34 : 33));
  out.insert(out.end(), g.begin() + 36, g.end());
  out.insert(out.end(), current.begin() + 63025, current.end());  // both curves
  return out;
}

TEST(LibraryFile, HeaderlessLayoutIsConverted) {
  Library source = Distinctive();
  source.globals.bytes[4] = 0x40;         // analogHookOld set: analog controls become Hook
  source.globals.bytes[5] = 0x18 | 0x05;  // operatingModeOld 3 and other bits
  for (int g = 0; g < kGroupCount; ++g) {
    RecordAt(source, g, 20).setLatchMode(false);
    RecordAt(source, g, 55).setLatchMode(false);
  }
  const auto image = OldImage(source, false);
  ASSERT_EQ(image.size(), kHeaderlessFileSize);

  TempDir dir;
  WriteBytes(dir.File("old.krv"), image);
  TestWorkspace t;
  t.editor.firmwareVersion = kLatestFirmware;  // the conversion fills byte 33, which it has
  ASSERT_TRUE(ReadLibrary(t.ws, dir.File("old.krv")));
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].text, kConversionNotice);
  EXPECT_EQ(t.reporter.messages[0].caption, "Library format ...");
  EXPECT_EQ(t.reporter.messages[0].icon, MessageIcon::Warning);

  const auto& g = t.library.globals.bytes;
  EXPECT_EQ(g[33], 3);
  EXPECT_EQ(g[5], 0x05);
  EXPECT_EQ(g[34], 0);
  EXPECT_EQ(g[35], 0);
  EXPECT_EQ(g[36], source.globals.bytes[36]);
  EXPECT_EQ(g[41], source.globals.bytes[41]);
  for (int grp = 0; grp < kGroupCount; ++grp) {
    EXPECT_TRUE(RecordAt(t.library, grp, 20).latchMode()) << grp;
    EXPECT_TRUE(RecordAt(t.library, grp, 49).latchMode()) << grp;
    EXPECT_FALSE(RecordAt(t.library, grp, 55).latchMode()) << grp;
  }
  EXPECT_EQ(t.library.userCurves, source.userCurves);
  EXPECT_EQ(t.library.groupNames, source.groupNames);
  EXPECT_EQ(LcdTextAt(t.library, 20, 66), LcdTextAt(source, 20, 66));
}

TEST(LibraryFile, OldHeaderLayoutIsConvertedSilently) {
  Library source = Distinctive();
  source.globals.bytes[4] = 0x00;  // analogHookOld clear: analog controls become Jump
  source.globals.bytes[33] = 2;
  const auto image = OldImage(source, true);
  ASSERT_EQ(image.size(), kOldHeaderFileSize);

  Library lib;
  EXPECT_EQ(ParseLibraryImage(image.data(), image.size(), lib), LibraryLayout::OldHeader);
  EXPECT_EQ(lib.globals.bytes[33], 2);
  EXPECT_EQ(lib.globals.bytes[34], 0);
  EXPECT_EQ(lib.globals.bytes[35], 0);
  EXPECT_EQ(lib.globals.bytes[40], source.globals.bytes[40]);
  EXPECT_FALSE(RecordAt(lib, 7, 8).latchMode());  // default records have it set
  EXPECT_TRUE(RecordAt(lib, 7, 50).latchMode());  // buttons keep theirs
  EXPECT_TRUE(lib.transport[0].latchMode());
  EXPECT_EQ(lib.userCurves, source.userCurves);

  TempDir dir;
  WriteBytes(dir.File("old.krv"), image);
  TestWorkspace t;
  t.editor.firmwareVersion = kLatestFirmware;  // the conversion fills byte 33, which it has
  ASSERT_TRUE(ReadLibrary(t.ws, dir.File("old.krv")));
  for (const auto& m : t.reporter.messages) ADD_FAILURE() << m.text;
}

// Files cut off anywhere: what the file reaches is read, records beyond it keep their
// contents, missing names become default names and missing curves zero curves.
TEST(LibraryFile, CutOffFilesKeepWhatTheyDoNotReach) {
  const Library source = Distinctive();
  const auto full = SerializeLibrary(source);
  Library before;
  EditorState ed;
  LoadDefault(before, ed);
  before.groupNames.fill("old");

  struct Case {
    size_t length;
    bool headerless;      // shorter than the signature
    int lastRecordGroup;  // the last group whose control 66 was read, -1 for none
    int namesRead;
    bool curve1, curve2;
  };
  const Case cases[] = {
      {0, true, -1, 0, false, false},
      {16, true, -1, 0, false, false},
      {33 + 160 + 62 * 48 * 3 + 10, false, 2, 0, false, false},
      {62689 + 14 * 5 + 3, false, 20, 5, false, false},
      {63025 + 127, false, 20, 21, false, false},
      {63153 + 64, false, 20, 21, true, false},
      {kLibraryFileSize - 1, false, 20, 21, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // An exact-size copy, so that a read past its end is caught by the sanitizers.
    std::vector<uint8_t> image(full.begin(), full.begin() + c.length);
    Library lib = before;
    const auto layout = ParseLibraryImage(image.data(), image.size(), lib);
    EXPECT_EQ(layout == LibraryLayout::Headerless, c.headerless);
    if (c.headerless) continue;
    for (int g = 0; g < kGroupCount; ++g)
      EXPECT_EQ(RecordAt(lib, g, 66), RecordAt(g <= c.lastRecordGroup ? source : before, g, 66));
    for (int g = 0; g < kGroupCount; ++g)
      EXPECT_EQ(lib.groupNames[g], g < c.namesRead ? source.groupNames[g] : DefaultGroupName(g));
    EXPECT_EQ(lib.userCurves[0], c.curve1 ? source.userCurves[0] : Curve{});
    EXPECT_EQ(lib.userCurves[1], c.curve2 ? source.userCurves[1] : Curve{});
  }
}

TEST(LibraryFile, UnreadableFileLeavesTheLibrary) {
  TempDir dir;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("missing.krv"), "No such file or directory"},
      {dir.Path(), "a folder, not a file"},
  };
  for (const auto& c : cases) {
    const std::string& path = c.path;
    TestWorkspace t;
    LoadDefault(t.library, t.editor);
    const Library before = t.library;
    EXPECT_FALSE(ReadLibrary(t.ws, path));
    EXPECT_EQ(t.library, before);
    ASSERT_EQ(t.reporter.messages.size(), 1u);
    EXPECT_EQ(t.reporter.messages[0].text, "Unable to read " + path + "\n" + c.reason);
    EXPECT_EQ(t.reporter.messages[0].caption, "File I/O Error...");
    EXPECT_EQ(t.reporter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(t.fields.shows, 0);
  }
}

// A file that ends inside the control records, or runs past the current layout, is no
// library: the reader refuses it and the library keeps every byte. One that ends later
// (names, globals, curves) is read as an older file would be.
TEST(LibraryFile, FilesOfTheWrongLengthAreRefused) {
  TempDir dir;
  const auto full = SerializeLibrary(Distinctive());
  const std::vector<uint8_t> headerless(full.begin() + 33, full.end());
  struct Case {
    const std::vector<uint8_t>* source;
    size_t length;
    bool read;
  };
  std::vector<uint8_t> longer = full;
  longer.push_back(0);
  const Case cases[] = {
      {&headerless, 6, false},
      {&headerless, kRecordsEndHeaderless - 1, false},
      {&headerless, kRecordsEndHeaderless, true},
      {&full, kRecordsEndWithSignature - 1, false},
      {&full, kRecordsEndWithSignature, true},
      {&full, kLibraryFileSize, true},
      {&longer, kLibraryFileSize + 1, false},
  };
  EXPECT_EQ(kRecordsEndWithSignature, 62689u);
  EXPECT_EQ(kRecordsEndHeaderless, 62656u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string path = dir.File("f.krv");
    WriteBytes(path, std::vector<uint8_t>(c.source->begin(), c.source->begin() + c.length));
    TestWorkspace t;
    LoadDefault(t.library, t.editor);
    const Library before = t.library;
    EXPECT_EQ(ReadLibraryFile(path, t.library, t.reporter), c.read);
    if (c.read) continue;
    EXPECT_EQ(t.library, before);
    ASSERT_EQ(t.reporter.messages.size(), 1u);
    EXPECT_EQ(t.reporter.messages[0].text, "Unable to read " + path + "\nnot a Korvane library (" +
                                               std::to_string(c.length) + " bytes)");
    EXPECT_EQ(t.reporter.messages[0].caption, "File I/O Error...");
  }
}

// Fails one step of the save and records which steps ran.
class FailingFileOps : public FileOps {
 public:
  enum Step { kNone, kCreate, kWrite, kSync, kLink, kClose, kRename };
  explicit FailingFileOps(Step fail) : fail_(fail) {}

  int Create(const std::string& dir, std::string& name) override {
    if (fail_ == kCreate) {
      errno = EACCES;
      return -1;
    }
    return FileOps::Create(dir, name);
  }
  bool Write(int fd, const uint8_t* data, size_t size) override {
    if (fail_ == kWrite) {  // a disk that fills up half way
      FileOps::Write(fd, data, size / 2);
      errno = ENOSPC;
      return false;
    }
    return FileOps::Write(fd, data, size);
  }
  bool Sync(int fd) override { return Failed(kSync) && FileOps::Sync(fd); }
  // The file gets its name from the last step, on file systems with unnamed files.
  bool Link(int fd, const std::string& dir, std::string& name) override {
    return FileOps::Link(fd, dir, name) && Failed(kLink);
  }
  bool Close(int fd) override { return FileOps::Close(fd) && Failed(kClose); }
  bool Rename(const std::string& from, const std::string& to) override {
    return Failed(kRename) && FileOps::Rename(from, to);
  }

 private:
  // False, with an I/O error, when `step` is the one that fails.
  bool Failed(Step step) const {
    if (fail_ != step) return true;
    errno = EIO;
    return false;
  }
  Step fail_;
};

TEST(LibraryFile, FailedSaveLeavesTheOldFileByteForByte) {
  const std::vector<uint8_t> old = {'o', 'l', 'd', 0, 1, 2, 3};
  const struct {
    FailingFileOps::Step step;
    const char* reason;  // the failed step's, in the message
  } cases[] = {
      {FailingFileOps::kCreate, "Permission denied"},
      {FailingFileOps::kWrite, "No space left on device"},
      {FailingFileOps::kSync, "Input/output error"},
      {FailingFileOps::kLink, "Input/output error"},
      {FailingFileOps::kClose, "Input/output error"},
      {FailingFileOps::kRename, "Input/output error"},
  };
  for (const auto& c : cases) {
    const auto step = c.step;
    SCOPED_TRACE(step);
    TempDir dir;
    const std::string path = dir.File("lib.krv");
    WriteBytes(path, old);
    TestWorkspace t;
    LoadDefault(t.library, t.editor);
    FailingFileOps ops(step);
    EXPECT_FALSE(WriteLibrary(t.ws, path, ops));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"lib.krv"});  // no temporary file left
    ASSERT_EQ(t.reporter.messages.size(), 1u);
    EXPECT_EQ(t.reporter.messages[0].text, "Unable to write/overwrite " + path + ": " + c.reason);
    EXPECT_EQ(t.reporter.messages[0].caption, "File I/O Error...");
  }
  // The same operations succeed when nothing fails, replacing the file.
  TempDir dir;
  const std::string path = dir.File("lib.krv");
  WriteBytes(path, old);
  ::chmod(path.c_str(), 0640);
  TestWorkspace t;
  LoadDefault(t.library, t.editor);
  FailingFileOps ops(FailingFileOps::kNone);
  EXPECT_TRUE(WriteLibrary(t.ws, path, ops));
  EXPECT_EQ(ReadBytes(path).size(), kLibraryFileSize);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
}

// A file-size limit (ulimit -f) fails the save like a full disk, with its reason, instead of
// ending the program with SIGXFSZ and the edits with it. Run in a child, whose limit and
// signal are its own.
TEST(LibraryFile, AFileSizeLimitIsAFailedSaveThatSaysWhy) {
  TempDir dir;
  const std::string path = dir.File("lib.krv");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreFileSizeSignal();
    const rlimit limit{40 * 1024, 40 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TestWorkspace t;
    LoadDefault(t.library, t.editor);
    const bool written = WriteLibrary(t.ws, path);
    const bool told =
        t.reporter.messages.size() == 1 &&
        t.reporter.messages[0].text == "Unable to write/overwrite " + path + ": File too large";
    ::_exit(!written && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});  // no piece of the file left
}

TEST(LibraryFile, SaveIntoMissingFolderFails) {
  TempDir dir;
  TestWorkspace t;
  const std::string path = dir.File("no/such/folder/lib.krv");
  EXPECT_FALSE(WriteLibrary(t.ws, path));
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].text,
            "Unable to write/overwrite " + path + ": No such file or directory");
}

TEST(LibraryFile, SaveFollowsALinkToItsFile) {
  TempDir dir;
  WriteBytes(dir.File("real.krv"), {1, 2, 3});
  ASSERT_EQ(::symlink("real.krv", dir.File("link.krv").c_str()), 0);
  TestWorkspace t;
  ASSERT_TRUE(WriteLibrary(t.ws, dir.File("link.krv")));
  EXPECT_EQ(ReadBytes(dir.File("real.krv")).size(), kLibraryFileSize);
  struct stat st;
  ASSERT_EQ(::lstat(dir.File("link.krv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(LibraryFile, SaveIntoAPipeWritesThroughIt) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.krv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> received;
  std::thread reader([&] { received = ReadBytes(fifo); });
  TestWorkspace t;
  LoadDefault(t.library, t.editor);
  EXPECT_TRUE(WriteLibrary(t.ws, fifo));
  reader.join();
  EXPECT_EQ(received, SerializeLibrary(t.library));
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // not replaced by a file
}

TEST(LibraryFile, LibraryFailingTheCheckIsNotWritten) {
  TempDir dir;
  const std::string path = dir.File("lib.krv");
  WriteBytes(path, {9, 9});
  TestWorkspace t;
  LoadDefault(t.library, t.editor);
  RecordAt(t.library, 4, 30).setMaxValue(128);
  EXPECT_FALSE(WriteLibrary(t.ws, path));
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{9, 9}));
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].caption, "Parameter check");
  EXPECT_EQ(t.editor.currentGroup, 4);
  EXPECT_EQ(t.editor.currentControl, 30);
}

}  // namespace
}  // namespace krv
