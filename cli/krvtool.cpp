// krvtool: the editor's core with a command-line face.
// Exit codes: 0 success, 1 failure (I/O, device, differences), 2 wrong usage, 3 the
// library fails the parameter check.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "files/file_ops.h"
#include "model/name_suggestion.h"
#include "model/printable_text.h"

#ifndef KRV_VERSION
#define KRV_VERSION "0"
#endif

namespace {

void PrintUsage(FILE* out) {
  std::fputs(
      "usage: krvtool COMMAND [ARGS]   (krvtool help COMMAND: its usage and an example)\n\n"
      "Commands:\n",
      out);
  // In name order, whatever order the commands were registered in.
  std::vector<const krvtool::Command*> commands;
  for (const auto& c : krvtool::Commands()) commands.push_back(&c);
  std::sort(commands.begin(), commands.end(),
            [](const auto* a, const auto* b) { return std::strcmp(a->name, b->name) < 0; });
  // Names and summaries in two columns, at least two spaces apart.
  int width = 0;
  for (const auto* c : commands) width = std::max(width, static_cast<int>(std::strlen(c->name)));
  for (const auto* c : commands) std::fprintf(out, "  %-*s  %s\n", width, c->name, c->summary);
  std::fprintf(
      out,
      "\nOptions:\n"
      "  -h, --help     this list; COMMAND --help: that command's usage\n"
      "  -V, --version  the program's version\n"
      "  -q, -a         --quiet and --all of the commands that have them\n\n"
      "A data file named \"-\" is standard input or output. Options take their value as\n"
      "--name VALUE or --name=VALUE. The firmware is %s unless --firmware says otherwise.\n\n"
      "Exit codes: 0 success, 1 failure (I/O, device, differences found), 2 usage error,\n"
      "3 the library fails the parameter check.\n",
      krvtool::kDefaultFirmware.Text().c_str());
}

int Help(const std::string& name) {
  const krvtool::Command* c = krvtool::FindCommand(name);
  if (!c) {
    std::fprintf(stderr, "krvtool: help: unknown command '%s'\n", krv::PrintableText(name).c_str());
    return krvtool::kExitUsage;
  }
  krvtool::PrintCommandHelp(*c, stdout);
  return krvtool::kExitOk;
}

int Run(std::vector<std::string> args) {
  if (args.empty()) {
    PrintUsage(stderr);
    return krvtool::kExitUsage;
  }
  const std::string command = args[0];
  if (command == "--help" || command == "-h" || (command == "help" && args.size() == 1)) {
    PrintUsage(stdout);
    return krvtool::kExitOk;
  }
  if (command == "--version" || command == "-V") {
    std::printf("krvtool %s\n", KRV_VERSION);
    return krvtool::kExitOk;
  }
  if (command == "help") {
    if (args.size() == 2) return Help(args[1]);
    std::fprintf(stderr, "krvtool: help: expects one COMMAND (see 'krvtool --help')\n");
    return krvtool::kExitUsage;
  }
  args.erase(args.begin());
  const krvtool::Command* c = krvtool::FindCommand(command);
  if (!c) {
    std::vector<std::string> names;
    for (const auto& known : krvtool::Commands()) names.push_back(known.name);
    const std::string hint = krv::DidYouMean(command, names);
    std::fprintf(stderr, "krvtool: unknown command '%s' (%s)\n",
                 krv::PrintableText(command).c_str(),
                 hint.empty() ? "see 'krvtool --help'" : hint.c_str());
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

}  // namespace

int main(int argc, char** argv) {
  krv::IgnoreFileSizeSignal();
  const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
  // Whatever was printed must have arrived: a listing cut short by a full disk or a closed
  // pipe is a failure, not a success with less output.
  if (!krvtool::FinishStandardOutput() && status == krvtool::kExitOk) return krvtool::kExitFailure;
  return status;
}
