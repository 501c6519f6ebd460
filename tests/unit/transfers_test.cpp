#include "device/transfers.h"

#include <gtest/gtest.h>

#include <random>

#include "device/answer_wait.h"
#include "link_fixture.h"

namespace krv {
namespace {

const char* const kNoAnswer = "No answer received";
const char* const kBadAck = "Bad Acknoledge received";
const char* const kBadAnswer = "Invalid answer received";

TEST(Connect, ReadsTheIdentity) {
  const struct {
    Version firmware;
    bool notice;
  } cases[] = {{{1, 7}, true}, {{1, 8}, false}};
  for (const auto& c : cases) {
    LinkFixture f;
    f.emu.identity.firmware = c.firmware;
    f.emu.identity.hardware = {1, 2};
    f.emu.identity.year = 2011;
    f.emu.identity.month = 3;
    f.emu.identity.serial = {4, 0, 7, 1, 9};
    ConnectDevice(f.link);
    EXPECT_TRUE(f.state.connected);
    EXPECT_EQ(f.panel.fields,
              (std::array<std::string, 5>{c.firmware.Text(), "1.2", "2011", "03", "4-0719"}));
    EXPECT_EQ(f.ed.firmwareVersion, c.firmware);
    EXPECT_EQ(f.ed.hardwareVersion, (Version{1, 2}));
    EXPECT_EQ(f.panel.firmwareChoice, c.firmware.Text());
    EXPECT_EQ(f.settings.strings.at("Offline_Fw_Version"), c.firmware.Text());
    EXPECT_EQ(f.settings.strings.at("Offline_Hw_Version"), "1.2");
    EXPECT_EQ(f.reporter.messages.size(), c.notice ? 1u : 0u);
    EXPECT_EQ(f.panel.designApplied, 1);
    EXPECT_EQ(f.emu.received.at(0), (std::vector<uint8_t>{0xF0, 0x00, 0x20, 0x4F, 0x00, 0x01, 0x30,
                                                          0x0B, 0x7F, 0x00, 0xF7}));
    EXPECT_TRUE(f.PortsClosed());
    EXPECT_FALSE(f.state.transferBusy);
  }
}

TEST(Connect, SilentDeviceIsReportedOnceAndStaysUnconnected) {
  LinkFixture f;
  f.emu.steadyFault = EmulatorFault::Silence;
  ConnectDevice(f.link);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{kNoAnswer}));
  EXPECT_EQ(f.reporter.messages[0].caption, "KRV MIDI Error");
  EXPECT_FALSE(f.state.connected);
  EXPECT_EQ(f.panel.Field(DeviceField::Firmware), "-");
  EXPECT_EQ(f.state.deviceInfo, (std::array<uint8_t, kDeviceInfoSize>{}));
  EXPECT_TRUE(f.PortsClosed());
}

TEST(SelectDeviceGroup, SendsTheGroupSelectionWhenSyncedAndConnected) {
  const struct { bool sync, connected; } off[] = {{false, true}, {true, false}};
  for (const auto& c : off) {
    LinkFixture f;
    f.ed.inputs.transfer.syncGroups = c.sync;
    f.state.connected = c.connected;
    SyncDeviceGroup(f.link);
    EXPECT_TRUE(f.emu.received.empty());
  }
  LinkFixture f;
  f.ed.currentGroup = 5;
  f.state.connected = true;
  SyncDeviceGroup(f.link);
  ASSERT_EQ(f.emu.received.size(), 1u);
  EXPECT_EQ(f.emu.received[0], (std::vector<uint8_t>{0xF0, 0x00, 0x20, 0x4F, 0x00, 0x01, 0x00, 0x01,
                                                     0x07, 0x05, 0x05, 0xF7}));
  EXPECT_EQ(f.emu.currentGroup, 5);
  EXPECT_EQ(f.clock.yields, 0);  // nothing is awaited
  EXPECT_EQ(f.fields.shows, 0);
  EXPECT_TRUE(f.PortsClosed());
}

TEST(AllTransfers, DownloadAllThenUploadAllLeaveLibraryAndDeviceIdentical) {
  LinkFixture f;
  f.ed.firmwareVersion = {1, 8};
  LoadDefault(f.lib, f.ed);
  f.lib.globals.setTempo(100);
  f.lib.userCurves[1][127] = 5;
  f.lib.groupNames[3] = "Drums";
  LcdTextAt(f.lib, 20, 66) = "last one";
  const Library original = f.lib;

  DownloadAll(f.link);  // the question is answered Yes: globals too
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{
                           "Click YES button to also Download Global & Realtime parameters in "
                           "addition to all assignments\notherwise click NO"}));
  EXPECT_EQ(f.emu.memory, AsOnDevice(original));
  EXPECT_EQ(f.lib, original);
  EXPECT_TRUE(f.PortsClosed());
  // Both indicators flash before every request; the gauge ends at 0.
  EXPECT_EQ(f.progress.flashes, 2 * static_cast<int>(f.emu.received.size()));
  EXPECT_EQ(f.progress.value, 0);
  EXPECT_EQ(f.view.busyUpdates, 4);  // the globals' transfer, then the controls'

  f.lib = Library{};
  f.reporter.messages.clear();
  const size_t sent = f.emu.received.size();
  UploadAll(f.link);
  EXPECT_EQ(f.reporter.messages.size(), 1u);  // the question only
  EXPECT_EQ(f.lib, f.emu.memory);
  // 1307 control steps: 5 transport records, then record and LCD of 62 controls in 21
  // groups; the globals, each read twice: 5, 21 names, 0 3 4 32 11 33 1, four curve
  // halves, 34.
  EXPECT_EQ(f.emu.received.size() - sent, 5u + 2u * 62u * 21u + 2u * (1u + 21u + 7u + 4u + 1u));
  EXPECT_TRUE(f.ed.Modified());
  EXPECT_EQ(f.ed.currentControl, kDefaultControlIndex);
  EXPECT_TRUE(f.PortsClosed());
  EXPECT_FALSE(f.state.transferBusy);
  // Download All's and Upload All's globals went in a phase of their own, each ended (the
  // editor shows the global page meanwhile); the page the user chose stays what the
  // commands go by.
  EXPECT_EQ(f.progress.endedPhases,
            (std::vector<TransferPhase>{TransferPhase::Globals, TransferPhase::Globals}));
  EXPECT_EQ(f.ed.inputs.page, PageKind::Assignments);
}

TEST(AllTransfers, IgnoreOptionsSendNoControlFramesButStillCheck) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  RecordAt(f.lib, 20, 66).setMidiLength(0);  // the very last control is broken
  f.ed.inputs.transfer.ignoreMidiProg = true;
  f.ed.inputs.transfer.ignoreLcdProg = true;
  f.reporter.answers = {MessageAnswer::No};
  DownloadAll(f.link);
  EXPECT_TRUE(f.emu.received.empty());
  EXPECT_EQ(f.view.groupWarnings, 0);         // stopped before the transfer began
  ASSERT_EQ(f.reporter.messages.size(), 2u);  // the question, then the check's report
  EXPECT_EQ(f.reporter.messages[1].caption, "Parameter check");
}

// Download All with the globals checks everything it will write before its first frame:
// one bad value anywhere, and the device is not touched.
TEST(AllTransfers, NothingIsWrittenWhenAnythingWouldBeRefused) {
  const struct {
    const char* what;
    Version firmware;
    void (*spoil)(Library&);
    const char* text;
  } cases[] = {
      {"the last control's string beyond 21 bytes", kLatestFirmware,
       [](Library& lib) { RecordAt(lib, 20, 66).setMidiLength(30); },
       "Group 20 - Control 66\nMIDI string lenght is out of range (1-21)"},
      {"Mackie for firmware 1.2",
       {1, 2},
       [](Library& lib) { lib.globals.setOperatingMode(2); },
       "operatingMode 2: out of range (firmware 1.2 has no operatingMode: 0 only)"},
      {"an operating mode 1.8 lacks", kLatestFirmware,
       [](Library& lib) { lib.globals.setOperatingMode(9); },
       "operatingMode 9: out of range (firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, "
       "User, Logic))"},
      {"a group name with a line break", kLatestFirmware,
       [](Library& lib) { lib.groupNames[20] = "Drums\nBass"; },
       "groups[20].name \"Drums\\nBass\": out of range (at most 14 characters from space to ~)"},
      {"a curve value above 127", kLatestFirmware,
       [](Library& lib) { lib.userCurves[1][127] = 200; },
       "curves[1][127] 200: out of range (0 to 127)"},
      {"bit 7 of a global byte", kLatestFirmware,
       [](Library& lib) { lib.globals.bytes[3] |= 0x80; },
       "globals byte 3 156: out of range (a byte the device is sent takes 0 to 127)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture f;
    f.ed.firmwareVersion = c.firmware;
    LoadDefault(f.lib, f.ed);
    c.spoil(f.lib);
    f.reporter.answers = {MessageAnswer::Yes};
    DownloadAll(f.link);
    EXPECT_TRUE(f.emu.received.empty());
    ASSERT_EQ(f.reporter.messages.size(), 2u);  // the question, then the check's report
    EXPECT_EQ(f.reporter.messages[1].caption, "Parameter check");
    EXPECT_EQ(f.reporter.messages[1].text, c.text);
    EXPECT_TRUE(f.PortsClosed());
    EXPECT_FALSE(f.state.transferBusy);
  }
}

TEST(AllTransfers, GroupRangeLimitsTheSteps) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  f.ed.inputs.firstGroup = 3;
  f.ed.inputs.lastGroup = 4;
  f.reporter.answers = {MessageAnswer::No};
  DownloadAll(f.link);
  EXPECT_EQ(f.emu.received.size(), 2u * 62u * 2u);  // no transport records
  EXPECT_EQ(f.progress.range, 1 * 62 + 67);
  EXPECT_EQ(f.emu.memory.controls[3], f.lib.controls[3]);
  EXPECT_NE(f.emu.memory.controls[2], f.lib.controls[2]);
}

// The tool follows an "all" transfer by the parts the core says it starts: the globals
// only when they go (and then first), the controls only when the globals did not fail.
TEST(AllTransfers, SayEachPartAsItStarts) {
  using P = TransferPhase;
  const struct {
    const char* what;
    void (*transfer)(DeviceLink&);
    MessageAnswer globals;
    bool silent;
    std::vector<P> phases;
  } cases[] = {
      {"download with globals", DownloadAll, MessageAnswer::Yes, false, {P::Globals, P::Controls}},
      {"download without", DownloadAll, MessageAnswer::No, false, {P::Controls}},
      {"upload with globals", UploadAll, MessageAnswer::Yes, false, {P::Globals, P::Controls}},
      {"upload without", UploadAll, MessageAnswer::No, false, {P::Controls}},
      {"globals failed", UploadAll, MessageAnswer::Yes, true, {P::Globals}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    f.ed.inputs.firstGroup = f.ed.inputs.lastGroup = 3;
    if (c.silent) f.emu.steadyFault = EmulatorFault::Silence;
    f.reporter.answers = {c.globals};
    c.transfer(f.link);
    EXPECT_EQ(f.progress.phases, c.phases);
  }
}

// Every message of the link says what kind it is; the tool counts and words them by that.
TEST(Messages, TheLinkSaysTheKindOfEach) {
  const struct {
    const char* what;
    void (*run)(LinkFixture&);
    std::vector<MessageKind> kinds;
  } cases[] = {
      {"the globals question",
       [](LinkFixture& f) {
         f.reporter.answers = {MessageAnswer::No};
         DownloadAll(f.link);
       },
       {MessageKind::Question}},
      {"a silent device",
       [](LinkFixture& f) {
         f.emu.steadyFault = EmulatorFault::Silence;
         ConnectDevice(f.link);
       },
       {MessageKind::LinkFailure}},
      {"no MIDI output",
       [](LinkFixture& f) {
         f.devices.out = MidiDeviceTable{};
         DownloadSelected(f.link);
       },
       {MessageKind::MidiFailure}},
      {"a control that cannot go",
       [](LinkFixture& f) {
         RecordAt(f.lib, 0, 6).setMidiLength(0);
         f.ed.selection = {6};
         DownloadSelected(f.link);
       },
       {MessageKind::CheckFailure}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    c.run(f);
    std::vector<MessageKind> kinds;
    for (const auto& m : f.reporter.messages) kinds.push_back(m.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(SelectedTransfers, UndefinedRecordsFollowProgUndef) {
  for (const bool progUndef : {false, true}) {
    LinkFixture f;  // an empty library: every record undefined, every text empty
    f.ed.inputs.transfer.progUndef = progUndef;
    f.ed.selection = {5};
    DownloadSelected(f.link);
    if (progUndef) {
      ASSERT_EQ(f.emu.received.size(), 2u);
      EXPECT_EQ(LcdTextAt(f.emu.memory, 0, 5), std::string(16, ' '));
    } else {
      EXPECT_TRUE(f.emu.received.empty());
    }
    EXPECT_TRUE(f.reporter.messages.empty());
  }
}

// A transport button selected while another group is shown is still transferred.
TEST(SelectedTransfers, TransportButtonsInAnyGroup) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  f.ed.currentGroup = 5;
  f.ed.selection = {2, 7};
  DownloadSelected(f.link);
  EXPECT_TRUE(f.reporter.messages.empty());
  EXPECT_EQ(f.emu.received.size(), 3u);  // the record of 2; record and LCD of 7
  EXPECT_EQ(f.emu.received[0][9], 0);    // group byte
  EXPECT_EQ(f.emu.memory.transport[2], f.lib.transport[2]);
  EXPECT_EQ(RecordAt(f.emu.memory, 5, 7), RecordAt(f.lib, 5, 7));

  f.emu.memory.transport[2].setMaxValue(64);
  UploadSelected(f.link);
  EXPECT_TRUE(f.reporter.messages.empty());
  EXPECT_EQ(f.lib.transport[2], f.emu.memory.transport[2]);
}

// Control 6 cannot go: the loop stops there after exactly one message saying why.
TEST(SelectedTransfers, UnsendableControlStopsTheTransferBeforeItsFirstFrame) {
  const struct {
    void (*breakRecord)(ControlRecord&);
    const char* caption;
  } cases[] = {
      {[](ControlRecord& r) { r.setMinValue(100), r.setMaxValue(10); }, "min above max"},
      // A long string without delay passes the rules after it, but not beyond 21 bytes.
      {[](ControlRecord& r) { r.setMidiLength(22), r.setMidiDelay(0); }, "22 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    c.breakRecord(RecordAt(f.lib, 0, 6));
    f.ed.selection = {5, 6, 7};
    f.ed.currentControl = 7;
    DownloadSelected(f.link);
    // Every selected control is checked before the first frame: nothing went out, and
    // the check showed the control it stopped at.
    EXPECT_TRUE(f.emu.received.empty());
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    EXPECT_EQ(f.reporter.messages[0].caption, "Parameter check");
    EXPECT_EQ(f.ed.currentControl, 6);
    EXPECT_FALSE(f.state.cancelRequested);
    EXPECT_TRUE(f.PortsClosed());
  }
}

// A silent device: the first wait runs out, is reported once, and nothing more is asked
// of the device, in either direction.
TEST(SelectedTransfers, SilentDeviceEndsTheTransferAtTheFirstWaitWithOneReport) {
  for (const bool upload : {true, false}) {
    SCOPED_TRACE(upload);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    const Library before = f.lib;
    f.emu.steadyFault = EmulatorFault::Silence;
    f.ed.selection = {5, 6, 7};
    upload ? UploadSelected(f.link) : DownloadSelected(f.link);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{kNoAnswer});
    EXPECT_EQ(f.emu.received.size(), 1u);
    EXPECT_GE(f.clock.sleptUs, int64_t{kAnswerTimeoutTicks} * kAnswerTickUs);
    EXPECT_LT(f.clock.sleptUs, int64_t{2 * kAnswerTimeoutTicks} * kAnswerTickUs);
    EXPECT_EQ(f.lib, before);
    EXPECT_FALSE(f.ed.Modified());  // nothing came from the device
    EXPECT_EQ(f.state.firstFailure, LinkResult::NoAnswer);
    EXPECT_FALSE(f.state.cancelRequested);
    EXPECT_TRUE(f.PortsClosed());
  }
}

TEST(SelectedTransfers, GlobalPageTransfersTheGlobals) {
  LinkFixture f;
  f.ed.firmwareVersion = {1, 5};  // without addresses 33 and 34
  LoadDefault(f.lib, f.ed);
  f.ed.inputs.page = PageKind::Globals;
  DownloadSelected(f.link);
  // 5, 21 names, 0 3 4 32 11, 1, four curve halves; nothing answered, fixed sleeps only.
  // Then each is read back twice, with the pauses of an upload before three curve halves.
  EXPECT_EQ(f.emu.received.size(), 3u * (1u + 21u + 5u + 1u + 4u));
  EXPECT_EQ(f.clock.sleptUs, (150 + 21 * 100 + 5 * 100 + 100 + 3 * 100 + 150 + 3 * 10) * 1000);
  EXPECT_EQ(f.emu.memory.globals, f.lib.globals);
  EXPECT_EQ(f.emu.memory.userCurves, f.lib.userCurves);
  EXPECT_EQ(f.view.groupWarnings, 0);

  f.lib.globals = GlobalParameters{};
  UploadSelected(f.link);
  EXPECT_EQ(f.lib.globals, f.emu.memory.globals);
  EXPECT_EQ(f.fields.globalShows, 1);
  EXPECT_TRUE(f.reporter.messages.empty());
}

// The globals against a device that hears nothing (upload: the first read times out) or
// a port that takes no frame (download: nothing answers to tell): one report, and the
// library's globals stay as they were.
TEST(SelectedTransfers, GlobalsThatDidNotGoThroughAreReportedOnce) {
  {
    LinkFixture f;
    f.ed.firmwareVersion = {1, 8};
    LoadDefault(f.lib, f.ed);
    const Library before = f.lib;
    f.ed.inputs.page = PageKind::Globals;
    f.emu.steadyFault = EmulatorFault::Silence;
    UploadSelected(f.link);
    EXPECT_EQ(f.emu.received.size(), 1u);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{kNoAnswer});
    EXPECT_EQ(f.reporter.messages[0].caption, "KRV MIDI Error");
    EXPECT_EQ(f.lib, before);
    EXPECT_EQ(f.fields.globalShows, 0);
    EXPECT_TRUE(f.PortsClosed());

    // One silent address among answered ones is enough: address 5 was read (twice),
    // the first name was not; nothing of what came is taken.
    f.reporter.messages.clear();
    f.emu.steadyFault = EmulatorFault::None;
    f.emu.memory.globals.setTempo(100);
    f.emu.nextFaults = {EmulatorFault::None, EmulatorFault::None, EmulatorFault::Silence};
    UploadSelected(f.link);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{kNoAnswer});
    EXPECT_EQ(f.lib, before);

    f.reporter.messages.clear();
    UploadSelected(f.link);
    EXPECT_TRUE(f.reporter.messages.empty());
    EXPECT_EQ(f.lib.globals, f.emu.memory.globals);
    EXPECT_EQ(f.fields.globalShows, 1);
  }
  {
    LinkFixture f;
    f.ed.firmwareVersion = {1, 8};
    LoadDefault(f.lib, f.ed);
    f.ed.inputs.page = PageKind::Globals;
    f.emu.failWrites = true;
    DownloadSelected(f.link);
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    EXPECT_EQ(f.reporter.messages[0].caption, "MIDI Error... !");
    EXPECT_FALSE(f.reporter.messages[0].text.empty());
    EXPECT_EQ(f.emu.memory.globals, GlobalParameters{});
    EXPECT_TRUE(f.PortsClosed());
  }
}

// A global answer has no checksum to catch a corrupted byte: every address is read
// twice and taken only when both answers agree and hold what the device can have.
// Anything else is one "Invalid answer received", and the library keeps all its globals
// (none of the addresses read before the fault is taken either).
TEST(SelectedTransfers, GlobalAnswersAreTakenOnlyWhenTwoReadsAgreeAndHold) {
  const Library device = [] {
    Library lib;
    EditorState ed;
    ed.firmwareVersion = {1, 8};
    LoadDefault(lib, ed);
    lib.globals.setTempo(100);
    lib.userCurves[0][5] = 9;
    return AsOnDevice(lib);
  }();
  const struct {
    const char* name;
    int at;  // the frame with the fault: 1, 2 read address 5; 3..44 the names; 45, 46: 0
    EmulatorFault fault;
    void (*spoil)(Library& memory);  // the device's memory holds what it cannot
    const char* report;              // null: the globals are taken
    size_t frames;
  } cases[] = {
      {"first read corrupted", 1, EmulatorFault::BadNibble, nullptr, kBadAnswer, 2},
      {"second read corrupted", 46, EmulatorFault::BadNibble, nullptr, kBadAnswer, 46},
      {"a group name with a control character", 0, EmulatorFault::None,
       [](Library& m) { m.groupNames[2] = "Bad\x01name     "; }, kBadAnswer, 2 + 6},
      // An operating mode the firmware does not have; the device holds it all the same.
      {"a value out of range", 0, EmulatorFault::None,
       [](Library& m) { m.globals.setOperatingMode(9); }, kBadAnswer, 2 + 42 + 5 * 2 + 2},
      {"a curve value above 127", 0, EmulatorFault::None,
       [](Library& m) { m.userCurves[1][70] = 200; }, kBadAnswer, 2 * (1 + 21 + 7 + 4)},
      // The checksum slot of a global answer is not read: a wrong one changes nothing.
      {"wrong checksum slot", 1, EmulatorFault::WrongChecksum, nullptr, nullptr,
       2 * (1 + 21 + 7 + 4 + 1)},
      {"foreign traffic", 2, EmulatorFault::ForeignTraffic, nullptr, nullptr,
       2 * (1 + 21 + 7 + 4 + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    f.ed.firmwareVersion = {1, 8};
    const Library before = f.lib;
    f.emu.memory = device;
    if (c.spoil) c.spoil(f.emu.memory);
    if (c.at > 0) {
      f.emu.nextFaults.assign(static_cast<size_t>(c.at - 1), EmulatorFault::None);
      f.emu.nextFaults.push_back(c.fault);
    }
    f.ed.inputs.page = PageKind::Globals;
    UploadSelected(f.link);
    EXPECT_EQ(f.emu.received.size(), c.frames);
    if (c.report) {
      EXPECT_EQ(f.Texts(), std::vector<std::string>{c.report});
      EXPECT_EQ(f.reporter.messages[0].caption, "KRV MIDI Error");
      EXPECT_EQ(f.lib, before);
      EXPECT_EQ(f.fields.globalShows, 0);
    } else {
      EXPECT_TRUE(f.reporter.messages.empty());
      EXPECT_EQ(f.lib.globals, device.globals);
      EXPECT_EQ(f.lib.userCurves, device.userCurves);
      EXPECT_EQ(f.lib.groupNames, device.groupNames);
      EXPECT_EQ(f.fields.globalShows, 1);
    }
    EXPECT_TRUE(f.PortsClosed());
  }
}

// The device information is a global answer without a checksum too: a corrupted one
// would connect with a wrong firmware (the check and the frames follow it) or serial (the
// image and backups of another device).
TEST(Connect, TheDeviceInformationIsTakenOnlyWhenTwoReadsAgreeAndHold) {
  const struct {
    const char* name;
    int at;  // the frame with the fault
    EmulatorFault fault;
    void (*spoil)(EmulatorIdentity& id);  // the device says what it cannot
    const char* report;                   // null: connected
  } cases[] = {
      {"first read corrupted", 1, EmulatorFault::BadNibble, nullptr, kBadAnswer},
      {"second read corrupted", 2, EmulatorFault::BadNibble, nullptr, kBadAnswer},
      {"a firmware of two digits", 0, EmulatorFault::None,
       [](EmulatorIdentity& id) {
         id.firmware = {17, 8};
       },
       kBadAnswer},
      {"month 13", 0, EmulatorFault::None, [](EmulatorIdentity& id) { id.month = 13; }, kBadAnswer},
      {"a serial digit of 10", 0, EmulatorFault::None,
       [](EmulatorIdentity& id) { id.serial[4] = 10; }, kBadAnswer},
      {"foreign traffic", 1, EmulatorFault::ForeignTraffic, nullptr, nullptr},
      {"firmware 1.2", 0, EmulatorFault::None,
       [](EmulatorIdentity& id) {
         id.firmware = {1, 2};
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    if (c.spoil) c.spoil(f.emu.identity);
    if (c.at > 0) {
      f.emu.nextFaults.assign(static_cast<size_t>(c.at - 1), EmulatorFault::None);
      f.emu.nextFaults.push_back(c.fault);
    }
    const EditorState before = f.ed;
    ConnectDevice(f.link);
    EXPECT_EQ(f.emu.received.size(), 2u);
    if (c.report) {
      EXPECT_EQ(f.Texts(), std::vector<std::string>{c.report});
      EXPECT_FALSE(f.state.connected);
      EXPECT_EQ(f.state.deviceInfo, (std::array<uint8_t, kDeviceInfoSize>{}));
      EXPECT_EQ(f.ed.firmwareVersion, before.firmwareVersion);
      EXPECT_EQ(f.panel.fields[static_cast<int>(DeviceField::Firmware)], "-");
    } else {
      EXPECT_TRUE(f.reporter.messages.empty() ||
                  f.reporter.messages[0].kind == MessageKind::Information);  // new firmware
      EXPECT_TRUE(f.state.connected);
      EXPECT_EQ(f.ed.firmwareVersion, f.emu.identity.firmware);
    }
    EXPECT_TRUE(f.PortsClosed());
  }
}

TEST(SelectedTransfers, GlobalsTheDeviceCannotTakeStopWithOneReport) {
  LinkFixture f;
  f.ed.firmwareVersion = {1, 5};
  LoadDefault(f.lib, f.ed);
  f.lib.groupNames[3] = "Caf\xE9";
  f.ed.inputs.page = PageKind::Globals;
  DownloadSelected(f.link);
  // Checked before the first frame: nothing went out.
  EXPECT_TRUE(f.emu.received.empty());
  ASSERT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_EQ(f.reporter.messages[0].text,
            "groups[3].name \"Caf\\xe9\": out of range (at most 14 characters from space to ~)");
  EXPECT_EQ(f.reporter.messages[0].caption, "Parameter check");
  EXPECT_TRUE(f.PortsClosed());
}

// Every fault the device can show, on one control downloaded and uploaded: a failed
// exchange reported exactly once and ending the transfer (the LCD step does not follow),
// and no record or text in the library changed by an answer that is not valid.
TEST(Faults, EachFaultReportedOnceAndNothingCorrupted) {
  const struct {
    EmulatorFault fault;
    std::vector<std::string> downloadReports;  // fault on the record write
    std::vector<std::string> uploadReports;    // fault on the record read
  } cases[] = {
      {EmulatorFault::Silence, {kNoAnswer}, {kNoAnswer}},
      {EmulatorFault::RefuseAck, {kBadAck}, {kNoAnswer}},
      {EmulatorFault::WrongChecksum, {kBadAck}, {kBadAnswer}},
      {EmulatorFault::BadNibble, {kBadAck}, {kBadAnswer}},
      {EmulatorFault::ForeignTraffic, {}, {}},
      {EmulatorFault::StaleFlood, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    const Library loaded = AsOnDevice(f.lib);
    f.emu.staleFloodSize = 10;
    f.ed.currentGroup = 4;
    f.ed.selection = {9};
    f.emu.nextFaults = {c.fault};
    DownloadSelected(f.link);
    EXPECT_EQ(f.Texts(), c.downloadReports);
    EXPECT_EQ(LcdTextAt(f.emu.memory, 4, 9) == LcdTextAt(loaded, 4, 9),
              c.downloadReports.empty());  // the LCD went unless the record failed
    LcdTextAt(f.emu.memory, 4, 9) = "on the device   ";

    // The device now holds other contents; the library's copy must change only
    // with a valid answer.
    f.reporter.messages.clear();
    ControlRecord& onDevice = RecordAt(f.emu.memory, 4, 9);
    onDevice.setMinValue(3);
    onDevice.setMaxValue(90);
    const ControlRecord before = RecordAt(f.lib, 4, 9);
    const std::string textBefore = LcdTextAt(f.lib, 4, 9);
    f.emu.nextFaults = {c.fault};
    UploadSelected(f.link);
    // A read that brought no valid answer ran out of time; one whose answer came damaged says
    // so.
    const bool uploadTakesRecord = c.uploadReports.empty();
    EXPECT_EQ(f.Texts(), c.uploadReports);
    EXPECT_EQ(RecordAt(f.lib, 4, 9), uploadTakesRecord ? onDevice : before);
    EXPECT_EQ(LcdTextAt(f.lib, 4, 9),
              uploadTakesRecord ? LcdTextAt(f.emu.memory, 4, 9) : textBefore);
    // Nothing but (4, 9) was touched by the foreign answers.
    EXPECT_EQ(RecordAt(f.lib, 3, 9), RecordAt(loaded, 3, 9));
    EXPECT_EQ(RecordAt(f.lib, 4, 10), RecordAt(loaded, 4, 10));
    EXPECT_TRUE(f.PortsClosed());
  }
}

// Cancel during a record's wait: the LCD step of that control does not start either.
TEST(Cancel, DuringARecordWaitSkipsTheLcdStep) {
  for (const bool upload : {false, true}) {
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    const Library before = f.lib;
    f.emu.steadyFault = EmulatorFault::Silence;
    f.ed.selection = {5, 6};
    f.clock.onYield = [&] {
      if (f.clock.yields == 10) CancelTransfer(f.link);
    };
    upload ? UploadSelected(f.link) : DownloadSelected(f.link);
    EXPECT_EQ(f.emu.received.size(), 1u) << upload;
    EXPECT_EQ(f.Texts(), upload ? std::vector<std::string>{} : std::vector<std::string>{kNoAnswer});
    EXPECT_EQ(f.lib, before);
    EXPECT_TRUE(f.PortsClosed());
  }
}

TEST(Cancel, EndsTheWaitReportsOnceAndStopsTheLoop) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  f.emu.steadyFault = EmulatorFault::Silence;
  f.reporter.answers = {MessageAnswer::No};
  int64_t pressedAt = -1;
  f.clock.onYield = [&] {
    if (f.clock.yields == 100) {
      CancelTransfer(f.link);
      pressedAt = f.clock.yields;
    }
  };
  DownloadAll(f.link);
  EXPECT_EQ(f.Texts().back(), kNoAnswer);
  EXPECT_EQ(f.reporter.messages.size(), 2u);  // the question, then one report
  EXPECT_EQ(f.emu.received.size(), 1u);       // the first record write only
  EXPECT_LE(f.clock.yields, pressedAt + 1);   // the wait ended within one tick
  EXPECT_FALSE(f.state.cancelRequested);
  EXPECT_FALSE(f.state.transferBusy);
  EXPECT_EQ(f.ed.currentControl, kDefaultControlIndex);
  EXPECT_TRUE(f.PortsClosed());
}

// 1000 and more exchanges with random faults, uploads and downloads mixed: the library
// only ever holds what a valid answer brought (the device's contents) or what it held
// before, and the first failed exchange of a transfer is reported exactly once.
TEST(Soak, RandomFaultsNeverCorruptTheLibrary) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  f.emu.staleFloodSize = 50;
  std::mt19937 rng(20261212);
  const EmulatorFault faults[] = {EmulatorFault::None,      EmulatorFault::Silence,
                                  EmulatorFault::RefuseAck, EmulatorFault::WrongChecksum,
                                  EmulatorFault::BadNibble, EmulatorFault::ForeignTraffic,
                                  EmulatorFault::StaleFlood};
  // What a fault on a write, and on a read, makes the transfer report.
  const auto writeReport = [&](EmulatorFault fault) -> std::vector<std::string> {
    if (fault == EmulatorFault::Silence) return {kNoAnswer};
    if (fault == EmulatorFault::RefuseAck || fault == EmulatorFault::WrongChecksum ||
        fault == EmulatorFault::BadNibble)
      return {kBadAck};
    return {};
  };
  const auto readReport = [&](EmulatorFault fault) -> std::vector<std::string> {
    if (fault == EmulatorFault::ForeignTraffic || fault == EmulatorFault::StaleFlood ||
        fault == EmulatorFault::None)
      return {};
    if (fault == EmulatorFault::WrongChecksum || fault == EmulatorFault::BadNibble)
      return {kBadAnswer};
    return {kNoAnswer};
  };
  // The first failure only: the transfer ends there.
  const auto first = [](std::vector<std::string> a, std::vector<std::string> b) {
    return a.empty() ? b : a;
  };
  // The device holds a variant of the library: other ranges and texts.
  DownloadAll(f.link);
  for (int g = 0; g < kGroupCount; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      RecordAt(f.emu.memory, g, c).setMaxValue(100);
      LcdTextAt(f.emu.memory, g, c) = "device  text    ";
    }
  int exchanges = 0, taken = 0, kept = 0;
  while (exchanges < 1000) {
    const int g = static_cast<int>(rng() % kGroupCount);
    const int c = kFirstGroupControl + static_cast<int>(rng() % kGroupControlCount);
    f.ed.currentGroup = g;
    f.ed.selection = {c};
    const ControlRecord libBefore = RecordAt(f.lib, g, c);
    const std::string textBefore = LcdTextAt(f.lib, g, c);
    const EmulatorFault recordFault = faults[rng() % 7], lcdFault = faults[rng() % 7];
    f.emu.nextFaults = {recordFault, lcdFault};
    f.reporter.messages.clear();
    const size_t sent = f.emu.received.size();
    if (rng() % 4 == 0) {
      DownloadSelected(f.link);
      EXPECT_EQ(f.Texts(), first(writeReport(recordFault), writeReport(lcdFault)));
      EXPECT_EQ(RecordAt(f.lib, g, c), libBefore);
      EXPECT_EQ(LcdTextAt(f.lib, g, c), textBefore);
    } else {
      UploadSelected(f.link);
      EXPECT_EQ(f.Texts(), first(readReport(recordFault), readReport(lcdFault)));
      const ControlRecord& now = RecordAt(f.lib, g, c);
      const ControlRecord& device = RecordAt(f.emu.memory, g, c);
      EXPECT_TRUE(now == libBefore || now == device);
      if (libBefore != device) ++(now == device ? taken : kept);
      const std::string& text = LcdTextAt(f.lib, g, c);
      EXPECT_TRUE(text == textBefore || text == LcdTextAt(f.emu.memory, g, c));
    }
    exchanges += static_cast<int>(f.emu.received.size() - sent);
    EXPECT_TRUE(f.PortsClosed());
  }
  EXPECT_GT(taken, 0);  // both outcomes occurred
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// The "all" transfers end at the first failed exchange: one wait of a silent device, one
// report, no further frame; a wait ended by Cancel is no failure of the device.
TEST(StopAtFirstFailure, EndsTheTransferAtTheFirstFailedExchange) {
  for (const bool upload : {false, true}) {
    SCOPED_TRACE(upload);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    f.reporter.answers = {MessageAnswer::No};
    f.emu.nextFaults = {EmulatorFault::None, EmulatorFault::Silence};
    upload ? UploadAll(f.link) : DownloadAll(f.link);
    EXPECT_EQ(f.emu.received.size(), 2u);
    EXPECT_EQ(f.state.firstFailure, LinkResult::NoAnswer);
    EXPECT_EQ(f.Texts().size(), 2u);  // the question, and the report
    EXPECT_EQ(f.Texts().back(), kNoAnswer);
    EXPECT_FALSE(f.state.cancelRequested);
    EXPECT_TRUE(f.PortsClosed());
  }
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  f.emu.steadyFault = EmulatorFault::Silence;
  f.ed.selection = {5, 6};
  f.clock.onYield = [&] {
    if (f.clock.yields == 10) CancelTransfer(f.link);
  };
  UploadSelected(f.link);
  EXPECT_EQ(f.state.firstFailure, LinkResult::Accepted);
  EXPECT_FALSE(f.state.failed);
  EXPECT_TRUE(f.reporter.messages.empty());
}

}  // namespace
}  // namespace krv
