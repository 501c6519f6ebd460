// krvtool's preset library and standard template commands.

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "cli/commands.h"
#include "files/file_ops.h"
#include "files/preset_library.h"
#include "files/preset_source.h"
#include "files/standard_templates.h"

namespace krvtool {

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return krv::ReadFileHead(path, std::numeric_limits<size_t>::max(), bytes);
}

// Like the editor, a file that cannot be read leaves no preset library: the operations
// then report it themselves.
krv::PresetImage LoadImage(const std::string& path) {
  krv::PresetImage image;
  if (!ReadFile(path, image.bytes)) image.bytes.clear();
  return image;
}

// Prints like StderrReporter and remembers whether anything was reported, so a listing
// cut short by a corrupted file still exits with failure.
class CountingReporter : public StderrReporter {
 public:
  krv::MessageAnswer Show(const std::string& text, const std::string& caption,
                          krv::MessageButtons buttons, krv::MessageIcon icon) override {
    ++count;
    return StderrReporter::Show(text, caption, buttons, icon);
  }
  int count = 0;
};

void PrintAssignment(const krv::ControlRecord& record, const std::string& lcd) {
  std::printf("%s\n%s\n", ToHex(record.bytes.data(), record.bytes.size()).c_str(), lcd.c_str());
}

int RunList(const Args& a) {
  CountingReporter reporter;
  for (const auto& name : krv::ListPresets(LoadImage(a[1]), reporter))
    std::printf("%s\n", name.c_str());
  return reporter.count == 0 ? kExitOk : kExitFailure;
}

int RunParams(const Args& a) {
  CountingReporter reporter;
  for (const auto& name : krv::ListParameters(LoadImage(a[1]), a[2], reporter))
    std::printf("%s\n", name.c_str());
  return reporter.count == 0 ? kExitOk : kExitFailure;
}

int RunLookup(const Args& a) {
  StderrReporter reporter;
  const auto image = LoadImage(a[1]);
  krv::ControlRecord record;
  std::string lcd;
  if (!krv::LookupPresetParameter(image, a[2], a[3], record, lcd, reporter)) return kExitFailure;
  PrintAssignment(record, lcd);
  return kExitOk;
}

int RunBuild(const Args& a) {
  std::vector<uint8_t> source;
  if (!ReadFile(a[1], source)) {
    std::fprintf(stderr, "krvtool: cannot read %s\n", a[1].c_str());
    return kExitFailure;
  }
  std::vector<uint8_t> image;
  krv::PresetSourceError error;
  if (!krv::CompilePresetSource(std::string(source.begin(), source.end()), image, error)) {
    std::fprintf(stderr, "%s:%d: %s\n", a[1].c_str(), error.line, error.message.c_str());
    return kExitFailure;
  }
  // Written beside the target and renamed, so a failed build never leaves half a file.
  const std::string temp = a[2] + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      std::fprintf(stderr, "krvtool: cannot write %s\n", a[2].c_str());
      return kExitFailure;
    }
  }
  if (std::rename(temp.c_str(), a[2].c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "krvtool: cannot write %s\n", a[2].c_str());
    return kExitFailure;
  }
  return kExitOk;
}

int RunPresets(const Args& args) {
  if (args.size() == 2 && args[0] == "list") return RunList(args);
  if (args.size() == 3 && args[0] == "params") return RunParams(args);
  if (args.size() == 4 && args[0] == "lookup") return RunLookup(args);
  if (args.size() == 3 && args[0] == "build") return RunBuild(args);
  return UsageError("presets");
}

int RunTemplate(const Args& args) {
  if (args.size() != 1 || args[0].empty() ||
      args[0].find_first_not_of("0123456789") != std::string::npos || args[0].size() > 3)
    return UsageError("template");
  const int index = std::stoi(args[0]);
  krv::ControlRecord record;
  if (!krv::BuildTemplateRecord(record, index)) return UsageError("template");
  PrintAssignment(record, krv::StandardTemplates()[index].text);
  return kExitOk;
}

Registration presets{{"presets",
                      "presets list FILE.xkr | params FILE.xkr PRESET | lookup FILE.xkr PRESET "
                      "PARAM | build SOURCE OUT.xkr   list, look up or compile a preset library",
                      &RunPresets}};
Registration templates{{"template",
                        "template INDEX   the record and LCD text of standard template 0..398",
                        &RunTemplate}};

}  // namespace

}  // namespace krvtool
