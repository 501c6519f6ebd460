#pragma once
// Runs the built krvtool as a user would, without a shell: its exit status, standard output
// and standard error, with an optional standard input.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace krv {
namespace testing_tool {

struct ToolRun {
  int status = -1;  // the exit code; -1 when it did not exit normally
  std::string out;
  std::string err;
};

namespace detail {

inline int TempFile(const std::string& contents) {
  char name[] = "/tmp/krvtool_runXXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return -1;
  ::unlink(name);
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

inline std::string Slurp(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

}  // namespace detail

// `interruptAfterMs` >= 0 sends SIGINT that long after the start, as Ctrl-C would.
// A `stdoutPath` (such as "/dev/full") takes the place of the captured standard output.
// `fileSizeLimit` >= 0 makes every write that would grow a file past that many bytes fail
// with EFBIG, as a full disk would fail it.
inline ToolRun RunKrvtool(const std::vector<std::string>& args, const std::string& input = "",
                          int interruptAfterMs = -1, const std::string& stdoutPath = "",
                          long fileSizeLimit = -1) {
  ToolRun run;
  const int in = detail::TempFile(input), err = detail::TempFile("");
  const int out =
      stdoutPath.empty() ? detail::TempFile("") : ::open(stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (in < 0 || out < 0 || err < 0) return run;
  std::vector<char*> argv;
  std::string tool = KRVTOOL_PATH;
  argv.push_back(tool.data());
  std::vector<std::string> copies(args);
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (fileSizeLimit >= 0) {
      // SIGXFSZ keeps its default action (the end of the program): the program itself must
      // turn the signal into a failed write that it reports.
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in);
  if (pid > 0 && interruptAfterMs >= 0) {
    ::usleep(static_cast<useconds_t>(interruptAfterMs) * 1000);
    ::kill(pid, SIGINT);
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  if (stdoutPath.empty())
    run.out = detail::Slurp(out);
  else
    ::close(out);
  run.err = detail::Slurp(err);
  return run;
}

// The same for a command line of words separated by single spaces.
inline ToolRun RunKrvtoolLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::istringstream words(commandLine);
  for (std::string w; words >> w;) args.push_back(w);
  return RunKrvtool(args);
}

}  // namespace testing_tool
}  // namespace krv
