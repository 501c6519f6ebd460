#pragma once
// The start-up benchmark's signal: a program started with KRV_IDLE_FD=N writes one byte
// to descriptor N at its first idle event, when its window is up and waits for the user.
// The benchmark times the start-up to that byte, apart from the program's exit.

#include <unistd.h>

#include <cstdlib>

inline void SignalFirstIdle() {
  static bool signalled = false;
  const char* fd = std::getenv("KRV_IDLE_FD");
  if (signalled || !fd) return;
  signalled = true;
  const char byte = 1;
  if (write(std::atoi(fd), &byte, 1) != 1) return;  // nobody listens: nothing to tell
}
