// krvtool's library file commands: new, defaults, check, convert, import, export.

#include "files/file_commands.h"

#include <cstdio>

#include "cli/commands.h"
#include "cli/session.h"
#include "files/library_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/check.h"
#include "model/control_names.h"
#include "model/defaults.h"

namespace krvtool {
namespace {

int RunNew(const Args& args) {
  Options o;
  if (!ParseOptions("new", args, {}, 1, 1, o)) return kExitUsage;
  Session s;
  krv::NewLibrary(s.library, s.editor);
  return s.Write(o.positional[0]);
}

int RunDefaults(const Args& args) {
  Options o;
  if (!ParseOptions("defaults", args, {{"--firmware", true}}, 1, 1, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("defaults", o, s.editor.firmwareVersion)) return kExitUsage;
  krv::LoadDefault(s.library, s.editor);
  return s.Write(o.positional[0]);
}

int RunCheck(const Args& args) {
  Options o;
  if (!ParseOptions("check", args, {{"--firmware", true}, {"--groups", true}, {"--all", false}}, 1,
                    1, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("check", o, s.editor.firmwareVersion) ||
      !GroupsOption("check", o, s.fields.firstGroup, s.fields.lastGroup))
    return kExitUsage;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto problems = krv::FindProblems(s.ws);
  if (problems.empty()) return kExitOk;
  const size_t shown = o.Has("--all") ? problems.size() : 1;
  for (size_t i = 0; i < shown; ++i)
    s.reporter.Show(krv::ProblemText(s.library, problems[i]), "Parameter check",
                    krv::MessageButtons::Ok, krv::MessageIcon::Warning);
  return kExitCheck;
}

bool HasKrvExtension(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".krv") == 0;
}

int RunConvert(const Args& args) {
  Options o;
  if (!ParseOptions("convert", args, {{"--firmware", true}, {"--force", false}}, 2, 2, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("convert", o, s.editor.firmwareVersion)) return kExitUsage;
  const std::string& out = o.positional[1];
  // A slip of the argument order must not write a library over the user's other file.
  if (out != "-" && !HasKrvExtension(out) && !o.Has("--force"))
    return UsageError("convert", out + ": not a .krv name (--force writes it anyway)");
  if (!s.ReadAny(o.positional[0])) return kExitFailure;
  return s.Write(out);
}

int RunImport(const Args& args) {
  Options o;
  if (!ParseOptions("import", args, {{"--firmware", true}}, 2, 2, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("import", o, s.editor.firmwareVersion)) return kExitUsage;
  std::vector<uint8_t> text;
  if (!ReadInput(o.positional[0], krv::kMaxSiblingFileSize, text)) return kExitFailure;
  int entries = 0;
  const int result = krv::ImportSiblingText(s.ws, std::string(text.begin(), text.end()), &entries);
  if (result != 0) return kExitCheck;  // the check's message has been printed
  if (entries == 0)
    return Fail(ShownPath(o.positional[0]) + ": no library entry found; nothing written");
  return s.Write(o.positional[1]);
}

int RunExport(const Args& args) {
  Options o;
  if (!ParseOptions("export", args, {}, 2, 2, o)) return kExitUsage;
  Session s;
  // The summary names the library by its full path, as the editor's export does; errors
  // name it as it was given, as every other command does.
  const std::string& given = o.positional[0];
  const std::string in = given == "-" ? given : krv::NormalisePath(given);
  if (!ReadLibraryInput(in, s.library, given)) return kExitFailure;
  if (!krv::IsUsable(s.Check())) return kExitCheck;
  const std::string text = krv::SummaryText(s.library, in, krv::TodayText());
  return WriteOutput(o.positional[1], std::vector<uint8_t>(text.begin(), text.end()))
             ? kExitOk
             : kExitFailure;
}

const Registration kNew{{"new", "OUT.krv", "write an empty library (every control undefined)", "",
                         "krvtool new empty.krv", &RunNew}};
const Registration kDefaults{
    {"defaults", "OUT.krv [--firmware X.Y]", "write the default library",
     "  --firmware X.Y   the firmware whose default globals are written (1.0 to 1.8; 1.8)\n",
     "krvtool defaults my.krv", &RunDefaults}};
const Registration kCheck{
    {"check", "LIB.krv [--all] [--firmware X.Y] [--groups FIRST-LAST]",
     "check a library as a save or a transfer does",
     "  --all               list every problem, not only the first\n"
     "  --firmware X.Y      the firmware whose rules apply (1.0 to 1.8; 1.8)\n"
     "  --groups FIRST-LAST the groups checked (0 to 20; all)\n"
     "exits 3 when the library fails the check\n",
     "krvtool check my.krv --all", &RunCheck}};
const Registration kConvert{
    {"convert", "IN OUT.krv [--force] [--firmware X.Y]",
     "read a library of any layout (or a .syx of Download All), write the current one",
     "  --force   write OUT even when its name does not end in .krv\n",
     "krvtool convert old.krv new.krv", &RunConvert}};
const Registration kImport{{"import", "IN.lrs OUT.krv [--firmware X.Y]",
                            "import a sibling controller's text library",
                            "an import that finds no entry writes nothing and exits 1;\n"
                            "an entry that fails the check exits 3\n",
                            "krvtool import old.lrs new.krv", &RunImport}};
const Registration kExport{{"export", "LIB.krv OUT.txt", "write the assignment summary", "",
                            "krvtool export my.krv - | less", &RunExport}};

}  // namespace
}  // namespace krvtool
