#include "device/transfer_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

#include "device/transfers.h"
#include "file_test_support.h"
#include "link_fixture.h"

namespace krv {
namespace {

using Steady = std::chrono::steady_clock;

// The window's thread of these tests: the test's own, which runs what was posted when it
// pumps.
class QueuedThread : public WindowThread {
 public:
  void Post(std::function<void()> call) override {
    const std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back(std::move(call));
    posted_.notify_all();
  }
  // Runs the posted calls until `done` holds (asked with the core lock held) or the time
  // is up; false then.
  template <typename Done>
  bool PumpUntil(CoreLock& lock, Done done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const Steady::time_point end = Steady::now() + limit;
    for (;;) {
      {
        const std::lock_guard<CoreLock> guard(lock);
        if (done()) return true;
      }
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> guard(mutex_);
        if (!posted_.wait_until(guard, end, [this] { return !calls_.empty(); })) return false;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }
  size_t Waiting() {
    const std::lock_guard<std::mutex> guard(mutex_);
    return calls_.size();
  }
  void RunAll() {
    for (;;) {
      std::function<void()> call;
      {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

struct WorkerFixture : LinkFixture {
  CoreLock lock;
  QueuedThread window;
  TransferWorker worker{link, window, lock};

  WorkerFixture() {
    ed.firmwareVersion = {1, 8};
    LoadDefault(lib, ed);
    state.connected = true;
  }
  bool RunToEnd() {
    return window.PumpUntil(lock, [this] { return !worker.Running(); });
  }
};

// Download All on the worker does what it does on the caller's thread: the same frames,
// the question asked on the window's thread, one busy state from the start to the end with
// no gap between its two parts, and the window told of the end.
TEST(TransferWorker, RunsAnOperationAsTheCallerWouldAndStaysBusyThroughout) {
  LinkFixture direct;
  direct.ed.firmwareVersion = {1, 8};
  LoadDefault(direct.lib, direct.ed);
  direct.state.connected = true;
  direct.reporter.answers = {MessageAnswer::Yes};
  DownloadAll(direct.link);

  WorkerFixture f;
  f.reporter.answers = {MessageAnswer::Yes};
  bool ended = false;
  std::vector<bool> busySeen;
  f.view.busyUpdates = 0;
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    ASSERT_TRUE(f.worker.Start(DownloadAll, [&] { ended = true; }));
    EXPECT_TRUE(f.state.transferBusy);
    EXPECT_FALSE(f.worker.Start(UploadAll)) << "one operation at a time";
  }
  const int before = f.view.busyUpdates;
  ASSERT_TRUE(f.window.PumpUntil(f.lock, [&] {
    busySeen.push_back(f.state.transferBusy);
    return !f.worker.Running();
  }));
  EXPECT_TRUE(ended);
  EXPECT_FALSE(f.state.transferBusy);
  for (size_t i = 0; i + 1 < busySeen.size(); ++i) EXPECT_TRUE(busySeen[i]) << i;
  EXPECT_EQ(before, 1);
  EXPECT_EQ(f.view.busyUpdates, 2) << "busy at the start, idle at the end, nothing between";
  EXPECT_EQ(f.Texts(), direct.Texts());
  EXPECT_EQ(f.emu.received, direct.emu.received);
  EXPECT_EQ(f.progress.phases, direct.progress.phases);
  EXPECT_EQ(f.progress.value, 0);
  EXPECT_TRUE(f.PortsClosed());
}

// Connect on the worker: the device panel's fields and status line, and the settings, are
// written on the window's thread.
TEST(TransferWorker, ConnectFillsThePanelAndTheSettingsOnTheWindowsThread) {
  WorkerFixture f;
  f.state.connected = false;
  f.emu.identity.serial = {4, 0, 7, 1, 9};
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    f.worker.Start(ConnectDevice);
  }
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_TRUE(f.state.connected);
  EXPECT_EQ(f.panel.Field(DeviceField::Serial), "4-0719");
  ASSERT_EQ(f.panel.status.size(), 1u);
  EXPECT_NE(f.panel.status[0].find("serial 4-0719"), std::string::npos) << f.panel.status[0];
  EXPECT_EQ(f.settings.strings.at("Offline_Fw_Version"), f.ed.firmwareVersion.Text());
  EXPECT_EQ(f.panel.designApplied, 1);
}

// An undo step the transfer adds is told to the window on its thread, and the window's own
// listener is back afterwards.
TEST(TransferWorker, TellsTheUndoHistoryOnTheWindowsThread) {
  WorkerFixture f;
  DownloadAll(f.link);  // the device holds the library; then the library changes
  f.reporter.messages.clear();
  int told = 0;
  const std::thread::id windowThread = std::this_thread::get_id();
  f.ed.undo.SetListener([&] {
    EXPECT_EQ(std::this_thread::get_id(), windowThread);
    ++told;
  });
  for (auto& group : f.lib.lcdText) group.fill("");
  f.reporter.answers = {MessageAnswer::No};
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    f.worker.Start(UploadAll);
  }
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_GT(told, 0);
  const int after = told;
  f.ed.undo.Clear();
  EXPECT_EQ(told, after + 1) << "the window's own listener again";
}

// Cancel pressed on the window's thread while the transfer waits on the wire (a silent
// device, real time): the wait ends within its tick and nothing more is sent.
TEST(TransferWorker, CancelFromTheWindowStopsTheWaitAndSendsNothingMore) {
  WorkerFixture f;
  SteadyLinkClock steady{&f.state.cancelRequested};
  DeviceLink realTime{f.ws, f.state, f.emu, steady, f.view, f.panel, f.settings, f.devices};
  TransferWorker onWire{realTime, f.window, f.lock};
  f.emu.steadyFault = EmulatorFault::Silence;
  f.ed.selection = {5, 6, 7};
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    onWire.Start(DownloadSelected);
  }
  ASSERT_TRUE(f.window.PumpUntil(f.lock, [&] { return f.emu.received.size() == 1; }));
  Steady::time_point pressed;
  size_t sentAtClick = 0;
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    pressed = Steady::now();
    sentAtClick = f.emu.received.size();
    CancelTransfer(realTime);
  }
  ASSERT_TRUE(f.window.PumpUntil(f.lock, [&] { return !onWire.Running(); }));
  EXPECT_LT(Steady::now() - pressed, std::chrono::milliseconds(500));
  EXPECT_EQ(f.emu.received.size(), sentAtClick);
  EXPECT_TRUE(f.state.lastTransferStopped);
  EXPECT_TRUE(f.PortsClosed());
}

// The program ends during a question nobody answers: Stop answers it as nobody is there,
// joins the thread, and nothing the transfer posted runs afterwards.
TEST(TransferWorker, StopAnswersAPendingQuestionAndDropsWhatWasPosted) {
  WorkerFixture f;
  {
    const std::lock_guard<CoreLock> guard(f.lock);
    f.worker.Start(DownloadAll);
  }
  // The question of the globals is posted; the window does not run it.
  const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
  while (f.window.Waiting() == 0 && Steady::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(f.window.Waiting(), 0u);
  f.worker.Stop();
  EXPECT_FALSE(f.worker.Running());
  EXPECT_FALSE(f.state.transferBusy);
  f.window.RunAll();
  EXPECT_TRUE(f.reporter.messages.empty()) << "the question was never shown";
  EXPECT_TRUE(f.PortsClosed());
}

// A file written during a transfer (the device's image, the emulator's memory) is written
// with the core lock given up, as the transfer's sleeps are: the window's thread takes it
// meanwhile. On a thread that named no core lock (the window's own), the write runs with
// the lock held as the caller holds it.
TEST(CoreLock, AWriteOnATransfersThreadLeavesTheLockToTheWindow) {
  CoreLock lock;
  std::atomic<bool> holding{false}, windowTookIt{false};
  std::atomic<bool> heldAgainAfter{false};
  std::thread transfer([&] {
    const std::lock_guard<CoreLock> guard(lock);
    const CoreLockOwner owner(lock);
    holding = true;
    OutsideCoreLock([&] {
      const Steady::time_point end = Steady::now() + std::chrono::seconds(5);
      while (!windowTookIt && Steady::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    heldAgainAfter = !std::async(std::launch::async, [&] {
                        const bool took = lock.try_lock();
                        if (took) lock.unlock();
                        return took;
                      }).get();
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Steady::time_point end = Steady::now() + std::chrono::seconds(5);
  while (!windowTookIt && Steady::now() < end) {
    if (lock.try_lock()) {
      lock.unlock();
      windowTookIt = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  transfer.join();
  EXPECT_TRUE(windowTookIt);
  EXPECT_TRUE(heldAgainAfter);

  const std::lock_guard<CoreLock> guard(lock);
  bool othersCouldTakeIt = true;
  OutsideCoreLock([&] {
    othersCouldTakeIt = std::async(std::launch::async, [&] {
                          const bool took = lock.try_lock();
                          if (took) lock.unlock();
                          return took;
                        }).get();
  });
  EXPECT_FALSE(othersCouldTakeIt);
}

// The window's thread goes on reading what the transfers change, as its repaints do,
// while Connect, Download All, Download changes and Upload All run on the worker, with the
// device's image and the emulator's memory kept in files: the transfer touches the
// library, the editor state, the link state and the device lists only with the core lock
// held (the thread sanitizer build reports any touch outside it).
TEST(TransferWorker, TheWindowReadsTheStateWhileTransfersRun) {
  WorkerFixture f;
  testing_files::TempDir dir;
  f.state.image.stateFolder = dir.Path();
  f.emu.KeepMemoryIn(dir.File("emulator-memory"), nullptr);
  f.state.connected = false;
  f.reporter.answers.assign(8, MessageAnswer::Yes);  // the globals go along
  int looks = 0;
  size_t seen = 0;
  Steady::time_point lastLook;
  const auto look = [&] {
    // What a repaint of the editor and its device panel reads, at most every 2 ms, as
    // often as a window repaints.
    if (Steady::now() - lastLook >= std::chrono::milliseconds(2)) {
      lastLook = Steady::now();
      const Library shown = f.lib;
      const DeviceImage image = f.state.image.image;
      const MidiDeviceList devices = f.devices;
      seen += shown.groupNames[0].size() + image.known.count() + devices.in.names.size() +
              f.state.deviceInfo[0] + f.ed.selection.size() + f.ed.Modified();
      ++looks;
    }
    return !f.worker.Running();
  };
  const auto run = [&](TransferWorker::Operation operation) {
    {
      const std::lock_guard<CoreLock> guard(f.lock);
      ASSERT_TRUE(f.worker.Start(std::move(operation)));
    }
    ASSERT_TRUE(f.window.PumpUntil(f.lock, look));
  };
  run(ConnectDevice);
  ASSERT_TRUE(f.state.connected);
  run(DownloadAll);
  EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
  for (int c = 5; c <= 9; ++c) RecordAt(f.lib, 0, c).setMaxValue(static_cast<uint8_t>(c));
  run([](DeviceLink& link) { DownloadChanges(link); });
  EXPECT_EQ(f.emu.memory, AsOnDevice(f.lib));
  for (auto& name : f.lib.groupNames) name = "Elsewhere";
  run(UploadAll);
  EXPECT_EQ(f.lib, f.emu.memory);
  EXPECT_GE(looks, 4) << seen;
  EXPECT_TRUE(f.PortsClosed());
}

}  // namespace
}  // namespace krv
