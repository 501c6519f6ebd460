// krvtool: the editor's core with a command-line face.
// Exit codes: 0 success, 1 failure, 2 wrong usage (some commands return their own code).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

void PrintUsage(FILE* out) {
  std::fputs("usage: krvtool COMMAND [ARGS]\n\nCommands:\n", out);
  for (const auto& c : krvtool::Commands()) std::fprintf(out, "  %s\n", c.usage);
  std::fputs("  --help\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  for (const auto& entry : krvtool::Commands())
    if (command == entry.name) return entry.run(args);
  std::fprintf(stderr, "krvtool: unknown command '%s'\n", command.c_str());
  PrintUsage(stderr);
  return 2;
}
