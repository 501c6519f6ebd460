#pragma once
// What krvtool's device commands share: the session of a library with the link to the
// device (the editor's transfers with the tool's seams: progress and messages on stderr,
// Ctrl-C as the Cancel button) and the choice of the MIDI devices by --in and --out.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "device/answer_wait.h"
#include "device/device_image.h"
#include "device/device_link.h"
#include "device/link_clock.h"
#include "device/link_state.h"
#include "device/link_view.h"
#include "device/midi_devices.h"
#include "device/system_port.h"
#include "model/defaults.h"
#include "model/printable_text.h"
#include "model/settings.h"

namespace krvtool {

// Ctrl-C presses Cancel; a second one ends the program at once.
void CatchInterrupt();
// Ctrl-C was pressed.
bool Interrupted();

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
  krv::MessageAnswer Report(const krv::Message& message) override {
    // The one question of the "all" transfers: whether the globals go too.
    if (message.kind == krv::MessageKind::Question)
      return globals ? krv::MessageAnswer::Yes : krv::MessageAnswer::No;
    if (message.kind == krv::MessageKind::Information) {
      if (showNotices) {
        std::string line = message.text;  // a sentence broken before its address: one line again
        for (char& c : line)
          if (c == '\n') c = ' ';
        console_.Line("krvtool: " + line);
      }
      return krv::MessageAnswer::Ok;
    }
    if (Interrupted() && message.kind == krv::MessageKind::LinkFailure)
      return krv::MessageAnswer::Ok;
    // Said, and the command goes on: nothing failed.
    if (message.kind == krv::MessageKind::FileLeftAlone) {
      console_.EndBar();
      return stderr_.Report(message);
    }
    if (message.kind == krv::MessageKind::CheckFailure)
      ++checkFailures;
    else
      ++failures;
    console_.EndBar();
    // A failed exchange names the command and the device it failed with.
    stderr_.file = message.kind == krv::MessageKind::LinkFailure ? where : "";
    return stderr_.Report(message);
  }
  // "send: Korvane emulator": what a failed exchange is said of (empty: nothing).
  std::string where;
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
  // The core says which part starts: the globals go first, then the controls.
  void PhaseStarted(krv::TransferPhase phase) override {
    if (phase == krv::TransferPhase::Globals) {
      inGlobals_ = true;
      Phase("globals");
    } else {
      inGlobals_ = false;
      done_ = std::max(done_, globals_);
      Phase("controls");
    }
  }
  void FlashActivity(int indicator) override {
    if (inGlobals_ && indicator == 0 && done_ < globals_) Advance(done_ + 1);
  }
  void SetGaugeRange(int) override {}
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

// Real time; Ctrl-C presses Cancel. The flag is set again whenever a wait asks, so a
// transfer that starts after the press (the controls after the globals) ends at its first
// wait too.
class ToolClock : public krv::SteadyLinkClock {
 public:
  explicit ToolClock(krv::LinkState& state) : state_(state) {}
  bool CancelRequested() const override {
    if (Interrupted()) state_.cancelRequested = true;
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
    editor.inputs.transfer.progUndef = true;  // everything goes, so that verify compares everything
    editor.inputs.transfer.readFirst = krv::TransferOptions::ReadFirst::Never;  // --read-first
    state.image.stateFolder =
        krv::ProgramStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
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
  // The groups of --groups, ascending; the transfers walk them a run at a time (the core's
  // group range, editor.inputs.firstGroup..lastGroup), the globals with the first run.
  std::vector<int> groups;
  krv::PlainLinkView view;  // the editor's side of the link (the flags set the editor state)
  krv::PlainDevicePanel panel;
  krv::MemorySettings settings;
  krv::MidiDeviceList devices;
  krv::DeviceLink link{ws, state, system.Port(), clock, view, panel, settings, devices};
};

// Both lists, the selection of each the device the editor's settings name, else the first.
void ListDevices(DeviceSession& s);
// DEV: a number of the list, or a part of a device's name (any case) that only one entry
// has; a name that is whole wins over the parts of others. A part that several names have
// lists them; a name that none has lists the devices. kExitOk or the exit code after the
// message.
int ChooseDevice(const char* command, const char* option, const char* direction,
                 krv::MidiDeviceTable& table, const std::string* text);

// Chooses the devices of --in and --out, reads the device information (as "Connect to
// KRV ..." does) and runs `work` on the link: its exit code, or the code after the
// message when the device could not be reached. No progress display.
int WithConnectedDevice(const char* command, const Options& o,
                        const std::function<int(krv::DeviceLink&)>& work);

// `send --changed` on a connected link with the library loaded and checked: one cheap read
// of the device (the global addresses and a few records) against its image, then Download
// changes over the session's groups, and one line on stdout with what went. Without an
// image, or when the device does not hold what the image says, one line on stderr says so
// and `sendAll` sends everything. With `dryRun`, nothing is sent: the items that would go
// are listed on stdout. `outcome` gives the transfer's exit code.
int SendChanges(DeviceSession& s, bool dryRun, const std::function<void()>& sendAll,
                const std::function<int()>& outcome);

}  // namespace krvtool
