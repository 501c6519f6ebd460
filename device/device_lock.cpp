/*
 * Names the lock files of a device and of an output port under the state folder, and holds an
 * exclusive flock on such a file through FileLock, whose one descriptor is the lock: taking a path
 * releases the lock held before, and closing the descriptor releases it.
 */
#include "device/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/file_ops.h"

namespace krv {

std::string DeviceLockPath(const std::string& stateFolder, const std::string& serial) {
  return stateFolder + "/devices/" + serial + ".lock";
}

std::string PortLockPath(const std::string& stateFolder, const std::string& portName) {
  std::string name;
  for (const char c : portName) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Bytes are compared unsigned so that bytes above 127 are escaped too; for example "Port 1"
    // becomes "Port%201".
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '-' ||
        b == '_') {
      name += c;
    } else {
      // Three characters and the terminator.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      name += escaped;
    }
  }
  return stateFolder + "/devices/port-" + name + ".lock";
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

LockResult FileLock::Take(const std::string& path, bool wait) {
  Release();
  const size_t slash = path.find_last_of('/');
  // slash > 0 keeps a path directly under the root from making the root itself.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
    return LockResult::Failed;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return LockResult::Failed;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return LockResult::Failed;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // errno is read before close, which may change it.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? LockResult::Busy : LockResult::Failed;
  }
  fd_ = fd;
  return LockResult::Held;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file releases its flock
  fd_ = -1;
}

}  // namespace krv
