/*
 * Tests krvtool's syx command, which turns a saved library file into a file of SysEx frames.
 * Frames splits that file after each F7. Each frame is replayed into a fresh emulator, whose
 * memory must then match the library as the device holds it. This runs with default options, with
 * an older firmware and without globals. Exit statuses are then checked: 1 for a missing input
 * file, 3 for a record that fails the check (with no output file left) and 2 for bad arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "files/library_file.h"
#include "link_fixture.h"
#include "tool_runner.h"

namespace krv {
namespace {

std::vector<std::vector<uint8_t>> Frames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary mode into bytes.
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> frame;
  for (const uint8_t b : bytes) {
    frame.push_back(b);
    // A frame ends at its F7; bytes left after the last F7 fail the expectation below.
    if (b == 0xF7) frames.push_back(std::move(frame)), frame.clear();
  }
  EXPECT_TRUE(frame.empty()) << "bytes after the last F7";
  return frames;
}

int RunTool(const std::string& args) {
  return testing_tool::RunKrvtoolLine(args).status;
}

// The .syx file holds exactly the frames of Download All; sent to a device, they leave
// it holding the library.
TEST(KrvToolSyx, FramesOfDownloadAllRebuildTheLibrary) {
  LinkFixture f;
  f.ed.firmwareVersion = {1, 8};
  LoadDefault(f.lib, f.ed);
  f.lib.groupNames[2] = "Pads";
  const std::string dir = "/tmp/krv_syx_" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::string lib = dir + "/lib.krv", syx = dir + "/out.syx";
  ASSERT_TRUE(WriteLibrary(f.ws, lib));

  const struct {
    std::string options;
    size_t frames;
    bool globals;
  } cases[] = {
      {"", 34 + 5 + 2 * 62 * 21, true},                // 33 and 34 with firmware 1.8
      {"--firmware 1.5", 32 + 5 + 2 * 62 * 21, true},  // neither
      {"--no-globals", 5 + 2 * 62 * 21, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunTool("syx " + lib + " " + syx + " " + c.options), 0) << c.options;
    const auto frames = Frames(syx);
    EXPECT_EQ(frames.size(), c.frames) << c.options;
    KorvaneEmulator device;
    device.OpenOutput(kEmulatorOutputId);
    for (const auto& frame : frames) device.WriteSysEx(0, frame);
    Library expected = AsOnDevice(f.lib);
    // Without globals, the device keeps its own globals, curves and group names, so those parts of
    // the expected library are taken from the device.
    if (!c.globals) {
      expected.globals = device.memory.globals;
      expected.userCurves = device.memory.userCurves;
      expected.groupNames = device.memory.groupNames;
    }
    EXPECT_EQ(device.memory, expected) << c.options;
  }
  EXPECT_EQ(RunTool("syx " + dir + "/missing.krv " + syx), 1);
  // A record that fits no frame (a string longer than 21 bytes, even without MIDI delay)
  // fails the check: no file that stops half-way.
  RecordAt(f.lib, 7, 30).setMidiLength(22);
  {
    std::ofstream out(lib, std::ios::binary | std::ios::trunc);
    const auto image = SerializeLibrary(f.lib);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
  }
  // The old output is removed first, so its absence after the failing run proves nothing was
  // written.
  ASSERT_EQ(std::system(("rm -f " + syx).c_str()), 0);
  EXPECT_EQ(RunTool("syx " + lib + " " + syx), 3);
  EXPECT_FALSE(std::ifstream(syx).good());
  // A missing output path and an unknown firmware version are both usage errors.
  EXPECT_EQ(RunTool("syx " + lib), 2);
  EXPECT_EQ(RunTool("syx " + lib + " " + syx + " --firmware 9"), 2);
  ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

}  // namespace
}  // namespace krv
