// Files the program keeps for itself: whatever else stands at their place (a link, a pipe,
// a device, a folder, a file of the user) is neither read through nor replaced, and reading
// never blocks.

#include "files/own_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

// The signature handed to ReplaceOwnFile. Existing content that does not start with it, including
// content shorter than it, makes the file not ours, while an empty file may be replaced.
const std::string kSignature = "OWNFILE1";

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// One thing that can stand at the file's path, the function that puts it there, and what each call
// must answer; problem is the expected text when the answer is NotOurs.
struct Place {
  const char* what;
  std::function<void(const TempDir&, const std::string&)> make;
  OwnFileStatus read;     // what ReadOwnFile says
  OwnFileStatus replace;  // what ReplaceOwnFile says
  const char* problem;    // for NotOurs
};

TEST(OwnFile, OnlyARegularFileOfOursIsReadAndReplaced) {
  const Place places[] = {
      {"missing", [](const TempDir&, const std::string&) {}, OwnFileStatus::Missing,
       OwnFileStatus::Ok, ""},
      {"ours", [](const TempDir&, const std::string& p) { WriteBytes(p, Bytes("OWNFILE1 old")); },
       OwnFileStatus::Ok, OwnFileStatus::Ok, ""},
      {"empty", [](const TempDir&, const std::string& p) { WriteBytes(p, {}); }, OwnFileStatus::Ok,
       OwnFileStatus::Ok, ""},
      {"the user's", [](const TempDir&, const std::string& p) { WriteBytes(p, Bytes("my notes")); },
       OwnFileStatus::Ok, OwnFileStatus::NotOurs, "not a file of this program"},
      {"shorter than the signature",
       [](const TempDir&, const std::string& p) { WriteBytes(p, Bytes("OWN")); }, OwnFileStatus::Ok,
       OwnFileStatus::NotOurs, "not a file of this program"},
      {"link to the user's file",
       [](const TempDir& d, const std::string& p) {
         // The link's target starts with the signature, so the refusal comes from the path being a
         // link, not from the content it points to.
         WriteBytes(d.File("notes.txt"), Bytes("OWNFILE1 even with our signature"));
         ASSERT_EQ(::symlink("notes.txt", p.c_str()), 0);
       },
       OwnFileStatus::NotOurs, OwnFileStatus::NotOurs, "a symbolic link, not a regular file"},
      {"dangling link",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(::symlink("nowhere", p.c_str()), 0); },
       OwnFileStatus::NotOurs, OwnFileStatus::NotOurs, "a symbolic link, not a regular file"},
      {"pipe",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       OwnFileStatus::NotOurs, OwnFileStatus::NotOurs, "a pipe, not a regular file"},
      {"folder",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
       OwnFileStatus::NotOurs, OwnFileStatus::NotOurs, "a folder, not a file"},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    TempDir dir;
    const std::string path = dir.File("own");
    place.make(dir, path);
    struct stat before {};
    // lstat does not follow links, so the inode and mode recorded here are those of the entry
    // itself, for checking after a refused replace.
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    const auto notesBefore = ReadBytes(dir.File("notes.txt"));

    // Preset to {7} so a refused read can be seen to leave the buffer unchanged.
    std::vector<uint8_t> read = {7};
    std::string problem;
    EXPECT_EQ(ReadOwnFile(path, 100, read, problem), place.read);
    if (place.read == OwnFileStatus::NotOurs) {
      EXPECT_EQ(problem, place.problem);
      EXPECT_EQ(read, std::vector<uint8_t>{7}) << "nothing read";
    }

    problem.clear();
    // problem was cleared first so that only the replace call's message is compared.
    EXPECT_EQ(ReplaceOwnFile(path, Bytes("OWNFILE1 new"), kSignature, problem), place.replace);
    struct stat after {};
    if (place.replace == OwnFileStatus::Ok) {
      EXPECT_EQ(ReadBytes(path), Bytes("OWNFILE1 new"));
    } else {
      EXPECT_EQ(problem, place.problem);
      ASSERT_EQ(::lstat(path.c_str(), &after), 0);
      // An unchanged inode shows that the entry was not swapped for a new file.
      EXPECT_EQ(after.st_ino, before.st_ino) << "left as it is";
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_TRUE(existed);
    }
    EXPECT_EQ(ReadBytes(dir.File("notes.txt")), notesBefore) << "a link's target is untouched";
    // Nothing else appears in the folder (no temporary file, no follow-up file).
    EXPECT_EQ(dir.Entries().size(), notesBefore.empty() ? 1u : 2u);
  }
}

TEST(OwnFile, AFileThatCannotBeReadIsAFailureNotAForeignFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.File("own");
  WriteBytes(path, Bytes("OWNFILE1"));
  // With mode 0 the file exists and is a regular file that this process cannot read.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  std::vector<uint8_t> read;
  std::string problem;
  EXPECT_EQ(ReadOwnFile(path, 100, read, problem), OwnFileStatus::Failed);
  // The problem holds the system's error text rather than a NotOurs reason.
  EXPECT_EQ(problem, "Permission denied");
}

TEST(OwnFile, TheWarningIsOneLine) {
  // The newline and the escape byte in the path come out as visible escapes, so the warning stays
  // on one line.
  EXPECT_EQ(OwnFileWarning("/tmp/a\nb\x1b[2J", "a pipe, not a regular file"),
            "/tmp/a\\nb\\x1b[2J: a pipe, not a regular file; left as it is");
}

}  // namespace
}  // namespace krv
