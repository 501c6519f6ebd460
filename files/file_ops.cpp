#include "files/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace krv {

namespace {

constexpr char kTempPrefix[] = ".krv-";
constexpr char kTempSuffix[] = ".tmp";
constexpr size_t kTempRandomLength = 12;

// A name no one else can guess: the process id (to tell whose it is once the process is
// gone) and 12 random letters and digits (71 bits). About 30 bytes, whatever the target's
// name, so that a file with the longest name the system allows can still be saved.
std::string NewTemporaryName() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kTempRandomLength];
  size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof random) {
    std::random_device device;
    for (auto& byte : random) byte = static_cast<unsigned char>(device());
  }
  std::string name = kTempPrefix + std::to_string(::getpid()) + "-";
  for (unsigned char byte : random) name += kChars[byte % (sizeof kChars - 1)];
  return name + kTempSuffix;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace

int FileOps::Create(const std::string& dir, std::string& name) {
  int fd;
#ifdef O_TMPFILE
  // Naming the file later goes through /proc; without it, a named file from the start.
  if (::access("/proc/self/fd", X_OK) == 0) {
    do {
      fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      name.clear();
      return fd;
    }
  }
#endif
  fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = NewTemporaryName();
    do {
      fd = ::open(Join(dir, name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool FileOps::Link(int fd, const std::string& dir, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTemporaryName();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, Join(dir, name).c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

bool FileOps::Write(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FileOps::Sync(int fd) {
  return ::fsync(fd) == 0;
}

bool FileOps::Close(int fd) {
  return ::close(fd) == 0;
}

bool FileOps::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void FileOps::Remove(const std::string& path) {
  ::unlink(path.c_str());
}

void IgnoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A link is followed so that saving replaces the file it points to, not the link.
std::string ResolveLink(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

}  // namespace

bool IsTemporaryFileName(const std::string& name, pid_t* pid) {
  const size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
  if (name.size() < prefix + 2 + kTempRandomLength + suffix ||
      name.compare(0, prefix, kTempPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
    return false;
  const size_t dash = name.size() - suffix - kTempRandomLength - 1;
  if (name[dash] != '-' || dash == prefix || dash - prefix > 9) return false;
  long number = 0;
  for (size_t i = prefix; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + (name[i] - '0');
  }
  for (size_t i = dash + 1; i < dash + 1 + kTempRandomLength; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  if (pid != nullptr) *pid = static_cast<pid_t>(number);
  return true;
}

namespace {

// A save killed half way leaves its temporary file behind (only in the moment between naming
// and renaming it, where the file system has unnamed files). Ours to remove: a regular file
// of this user under a temporary name whose process no longer runs.
void RemoveStaleTemporaries(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  const int dirFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    pid_t pid = 0;
    if (!IsTemporaryFileName(entry->d_name, &pid) || pid == ::getpid()) continue;
    if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    struct stat st;
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// The new file takes the old one's owner and group where the process may set them (root may
// set both, an owner the group when a member of it), then its permissions: a change of owner
// clears the set-id bits.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// Writes a temporary file in the target's folder and renames it over the target. `old`: the
// file being replaced, whose owner, group and mode the new one keeps; null for none.
bool ReplaceThroughTemporary(const std::string& target, const struct stat* old,
                             const std::vector<uint8_t>& data, FileOps& ops) {
  const std::string dir = DirectoryOf(target);
  RemoveStaleTemporaries(dir);
  std::string name;
  const int fd = ops.Create(dir, name);
  if (fd < 0) return false;
  if (old != nullptr) KeepOwnerAndMode(fd, *old);

  bool ok = ops.Write(fd, data.data(), data.size());
  ok = ok && ops.Sync(fd);
  // An unnamed file gets its name only now, so that a kill before leaves nothing behind.
  if (ok && name.empty()) ok = ops.Link(fd, dir, name);
  int error = errno;
  const bool closed = ops.Close(fd);
  if (ok && !closed) error = errno;  // the close's own reason, when only it failed
  ok = ok && closed;
  const std::string temp = name.empty() ? std::string() : Join(dir, name);
  if (ok) {
    ok = ops.Rename(temp, target);
    error = errno;
  }
  if (!ok) {
    if (!temp.empty()) ops.Remove(temp);
    errno = error;  // the failed step's reason, for the caller's message
    return false;
  }
  SyncDirectory(dir);
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data, FileOps& ops) {
  const std::string target = ResolveLink(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // Replacing the file by rename would bypass its own write protection.
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) return false;  // errno says why
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe is written in place: a rename would replace it with a file.
    int fd;
    do {
      fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    const bool written = ops.Write(fd, data.data(), data.size());
    const int error = errno;
    const bool closed = ops.Close(fd);
    if (!written) errno = error;
    return closed && written;
  }
  return ReplaceThroughTemporary(target, exists ? &st : nullptr, data, ops);
}

bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                           FileOps& ops) {
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  const bool regular = exists && S_ISREG(st.st_mode);
  if (regular && ::access(path.c_str(), W_OK) != 0) return false;  // errno says why
  return ReplaceThroughTemporary(path, regular ? &st : nullptr, data, ops);
}

bool MakeFolders(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  // Opening a pipe blocks until someone writes to it, for ever when no one will: the open
  // does not wait, the reads then wait as usual (a pipe with no writer reads as empty).
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool ok = ReadDescriptorHead(fd, maxBytes, out);
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool ReadDescriptorHead(int fd, size_t maxBytes, std::vector<uint8_t>& out) {
  // Grows as the file does, so a large limit costs nothing for a small file.
  std::vector<uint8_t> data;
  while (data.size() < maxBytes) {
    const size_t got = data.size();
    const size_t want = std::min<size_t>(maxBytes - got, 65536);
    data.resize(got + want);
    const ssize_t n = ::read(fd, data.data() + got, want);
    const int error = errno;
    data.resize(got + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0 && error == EINTR) continue;
    if (n < 0) {  // a directory or an I/O error
      errno = error;
      return false;
    }
    if (n == 0) break;
  }
  out = std::move(data);
  return true;
}

}  // namespace krv
