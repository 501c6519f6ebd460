#pragma once
// The MIDI monitor: a window listing what arrives on the MIDI In device, newest last:
// the time, the bytes in hexadecimal, the meaning and the controls of the current group
// that send it. Pause freezes the list (messages are still counted and kept), Clear
// empties it, Copy puts the selected lines on the clipboard, and a filter shows one
// kind of message. It keeps the last 10 000 messages and redraws at most every 50 ms, so
// a thousand messages a second do not hold the window up. The list is the toolkit's own
// table (a GTK tree view under GTK), so a screen reader reads its lines cell by cell.

#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <vector>

#include "device/midi_monitor.h"

class MidiMonitorLines;

class MidiMonitorWindow : public wxFrame {
 public:
  static constexpr int kRedrawMs = 50;
  static const char kTitle[];  // "MIDI monitor"

  explicit MidiMonitorWindow(wxWindow* parent);
  ~MidiMonitorWindow() override;

  // Messages heard; shown at the next redraw.
  void AddEntries(const std::vector<krv::MonitorEntry>& entries);
  // The window was shown (true) or closed (false): whether the monitor should listen.
  std::function<void(bool)> onShown;
  void ShowMonitor();

  // What the window holds, for the tests and the benchmark.
  const krv::MidiMonitorLog& Log() const { return m_log; }
  size_t ShownCount() const { return m_shown.size(); }
  // The text of a shown line's column (0 time, 1 bytes, 2 meaning, 3 control).
  wxString ShownText(size_t line, int column) const;
  wxDataViewCtrl* List() const { return m_list; }
  static constexpr const char* kListName = "Messages";
  // The list as it stands: its lines, the first one in view, how many it shows at once,
  // a column's width; scrolled to show a line; a line selected.
  long LineCount() const;
  long TopLine() const;
  long LinesPerPage() const;
  int ColumnWidth(int column) const;
  void ShowLine(long line);
  void SelectLine(long line);
  wxToggleButton* PauseButton() const { return m_pause; }
  wxChoice* Filter() const { return m_filter; }
  void Redraw();  // what the redraw timer does
  void ClearAll();
  // The selected lines, tab-separated, one a line.
  wxString SelectedText() const;
  // Whether the list shows its last line, so that new lines scroll into view.
  bool FollowsNewLines() const;
  // Where a window of `size` (at least `least`) goes beside the window at `main`, inside
  // `screen`, and where the main window goes to make room for it.
  struct Placement {
    wxRect monitor;
    wxPoint main;  // the main window's top left corner, where it is unless it moves aside
    bool operator==(const Placement& o) const { return monitor == o.monitor && main == o.main; }
  };
  static Placement PlaceBeside(const wxRect& main, const wxSize& size, const wxSize& least,
                               const wxRect& screen);

 private:
  bool Passes(const krv::MonitorEntry& e) const;
  void Rebuild();
  int LeastColumnWidth(int column) const;
  // Widens the columns for the shown lines from `firstNew` on.
  void FitColumns(size_t firstNew);
  // Tells the list what changed in the shown lines since it last heard.
  void UpdateLines();
  const krv::MonitorEntry* ShownEntry(size_t line) const;

  void OnPause(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnFilter(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnRedrawTimer(wxTimerEvent& event);

  krv::MidiMonitorLog m_log;
  std::deque<uint64_t> m_shown;  // the shown entries by their number since the last Clear
  // What the list has not heard yet: lines gone from its start, or a new set of lines.
  size_t m_linesDropped = 0;
  bool m_linesReplaced = false;
  // Whether new lines scroll into view, and the first line in view when last asked: the
  // toolkit scrolls smoothly, so a list on its way to its end is not a list the user
  // scrolled up.
  mutable bool m_following = true;
  mutable long m_lastTop = 0;
  int64_t m_startUs = 0;
  bool m_started = false;
  bool m_dirty = false;
  wxDataViewCtrl* m_list = nullptr;
  MidiMonitorLines* m_lines = nullptr;  // the list's model; the list holds a reference
  wxToggleButton* m_pause = nullptr;
  wxChoice* m_filter = nullptr;
  wxStaticText* m_count = nullptr;
  wxTimer m_redraw;
};
