// krvtool load's JSON reader: how long a dump takes to read, and how long the largest
// documents load takes in (16 MB) take to be read or refused, the worst shapes among them.
// The goal is under 2 s each. Prints figures; asserts nothing.

#include <chrono>
#include <cstdio>
#include <string>

#include "files/library_json.h"
#include "model/defaults.h"

namespace {

constexpr size_t kLargest = 16u << 20;  // what load reads at most

// Milliseconds of one read (the best of three runs), and whether it loaded.
double Read(const std::string& text, bool& loaded, std::string& error) {
  double best = 1e12;
  for (int run = 0; run < 3; ++run) {
    krv::Library lib;
    const auto start = std::chrono::steady_clock::now();
    loaded = krv::LibraryFromJson(text.data(), text.size(), krv::kLatestFirmware, lib, error);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    if (spent.count() < best) best = spent.count();
  }
  return best;
}

void Report(const char* what, const std::string& text) {
  bool loaded = false;
  std::string error;
  const double ms = Read(text, loaded, error);
  std::printf("%-44s %6.1f MB %9.1f ms  %s\n", what, text.size() / 1048576.0, ms,
              loaded ? "loaded" : ("refused: " + error.substr(0, 60)).c_str());
}

}  // namespace

int main() {
  krv::Library lib;
  krv::EditorState ed;
  krv::LoadDefault(lib, ed);
  const std::string decoded = krv::LibraryToJson(lib, true);
  Report("decoded dump of the defaults", decoded);
  Report("plain dump of the defaults", krv::LibraryToJson(lib, false));

  std::string padded = decoded;
  padded.insert(1, kLargest - decoded.size(), ' ');
  Report("decoded dump padded with blanks to 16 MB", padded);

  Report("16 MB of nested arrays", std::string(kLargest / 2, '[') + std::string(kLargest / 2, ']'));

  std::string keys = "{";
  for (int i = 0; keys.size() < kLargest - 32; ++i) keys += "\"k" + std::to_string(i) + "\":1,";
  keys += "\"end\":1}";
  Report("16 MB of keys in one object", keys);

  // Just under the count of values a document may have, each a long text: the whole tree is
  // built before the first key is judged.
  std::string texts = "{";
  const std::string filler(160, 'x');
  for (int i = 0; i < 99990 && texts.size() < kLargest - 256; ++i)
    texts += "\"k" + std::to_string(i) + "\":\"" + filler + "\",";
  texts += "\"end\":1}";
  Report("99 990 long texts in one object", texts);

  std::printf("(goal: each under 2000 ms; wall-clock figures on a shared machine are noisy)\n");
  return 0;
}
