#pragma once
// Helpers for tests that read and write real files: a private temporary folder and whole
// file reads and writes.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "model/editor_fields.h"
#include "model/reporter.h"
#include "model/workspace.h"

namespace krv {
namespace testing_files {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krvtestXXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }
  // Names of every entry in the folder, to find leftover temporary files.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::string& path) {
  const auto b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Plays the writer of a named pipe while it lives: from 3 seconds on, when a reader waits in
// its open, it opens the pipe and closes it again, so that the reader reads an empty file. A
// reader that waits for the pipe then takes 3 seconds (a test that it never waits fails)
// instead of hanging the test. Gives up after 8 seconds.
class PipeWriter {
 public:
  explicit PipeWriter(const std::string& pipe)
      : thread_([this, pipe] {
          const auto start = std::chrono::steady_clock::now();
          while (!done_ && std::chrono::steady_clock::now() < start + std::chrono::seconds(8)) {
            if (std::chrono::steady_clock::now() > start + std::chrono::seconds(3)) {
              const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);  // a reader is waiting: let it go
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~PipeWriter() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A library with its editor state and plain seams.
struct TestWorkspace {
  Library library;
  EditorState editor;
  PlainEditorFields fields{&library};
  RecordingReporter reporter;
  PlainProgress progress;
  Workspace ws{library, editor, fields, reporter, progress};
};

}  // namespace testing_files
}  // namespace krv
