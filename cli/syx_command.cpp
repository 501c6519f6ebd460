// krvtool syx: the frames that Download All (with or without the global parameters)
// sends for a library, as a .syx file that any SysEx librarian can send to the device.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "device/transfers.h"
#include "files/library_file.h"
#include "model/defaults.h"

namespace krvtool {
namespace {

// Prints every message like StderrReporter, answers the globals question as asked, and
// counts the messages that are not that question.
class SyxReporter : public krv::Reporter {
 public:
  explicit SyxReporter(bool globals) : globals_(globals) {}
  krv::MessageAnswer Show(const std::string& text, const std::string& caption,
                          krv::MessageButtons buttons, krv::MessageIcon icon) override {
    if (buttons == krv::MessageButtons::YesNo)
      return globals_ ? krv::MessageAnswer::Yes : krv::MessageAnswer::No;
    ++failures;
    return stderr_.Show(text, caption, buttons, icon);
  }
  int failures = 0;

 private:
  bool globals_;
  StderrReporter stderr_;
};

int RunSyx(const Args& args) {
  std::vector<std::string> positional;
  krv::Version firmware{1, 8};
  bool globals = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-globals") {
      globals = false;
    } else if (args[i] == "--firmware") {
      if (++i == args.size() || !krv::ParseVersion(args[i], firmware)) return UsageError("syx");
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("syx");
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return UsageError("syx");

  krv::Library library;
  krv::StartupLibrary(library);
  krv::EditorState editor;
  editor.firmwareVersion = firmware;
  krv::PlainEditorFields fields{&library};
  SyxReporter reporter(globals);
  krv::PlainProgress progress;
  krv::Workspace ws{library, editor, fields, reporter, progress};
  if (!krv::ReadLibraryFile(positional[0], library, reporter)) return kExitFailure;
  fields.TempoFromLibrary();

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
  krv::DownloadAll(link);
  if (reporter.failures > 0) return kExitFailure;  // a control failed its check: incomplete

  std::ofstream out(positional[1], std::ios::binary | std::ios::trunc);
  for (const auto& frame : device.received)
    out.write(reinterpret_cast<const char*>(frame.data()),
              static_cast<std::streamsize>(frame.size()));
  out.close();
  if (!out) {
    std::cerr << "Error: Unable to write " << positional[1] << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

const Registration kSyx{{"syx",
                         "syx LIB.krv OUT.syx [--firmware X.Y] [--no-globals]   write the frames "
                         "of Download All as a .syx file",
                         &RunSyx}};

}  // namespace
}  // namespace krvtool
