#pragma once
// The tool's command table. Each cli/*.cpp registers its commands with a static
// Registration, so adding a command never touches the others.

#include <string>
#include <vector>

#include "model/hex_text.h"
#include "model/reporter.h"

namespace krvtool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // one line: "NAME ARGS   what it does"
  int (*run)(const Args& args);
};

std::vector<Command>& Commands();

struct Registration {
  explicit Registration(const Command& c) { Commands().push_back(c); }
};

// Exit codes shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints "krvtool: usage: ..." for the named command and returns kExitUsage.
int UsageError(const char* commandName);

// Message boxes become "CAPTION: TEXT" lines on stderr; questions are answered Yes/Ok.
class StderrReporter : public krv::Reporter {
 public:
  krv::MessageAnswer Show(const std::string& text, const std::string& caption,
                          krv::MessageButtons buttons, krv::MessageIcon icon) override;
};

// Records and frames as the tool prints and reads them: the core's hexadecimal text.
inline std::string ToHex(const unsigned char* data, size_t size) {
  return krv::FormatHex(data, size);
}
inline bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  return krv::ParseHex(text, out);
}

}  // namespace krvtool
