#pragma once
// The start-up benchmark's signal: a program started with KRV_IDLE_FD=N writes one line to
// descriptor N at its first idle event, when its window is up and waits for the user: the
// processor time the process has used so far, in microseconds. The benchmark times the
// start-up to that line, apart from the program's exit.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

inline void SignalFirstIdle() {
  static bool signalled = false;
  const char* fd = std::getenv("KRV_IDLE_FD");
  if (signalled || !fd) return;
  signalled = true;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long micros = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%lld\n", micros);
  if (write(std::atoi(fd), line, static_cast<size_t>(length)) != length) return;  // nobody listens
}
