// Saving a file: the temporary file it goes through never outlives the save (not even a
// save killed half way), its name fits beside any file name, and the new file keeps what
// the old one's owner set (mode, owner, group).

#include "files/file_ops.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

const std::vector<uint8_t> kNew(70000, 0x5A);

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileOps, AFileWithTheLongestNameSaves) {
  TempDir dir;
  const std::string name = std::string(251, 'n') + ".krv";  // 255 bytes, the limit
  WriteBytes(dir.File(name), {1});
  ASSERT_EQ(ReadBytes(dir.File(name)), std::vector<uint8_t>{1});
  EXPECT_TRUE(WriteFileAtomically(dir.File(name), kNew)) << std::strerror(errno);
  EXPECT_EQ(ReadBytes(dir.File(name)), kNew);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
}

TEST(FileOps, ASaveKilledHalfWayLeavesNothingOnceTheNextSaveRan) {
  TempDir dir;
  const std::string path = dir.File("lib.krv");
  ASSERT_TRUE(WriteFileAtomically(path, kNew));
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) WriteFileAtomically(path, kNew);
    }
    ::usleep(200 + 300 * (round % 7));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // Whatever a kill left is the dead process's: the next save removes it.
  ASSERT_TRUE(WriteFileAtomically(path, kNew));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"lib.krv"});
  EXPECT_EQ(ReadBytes(path), kNew);
}

TEST(FileOps, OnlyTheTemporariesOfDeadSavesAreRemoved) {
  TempDir dir;
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadName = ".krv-" + std::to_string(dead) + "-Ab3dEf6hIj9L.tmp";
  const std::string liveName = ".krv-" + std::to_string(::getppid()) + "-Ab3dEf6hIj9L.tmp";
  const std::string mine = ".krv-" + std::to_string(::getpid()) + "-Ab3dEf6hIj9L.tmp";
  const std::string deadLink = ".krv-" + std::to_string(dead) + "-zzzzzzzzzzzz.tmp";
  const std::string others[] = {"lib.krv.tmp", ".krv-" + std::to_string(dead) + "-short.tmp",
                                ".krv-" + std::to_string(dead) + "-Ab3dEf6hIj9L.tmp.bak"};
  for (const std::string& name : {deadName, liveName, mine}) WriteBytes(dir.File(name), {1});
  for (const std::string& name : others) WriteBytes(dir.File(name), {1});
  ASSERT_EQ(::symlink("lib.krv.tmp", dir.File(deadLink).c_str()), 0);

  ASSERT_TRUE(WriteFileAtomically(dir.File("lib.krv"), kNew));
  std::vector<std::string> expected = {"lib.krv", liveName, mine, deadLink};
  expected.insert(expected.end(), std::begin(others), std::end(others));
  EXPECT_EQ(Sorted(dir.Entries()), Sorted(expected));
}

TEST(FileOps, TheNewFileKeepsModeOwnerAndGroupAndAHardLinkKeepsTheOldContents) {
  TempDir dir;
  const std::string path = dir.File("lib.krv");
  WriteBytes(path, {1, 2, 3});
  ASSERT_EQ(::link(path.c_str(), dir.File("copy.krv").c_str()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  // Root may give the file to anyone (its edit of another user's file must stay theirs).
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  }
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  ASSERT_TRUE(WriteFileAtomically(path, kNew));
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino) << "the file is replaced, not written in place";
  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(ReadBytes(dir.File("copy.krv")), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace krv
