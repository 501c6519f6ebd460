#include "panel/krv_view.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/command_ids.h"
#include "base/command_table.h"
#include "device/command_states.h"
#include "gtk/accessible_names.h"
#include "images/image_table.h"
#include "model/bulk_edits.h"
#include "model/check.h"
#include "model/control_message.h"
#include "model/lcd_display.h"
#include "model/library.h"
#include "model/reporter.h"
#include "model/selection.h"
#include "model/startup_settings.h"

namespace {

namespace layout = krv::panel;

const char kInfraredSetting[] = "Infrared";
const char kRibbonSetting[] = "Ribbon";

// The tool tip of a group control: its LCD text up to the first NUL, at most 16
// characters, padded with spaces to 16. The device shows ASCII only, but a library may
// hold other bytes (typed in the editor as UTF-8, or read from a file): the tip still
// shows 16 characters, the bytes as Latin-1 where they are not whole UTF-8, and is
// never empty.
wxString LcdToolTip(const std::string& lcd) {
  const std::string text =
      lcd.substr(0, std::min(lcd.find('\0'), std::string::size_type(krv::kLcdTextLength)));
  wxString tip = wxString::FromUTF8(text);
  if (tip.empty() && !text.empty()) tip = wxString(text.data(), wxConvISO8859_1, text.size());
  const size_t width = krv::kLcdTextLength;
  if (tip.length() < width) tip.Pad(width - tip.length());
  return tip;
}

}  // namespace

bool ArrayGraphicalItem::Remove(GraphicalItem* item) {
  const auto it = std::find(m_items.begin(), m_items.end(), item);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  return true;
}

bool ArrayGraphicalItem::Contains(const GraphicalItem* item) const {
  return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

wxBEGIN_EVENT_TABLE(KRVView, wxWindow)
  EVT_PAINT(KRVView::OnPaint)
  EVT_ERASE_BACKGROUND(KRVView::OnEraseBackground)
  EVT_LEFT_DOWN(KRVView::OnLeftDown)
  EVT_RIGHT_DOWN(KRVView::OnRightDown)
  EVT_MOUSE_EVENTS(KRVView::OnMouse)
  EVT_KEY_DOWN(KRVView::OnKeyDown)
  EVT_SET_FOCUS(KRVView::OnSetFocus)
  EVT_KILL_FOCUS(KRVView::OnKillFocus)
  EVT_TIMER(KRVView::kInTimerId, KRVView::OnInTimer)
  EVT_TIMER(KRVView::kOutTimerId, KRVView::OnOutTimer)
  EVT_DPI_CHANGED(KRVView::OnDpiChanged)
wxEND_EVENT_TABLE()

KRVView::KRVView(wxWindow* parent, WindowContext& context) : m_ctx(context) {
  // The window; every item starts with an empty rectangle.
  Create(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, 0);
  // The design is drawn by the background handler; GTK must not clear it first.
  SetBackgroundStyle(wxBG_STYLE_ERASE);
  SetBackgroundColour(wxColour(58, 60, 64));
  for (GraphicalItem& item : m_items) item = GraphicalItem{};

  // The stored hardware choice and the lit LED picture.
  const std::string hardware = m_ctx.settings.ReadString(krv::key::kHardwareVersion, "0");
  m_litLedBundle = GetImageBundleByName(layout::kLitLed.name);
  m_designs[0] = GetImageBundleByName(layout::kInfraredDesign.name);
  m_designs[1] = GetImageBundleByName(layout::kRibbonDesign.name);
  for (int p = 0; p < layout::kPartCount; ++p)
    m_pictureBundles[p] = GetImageBundleByName(layout::kPartPictures[p].name);

  // The two activity LEDs' one-shot timers, idle until a request flashes them.
  m_inTimer.SetOwner(this, kInTimerId);
  m_outTimer.SetOwner(this, kOutTimerId);
  m_inTimer.Stop();
  m_outTimer.Stop();

  // A first start, with no stored key, shows the ribbon design.
  m_infrared = hardware == kInfraredSetting;

  // The pictures of the window's scale and where each control of the chosen design lies.
  TakePicturesForScale();

  // Sized to the design, keeping the position.
  SetSize(m_design.IsOk() ? m_design.GetLogicalSize() : wxSize(kWidth, kHeight));

  // The LCD's characters come once the window is up (see LcdGlass::MakeFont).
  Bind(wxEVT_IDLE, &KRVView::OnFirstIdles, this);

  // The right-click menu of a control, as the command table lays it out; the main window
  // runs and switches its commands with its own, the selections are the view's.
  m_contextMenu = new wxMenu;
  const CommandLayout layout = PanelMenuLayout();
  for (size_t i = 0; i < layout.count; ++i) {
    const CommandEntry* command = FindCommand(layout.ids[i]);
    if (!command)
      m_contextMenu->AppendSeparator();
    else
      m_contextMenu->Append(command->id, wxString::FromUTF8(command->label),
                            wxString::FromUTF8(command->help));
  }
  Bind(wxEVT_MENU, &KRVView::OnSelectSet, this, ID_SELECT_ROW, ID_SELECT_ALL_CONTROLS);

  // A screen reader names the picture and describes the current control (see Refresh).
  SetAccessibleName(this, kAccessibleName);
}

KRVView::~KRVView() {
  m_inTimer.Stop();
  m_outTimer.Stop();
  delete m_contextMenu;
}

namespace {

// Where an item's picture lies, in the layout's units whatever the picture's scale; empty
// for a null picture, which is never hit.
wxRect PlaceOf(const wxBitmap& image, const layout::Place& place) {
  return image.IsOk() ? wxRect(wxPoint(place.x, place.y), image.GetLogicalSize())
                      : wxRect(place.x, place.y, 0, 0);
}

}  // namespace

void KRVView::TakePicturesForScale() {
  m_litLed = m_litLedBundle.GetBitmapFor(this);
  m_design = m_designs[m_infrared ? 0 : 1].GetBitmapFor(this);
  for (int p = 0; p < layout::kPartCount; ++p)
    m_pictures[p] = m_pictureBundles[p].GetBitmapFor(this);
  const auto places = layout::ItemPlaces(m_infrared);
  for (int i = 0; i < layout::kItemCount; ++i) {
    m_items[i].image = &m_pictures[static_cast<int>(places[i].part)];
    m_items[i].rect = PlaceOf(*m_items[i].image, places[i]);
  }
}

void KRVView::OnDpiChanged(wxDPIChangedEvent& event) {
  TakePicturesForScale();
  Refresh(true);
  event.Skip();
}

void KRVView::PlaceSensor(bool infrared) {
  const layout::Place& place = infrared ? layout::kInfraredPlace : layout::kRibbonPlace;
  GraphicalItem& item = m_items[layout::kSensorControl];
  item.image = &m_pictures[static_cast<int>(place.part)];
  item.rect = PlaceOf(*item.image, place);
}

void KRVView::Refresh(bool eraseBackground, const wxRect* rect) {
  wxWindow::Refresh(eraseBackground, rect);
  if (m_describing) return;
  m_describing = true;
  CallAfter([this] {
    m_describing = false;
    DescribeCurrentControl();
  });
}

void KRVView::DescribeCurrentControl() {
  const krv::EditorState& ed = m_ctx.editor;
  // While the keys move the ring, the control under it is the one a reader tells.
  const int control = ShowsFocusRing() ? m_cursor : ed.currentControl;
  const wxString text = wxString::FromUTF8(
      krv::DescribeControl(m_ctx.library, ed.currentGroup, control, ed.firmwareVersion));
  if (text == m_description) return;
  m_description = text;
  SetAccessibleDescription(this, text);
}

void KRVView::ShowSelection() {
  m_highlight.Clear();
  for (int c : m_ctx.editor.selection)
    if (c >= 0 && c < layout::kItemCount) m_highlight.Add(&m_items[c]);
  MoveCursor(m_ctx.editor.currentControl);
  Refresh(true);
}

void KRVView::ApplyHardwareDesign() {
  m_infrared = !krv::ShowsRibbonDesign(m_ctx.editor.hardwareVersion);
  m_design = m_designs[m_infrared ? 0 : 1].GetBitmapFor(this);
  PlaceSensor(m_infrared);
  m_ctx.settings.WriteString(krv::key::kHardwareVersion,
                             m_infrared ? kInfraredSetting : kRibbonSetting);
  Refresh(true);
}

void KRVView::FlashActivity(bool lit, int indicator) {
  if (indicator != 0 && indicator != 1) return;
  wxTimer& timer = indicator == 0 ? m_inTimer : m_outTimer;
  if (timer.IsRunning()) {
    timer.StartOnce(kFlashMs);
    return;
  }
  if (!lit) return;
  if (m_litLed.IsOk()) {
    wxClientDC dc(this);
    const layout::Point& at = layout::kActivityLeds[indicator];
    dc.DrawBitmap(m_litLed, at.x, at.y, false);
  }
  timer.StartOnce(kFlashMs);
}

void KRVView::OnInTimer(wxTimerEvent&) {
  const layout::Point& at = layout::kActivityLeds[0];
  RefreshRect(wxRect(at.x, at.y, layout::kLitLed.width, layout::kLitLed.height), true);
}

void KRVView::OnOutTimer(wxTimerEvent&) {
  const layout::Point& at = layout::kActivityLeds[1];
  RefreshRect(wxRect(at.x, at.y, layout::kLitLed.width, layout::kLitLed.height), true);
}

void KRVView::DrawHighlights(wxDC& dc) {
  for (const GraphicalItem* item : m_highlight) {
    if (!item->image || !item->image->IsOk()) continue;
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(item->rect);
    dc.DrawBitmap(*item->image, item->rect.x, item->rect.y, false);
  }
  dc.DestroyClippingRegion();
  DrawFocusRing(dc);
}

void KRVView::DrawBackground(wxDC& dc) {
  if (m_design.IsOk()) dc.DrawBitmap(m_design, layout::kDesignOffsetX, 0, false);
  // The columns right of the design take the main window's colour.
  const int right = (m_design.IsOk() ? m_design.GetLogicalWidth() : 0) + layout::kDesignOffsetX;
  if (right < GetClientSize().x) {
    const wxColour colour = GetParent()->GetBackgroundColour();
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(right, 0, GetClientSize().x - right, GetClientSize().y);
  }
  // What the device's LCD shows for the current control, read from the library now.
  m_lcd.Draw(dc,
             krv::LcdLines(m_ctx.library, m_ctx.editor.currentGroup, m_ctx.editor.currentControl));
  DrawHighlights(dc);
}

wxRect KRVView::LcdRect() const {
  return LcdGlass::Rect();
}

void KRVView::RefreshLcd() {
  RefreshRect(LcdRect(), true);
}

void KRVView::OnFirstIdles(wxIdleEvent& event) {
  event.Skip();
  // The first idle event is the window's first idle moment: nothing is done in it.
  if (!m_idleBefore) {
    m_idleBefore = true;
    event.RequestMore();
    return;
  }
  Unbind(wxEVT_IDLE, &KRVView::OnFirstIdles, this);
  m_lcd.MakeFont();
  RefreshLcd();
}

void KRVView::OnEraseBackground(wxEraseEvent& event) {
  // Under GTK the event brings the device context of the paint in progress, clipped to
  // the region being repainted; without one, draw on a client context.
  if (wxDC* dc = event.GetDC()) {
    DrawBackground(*dc);
    return;
  }
  wxClientDC dc(this);
  DrawBackground(dc);
}

void KRVView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DrawHighlights(dc);
  DrawDragRect(dc);
}

// ---- many controls at once ----

void KRVView::SelectMany(const std::vector<int>& controls, bool add) {
  krv::EditorState& ed = m_ctx.editor;
  if (!krv::SelectControls(ed, controls, add)) return;
  if (m_hooks.selectionChanged) m_hooks.selectionChanged();
}

void KRVView::OnSelectSet(wxCommandEvent& event) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  using Set = krv::ControlSet;
  Set set = Set::All;
  switch (event.GetId()) {
    case ID_SELECT_ROW:
      set = Set::Row;
      break;
    case ID_SELECT_COLUMN:
      set = Set::Column;
      break;
    case ID_SELECT_KNOBS:
      set = Set::Knobs;
      break;
    case ID_SELECT_SLIDERS:
      set = Set::Sliders;
      break;
    case ID_SELECT_BUTTONS:
      set = Set::Buttons;
      break;
    default:
      break;
  }
  const krv::EditorState& ed = m_ctx.editor;
  SelectMany(krv::ControlsOfSet(set, ed.currentControl, ed.currentGroup), false);
}

wxRect KRVView::DragRect() const {
  return wxRect(m_dragStart, m_dragEnd);
}

// A drag of the left button: once the pointer has moved a few pixels from where it was
// pressed, a rectangle follows it; on release every control it touches is selected (added
// to the selection with Ctrl).
bool KRVView::FollowDrag(wxMouseEvent& event) {
  if (!m_pressed) return false;
  const wxPoint p = event.GetPosition();
  if (event.Dragging() && event.LeftIsDown()) {
    const wxPoint moved = p - m_dragStart;
    if (!m_dragging && std::abs(moved.x) + std::abs(moved.y) < kDragThreshold) return true;
    m_dragging = true;
    m_dragEnd = p;
    Refresh(true);
    return true;
  }
  if (!event.LeftUp() && event.LeftIsDown()) return false;
  // Released (or the button came up outside the window): the drag ends here.
  m_pressed = false;
  if (!m_dragging) return false;
  m_dragging = false;
  if (event.LeftUp()) m_dragEnd = p;
  const wxRect band = DragRect();
  std::vector<int> touched;
  for (int i = 0; i < layout::kItemCount; ++i)
    if (!m_items[i].rect.IsEmpty() && m_items[i].rect.Intersects(band)) touched.push_back(i);
  const bool add = event.ControlDown() || m_dragAdds;
  SelectMany(krv::InPanelOrder(touched, m_infrared), add);
  Refresh(true);
  return true;
}

void KRVView::DrawDragRect(wxDC& dc) {
  if (!m_dragging) return;
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_SHORT_DASH));
  dc.DrawRectangle(DragRect());
}

bool KRVView::Hit(int control, const wxPoint& p) const {
  // x <= px < x + width and y <= py < y + height; an empty rectangle is never hit.
  return m_items[control].rect.Contains(p);
}

void KRVView::OnLeftDown(wxMouseEvent& event) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  // The keyboard follows the pointer onto the picture: left on the button used last, it
  // would have Enter press that button again. A click hides the keyboard's ring.
  m_ringShown = false;
  if (FindFocus() != this) m_pointerFocus = true;
  SetFocus();
  const wxPoint p = event.GetPosition();
  m_pressed = true;
  m_dragging = false;
  m_dragStart = m_dragEnd = p;
  m_dragAdds = event.ControlDown();
  for (int i = 0; i < layout::kItemCount; ++i) {
    if (!Hit(i, p)) continue;
    if (!PickFromPanel(i, event.ControlDown() ? krv::Click::Ctrl : krv::Click::Plain)) return;
  }
}

bool KRVView::PickFromPanel(int control, krv::Click click) {
  const krv::Pick pick = krv::PickControl(m_ctx.editor, control, click);
  if (pick == krv::Pick::Refused) {
    m_ctx.reporter.Report({krv::MessageKind::Information,
                           "Select Group 0 to assign Transport Buttons", krv::kInfoCaption});
    return false;
  }
  // The highlights are drawn from the selection, by the one path every change takes; the
  // keys' cursor stays on the control picked.
  if (m_hooks.selectionChanged) m_hooks.selectionChanged();
  MoveCursor(control);
  return true;
}

void KRVView::OnRightDown(wxMouseEvent& event) {
  if (!krv::AcceptsInput(m_ctx.link)) return;
  m_ringShown = false;
  if (FindFocus() != this) m_pointerFocus = true;
  SetFocus();
  krv::EditorState& ed = m_ctx.editor;
  const wxPoint p = event.GetPosition();
  for (int i = 0; i < layout::kItemCount; ++i) {
    if (!Hit(i, p)) continue;
    if (krv::PickControl(ed, i, krv::Click::Menu) == krv::Pick::Refused) {
      m_ctx.reporter.Report({krv::MessageKind::Information,
                             "Select Group 0 to manage Transport Buttons", krv::kInfoCaption});
      return;
    }
    MoveCursor(i);
    PopupMenu(m_contextMenu, p);
  }
}

void KRVView::OnKeyDown(wxKeyEvent& event) {
  if (HandleKey(event)) {
    if (!m_ringShown) Refresh(true);
    m_ringShown = true;
    return;
  }
  // Enter on the picture runs nothing else; passed on, GTK would press the window's
  // default button.
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
  // Ctrl+A: every control of the group.
  if (key == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
    if (krv::AcceptsInput(m_ctx.link))
      SelectMany(krv::ControlsOfSet(krv::ControlSet::All, m_ctx.editor.currentControl,
                                    m_ctx.editor.currentGroup),
                 false);
    return;
  }
  event.Skip();
}

bool KRVView::HandleKey(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const int modifiers = event.GetModifiers();
  const bool shift = modifiers == wxMOD_SHIFT;
  const bool ctrl = modifiers == wxMOD_CONTROL;
  if (modifiers != wxMOD_NONE && !shift && !ctrl) return false;
  if (!krv::AcceptsInput(m_ctx.link)) return false;
  if (m_cursor < 0 || m_cursor >= layout::kItemCount) MoveCursor(m_ctx.editor.currentControl);
  if (m_cursor < 0 || m_cursor >= layout::kItemCount) MoveCursor(layout::kFirstKnob);
  const int from = m_cursor;

  layout::Direction direction;
  switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      direction = layout::Direction::Left;
      break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      direction = layout::Direction::Right;
      break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      direction = layout::Direction::Up;
      break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      direction = layout::Direction::Down;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
    case WXK_END:
    case WXK_NUMPAD_END:
      if (ctrl) return false;
      MoveCursor(layout::RowEndOf(m_infrared, from, key == WXK_END || key == WXK_NUMPAD_END));
      return true;
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (shift) return false;
      // Ctrl+Space adds or removes the control as Ctrl+click does; Enter is a plain click.
      PickFromPanel(from, ctrl && key == WXK_SPACE ? krv::Click::Ctrl : krv::Click::Plain);
      return true;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
      if (modifiers != wxMOD_NONE) return false;
      if (m_hooks.groupStep)
        m_hooks.groupStep(key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP ? -1 : 1);
      return true;
    case WXK_MENU:
    case WXK_F10:
      if (key == WXK_F10 ? !shift : modifiers != wxMOD_NONE) return false;
      if (krv::PickControl(m_ctx.editor, from, krv::Click::Menu) == krv::Pick::Refused) {
        m_ctx.reporter.Report({krv::MessageKind::Information,
                               "Select Group 0 to manage Transport Buttons", krv::kInfoCaption});
        return true;
      }
      PopupMenu(m_contextMenu, m_items[from].rect.GetBottomLeft());
      return true;
    default:
      return false;
  }
  if (ctrl) return false;
  const int to = layout::NeighbourOf(m_infrared, from, direction);
  MoveCursor(to);
  if (!shift) return true;
  // Shift extends the selection over the controls passed: the one left and the one
  // reached join it; those already in it stay.
  const std::vector<int>& selection = m_ctx.editor.selection;
  for (const int control : {from, to}) {
    if (std::find(selection.begin(), selection.end(), control) != selection.end()) continue;
    if (!PickFromPanel(control, krv::Click::Ctrl)) break;
  }
  MoveCursor(to);
  return true;
}

void KRVView::MoveCursor(int control) {
  if (control < 0 || control >= layout::kItemCount || control == m_cursor) return;
  const int before = m_cursor;
  m_cursor = control;
  if (ShowsFocusRing()) {
    if (before >= 0) RefreshRect(wxRect(m_items[before].rect).Inflate(4), true);
    RefreshRect(wxRect(m_items[control].rect).Inflate(4), true);
  }
  if (m_hooks.cursorMoved) m_hooks.cursorMoved();
}

void KRVView::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  // Reached by Tab (or given back to the window): the ring shows where the keys act.
  m_ringShown = !m_pointerFocus;
  m_pointerFocus = false;
  if (m_cursor < 0) MoveCursor(m_ctx.editor.currentControl);
  Refresh(true);
}

void KRVView::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  m_pointerFocus = false;
  Refresh(true);
}

void KRVView::DrawFocusRing(wxDC& dc) {
  if (!ShowsFocusRing() || m_cursor < 0 || m_cursor >= layout::kItemCount) return;
  // Two rings, dark outside light, so that it shows on the dark design and on the
  // highlight pictures alike.
  const wxRect r = m_items[m_cursor].rect;
  if (r.IsEmpty()) return;
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(wxColour(0, 0, 0), 1));
  dc.DrawRectangle(wxRect(r).Inflate(3));
  dc.SetPen(wxPen(wxColour(255, 214, 0), 2));
  dc.DrawRectangle(wxRect(r).Inflate(2));
}

void KRVView::OnMouse(wxMouseEvent& event) {
  event.Skip();
  if (!krv::AcceptsInput(m_ctx.link)) return;
  if (FollowDrag(event)) return;
  const krv::EditorState& ed = m_ctx.editor;
  const wxPoint p = event.GetPosition();
  for (int i = krv::kTransportCount; i < layout::kItemCount; ++i) {
    if (!Hit(i, p)) continue;
    const int group = ed.currentGroup;
    const bool undefined =
        krv::ClassifyRecord(krv::RecordAt(m_ctx.library, group, i), i) == krv::kCheckUndefined;
    const wxString tip =
        undefined ? wxString("Undefined") : LcdToolTip(krv::LcdTextAt(m_ctx.library, group, i));
    // Setting the same tip again would make GTK hide and show it on every move.
    if (!GetToolTip() || GetToolTipText() != tip) SetToolTip(tip);
  }
}
