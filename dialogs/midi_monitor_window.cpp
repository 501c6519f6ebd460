#include "dialogs/midi_monitor_window.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

#include "dialogs/close_on_escape.h"
#include "editor/field_labels.h"
#include "gtk/accessible_names.h"
#include "model/midi_message.h"

const char MidiMonitorWindow::kTitle[] = "MIDI monitor";

namespace {

struct Column {
  const char* title;
  const char* least;  // a text as wide as the column is at least
};
const Column kColumns[] = {
    {"Time", "00000.000"},
    {"Bytes", "F0 00 00 00 F7"},
    {"Meaning", "Control change 000 value 000"},
    {"Control", "Knob 31 (row 3 - col 7)"},
};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];
// Room beside a column's text: the list's cell margins and a gap to the next column.
constexpr int kColumnPadding = 24;
// The lines measured at one redraw: a flood of messages does not hold the window up.
constexpr size_t kMeasuredPerRedraw = 200;
// Up to this many lines gone and come since the last redraw, the list hears of each;
// beyond it, it takes a new set of lines at once.
constexpr size_t kLinesChangedOneByOne = 200;

}  // namespace

MidiMonitorWindow::Placement MidiMonitorWindow::PlaceBeside(const wxRect& main, const wxSize& size,
                                                            const wxSize& least,
                                                            const wxRect& screen) {
  // Right of the main window where it fits, else left of it; where neither side has room
  // for the whole window, on the side with more room, narrower down to its least width.
  // Where even that side is too narrow but the screen holds both windows side by side, the
  // main window moves over towards the other edge just far enough; only a screen narrower
  // than both puts the monitor over the main window, pushed back onto the screen. Level
  // with the main window's top.
  wxRect at = main;
  const int roomRight = screen.GetRight() - main.GetRight();
  const int roomLeft = main.GetLeft() - screen.GetLeft();
  const bool right = roomRight >= size.x || (roomLeft < size.x && roomRight >= roomLeft);
  int room = right ? roomRight : roomLeft;
  const int roomBoth = screen.width - main.width;
  if (room < least.x && roomBoth >= least.x) {
    room = std::min(size.x, roomBoth);
    at.x = right ? screen.GetRight() + 1 - room - main.width : screen.GetLeft() + room;
  }
  const int width = std::min(size.x, std::max(least.x, room));
  int x = right ? at.GetRight() + 1 : at.GetLeft() - width;
  x = std::max(screen.GetLeft(), std::min(x, screen.GetRight() + 1 - width));
  const int height = std::min(size.y, screen.height);
  const int y = std::max(screen.GetTop(), std::min(main.GetTop(), screen.GetBottom() + 1 - height));
  return {wxRect(x, y, width, height), at.GetPosition()};
}

// The list asks for the text of a line when it draws or reads it: nothing is copied into
// it.
class MidiMonitorLines : public wxDataViewVirtualListModel {
 public:
  explicit MidiMonitorLines(const MidiMonitorWindow* owner) : m_owner(owner) {}
  void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
    value = m_owner->ShownText(row, static_cast<int>(column));
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  const MidiMonitorWindow* m_owner;
};

MidiMonitorWindow::MidiMonitorWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT) {
  auto* panel = this;
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  m_pause = new wxToggleButton(panel, wxID_ANY, "Pause");
  m_pause->SetToolTip("Freeze the list; messages are still counted and kept");
  auto* clear = new wxButton(panel, wxID_CLEAR, "Clear");
  auto* copy = new wxButton(panel, wxID_COPY, "Copy");
  copy->SetToolTip("Copy the selected lines");
  m_filter = new wxChoice(panel, wxID_ANY);
  m_filter->Append("All messages");
  for (const char* name : krv::kMidiMessageKindNames) m_filter->Append(name);
  m_filter->SetSelection(0);
  m_count = new wxStaticText(panel, wxID_ANY, "0 messages");
  bar->Add(m_pause, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  bar->Add(clear, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  bar->Add(copy, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  auto* show = new wxStaticText(panel, wxID_ANY, "Show:");
  // A screen reader names the filter by its label, not by the kind it shows.
  SetAccessibleName(m_filter, FieldNameOfLabel(show->GetLabel()));
  bar->Add(show, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
  bar->Add(m_filter, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  bar->AddStretchSpacer();
  bar->Add(m_count, 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);

  m_list = new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxDV_MULTIPLE | wxDV_ROW_LINES);
  m_lines = new MidiMonitorLines(this);
  m_list->AssociateModel(m_lines);
  m_lines->DecRef();  // the list keeps it
  SetAccessibleName(m_list, kListName);
  int width = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    const int w = LeastColumnWidth(c);
    m_list->AppendTextColumn(kColumns[c].title, static_cast<unsigned>(c), wxDATAVIEW_CELL_INERT, w,
                             wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    width += w;
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar, 0, wxEXPAND);
  sizer->Add(m_list, 1, wxEXPAND);
  SetSizer(sizer);
  SetClientSize(wxSize(std::max(width + 24, bar->GetMinSize().x), 360));
  SetMinClientSize(wxSize(bar->GetMinSize().x, 160));

  m_pause->Bind(wxEVT_TOGGLEBUTTON, &MidiMonitorWindow::OnPause, this);
  clear->Bind(wxEVT_BUTTON, &MidiMonitorWindow::OnClear, this);
  copy->Bind(wxEVT_BUTTON, &MidiMonitorWindow::OnCopy, this);
  m_filter->Bind(wxEVT_CHOICE, &MidiMonitorWindow::OnFilter, this);
  Bind(wxEVT_CLOSE_WINDOW, &MidiMonitorWindow::OnClose, this);
  CloseOnEscape(this);
  m_redraw.SetOwner(this);
  Bind(wxEVT_TIMER, &MidiMonitorWindow::OnRedrawTimer, this);
  // Ctrl+C copies as the button does.
  wxAcceleratorEntry copyKey(wxACCEL_CTRL, 'C', wxID_COPY);
  SetAcceleratorTable(wxAcceleratorTable(1, &copyKey));
  Bind(wxEVT_MENU, &MidiMonitorWindow::OnCopy, this, wxID_COPY);
}

MidiMonitorWindow::~MidiMonitorWindow() {
  m_redraw.Stop();
}

long MidiMonitorWindow::LineCount() const {
  return static_cast<long>(m_lines->GetCount());
}

long MidiMonitorWindow::TopLine() const {
  const wxDataViewItem top = m_list->GetTopItem();
  return top.IsOk() ? static_cast<long>(m_lines->GetRow(top)) : 0;
}

long MidiMonitorWindow::LinesPerPage() const {
  return m_list->GetCountPerPage();
}

int MidiMonitorWindow::ColumnWidth(int column) const {
  return m_list->GetColumn(static_cast<unsigned>(column))->GetWidth();
}

void MidiMonitorWindow::ShowLine(long line) {
  if (line < 0 || line >= LineCount()) return;
  // The list's cursor goes to the line too, so the keyboard and a screen reader go on from
  // the line shown.
  const wxDataViewItem item = m_lines->GetItem(static_cast<unsigned>(line));
  m_list->SetCurrentItem(item);
  m_list->EnsureVisible(item);
}

void MidiMonitorWindow::SelectLine(long line) {
  if (line >= 0 && line < LineCount())
    m_list->Select(m_lines->GetItem(static_cast<unsigned>(line)));
}

int MidiMonitorWindow::LeastColumnWidth(int column) const {
  return std::max(m_list->GetTextExtent(kColumns[column].least).x,
                  m_list->GetTextExtent(kColumns[column].title).x) +
         kColumnPadding;
}

void MidiMonitorWindow::FitColumns(size_t firstNew) {
  // Each column as wide as the widest text it has shown since the list was last filled,
  // never narrower than its title.
  const size_t from =
      std::max(firstNew, m_shown.size() > kMeasuredPerRedraw ? m_shown.size() - kMeasuredPerRedraw
                                                             : size_t{0});
  for (int c = 0; c < kColumnCount; ++c) {
    int width = ColumnWidth(c);
    for (size_t line = from; line < m_shown.size(); ++line)
      width = std::max(width, m_list->GetTextExtent(ShownText(line, c)).x + kColumnPadding);
    if (width != ColumnWidth(c)) m_list->GetColumn(static_cast<unsigned>(c))->SetWidth(width);
  }
}

void MidiMonitorWindow::ShowMonitor() {
  const bool wasShown = IsShown();
  // Beside the main window, not over it, on the side where the screen has room.
  if (!wasShown && GetParent()) {
    const int display = wxDisplay::GetFromWindow(GetParent());
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const Placement placed =
        PlaceBeside(GetParent()->GetScreenRect(), GetSize(), GetMinSize(), screen);
    if (placed.main != GetParent()->GetScreenPosition()) GetParent()->Move(placed.main);
    SetSize(placed.monitor);
  }
  Show(true);
  Raise();
  if (!wasShown && onShown) onShown(true);
}

void MidiMonitorWindow::OnClose(wxCloseEvent& event) {
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  // The window lives as long as the main window; closing it hides it and stops listening.
  Hide();
  m_redraw.Stop();
  if (onShown) onShown(false);
}

bool MidiMonitorWindow::Passes(const krv::MonitorEntry& e) const {
  const int filter = m_filter->GetSelection();
  return filter <= 0 || static_cast<int>(e.kind) == filter - 1;
}

const krv::MonitorEntry* MidiMonitorWindow::ShownEntry(size_t line) const {
  if (line >= m_shown.size()) return nullptr;
  const uint64_t number = m_shown[line];
  if (number < m_log.dropped()) return nullptr;
  return &m_log.at(static_cast<size_t>(number - m_log.dropped()));
}

wxString MidiMonitorWindow::ShownText(size_t line, int column) const {
  const krv::MonitorEntry* e = ShownEntry(line);
  if (!e) return wxString();
  switch (column) {
    case 0:
      return krv::MonitorTimeText(e->message.timeUs, m_startUs);
    case 1:
      return krv::MonitorBytesText(e->message);
    case 2:
      return krv::MonitorMeaningText(e->message);
    default:
      return krv::MonitorControlsText(e->controls);
  }
}

void MidiMonitorWindow::AddEntries(const std::vector<krv::MonitorEntry>& entries) {
  for (const krv::MonitorEntry& e : entries) {
    if (!m_started) {
      m_startUs = e.message.timeUs;
      m_started = true;
    }
    const uint64_t number = m_log.total();
    m_log.Add(e);
    if (!m_pause->GetValue() && Passes(e)) m_shown.push_back(number);
  }
  // The lines whose messages the log let go.
  while (!m_shown.empty() && m_shown.front() < m_log.dropped()) {
    m_shown.pop_front();
    ++m_linesDropped;
  }
  m_dirty = true;
  if (!m_redraw.IsRunning()) m_redraw.StartOnce(kRedrawMs);
}

void MidiMonitorWindow::Rebuild() {
  m_shown.clear();
  m_linesReplaced = true;
  for (size_t i = 0; i < m_log.size(); ++i)
    if (Passes(m_log.at(i))) m_shown.push_back(m_log.dropped() + i);
  m_dirty = true;
  Redraw();
}

void MidiMonitorWindow::UpdateLines() {
  const size_t listed = m_lines->GetCount();
  const size_t kept = listed > m_linesDropped ? listed - m_linesDropped : 0;
  const size_t added = m_shown.size() > kept ? m_shown.size() - kept : 0;
  // A line at a time while few change; a new set of lines when many do (a flood drops
  // and adds thousands between two redraws, a filter or Clear replaces them all).
  if (m_linesReplaced || m_linesDropped + added > kLinesChangedOneByOne || kept > m_shown.size()) {
    m_lines->Reset(static_cast<unsigned>(m_shown.size()));
  } else {
    if (m_linesDropped > 0) {
      wxArrayInt rows;
      for (size_t i = 0; i < std::min(m_linesDropped, listed); ++i) rows.Add(static_cast<int>(i));
      m_lines->RowsDeleted(rows);
    }
    for (size_t i = 0; i < added; ++i) m_lines->RowAppended();
  }
  // The lines in view moved up the list by the lines gone from its start.
  m_lastTop = std::max(0L, m_lastTop - static_cast<long>(std::min(m_linesDropped, listed)));
  m_linesDropped = 0;
  m_linesReplaced = false;
}

void MidiMonitorWindow::Redraw() {
  if (!m_dirty) return;
  m_dirty = false;
  // Only the lines in view are drawn; the newest stays in view unless the user scrolled up.
  const long count = static_cast<long>(m_shown.size());
  const long before = LineCount();
  const bool atEnd = FollowsNewLines();
  UpdateLines();
  FitColumns(static_cast<size_t>(std::min(before, count)));
  if (atEnd && count > 0) ShowLine(count - 1);
  wxString text = wxString::Format("%llu messages", static_cast<unsigned long long>(m_log.total()));
  if (m_pause->GetValue()) text += ", paused";
  if (m_count->GetLabel() != text) {
    m_count->SetLabel(text);
    Layout();
  }
}

bool MidiMonitorWindow::FollowsNewLines() const {
  // The last line in view, or none beyond the first page: the list is at its end and
  // follows. It stops when the user scrolls up, and follows again once back at the end.
  const long lines = LineCount();
  if (lines == 0 || !m_list->GetTopItem().IsOk()) {
    m_following = true;
    m_lastTop = 0;
    return true;
  }
  const long top = TopLine();
  if (top < m_lastTop) m_following = false;
  if (top + std::max(1L, LinesPerPage()) >= lines) m_following = true;
  m_lastTop = top;
  return m_following;
}

void MidiMonitorWindow::OnRedrawTimer(wxTimerEvent&) {
  Redraw();
}

void MidiMonitorWindow::OnPause(wxCommandEvent&) {
  // Going on shows what came meanwhile.
  if (!m_pause->GetValue()) Rebuild();
  m_dirty = true;
  Redraw();
}

void MidiMonitorWindow::ClearAll() {
  m_log.Clear();
  m_shown.clear();
  m_linesReplaced = true;
  for (int c = 0; c < kColumnCount; ++c)
    m_list->GetColumn(static_cast<unsigned>(c))->SetWidth(LeastColumnWidth(c));
  m_started = false;
  m_dirty = true;
  Redraw();
}

void MidiMonitorWindow::OnClear(wxCommandEvent&) {
  ClearAll();
}

void MidiMonitorWindow::OnFilter(wxCommandEvent&) {
  Rebuild();
}

wxString MidiMonitorWindow::SelectedText() const {
  wxDataViewItemArray items;
  m_list->GetSelections(items);
  std::vector<unsigned> rows;
  for (const wxDataViewItem& item : items) rows.push_back(m_lines->GetRow(item));
  std::sort(rows.begin(), rows.end());
  wxString text;
  for (unsigned line : rows) {
    for (int c = 0; c < kColumnCount; ++c) text << (c ? "\t" : "") << ShownText(line, c);
    text << "\n";
  }
  return text;
}

void MidiMonitorWindow::OnCopy(wxCommandEvent&) {
  const wxString text = SelectedText();
  if (text.empty()) return;
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
  }
}
