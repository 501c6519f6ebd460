#include "files/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace krv {

int FileOps::Create(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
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

  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ops.Create(temp);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  if (exists) ::fchmod(fd, st.st_mode & 07777);  // keep the old file's permissions

  bool ok = ops.Write(fd, data.data(), data.size());
  ok = ok && ops.Sync(fd);
  ok = ops.Close(fd) && ok;
  ok = ok && ops.Rename(temp, target);
  if (!ok) {
    const int error = errno;
    ops.Remove(temp);
    errno = error;  // the failed step's reason, for the caller's message
    return false;
  }
  SyncDirectory(DirectoryOf(target));
  return true;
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
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Grows as the file does, so a large limit costs nothing for a small file.
  std::vector<uint8_t> data;
  bool ok = true;
  int readError = 0;
  while (data.size() < maxBytes) {
    const size_t got = data.size();
    const size_t want = std::min<size_t>(maxBytes - got, 65536);
    data.resize(got + want);
    const ssize_t n = ::read(fd, data.data() + got, want);
    const int error = errno;
    data.resize(got + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0 && error == EINTR) continue;
    if (n < 0) {  // a directory or an I/O error
      ok = false;
      readError = error;
    }
    if (n <= 0) break;
  }
  ::close(fd);
  if (!ok) {
    errno = readError;
    return false;
  }
  out = std::move(data);
  return true;
}

}  // namespace krv
