#pragma once
// Device operations beside the window: the editor starts a transfer (Connect, Upload and
// Download, Download changes) on a thread of its own and goes on handling the user's
// clicks, repaints and timers while the transfer waits on the wire.
//
// Who touches what: the library, the editor state, the link state, the device lists and
// the MIDI port are shared by the window's thread and the transfer's. One lock, the
// core lock (device/core_lock.h), guards all of them: the window's thread holds it while it
// handles an event (the editor takes it around every event handler and every posted call),
// the transfer holds it while it computes and gives it up while it sleeps on the wire,
// waits for the user's answer to a question or writes a file (the device's image, a
// backup). What the transfer's thread may not do itself, touch a
// window, goes to the window's thread: displays (gauge, status, LEDs, the pages showing
// what moved) are posted there and the transfer goes on; questions (a message box, the
// group range warning) and the settings are posted there too and the transfer waits for
// the answer with the lock given up, so only the transfer stops while the user decides.
//
// While an operation runs, the link state's transferBusy is set (from the start until its
// end was handled on the window's thread): the command states close what it excludes, and
// the window leaves its own idle work (building and styling pages) until the end.
// Cancel sets the link state's cancelRequested, an atomic flag the waits poll every tick.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "device/core_lock.h"
#include "device/device_link.h"
#include "device/link_clock.h"
#include "device/link_view.h"
#include "model/editor_fields.h"
#include "model/reporter.h"
#include "model/settings.h"
#include "model/workspace.h"

namespace krv {

// The window's thread as the transfer sees it: `Post` queues a call that the window's
// thread runs later, in the order posted (the editor: its event queue).
class WindowThread {
 public:
  virtual ~WindowThread() = default;
  virtual void Post(std::function<void()> call) = 0;
};

// The transfer's clock: the window's clock, with the core lock given up for every sleep.
class UnlockedSleepClock : public LinkClock {
 public:
  UnlockedSleepClock(LinkClock& clock, CoreLock& lock) : clock_(clock), lock_(lock) {}
  void SleepUs(int64_t us) override;
  int64_t NowUs() const override { return clock_.NowUs(); }
  bool CancelRequested() const override { return clock_.CancelRequested(); }

 private:
  LinkClock& clock_;
  CoreLock& lock_;
};

class TransferWorker;

// The window's seams as the transfer's thread uses them: every call reaches the window's
// seam on the window's thread, with the core lock held there.
class PostedSeams : public Reporter,
                    public Progress,
                    public EditorFields,
                    public LinkView,
                    public Settings {
 public:
  PostedSeams(TransferWorker& worker, const DeviceLink& window);

  // Reporter, LinkView's warning and the settings: the transfer waits for the answer.
  MessageAnswer Report(const Message& message) override;
  void ShowGroupRangeWarning(const EditorInputs& inputs) override;
  long ReadInt(const std::string& key, long defaultValue) const override;
  void WriteInt(const std::string& key, long value) override;
  std::string ReadString(const std::string& key, const std::string& defaultValue) const override;
  void WriteString(const std::string& key, const std::string& value) override;

  // The displays: posted, the transfer goes on. The gauge's value, set every tick of a
  // wait, is posted once until the window has shown it; the window shows the latest.
  void SetGaugeRange(int range) override;
  void SetGaugeValue(int value) override;
  void ShowTransferControl(int control) override;
  void ShowTransferGroup(int group) override;
  void FlashActivity(int indicator) override;
  void PhaseStarted(TransferPhase phase) override;
  void PhaseEnded(TransferPhase phase) override;
  void ShowStatus(const std::string& text) override;
  void CurrentControlChanged() override;
  void ShowCurrentControl() override;
  void ShowGlobalParameters() override;
  void UpdateBusyState() override;

 private:
  TransferWorker& worker_;
  const DeviceLink& window_;
  std::atomic<int> gaugeValue_{0};
  std::atomic<bool> gaugePosted_{false};
  int shownRange_ = -1;  // the window's gauge's range as posted; -1: not posted yet
};

// The window's device panel, the same way: every call posted.
class PostedPanel : public DevicePanel {
 public:
  PostedPanel(TransferWorker& worker, DevicePanel& window) : worker_(worker), window_(window) {}
  void SetDeviceField(DeviceField field, const std::string& text) override;
  void SetOfflineChecked(bool on) override;
  void EnableOfflineControls(bool offline) override;
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware) override;
  void ApplyHardwareDesign() override;
  void ApplyDeviceState() override;
  void ShowMidiDevices() override;
  void ShowStatus(const std::string& text) override;

 private:
  TransferWorker& worker_;
  DevicePanel& window_;
};

class TransferWorker {
 public:
  // `window`: the device link of the window's thread, whose state, port and seams the
  // transfers share. `lock`: the core lock, which the window's thread takes around its
  // handlers.
  TransferWorker(DeviceLink& window, WindowThread& thread, CoreLock& lock);
  // Stop, then join.
  ~TransferWorker();
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  using Operation = std::function<void(DeviceLink&)>;
  // On the window's thread, with the core lock held: runs `operation` on the transfer's
  // thread against a device link of posted seams. False, doing nothing, while an operation
  // runs. `ended` runs on the window's thread once the operation is over and the busy
  // state cleared.
  bool Start(Operation operation, std::function<void()> ended = nullptr);
  // An operation runs (from Start until its end was handled on the window's thread).
  bool Running() const { return running_; }
  // On the window's thread, without the core lock (the program ends): the running
  // operation is cancelled, a question it waits on is answered as nobody is there to
  // click (DefaultAnswer), and its thread is joined. Nothing it posts runs afterwards.
  void Stop();

  // ---- for PostedSeams
  // Runs `call` on the window's thread with the core lock held.
  void Post(std::function<void()> call);
  // Runs `call` there and waits for it, the core lock given up meanwhile; `stopped` is
  // what the wait gives when the worker is stopped first.
  template <typename T>
  T Ask(std::function<T()> call, T stopped);

 private:
  void Run(Operation operation);
  void Finished();

  DeviceLink& window_;
  WindowThread& thread_;
  CoreLock& lock_;
  UnlockedSleepClock clock_;
  PostedSeams seams_;
  PostedPanel panel_;
  Workspace workspace_;
  DeviceLink link_;
  std::function<void()> undoListener_;  // the window's, while an operation runs
  std::function<void()> ended_;
  std::thread thread_handle_;
  bool running_ = false;
  // Posted calls hold a weak reference: none runs after the worker is gone.
  std::shared_ptr<TransferWorker*> alive_;
  // Answers awaited by the transfer's thread.
  std::mutex answerMutex_;
  std::condition_variable answered_;
  bool stopping_ = false;
  bool finished_ = false;  // the operation returned on the transfer's thread
};

template <typename T>
T TransferWorker::Ask(std::function<T()> call, T stopped) {
  struct Answer {
    bool ready = false;
    T value;
  };
  auto answer = std::make_shared<Answer>();
  answer->value = stopped;
  Post([this, answer, call] {
    T value = call();
    const std::lock_guard<std::mutex> guard(answerMutex_);
    answer->value = value;
    answer->ready = true;
    answered_.notify_all();
  });
  lock_.unlock();
  {
    std::unique_lock<std::mutex> guard(answerMutex_);
    answered_.wait(guard, [&] { return answer->ready || stopping_; });
  }
  lock_.lock();
  const std::lock_guard<std::mutex> guard(answerMutex_);
  return answer->ready ? answer->value : stopped;
}

}  // namespace krv
