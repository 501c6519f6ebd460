#pragma once
// The editor panel below the front panel: a notebook of five pages (preferences, global
// parameters, realtime parameters and the two assignment pages) and the bottom bar. Each
// page and the bar own their windows and what they do; the panel builds them from their
// parts of the window context, composes them, and forwards what the rest of the program
// asks. Handlers write the library at once; ShowCurrentControl is the one refresh of
// every page.

#include <wx/notebook.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/window_context.h"
#include "device/link_view.h"
#include "editor/bottom_bar.h"
#include "editor/global_page.h"
#include "editor/lazy_notebook.h"
#include "editor/library_edits.h"
#include "editor/notebook_pages.h"
#include "editor/preferences_page.h"
#include "editor/realtime_page.h"
#include "editor/standard_page.h"
#include "editor/user_page.h"
#include "files/chart_store.h"
#include "files/preset_library.h"
#include "model/version.h"

class EditorPanel : public wxPanel {
 public:
  // What the editor tells the rest of the program; MainController::ConnectHooks connects them.
  struct Hooks {
    std::function<void()> titleChanged;        // the title's modified mark may have changed
    std::function<void()> deviceStateApplied;  // the command states follow the device state
    std::function<void()> busyStateChanged;    // a transfer started or ended, or the page changed
    std::function<void(int command)> runCommand;  // a button's command (base/command_table.h)
    std::function<void(int curve)> editCurve;     // an "Edit" button: user curve 0 or 1
    std::function<void()> sizeChanged;            // a page built later needs a larger notebook
    std::function<void()> deviceListOpening;      // a MIDI selector's list is about to show
  };

  EditorPanel(wxWindow* parent, WindowContext& context, wxWindowID id, const wxPoint& pos,
              const wxSize& size, long style = wxTAB_TRAVERSAL);
  ~EditorPanel() override;
  void Connect(Hooks hooks);

  // The preferences page shows the editor state's preferences, without change events.
  void ShowPreferences() { m_preferences->ShowPreferences(); }

  // The refreshes other parts of the program call.
  void ShowCurrentControl();
  void ShowGlobalParameters();
  void ApplyDeviceState();
  void UpdateBusyState();
  // A device operation runs beside the window (`busy`) or ended: the notebook's idle work
  // waits meanwhile, so that the window is free for the user's clicks.
  void HoldIdleWork(bool busy) { m_notebook->HoldIdleWork(busy); }
  // The agreement of the selected controls with the current one (one bit per shown
  // value); moves currentControl to the end of the selection list.
  uint32_t CompareSelection();
  // The library display shows libraryFileName.
  void ShowFileName() { m_bar.ShowFileName(); }
  // The standard-event selector back on "User Defined" (the front panel's clicks).
  void ResetTemplateSelector() { m_user->Sources().ResetTemplateSelector(); }

  // The preset library read at creation, and its release when the program exits.
  const krv::PresetImage& Presets() const { return m_user->Sources().Presets(); }
  void ReleasePresets() { m_user->Sources().ReleasePresets(); }

  // The instruments of the user's CC charts, offered under "Use preset" beside the preset
  // library's gear: read again whenever "Use preset" is chosen and after charts were added.
  void ReloadCharts() { m_user->Sources().ReloadCharts(); }
  const krv::ChartCollection& Charts() const { return m_user->Sources().Charts(); }

  // The MIDI In and Out selectors show the device lists and their selections.
  void ShowMidiDevices() { m_preferences->ShowMidiDevices(); }

  // The operating-mode list opens with a device state (connected or offline) and closes
  // without one; a global page built later takes the last state.
  void EnableOperatingMode(bool on) { m_global->EnableOperatingMode(on); }
  wxNotebook* Notebook() const { return m_notebook; }

  // The pages not on view at start-up are built when they first come up (LazyNotebook),
  // or when the editor needs one of their windows. A page not built has no windows: the
  // refreshes leave it alone.
  bool PageBuilt(size_t page) const { return m_notebook->PageBuilt(page); }
  bool PagesReady() const { return m_notebook->PagesReady(); }
  void BuildPage(size_t page) { m_notebook->BuildPage(page); }

  // What the core's seams show (the application's WxEditorSeams forwards them).
  int CurrentPage() const { return m_notebook->GetSelection(); }
  // While an "all" transfer moves the globals, the global page is on view; the page shown
  // before comes back after them. Neither switch tells the editor state of a page change:
  // the user's page stays what the commands go by.
  void ShowGlobalsPhase(bool on);
  void SetDeviceField(krv::DeviceField field, const std::string& text) {
    m_preferences->SetDeviceField(field, text);
  }
  void SetOfflineChecked(bool on) { m_preferences->SetOfflineChecked(on); }
  void EnableOfflineControls(bool offline) { m_preferences->EnableOfflineControls(offline); }
  void SelectVersionChoices(const std::string& firmware, const std::string& hardware) {
    m_preferences->SelectVersionChoices(firmware, hardware);
  }
  void SetGaugeRange(int range) { m_bar.SetGaugeRange(range); }
  void SetGaugeValue(int value) { m_bar.SetGaugeValue(value); }
  void ShowTransferControl(int control) { m_bar.ShowTransferControl(control); }
  void ShowTransferGroup(int group) { m_bar.ShowGroup(group); }

 private:
  // The notebook's hooks: a page's windows, and what a page built late shows.
  void FillPage(size_t index);
  void ShowOnPageBuiltLate(size_t index);
  // ShowCurrentControl without the device state: the current control's fields.
  void ShowControlFields();
  // The fields that depend on the firmware and hardware versions (ApplyDeviceState).
  void ApplyVersionFields(const krv::Version& fw, const krv::Version& hw);
  void EditCurves();
  void OnPageChanged(wxBookCtrlEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;
  LibraryEdits m_edits;
  LazyNotebook* m_notebook = nullptr;
  PreferencesPage* m_preferences = nullptr;
  GlobalPage* m_global = nullptr;
  RealtimePage* m_realtime = nullptr;
  StandardPage* m_standard = nullptr;
  UserPage* m_user = nullptr;
  EditorPage* m_pages[krv::kPageCount] = {};
  BottomBar m_bar;
  // The firmware and hardware versions ApplyDeviceState last set the fields for, which a
  // page built later gets.
  std::optional<std::pair<krv::Version, krv::Version>> m_appliedVersions;
  // The page on view before an "all" transfer showed the global page.
  int m_pageBeforeGlobals = -1;
};
