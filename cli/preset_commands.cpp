// krvtool's preset library and standard template commands.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "files/preset_library.h"
#include "files/preset_source.h"
#include "files/standard_templates.h"

namespace krvtool {

namespace {

// The record's bytes as hex on one line, the LCD text on the next.
void PrintAssignment(const krv::ControlRecord& record, const std::string& lcd) {
  std::printf("%s\n%s\n", ToHex(record.bytes.data(), record.bytes.size()).c_str(), lcd.c_str());
}

// The status comes from the reporter, so any problem it showed fails the command even though names
// were printed.
int PrintNames(const std::vector<std::string>& names, const StderrReporter& reporter) {
  for (const auto& name : names) std::printf("%s\n", name.c_str());
  // A listing cut short by a corrupted file still fails.
  return reporter.shown == 0 ? kExitOk : kExitFailure;
}

// positional[0] is the subcommand and positional[1] the library file, which the reporter names in
// its messages.
int RunList(const Options& o) {
  krv::PresetImage image;
  if (!ReadPresetInput(o.positional[1], image)) return kExitFailure;
  StderrReporter reporter;
  reporter.file = o.positional[1];
  return PrintNames(krv::ListPresets(image, reporter), reporter);
}

int RunParams(const Options& o) {
  krv::PresetImage image;
  if (!ReadPresetInput(o.positional[1], image)) return kExitFailure;
  StderrReporter reporter;
  reporter.file = o.positional[1];
  // positional[2] is the preset whose parameters are listed.
  return PrintNames(krv::ListParameters(image, o.positional[2], reporter), reporter);
}

int RunLookup(const Options& o) {
  krv::PresetImage image;
  if (!ReadPresetInput(o.positional[1], image)) return kExitFailure;
  StderrReporter reporter;
  reporter.file = o.positional[1];
  krv::ControlRecord record;
  std::string lcd;
  // Nothing is printed by this function when the lookup fails.
  if (!krv::LookupPresetParameter(image, o.positional[2], o.positional[3], record, lcd, reporter))
    return kExitFailure;
  PrintAssignment(record, lcd);
  return kExitOk;
}

int RunBuild(const Options& o) {
  const std::string& in = o.positional[1];
  // Checked before the source is read: a nonzero result from RefuseOutput is the exit status,
  // returned as it is.
  if (const int refused = RefuseOutput("presets", o.positional[2], {krv::FileKind::Presets}, {in},
                                       o.Has("--force")))
    return refused;
  std::vector<uint8_t> source;
  // The source may be at most kMaxPresetFileSize bytes.
  if (!ReadInput(in, krv::kMaxPresetFileSize, source)) return kExitFailure;
  std::vector<uint8_t> image;
  krv::PresetSourceError error;
  if (!krv::CompilePresetSource(std::string(source.begin(), source.end()), image, error))
    return Fail(ShownPath(in) + ":" + std::to_string(error.line) + ": " + error.message);
  return WriteOutput(o.positional[2], image) ? kExitOk : kExitFailure;
}

int RunPresets(const Args& args) {
  Options o;
  // Two to four positionals are parsed, then each subcommand needs an exact count (list 2, params
  // 3, lookup 4, build 3); any other mix is a usage error.
  if (!ParseOptions("presets", args, {{"--force", false}}, 2, 4, o)) return kExitUsage;
  const std::string& what = o.positional[0];
  const size_t n = o.positional.size();
  if (what == "list" && n == 2) return RunList(o);
  if (what == "params" && n == 3) return RunParams(o);
  if (what == "lookup" && n == 4) return RunLookup(o);
  if (what == "build" && n == 3) return RunBuild(o);
  return UsageError("presets", "expects list, params, lookup or build with their arguments");
}

int RunTemplate(const Args& args) {
  Options o;
  // --find takes a value; at most one positional.
  if (!ParseOptions("template", args, {{"--find", true}}, 0, 1, o)) return kExitUsage;
  const auto& templates = krv::StandardTemplates();
  if (const std::string* text = o.Value("--find")) {
    if (!o.positional.empty()) return UsageError("template", "--find takes no INDEX");
    int found = 0;
    for (size_t i = 0; i < templates.size(); ++i)
      if (TypedName(templates[i].text).find(TypedName(*text)) != std::string::npos) {
        std::printf("%zu\t%s\n", i, templates[i].text.c_str());
        ++found;
      }
    return found > 0 ? kExitOk : Fail("no template matches '" + *text + "'");
  }
  long index = 0;
  // The index must lie in 0 to kTemplateCount - 1.
  if (o.positional.size() != 1 || !ParseInt(o.positional[0], 0, krv::kTemplateCount - 1, index))
    return UsageError("template", "INDEX: not a template index (0 to 398)");
  krv::ControlRecord record;
  // The record and the printed text come from the same index.
  krv::BuildTemplateRecord(record, static_cast<int>(index));
  PrintAssignment(record, templates[static_cast<size_t>(index)].text);
  return kExitOk;
}

// Each registration gives the name, synopsis, summary, help text, example and runner.
const Registration kPresets{
    {"presets", "list|params|lookup|build FILE ...", "list, look up or compile a preset library",
     "  FILE.xkr                       a preset library; qlnlib.xkr, when the current folder\n"
     "                                 has none, is the one shipped with krvtool\n"
     "  list FILE.xkr                  the presets' names\n"
     "  params FILE.xkr PRESET         the parameters of a preset\n"
     "  lookup FILE.xkr PRESET PARAM   the record (64 hex digits) and LCD text of a parameter\n"
     "  build SOURCE.txt OUT.xkr       compile the readable source into a preset library\n"
     "  --force                        build: write OUT even when its name is that of another\n"
     "                                 kind of file (.krv, .txt, ...); never over SOURCE\n",
     "krvtool presets params qlnlib.xkr 'General MIDI Level 1'", &RunPresets}};
const Registration kTemplate{
    {"template", "INDEX | --find TEXT",
     "a standard template's record and LCD text, or the templates matching TEXT",
     "  --find TEXT   list INDEX<tab>NAME of every template whose name holds TEXT (any case)\n",
     "krvtool template --find volume", &RunTemplate}};

}  // namespace

}  // namespace krvtool
