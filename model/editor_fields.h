#pragma once
// The editor seam: the refreshes the core asks of the editor. What the user set and types
// is in the editor state (model/editor_inputs.h); the tool and the tests use
// PlainEditorFields.

#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

class EditorFields {
 public:
  virtual ~EditorFields() = default;

  // The editor state's current group, control or selection changed (by the core, or by a
  // pick on the front panel): the group selector, the front panel's highlights and the
  // pages show them, and the current control is stored in the settings.
  virtual void CurrentControlChanged() = 0;
  // The library changed under the editor: show the current control again.
  virtual void ShowCurrentControl() = 0;
  // The library's global parameters changed: the global and realtime pages show them again.
  virtual void ShowGlobalParameters() = 0;
};

// The parts of Upload All and Download All, in their order: the global parameters (a
// transfer of their own, run with the global page shown), then the controls of the group
// range.
enum class TransferPhase { Globals, Controls };

// Progress displays of checks and transfers: gauge, transfer position, activity LEDs.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetGaugeRange(int range) = 0;
  virtual void SetGaugeValue(int value) = 0;
  // The bottom bar's control and group displays during a transfer.
  virtual void ShowTransferControl(int /*control*/) {}
  virtual void ShowTransferGroup(int /*group*/) {}
  // Lights the front panel's activity indicator 0 or 1 briefly (before every request).
  virtual void FlashActivity(int /*indicator*/) {}
  // An "all" transfer starts one of its parts (the globals only when they go too), and
  // ends it: the editor shows the global page while the globals move.
  virtual void PhaseStarted(TransferPhase /*phase*/) {}
  virtual void PhaseEnded(TransferPhase /*phase*/) {}
  // One line in the window's status line: how a command ended, what a transfer is doing.
  virtual void ShowStatus(const std::string& /*text*/) {}
};

// Plain fields for the tool and the tests.
class PlainEditorFields : public EditorFields {
 public:
  explicit PlainEditorFields(Library* lib = nullptr) : library(lib) {}

  void CurrentControlChanged() override { ++currentChanges; }
  void ShowCurrentControl() override { ++shows; }
  void ShowGlobalParameters() override { ++globalShows; }

  Library* library;
  int currentChanges = 0;
  int shows = 0;
  int globalShows = 0;
};

class PlainProgress : public Progress {
 public:
  void SetGaugeRange(int r) override { range = r; }
  void SetGaugeValue(int v) override {
    value = v;
    ++updates;
  }
  void ShowTransferControl(int c) override { shownControl = c; }
  void ShowTransferGroup(int g) override { shownGroup = g; }
  void FlashActivity(int) override { ++flashes; }
  void PhaseStarted(TransferPhase p) override { phases.push_back(p); }
  void PhaseEnded(TransferPhase p) override { endedPhases.push_back(p); }
  void ShowStatus(const std::string& text) override { status.push_back(text); }
  int range = 0;
  int value = 0;
  int updates = 0;
  int shownControl = -1;
  int shownGroup = -1;
  int flashes = 0;
  std::vector<TransferPhase> phases;
  std::vector<TransferPhase> endedPhases;
  std::vector<std::string> status;
};

}  // namespace krv
