// krvtool syx: the frames that Download All (with or without the global parameters)
// sends for a library, as a .syx file that any SysEx librarian can send to the device;
// and the way back, a .syx of Download All read as a library.

#include <cstdio>

#include "cli/commands.h"
#include "cli/session.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "device/transfers.h"

namespace krvtool {

namespace {

// Answers the globals question as asked and counts the messages that are not that
// question (a check failure stops Download All).
class SyxReporter : public krv::Reporter {
 public:
  explicit SyxReporter(bool withGlobals) : globals(withGlobals) {}
  krv::MessageAnswer Report(const krv::Message& message) override {
    if (message.kind == krv::MessageKind::Question)
      return globals ? krv::MessageAnswer::Yes : krv::MessageAnswer::No;
    ++failures;
    if (message.kind == krv::MessageKind::CheckFailure) ++checkFailures;
    return stderr_.Report(message);
  }
  bool globals;  // the answer to the globals question
  int failures = 0;
  int checkFailures = 0;

 private:
  StderrReporter stderr_;
};

}  // namespace

int SyxImage(krv::Library& library, krv::Version firmware, bool globals,
             std::vector<uint8_t>& bytes, const std::vector<int>* groups) {
  krv::EditorState editor;
  editor.firmwareVersion = firmware;
  krv::PlainEditorFields fields{&library};
  SyxReporter reporter(globals);
  krv::PlainProgress progress;
  krv::Workspace ws{library, editor, fields, reporter, progress};

  // The emulator takes the place of the device, in virtual time: the transfer's pauses
  // cost nothing and every frame is acknowledged.
  krv::LinkState state;
  krv::VirtualLinkClock clock;
  clock.cancelFlag = &state.cancelRequested;
  krv::KorvaneEmulator device(&clock);
  device.identity.firmware = firmware;
  krv::PlainLinkView view;
  krv::PlainDevicePanel panel;
  krv::MemorySettings settings;
  krv::MidiDeviceList devices;
  krv::DeviceLink link{ws, state, device, clock, view, panel, settings, devices};
  krv::ListMidiDevices(link);
  const std::vector<std::pair<int, int>> runs =
      groups ? GroupRuns(*groups) : std::vector<std::pair<int, int>>{{0, krv::kGroupCount - 1}};
  for (const auto& [first, last] : runs) {
    if (reporter.failures > 0) break;
    editor.inputs.firstGroup = first;
    editor.inputs.lastGroup = last;
    reporter.globals = globals && first == runs.front().first;
    krv::DownloadAll(link);
  }
  // A control that failed its check or fits no frame stops Download All: no half file.
  if (reporter.checkFailures > 0) return kExitCheck;
  if (reporter.failures > 0) return kExitFailure;
  bytes.clear();
  // What Download All writes: not the reads that check the global writes after them.
  for (const auto& frame : device.received)
    if (frame.size() > krv::kTypeOffset &&
        (frame[krv::kTypeOffset] & krv::kReadBits) != krv::kReadBits)
      bytes.insert(bytes.end(), frame.begin(), frame.end());
  return kExitOk;
}

namespace {

int RunSyx(const Args& args) {
  Options o;
  if (!ParseOptions(
          "syx", args,
          {{"--firmware", true}, {"--no-globals", false}, {"--groups", true}, {"--force", false}},
          2, 2, o))
    return kExitUsage;
  krv::Version firmware;
  std::vector<int> groups;
  if (!FirmwareOption("syx", o, firmware) || !GroupSetOption("syx", o, groups)) return kExitUsage;
  if (const int refused = RefuseOutput("syx", o.positional[1], {krv::FileKind::Frames},
                                       {o.positional[0]}, o.Has("--force")))
    return refused;
  krv::Library library;
  krv::StartupLibrary(library);
  LibraryRead how;
  how.firmware = firmware;
  if (!ReadLibraryInput(o.positional[0], library, "", &how)) return kExitFailure;
  std::vector<uint8_t> bytes;
  const int made = SyxImage(library, firmware, !o.Has("--no-globals"), bytes, &groups);
  if (made != kExitOk) return made;
  return WriteOutput(o.positional[1], bytes) ? kExitOk : kExitFailure;
}

const Registration kSyx{
    {"syx", "LIB.krv OUT.syx [--firmware X.Y] [--groups GROUPS] [--no-globals] [--force]",
     "write the frames of Download All as a .syx file",
     "  --firmware X.Y   the device's firmware, which decides the global frames (" +
         kDefaultFirmware.Text() +
         ")\n"
         "  --groups GROUPS  only the controls of these groups: " +
         GroupSetHelpText() +
         "\n"
         "  --no-globals     only the controls, as Download All answered with No\n" +
         kForceHelp + kSameFileHelp + "krvtool convert BACKUP.syx OUT.krv reads such a file back\n",
     "krvtool syx my.krv my.syx", &RunSyx}};

}  // namespace

}  // namespace krvtool
