#include "device/core_lock.h"

namespace krv {

namespace {
// The core lock the current thread holds for its run, if it named one.
thread_local CoreLock* t_ownedLock = nullptr;
}  // namespace

CoreLockOwner::CoreLockOwner(CoreLock& lock) : outer_(t_ownedLock) {
  t_ownedLock = &lock;
}

CoreLockOwner::~CoreLockOwner() {
  t_ownedLock = outer_;
}

void OutsideCoreLock(const std::function<void()>& io) {
  CoreLock* lock = t_ownedLock;
  if (!lock) {
    io();
    return;
  }
  lock->unlock();
  // Taken again even when `io` throws: the owner's guard gives it up once more.
  struct Retake {
    CoreLock* lock;
    ~Retake() { lock->lock(); }
  } retake{lock};
  io();
}

}  // namespace krv
