#pragma once
// The link state: which of the three device states the program is in (no device,
// connected, offline), whether a transfer runs, and the device's identity.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "device/device_image.h"
#include "device/device_lock.h"
#include "device/sysex_frames.h"  // kDeviceInfoSize
#include "model/status_texts.h"

namespace krv {

// The image of the connected device (device/device_image.h), which every transfer keeps
// true: it is loaded when a transfer starts, takes what moves, and is stored at its end.
struct DeviceImageState {
  std::string stateFolder;   // where images are kept; empty: none (tests, unless they set it)
  bool available = false;    // an image of the connected device is stored
  bool tracking = false;     // a transfer runs and notes what moves into `image`
  bool changed = false;      // something moved since the transfer started
  bool problemTold = false;  // a problem with its files was told (again after a stored image)
  DeviceImage image;
};

// The device's lock (device/device_lock.h), held while an operation talks to the device;
// the parts of one operation share it.
struct TransferLockState {
  FileLock file;
  int holders = 0;
};

// A flag that one thread sets and another polls, in a state that is reset by assigning a
// fresh one.
struct AtomicFlag : std::atomic<bool> {
  AtomicFlag(bool on = false) : std::atomic<bool>(on) {}  // NOLINT: as a bool
  AtomicFlag(const AtomicFlag& other) : std::atomic<bool>(other.load()) {}
  AtomicFlag& operator=(const AtomicFlag& other) {
    store(other.load());
    return *this;
  }
  using std::atomic<bool>::operator=;
};

struct LinkState {
  bool connected = false;  // the device information was read; transfers are offered
  bool offline = false;    // the user works without a device; never set with connected
  // An operation talks to the device: the one busy state that decides what the windows
  // offer meanwhile (device/command_states.h). Set for the whole of an operation that runs
  // beside the window (device/transfer_worker.h); a transfer inside it leaves it set.
  bool transferBusy = false;
  // The editor's Cancel button, pressed on the window's thread; polled by waits and loops.
  AtomicFlag cancelRequested;
  // The first failure of the running operation ends it, as Cancel would, and is the only
  // one reported: `failed` is set then, and `firstFailure` holds the result of the
  // exchange that failed (Accepted when it was the port that failed). Both are cleared
  // when the next operation starts.
  bool failed = false;
  LinkResult firstFailure = LinkResult::Accepted;
  // A port that failed during the running operation (its negative result): said once the
  // ports are closed, when a rescan can tell a device that went away from another fault.
  int portFailure = 0;
  // The last operation ended because its device went away (unplugged).
  bool deviceGone = false;
  // Firmware major/minor, hardware major/minor, year - 2000, month, five serial digits;
  // bytes 0..3 also hold the assumed versions in offline mode.
  std::array<uint8_t, kDeviceInfoSize> deviceInfo{};
  // The last transfer ended on Cancel or at its first failure.
  bool lastTransferStopped = false;
  DeviceImageState image;
  TransferLockState lock;
  // What the status line says of the running operation: its name (null: it says
  // nothing), the part it is in, what has moved and since when.
  const char* statusCommand = nullptr;
  std::string statusPhase;
  MovedCount moved;
  int64_t startedUs = 0;
  bool statusStopped = false;  // one of its transfers ended on Cancel
};

}  // namespace krv
