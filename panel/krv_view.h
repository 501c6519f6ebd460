#pragma once
// The front-panel view in the upper part of the main window: the picture of the device,
// on which a click picks the control under the mouse (Ctrl+click builds a selection), a
// right click opens the control's Copy/Paste/Clear menu and hovering shows its LCD text.
// The selected controls are drawn highlighted; two LED spots flash while the program
// talks to the device. The picture follows the hardware version: infrared sensor or
// ribbon controller. Every picture is drawn at 1x and 2x; the view shows those of its
// window's scale, in the layout table's units (logical pixels), where clicks are tested.
// By keyboard, a cursor (drawn as a ring while the keyboard is in use) moves over the
// controls with the arrows, Home and End; Space or Enter picks the control under it as a
// click does, Ctrl+Space as a Ctrl+click, Shift+arrows add the controls passed over,
// Page Up/Down change the group and Shift+F10 or the menu key opens the control's menu.

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <vector>

#include "base/window_context.h"
#include "model/selection.h"
#include "panel/front_panel_layout.h"
#include "panel/lcd_glass.h"

// One clickable item: its highlight picture (one of the view's bitmaps) and where it lies.
struct GraphicalItem {
  wxBitmap* image = nullptr;
  wxRect rect;  // window pixels; the size is that of image, empty when it is null
};

// The highlight list: references to items of the view, drawn in list order.
class ArrayGraphicalItem {
 public:
  void Add(GraphicalItem* item) { m_items.push_back(item); }
  // Removes the first occurrence; false when the item is not in the list.
  bool Remove(GraphicalItem* item);
  bool Contains(const GraphicalItem* item) const;
  void Clear() { m_items.clear(); }
  size_t GetCount() const { return m_items.size(); }
  GraphicalItem* operator[](size_t i) const { return m_items[i]; }
  std::vector<GraphicalItem*>::const_iterator begin() const { return m_items.begin(); }
  std::vector<GraphicalItem*>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<GraphicalItem*> m_items;
};

class KRVView : public wxWindow {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 338;
  static constexpr int kInTimerId = 1000010;
  static constexpr int kOutTimerId = 1000011;
  static constexpr int kFlashMs = 30;

  // What the view tells the rest of the program; MainController::ConnectHooks connects it.
  struct Hooks {
    // A pick changed the selection and the current control (the editor state holds them):
    // the panel's highlights and the editor show them, with the template selector back on
    // "User Defined", the command states follow and the current control is stored.
    std::function<void()> selectionChanged;
    // The keyboard cursor moved to another control (KeyboardControl()).
    std::function<void()> cursorMoved;
    // Page Up (-1) or Page Down (+1): the group before or after the current one.
    std::function<void(int step)> groupStep;
  };

  KRVView(wxWindow* parent, WindowContext& context);
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }
  ~KRVView() override;

  // Highlights the controls of the editor state's selection.
  void ShowSelection();
  // The design of hardwareVersion (infrared before 2.0, ribbon from 2.0), with control 5
  // moved to match; stores HardwareVersion as "Infrared" or "Ribbon".
  void ApplyHardwareDesign();
  // Lights activity indicator 0 (input) or 1 (output) for 30 ms; a flash while it is lit
  // keeps it lit 30 ms longer.
  void FlashActivity(bool lit, int indicator);
  // Redraws the LCD from the library: the current control's text and its group's name.
  void RefreshLcd();
  // Where the LCD's characters lie, in the view.
  wxRect LcdRect() const;
  // Whatever redraws the view may have changed the current control or what it sends: what
  // a screen reader says for the view follows, once the change is done.
  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
  // What a screen reader says after the view's name, "Front panel": the current control
  // and what it sends.
  wxString Description() const { return m_description; }
  static constexpr const char* kAccessibleName = "Front panel";
  // The Copy/Paste/Clear menu; its commands travel to the main window.
  wxMenu* ContextMenu() const { return m_contextMenu; }

  // The control under the keyboard cursor (0..66).
  int KeyboardControl() const { return m_cursor; }
  // Whether the ring around it is drawn: the view has the focus and the keyboard was used
  // (Tab onto the view or a key on it) since the last click.
  bool ShowsFocusRing() const { return m_ringShown && HasFocus(); }

  // What the view shows, for the tests.
  const GraphicalItem& Item(int control) const { return m_items[control]; }
  const ArrayGraphicalItem& Highlight() const { return m_highlight; }
  bool ShowsInfrared() const { return m_infrared; }
  const wxBitmap& Design() const { return m_design; }
  const wxTimer& ActivityTimer(int indicator) const {
    return indicator == 0 ? m_inTimer : m_outTimer;
  }

 private:
  void PlaceSensor(bool infrared);
  // The bitmaps of the window's scale, from the bundles.
  void TakePicturesForScale();
  void OnDpiChanged(wxDPIChangedEvent& event);
  void DrawHighlights(wxDC& dc);
  void DrawBackground(wxDC& dc);
  // Makes the LCD's font at the window's second idle moment.
  void OnFirstIdles(wxIdleEvent& event);
  bool Hit(int control, const wxPoint& p) const;
  // A click of the given kind on a control, from the mouse or the keyboard: the selection,
  // the highlights and the stored current control follow; false when it was refused.
  bool PickFromPanel(int control, krv::Click click);
  void MoveCursor(int control);
  void DrawFocusRing(wxDC& dc);
  // The keys of the keyboard cursor; false for a key the view leaves to others.
  bool HandleKey(const wxKeyEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void DescribeCurrentControl();

  // Many controls at once: the context menu's Select items, Ctrl+A and a dragged rectangle.
  void SelectMany(const std::vector<int>& controls, bool add);
  void OnSelectSet(wxCommandEvent& event);
  bool FollowDrag(wxMouseEvent& event);
  wxRect DragRect() const;
  void DrawDragRect(wxDC& dc);

  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnInTimer(wxTimerEvent& event);
  void OnOutTimer(wxTimerEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;
  wxBitmap m_design;
  bool m_infrared = false;
  wxBitmap m_litLed;
  wxBitmap m_pictures[krv::panel::kPartCount];
  // Every picture at every scale; the bitmaps above are taken from them.
  wxBitmapBundle m_designs[2];  // infrared, ribbon
  wxBitmapBundle m_litLedBundle;
  wxBitmapBundle m_pictureBundles[krv::panel::kPartCount];
  GraphicalItem m_items[krv::panel::kItemCount];
  ArrayGraphicalItem m_highlight;
  wxTimer m_inTimer;
  wxTimer m_outTimer;
  wxMenu* m_contextMenu = nullptr;
  LcdGlass m_lcd;
  bool m_idleBefore = false;  // the window's first idle moment has passed
  int m_cursor = -1;          // none until the view first takes the focus or a control is picked
  bool m_ringShown = false;
  bool m_pointerFocus = false;  // the focus comes with a click: no ring
  wxString m_description;
  bool m_describing = false;  // a description is on its way
  // The left button's drag: pressed where, dragged to where, with Ctrl.
  static constexpr int kDragThreshold = 4;
  bool m_pressed = false;
  bool m_dragging = false;
  bool m_dragAdds = false;
  wxPoint m_dragStart, m_dragEnd;

  wxDECLARE_EVENT_TABLE();
};
