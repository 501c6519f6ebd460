/*
 * Runs a device operation on a thread of its own while the window's thread goes on handling
 * events, both touching shared state under the core lock. Start swaps in an undo listener that
 * posts, marks the link state busy and starts Run, which holds the core lock through the whole
 * operation; UnlockedSleepClock and Ask give it up while the transfer sleeps or waits. PostedSeams
 * and PostedPanel turn each window call into a Post (the transfer goes on) or an Ask (the transfer
 * waits for the answer). Finished, posted when the operation returns, joins the thread and
 * restores the window's state; Stop does the same from the window's thread after cancelling and
 * waking any Ask.
 */
#include "device/transfer_worker.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace krv {

// Giving up the lock for the whole sleep lets the window's thread handle events meanwhile; it is
// taken again before returning, so the caller holds it as before.
void UnlockedSleepClock::SleepUs(int64_t us) {
  lock_.unlock();
  clock_.SleepUs(us);
  lock_.lock();
}

// ---- the seams of the transfer's thread

PostedSeams::PostedSeams(TransferWorker& worker, const DeviceLink& window)
    : worker_(worker), window_(window) {}

// The message is copied into the call because it runs later on the other thread; a stopped worker
// gives DefaultAnswer for the message's buttons.
MessageAnswer PostedSeams::Report(const Message& message) {
  Reporter& reporter = window_.ws.reporter;
  return worker_.Ask<MessageAnswer>([&reporter, message] { return reporter.Report(message); },
                                    DefaultAnswer(message.buttons));
}

// The bool only serves Ask's wait; its value is dropped.
void PostedSeams::ShowGroupRangeWarning(const EditorInputs& inputs) {
  LinkView& view = window_.view;
  worker_.Ask<bool>(
      [&view, inputs] {
        view.ShowGroupRangeWarning(inputs);
        return true;
      },
      false);
}

// A stopped worker gives `defaultValue`.
long PostedSeams::ReadInt(const std::string& key, long defaultValue) const {
  Settings& settings = window_.settings;
  return worker_.Ask<long>(
      [&settings, key, defaultValue] { return settings.ReadInt(key, defaultValue); }, defaultValue);
}

// The transfer waits until the write has run on the window's thread, or until Stop.
void PostedSeams::WriteInt(const std::string& key, long value) {
  Settings& settings = window_.settings;
  worker_.Ask<bool>(
      [&settings, key, value] {
        settings.WriteInt(key, value);
        return true;
      },
      false);
}

std::string PostedSeams::ReadString(const std::string& key, const std::string& defaultValue) const {
  Settings& settings = window_.settings;
  return worker_.Ask<std::string>(
      [&settings, key, defaultValue] { return settings.ReadString(key, defaultValue); },
      defaultValue);
}

void PostedSeams::WriteString(const std::string& key, const std::string& value) {
  Settings& settings = window_.settings;
  worker_.Ask<bool>(
      [&settings, key, value] {
        settings.WriteString(key, value);
        return true;
      },
      false);
}

// shownRange_ is written only here, on the window's thread, so SetGaugeValue's posted call reads
// it there without a lock.
void PostedSeams::SetGaugeRange(int range) {
  worker_.Post([this, range] {
    shownRange_ = range;
    window_.ws.progress.SetGaugeRange(range);
  });
}

void PostedSeams::SetGaugeValue(int value) {
  gaugeValue_ = value;
  // exchange returns the old flag, so only the first value since the window last showed one posts
  // a call. Values 3, 4 and 5 set before the window runs make one post, which shows 5.
  if (gaugePosted_.exchange(true)) return;
  worker_.Post([this] {
    // The flag is cleared before the value is read: a value set after this point posts again, so
    // none is lost.
    gaugePosted_ = false;
    const int value = gaugeValue_;
    // With a range of 10, 12 shows as 10 and -1 as 0; before a range was posted (-1) the value
    // goes through as it is.
    window_.ws.progress.SetGaugeValue(shownRange_ < 0 ? value : std::clamp(value, 0, shownRange_));
  });
}

void PostedSeams::ShowTransferControl(int control) {
  worker_.Post([this, control] { window_.ws.progress.ShowTransferControl(control); });
}

void PostedSeams::ShowTransferGroup(int group) {
  worker_.Post([this, group] { window_.ws.progress.ShowTransferGroup(group); });
}

void PostedSeams::FlashActivity(int indicator) {
  worker_.Post([this, indicator] { window_.ws.progress.FlashActivity(indicator); });
}

void PostedSeams::PhaseStarted(TransferPhase phase) {
  worker_.Post([this, phase] { window_.ws.progress.PhaseStarted(phase); });
}

void PostedSeams::PhaseEnded(TransferPhase phase) {
  worker_.Post([this, phase] { window_.ws.progress.PhaseEnded(phase); });
}

void PostedSeams::ShowStatus(const std::string& text) {
  worker_.Post([this, text] { window_.ws.progress.ShowStatus(text); });
}

void PostedSeams::CurrentControlChanged() {
  worker_.Post([this] { window_.ws.fields.CurrentControlChanged(); });
}

void PostedSeams::ShowCurrentControl() {
  worker_.Post([this] { window_.ws.fields.ShowCurrentControl(); });
}

void PostedSeams::ShowGlobalParameters() {
  worker_.Post([this] { window_.ws.fields.ShowGlobalParameters(); });
}

void PostedSeams::UpdateBusyState() {
  worker_.Post([this] { window_.view.UpdateBusyState(); });
}

void PostedPanel::SetDeviceField(DeviceField field, const std::string& text) {
  worker_.Post([this, field, text] { window_.SetDeviceField(field, text); });
}

void PostedPanel::SetOfflineChecked(bool on) {
  worker_.Post([this, on] { window_.SetOfflineChecked(on); });
}

void PostedPanel::EnableOfflineControls(bool offline) {
  worker_.Post([this, offline] { window_.EnableOfflineControls(offline); });
}

void PostedPanel::SelectVersionChoices(const std::string& firmware, const std::string& hardware) {
  worker_.Post([this, firmware, hardware] { window_.SelectVersionChoices(firmware, hardware); });
}

void PostedPanel::ApplyHardwareDesign() {
  worker_.Post([this] { window_.ApplyHardwareDesign(); });
}

void PostedPanel::ApplyDeviceState() {
  worker_.Post([this] { window_.ApplyDeviceState(); });
}

void PostedPanel::ShowMidiDevices() {
  worker_.Post([this] { window_.ShowMidiDevices(); });
}

void PostedPanel::ShowStatus(const std::string& text) {
  worker_.Post([this, text] { window_.ShowStatus(text); });
}

// ---- the worker

TransferWorker::TransferWorker(DeviceLink& window, WindowThread& thread, CoreLock& lock)
    : window_(window),
      thread_(thread),
      lock_(lock),
      clock_(window.clock, lock),
      seams_(*this, window),
      panel_(*this, window.panel),
      workspace_{window.ws.library, window.ws.editor, seams_, seams_, seams_},
      link_{workspace_, window.state, window.port, clock_, seams_, panel_, seams_, window.devices} {
}

TransferWorker::~TransferWorker() {
  Stop();
}

// A second Start while one runs does nothing.
bool TransferWorker::Start(Operation operation, std::function<void()> ended) {
  if (running_) return false;
  running_ = true;
  stopping_ = finished_ = false;
  ended_ = std::move(ended);
  // A fresh pointer per run: calls posted by an earlier, stopped run stay expired.
  alive_ = std::make_shared<TransferWorker*>(this);
  LinkState& state = window_.state;
  state.transferBusy = true;
  state.cancelRequested = false;
  // A step the transfer adds to the undo history is told to the window on its thread.
  UndoHistory& undo = window_.ws.editor.undo;
  undoListener_ = undo.Listener();
  // Undo steps made on the transfer's thread reach the window's own listener through Post; with no
  // listener, nothing is posted. Finished or Stop puts the window's listener back.
  undo.SetListener([this, listener = undoListener_] {
    if (listener) Post(listener);
  });
  window_.view.UpdateBusyState();
  // The caller holds the core lock, so Run blocks until the window's current handler returns.
  thread_handle_ = std::thread(&TransferWorker::Run, this, std::move(operation));
  return true;
}

void TransferWorker::Run(Operation operation) {
  {
    const std::lock_guard<CoreLock> guard(lock_);
    const CoreLockOwner owner(lock_);
    operation(link_);
  }
  {
    // finished_ is set under answerMutex_ and announced, which ends Stop's loop.
    const std::lock_guard<std::mutex> guard(answerMutex_);
    finished_ = true;
  }
  answered_.notify_all();
  // After a Stop, alive_ has expired and this call is skipped; Stop has done its work.
  Post([this] { Finished(); });
}

void TransferWorker::Finished() {
  if (thread_handle_.joinable()) thread_handle_.join();
  window_.ws.editor.undo.SetListener(std::move(undoListener_));
  undoListener_ = nullptr;
  window_.state.transferBusy = false;
  running_ = false;
  window_.view.UpdateBusyState();
  // ended_ is moved out and running_ is already false, so `ended` may call Start again.
  if (std::function<void()> ended = std::move(ended_)) ended();
}

void TransferWorker::Stop() {
  if (!running_) return;
  {
    std::unique_lock<std::mutex> guard(answerMutex_);
    // Any Ask waiting wakes on stopping_ and returns its `stopped` value.
    stopping_ = true;
    answered_.notify_all();
    // Cancel is pressed again until the operation returns: a part that starts after the
    // first press clears the flag as it begins.
    while (!finished_) {
      // Cancel is set again every millisecond until Run reports that the operation returned.
      window_.state.cancelRequested = true;
      answered_.wait_for(guard, std::chrono::milliseconds(1));
    }
  }
  if (thread_handle_.joinable()) thread_handle_.join();
  // Calls still queued, Finished among them, find the pointer expired and do nothing.
  alive_.reset();
  window_.ws.editor.undo.SetListener(std::move(undoListener_));
  undoListener_ = nullptr;
  ended_ = nullptr;
  window_.state.transferBusy = false;
  window_.state.cancelRequested = false;
  running_ = false;
}

void TransferWorker::Post(std::function<void()> call) {
  std::weak_ptr<TransferWorker*> alive = alive_;
  // `this` is used only while the weak pointer lives; each call runs with the core lock held on
  // the window's thread.
  thread_.Post([this, alive, call = std::move(call)] {
    if (alive.expired()) return;
    const std::lock_guard<CoreLock> guard(lock_);
    call();
  });
}

}  // namespace krv
