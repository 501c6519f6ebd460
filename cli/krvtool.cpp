// krvtool: the editor's core with a command-line face.
// Exit codes: 0 success, 1 failure (I/O, device, differences), 2 wrong usage, 3 the
// library fails the parameter check.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"

#ifndef KRV_VERSION
#define KRV_VERSION "0"
#endif

namespace {

void PrintUsage(FILE* out) {
  std::fputs(
      "usage: krvtool COMMAND [ARGS]   (krvtool help COMMAND: its usage and an example)\n\n"
      "Commands:\n",
      out);
  for (const auto& c : krvtool::Commands()) std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
  std::fputs(
      "\nOptions:\n"
      "  --help         this list; COMMAND --help: that command's usage\n"
      "  --version      the program's version\n\n"
      "A data file named \"-\" is standard input or output. Options take their value as\n"
      "--name VALUE or --name=VALUE. The firmware is 1.8 unless --firmware says otherwise.\n\n"
      "Exit codes: 0 success, 1 failure (I/O, device, differences found), 2 usage error,\n"
      "3 the library fails the parameter check.\n",
      out);
}

int Help(const std::string& name) {
  const krvtool::Command* c = krvtool::FindCommand(name);
  if (!c) {
    std::fprintf(stderr, "krvtool: help: unknown command '%s'\n", name.c_str());
    return krvtool::kExitUsage;
  }
  krvtool::PrintCommandHelp(*c, stdout);
  return krvtool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(stderr);
    return krvtool::kExitUsage;
  }
  const std::string command = args[0];
  if (command == "--help" || command == "-h" || (command == "help" && args.size() == 1)) {
    PrintUsage(stdout);
    return krvtool::kExitOk;
  }
  if (command == "--version") {
    std::printf("krvtool %s\n", KRV_VERSION);
    return krvtool::kExitOk;
  }
  if (command == "help") return args.size() == 2 ? Help(args[1]) : krvtool::kExitUsage;
  args.erase(args.begin());
  const krvtool::Command* c = krvtool::FindCommand(command);
  if (!c) {
    std::fprintf(stderr, "krvtool: unknown command '%s' (see 'krvtool --help')\n", command.c_str());
    return krvtool::kExitUsage;
  }
  for (const auto& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      krvtool::PrintCommandHelp(*c, stdout);
      return krvtool::kExitOk;
    }
  }
  return c->run(args);
}
