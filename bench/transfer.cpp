// Upload All and Download All of a full Load-default library (groups 0 to 20, globals
// included) against the device emulator in real time, unpaced and paced at the DIN MIDI
// rate. Prints, per run: exchanges, bytes on the wire each way, elapsed time, the limit
// the wire and the fixed pauses set, and the ratio of the two.
//
//   transfer              every run: first both in virtual time (instant), then unpaced
//                         and paced in real time (the paced run takes about 100 s)
//   transfer --unpaced    without the real-time paced run
//   transfer --changes    Download changes after editing k = 1, 3, 62 (a group) and 1302
//                         (all) controls, against Download All, DIN paced: in virtual
//                         time, then in real time

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/device_image.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "device/transfers.h"
#include "model/defaults.h"
#include "model/midi_string.h"

namespace krv {
namespace {

// Fixed pauses of the globals transfer: DownloadGlobals sleeps after every write, and
// UploadGlobals pauses before three of the curve halves (firmware 1.8). A download reads
// its global writes back as an upload does, with the same pauses.
constexpr double kUploadPausesS = 3 * 10 / 1000.0;
constexpr double kDownloadPausesS =
    (150 + 21 * 100 + 5 * 100 + 100 + 100 + 3 * 100 + 150 + 100) / 1000.0 + kUploadPausesS;

struct Session {
  Library lib;
  EditorState ed;
  PlainEditorFields fields{&lib};
  RecordingReporter reporter;  // the globals question is answered Yes
  PlainProgress progress;
  Workspace ws{lib, ed, fields, reporter, progress};
  LinkState state;
  SteadyLinkClock steady{&state.cancelRequested};
  VirtualLinkClock simulated;
  LinkClock& clock;
  KorvaneEmulator device{&clock};
  PlainLinkView view;
  PlainDevicePanel panel;
  MemorySettings settings;
  MidiDeviceList devices;
  DeviceLink link{ws, state, device, clock, view, panel, settings, devices};

  Session(int bytesPerSecond, bool virtualTime)
      : clock(virtualTime ? static_cast<LinkClock&>(simulated) : steady) {
    simulated.cancelFlag = &state.cancelRequested;
    ed.firmwareVersion = {1, 8};
    device.SetPacing(bytesPerSecond);
    ListMidiDevices(link);
  }
};

struct Figures {
  size_t exchanges;
  int64_t toDevice, fromDevice;
  double elapsedS;
};

template <typename Transfer>
Figures Measure(Session& s, Transfer transfer) {
  const size_t frames = s.device.received.size();
  const int64_t to = s.device.bytesToDevice, from = s.device.bytesFromDevice;
  const int64_t startUs = s.clock.NowUs();
  transfer(s.link);
  const double elapsedS = static_cast<double>(s.clock.NowUs() - startUs) / 1e6;
  return {s.device.received.size() - frames, s.device.bytesToDevice - to,
          s.device.bytesFromDevice - from, elapsedS};
}

void Print(const char* name, const Figures& f, double limitS, const char* limitKind) {
  std::printf(
      "%-40s exchanges %5zu  to device %7lld B  from device %7lld B  elapsed %7.2f s  "
      "%s %7.2f s  ratio %.3f\n",
      name, f.exchanges, static_cast<long long>(f.toDevice), static_cast<long long>(f.fromDevice),
      f.elapsedS, limitKind, limitS, f.elapsedS / limitS);
}

bool SameAsDevice(const Library& lib, const Library& device) {
  Library normalised = lib;
  for (auto& group : normalised.lcdText)
    for (auto& text : group) NormaliseLcdText(std::string(text), text);
  for (auto& name : normalised.groupNames) NormaliseGroupName(std::string(name), name);
  return normalised == device;
}

// In virtual time every sleep lasts exactly its length and nothing else takes time: what
// remains above the limit is the cost of the link's own algorithm (the wait's ticks).
void Run(bool paced, bool virtualTime) {
  Session s(paced ? kDinBytesPerSecond : 0, virtualTime);
  const char* const suffix = virtualTime ? ", virtual time" : "";
  LoadDefault(s.lib, s.ed);
  const Library original = s.lib;
  const Figures down = Measure(s, DownloadAll);
  const bool downOk = SameAsDevice(original, s.device.memory);
  // The globals alone, as Download selected on the global page writes (and reads back)
  // them.
  s.ed.inputs.page = PageKind::Globals;
  const Figures downGlobals = Measure(s, DownloadSelected);
  s.ed.inputs.page = PageKind::Assignments;
  s.lib = Library{};
  const Figures up = Measure(s, UploadAll);
  const bool upOk = s.lib == s.device.memory;
  // The globals alone, as Upload selected on the global page reads them.
  s.ed.inputs.page = PageKind::Globals;
  const Figures globals = Measure(s, UploadSelected);
  s.ed.inputs.page = PageKind::Assignments;
  if (paced) {
    const auto wire = [](const Figures& f, double pauses) {
      return static_cast<double>(f.toDevice + f.fromDevice) / kDinBytesPerSecond + pauses;
    };
    Print(("Download All, DIN paced" + std::string(suffix)).c_str(), down,
          wire(down, kDownloadPausesS), "wire limit");
    Print(("Download globals, DIN paced" + std::string(suffix)).c_str(), downGlobals,
          wire(downGlobals, kDownloadPausesS), "wire limit");
    Print(("Upload All, DIN paced" + std::string(suffix)).c_str(), up, wire(up, kUploadPausesS),
          "wire limit");
    Print(("Upload globals, DIN paced" + std::string(suffix)).c_str(), globals,
          wire(globals, kUploadPausesS), "wire limit");
  } else {
    // Unpaced, an exchange costs at least the one tick of its wait.
    const auto ticks = [](const Figures& f, double pauses) {
      return static_cast<double>(f.exchanges) / 1000.0 + pauses;
    };
    Print(("Download All, unpaced" + std::string(suffix)).c_str(), down,
          ticks(down, kDownloadPausesS), "tick limit");
    Print(("Download globals, unpaced" + std::string(suffix)).c_str(), downGlobals,
          ticks(downGlobals, kDownloadPausesS), "tick limit");
    Print(("Upload All, unpaced" + std::string(suffix)).c_str(), up, ticks(up, kUploadPausesS),
          "tick limit");
    Print(("Upload globals, unpaced" + std::string(suffix)).c_str(), globals,
          ticks(globals, kUploadPausesS), "tick limit");
  }
  std::printf(
      "  device memory after Download All %s the library; library after Upload All %s "
      "the device memory; messages %zu\n",
      downOk ? "equals" : "DIFFERS FROM", upOk ? "equals" : "DIFFERS FROM",
      s.reporter.messages.size());
}

// Download changes after editing k controls (their maximum value), each k on a device
// that holds the library (Download All first, which also gives the yardstick).
void RunChanges(bool virtualTime, const std::string& stateFolder) {
  const char* const suffix = virtualTime ? ", virtual time" : "";
  for (const int k : {1, 3, 62, 1302}) {
    Session s(kDinBytesPerSecond, virtualTime);
    s.state.image.stateFolder = stateFolder;
    ConnectDevice(s.link);
    LoadDefault(s.lib, s.ed);
    s.reporter.answers = {MessageAnswer::Yes, MessageAnswer::No};  // globals; no reading
    const Figures all = Measure(s, DownloadAll);
    int edited = 0;
    for (int g = 0; g < kGroupCount && edited < k; ++g)
      for (int c = kFirstGroupControl; c <= kLastControl && edited < k; ++c, ++edited) {
        ControlRecord& r = RecordAt(s.lib, g, c);
        r.setMaxValue(r.maxValue() == 100 ? 101 : 100);
      }
    const Figures changes = Measure(s, [](DeviceLink& link) { DownloadChanges(link); });
    const std::string name = "Download changes, k = " + std::to_string(k) + suffix;
    std::printf(
        "%-40s exchanges %5zu  elapsed %7.3f s  Download All %7.2f s (%4zu exchanges)  ratio "
        "%.3f  device %s\n",
        name.c_str(), changes.exchanges, changes.elapsedS, all.elapsedS, all.exchanges,
        changes.elapsedS / all.elapsedS,
        SameAsDevice(s.lib, s.device.memory) ? "holds the library" : "DIFFERS");
  }
}

}  // namespace
}  // namespace krv

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--changes") == 0) {
    char folder[] = "/tmp/krv-bench-stateXXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    krv::RunChanges(true, folder);
    krv::RunChanges(false, folder);
    return 0;
  }
  const bool unpacedOnly = argc > 1 && std::strcmp(argv[1], "--unpaced") == 0;
  krv::Run(false, true);
  krv::Run(true, true);
  krv::Run(false, false);
  if (!unpacedOnly) krv::Run(true, false);
  return 0;
}
