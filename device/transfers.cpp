#include "device/transfers.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "device/answer_wait.h"
#include "device/device_lock.h"
#include "device/global_sequence.h"
#include "device/link_clock.h"
#include "device/offline_mode.h"
#include "files/library_file.h"
#include "model/check.h"
#include "model/library_diff.h"
#include "model/printable_text.h"
#include "model/selection.h"
#include "model/startup_settings.h"
#include "model/value_ranges.h"

namespace krv {
namespace {

constexpr int kRefused = static_cast<int>(LinkResult::InvalidRequest);
// A global answer has no checksum that the device fills in: each address is read twice.
constexpr int kReadsPerGlobal = 2;

// Before every request both activity indicators flash.
void Flash(DeviceLink& link) {
  link.ws.progress.FlashActivity(0);
  link.ws.progress.FlashActivity(1);
}

// A frame that could not leave ends the operation; its wait then ends at once.
void Send(DeviceLink& link, const SysExFrame& frame) {
  HoldPortFailure(link, SendSysEx(link, frame.bytes.data(), frame.length));
}

// The first failure of an operation is reported once and ends the operation (the link
// state says so until the next one starts): one fault, one report, even when a loop
// would meet it again at every control.
void Failed(DeviceLink& link, LinkResult r) {
  if (!link.state.failed) link.state.firstFailure = r;
  ReportFailureOnce(link, LinkErrorMessage(r));
}

LinkResult Await(DeviceLink& link, WaitKind kind, const AnswerDestination& dest, bool showProgress,
                 int address, int group) {
  if (link.state.failed) return LinkResult::NoAnswer;  // the operation ended: nothing went out
  LinkIo io{link.port, link.clock, link.ws.progress};
  const LinkResult r =
      AwaitAnswer(io, kind, dest, kAnswerTimeoutTicks, showProgress, address, group);
  if (r == LinkResult::PortFailed) {
    HoldPortFailure(link, io.portFailure);
    return r;
  }
  // A wait that ended on Cancel is no failure of the device.
  if (IsFailure(r) && !link.state.cancelRequested) Failed(link, r);
  return r;
}

// Every operation starts with no failure.
void BeginOperation(DeviceLink& link) {
  link.state.failed = false;
  link.state.firstFailure = LinkResult::Accepted;
  link.state.portFailure = 0;
  link.state.deviceGone = false;
}

// Opens output then input; true when both are open. A failed input closes the output. A
// failure is said by ReportPortFailure once the ports are closed: a device unplugged since
// the list was read fails here.
bool OpenPorts(DeviceLink& link, int inId, int outId) {
  if (HoldPortFailure(link, link.port.OpenOutput(outId))) return false;
  if (HoldPortFailure(link, OpenInputStream(link, inId))) {
    CloseMidiOut(link);
    return false;
  }
  return true;
}

void ClosePorts(DeviceLink& link) {
  CloseMidiIn(link);
  CloseMidiOut(link);
}

// ---- the device image: loaded when a transfer starts, noted as items move, stored at
// its end. Only a connected device with a state folder keeps one.

DeviceIdentity Identity(const DeviceLink& link) {
  return link.state.deviceInfo;
}

// "Unable to write PATH: REASON", errno's reason: what a failed save of the image or a backup
// says.
std::string WriteFailure(const std::string& path) {
  return "Unable to write " + path + ": " + std::strerror(errno);
}

// A problem with the files of the image or the backups is told once; again only after
// the image was stored since. A file that is not the program's is left alone and the
// transfer goes on without it (`notOurs`, the line that says so); a failed write of the
// program's own file is a failure (`failure`).
void TellImageProblem(DeviceLink& link, const std::string& notOurs, const std::string& failure) {
  DeviceImageState& im = link.state.image;
  if (im.problemTold || (notOurs.empty() && failure.empty())) return;
  im.problemTold = true;
  link.ws.reporter.Report(notOurs.empty()
                              ? Message{MessageKind::FileFailure, failure, kFileErrorCaption,
                                        MessageButtons::Ok, MessageIcon::Error}
                              : Message{MessageKind::FileLeftAlone, notOurs, kFileErrorCaption,
                                        MessageButtons::Ok, MessageIcon::Warning});
}

// The stored image of the connected device; a file in its place that is not the
// program's is told of.
ImageLoad LoadImage(DeviceLink& link, DeviceImage& image) {
  std::string notOurs;
  const ImageLoad load =
      LoadDeviceImage(link.state.image.stateFolder, Identity(link), image, &notOurs);
  TellImageProblem(link, notOurs, "");
  return load;
}

// `willWrite`: what the transfer is about to write. The stored image forgets it before the
// first frame, so that a transfer that never reaches its end (a crash, a kill, a power
// cut) leaves those items unknown rather than claiming the values they had before; the
// image in memory still knows them, and takes what moves from here on.
void BeginImage(DeviceLink& link, const std::vector<ImageItem>& willWrite) {
  DeviceImageState& im = link.state.image;
  im.tracking = false;
  im.changed = false;
  if (!link.state.connected || im.stateFolder.empty()) return;
  const ImageLoad load = LoadImage(link, im.image);
  if (load != ImageLoad::Loaded) im.image = EmptyDeviceImage(Identity(link));
  im.tracking = true;
  if (load != ImageLoad::Loaded) return;
  DeviceImage stored = im.image;
  for (const ImageItem& item : willWrite) ForgetImageItem(stored, item);
  if (stored.known == im.image.known) return;
  std::string notOurs;
  if (!SaveDeviceImage(im.stateFolder, stored, &notOurs))
    TellImageProblem(
        link, notOurs,
        WriteFailure(DeviceImagePath(im.stateFolder, DeviceSerialText(stored.identity))));
}

void EndImage(DeviceLink& link) {
  DeviceImageState& im = link.state.image;
  if (!im.tracking) return;
  im.tracking = false;
  if (!im.changed) return;
  std::string notOurs;
  if (SaveDeviceImage(im.stateFolder, im.image, &notOurs)) {
    im.available = true;
    im.problemTold = false;
    return;
  }
  const std::string failure =
      WriteFailure(DeviceImagePath(im.stateFolder, DeviceSerialText(im.image.identity)));
  im.available = false;
  TellImageProblem(link, notOurs, failure);
}

// `item` went to the device (or came from it) with the library's value: the image now
// holds it. `moved` false: a write that was not acknowledged, whose effect is unknown.
void NoteItem(DeviceLink& link, const ImageItem& item, bool moved) {
  if (moved) {
    MovedCount& count = link.state.moved;
    switch (item.kind) {
      case ImageItemKind::Record:
        ++count.records;
        break;
      case ImageItemKind::Lcd:
        ++count.lcdTexts;
        break;
      case ImageItemKind::GroupName:
        ++count.groupNames;
        break;
      case ImageItemKind::Global:
        ++count.globals;
        break;
    }
  }
  DeviceImageState& im = link.state.image;
  if (!im.tracking) return;
  if (moved)
    NoteImageItem(im.image, link.ws.library, item);
  else
    ForgetImageItem(im.image, item);
  im.changed = true;
}

// The status line names the operation from here on; what moves is counted from here.
void BeginStatus(DeviceLink& link, const char* command) {
  LinkState& st = link.state;
  st.statusCommand = command;
  st.statusPhase.clear();
  st.moved = MovedCount{};
  st.startedUs = link.clock.NowUs();
  st.statusStopped = false;
}

// What the operation is doing now, in its part `statusPhase`.
void SayStep(DeviceLink& link, const std::string& step) {
  const LinkState& st = link.state;
  if (st.statusCommand)
    link.ws.progress.ShowStatus(TransferPhaseStatus(st.statusCommand, st.statusPhase, step));
}

void SayPhase(DeviceLink& link, const std::string& phase) {
  link.state.statusPhase = phase;
  SayStep(link, "");
}

// How the operation ended, unless a box told of its failure.
void EndStatus(DeviceLink& link, bool download) {
  LinkState& st = link.state;
  if (st.statusCommand && !st.failed)
    link.ws.progress.ShowStatus(TransferEndStatus(
        st.statusCommand, download, st.moved, link.clock.NowUs() - st.startedUs, st.statusStopped));
  st.statusCommand = nullptr;
  st.statusPhase.clear();
}

struct FrameOptions {
  int gaugeRange = 0;
  bool gauge = true;
  bool showCurrentAtEnd = true;
  std::vector<ImageItem> willWrite;  // what the transfer may write (BeginImage)
};

// The output port's name, as the device lists show it; empty when there is none.
std::string OutputPortName(const DeviceLink& link) {
  const int index = link.devices.out.EffectiveIndex();
  return index < 0 ? "" : link.devices.out.names[static_cast<size_t>(index)];
}

enum class LockBy { Device, Port };

// The device's lock (device/device_lock.h) for as long as an operation lasts: the first
// holder takes it, the parts of the operation (the globals and the controls of Download
// All, reading the device first) share it. A lock another program holds is the
// operation's failure, said once. Without a state folder (or a lock file that cannot be
// made) the operation goes on unlocked.
class TransferLock {
 public:
  explicit TransferLock(DeviceLink& link, LockBy by = LockBy::Device) : state_(link.state) {
    TransferLockState& lock = state_.lock;
    const std::string& folder = state_.image.stateFolder;
    if (lock.holders == 0 && !folder.empty()) {
      const std::string path = by == LockBy::Device && state_.connected
                                   ? DeviceLockPath(folder, DeviceSerialText(state_.deviceInfo))
                                   : PortLockPath(folder, OutputPortName(link));
      if (lock.file.Take(path) == LockResult::Busy) {
        if (!state_.failed) state_.firstFailure = LinkResult::Accepted;
        ReportFailureOnce(link, {MessageKind::LinkFailure, kDeviceBusyText, kLinkErrorCaption,
                                 MessageButtons::Ok, MessageIcon::Error});
        return;
      }
    }
    ++lock.holders;
    held_ = true;
  }
  ~TransferLock() {
    if (!held_) return;
    if (--state_.lock.holders == 0) state_.lock.file.Release();
  }
  TransferLock(const TransferLock&) = delete;
  TransferLock& operator=(const TransferLock&) = delete;
  bool Held() const { return held_; }

 private:
  LinkState& state_;
  bool held_ = false;
};

// The common frame of a transfer around `work`, which runs only when the device's lock is
// held and both ports opened.
template <typename Work>
void RunTransfer(DeviceLink& link, const FrameOptions& opt, Work work) {
  int inId = -1, outId = -1;
  if (!TransferDeviceIds(link, inId, outId)) return;
  const TransferLock lock(link);
  LinkState& st = link.state;
  st.transferBusy = true;
  link.view.UpdateBusyState();
  st.cancelRequested = false;
  if (opt.gauge) {
    link.ws.progress.SetGaugeRange(std::max(opt.gaugeRange, 1));
    link.ws.progress.SetGaugeValue(0);
  }
  if (lock.Held() && OpenPorts(link, inId, outId)) {
    BeginImage(link, opt.willWrite);
    work();
    // The device first (the emulator keeps its memory when its ports close), then the
    // image: a stop between the two leaves the image short of what the device holds,
    // never claiming what it does not.
    ClosePorts(link);
    EndImage(link);
  }
  ReportPortFailure(link);
  if (opt.gauge) link.ws.progress.SetGaugeValue(0);
  st.transferBusy = false;
  link.view.UpdateBusyState();
  st.lastTransferStopped = st.cancelRequested || !lock.Held();
  if (st.lastTransferStopped) st.statusStopped = true;
  st.cancelRequested = false;
  if (opt.showCurrentAtEnd) link.ws.fields.ShowCurrentControl();
}

// The transport buttons exist once for the whole device and are addressed in group 0,
// whichever group the editor shows (the builders refuse them in any other).
int FrameGroup(int currentGroup, int control) {
  return IsTransportControl(control) ? 0 : currentGroup;
}

// The editor shows a global page: the selected transfers move the globals.
bool GlobalsShown(const DeviceLink& link) {
  return link.ws.editor.inputs.page == PageKind::Globals;
}

const TransferOptions& Options(const DeviceLink& link) {
  return link.ws.editor.inputs.transfer;
}

void ShowGroupRangeWarning(DeviceLink& link) {
  link.view.ShowGroupRangeWarning(link.ws.editor.inputs);
}

// The group range of the "all" transfers, kept inside the library's groups.
void GroupRange(DeviceLink& link, int& first, int& last) {
  first = std::clamp(link.ws.editor.inputs.firstGroup, 0, kGroupCount - 1);
  last = std::clamp(link.ws.editor.inputs.lastGroup, 0, kGroupCount - 1);
}

std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c, d, e);
  return text;
}

bool DevicesAvailable(DeviceLink& link) {
  int inId = -1, outId = -1;
  return TransferDeviceIds(link, inId, outId);
}

// The globals first in UploadAll and DownloadAll: a complete transfer of its own, its
// phase told to the editor, which shows the global page meanwhile.
template <typename Transfer>
void GlobalsPhase(DeviceLink& link, Transfer transfer) {
  link.ws.progress.PhaseStarted(TransferPhase::Globals);
  SayPhase(link, kGlobalsPhase);
  transfer(link, true);
  link.ws.progress.PhaseEnded(TransferPhase::Globals);
}

template <typename Transfer>
void GlobalsFirst(DeviceLink& link, bool upload, Transfer transfer) {
  if (AskGlobals(link, upload)) GlobalsPhase(link, transfer);
}

}  // namespace

void CancelTransfer(DeviceLink& link) {
  link.state.cancelRequested = true;
}

bool AskGlobals(DeviceLink& link, bool upload) {
  const std::string text =
      upload ? "Click YES button to also Upload Global & Realtime parameters in addition to "
               "all assignments\notherwise click NO"
             : "Click YES button to also Download Global & Realtime parameters in addition to "
               "all assignments\notherwise click NO";
  return link.ws.reporter.Report({MessageKind::Question, text, kInfoCaption, MessageButtons::YesNo,
                                  MessageIcon::Question}) == MessageAnswer::Yes;
}

namespace {

// What the device information's fields can show: versions and serial digits 0 to 9, the
// year 20YY, a month.
bool DeviceInfoHolds(const std::array<uint8_t, kDeviceInfoSize>& info) {
  const auto digit = [](uint8_t b) { return b <= 9; };
  return std::all_of(info.begin(), info.begin() + 4, digit) && info[4] <= 99 && info[5] >= 1 &&
         info[5] <= 12 && std::all_of(info.begin() + 6, info.end(), digit);
}

// The device information is a global address whose answer has no checksum either: read
// twice and taken only when both answers agree and hold what it can hold. False after the
// failure (or the user's Cancel) was said.
bool ReadDeviceInfo(DeviceLink& link, std::array<uint8_t, kDeviceInfoSize>& info) {
  std::array<uint8_t, kDeviceInfoSize> answers[kReadsPerGlobal]{};
  for (auto& answer : answers) {
    Flash(link);
    SysExFrame frame;
    BuildDeviceInfoRead(frame);
    Send(link, frame);
    const LinkResult r = Await(link, WaitKind::DeviceInfo, {nullptr, answer.data(), answer.size()},
                               true, kAddressDeviceInfo, 0);
    if (IsFailure(r)) {
      // A device failure was reported by the wait; the user's Cancel is said here.
      if (!link.state.failed) ReportLinkError(link.ws.reporter, r);
      return false;
    }
  }
  static_assert(kReadsPerGlobal == 2, "the two answers compared below");
  if (answers[0] != answers[1] || !DeviceInfoHolds(answers[0])) {
    Failed(link, LinkResult::BadAnswer);
    return false;
  }
  info = answers[0];
  return true;
}

// After a successful Connect: the entries used now show the unit's serial where several
// are alike; a unit other than the one that answered through them before is told of (its
// own image is used from now on); the status line says who is connected.
void NoteConnectedDevice(DeviceLink& link) {
  const std::string serial = DeviceSerialText(link.state.deviceInfo);
  std::string before;
  for (MidiDeviceTable* table : {&link.devices.in, &link.devices.out}) {
    const int i = table->EffectiveIndex();
    if (i < 0 || static_cast<size_t>(i) >= table->serials.size()) continue;
    std::string& known = table->serials[static_cast<size_t>(i)];
    if (before.empty() && !known.empty() && known != serial) before = known;
    known = serial;
  }
  const std::string name = link.devices.in.ChosenName();
  link.panel.ShowMidiDevices();
  if (!before.empty())
    link.ws.reporter.Report({MessageKind::Information, AnotherUnitText(name, serial, before),
                             kInfoCaption, MessageButtons::Ok, MessageIcon::Information});
  link.panel.ShowStatus(ConnectedStatusText(name, serial, link.ws.editor.firmwareVersion));
}

}  // namespace

std::string ConnectedStatusText(const std::string& name, const std::string& serial, Version fw) {
  char firmware[16];
  std::snprintf(firmware, sizeof firmware, "%d.%d", fw.major, fw.minor);
  return "Connected to " + name + ", serial " + serial + " (firmware " + firmware + ")";
}

std::string AnotherUnitText(const std::string& name, const std::string& serial,
                            const std::string& before) {
  return "Another KRV answers on " + name + ": serial " + serial + ", where serial " + before +
         " answered before.\nWhat is known of the device is now that of serial " + serial + ".";
}

void ConnectDevice(DeviceLink& link) {
  BeginOperation(link);
  int inId = -1, outId = -1;
  if (!TransferDeviceIds(link, inId, outId)) return;
  // Which device answers is not known yet: the port is locked.
  const TransferLock lock(link, LockBy::Port);
  if (!lock.Held()) return;
  LinkState& st = link.state;
  st.cancelRequested = false;
  st.transferBusy = true;
  st.connected = false;
  for (const DeviceField f : {DeviceField::Firmware, DeviceField::Hardware, DeviceField::Year,
                              DeviceField::Month, DeviceField::Serial})
    link.panel.SetDeviceField(f, "-");
  link.view.UpdateBusyState();
  if (OpenPorts(link, inId, outId)) {
    // The answer lands in a buffer of its own: deviceInfo changes only with a valid one.
    std::array<uint8_t, kDeviceInfoSize> info{};
    if (ReadDeviceInfo(link, info)) {
      st.deviceInfo = info;
      const std::string fw = Format("%1d.%1d", info[0], info[1]);
      const std::string hw = Format("%1d.%1d", info[2], info[3]);
      link.panel.SetDeviceField(DeviceField::Firmware, fw);
      link.panel.SetDeviceField(DeviceField::Hardware, hw);
      link.panel.SetDeviceField(DeviceField::Year, Format("20%02d", info[4]));
      link.panel.SetDeviceField(DeviceField::Month, Format("%02d", info[5]));
      link.panel.SetDeviceField(DeviceField::Serial, Format("%1d-%1d%1d%1d%1d", info[6], info[7],
                                                            info[8], info[9], info[10]));
      link.ws.editor.firmwareVersion = Version{info[0], info[1]};
      link.ws.editor.firmwareSource = EditorState::FirmwareSource::Device;
      link.ws.editor.offlineFirmware = link.ws.editor.firmwareVersion;  // as the settings now
      link.ws.editor.hardwareVersion = Version{info[2], info[3]};
      link.panel.SelectVersionChoices(fw, hw);
      link.settings.WriteString(key::kOfflineFwVersion, fw);
      link.settings.WriteString(key::kOfflineHwVersion, hw);
      st.connected = true;
      st.offline = false;
      DeviceImage image;
      st.image.available = LoadImage(link, image) == ImageLoad::Loaded;
      NewFirmwareNotice(link.ws);
      link.ws.fields.ShowCurrentControl();
      link.panel.ApplyHardwareDesign();
    }
    ClosePorts(link);
  }
  ReportPortFailure(link);
  if (st.connected) NoteConnectedDevice(link);
  st.transferBusy = false;
  link.view.UpdateBusyState();
  link.ws.progress.SetGaugeValue(0);
}

void SelectDeviceGroup(DeviceLink& link) {
  BeginOperation(link);
  FrameOptions opt;
  opt.gauge = false;
  opt.showCurrentAtEnd = false;
  RunTransfer(link, opt, [&link] {
    Flash(link);
    const int group = link.ws.editor.currentGroup;
    const uint8_t data = static_cast<uint8_t>(group);
    SysExFrame frame;
    if (BuildGlobalWrite(frame, kAddressGroupSelect, &data, 1, group) != kRefused)
      Send(link, frame);
  });
}

void SyncDeviceGroup(DeviceLink& link) {
  if (Options(link).syncGroups && link.state.connected) SelectDeviceGroup(link);
}

namespace {

// A frame the builder refused although the control passed its check (a string longer
// than a frame holds, without MIDI delay, classifies as usable): without this report the
// loop that called would stop with no word about why.
int Refused(DeviceLink& link) {
  Failed(link, LinkResult::InvalidRequest);
  return kRefused;
}

// After a download's wait: a device failure was reported by the wait; a wait ended by the
// user's Cancel is said here, once.
void ReportCancelledWait(DeviceLink& link, LinkResult r) {
  if (r != LinkResult::Accepted && !link.state.failed) ReportLinkError(link.ws.reporter, r);
}

}  // namespace

namespace {

// The record and/or the LCD text of currentControl in currentGroup, as DownloadControl
// sends them.
int SendControl(DeviceLink& link, const TransferOptions& opt, bool showProgress, bool record,
                bool lcd) {
  if (link.state.cancelRequested) return 0;
  const int c = link.ws.editor.currentControl;
  const int g = FrameGroup(link.ws.editor.currentGroup, c);
  if (record) {
    const ControlRecord& rec = RecordAt(link.ws.library, g, c);
    if (ClassifyRecord(rec, c) == kCheckUndefined && !opt.progUndef) return 0;
    Flash(link);
    SysExFrame frame;
    if (BuildRecordWrite(frame, c, g, rec) == kRefused) return Refused(link);
    Send(link, frame);
    const LinkResult r = Await(link, WaitKind::RecordWriteAck, {}, showProgress, c, g);
    NoteItem(link, {ImageItemKind::Record, g, c}, r == LinkResult::Accepted);
    ReportCancelledWait(link, r);
  }
  // Cancel pressed during the record's wait: that wait was the one reported.
  if (link.state.cancelRequested) return 0;
  if (lcd) {
    const std::string& text = LcdTextAt(link.ws.library, g, c);
    if ((text.empty() || text[0] == '\0') && !opt.progUndef) return 0;
    Flash(link);
    SysExFrame frame;
    if (BuildLcdWrite(frame, c, g, text) == kRefused) return Refused(link);
    Send(link, frame);
    const LinkResult r = Await(link, WaitKind::LcdWriteAck, {}, showProgress, c, g);
    NoteItem(link, {ImageItemKind::Lcd, g, c}, r == LinkResult::Accepted);
    ReportCancelledWait(link, r);
  }
  link.ws.progress.SetGaugeValue(0);
  return 0;
}

}  // namespace

int DownloadControl(DeviceLink& link, bool showProgress, bool lcdAllowed) {
  const TransferOptions& opt = Options(link);
  return SendControl(link, opt, showProgress, !opt.ignoreMidiProg,
                     !opt.ignoreLcdProg && lcdAllowed);
}

namespace {

enum class Received { Read, Failed, Refused };

// The record and the LCD text of currentControl in currentGroup into the library, as
// UploadControl reads them, without the check. A failed exchange or a refused request has
// been reported and ends the operation.
Received ReceiveControl(DeviceLink& link, bool showProgress, bool lcdAllowed) {
  const TransferOptions& opt = Options(link);
  const int c = link.ws.editor.currentControl;
  const int g = FrameGroup(link.ws.editor.currentGroup, c);
  const AnswerDestination toLibrary{&link.ws.library, nullptr, 0};
  bool refused = false;
  if (!opt.ignoreMidiProg) {
    Flash(link);
    SysExFrame frame;
    if (BuildRecordRead(frame, c, g) == kRefused) {
      refused = true;
    } else {
      Send(link, frame);
      if (!IsFailure(Await(link, WaitKind::RecordData, toLibrary, showProgress, c, g)))
        NoteItem(link, {ImageItemKind::Record, g, c}, true);
    }
  }
  if (!opt.ignoreLcdProg && lcdAllowed && !refused && !link.state.cancelRequested) {
    Flash(link);
    SysExFrame frame;
    if (BuildLcdRead(frame, c, g) == kRefused) {
      refused = true;
    } else {
      Send(link, frame);
      if (!IsFailure(Await(link, WaitKind::LcdData, toLibrary, showProgress, c, g)))
        NoteItem(link, {ImageItemKind::Lcd, g, c}, true);
    }
  }
  if (refused) Refused(link);
  // A failed exchange (reported) left the control as it was: nothing more to say of it.
  if (link.state.failed) {
    link.ws.progress.SetGaugeValue(0);
    return refused ? Received::Refused : Received::Failed;
  }
  return Received::Read;
}

}  // namespace

int UploadControl(DeviceLink& link, bool showProgress, bool lcdAllowed) {
  if (link.state.cancelRequested) return 0;
  switch (ReceiveControl(link, showProgress, lcdAllowed)) {
    case Received::Refused:
      return kRefused;
    case Received::Failed:
      return 0;  // the failure ends the operation: nothing more to say of this control
    case Received::Read:
      break;
  }
  const int c = link.ws.editor.currentControl;
  const int code = CheckControl(link.ws, FrameGroup(link.ws.editor.currentGroup, c), c);
  if (showProgress) link.ws.fields.ShowCurrentControl();
  link.ws.progress.SetGaugeValue(0);
  return code;
}

namespace {

// The selected transfers: the globals on a global page, else each selected control.
template <typename PerControl, typename Globals>
void SelectedTransfer(DeviceLink& link, bool globalsGo, PerControl perControl, Globals globals,
                      std::vector<ImageItem> willWrite = {}) {
  EditorState& ed = link.ws.editor;
  FrameOptions opt;
  opt.gaugeRange = static_cast<int>(ed.selection.size());
  opt.willWrite = std::move(willWrite);
  RunTransfer(link, opt, [&] {
    if (globalsGo) {
      globals(link);
      return;
    }
    ShowGroupRangeWarning(link);
    const int remembered = ed.currentControl;
    for (size_t i = 0; i < ed.selection.size() && !link.state.cancelRequested; ++i) {
      const int c = ed.selection[i];
      if (!IsValidControl(c)) continue;  // the list only holds control numbers
      link.ws.progress.SetGaugeValue(static_cast<int>(i));
      ed.currentControl = c;
      link.ws.progress.ShowTransferControl(c);
      if (!perControl(c)) {
        link.state.cancelRequested = true;
        break;
      }
    }
    ed.currentControl = remembered;
  });
}

// The controls of the selection list as the selected transfers walk them.
std::vector<ControlRef> SelectedControls(const EditorState& ed) {
  std::vector<ControlRef> controls;
  for (const int c : ed.selection)
    if (IsValidControl(c)) controls.push_back({FrameGroup(ed.currentGroup, c), c});
  return controls;
}

// The controls of the "all" transfers, in their order: the transport buttons when the
// range starts at group 0, then controls 5..66 of every group of the range.
std::vector<ControlRef> RangeControls(DeviceLink& link) {
  int first = 0, last = 0;
  GroupRange(link, first, last);
  std::vector<ControlRef> controls;
  if (first == 0)
    for (int c = 0; c < kTransportCount; ++c) controls.push_back({0, c});
  for (int g = first; g <= last; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) controls.push_back({g, c});
  return controls;
}

// The image items of these controls: each record, and the LCD text of a group control.
std::vector<ImageItem> ControlItems(const std::vector<ControlRef>& controls) {
  std::vector<ImageItem> items;
  for (const ControlRef& c : controls) {
    items.push_back({ImageItemKind::Record, c.group, c.control});
    if (IsGroupControl(c.control)) items.push_back({ImageItemKind::Lcd, c.group, c.control});
  }
  return items;
}

// The image items of the globals a firmware has: the group names and the addresses.
std::vector<ImageItem> GlobalItems(Version firmware) {
  std::vector<ImageItem> items;
  for (const GlobalStep& s : kGlobalSequence) {
    if (!StepInForce(s, firmware)) continue;
    if (s.address == kAddressGroupName)
      for (int g = 0; g < kGroupCount; ++g) items.push_back({ImageItemKind::GroupName, g, 0});
    else
      items.push_back({ImageItemKind::Global, 0, s.address});
  }
  return items;
}

// The check of everything a download writes, before its first frame; the editor keeps
// the current control and page it showed (the check makes a failing control current).
bool MayDownload(DeviceLink& link, bool globals, const std::vector<ControlRef>& controls) {
  return IsUsable(CheckDownload(link.ws, globals, controls));
}

// The globals, or else each selected control.
void DownloadSelectedTransfer(DeviceLink& link, bool globals) {
  if (!DevicesAvailable(link)) return;
  const std::vector<ControlRef> controls =
      globals ? std::vector<ControlRef>{} : SelectedControls(link.ws.editor);
  if (!MayDownload(link, globals, controls)) return;
  SelectedTransfer(
      link, globals,
      [&link](int c) {
        return IsUsable(CheckControl(link.ws, link.ws.editor.currentGroup, c)) &&
               IsUsable(DownloadControl(link, false, IsGroupControl(c)));
      },
      DownloadGlobals,
      globals ? GlobalItems(link.ws.editor.firmwareVersion) : ControlItems(controls));
}

void UploadSelectedTransfer(DeviceLink& link, bool globals) {
  SelectedTransfer(
      link, globals,
      [&link](int c) { return IsUsable(UploadControl(link, false, IsGroupControl(c))); },
      UploadGlobals);
}

}  // namespace

void DownloadSelected(DeviceLink& link) {
  BeginOperation(link);
  BeginStatus(link, kDownloadSelectedCommand);
  DownloadSelectedTransfer(link, GlobalsShown(link));
  EndStatus(link, true);
}

namespace {

// An upload whose device went away half-way gives the library back as it was: half of
// a device's data is no state the user asked for. Restored before the upload's undo step
// is committed, the library is unchanged, so no step is kept and the modified state is
// what it was.
class UploadGuard {
 public:
  explicit UploadGuard(DeviceLink& link) : link_(link), before_(link.ws.library) {}
  void RestoreIfGone() {
    if (!link_.state.deviceGone) return;
    link_.ws.library = before_;
  }

 private:
  DeviceLink& link_;
  Library before_;
};

}  // namespace

void UploadSelected(DeviceLink& link) {
  BeginOperation(link);
  BeginStatus(link, kUploadSelectedCommand);
  // One undo step: the library as it was before the device's data came in.
  PendingStep step(link.ws.library, link.ws.editor, "Upload selected");
  UploadGuard guard(link);
  UploadSelectedTransfer(link, GlobalsShown(link));
  guard.RestoreIfGone();
  EndStatus(link, false);
  step.Commit(link.ws.library, link.ws.editor);
}

namespace {

// The "all" transfers: the transport records (when the range starts at group 0), then
// controls 5..66 of every group of the range.
template <typename Transport, typename Group>
void AllTransfer(DeviceLink& link, Transport transport, Group groupControl,
                 std::vector<ImageItem> willWrite = {}) {
  EditorState& ed = link.ws.editor;
  int first = 0, last = 0;
  GroupRange(link, first, last);
  FrameOptions opt;
  opt.gaugeRange = AllTransferControls(first, last);
  opt.willWrite = std::move(willWrite);
  RunTransfer(link, opt, [&] {
    bool& cancel = link.state.cancelRequested;
    int counter = 0;
    if (first == 0) {
      ed.currentGroup = 0;
      for (int c = 0; c < kTransportCount && !cancel; ++c) {
        link.ws.progress.SetGaugeValue(counter++);
        ed.currentControl = c;
        if (!transport(c)) cancel = true;
      }
    }
    for (int g = first; g <= last && !cancel; ++g) {
      SayStep(link, GroupStep(g - first + 1, last - first + 1));
      for (int c = kFirstGroupControl; c <= kLastControl && !cancel; ++c) {
        ed.currentGroup = g;
        ed.currentControl = c;
        link.ws.progress.SetGaugeValue(counter);
        link.ws.progress.ShowTransferControl(c);
        link.ws.progress.ShowTransferGroup(g);
        if (!groupControl(c)) cancel = true;
        ++counter;
      }
    }
  });
}

}  // namespace

void UploadAll(DeviceLink& link) {
  BeginOperation(link);
  if (!DevicesAvailable(link)) return;  // one message, not one per transfer
  const TransferLock lock(link);        // for the globals and the controls
  if (!lock.Held()) return;
  BeginStatus(link, kUploadAllCommand);
  PendingStep step(link.ws.library, link.ws.editor, "Upload All");
  UploadGuard guard(link);
  GlobalsFirst(link, true, UploadSelectedTransfer);
  EditorState& ed = link.ws.editor;
  const int rememberedControl = ed.currentControl, rememberedGroup = ed.currentGroup;
  // A failure of the globals ends the whole operation.
  if (!link.state.failed) {
    ShowGroupRangeWarning(link);
    link.ws.progress.PhaseStarted(TransferPhase::Controls);
    SayPhase(link, "");
    AllTransfer(
        link,
        [&link](int c) {
          return IsUsable(UploadControl(link, false, false)) &&
                 IsUsable(CheckControl(link.ws, 0, c));
        },
        [&link](int) { return IsUsable(UploadControl(link, false, true)); });
  }
  ed.currentGroup = rememberedGroup;
  // The whole library came in: the control current before is shown again, alone.
  SelectOnly(ed, rememberedControl);
  guard.RestoreIfGone();
  step.Commit(link.ws.library, ed);
  EndStatus(link, false);
  link.ws.fields.CurrentControlChanged();
}

namespace {
bool BeforeOverwrite(DeviceLink& link, bool offerReading);
}  // namespace

void DownloadAll(DeviceLink& link) {
  BeginOperation(link);
  if (!DevicesAvailable(link)) return;  // one message, not one per transfer
  // Held from the device's reading first to the last control.
  const TransferLock lock(link);
  if (!lock.Held()) return;
  const bool globals = AskGlobals(link, false);
  // Nothing is written when anything to be written would be refused.
  if (!MayDownload(link, globals, RangeControls(link))) return;
  BeginStatus(link, kDownloadAllCommand);
  if (!BeforeOverwrite(link, true)) {
    link.state.moved = MovedCount{};  // only read, for the backup
    EndStatus(link, true);
    return;
  }
  // What was read for the backup is not what this command sent.
  BeginStatus(link, kDownloadAllCommand);
  if (globals) GlobalsPhase(link, DownloadSelectedTransfer);
  if (link.state.failed) return EndStatus(link, true);  // it ends the whole operation
  EditorState& ed = link.ws.editor;
  const int rememberedControl = ed.currentControl, rememberedGroup = ed.currentGroup;
  ShowGroupRangeWarning(link);
  const auto perControl = [&link](int c, bool lcd) {
    return IsUsable(CheckControl(link.ws, link.ws.editor.currentGroup, c)) &&
           IsUsable(DownloadControl(link, false, lcd));
  };
  link.ws.progress.PhaseStarted(TransferPhase::Controls);
  SayPhase(link, "");
  AllTransfer(
      link, [&](int c) { return perControl(c, false); }, [&](int c) { return perControl(c, true); },
      ControlItems(RangeControls(link)));
  ed.currentGroup = rememberedGroup;
  ed.currentControl = rememberedControl;
  EndStatus(link, true);
  link.ws.fields.ShowCurrentControl();
}

namespace {

// Runs `step` for every frame of the sequence that the firmware has: (address, group);
// the group is currentGroup except for the names.
template <typename Step>
void WalkGlobals(DeviceLink& link, Step step) {
  const Version fw = link.ws.editor.firmwareVersion;
  for (const GlobalStep& s : kGlobalSequence) {
    if (!StepInForce(s, fw)) continue;
    if (s.address == kAddressGroupName) {
      for (int g = 0; g < kGroupCount; ++g) step(s, g);
    } else {
      step(s, link.ws.editor.currentGroup);
    }
  }
}

ImageItem GlobalItem(const GlobalStep& s, int group) {
  return s.address == kAddressGroupName ? ImageItem{ImageItemKind::GroupName, group, 0}
                                        : ImageItem{ImageItemKind::Global, 0, s.address};
}

struct WrittenGlobal {
  const GlobalStep* step;
  int group;
};
void ReadBackGlobals(DeviceLink& link, const std::vector<WrittenGlobal>& written);

// DownloadGlobals for the items `wanted` accepts (all: nullptr); the others are neither
// sent nor waited for.
void DownloadGlobalsWhere(DeviceLink& link, const std::function<bool(const ImageItem&)>& wanted) {
  std::vector<WrittenGlobal> written;
  WalkGlobals(link, [&](const GlobalStep& s, int group) {
    if (wanted && !wanted(GlobalItem(s, group))) return;
    // After the first failure nothing more is sent, but the sleeps still run (the
    // device's pacing does not depend on them then).
    if (!link.state.failed) {
      Flash(link);
      SysExFrame frame;
      int built;
      if (s.address == kAddressGroupName) {
        // The name up to its first NUL, at most 14 characters.
        const std::string& name = link.ws.library.groupNames[group];
        const size_t n = std::min(name.find('\0'), static_cast<size_t>(kGroupNameLength));
        built = BuildGlobalWrite(frame, s.address, reinterpret_cast<const uint8_t*>(name.data()),
                                 std::min(n, name.size()), group);
      } else {
        built = BuildGlobalWrite(frame, s.address, GlobalDataIn(link.ws.library, s.address),
                                 static_cast<size_t>(GlobalDataSize(s.address)), group);
      }
      // A value the device cannot take (a group name outside printable ASCII, a byte
      // above 127) ends the globals here; said once rather than stopping in silence.
      if (built == kRefused) {
        Failed(link, LinkResult::InvalidRequest);
      } else {
        // The device does not answer a global write, nor tell one it refused: what it
        // holds there is unknown until it is read back (or, when the port failed, at all).
        if (!HoldPortFailure(link, SendSysEx(link, frame.bytes.data(), frame.length)))
          written.push_back({&s, group});
        NoteItem(link, GlobalItem(s, group), false);
      }
    }
    link.clock.SleepMs(s.sleepAfterWriteMs);
  });
  ReadBackGlobals(link, written);
}

// The values a read of `address` brought into `read` (for the names, the name of
// `group`) are ones the device can hold with firmware `fw`.
bool GlobalAnswerHolds(const Library& read, Version fw, int address, int group) {
  if (address == kAddressGroupName) return GroupNameIsAllowed(read.groupNames[group]);
  if (address >= kAddressCurve1Low && address <= kAddressCurve2Low + 1) {
    const uint8_t* values = GlobalDataIn(read, address);
    return std::all_of(values, values + GlobalDataSize(address),
                       [](uint8_t v) { return v <= 127; });  // a MIDI data byte
  }
  ValueFault fault;
  return !FindAddressFault(read.globals, fw, address, fault);
}

// Reads one global address into `dest` (GlobalDataSize bytes). False after a failure,
// which has been reported.
bool ReadGlobalOnce(DeviceLink& link, int address, int group, uint8_t* dest) {
  Flash(link);
  SysExFrame frame;
  if (BuildGlobalRead(frame, address, group) == kRefused) {
    Failed(link, LinkResult::InvalidRequest);
    return false;
  }
  Send(link, frame);
  const LinkResult r =
      Await(link, WaitKind::GlobalData,
            {nullptr, dest, static_cast<size_t>(GlobalDataSize(address))}, true, address, group);
  return !IsFailure(r);
}

// What differs between the library and `read`, which holds the library with one item as
// the device answered it: the fields the device keeps, as verify compares them.
std::vector<LibraryDifference> GlobalDifferences(const Library& lib, const Library& read) {
  DiffOptions options;
  options.transport = false;
  options.records = false;
  options.lcdTexts = false;
  options.unnamedBytes = false;
  return DiffLibraries(lib, read, options);
}

// After global writes: every address written is read back (twice, as an upload reads it)
// and the image takes it only when the device holds what was sent. The first address the
// device did not keep is said in one line, as verify shows it, and fails the transfer;
// what a failure or Cancel leaves unread stays unknown.
void ReadBackGlobals(DeviceLink& link, const std::vector<WrittenGlobal>& written) {
  const Library& lib = link.ws.library;
  const Version fw = link.ws.editor.firmwareVersion;
  Library read = lib;
  std::string notKept;
  int notKeptCount = 0;
  for (const WrittenGlobal& w : written) {
    if (link.state.cancelRequested) return;  // a failure, or the user's Cancel
    const GlobalStep& s = *w.step;
    if (s.pauseBeforeReadMs > 0) link.clock.SleepMs(s.pauseBeforeReadMs);
    static_assert(kReadsPerGlobal == 2, "the two answers compared below");
    std::array<uint8_t, kCurveHalf> first{}, second{};
    if (!ReadGlobalOnce(link, s.address, w.group, first.data()) ||
        !ReadGlobalOnce(link, s.address, w.group, second.data()))
      return;
    const size_t size = static_cast<size_t>(GlobalDataSize(s.address));
    if (s.address == kAddressGroupName)
      read.groupNames[w.group].assign(first.begin(), first.begin() + kGroupNameLength);
    else
      std::copy(first.begin(), first.begin() + size, GlobalDataIn(read, s.address));
    if (first != second || !GlobalAnswerHolds(read, fw, s.address, w.group)) {
      Failed(link, LinkResult::BadAnswer);
      return;
    }
    const std::vector<LibraryDifference> differences = GlobalDifferences(lib, read);
    if (differences.empty()) {
      NoteItem(link, GlobalItem(s, w.group), true);
    } else {
      if (notKeptCount++ == 0) notKept = DifferenceText(differences.front());
      // The next address is compared alone.
      if (s.address == kAddressGroupName)
        read.groupNames[w.group] = lib.groupNames[w.group];
      else
        std::copy(GlobalDataIn(lib, s.address), GlobalDataIn(lib, s.address) + size,
                  GlobalDataIn(read, s.address));
    }
  }
  if (notKeptCount == 0) return;
  std::string text = kGlobalNotKeptText + PrintableText(notKept);
  if (notKeptCount > 1) text += " (and " + std::to_string(notKeptCount - 1) + " more)";
  if (!link.state.failed) link.state.firstFailure = LinkResult::BadAck;
  ReportFailureOnce(link, {MessageKind::LinkFailure, text, kLinkErrorCaption, MessageButtons::Ok,
                           MessageIcon::Error});
}

}  // namespace

const char* const kGlobalNotKeptText = "The KRV did not keep a global parameter sent to it: ";

int GlobalTransferFrames(Version firmware, bool upload) {
  int frames = 0;
  for (const GlobalStep& s : kGlobalSequence)
    if (StepInForce(s, firmware)) frames += s.address == kAddressGroupName ? kGroupCount : 1;
  return upload ? kReadsPerGlobal * frames : frames;
}

int AllTransferControls(int firstGroup, int lastGroup) {
  return (lastGroup - firstGroup) * kGroupControlCount + kControlCount;
}

void DownloadGlobals(DeviceLink& link) {
  DownloadGlobalsWhere(link, nullptr);
}

void UploadGlobals(DeviceLink& link) {
  // A global answer has no checksum that the device fills in, so one corrupted on the
  // way would pass for data: every address is read twice and taken only when both
  // answers agree and hold values the device can have. The answers go into a copy; the
  // library takes them only when every address was read, so a failure leaves it whole.
  Library read = link.ws.library;
  const Version fw = link.ws.editor.firmwareVersion;
  std::vector<ImageItem> readItems;
  WalkGlobals(link, [&](const GlobalStep& s, int group) {
    if (link.state.cancelRequested) return;  // a failure, or the user's Cancel
    if (s.pauseBeforeReadMs > 0) link.clock.SleepMs(s.pauseBeforeReadMs);
    static_assert(kReadsPerGlobal == 2, "the two answers compared below");
    std::array<uint8_t, kCurveHalf> first{}, second{};
    if (!ReadGlobalOnce(link, s.address, group, first.data()) ||
        !ReadGlobalOnce(link, s.address, group, second.data()))
      return;
    const size_t size = static_cast<size_t>(GlobalDataSize(s.address));
    if (s.address == kAddressGroupName)
      read.groupNames[group].assign(first.begin(), first.begin() + kGroupNameLength);
    else
      std::copy(first.begin(), first.begin() + size, GlobalDataIn(read, s.address));
    if (first != second || !GlobalAnswerHolds(read, fw, s.address, group))
      Failed(link, LinkResult::BadAnswer);
    else
      readItems.push_back(GlobalItem(s, group));
  });
  if (link.state.cancelRequested) return;
  link.ws.library.globals = read.globals;
  link.ws.library.userCurves = read.userCurves;
  link.ws.library.groupNames = read.groupNames;
  // The image takes what was read once the library holds it.
  for (const ImageItem& item : readItems) NoteItem(link, item, true);
  link.ws.fields.ShowGlobalParameters();
}

namespace {

// The editor's displays and view for reading the whole device into a library of its own:
// no notes dialog, and the editor's displays left to the library it shows.
class WholeDeviceFields : public EditorFields {
 public:
  void CurrentControlChanged() override {}
  void ShowCurrentControl() override {}
  void ShowGlobalParameters() override {}
};

class WholeDeviceView : public LinkView {
 public:
  explicit WholeDeviceView(LinkView& editor) : editor_(editor) {}
  void UpdateBusyState() override { editor_.UpdateBusyState(); }
  void ShowGroupRangeWarning(const EditorInputs&) override {}

 private:
  LinkView& editor_;
};

// Upload All of everything into a scratch library: the image of the device is then
// complete (the transfers note what they read). False when it was cancelled or stopped.
bool ReadWholeDevice(DeviceLink& link) {
  SayPhase(link, kBackupReadPhase);
  Library scratch = EmptyDeviceImage(link.state.deviceInfo).contents;
  EditorState ed;
  ed.firmwareVersion = link.ws.editor.firmwareVersion;
  ed.hardwareVersion = link.ws.editor.hardwareVersion;
  // Every group, records and texts whatever the preferences say.
  ed.inputs.transfer = link.ws.editor.inputs.transfer;
  ed.inputs.transfer.ignoreMidiProg = ed.inputs.transfer.ignoreLcdProg = false;
  WholeDeviceFields fields;
  Workspace ws{scratch, ed, fields, link.ws.reporter, link.ws.progress};
  WholeDeviceView view(link.view);
  DeviceLink whole{ws,   link.state, link.port,     link.clock,
                   view, link.panel, link.settings, link.devices};
  UploadSelectedTransfer(whole, true);  // the globals
  if (link.state.lastTransferStopped) return false;
  // Without the check: what the device holds is kept as it is, valid or not.
  AllTransfer(
      whole, [&whole](int) { return ReceiveControl(whole, false, false) == Received::Read; },
      [&whole](int) { return ReceiveControl(whole, false, true) == Received::Read; });
  return !link.state.lastTransferStopped;
}

std::string SerialOf(const DeviceLink& link) {
  return DeviceSerialText(link.state.deviceInfo);
}

// Keeps the image the coming transfer will overwrite as a dated backup. With no image
// and `offerReading`, reads the device first when the user (or the tool's option) wants
// it. False when that reading was cancelled: the transfer does not go on.
bool BeforeOverwrite(DeviceLink& link, bool offerReading) {
  DeviceImageState& im = link.state.image;
  if (!link.state.connected || im.stateFolder.empty()) return true;
  DeviceImage image;
  if (LoadImage(link, image) != ImageLoad::Loaded) {
    if (!offerReading) return true;
    bool read = false;
    switch (Options(link).readFirst) {
      case TransferOptions::ReadFirst::Always:
        read = true;
        break;
      case TransferOptions::ReadFirst::Never:
        break;
      case TransferOptions::ReadFirst::Ask:
        read = link.ws.reporter.Report(
                   {MessageKind::Question,
                    kReadFirstQuestionStart + SerialOf(link) + kReadFirstQuestionEnd, kInfoCaption,
                    MessageButtons::YesNo, MessageIcon::Question}) == MessageAnswer::Yes;
        break;
    }
    if (!read) return true;
    if (!ReadWholeDevice(link)) return false;
    if (LoadImage(link, image) != ImageLoad::Loaded)
      return true;  // the image could not be stored: said already
  }
  std::string path, notOurs;
  if (!BackUpDeviceImage(im.stateFolder, image, std::time(nullptr), &path, &notOurs))
    TellImageProblem(link, notOurs,
                     WriteFailure(DeviceBackupFolder(im.stateFolder, SerialOf(link))));
  return true;
}

}  // namespace

const char* const kDeviceBusyText = "the device is busy (another transfer)";
const char* const kReadFirstQuestionStart = "There is no copy yet of what this KRV (serial ";
const char* const kReadFirstQuestionEnd =
    ") holds.\nClick YES button to read it first and keep it as a device backup (as long as an "
    "Upload All)\notherwise click NO";
const char* const kNoImageQuestionStart = "What this KRV (serial ";
const char* const kNoImageQuestionEnd =
    ") holds is not known yet, so its changes cannot be told.\nClick YES button to Download All "
    "instead\notherwise click NO";
const char* const kNothingChangedText =
    "The KRV already holds this library: there are no changes to download.";

std::string BackupFolderToOffer(const LinkState& state) {
  const std::string& root = state.image.stateFolder;
  const auto exists = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  const std::string mine = DeviceBackupFolder(root, DeviceSerialText(state.deviceInfo));
  if (state.connected && exists(mine)) return mine;
  const std::string devices = root + "/devices";
  return exists(devices) ? devices : root;
}

int DownloadChanges(DeviceLink& link, std::vector<ImageItem>* planned) {
  BeginOperation(link);
  if (!DevicesAvailable(link)) return kNoDeviceImage;
  // Held from the image's reading to the end: another program's transfer in between
  // would make the plan wrong.
  const TransferLock lock(link);
  if (!lock.Held()) return kDeviceBusy;
  DeviceImageState& im = link.state.image;
  DeviceImage image;
  if (!link.state.connected || im.stateFolder.empty() ||
      LoadImage(link, image) != ImageLoad::Loaded) {
    im.available = false;
    if (link.ws.reporter.Report(
            {MessageKind::Question, kNoImageQuestionStart + SerialOf(link) + kNoImageQuestionEnd,
             kInfoCaption, MessageButtons::YesNo, MessageIcon::Question}) == MessageAnswer::Yes)
      DownloadAll(link);
    return kNoDeviceImage;
  }
  EditorState& ed = link.ws.editor;
  const TransferOptions& opt = Options(link);
  ChangeScope scope;
  GroupRange(link, scope.firstGroup, scope.lastGroup);
  scope.records = !opt.ignoreMidiProg;
  scope.lcdTexts = !opt.ignoreLcdProg;
  scope.progUndef = opt.progUndef;
  scope.firmware = ed.firmwareVersion;
  const std::vector<ImageItem> plan = ChangedItems(link.ws.library, image, scope);
  if (planned != nullptr) *planned = plan;
  if (plan.empty()) {
    link.ws.reporter.Report({MessageKind::Information, kNothingChangedText, kInfoCaption,
                             MessageButtons::Ok, MessageIcon::Information});
    return 0;
  }
  ShowGroupRangeWarning(link);
  // The check of everything that goes, before the first frame: a value the device would
  // refuse stops the send with nothing sent, not half of the changes.
  const auto isGlobal = [](const ImageItem& i) {
    return i.kind == ImageItemKind::GroupName || i.kind == ImageItemKind::Global;
  };
  const bool globals = std::any_of(plan.begin(), plan.end(), isGlobal);
  std::vector<ControlRef> controls;
  for (const ImageItem& item : plan)
    if (!isGlobal(item) && (controls.empty() || controls.back().group != item.group ||
                            controls.back().control != item.index))
      controls.push_back({item.group, item.index});
  if (!MayDownload(link, globals, controls)) return kChangesFailedCheck;
  const int rememberedControl = ed.currentControl, rememberedGroup = ed.currentGroup;
  BeforeOverwrite(link, false);
  BeginStatus(link, kDownloadChangesCommand);
  FrameOptions frame;
  frame.gaugeRange = static_cast<int>(plan.size());
  frame.willWrite = plan;
  RunTransfer(link, frame, [&] {
    const auto inPlan = [&plan](const ImageItem& item) {
      return std::find(plan.begin(), plan.end(), item) != plan.end();
    };
    if (globals) {
      SayPhase(link, kGlobalsPhase);
      DownloadGlobalsWhere(link, inPlan);
      SayPhase(link, "");
    }
    for (size_t i = 0; i < plan.size() && !link.state.cancelRequested; ++i) {
      const ImageItem& item = plan[i];
      if (item.kind != ImageItemKind::Record && item.kind != ImageItemKind::Lcd) continue;
      // A record and the text of the same control go in one step, the record first.
      const bool record = item.kind == ImageItemKind::Record;
      const bool text =
          !record || (i + 1 < plan.size() && plan[i + 1].kind == ImageItemKind::Lcd &&
                      plan[i + 1].group == item.group && plan[i + 1].index == item.index);
      link.ws.progress.SetGaugeValue(static_cast<int>(i));
      ed.currentGroup = item.group;
      ed.currentControl = item.index;
      link.ws.progress.ShowTransferControl(item.index);
      link.ws.progress.ShowTransferGroup(item.group);
      if (!IsUsable(SendControl(link, opt, false, record, text))) link.state.cancelRequested = true;
      if (record && text) ++i;
    }
  });
  ed.currentGroup = rememberedGroup;
  ed.currentControl = rememberedControl;
  EndStatus(link, true);
  link.ws.fields.ShowCurrentControl();
  return static_cast<int>(plan.size());
}

}  // namespace krv
