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

}  // namespace krvtool
