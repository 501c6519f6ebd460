#include "device/transfers.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "device/answer_wait.h"
#include "device/link_clock.h"
#include "device/offline_mode.h"
#include "model/check.h"
#include "model/startup_settings.h"

namespace krv {
namespace {

constexpr int kRefused = static_cast<int>(LinkResult::InvalidRequest);

// Before every request both activity indicators flash.
void Flash(DeviceLink& link) {
  link.ws.progress.FlashActivity(0);
  link.ws.progress.FlashActivity(1);
}

void Send(DeviceLink& link, const SysExFrame& frame) {
  SendSysEx(link, frame.bytes.data(), frame.length);
}

LinkResult Await(DeviceLink& link, WaitKind kind, const AnswerDestination& dest, bool showProgress,
                 int address, int group) {
  LinkIo io{link.port, link.clock, link.ws.progress};
  return AwaitAnswer(io, kind, dest, kAnswerTimeoutTicks, showProgress, address, group);
}

// Opens output then input; true when both are open. A failed input closes the output.
bool OpenPorts(DeviceLink& link, int inId, int outId) {
  if (OpenMidiOut(link, outId)) return false;
  if (OpenMidiIn(link, inId)) {
    CloseMidiOut(link);
    return false;
  }
  return true;
}

void ClosePorts(DeviceLink& link) {
  CloseMidiIn(link);
  CloseMidiOut(link);
}

struct FrameOptions {
  int gaugeRange = 0;
  bool gauge = true;
  bool showCurrentAtEnd = true;
};

// The common frame of a transfer around `work`, which runs only when both ports opened.
template <typename Work>
void RunTransfer(DeviceLink& link, const FrameOptions& opt, Work work) {
  int inId = -1, outId = -1;
  if (!TransferDeviceIds(link, inId, outId)) return;
  LinkState& st = link.state;
  st.transferBusy = true;
  link.view.UpdateBusyState();
  st.cancelRequested = false;
  if (opt.gauge) {
    link.ws.progress.SetGaugeRange(std::max(opt.gaugeRange, 1));
    link.ws.progress.SetGaugeValue(0);
  }
  if (OpenPorts(link, inId, outId)) {
    work();
    ClosePorts(link);
  }
  if (opt.gauge) link.ws.progress.SetGaugeValue(0);
  st.transferBusy = false;
  link.view.UpdateBusyState();
  st.cancelRequested = false;
  if (opt.showCurrentAtEnd) link.ws.fields.ShowCurrentControl();
}

// The transport buttons exist once for the whole device and are addressed in group 0,
// whichever group the editor shows (the builders refuse them in any other).
int FrameGroup(int currentGroup, int control) {
  return IsTransportControl(control) ? 0 : currentGroup;
}

bool OnGlobalPage(DeviceLink& link) {
  const int page = link.view.CurrentPage();
  return page == kGlobalPage || page == kRealtimePage;
}

// The group range of the "all" transfers, kept inside the library's groups.
void GroupRange(DeviceLink& link, int& first, int& last) {
  first = std::clamp(link.ws.fields.FirstGroup(), 0, kGroupCount - 1);
  last = std::clamp(link.ws.fields.LastGroup(), 0, kGroupCount - 1);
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

// The globals first in UploadAll and DownloadAll: a complete transfer of its own, run
// with the editor switched to the global page.
template <typename Transfer>
void GlobalsFirst(DeviceLink& link, bool upload, Transfer transfer) {
  if (!AskGlobals(link, upload)) return;
  const int page = link.view.CurrentPage();
  link.view.SetCurrentPage(kGlobalPage);
  transfer(link);
  link.view.SetCurrentPage(page);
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
  return link.ws.reporter.Show(text, "Info", MessageButtons::YesNo, MessageIcon::Question) ==
         MessageAnswer::Yes;
}

void ConnectDevice(DeviceLink& link) {
  int inId = -1, outId = -1;
  if (!TransferDeviceIds(link, inId, outId)) return;
  LinkState& st = link.state;
  st.cancelRequested = false;
  st.transferBusy = true;
  st.connected = false;
  for (const DeviceField f : {DeviceField::Firmware, DeviceField::Hardware, DeviceField::Year,
                              DeviceField::Month, DeviceField::Serial})
    link.panel.SetDeviceField(f, "-");
  link.view.UpdateBusyState();
  if (OpenPorts(link, inId, outId)) {
    Flash(link);
    SysExFrame frame;
    BuildDeviceInfoRead(frame);
    Send(link, frame);
    // The answer lands in a buffer of its own: deviceInfo changes only with a valid one.
    std::array<uint8_t, kDeviceInfoSize> info{};
    const LinkResult r = Await(link, WaitKind::DeviceInfo, {nullptr, info.data(), info.size()},
                               true, kAddressDeviceInfo, 0);
    if (IsFailure(r)) {
      ReportLinkError(link.ws.reporter, r);
    } else {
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
      link.ws.editor.hardwareVersion = Version{info[2], info[3]};
      link.panel.SelectVersionChoices(fw, hw);
      link.settings.WriteString(key::kOfflineFwVersion, fw);
      link.settings.WriteString(key::kOfflineHwVersion, hw);
      st.connected = true;
      st.offline = false;
      NewFirmwareNotice(link.ws);
      link.ws.fields.ShowCurrentControl();
      link.panel.ApplyHardwareDesign();
    }
    ClosePorts(link);
  }
  st.transferBusy = false;
  link.view.UpdateBusyState();
  link.ws.progress.SetGaugeValue(0);
}

void SelectDeviceGroup(DeviceLink& link) {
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
  if (link.view.Options().syncGroups && link.state.connected) SelectDeviceGroup(link);
}

namespace {

// A frame the builder refused although the control passed its check (a string longer
// than a frame holds, without MIDI delay, classifies as usable): without this report the
// loop that called would stop with no word about why.
int Refused(DeviceLink& link) {
  ReportLinkError(link.ws.reporter, LinkResult::InvalidRequest);
  return kRefused;
}

}  // namespace

int DownloadControl(DeviceLink& link, bool showProgress, bool lcdAllowed) {
  if (link.state.cancelRequested) return 0;
  const TransferOptions opt = link.view.Options();
  const int c = link.ws.editor.currentControl;
  const int g = FrameGroup(link.ws.editor.currentGroup, c);
  if (!opt.ignoreMidiProg) {
    const ControlRecord& record = RecordAt(link.ws.library, g, c);
    if (ClassifyRecord(record, c) == kCheckUndefined && !opt.progUndef) return 0;
    Flash(link);
    SysExFrame frame;
    if (BuildRecordWrite(frame, c, g, record) == kRefused) return Refused(link);
    Send(link, frame);
    const LinkResult r = Await(link, WaitKind::RecordWriteAck, {}, showProgress, c, g);
    if (r != LinkResult::Accepted) ReportLinkError(link.ws.reporter, r);
  }
  // Cancel pressed during the record's wait: that wait was the one reported.
  if (link.state.cancelRequested) return 0;
  if (!opt.ignoreLcdProg && lcdAllowed) {
    const std::string& text = LcdTextAt(link.ws.library, g, c);
    if ((text.empty() || text[0] == '\0') && !opt.progUndef) return 0;
    Flash(link);
    SysExFrame frame;
    if (BuildLcdWrite(frame, c, g, text) == kRefused) return Refused(link);
    Send(link, frame);
    const LinkResult r = Await(link, WaitKind::LcdWriteAck, {}, showProgress, c, g);
    if (r != LinkResult::Accepted) ReportLinkError(link.ws.reporter, r);
  }
  link.ws.progress.SetGaugeValue(0);
  return 0;
}

int UploadControl(DeviceLink& link, bool showProgress, bool lcdAllowed) {
  if (link.state.cancelRequested) return 0;
  const TransferOptions opt = link.view.Options();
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
      Await(link, WaitKind::RecordData, toLibrary, showProgress, c, g);
    }
  }
  if (!opt.ignoreLcdProg && lcdAllowed && !refused && !link.state.cancelRequested) {
    Flash(link);
    SysExFrame frame;
    if (BuildLcdRead(frame, c, g) == kRefused) {
      refused = true;
    } else {
      Send(link, frame);
      Await(link, WaitKind::LcdData, toLibrary, showProgress, c, g);
    }
  }
  if (refused) {
    ReportLinkError(link.ws.reporter, LinkResult::InvalidRequest);
    link.ws.progress.SetGaugeValue(0);
    return kRefused;
  }
  const int code = CheckControl(link.ws, g, c);
  link.ws.editor.modified = true;
  if (showProgress) link.ws.fields.ShowCurrentControl();
  link.ws.progress.SetGaugeValue(0);
  return code;
}

namespace {

// The selected transfers: the globals on a global page, else each selected control.
template <typename PerControl, typename Globals>
void SelectedTransfer(DeviceLink& link, PerControl perControl, Globals globals) {
  EditorState& ed = link.ws.editor;
  FrameOptions opt;
  opt.gaugeRange = static_cast<int>(ed.selection.size());
  RunTransfer(link, opt, [&] {
    if (OnGlobalPage(link)) {
      globals(link);
      return;
    }
    link.view.ShowGroupRangeWarning();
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

}  // namespace

void DownloadSelected(DeviceLink& link) {
  SelectedTransfer(
      link,
      [&link](int c) {
        return IsUsable(CheckControl(link.ws, link.ws.editor.currentGroup, c)) &&
               IsUsable(DownloadControl(link, false, IsGroupControl(c)));
      },
      DownloadGlobals);
}

void UploadSelected(DeviceLink& link) {
  SelectedTransfer(
      link, [&link](int c) { return IsUsable(UploadControl(link, false, IsGroupControl(c))); },
      UploadGlobals);
  link.ws.editor.modified = true;
}

namespace {

// The "all" transfers: the transport records (when the range starts at group 0), then
// controls 5..66 of every group of the range.
template <typename Transport, typename Group>
void AllTransfer(DeviceLink& link, Transport transport, Group groupControl) {
  EditorState& ed = link.ws.editor;
  int first = 0, last = 0;
  GroupRange(link, first, last);
  FrameOptions opt;
  opt.gaugeRange = (last - first) * kGroupControlCount + kControlCount;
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
    for (int g = first; g <= last && !cancel; ++g)
      for (int c = kFirstGroupControl; c <= kLastControl && !cancel; ++c) {
        ed.currentGroup = g;
        ed.currentControl = c;
        link.ws.progress.SetGaugeValue(counter);
        link.ws.progress.ShowTransferControl(c);
        link.ws.progress.ShowTransferGroup(g);
        if (!groupControl(c)) cancel = true;
        ++counter;
      }
  });
}

}  // namespace

void UploadAll(DeviceLink& link) {
  if (!DevicesAvailable(link)) return;  // one message, not one per transfer
  GlobalsFirst(link, true, UploadSelected);
  EditorState& ed = link.ws.editor;
  const int rememberedControl = ed.currentControl, rememberedGroup = ed.currentGroup;
  link.view.ShowGroupRangeWarning();
  AllTransfer(
      link,
      [&link](int c) {
        return IsUsable(UploadControl(link, false, false)) && IsUsable(CheckControl(link.ws, 0, c));
      },
      [&link](int) { return IsUsable(UploadControl(link, false, true)); });
  ed.modified = true;
  ed.currentGroup = rememberedGroup;
  ed.currentControl = rememberedControl;
  link.ws.fields.CurrentControlChanged();
}

void DownloadAll(DeviceLink& link) {
  if (!DevicesAvailable(link)) return;  // one message, not one per transfer
  GlobalsFirst(link, false, DownloadSelected);
  EditorState& ed = link.ws.editor;
  const int rememberedControl = ed.currentControl, rememberedGroup = ed.currentGroup;
  link.view.ShowGroupRangeWarning();
  const auto perControl = [&link](int c, bool lcd) {
    return IsUsable(CheckControl(link.ws, link.ws.editor.currentGroup, c)) &&
           IsUsable(DownloadControl(link, false, lcd));
  };
  AllTransfer(
      link, [&](int c) { return perControl(c, false); },
      [&](int c) { return perControl(c, true); });
  ed.currentGroup = rememberedGroup;
  ed.currentControl = rememberedControl;
  link.ws.fields.ShowCurrentControl();
}

namespace {

// One global write with the sleep after it; after the first refusal nothing more is
// sent, but the sleeps still run (the device's pacing does not depend on them then).
struct GlobalWriter {
  DeviceLink& link;
  bool stopped = false;

  void Write(int address, const uint8_t* data, size_t size, int group, int sleepMs) {
    if (!stopped) {
      Flash(link);
      SysExFrame frame;
      if (BuildGlobalWrite(frame, address, data, size, group) == kRefused) {
        // A value the device cannot take (a group name outside printable ASCII, a byte
        // above 127) ends the globals here; say so once rather than stop in silence.
        stopped = true;
        ReportLinkError(link.ws.reporter, LinkResult::InvalidRequest);
      } else {
        Send(link, frame);
      }
    }
    link.clock.SleepMs(sleepMs);
  }
  void WriteByte(int address, int sleepMs) {
    Write(address, &link.ws.library.globals.bytes[address], 1, link.ws.editor.currentGroup,
          sleepMs);
  }
  void WriteCurveHalf(int address, int sleepMs) {
    const int curve = address < kAddressCurve2Low ? 0 : 1;
    const int half = (address - kAddressCurve1Low) % 2;
    Write(address, link.ws.library.userCurves[curve].data() + half * kCurveHalf, kCurveHalf,
          link.ws.editor.currentGroup, sleepMs);
  }
};

}  // namespace

void DownloadGlobals(DeviceLink& link) {
  GlobalWriter w{link};
  const Version fw = link.ws.editor.firmwareVersion;
  w.WriteByte(5, 150);
  for (int g = 0; g < kGroupCount; ++g) {
    // The name up to its first NUL, at most 14 characters.
    const std::string& name = link.ws.library.groupNames[g];
    const size_t n = std::min(name.find('\0'), static_cast<size_t>(kGroupNameLength));
    w.Write(kAddressGroupName, reinterpret_cast<const uint8_t*>(name.data()),
            std::min(n, name.size()), g, 100);
  }
  for (const int address : {0, 3, 4, kAddressTempo, 11}) w.WriteByte(address, 100);
  if (UsesOperatingMode(fw)) w.WriteByte(33, 100);
  w.WriteByte(1, 100);
  w.WriteCurveHalf(36, 100);
  w.WriteCurveHalf(37, 100);
  w.WriteCurveHalf(38, 100);
  w.WriteCurveHalf(39, 150);
  if (UsesSmpteByte(fw)) w.WriteByte(34, 100);
}

namespace {

struct GlobalReader {
  DeviceLink& link;
  bool stopped = false;
  LinkResult last = LinkResult::Nothing;

  LinkResult Read(int address, int group, uint8_t* dest, size_t size) {
    if (stopped) return LinkResult::InvalidRequest;
    Flash(link);
    SysExFrame frame;
    if (BuildGlobalRead(frame, address, group) == kRefused) {
      stopped = true;
      return LinkResult::InvalidRequest;
    }
    Send(link, frame);
    last = Await(link, WaitKind::GlobalData, {nullptr, dest, size}, true, address, group);
    return last;
  }
  void ReadByte(int address) {
    Read(address, link.ws.editor.currentGroup, &link.ws.library.globals.bytes[address], 1);
  }
  void ReadCurveHalf(int address) {
    const int curve = address < kAddressCurve2Low ? 0 : 1;
    const int half = (address - kAddressCurve1Low) % 2;
    Read(address, link.ws.editor.currentGroup,
         link.ws.library.userCurves[curve].data() + half * kCurveHalf, kCurveHalf);
  }
};

}  // namespace

void UploadGlobals(DeviceLink& link) {
  GlobalReader r{link};
  const Version fw = link.ws.editor.firmwareVersion;
  r.ReadByte(5);
  for (int g = 0; g < kGroupCount; ++g) {
    char name[kGroupNameLength];
    if (!IsFailure(r.Read(kAddressGroupName, g, reinterpret_cast<uint8_t*>(name), sizeof name)))
      link.ws.library.groupNames[g].assign(name, sizeof name);
  }
  for (const int address : {0, 3, 4, kAddressTempo, 11}) r.ReadByte(address);
  if (UsesOperatingMode(fw)) r.ReadByte(33);
  r.ReadByte(1);
  r.ReadCurveHalf(36);
  for (const int address : {37, 38, 39}) {
    link.clock.SleepMs(10);
    r.ReadCurveHalf(address);
  }
  if (UsesSmpteByte(fw)) r.ReadByte(34);
  if (!r.stopped && r.last != LinkResult::InvalidRequest) link.view.ShowGlobalParameters();
  link.ws.editor.modified = true;
}

}  // namespace krv
