#include "cli/commands.h"

#include <cstdio>

namespace krvtool {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

int UsageError(const char* commandName) {
  for (const auto& c : Commands())
    if (std::string(c.name) == commandName) {
      std::fprintf(stderr, "krvtool: usage: krvtool %s\n", c.usage);
      return kExitUsage;
    }
  std::fprintf(stderr, "krvtool: usage: krvtool %s ...\n", commandName);
  return kExitUsage;
}

krv::MessageAnswer StderrReporter::Show(const std::string& text, const std::string& caption,
                                        krv::MessageButtons buttons, krv::MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return buttons == krv::MessageButtons::YesNo || buttons == krv::MessageButtons::YesNoCancel
             ? krv::MessageAnswer::Yes
             : krv::MessageAnswer::Ok;
}

std::string ToHex(const unsigned char* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  if (text.size() % 2 != 0) return false;
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  out = std::move(bytes);
  return true;
}

}  // namespace krvtool
