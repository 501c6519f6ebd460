// The image of what the device holds: kept by every transfer, used by Download changes,
// backed up before every overwriting transfer, and never trusted when damaged.

#include "device/device_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

#include "device/emulator_memory.h"
#include "device/transfers.h"
#include "file_test_support.h"
#include "files/library_file.h"
#include "link_fixture.h"
#include "model/defaults.h"
#include "model/device_text.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

// A connected device whose images live in a temporary state folder.
struct ImageFixture : LinkFixture {
  TempDir dir;

  ImageFixture() {
    state.image.stateFolder = dir.Path();
    ed.firmwareVersion = {1, 8};
    Connect();
    LoadDefault(lib, ed);
  }
  void Connect() {
    ConnectDevice(link);
    reporter.messages.clear();
  }
  std::string Serial() const { return DeviceSerialText(state.deviceInfo); }
  ImageLoad Load(DeviceImage& image) const {
    return LoadDeviceImage(dir.Path(), state.deviceInfo, image);
  }
  // Download All with the globals, without reading the device first (asked only while
  // there is no image).
  void DownloadEverything() {
    DeviceImage image;
    if (Load(image) == ImageLoad::Loaded)
      reporter.answers = {MessageAnswer::Yes};
    else
      reporter.answers = {MessageAnswer::Yes, MessageAnswer::No};  // globals; no reading
    DownloadAll(link);
    reporter.answers.clear();
    reporter.messages.clear();
  }
  // Frames the emulator received during `what`.
  size_t FramesOf(const std::function<void()>& what) {
    const size_t before = emu.received.size();
    what();
    return emu.received.size() - before;
  }
  std::vector<std::string> Backups() const { return ListDeviceBackups(dir.Path(), Serial()); }
  // The texts shown so far, questions left out.
  std::vector<std::string> Said() const {
    std::vector<std::string> t;
    for (const auto& m : reporter.messages)
      if (m.kind != MessageKind::Question) t.push_back(m.text);
    return t;
  }
};

constexpr size_t kEveryItem = 5 + 2 * 21 * 62 + 21 + 13;  // firmware 1.8: 13 global addresses

TEST(DeviceImage, DownloadAllAndUploadAllLeaveAnImageOfEverythingThatMoved) {
  ImageFixture f;
  EXPECT_FALSE(f.state.image.available);
  f.DownloadEverything();
  DeviceImage image;
  ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
  EXPECT_TRUE(f.state.image.available);
  EXPECT_EQ(image.known.count(), kEveryItem);
  EXPECT_TRUE(ChangedItems(f.lib, image, {}).empty());
  EXPECT_EQ(image.identity, f.state.deviceInfo);

  // Another computer changed the device: Upload All brings the image back in step.
  RecordAt(f.emu.memory, 4, 20).bytes[8] ^= 1;
  f.emu.memory.globals.bytes[3] ^= 2;
  f.lib = Library{};
  UploadAll(f.link);
  ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
  EXPECT_TRUE(ChangedItems(f.emu.memory, image, {}).empty());
  EXPECT_EQ(RecordAt(image.contents, 4, 20), RecordAt(f.emu.memory, 4, 20));
}

TEST(DeviceImage, SelectedAndGroupRangeTransfersNoteOnlyWhatTheyMoved) {
  ImageFixture f;
  f.ed.inputs.firstGroup = f.ed.inputs.lastGroup = 2;
  f.reporter.answers = {MessageAnswer::No, MessageAnswer::No};  // no globals, no reading
  DownloadAll(f.link);
  f.ed.selection = {0};
  f.ed.currentGroup = 7;
  DownloadSelected(f.link);
  DeviceImage image;
  ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
  EXPECT_EQ(image.known.count(), 2u * 62u + 1u);  // group 2's records and texts, record 0
  EXPECT_TRUE(ImageHolds(image, f.lib, {ImageItemKind::Record, 0, 0}));
  EXPECT_TRUE(ImageHolds(image, f.lib, {ImageItemKind::Lcd, 2, 66}));
  EXPECT_FALSE(ImageHolds(image, f.lib, {ImageItemKind::Record, 3, 5}));
  EXPECT_FALSE(ImageHolds(image, f.lib, {ImageItemKind::Global, 0, 5}));
}

// One kind of difference each: exactly its frame goes (a global's then read back twice),
// and the device then holds the library.
TEST(DownloadChanges, SendsExactlyTheItemsThatDiffer) {
  struct Case {
    const char* what;
    std::function<void(Library&)> edit;
    size_t frames;
  };
  const Case cases[] = {
      {"record", [](Library& l) { RecordAt(l, 3, 12).setMaxValue(99); }, 1},
      {"transport record", [](Library& l) { RecordAt(l, 0, 2).setMaxValue(98); }, 1},
      {"LCD text", [](Library& l) { LcdTextAt(l, 20, 66) = "Last"; }, 1},
      {"record and its text",
       [](Library& l) {
         RecordAt(l, 1, 9).setMaxValue(7);
         LcdTextAt(l, 1, 9) = "Both";
       },
       2},
      {"group name", [](Library& l) { l.groupNames[4] = "Strings"; }, 3},
      {"global byte", [](Library& l) { l.globals.setArpEnable(!l.globals.arpEnable()); }, 3},
      {"tempo", [](Library& l) { l.globals.setTempo(77); }, 3},
      {"curve", [](Library& l) { l.userCurves[1][100] = 3; }, 3},
      {"three knobs",
       [](Library& l) {
         for (int c : {5, 6, 7}) RecordAt(l, 0, c).bytes[7] = 42;
       },
       3},
      {"nothing", [](Library&) {}, 0},
      // As the device keeps it: a text padded with spaces is the same text.
      {"same text, padded", [](Library& l) { LcdTextAt(l, 5, 30) += "  "; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    f.DownloadEverything();
    c.edit(f.lib);
    const size_t frames = f.FramesOf([&] { DownloadChanges(f.link); });
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
    if (c.frames == 0)
      EXPECT_EQ(f.Texts(), std::vector<std::string>{kNothingChangedText});
    else
      EXPECT_EQ(f.Texts(), std::vector<std::string>{});
    // The image follows: a second send has nothing left.
    EXPECT_EQ(f.FramesOf([&] { DownloadChanges(f.link); }), 0u);
  }
}

TEST(DownloadChanges, FollowsTheGroupRangeAndThePreferences) {
  ImageFixture f;
  f.DownloadEverything();
  RecordAt(f.lib, 3, 12).setMaxValue(99);
  LcdTextAt(f.lib, 4, 12) = "Out of range";
  LcdTextAt(f.lib, 3, 13) = "Ignored";
  f.ed.inputs.firstGroup = f.ed.inputs.lastGroup = 3;
  f.ed.inputs.transfer.ignoreLcdProg = true;
  EXPECT_EQ(f.FramesOf([&] { DownloadChanges(f.link); }), 1u);
  EXPECT_EQ(RecordAt(f.emu.memory, 3, 12), RecordAt(f.lib, 3, 12));
  EXPECT_EQ(f.view.groupWarnings, 2);  // Download All's, then this one's
}

TEST(DownloadChanges, AControlThatFailsTheCheckStopsItBeforeTheFirstFrame) {
  ImageFixture f;
  f.DownloadEverything();
  RecordAt(f.lib, 0, 5).setMaxValue(99);
  ControlRecord& bad = RecordAt(f.lib, 9, 20);
  bad.setMinValue(120);
  bad.setMaxValue(100);
  EXPECT_EQ(f.FramesOf([&] { EXPECT_EQ(DownloadChanges(f.link), kChangesFailedCheck); }), 0u);
  EXPECT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_EQ(f.reporter.messages[0].caption, "Parameter check");
}

// A transfer that stops half-way: what was acknowledged is known, the write whose wait
// was cancelled is not, and what never went keeps its old value. The next send of
// changes makes up exactly the rest.
TEST(DownloadChanges, AStoppedSendRecordsExactlyWhatWasWritten) {
  ImageFixture f;
  f.DownloadEverything();
  for (int c : {10, 11, 12}) RecordAt(f.lib, 6, c).bytes[7] = 33;
  // The second record write is stored but not answered; Cancel during its wait.
  const size_t start = f.emu.received.size();
  f.clock.onYield = [&] {
    if (f.emu.received.size() >= start + 2) f.state.cancelRequested = true;
  };
  f.emu.nextFaults = {EmulatorFault::None, EmulatorFault::Silence};
  const size_t sent = f.FramesOf([&] { DownloadChanges(f.link); });
  f.clock.onYield = nullptr;
  EXPECT_EQ(sent, 2u);
  DeviceImage image;
  ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
  EXPECT_TRUE(ImageHolds(image, f.lib, {ImageItemKind::Record, 6, 10}));
  EXPECT_FALSE(image.known.test(ImageItemNumber({ImageItemKind::Record, 6, 11})));
  EXPECT_TRUE(image.known.test(ImageItemNumber({ImageItemKind::Record, 6, 12})));
  EXPECT_FALSE(ImageHolds(image, f.lib, {ImageItemKind::Record, 6, 12}));

  f.reporter.messages.clear();
  const size_t before = f.emu.received.size();
  DownloadChanges(f.link);
  ASSERT_EQ(f.emu.received.size() - before, 2u);
  EXPECT_EQ(f.emu.received[before][8], 11);
  EXPECT_EQ(f.emu.received[before + 1][8], 12);
  EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
}

TEST(DownloadChanges, AnotherDevicesImageIsNeverUsed) {
  ImageFixture f;
  f.DownloadEverything();
  f.emu.identity.serial = {{9, 8, 7, 6, 5}};
  f.Connect();
  EXPECT_EQ(f.Serial(), "9-8765");
  EXPECT_FALSE(f.state.image.available);
  RecordAt(f.lib, 1, 5).setMaxValue(1);
  f.reporter.answers = {MessageAnswer::No};
  EXPECT_EQ(f.FramesOf([&] { EXPECT_EQ(DownloadChanges(f.link), kNoDeviceImage); }), 0u);
  ASSERT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_EQ(f.reporter.messages[0].text,
            std::string(kNoImageQuestionStart) + "9-8765" + kNoImageQuestionEnd);
  // Yes: Download All instead (the globals too, no reading first): everything goes.
  f.reporter.answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::No};
  EXPECT_GT(f.FramesOf([&] { DownloadChanges(f.link); }), 2600u);
  EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
  EXPECT_EQ(ListImageSerials(f.dir.Path()), (std::vector<std::string>{"0-1234", "9-8765"}));

  // The first device again, after a firmware update (which may have cleared it).
  f.emu.identity.serial = {{0, 1, 2, 3, 4}};
  f.emu.identity.firmware = {1, 7};
  f.Connect();
  EXPECT_FALSE(f.state.image.available);
  DeviceImage image;
  EXPECT_EQ(f.Load(image), ImageLoad::Damaged);
}

// Whatever is wrong with the files, the answer is "no image": never a send of changes
// against a wrong picture of the device.
TEST(DeviceImage, ADamagedImageIsNoImage) {
  struct Case {
    const char* what;
    std::function<void(const std::string& krv, const std::string& info)> damage;
  };
  const auto flip = [](const std::string& path, size_t at) {
    auto bytes = ReadBytes(path);
    bytes[at] ^= 0x01;
    WriteBytes(path, bytes);
  };
  const auto cut = [](const std::string& path, size_t size) {
    auto bytes = ReadBytes(path);
    bytes.resize(size);
    WriteBytes(path, bytes);
  };
  const Case cases[] = {
      {"library byte changed", [&](auto& krv, auto&) { flip(krv, 40000); }},
      {"library cut", [&](auto& krv, auto&) { cut(krv, 62000); }},
      {"library longer",
       [](auto& krv, auto&) {
         auto b = ReadBytes(krv);
         b.push_back(0);
         WriteBytes(krv, b);
       }},
      {"library missing", [](auto& krv, auto&) { std::filesystem::remove(krv); }},
      {"library is a folder",
       [](auto& krv, auto&) {
         std::filesystem::remove(krv);
         std::filesystem::create_directory(krv);
       }},
      {"info missing", [](auto&, auto& info) { std::filesystem::remove(info); }},
      {"info cut", [&](auto&, auto& info) { cut(info, 100); }},
      {"info known bit changed", [&](auto&, auto& info) { flip(info, 200); }},
      {"info garbage",
       [](auto&, auto& info) {
         WriteBytes(info, {'x', '\n'});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    f.DownloadEverything();
    const std::string krv = DeviceImagePath(f.dir.Path(), f.Serial());
    const std::string info = krv.substr(0, krv.size() - 4) + ".image";
    c.damage(krv, info);
    DeviceImage image;
    EXPECT_NE(f.Load(image), ImageLoad::Loaded);
    f.Connect();
    EXPECT_FALSE(f.state.image.available);
    RecordAt(f.lib, 2, 8).setMaxValue(5);
    f.reporter.answers = {MessageAnswer::No};
    EXPECT_EQ(f.FramesOf([&] { EXPECT_EQ(DownloadChanges(f.link), kNoDeviceImage); }), 0u);
  }
}

// A link, a pipe or a file of the user where the image's files lie is never read, written
// through or replaced: said once, and the transfers go on as with no image.
TEST(DeviceImage, WhatIsNotTheProgramsAtTheImagesPlaceIsLeftAlone) {
  struct Case {
    const char* what;
    bool info;         // at the info's place, else at the library's
    const char* kind;  // "link" to the user's file, "pipe", "file" of the user
    const char* said;
  };
  const Case cases[] = {
      {"library is a link", false, "link", "a symbolic link, not a regular file; left as it is"},
      {"info is a link", true, "link", "a symbolic link, not a regular file; left as it is"},
      {"library is a pipe", false, "pipe", "a pipe, not a regular file; left as it is"},
      {"info is a pipe", true, "pipe", "a pipe, not a regular file; left as it is"},
      {"info is the user's file", true, "file", "not a file of this program; left as it is"},
  };
  const std::vector<uint8_t> notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    f.DownloadEverything();
    const std::string krv = DeviceImagePath(f.dir.Path(), f.Serial());
    const std::string place = c.info ? krv.substr(0, krv.size() - 4) + ".image" : krv;
    const std::string user = f.dir.Path() + "/notes.txt";
    WriteBytes(user, notes);
    std::filesystem::remove(place);
    if (std::string(c.kind) == "link")
      std::filesystem::create_symlink(user, place);
    else if (std::string(c.kind) == "pipe")
      ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
    else
      WriteBytes(place, notes);
    const auto before = std::filesystem::symlink_status(place).type();

    // Connect, Download All, Download changes, Upload All: no image is used, every
    // transfer does its work, one line says why.
    ConnectDevice(f.link);
    EXPECT_FALSE(f.state.image.available);
    RecordAt(f.lib, 3, 9).setMaxValue(7);
    f.reporter.answers = {MessageAnswer::Yes, MessageAnswer::No};  // globals; no reading
    DownloadAll(f.link);
    EXPECT_EQ(RecordAt(f.emu.memory, 3, 9).maxValue(), 7);
    // Download changes offers Download All instead.
    f.reporter.answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::No};
    DownloadChanges(f.link);
    f.reporter.answers = {MessageAnswer::Yes};
    UploadAll(f.link);
    EXPECT_FALSE(f.state.failed);

    std::vector<Message> said;
    for (const Message& m : f.reporter.messages)
      if (m.kind != MessageKind::Question) said.push_back(m);
    ASSERT_EQ(said.size(), 1u) << (said.empty() ? std::string("nothing said") : said.back().text);
    EXPECT_EQ(said[0].kind, MessageKind::FileLeftAlone);
    EXPECT_EQ(said[0].text, place + ": " + c.said);
    EXPECT_EQ(std::filesystem::symlink_status(place).type(), before);
    EXPECT_EQ(ReadBytes(user), notes);
    if (std::string(c.kind) == "file") {
      EXPECT_EQ(ReadBytes(place), notes);
    }
  }
}

// The device answers no global write: a name or value it did not keep (refused, or taken
// with a bad checksum or nibble) is read back, said in one line as verify shows it, and
// stays unknown in the image, so that the next send of changes sends it again.
TEST(DownloadGlobals, WhatTheDeviceDidNotKeepIsSaidAndStaysUnknown) {
  struct Case {
    const char* what;
    EmulatorFault fault;
    const char* transfer;  // "all", "changes", "selected": Download selected on the global page
  };
  const Case cases[] = {
      {"refused, Download All", EmulatorFault::RefuseAck, "all"},
      {"bad checksum, Download All", EmulatorFault::WrongChecksum, "all"},
      {"bad nibble, Download All", EmulatorFault::BadNibble, "all"},
      {"refused, Download changes", EmulatorFault::RefuseAck, "changes"},
      {"bad checksum, Download changes", EmulatorFault::WrongChecksum, "changes"},
      {"refused, Download selected", EmulatorFault::RefuseAck, "selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    f.lib.groupNames[2] = "Drums";
    f.DownloadEverything();
    f.lib.groupNames[2] = "Keys";
    f.lib.globals.setTempo(77);
    const std::string transfer = c.transfer;
    // The frame of group 2's name takes the fault: after address 5 and names 0 and 1 of
    // Download All; the first frame of Download changes, which sends only what changed.
    f.emu.nextFaults.assign(transfer == "changes" ? 0 : 3, EmulatorFault::None);
    f.emu.nextFaults.push_back(c.fault);
    if (transfer == "all") {
      f.reporter.answers = {MessageAnswer::Yes};  // the globals go too
      DownloadAll(f.link);
    } else if (transfer == "changes") {
      DownloadChanges(f.link);
    } else {
      f.ed.inputs.page = PageKind::Globals;
      DownloadSelected(f.link);
      f.ed.inputs.page = PageKind::Assignments;
    }
    EXPECT_TRUE(f.state.failed);
    const std::string drums = "Drums";  // shown without the spaces the device pads it with
    ASSERT_EQ(f.Said(), std::vector<std::string>{std::string(kGlobalNotKeptText) +
                                                 "group 2: name: \"Keys\" -> \"" + drums + "\""});
    EXPECT_EQ(f.reporter.messages.back().caption, "KRV MIDI Error");
    EXPECT_EQ(f.emu.memory.globals.tempo(), 77);  // the other writes went through
    DeviceImage image;
    ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
    EXPECT_FALSE(image.known.test(ImageItemNumber({ImageItemKind::GroupName, 2, 0})));
    EXPECT_TRUE(ImageHolds(image, f.lib, {ImageItemKind::GroupName, 3, 0}));
    EXPECT_TRUE(ImageHolds(image, f.lib, {ImageItemKind::Global, 0, kAddressTempo}));

    // The next send of changes sends the name again, reads it back, and all is known.
    f.reporter.messages.clear();
    DownloadChanges(f.link);
    EXPECT_EQ(f.Said(), std::vector<std::string>{});
    EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
    ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
    EXPECT_EQ(image.known.count(), kEveryItem);
  }
}

// Several addresses not kept: the first is said, with how many more.
TEST(DownloadGlobals, EveryAddressIsReadBackAndOnlyTheFirstMissIsSaid) {
  ImageFixture f;
  f.DownloadEverything();
  f.lib.groupNames[0] = "A";
  f.lib.groupNames[5] = "B";
  f.lib.userCurves[0][10] = 99;
  // The three writes refused; the reads after them answered.
  f.emu.nextFaults.assign(3, EmulatorFault::RefuseAck);
  const size_t frames = f.FramesOf([&] { DownloadChanges(f.link); });
  EXPECT_EQ(frames, 3u + 3u * 2u);  // the writes, then two reads of each
  EXPECT_EQ(f.Said(), std::vector<std::string>{
                          std::string(kGlobalNotKeptText) + "group 0: name: \"A\" -> \"" +
                          TrimmedDeviceText(f.emu.memory.groupNames[0]) + "\" (and 2 more)"});
  DeviceImage image;
  ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
  EXPECT_EQ(image.known.count(), kEveryItem - 3);
}

// A port between the link and the emulator that looks at the stored image and the
// emulator's memory file before every frame and every close, as a kill at that moment
// would leave them: the image must never claim an item the device does not hold.
class KillPointPort : public MidiPort {
 public:
  KillPointPort(KorvaneEmulator& emu, std::function<void(const char*)> look)
      : emu_(emu), look_(std::move(look)) {}
  int CountDevices() override { return emu_.CountDevices(); }
  MidiDeviceInfo DeviceInfo(int id) override { return emu_.DeviceInfo(id); }
  int OpenInput(int id) override { return emu_.OpenInput(id); }
  int OpenOutput(int id) override { return emu_.OpenOutput(id); }
  int SetInputFilter() override { return emu_.SetInputFilter(); }
  int CloseInput() override {
    look_("close");
    return emu_.CloseInput();
  }
  int CloseOutput() override {
    look_("close");
    return emu_.CloseOutput();
  }
  int Poll() override { return emu_.Poll(); }
  int Read(MidiEvent& event) override { return emu_.Read(event); }
  int WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) override {
    if (++frames_ % 7 == 0) look_("frame");
    return emu_.WriteSysEx(when, frame);
  }
  std::string ErrorText(int result) override { return emu_.ErrorText(result); }

 private:
  KorvaneEmulator& emu_;
  std::function<void(const char*)> look_;
  int frames_ = 0;
};

TEST(DeviceImage, AKillAtAnyMomentLeavesNoImageClaimingWhatTheDeviceLacks) {
  struct Case {
    const char* what;
    std::function<void(ImageFixture&, DeviceLink&)> transfer;
  };
  const Case cases[] = {
      {"Download All",
       [](ImageFixture& f, DeviceLink& link) {
         f.reporter.answers = {MessageAnswer::Yes};
         DownloadAll(link);
       }},
      {"Download changes", [](ImageFixture&, DeviceLink& link) { DownloadChanges(link); }},
      {"Download selected, globals",
       [](ImageFixture& f, DeviceLink& link) {
         f.ed.inputs.page = PageKind::Globals;
         DownloadSelected(link);
         f.ed.inputs.page = PageKind::Assignments;
       }},
      {"Download selected, controls",
       [](ImageFixture& f, DeviceLink& link) {
         f.ed.currentGroup = 4;
         f.ed.selection = {5, 6, 7, 40};
         DownloadSelected(link);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    const std::string memory = f.dir.Path() + "/emulator-memory";
    f.emu.KeepMemoryIn(memory, nullptr);
    f.DownloadEverything();
    // Everything the transfers below write differs from what the device holds.
    for (auto& name : f.lib.groupNames) name = "Renamed";
    f.lib.globals.setTempo(81);
    for (int g = 0; g < kGroupCount; ++g)
      for (int c = 5; c <= 66; ++c) {
        RecordAt(f.lib, g, c).setMaxValue(static_cast<uint8_t>(c));
        LcdTextAt(f.lib, g, c) = "New " + std::to_string(c);
      }
    int looks = 0;
    KillPointPort port(f.emu, [&](const char* when) {
      DeviceImage stored;
      if (f.Load(stored) != ImageLoad::Loaded) return;
      Library kept;
      int group = 0;
      std::string problem;
      ASSERT_EQ(ReadEmulatorMemory(memory, kept, group, problem), MemoryReadStatus::Read);
      ++looks;
      // What the device keeps when the process dies now: the memory file. A real device
      // keeps what it took: the emulator's memory now.
      for (const ImageItem& item : ChangedItems(kept, stored, {}))
        ASSERT_FALSE(stored.known.test(ImageItemNumber(item))) << when << " " << looks;
      for (const ImageItem& item : ChangedItems(f.emu.memory, stored, {}))
        ASSERT_FALSE(stored.known.test(ImageItemNumber(item))) << when << " " << looks;
    });
    DeviceLink link{f.ws, f.state, port, f.clock, f.view, f.panel, f.settings, f.devices};
    c.transfer(f, link);
    EXPECT_EQ(f.Said(), std::vector<std::string>{});
    EXPECT_GT(looks, 1);
    // At the end the image holds what was written.
    DeviceImage image;
    ASSERT_EQ(f.Load(image), ImageLoad::Loaded);
    EXPECT_TRUE(ChangedItems(f.emu.memory, image, {}).empty());
  }
}

TEST(DeviceBackups, EveryOverwritingTransferKeepsTheImageItReplaces) {
  ImageFixture f;
  f.DownloadEverything();  // no image before: no backup
  EXPECT_TRUE(f.Backups().empty());
  DeviceImage first;
  ASSERT_EQ(f.Load(first), ImageLoad::Loaded);
  const Library firstLibrary = f.lib;
  const Library firstDevice = f.emu.memory;

  // Download All of another library: the first image becomes a backup, byte for byte.
  for (int c = 5; c <= 66; ++c) RecordAt(f.lib, 0, c).setMaxValue(static_cast<uint8_t>(c));
  f.lib.groupNames[0] = "Other";
  f.DownloadEverything();
  ASSERT_EQ(f.Backups().size(), 1u);
  EXPECT_EQ(ReadBytes(f.Backups()[0]), SerializeLibrary(first.contents));

  // Download changes keeps the second image too.
  RecordAt(f.lib, 0, 5).setMaxValue(1);
  DownloadChanges(f.link);
  EXPECT_EQ(f.Backups().size(), 2u);

  // Restoring the first backup: opened as a library and downloaded, the device holds
  // exactly what it held before.
  Library restored;
  ASSERT_TRUE(ReadLibraryFile(f.Backups()[0], restored, f.reporter));
  f.lib = restored;
  f.DownloadEverything();
  EXPECT_EQ(f.emu.memory, firstDevice);
  EXPECT_EQ(AsOnDevice(f.lib).controls, AsOnDevice(firstLibrary).controls);
  EXPECT_EQ(f.Backups().size(), 3u);
}

TEST(DeviceBackups, TheNewestTwentyAreKeptAndAnUnchangedImageOnce) {
  TempDir dir;
  DeviceImage image = EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
  std::time_t now = 1'800'000'000;
  // What the user put in the folder is neither a backup nor removed with the oldest, even
  // when it is named as a backup is: a file of their own, a link, an empty file.
  const std::string folder = DeviceBackupFolder(dir.Path(), "0-1234");
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
  const std::string user = dir.Path() + "/notes.txt";
  WriteBytes(user, notes);
  struct Foreign {
    const char* name;
    std::vector<uint8_t> bytes;  // a link to the user's file when empty and `link`
    bool link;
  };
  const Foreign foreign[] = {
      {"0000 mine.krv", notes, false},
      {"2000-01-01_00-00-00.krv", notes, false},
      {"2000-01-01_00-00-01_2.krv", notes, false},
      {"2000-01-01_00-00-00Z_001.krv", notes, false},
      {"2000-01-01_00-00-02Z_001.krv", {}, false},
      {"2000-01-01_00-00-03.krv", {}, true},
  };
  for (const Foreign& f : foreign) {
    if (f.link)
      std::filesystem::create_symlink(user, folder + "/" + f.name);
    else
      WriteBytes(folder + "/" + f.name, f.bytes);
  }
  for (int i = 0; i < 23; ++i) {
    image.contents.globals.bytes[0] = static_cast<uint8_t>(i);
    ASSERT_TRUE(BackUpDeviceImage(dir.Path(), image, now + (i % 3 == 0 ? 0 : i)));
  }
  ASSERT_TRUE(BackUpDeviceImage(dir.Path(), image, now + 100));  // the same as the newest
  const auto kept = ListDeviceBackups(dir.Path(), "0-1234");
  ASSERT_EQ(kept.size(), static_cast<size_t>(kKeptBackups));
  // Oldest first: the newest holds the last contents.
  Library newest;
  RecordingReporter quiet;
  ASSERT_TRUE(ReadLibraryFile(kept.back(), newest, quiet));
  EXPECT_EQ(newest.globals.bytes[0], 22);
  for (const Foreign& f : foreign) {
    SCOPED_TRACE(f.name);
    const std::string path = folder + "/" + f.name;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), path), 0);
    if (f.link)
      EXPECT_TRUE(std::filesystem::is_symlink(path));
    else
      EXPECT_EQ(ReadBytes(path), f.bytes);
  }
  EXPECT_EQ(ReadBytes(user), notes);
}

// Backups sort by age in every case: many within one second, a time zone that changed,
// the local-time names of earlier versions among the new ones.
TEST(DeviceBackups, BackupsSortByAge) {
  struct ZoneGuard {
    std::string saved;
    bool had;
    ZoneGuard() : had(std::getenv("TZ") != nullptr) {
      if (had) saved = std::getenv("TZ");
    }
    ~ZoneGuard() {
      if (had)
        setenv("TZ", saved.c_str(), 1);
      else
        unsetenv("TZ");
      tzset();
    }
    void Set(const char* zone) {
      setenv("TZ", zone, 1);
      tzset();
    }
  } zone;
  const auto write = [](const std::string& folder, DeviceImage& image, int mark, std::time_t t) {
    image.contents.globals.bytes[0] = static_cast<uint8_t>(mark);
    std::string path;
    EXPECT_TRUE(BackUpDeviceImage(folder, image, t, &path));
    return path;
  };
  const auto marks = [](const std::vector<std::string>& paths) {
    std::vector<int> m;
    RecordingReporter quiet;
    for (const std::string& p : paths) {
      Library lib;
      EXPECT_TRUE(ReadLibraryFile(p, lib, quiet)) << p;
      m.push_back(lib.globals.bytes[0]);
    }
    return m;
  };
  const std::time_t noon = 1'797'163'200;  // 2026-12-13 12:00:00 UTC

  {
    SCOPED_TRACE("twelve within one second, then the newest twenty of 25");
    TempDir dir;
    DeviceImage image = EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
    std::vector<int> expected;
    for (int i = 1; i <= 12; ++i) {
      const std::string path = write(dir.Path(), image, i, noon);
      expected.push_back(i);
      const std::string name = path.substr(path.rfind('/') + 1);
      if (i == 1) {
        EXPECT_EQ(name, "2026-12-13_12-00-00Z_001.krv");
      } else if (i == 12) {
        EXPECT_EQ(name, "2026-12-13_12-00-00Z_012.krv");
      }
    }
    EXPECT_EQ(marks(ListDeviceBackups(dir.Path(), "0-1234")), expected);
    for (int i = 13; i <= 25; ++i) write(dir.Path(), image, i, noon);
    const auto kept = ListDeviceBackups(dir.Path(), "0-1234");
    std::vector<int> newest;
    for (int i = 6; i <= 25; ++i) newest.push_back(i);
    EXPECT_EQ(marks(kept), newest);
  }
  {
    SCOPED_TRACE("the time zone changes between backups");
    TempDir dir;
    DeviceImage image = EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
    zone.Set("JST-9");
    write(dir.Path(), image, 1, noon);
    zone.Set("EST5");
    write(dir.Path(), image, 2, noon + 60);
    zone.Set("UTC0");
    write(dir.Path(), image, 3, noon + 120);
    EXPECT_EQ(marks(ListDeviceBackups(dir.Path(), "0-1234")), (std::vector<int>{1, 2, 3}));
  }
  {
    SCOPED_TRACE("names of earlier versions, in local time, among new ones");
    zone.Set("EST5");  // UTC - 5 hours
    TempDir dir;
    DeviceImage image = EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
    const std::string folder = DeviceBackupFolder(dir.Path(), "0-1234");
    std::filesystem::create_directories(folder);
    const auto old = [&](const char* name, int mark) {
      image.contents.globals.bytes[0] = static_cast<uint8_t>(mark);
      WriteBytes(folder + "/" + name, SerializeLibrary(image.contents));
    };
    old("2026-12-13_06-00-00.krv", 1);     // 11:00 UTC
    old("2026-12-13_06-00-00_2.krv", 2);   // the second within that second
    old("2026-12-13_06-00-00_10.krv", 3);  // the tenth: after the second, not before it
    write(dir.Path(), image, 4, noon);     // 12:00 UTC: named "..._12-00-00Z_001"
    old("2026-12-13_07-30-00.krv", 5);     // 12:30 UTC, although its name sorts first
    write(dir.Path(), image, 6, noon + 3600);
    const auto kept = ListDeviceBackups(dir.Path(), "0-1234");
    EXPECT_EQ(marks(kept), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  }
}

TEST(DeviceImage, ReadingTheDeviceFirstKeepsItAsABackupNotInTheLibrary) {
  ImageFixture f;
  // What the device held before this program ever saw it.
  RecordAt(f.emu.memory, 5, 40).setMaxValue(77);
  f.emu.memory.groupNames[1] = "Old one       ";
  const Library before = f.emu.memory;
  const Library library = f.lib;
  f.reporter.answers = {MessageAnswer::Yes, MessageAnswer::Yes};  // globals; read first
  DownloadAll(f.link);
  ASSERT_EQ(f.reporter.messages.size(), 2u);
  EXPECT_EQ(f.reporter.messages[1].text,
            std::string(kReadFirstQuestionStart) + "0-1234" + kReadFirstQuestionEnd);
  EXPECT_EQ(f.lib, library);  // the library is not touched by the reading
  ASSERT_EQ(f.Backups().size(), 1u);
  Library backup;
  ASSERT_TRUE(ReadLibraryFile(f.Backups()[0], backup, f.reporter));
  EXPECT_EQ(backup.controls, before.controls);
  EXPECT_EQ(backup.groupNames[1], "Old one       ");
  EXPECT_EQ(f.emu.memory, AsOnDevice(library));
  // The reading is no part of the send: the tool's display shows the send's parts only.
  EXPECT_EQ(f.progress.phases,
            (std::vector<TransferPhase>{TransferPhase::Globals, TransferPhase::Controls}));
}

TEST(DeviceImage, InfoTextRoundTripsAndNamesItsLibrary) {
  DeviceImage image = EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
  image.known.set(0).set(kImageItemCount - 1).set(1234);
  const std::vector<uint8_t> file = SerializeLibrary(image.contents);
  const std::string text = FormatImageInfo(image, file);
  DeviceIdentity id{};
  std::bitset<kImageItemCount> known;
  ASSERT_TRUE(ParseImageInfo(text, file, id, known));
  EXPECT_EQ(id, image.identity);
  EXPECT_EQ(known, image.known);
  std::vector<uint8_t> other = file;
  other[100] ^= 1;
  EXPECT_FALSE(ParseImageInfo(text, other, id, known));
  EXPECT_FALSE(ParseImageInfo(text.substr(0, text.size() - 1), file, id, known));
  EXPECT_FALSE(ParseImageInfo(text + "extra\n", file, id, known));
}

}  // namespace
}  // namespace krv
