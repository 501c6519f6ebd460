// The front panel with the real frame: picking controls with the mouse, Ctrl selections,
// the transport buttons outside group 0, the context menu, tool tips, the two designs and
// the activity LEDs; and the built-in pictures against the layout they are drawn from.

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "editor/editor_panel.h"
#include "gtk/tool_tip_clicks.h"
#include "images/generated_pictures.h"
#include "images/image_table.h"
#include "images/program_icon.h"
#include "model/defaults.h"
#include "panel/front_panel_layout.h"
#include "panel/krv_view.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

namespace layout = krv::panel;

class Panel : public EditorSession {
 protected:
  KRVView* View() { return App().View(); }
  krv::EditorState& Ed() { return App().EditorState(); }

  void Mouse(wxEventType type, int x, int y, bool ctrl = false) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.m_controlDown = ctrl;
    event.SetEventObject(View());
    View()->GetEventHandler()->ProcessEvent(event);
  }
  void Click(int x, int y, bool ctrl = false) { Mouse(wxEVT_LEFT_DOWN, x, y, ctrl); }
  // A click at the centre of a control's rectangle.
  void ClickControl(int control, bool ctrl = false) {
    const wxPoint p = Centre(control);
    Click(p.x, p.y, ctrl);
  }

  // The controls whose items are in the highlight list, in list order.
  std::vector<int> Highlighted() {
    std::vector<int> out;
    for (const GraphicalItem* item : View()->Highlight())
      for (int i = 0; i < layout::kItemCount; ++i)
        if (&View()->Item(i) == item) out.push_back(i);
    return out;
  }

  // Offline mode with the given hardware version chosen in the editor.
  void ChooseOfflineHardware(const wxString& version) {
    auto* offline =
        wxDynamicCast(wxWindow::FindWindowById(ID_OFFLINE_MODE, App().Editor()), wxCheckBox);
    if (!offline->GetValue()) {
      offline->SetValue(true);
      wxCommandEvent on(wxEVT_CHECKBOX, ID_OFFLINE_MODE);
      on.SetInt(1);
      on.SetEventObject(offline);
      offline->GetEventHandler()->ProcessEvent(on);
    }
    auto* choice =
        wxDynamicCast(wxWindow::FindWindowById(ID_OFFLINE_HARDWARE, App().Editor()), wxChoice);
    choice->SetStringSelection(version);
    wxCommandEvent event(wxEVT_CHOICE, ID_OFFLINE_HARDWARE);
    event.SetInt(choice->GetSelection());
    event.SetString(version);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
  }

  // Real clicks through the X server, as a user makes them (wxUIActionSimulator). The
  // simulator moves in the X server's pixels, the window's coordinates are logical.
  wxPoint OnScreen(wxPoint client) {
    const double scale = View()->GetContentScaleFactor();
    const wxPoint p = View()->ClientToScreen(client);
    return wxPoint(wxRound(p.x * scale), wxRound(p.y * scale));
  }
  // The centre of a control's rectangle, in the view.
  wxPoint Centre(int control) {
    const wxRect r = View()->Item(control).rect;
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Lets the program handle what arrives for the given time.
  static void Wait(int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  }
  // Moves in small steps, as a hand does, handling the events on the way.
  void Glide(wxPoint from, wxPoint to) {
    for (int step = 1; step <= 12; ++step) {
      m_mouse.MouseMove(OnScreen(from + (to - from) * step / 12));
      Wait(15);
    }
  }
  void ClickOn(int control) {
    m_mouse.MouseMove(OnScreen(Centre(control)));
    Wait(200);
    m_mouse.MouseClick();
    Wait(300);
  }
  void ExpectPicked(int control) {
    EXPECT_EQ(Ed().currentControl, control);
    EXPECT_EQ(Highlighted(), std::vector<int>{control});
    EXPECT_EQ(StoredNumber("ControlIndex", -1), control);
  }
  // At a large scale the window is wider than the test's screen: a pointer cannot reach all
  // of the view (or the given place beside it).
  bool Reachable(wxPoint beside = wxPoint(0, 0)) {
    const wxRect screen = wxGetClientDisplayRect();
    const wxSize size = View()->GetClientSize();
    for (const wxPoint& p : {beside, wxPoint(0, 0), wxPoint(size.x - 1, size.y - 1)})
      if (!screen.Contains(View()->ClientToScreen(p))) return false;
    return true;
  }

  wxUIActionSimulator m_mouse;
};

TEST_F(Panel, ItemsLieWhereTheLayoutPutsThem) {
  Start();
  EXPECT_EQ(View()->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(View()->GetSize(), wxSize(800, 338));
  // A table of samples: control, rectangle (first start: ribbon design).
  const struct {
    int control;
    wxRect rect;
  } cases[] = {
      {0, {723, 148, 22, 13}},  {2, {603, 148, 22, 13}},   {5, {758, 52, 27, 113}},
      {6, {736, 211, 24, 26}},  {7, {732, 190, 29, 21}},   {8, {44, 23, 34, 33}},
      {39, {419, 155, 34, 33}}, {47, {422, 283, 21, 46}},  {48, {492, 299, 34, 26}},
      {49, {526, 299, 36, 26}}, {50, {723, 164, 22, 13}},  {54, {633, 164, 22, 13}},
      {55, {721, 219, 30, 18}}, {56, {506, 2, 59, 8}},     {57, {521, 75, 26, 25}},
      {65, {688, 266, 22, 13}}, {66, {475, 187, 142, 38}},
  };
  for (const auto& c : cases) EXPECT_EQ(View()->Item(c.control).rect, c.rect) << c.control;

  // Only 6 and 55 overlap.
  for (int i = 0; i < layout::kItemCount; ++i)
    for (int j = i + 1; j < layout::kItemCount; ++j) {
      const bool overlap = View()->Item(i).rect.Intersects(View()->Item(j).rect);
      EXPECT_EQ(overlap, i == 6 && j == 55) << i << " " << j;
    }
}

// The view and the toolbar show the pictures drawn for the window's scale (2x under
// GDK_SCALE=2, which ctest also runs these tests with), in the layout's units.
TEST_F(Panel, PicturesOfTheWindowsScale) {
  Start();
  const int scale = static_cast<int>(View()->GetDPIScaleFactor());
  EXPECT_EQ(View()->Design().GetSize(), wxSize(800 * scale, 338 * scale));
  EXPECT_EQ(View()->Design().GetLogicalSize(), wxSize(800, 338));
  const wxBitmap* knob = View()->Item(8).image;
  EXPECT_EQ(knob->GetSize(), wxSize(34 * scale, 33 * scale));
  EXPECT_EQ(View()->Item(8).rect, wxRect(44, 23, 34, 33));
  // A click in the layout's units picks the control there, whatever the scale.
  ClickControl(39);
  EXPECT_EQ(Ed().currentControl, 39);
  wxToolBarToolBase* tool = Frame()->ToolBar()->FindById(wxID_NEW);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetNormalBitmapBundle().GetBitmapFor(Frame()->ToolBar()).GetSize(),
            wxSize(16 * scale, 15 * scale));
}

TEST_F(Panel, KnobBoundariesAndTheOverlapOfJoystickAndButton) {
  Start();
  Click(43, 23);
  Click(78, 23);
  EXPECT_EQ(Ed().currentControl, 8);  // the start-up control; neither click hit
  Click(100, 70);                     // knob row 1, column 1
  EXPECT_EQ(Ed().currentControl, 17);
  Click(44, 23);
  EXPECT_EQ(Ed().currentControl, 8);
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 8);

  // Inside both 6 and 55: 6 is processed first, then 55, which stays.
  Click(740, 225);
  EXPECT_EQ(Ed().currentControl, 55);
  EXPECT_EQ(Ed().selection, std::vector<int>{55});
  EXPECT_EQ(Highlighted(), std::vector<int>{55});
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 55);
}

TEST_F(Panel, EveryItemIsPickedByAClickOnIt) {
  Start();
  for (int i = 0; i < layout::kItemCount; ++i) {
    // The centre of item 6 lies inside 55 too: 6 is clicked where 55 is not.
    if (i == 6)
      Click(755, 214);
    else
      ClickControl(i);
    const int expected = i;
    EXPECT_EQ(Ed().currentControl, expected);
    EXPECT_EQ(Ed().selection, std::vector<int>{expected});
    EXPECT_EQ(Highlighted(), std::vector<int>{expected});
    EXPECT_EQ(StoredNumber("ControlIndex", -1), expected);
    // The group selector only while a group control is current.
    EXPECT_EQ(App().Frame()->GroupSelector()->IsThisEnabled(), expected > 4) << expected;
  }
}

// The ribbon, the pointer off the picture for a second, back along a path to the Rec button
// (where the ribbon's tip is still the view's, so it shows), a rest, a click; the same with a
// knob in place of Rec. Every one of these clicks must make its control the current one.
TEST_F(Panel, ARealClickAfterThePointerLeftThePictureSelects) {
  Start();
  const wxPoint off(View()->GetClientSize().x + 40, 60);
  const wxPoint sensor = Centre(layout::kSensorControl);
  if (!Reachable(off)) GTEST_SKIP() << "the front panel does not fit on this screen";
  for (int target : {0, 8}) {
    SCOPED_TRACE(target);
    ClickOn(layout::kSensorControl);
    ASSERT_EQ(Ed().currentControl, layout::kSensorControl);
    Glide(sensor, off);
    Wait(1000);
    Glide(off, Centre(target));
    Wait(700);
    m_mouse.MouseClick();
    Wait(300);
    ExpectPicked(target);
  }
}

// A tip shows below the pointer, over what lies there: the Rec button below the bare panel
// above it (where the ribbon's tip stays), the knob below the one whose tip shows. A click
// made at once on such an item, before the program has seen the pointer arrive, must reach
// the item and not the tip.
TEST_F(Panel, ATipOverAnItemDoesNotTakeItsClick) {
  Start();
  const struct {
    int first;     // clicked first
    wxPoint rest;  // where the pointer then rests until the tip shows
    int target;    // clicked at once from there
  } cases[] = {
      {layout::kSensorControl, {734, 120}, 0},
      {8, {61, 48}, 16},
  };
  if (!Reachable()) GTEST_SKIP() << "the front panel does not fit on this screen";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ClickOn(c.first);
    ASSERT_EQ(Ed().currentControl, c.first);
    m_mouse.MouseMove(OnScreen(c.rest));
    const auto tipCoversTarget = [&] {
      const std::optional<wxRect> tip = ShownToolTipRect();
      return tip && tip->Contains(View()->ClientToScreen(Centre(c.target)));
    };
    wxStopWatch watch;
    while (watch.Time() < 3000 && !tipCoversTarget()) Wait(20);
    ASSERT_TRUE(tipCoversTarget())
        << "the tip must show over the item for the case to try anything";
    const wxPoint target = OnScreen(Centre(c.target));
    MoveAndClickAtOnce(target.x, target.y);
    Wait(300);
    ExpectPicked(c.target);
  }
}

TEST_F(Panel, CtrlClicksBuildASelection) {
  Start();
  ClickControl(8);
  ClickControl(8, true);  // the only selected control stays
  EXPECT_EQ(Ed().selection, std::vector<int>{8});
  EXPECT_EQ(Highlighted(), std::vector<int>{8});

  ClickControl(20, true);
  ClickControl(41, true);
  EXPECT_EQ(Ed().selection, (std::vector<int>{8, 20, 41}));
  EXPECT_EQ(Ed().currentControl, 41);
  EXPECT_EQ(Highlighted(), (std::vector<int>{8, 20, 41}));

  ClickControl(20, true);  // deselected; the last remaining entry becomes current
  EXPECT_EQ(Ed().selection, (std::vector<int>{8, 41}));
  EXPECT_EQ(Ed().currentControl, 41);
  EXPECT_EQ(Highlighted(), (std::vector<int>{8, 41}));
  ClickControl(41, true);
  EXPECT_EQ(Ed().currentControl, 8);
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 8);

  ClickControl(60);  // a plain click starts again
  EXPECT_EQ(Ed().selection, std::vector<int>{60});
  EXPECT_EQ(Highlighted(), std::vector<int>{60});

  // A selection the core changes (a check failure, an undo step) takes the same path: the
  // panel highlights what the editor state holds, and the current control is stored.
  ClickControl(61, true);
  Ed().selection = {62, 63};
  Ed().currentControl = 63;
  App().DeviceLink().ws.fields.CurrentControlChanged();
  EXPECT_EQ(Highlighted(), (std::vector<int>{62, 63}));
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 63);
}

// The editor's next change applies to what the panel selected, and a pick sets its
// standard-event selector back to "User Defined".
TEST_F(Panel, TheEditorAppliesItsChangeToThePickedSelection) {
  Start();
  ClickControl(8);
  ClickControl(17, true);
  ClickControl(42, true);
  auto* templates =
      wxDynamicCast(wxWindow::FindWindowById(ID_TEMPLATE, App().Editor()), wxComboBox);
  ASSERT_NE(templates, nullptr);
  const int volume = 5 + 7;  // "CC#7 : Volume"
  templates->SetSelection(volume);
  wxCommandEvent event(wxEVT_COMBOBOX, ID_TEMPLATE);
  event.SetInt(volume);
  event.SetEventObject(templates);
  templates->GetEventHandler()->ProcessEvent(event);

  const krv::Library& lib = App().Library();
  for (int control : {8, 17, 42}) {
    EXPECT_FALSE(krv::RecordAt(lib, 0, control).IsUndefined()) << control;
    EXPECT_EQ(krv::RecordAt(lib, 0, control).bytes, krv::RecordAt(lib, 0, 8).bytes) << control;
  }
  EXPECT_TRUE(krv::RecordAt(lib, 0, 9).IsUndefined());

  ClickControl(9);
  EXPECT_EQ(templates->GetSelection(), 0);
}

TEST_F(Panel, TransportButtonsOnlyInGroupZero) {
  Start();
  ClickControl(0);  // Rec in group 0
  EXPECT_EQ(Ed().currentControl, 0);
  EXPECT_FALSE(App().Frame()->GroupSelector()->IsThisEnabled());
  ClickControl(30);
  EXPECT_TRUE(App().Frame()->GroupSelector()->IsThisEnabled());

  Ed().currentGroup = 3;
  {
    wxTEST_DIALOG(ClickControl(0),
                  ExpectMessage("Select Group 0 to assign Transport Buttons", "Info"));
  }
  EXPECT_EQ(Ed().currentControl, 30);
  EXPECT_EQ(Ed().selection, std::vector<int>{30});
  EXPECT_EQ(Highlighted(), std::vector<int>{30});
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 30);
  {
    wxTEST_DIALOG(Mouse(wxEVT_RIGHT_DOWN, 725, 150),
                  ExpectMessage("Select Group 0 to manage Transport Buttons", "Info"));
  }
  EXPECT_EQ(Ed().currentControl, 30);
  // The shifted row is a set of group controls.
  ClickControl(52);
  EXPECT_EQ(Ed().currentControl, 52);
}

#ifdef __WXGTK__
TEST_F(Panel, RightClickOnTheOverlapOpensTheMenuForEachControl) {
  Start();
  ClickControl(8);
  std::vector<int> shownFor;
  wxMenu* menu = View()->ContextMenu();
  View()->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    shownFor.push_back(Ed().currentControl);
    // Close the menu as soon as it is up, as a user pressing Escape would.
    wxTheApp->CallAfter([menu] { gtk_menu_popdown(GTK_MENU(menu->m_menu)); });
    e.Skip();
  });
  Mouse(wxEVT_RIGHT_DOWN, 740, 225);
  EXPECT_EQ(shownFor, (std::vector<int>{6, 55}));
  EXPECT_EQ(Ed().currentControl, 55);
  // The selection, the highlight and the stored control are not touched.
  EXPECT_EQ(Ed().selection, std::vector<int>{8});
  EXPECT_EQ(Highlighted(), std::vector<int>{8});
  EXPECT_EQ(StoredNumber("ControlIndex", -1), 8);
}
#endif

TEST_F(Panel, HoverShowsTheLcdTextOrUndefined) {
  Start();
  krv::Library& lib = App().Library();
  krv::DefaultRecord(krv::RecordAt(lib, 0, 9), 0, 9, true);
  krv::LcdTextAt(lib, 0, 9) = "Cutoff";
  krv::DefaultRecord(krv::RecordAt(lib, 0, 10), 0, 10, true);
  krv::LcdTextAt(lib, 0, 10) = std::string("Filter\0xyz", 10);
  krv::DefaultRecord(krv::RecordAt(lib, 0, 11), 0, 11, true);
  krv::LcdTextAt(lib, 0, 11) = "";
  krv::DefaultRecord(krv::RecordAt(lib, 0, 12), 0, 12, true);
  krv::LcdTextAt(lib, 0, 12) = "A text of twenty chars";
  // Bytes the device does not show still give a tip of 16 characters: typed in the
  // editor (UTF-8), read from a file (one byte each), or cut inside a UTF-8 character.
  krv::DefaultRecord(krv::RecordAt(lib, 0, 13), 0, 13, true);
  krv::LcdTextAt(lib, 0, 13) = "Cr\xC3\xA8me";
  krv::DefaultRecord(krv::RecordAt(lib, 0, 14), 0, 14, true);
  krv::LcdTextAt(lib, 0, 14) = "Caf\xE9";
  krv::DefaultRecord(krv::RecordAt(lib, 0, 15), 0, 15, true);
  krv::LcdTextAt(lib, 0, 15) = "Fifteen letters\xC3\xA8";

  const struct {
    int control;
    const char* tip;
  } cases[] = {
      {8, "Undefined"},  // cleared record
      {9, "Cutoff          "},
      {10, "Filter          "},
      {11, "                "},
      {12, "A text of twenty"},
      {13, "Cr\xC3\xA8me           "},
      {14, "Caf\xC3\xA9            "},
      {15, "Fifteen letters\xC3\x83"},
  };
  for (const auto& c : cases) {
    const wxRect r = View()->Item(c.control).rect;
    Mouse(wxEVT_MOTION, r.x + 3, r.y + 3);
    EXPECT_EQ(View()->GetToolTipText().utf8_string(), c.tip) << c.control;
    EXPECT_EQ(View()->GetToolTipText().length(), c.control == 8 ? 9u : 16u) << c.control;
  }
  // Off every item, and over a transport button, the last tip stays.
  Mouse(wxEVT_MOTION, 2, 335);
  Mouse(wxEVT_MOTION, 725, 150);
  EXPECT_EQ(View()->GetToolTipText().utf8_string(), std::end(cases)[-1].tip);
  // The tip follows the current group.
  Ed().currentGroup = 1;
  Mouse(wxEVT_MOTION, View()->Item(9).rect.x + 1, View()->Item(9).rect.y + 1);
  EXPECT_EQ(View()->GetToolTipText().utf8_string(), "Undefined");
}

TEST_F(Panel, MouseIsIgnoredDuringATransfer) {
  Start();
  App().Link().transferBusy = true;
  ClickControl(20);
  Mouse(wxEVT_RIGHT_DOWN, 50, 30);  // would open the menu
  App().Link().transferBusy = false;
  EXPECT_EQ(Ed().currentControl, 8);
  EXPECT_EQ(Ed().selection, std::vector<int>{8});
}

TEST_F(Panel, DesignFollowsTheStoredAndTheChosenHardware) {
  const struct {
    const char* stored;
    bool infrared;
  } starts[] = {{"Infrared", true}, {"Ribbon", false}, {"0", false}, {"infrared", false}};
  for (const auto& s : starts) {
    StoreSettings({}, {{"HardwareVersion", s.stored}});
    Start();
    EXPECT_EQ(View()->ShowsInfrared(), s.infrared) << s.stored;
    EXPECT_EQ(View()->Item(5).rect, s.infrared ? wxRect(723, 17, 53, 20) : wxRect(758, 52, 27, 113))
        << s.stored;
    Stop();
  }

  Start();
  ClickControl(5);
  const struct {
    const char* hardware;
    bool infrared;
    const char* stored;
  } choices[] = {{"1.2", true, "Infrared"}, {"2.0", false, "Ribbon"}, {"1.0", true, "Infrared"}};
  for (const auto& c : choices) {
    ChooseOfflineHardware(c.hardware);
    EXPECT_EQ(View()->ShowsInfrared(), c.infrared) << c.hardware;
    EXPECT_EQ(View()->Item(5).rect.GetPosition(), c.infrared ? wxPoint(723, 17) : wxPoint(758, 52));
    EXPECT_EQ(Highlighted(), std::vector<int>{5});  // drawn again at its new place
    FlushSettings();
    wxConfig config(krv::kSettingsStoreName);
    EXPECT_EQ(config.Read("HardwareVersion", "").utf8_string(), c.stored) << c.hardware;
  }
  // The sensor is picked at its place in each design.
  Click(730, 20);
  EXPECT_EQ(Ed().currentControl, 5);
}

TEST_F(Panel, TwoFlashesWithin30msKeepTheLedLitUntil30msAfterTheSecond) {
  Start();
  View()->FlashActivity(false, 1);  // not lit: nothing starts
  EXPECT_FALSE(View()->ActivityTimer(1).IsRunning());

  wxStopWatch clock;
  View()->FlashActivity(true, 0);
  EXPECT_TRUE(View()->ActivityTimer(0).IsRunning());
  EXPECT_FALSE(View()->ActivityTimer(1).IsRunning());
  wxMilliSleep(20);  // no events handled in between, as during a transfer
  const long second = clock.Time();
  View()->FlashActivity(true, 0);
  EXPECT_TRUE(View()->ActivityTimer(0).IsRunning());
  while (View()->ActivityTimer(0).IsRunning() && clock.Time() < 5000) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(1);
  }
  EXPECT_FALSE(View()->ActivityTimer(0).IsRunning());
  EXPECT_GE(clock.Time() - second, 29);

  // A transfer flashes both indicators before its requests: the editor forwards them.
  App().Workspace().progress.FlashActivity(1);
  EXPECT_TRUE(View()->ActivityTimer(1).IsRunning());
}

// Every picture of the image table at its size; unknown and wrongly cased names give none.
// The front panel's pictures come from the layout table, whose sizes the item rectangles
// above are checked against; the others are listed here.
TEST(ImageTable, EveryNameGivesABitmapOfItsSize) {
  std::vector<layout::Picture> pictures(std::begin(layout::kPartPictures),
                                        std::end(layout::kPartPictures));
  pictures.insert(pictures.end(), {layout::kInfraredDesign,
                                   layout::kRibbonDesign,
                                   layout::kLitLed,
                                   {"warning_ico.gif", 16, 16}});
  for (const char* toolbar : {"new.bmp", "open.bmp", "save.bmp", "print.bmp", "help.bmp",
                              "copy.bmp", "paste.bmp", "clear.bmp", "import.bmp", "export.bmp"})
    pictures.push_back({toolbar, 16, 15});
  for (const auto& p : pictures) {
    const wxBitmap b = GetImageByName(p.name);
    ASSERT_TRUE(b.IsOk()) << p.name;
    EXPECT_EQ(b.GetSize(), wxSize(p.width, p.height)) << p.name;
    // Drawn again at 2x (not the 1x picture scaled up), and chosen at that scale.
    int doubled = 0;
    for (int i = 0; i < kGeneratedPictureCount; ++i)
      if (kGeneratedPictures[i].scale == 2 && wxString(kGeneratedPictures[i].name) == p.name) {
        ++doubled;
        EXPECT_EQ(wxBitmap(kGeneratedPictures[i].xpm).GetSize(), wxSize(2 * p.width, 2 * p.height))
            << p.name;
      }
    EXPECT_EQ(doubled, 1) << p.name;
    const wxBitmapBundle bundle = GetImageBundleByName(p.name);
    EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(1), wxSize(p.width, p.height)) << p.name;
    EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(2), wxSize(2 * p.width, 2 * p.height)) << p.name;
  }
  for (const char* unknown : {"Knob_green.bmp", "knob_green", "", "warning_ico.bmp"}) {
    EXPECT_FALSE(GetImageByName(unknown).IsOk()) << unknown;
    EXPECT_FALSE(GetImageBundleByName(unknown).IsOk()) << unknown;
  }
}

// A highlight picture shows the design's part in green: each pixel is the design's own
// (the panel around the part) or green, and a good share of it is green. Checked at every
// item of both designs at 1x and 2x, so a picture drawn elsewhere than the layout says
// shows up.
TEST(ImageTable, HighlightsMatchTheDesignsAtEveryItem) {
  const auto isGreen = [](const wxImage& im, int x, int y) {
    const int r = im.GetRed(x, y), g = im.GetGreen(x, y), b = im.GetBlue(x, y);
    return g > r + 20 && g > b + 20;
  };
  // The picture of `name` at `scale`.
  const auto picture = [](const char* name, int scale) {
    const wxBitmapBundle bundle = GetImageBundleByName(name);
    return bundle.GetBitmap(bundle.GetDefaultSize() * scale).ConvertToImage();
  };
  for (int scale : {1, 2})
    for (bool infrared : {true, false}) {
      const std::string at =
          std::string(infrared ? " infrared" : " ribbon") + " at " + std::to_string(scale) + "x";
      const wxImage design =
          picture(infrared ? layout::kInfraredDesign.name : layout::kRibbonDesign.name, scale);
      const auto places = layout::ItemPlaces(infrared);
      for (int i = 0; i < layout::kItemCount; ++i) {
        const layout::Place& p = places[i];
        const wxImage hl = picture(layout::PictureOf(p.part).name, scale);
        const int px = (p.x - layout::kDesignOffsetX) * scale, py = p.y * scale;
        ASSERT_TRUE(px >= 0 && py >= 0 && px + hl.GetWidth() <= design.GetWidth() &&
                    py + hl.GetHeight() <= design.GetHeight())
            << "item " << i << " lies outside the picture" << at;
        int green = 0, other = 0;
        for (int y = 0; y < hl.GetHeight(); ++y)
          for (int x = 0; x < hl.GetWidth(); ++x) {
            if (isGreen(hl, x, y) && !isGreen(design, px + x, py + y)) {
              ++green;
            } else if (hl.GetRed(x, y) != design.GetRed(px + x, py + y) ||
                       hl.GetGreen(x, y) != design.GetGreen(px + x, py + y) ||
                       hl.GetBlue(x, y) != design.GetBlue(px + x, py + y)) {
              ++other;
            }
          }
        EXPECT_EQ(other, 0) << "item " << i << at;
        EXPECT_GE(green * 4, hl.GetWidth() * hl.GetHeight()) << "item " << i << at;
      }
      // The LED spots: the lit LED covers an unlit one.
      const wxImage led = picture(layout::kLitLed.name, scale);
      for (const auto& spot : layout::kActivityLeds) {
        int differ = 0;
        for (int y = 0; y < led.GetHeight(); ++y)
          for (int x = 0; x < led.GetWidth(); ++x)
            differ +=
                led.GetBlue(x, y) !=
                design.GetBlue((spot.x - layout::kDesignOffsetX) * scale + x, spot.y * scale + y);
        EXPECT_GE(differ * 2, led.GetWidth() * led.GetHeight()) << at;
      }
    }
}

// The image table reads the built-in XPM data itself; it gives the pixels the toolkit's
// own reader gives, for every picture and the program's icons.
TEST(ImageTable, PicturesReadAsTheToolkitReadsThem) {
  const auto differences = [](const wxImage& ours, const wxImage& toolkit) {
    if (ours.GetSize() != toolkit.GetSize()) return -1;
    int differ = 0;
    for (int y = 0; y < ours.GetHeight(); ++y)
      for (int x = 0; x < ours.GetWidth(); ++x) {
        const bool clearOurs =
            ours.HasAlpha() ? ours.GetAlpha(x, y) < 128 : ours.IsTransparent(x, y);
        if (clearOurs != toolkit.IsTransparent(x, y)) {
          ++differ;
        } else if (!clearOurs) {
          differ += ours.GetRed(x, y) != toolkit.GetRed(x, y) ||
                    ours.GetGreen(x, y) != toolkit.GetGreen(x, y) ||
                    ours.GetBlue(x, y) != toolkit.GetBlue(x, y);
        }
      }
    return differ;
  };
  for (int i = 0; i < kGeneratedPictureCount; ++i) {
    const char* name = kGeneratedPictures[i].name;
    const wxBitmapBundle bundle = GetImageBundleByName(name);
    const wxImage ours =
        bundle.GetBitmap(bundle.GetDefaultSize() * kGeneratedPictures[i].scale).ConvertToImage();
    EXPECT_EQ(differences(ours, wxBitmap(kGeneratedPictures[i].xpm).ConvertToImage()), 0) << name;
  }
  const wxIconBundle icons = ProgramIcons();
  ASSERT_EQ(icons.GetIconCount(), 2u);
  const char* const* drawings[] = {IDI_ICON1_xpm, IDI_ICON1_64_xpm};
  for (size_t i = 0; i < 2; ++i) {
    wxBitmap ours;
    ours.CopyFromIcon(icons.GetIconByIndex(i));
    EXPECT_EQ(differences(ours.ConvertToImage(), wxBitmap(drawings[i]).ConvertToImage()), 0) << i;
  }
}

// With KRV_SCREENSHOT_DIR set, the main window is saved there, with the design of
// KRV_SCREENSHOT_HARDWARE ("Infrared" or "Ribbon"): one design per run, as a second
// capture in the same run came back with the first one's pixels.
TEST_F(Panel, Screenshots) {
  wxString dir, design = "Ribbon";
  if (!wxGetEnv("KRV_SCREENSHOT_DIR", &dir)) GTEST_SKIP() << "KRV_SCREENSHOT_DIR not set";
  wxGetEnv("KRV_SCREENSHOT_HARDWARE", &design);
  {
    const std::string hardware = design.utf8_string();
    StoreSettings({{"ControlIndex", 20}}, {{"HardwareVersion", hardware}});
    Start();
    ClickControl(20);
    ClickControl(44, true);
    ClickControl(59, true);
    ClickControl(5, true);
    View()->FlashActivity(true, 0);
    App().Frame()->Raise();
    for (int i = 0; i < 20; ++i) {
      Pump();
      wxMilliSleep(10);
    }
    EXPECT_EQ(View()->ShowsInfrared(), hardware == "Infrared");
    const wxRect r = App().Frame()->GetScreenRect();
    wxBitmap shot(r.width, r.height);
    {
      wxMemoryDC mem(shot);
      wxScreenDC screen;
      mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    shot.SaveFile(dir + "/main-window-" + design.Lower() + ".png", wxBITMAP_TYPE_PNG);
    Stop();
  }
}

}  // namespace
