#pragma once
// The core lock: the editor's window thread and a transfer's thread share the library, the
// editor state, the link state, the device lists and the MIDI port, and hold this lock
// while they touch them (device/transfer_worker.h says who holds it when).
//
// A transfer's thread holds it for its whole run and gives it up only where it waits: on
// the wire, for the user's answer, and for the disk. A file write with its flush to the
// disk takes 5 to 25 ms, as long as the window's frame: written with the lock held, a
// click on the window would wait for it. Whoever writes a file during a transfer makes
// the file's bytes first, with the lock held, and writes them through OutsideCoreLock.

#include <functional>
#include <mutex>

namespace krv {

// Recursive: a handler may run inside another (a modal box).
using CoreLock = std::recursive_mutex;

// For its lifetime, the calling thread holds `lock` (once) and lends it to
// OutsideCoreLock: a transfer's thread names its lock so.
class CoreLockOwner {
 public:
  explicit CoreLockOwner(CoreLock& lock);
  ~CoreLockOwner();
  CoreLockOwner(const CoreLockOwner&) = delete;
  CoreLockOwner& operator=(const CoreLockOwner&) = delete;

 private:
  CoreLock* outer_;
};

// Runs `io`, a wait for the disk that reads and writes nothing shared (only bytes, paths
// and results of the caller's own): on a thread that named its core lock (CoreLockOwner)
// with that lock given up meanwhile, elsewhere as it is.
void OutsideCoreLock(const std::function<void()>& io);

}  // namespace krv
