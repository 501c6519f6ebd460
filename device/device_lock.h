#pragma once
// One program at a time talks to a device. Two transfers at once (the editor and the
// tool, or two runs of the tool) would interleave their frames, and each would keep an
// image of the device that the other made false. A transfer therefore holds a lock of the
// device: an exclusive flock on a file in the state folder beside the device images,
//   devices/SERIAL.lock          the device of that serial, once it is known
//   devices/port-NAME.lock       before that (connecting): the output port it is reached by
// taken without waiting, and released at the transfer's end or by the kernel when the
// process ends, however it ends. The files stay; they hold nothing.

#include <string>

namespace krv {

std::string DeviceLockPath(const std::string& stateFolder, const std::string& serial);
// NAME is the port's name with every byte that is not a letter, a digit, '-' or '_' as
// %XX, so that any name gives one file of that folder.
std::string PortLockPath(const std::string& stateFolder, const std::string& portName);

enum class LockResult {
  Held,    // the lock is ours until Release
  Busy,    // another open of the file (another process) holds it
  Failed,  // the file cannot be made or opened, or is not a regular file: no lock
};

// An exclusive lock on a file, made (with its folder) when missing. The file is opened
// without following a link and without blocking on a pipe.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;

  // `wait`: until the holder releases it (for locks held a moment only); else Busy at once.
  LockResult Take(const std::string& path, bool wait = false);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace krv
