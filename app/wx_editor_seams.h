#pragma once
// The core's four window seams (EditorFields, Progress, LinkView, DevicePanel), forwarded to
// the windows that show them: the editor panel, the front panel and the main frame. The
// application makes it before the windows (the core's contexts refer to it) and attaches
// the windows once they exist; until then the seams do nothing.

#include <functional>
#include <string>

#include "device/link_view.h"
#include "model/editor_fields.h"

class KRVView;
class EditorPanel;
class GroupRangeWarningDialog;

class WxEditorSeams : public krv::EditorFields,
                      public krv::Progress,
                      public krv::LinkView,
                      public krv::DevicePanel {
 public:
  struct Hooks {
    // The current control or the selection changed (the application's one path).
    std::function<void()> currentControlChanged;
    // A transfer started or ended, or the page changed.
    std::function<void()> busyStateChanged;
    // The group range warning dialog, made at its first use.
    std::function<GroupRangeWarningDialog*()> groupWarning;
    // A line for the main window's status line.
    std::function<void(const std::string&)> status;
  };

  void Attach(KRVView* view, EditorPanel* editor, Hooks hooks);
  void Detach();

  // krv::EditorFields
  void CurrentControlChanged() override;
  void ShowCurrentControl() override;
  void ShowGlobalParameters() override;

  // krv::Progress
  void SetGaugeRange(int range) override;
  void SetGaugeValue(int value) override;
  void ShowTransferControl(int control) override;
  void ShowTransferGroup(int group) override;
  void FlashActivity(int indicator) override;
  void PhaseStarted(krv::TransferPhase phase) override;
  void PhaseEnded(krv::TransferPhase phase) override;
  // Also krv::DevicePanel's: one status line says both.
  void ShowStatus(const std::string& text) override;

  // krv::LinkView
  void UpdateBusyState() override;
  void ShowGroupRangeWarning(const krv::EditorInputs& inputs) override;

  // krv::DevicePanel
  void SetDeviceField(krv::DeviceField field, const std::string& text) override;
  void SetOfflineChecked(bool on) override;
  void EnableOfflineControls(bool offline) override;
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware) override;
  void ApplyHardwareDesign() override;
  void ApplyDeviceState() override;
  void ShowMidiDevices() override;

 private:
  KRVView* m_view = nullptr;
  EditorPanel* m_editor = nullptr;
  Hooks m_hooks;
};
