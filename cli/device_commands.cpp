// krvtool's device commands: list the MIDI devices, read the device's identity, and
// back up, restore and verify the whole device with the editor's own transfers (Upload
// All, Download All), progress on stderr and Ctrl-C as the Cancel button.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "device/answer_wait.h"
#include "device/link_clock.h"
#include "device/system_port.h"
#include "device/transfers.h"
#include "model/check.h"
#include "model/defaults.h"
#include "model/library_diff.h"
#include "model/printable_text.h"
#include "model/settings_file.h"
#include "model/startup_settings.h"

namespace krvtool {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
  g_interrupted = 1;
}

// Ctrl-C presses Cancel; a second one ends the program at once (SA_RESETHAND).
void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

// Stderr shared by the progress display and the messages: a message first ends a bar
// that is drawn on the line.
class Console {
 public:
  Console() : terminal_(isatty(STDERR_FILENO) == 1) {}
  bool Terminal() const { return terminal_; }
  void Line(const std::string& text) {
    EndBar();
    std::fprintf(stderr, "%s\n", krv::PrintableText(text).c_str());
  }
  void Bar(const std::string& text) {
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    barDrawn_ = true;
  }
  void EndBar() {
    if (barDrawn_) std::fputc('\n', stderr);
    barDrawn_ = false;
  }

 private:
  bool terminal_;
  bool barDrawn_ = false;
};

// The core's message boxes: the globals question is answered Yes; the firmware notice is
// a note (shown only when asked for); everything else is a failure, printed in the
// editor's words. After Ctrl-C the waits that it ended are not reported: the user knows.
class DeviceReporter : public krv::Reporter {
 public:
  explicit DeviceReporter(Console& console) : console_(console) {}
  krv::MessageAnswer Show(const std::string& text, const std::string& caption,
                          krv::MessageButtons buttons, krv::MessageIcon icon) override {
    // The one question of the "all" transfers: whether the globals go too.
    if (buttons == krv::MessageButtons::YesNo || buttons == krv::MessageButtons::YesNoCancel)
      return globals ? krv::MessageAnswer::Yes : krv::MessageAnswer::No;
    if (caption == krv::kInfoCaption) {
      if (showNotices) {
        std::string line = text;  // a sentence broken before its address: one line again
        for (char& c : line)
          if (c == '\n') c = ' ';
        console_.Line("krvtool: " + line);
      }
      return krv::MessageAnswer::Ok;
    }
    if (g_interrupted && caption == krv::kLinkErrorCaption) return krv::MessageAnswer::Ok;
    if (caption == "Parameter check")
      ++checkFailures;
    else
      ++failures;
    console_.EndBar();
    return stderr_.Show(text, caption, buttons, icon);
  }
  bool showNotices = false;
  bool globals = true;  // the globals go with the "all" transfers
  int failures = 0;
  int checkFailures = 0;

 private:
  Console& console_;
  StderrReporter stderr_;
};

// One display over the whole "all" transfer: a bar on a terminal, else a line per phase
// and group. The transfer is planned first (the global frames, 0 without the globals, and
// the controls of the group range); the globals count by their frames, the controls by
// the core's counter after them, so the bar runs once from 0 to 100 % with the phases in
// the order they happen. The core's other gauges (of each wait, of the globals' own
// transfer) are not shown.
class StderrProgress : public krv::Progress {
 public:
  StderrProgress(Console& console, const char* verb) : console_(console), verb_(verb) {}
  void Plan(int globalFrames, int controls) {
    globals_ = globalFrames;
    controls_ = controls;
  }
  // The globals go first, with the editor switched to the global page.
  void GlobalsStarted() {
    inGlobals_ = true;
    Phase("globals");
  }
  void GlobalsEnded() {
    inGlobals_ = false;
    done_ = std::max(done_, globals_);
  }
  void FlashActivity(int indicator) override {
    if (inGlobals_ && indicator == 0 && done_ < globals_) Advance(done_ + 1);
  }
  // The "all" transfers' controls start with their range.
  void SetGaugeRange(int range) override {
    if (!inGlobals_ && range == controls_ && phase_ != "controls") Phase("controls");
  }
  void SetGaugeValue(int value) override {
    if (phase_ == "controls" && value > 0 && value <= controls_) Advance(globals_ + value);
  }
  void ShowTransferGroup(int group) override {
    if (!enabled || phase_ != "controls" || group == group_) return;
    group_ = group;
    if (console_.Terminal())
      Draw();
    else
      console_.Line(std::string(verb_) + ": group " + std::to_string(group));
  }
  void Finish() {
    if (!enabled) return;
    if (console_.Terminal() && !phase_.empty()) {
      done_ = Total();
      Draw();
    }
    console_.EndBar();
  }
  bool enabled = true;

 private:
  int Total() const { return std::max(globals_ + controls_, 1); }
  void Phase(const char* phase) {
    phase_ = phase;
    group_ = -1;
    if (!enabled) return;
    if (console_.Terminal())
      Draw();
    else
      console_.Line(std::string(verb_) + ": " + phase);
  }
  void Advance(int done) {
    if (done <= done_ || done > Total()) return;
    done_ = done;
    if (enabled && console_.Terminal()) Draw();
  }
  void Draw() {
    constexpr int kWidth = 30;
    const int filled = done_ * kWidth / Total();
    const int percent = done_ * 100 / Total();
    std::string text = std::string(verb_) + " [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kWidth - filled), '-') + "] " +
                       std::to_string(percent) + "% " + phase_;
    if (group_ >= 0) text += ", group " + std::to_string(group_);
    if (text == drawn_) return;
    drawn_ = text;
    console_.Bar(text);
  }

  Console& console_;
  const char* verb_;
  std::string phase_;
  std::string drawn_;
  int globals_ = 0;
  int controls_ = 0;
  int done_ = 0;
  int group_ = -1;
  bool inGlobals_ = false;
};

// The editor's side of the link: the preferences given as flags; the switch to the
// global page and back (the globals part of the "all" transfers) is shown as progress.
class ToolView : public krv::PlainLinkView {
 public:
  explicit ToolView(StderrProgress& progress) : progress_(progress) {}
  void SetCurrentPage(int p) override {
    if (p == krv::kGlobalPage && page != krv::kGlobalPage) progress_.GlobalsStarted();
    if (p != krv::kGlobalPage && page == krv::kGlobalPage) progress_.GlobalsEnded();
    page = p;
  }

 private:
  StderrProgress& progress_;
};

// Real time; Ctrl-C presses Cancel. The flag is set again whenever a wait asks, so a
// transfer that starts after the press (the controls after the globals) ends at its first
// wait too.
class ToolClock : public krv::SteadyLinkClock {
 public:
  explicit ToolClock(krv::LinkState& state) : state_(state) {}
  bool CancelRequested() const override {
    if (g_interrupted) state_.cancelRequested = true;
    return state_.cancelRequested;
  }

 private:
  krv::LinkState& state_;
};

// A library, the link to the device and the tool's seams, as the editor holds them.
struct DeviceSession {
  explicit DeviceSession(const char* verb) : progress(console, verb) {
    CatchInterrupt();  // from the start: an early Ctrl-C cancels the first exchange
    krv::StartupLibrary(library);
    view.options.progUndef = true;  // everything goes, so that verify compares everything
  }

  Console console;
  krv::Library library;
  krv::EditorState editor;
  krv::PlainEditorFields fields{&library};
  DeviceReporter reporter{console};
  StderrProgress progress;
  krv::Workspace ws{library, editor, fields, reporter, progress};
  krv::LinkState state;
  ToolClock clock{state};
  krv::SystemMidiPort system{krv::EmulatorEnvironment::FromProcess(), &clock,
                             [this](const std::string& text) { console.Line("krvtool: " + text); }};
  ToolView view{progress};
  krv::PlainDevicePanel panel;
  krv::MemorySettings settings;
  krv::MidiDeviceList devices;
  krv::DeviceLink link{ws, state, system.Port(), clock, view, panel, settings, devices};
};

// Both lists, the selection of each the device the editor's settings name, else the first.
void ListDevices(DeviceSession& s) {
  krv::ReadSettingsFile(krv::SettingsFilePath(std::getenv("HOME")), s.settings);
  // An empty direction is told by the command that needs it, not as the editor's box.
  krv::RecordingReporter quiet;
  krv::Workspace ws{s.library, s.editor, s.fields, quiet, s.progress};
  krv::DeviceLink link{ws, s.state, s.link.port, s.clock, s.view, s.panel, s.settings, s.devices};
  const bool progress = s.progress.enabled;
  s.progress.enabled = false;
  // PortMidi's ALSA back end prints its own complaints when the computer has no MIDI
  // sequencer; the list (perhaps the emulator alone) says what there is to say.
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  krv::ListMidiDevices(link);
  if (savedStderr >= 0) {
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
  }
  s.progress.enabled = progress;
  s.state = krv::LinkState{};
  if (s.settings.ReadInt(krv::key::kMidiInDev, -1) < 0) s.devices.in.selection = 0;
  if (s.settings.ReadInt(krv::key::kMidiOutDev, -1) < 0) s.devices.out.selection = 0;
}

// DEV: an index of the list, or a part of a device's name (any case) that only one entry
// has; a name that is whole wins over the parts of others. kExitOk or the exit code after
// the message.
int ChooseDevice(const char* command, const char* option, const char* direction,
                 krv::MidiDeviceTable& table, const std::string* text) {
  if (!text) return kExitOk;
  long index = 0;
  if (ParseInt(*text, 0, 1000, index)) {
    if (index < table.Count()) {
      table.selection = static_cast<int>(index);
      return kExitOk;
    }
    return Fail(std::string(option) + " " + *text + ": no MIDI " + direction + " device " + *text +
                " (see 'krvtool device list')");
  }
  const std::string wanted = Lower(*text);
  int found = -1, matches = 0;
  for (int i = 0; i < table.Count(); ++i) {
    const std::string name = Lower(table.names[static_cast<size_t>(i)]);
    if (name == wanted) {
      table.selection = i;
      return kExitOk;
    }
    if (!wanted.empty() && name.find(wanted) != std::string::npos) {
      found = i;
      ++matches;
    }
  }
  if (matches == 1) {
    table.selection = found;
    return kExitOk;
  }
  if (matches > 1)
    return UsageError(command, std::string(option) + " " + *text + ": names " +
                                   std::to_string(matches) + " MIDI " + direction +
                                   " devices; give more of the name or the index");
  return Fail(std::string(option) + " " + *text + ": no MIDI " + direction +
              " device with that name (see 'krvtool device list')");
}

// The devices of --in and --out (or the defaults); kExitOk or the exit code after the
// message.
int ChooseDevices(const char* command, const Options& o, DeviceSession& s) {
  ListDevices(s);
  if (s.devices.in.Empty()) return Fail("No MIDI In device detected");
  if (s.devices.out.Empty()) return Fail("No MIDI Out device detected");
  const int in = ChooseDevice(command, "--in", "In", s.devices.in, o.Value("--in"));
  if (in != kExitOk) return in;
  return ChooseDevice(command, "--out", "Out", s.devices.out, o.Value("--out"));
}

// The exit code after a transfer, with what went wrong said once.
int Outcome(const char* command, DeviceSession& s) {
  s.progress.Finish();
  if (g_interrupted) {
    Fail(std::string(command) + ": cancelled");
    return kExitInterrupted;
  }
  // The core reports the failure that ended the transfer; this is the count of it.
  if (s.state.failed && s.reporter.failures == 0) ++s.reporter.failures;
  // The emulator's memory file could not take what the device received (said once, when
  // it failed): the next run finds a device without it, so the command did not succeed.
  const krv::KorvaneEmulator* emulator = s.system.Emulator();
  if (emulator != nullptr && emulator->MemoryNotKept()) ++s.reporter.failures;
  if (s.reporter.failures > 0) return kExitFailure;
  if (s.reporter.checkFailures > 0) return kExitCheck;
  return kExitOk;
}

// Reads the device information, as "Connect to KRV ..." does: the versions then decide
// what the transfers and the check do. kExitOk or the exit code after the message.
int Connect(const char* command, DeviceSession& s) {
  krv::ConnectDevice(s.link);
  if (s.state.connected) return kExitOk;
  const int code = Outcome(command, s);
  return code == kExitOk ? kExitFailure : code;
}

const std::vector<OptionDef> kDeviceOptions = {{"--in", true}, {"--out", true}};

std::vector<OptionDef> TransferOptionDefs(bool json) {
  std::vector<OptionDef> known = {
      {"--in", true},          {"--out", true},    {"--groups", true},     {"--ignore-midi", false},
      {"--ignore-lcd", false}, {"--quiet", false}, {"--no-globals", false}};
  if (json) known.push_back({"--json", false});
  return known;
}

// The transfer flags into the session; false after a usage error.
bool ApplyTransferOptions(const char* command, const Options& o, DeviceSession& s) {
  if (!GroupsOption(command, o, s.fields.firstGroup, s.fields.lastGroup)) return false;
  s.view.options.ignoreMidiProg = o.Has("--ignore-midi");
  s.view.options.ignoreLcdProg = o.Has("--ignore-lcd");
  s.progress.enabled = !o.Has("--quiet");
  s.reporter.globals = !o.Has("--no-globals");
  return true;
}

// The plan of the progress display, once the device's firmware is known.
void PlanProgress(DeviceSession& s, bool upload) {
  s.progress.Plan(
      s.reporter.globals ? krv::GlobalTransferFrames(s.editor.firmwareVersion, upload) : 0,
      krv::AllTransferControls(s.fields.firstGroup, s.fields.lastGroup));
}

int RunDevice(const Args& args) {
  if (args.empty()) return UsageError("device", "missing arguments");
  const std::string& what = args[0];
  const Args rest(args.begin() + 1, args.end());
  Options o;
  DeviceSession s("device");
  s.progress.enabled = false;
  if (what == "list") {
    if (!ParseOptions("device", rest, {}, 0, 0, o)) return kExitUsage;
    ListDevices(s);
    const auto print = [](const char* direction, const krv::MidiDeviceTable& table) {
      for (int i = 0; i < table.Count(); ++i)
        std::printf("%s\t%d\t%s%s\n", direction, i, table.names[static_cast<size_t>(i)].c_str(),
                    i == table.EffectiveIndex() ? "\tdefault" : "");
    };
    print("in", s.devices.in);
    print("out", s.devices.out);
    return kExitOk;
  }
  if (what == "info") {
    if (!ParseOptions("device", rest, kDeviceOptions, 0, 0, o)) return kExitUsage;
    const int chosen = ChooseDevices("device", o, s);
    if (chosen != kExitOk) return chosen;
    s.reporter.showNotices = true;
    const int connected = Connect("device info", s);
    if (connected != kExitOk) return connected;
    using F = krv::DeviceField;
    std::printf("in\t%s\nout\t%s\nfirmware\t%s\nhardware\t%s\ndate\t%s-%s\nserial\t%s\n",
                s.devices.in.names[static_cast<size_t>(s.devices.in.EffectiveIndex())].c_str(),
                s.devices.out.names[static_cast<size_t>(s.devices.out.EffectiveIndex())].c_str(),
                s.panel.Field(F::Firmware).c_str(), s.panel.Field(F::Hardware).c_str(),
                s.panel.Field(F::Year).c_str(), s.panel.Field(F::Month).c_str(),
                s.panel.Field(F::Serial).c_str());
    return kExitOk;
  }
  return UsageError("device", what + ": not list or info");
}

// Upload All into a library that starts as New's: the globals, then every control of the
// group range. kExitOk or the exit code after the message.
int ReadBack(const char* command, DeviceSession& s) {
  krv::NewLibrary(s.library, s.editor);
  PlanProgress(s, true);
  krv::UploadAll(s.link);
  return Outcome(command, s);
}

int RunReceive(const Args& args) {
  Options o;
  if (!ParseOptions("receive", args, TransferOptionDefs(false), 1, 1, o)) return kExitUsage;
  DeviceSession s("receive");
  if (!ApplyTransferOptions("receive", o, s)) return kExitUsage;
  int code = ChooseDevices("receive", o, s);
  if (code == kExitOk) code = Connect("receive", s);
  if (code == kExitOk) code = ReadBack("receive", s);
  if (code != kExitOk) return code;
  return WriteLibraryOutput(o.positional[0], s.library, s.editor.firmwareVersion);
}

int RunSend(const Args& args) {
  Options o;
  if (!ParseOptions("send", args, TransferOptionDefs(false), 1, 1, o)) return kExitUsage;
  DeviceSession s("send");
  if (!ApplyTransferOptions("send", o, s)) return kExitUsage;
  if (!ReadLibraryInput(o.positional[0], s.library)) return kExitFailure;
  int code = ChooseDevices("send", o, s);
  if (code == kExitOk) code = Connect("send", s);
  if (code != kExitOk) return code;
  // The check of a save, for the device's firmware and the group range, before anything
  // is sent: Download All would stop at the first bad control, half sent.
  s.fields.TempoFromLibrary();
  if (!krv::IsUsable(krv::CheckAll(s.ws))) return kExitCheck;
  PlanProgress(s, false);
  krv::DownloadAll(s.link);
  return Outcome("send", s);
}

int RunVerify(const Args& args) {
  Options o;
  if (!ParseOptions("verify", args, TransferOptionDefs(true), 1, 1, o)) return kExitUsage;
  DeviceSession s("verify");
  if (!ApplyTransferOptions("verify", o, s)) return kExitUsage;
  Session file;
  if (!file.Read(o.positional[0])) return kExitTrouble;
  int code = ChooseDevices("verify", o, s);
  if (code == kExitOk) code = Connect("verify", s);
  if (code == kExitOk) code = ReadBack("verify", s);
  // Whatever kept the device from being read back, it could not be compared.
  if (code == kExitInterrupted || code == kExitUsage) return code;
  if (code != kExitOk) return kExitTrouble;
  // What the transfers carried: the range's groups (the transport buttons with group 0),
  // records and texts unless ignored, the globals; not the bytes the device does not keep.
  krv::DiffOptions options;
  options.firstGroup = s.fields.firstGroup;
  options.lastGroup = s.fields.lastGroup;
  options.transport = s.fields.firstGroup == 0;
  options.records = !s.view.options.ignoreMidiProg;
  options.lcdTexts = !s.view.options.ignoreLcdProg;
  options.globals = s.reporter.globals;
  options.unnamedBytes = false;
  return ReportDifferences(krv::DiffLibraries(file.library, s.library, options), o.Has("--json"));
}

const Registration kDevice{
    {"device", "list | info [--in DEV] [--out DEV]",
     "list the MIDI devices (list) or read the device's identity (info)",
     "  list                  one line per device: in|out, index, name, 'default' on the\n"
     "                        device used without --in or --out\n"
     "  info                  firmware, hardware, date of manufacture and serial number\n"
     "  --in DEV, --out DEV   an index of 'device list' or a part of the device's name\n"
     "with KRV_EMULATOR set, the built-in emulator is listed after the system's devices\n",
     "krvtool device info --in emulator --out emulator", &RunDevice}};

// The options of the three transfers, for their help.
#define KRV_DEVICE_OPTIONS                                                                 \
  "  --in DEV, --out DEV   the MIDI devices: an index of 'device list' or a part of the\n" \
  "                        name; by default the editor's last choice, else the first\n"    \
  "  --groups FIRST-LAST   only these groups (all); the transport buttons go with 0\n"     \
  "  --ignore-midi         no control records\n"                                           \
  "  --ignore-lcd          no LCD texts\n"                                                 \
  "  --no-globals          not the global parameters, group names and user curves\n"       \
  "  --quiet               no progress on stderr (a bar on a terminal, else lines)\n"

const Registration kReceive{
    {"receive", "OUT.krv [DEVICE OPTIONS]",
     "Upload All from the device into a new library (globals too, unless --no-globals)",
     KRV_DEVICE_OPTIONS
     "OUT.syx gets the frames of Download All, any other name a library file\n"
     "a failed exchange (exit 1) or Ctrl-C (exit 130) ends the transfer; OUT is not written;\n"
     "data that fail the check are not written either (exit 3)\n",
     "krvtool receive backup.krv --in emulator --out emulator", &RunReceive}};

const Registration kSend{
    {"send", "LIB.krv [DEVICE OPTIONS]",
     "Download All of a library to the device (globals too, unless --no-globals)",
     KRV_DEVICE_OPTIONS
     "a library that fails the check for the device's firmware is not sent (exit 3);\n"
     "a failed exchange (exit 1) or Ctrl-C (exit 130) ends the transfer\n",
     "krvtool send my.krv --in emulator --out emulator", &RunSend}};

const Registration kVerify{
    {"verify", "LIB.krv [DEVICE OPTIONS] [--json]",
     "read the device back and show how it differs from a library",
     KRV_DEVICE_OPTIONS
     "  --json                the differences as a JSON array, as diff --json prints them\n"
     "one line per difference: PLACE: FIELD: LIB -> DEVICE\n",
     "krvtool verify my.krv --in emulator --out emulator", &RunVerify}};

}  // namespace
}  // namespace krvtool
