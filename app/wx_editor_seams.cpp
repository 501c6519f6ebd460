/*
 * Carries the core's calls for editor fields, progress, the link view and the device panel to the
 * front panel, the editor panel and the main controller's hooks. Attach gives it the windows and
 * hooks, and Detach clears them. Every method checks its pointer or hook first, so after Detach
 * each call does nothing.
 */
#include "app/wx_editor_seams.h"

#include "dialogs/group_range_warning_dialog.h"
#include "editor/editor_panel.h"
#include "panel/krv_view.h"

void WxEditorSeams::Attach(KRVView* view, EditorPanel* editor, Hooks hooks) {
  m_view = view;
  m_editor = editor;
  // The hooks are moved in and replace any set before.
  m_hooks = std::move(hooks);
}

void WxEditorSeams::Detach() {
  m_view = nullptr;
  m_editor = nullptr;
  // Resetting to an empty Hooks makes every hook test below false.
  m_hooks = Hooks{};
}

// ---- krv::EditorFields ----

void WxEditorSeams::CurrentControlChanged() {
  if (m_hooks.currentControlChanged) m_hooks.currentControlChanged();
}

void WxEditorSeams::ShowCurrentControl() {
  if (m_editor) m_editor->ShowCurrentControl();
}

void WxEditorSeams::ShowGlobalParameters() {
  if (m_editor) m_editor->ShowGlobalParameters();
}

// ---- krv::Progress ----

void WxEditorSeams::SetGaugeRange(int range) {
  if (m_editor) m_editor->SetGaugeRange(range);
}
void WxEditorSeams::SetGaugeValue(int value) {
  if (m_editor) m_editor->SetGaugeValue(value);
}
void WxEditorSeams::ShowTransferControl(int control) {
  if (m_editor) m_editor->ShowTransferControl(control);
}
void WxEditorSeams::ShowTransferGroup(int group) {
  if (m_editor) m_editor->ShowTransferGroup(group);
}
void WxEditorSeams::FlashActivity(int indicator) {
  // The core names only the indicator; true is always passed with it.
  if (m_view) m_view->FlashActivity(true, indicator);
}
void WxEditorSeams::PhaseStarted(krv::TransferPhase phase) {
  // Only the Globals phase is shown; other phases start and end with no effect here.
  if (m_editor && phase == krv::TransferPhase::Globals) m_editor->ShowGlobalsPhase(true);
}
void WxEditorSeams::PhaseEnded(krv::TransferPhase phase) {
  if (m_editor && phase == krv::TransferPhase::Globals) m_editor->ShowGlobalsPhase(false);
}
void WxEditorSeams::ShowStatus(const std::string& text) {
  if (m_hooks.status) m_hooks.status(text);
}

// ---- krv::LinkView ----

void WxEditorSeams::UpdateBusyState() {
  if (m_hooks.busyStateChanged) m_hooks.busyStateChanged();
}

void WxEditorSeams::ShowGroupRangeWarning(const krv::EditorInputs& in) {
  // The hook returns the dialog, making it at first use; a null result shows nothing.
  if (!m_hooks.groupWarning) return;
  // The notes follow the preferences as they stand at the moment of the transfer.
  if (GroupRangeWarningDialog* warning = m_hooks.groupWarning())
    warning->ShowGroupRangeWarning(in.transfer.ignoreMidiProg, in.transfer.ignoreLcdProg,
                                   in.firstGroup, in.lastGroup);
}

// ---- krv::DevicePanel ----

void WxEditorSeams::SetDeviceField(krv::DeviceField field, const std::string& text) {
  if (m_editor) m_editor->SetDeviceField(field, text);
}
void WxEditorSeams::SetOfflineChecked(bool on) {
  if (m_editor) m_editor->SetOfflineChecked(on);
}
void WxEditorSeams::EnableOfflineControls(bool offline) {
  if (m_editor) m_editor->EnableOfflineControls(offline);
}
void WxEditorSeams::SelectVersionChoices(const std::string& firmware, const std::string& hardware) {
  if (m_editor) m_editor->SelectVersionChoices(firmware, hardware);
}
void WxEditorSeams::ApplyHardwareDesign() {
  if (m_view) m_view->ApplyHardwareDesign();
}
void WxEditorSeams::ApplyDeviceState() {
  if (m_editor) m_editor->ApplyDeviceState();
}
void WxEditorSeams::ShowMidiDevices() {
  if (m_editor) m_editor->ShowMidiDevices();
}
