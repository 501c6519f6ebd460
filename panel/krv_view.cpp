#include "panel/krv_view.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/accessible_names.h"
#include "app/bulk_commands.h"
#include "app/command_ids.h"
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

  // The LCD's characters: a fixed-pitch face about as high as the design's cells.
  m_lcdFont = wxFont(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_TELETYPE).Bold());

  // The right-click menu of a control; the main window switches its items with its own.
  m_contextMenu = new wxMenu;
  m_contextMenu->Append(ID_COPY_CONTROL, "&Copy", "Copy");
  m_contextMenu->Append(ID_PASTE_CONTROL, "&Paste", "Paste");
  m_contextMenu->Append(ID_CLEAR_CONTROL, "&Clear", "Clear");
  AddManyControlsItems();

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
  const wxString text = wxString::FromUTF8(
      krv::DescribeControl(m_ctx.library, ed.currentGroup, ed.currentControl, ed.firmwareVersion));
  if (text == m_description) return;
  m_description = text;
  SetAccessibleDescription(this, text);
}

void KRVView::SelectCurrentOnly() {
  m_highlight.Clear();
  const int current = m_ctx.editor.currentControl;
  if (current >= 0 && current < layout::kItemCount) m_highlight.Add(&m_items[current]);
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
  DrawLcd(dc);
  DrawHighlights(dc);
}

wxRect KRVView::LcdRect() const {
  const int x = layout::kLcdCells.x + layout::kDesignOffsetX, y = layout::kLcdCells.y;
  return wxRect(x, y, (layout::kLcdColumns - 1) * layout::kLcdPitchX + layout::kLcdCellWidth,
                (layout::kLcdRows - 1) * layout::kLcdPitchY + layout::kLcdCellHeight)
      .Inflate(2);
}

void KRVView::RefreshLcd() {
  RefreshRect(LcdRect(), true);
}

void KRVView::DrawLcd(wxDC& dc) {
  // What the device's LCD shows for the current control, read from the library now: a
  // character in each cell of the design's glass, dark on green as on the device.
  static_assert(layout::kLcdColumns == krv::kLcdColumns, "the glass holds the LCD's line");
  const auto lines =
      krv::LcdLines(m_ctx.library, m_ctx.editor.currentGroup, m_ctx.editor.currentControl);
  dc.SetFont(m_lcdFont);
  dc.SetTextForeground(wxColour(0x22, 0x30, 0x1A));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (int row = 0; row < layout::kLcdRows; ++row)
    for (int k = 0; k < layout::kLcdColumns; ++k) {
      const char c = lines[static_cast<size_t>(row)][static_cast<size_t>(k)];
      if (c == ' ') continue;
      const wxString glyph(c);
      const wxSize size = dc.GetTextExtent(glyph);
      const int x = layout::kLcdCells.x + layout::kDesignOffsetX + k * layout::kLcdPitchX;
      const int y = layout::kLcdCells.y + row * layout::kLcdPitchY;
      dc.DrawText(glyph, x + (layout::kLcdCellWidth - size.x) / 2,
                  y + (layout::kLcdCellHeight - size.y) / 2);
    }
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

void KRVView::AddManyControlsItems() {
  // The selections are the view's own; the changes travel to the main window.
  m_contextMenu->AppendSeparator();
  for (const ManyControlsItem& item : kManyControlsSelections)
    m_contextMenu->Append(item.id, wxString::FromUTF8(item.label), wxString::FromUTF8(item.help));
  m_contextMenu->AppendSeparator();
  for (const ManyControlsItem& item : kManyControlsChanges)
    if (item.id != ID_FIND_REPLACE)
      m_contextMenu->Append(item.id, wxString::FromUTF8(item.label), wxString::FromUTF8(item.help));
  Bind(wxEVT_MENU, &KRVView::OnSelectSet, this, ID_SELECT_ROW, ID_SELECT_ALL_CONTROLS);
}

void KRVView::SelectMany(const std::vector<int>& controls, bool add) {
  krv::EditorState& ed = m_ctx.editor;
  if (!krv::SelectControls(ed, controls, add)) return;
  m_highlight.Clear();
  for (int c : ed.selection)
    if (c >= 0 && c < layout::kItemCount) m_highlight.Add(&m_items[c]);
  m_ctx.settings.WriteInt(krv::key::kControlIndex, ed.currentControl);
  if (m_hooks.selectionChanged) m_hooks.selectionChanged();
  Refresh(true);
}

void KRVView::OnSelectSet(wxCommandEvent& event) {
  if (m_ctx.link.transferBusy) return;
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
  if (m_ctx.link.transferBusy) return;
  // The keyboard follows the pointer onto the picture: left on the button used last, it
  // would have Enter press that button again.
  SetFocus();
  krv::EditorState& ed = m_ctx.editor;
  const wxPoint p = event.GetPosition();
  m_pressed = true;
  m_dragging = false;
  m_dragStart = m_dragEnd = p;
  m_dragAdds = event.ControlDown();
  bool processed = false;
  for (int i = 0; i < layout::kItemCount; ++i) {
    if (!Hit(i, p)) continue;
    const krv::Pick pick =
        krv::PickControl(ed, i, event.ControlDown() ? krv::Click::Ctrl : krv::Click::Plain);
    if (pick == krv::Pick::Refused) {
      m_ctx.reporter.Report({krv::MessageKind::Information,
                             "Select Group 0 to assign Transport Buttons", krv::kInfoCaption});
      return;
    }
    processed = true;
    GraphicalItem* item = &m_items[i];
    if (!event.ControlDown()) m_highlight.Clear();
    const bool changed = pick == krv::Pick::Changed;
    if (changed && !m_highlight.Remove(item)) m_highlight.Add(item);
    m_ctx.settings.WriteInt(krv::key::kControlIndex, ed.currentControl);
    if (m_hooks.selectionChanged) m_hooks.selectionChanged();
  }
  if (processed) Refresh(true);
}

void KRVView::OnRightDown(wxMouseEvent& event) {
  if (m_ctx.link.transferBusy) return;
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
    PopupMenu(m_contextMenu, p);
  }
}

void KRVView::OnKeyDown(wxKeyEvent& event) {
  // Enter on the picture picks nothing and runs nothing; passed on, GTK would press the
  // window's default button.
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
  // Ctrl+A: every control of the group.
  if (key == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
    if (!m_ctx.link.transferBusy)
      SelectMany(krv::ControlsOfSet(krv::ControlSet::All, m_ctx.editor.currentControl,
                                    m_ctx.editor.currentGroup),
                 false);
    return;
  }
  event.Skip();
}

void KRVView::OnMouse(wxMouseEvent& event) {
  event.Skip();
  if (m_ctx.link.transferBusy) return;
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
