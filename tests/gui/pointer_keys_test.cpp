// The editor under a user's own hand: menus chosen, widgets clicked and keys pressed through
// the X server, so that whatever the toolkit or the program leaves between two of them
// (a grab, the keyboard focus, a window over another) acts on the next one as it would for
// a user.

#include <X11/keysym.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "device/link_view.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "dialogs/user_curves_dialog.h"
#include "editor/editor_panel.h"
#include "model/control_message.h"
#include "panel/krv_view.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

class UserHand : public EditorSession {
 protected:
  // Connected to the emulator, with the default library.
  void StartConnected() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
    ASSERT_TRUE(App().Link().connected);
    Command(ID_LOAD_DEFAULT);
    Frame()->Raise();
    WaitForFrame(Frame());
  }

  // Lets the program handle what arrives for the given time.
  static void Wait(int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  }
  static bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    wxStopWatch watch;
    while (!done() && watch.Time() < ms) Wait(10);
    return done();
  }

  // The centre of a window, in the X server's pixels.
  wxPoint CentreOf(wxWindow* window) {
    const double scale = window->GetContentScaleFactor();
    const wxRect r = window->GetScreenRect();
    return wxPoint(wxRound((r.x + r.width / 2) * scale), wxRound((r.y + r.height / 2) * scale));
  }
  static wxPoint CentreOf(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, ox = 0, oy = 0;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    gtk_widget_translate_coordinates(widget, top, a.width / 2, a.height / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    const int scale = gtk_widget_get_scale_factor(widget);
    return wxPoint((ox + x) * scale, (oy + y) * scale);
  }

  // Glides to `p` as a hand does, rests there, and clicks, the button held down a moment.
  void ClickAt(wxPoint p, int restMs) {
    int x = 0, y = 0;
    wxGetMousePosition(&x, &y);
    const double scale = Frame()->GetContentScaleFactor();
    const wxPoint from(wxRound(x * scale), wxRound(y * scale));
    for (int step = 1; step <= 10; ++step) {
      const wxPoint at = from + (p - from) * step / 10;
      MovePointerTo(at.x, at.y);
      Wait(15);
    }
    Wait(restMs);
    LeftButton(true);
    Wait(80);
    LeftButton(false);
    Wait(300);
  }

  // Chooses the command from its menu with the pointer: a click on the menu's title, a
  // click on the item.
  void Choose(wxMenu* menu, int id) {
    GtkWidget* popup = menu->m_menu;
    ClickAt(CentreOf(menu->m_owner), 200);
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(popup); })) << "the menu opens";
    wxMenuItem* item = menu->FindItem(id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsEnabled());
    Wait(200);
    ClickAt(CentreOf(item->GetMenuItem()), 200);
    ASSERT_TRUE(WaitFor([&] { return !gtk_widget_get_mapped(popup); })) << "the menu closes";
    Wait(300);
  }

  // Counts the commands a window sends from now on.
  int* CountCommands(wxWindow* window, const wxEventTypeTag<wxCommandEvent>& type) {
    auto* count = new int(0);
    m_counts.emplace_back(count);
    window->Bind(type, [count](wxCommandEvent& event) {
      ++*count;
      event.Skip();
    });
    return count;
  }

  // A key pressed through the X server, with the modifiers held, and the time to handle it.
  static void Key(unsigned long symbol, std::initializer_list<unsigned long> held = {}) {
    PressKey(symbol, held);
    Wait(150);
  }

  // The keyboard in the window: a click on the status line, which takes nothing, gives the
  // window the X server's focus as a user's first click does.
  void TakeKeyboard() { ClickAt(CentreOf(Frame()->GetStatusBar()), 100); }

  // From the group selector, the last field of the toolbar, Tab goes on to the picture.
  void TabOntoThePanel() {
    TakeKeyboard();
    Frame()->GroupSelector()->SetFocus();
    Wait(100);
    Key(XK_Tab);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == App().View(); }))
        << "Tab after the toolbar reaches the picture";
  }

  std::vector<std::unique_ptr<int>> m_counts;
};

// One click on a button or a check box right after a command chosen from a menu is taken,
// whichever the command and whichever the page.
TEST_F(UserHand, TheFirstClickAfterAMenuCommandIsTaken) {
  StartConnected();
  struct Target {
    const char* name;
    int page;
    int id;
    wxEventTypeTag<wxCommandEvent> type;
  };
  const Target targets[] = {
      {"Connect", 0, ID_CONNECT_BUTTON, wxEVT_BUTTON},
      {"Ignore MIDI assignments", 0, ID_IGNORE_MIDI_PROG, wxEVT_CHECKBOX},
      {"Send value as 2 nibbles", 4, ID_NIBBLES, wxEVT_CHECKBOX},
  };
  struct MenuCommand {
    const char* name;
    wxMenu* (KRVMainFrame::*menu)() const;
    int id;
  };
  const MenuCommand commands[] = {
      {"Load default", &KRVMainFrame::LibraryMenu, ID_LOAD_DEFAULT},
      {"Check All", &KRVMainFrame::ControlMenu, ID_CHECK_ALL},
      {"Clear group", &KRVMainFrame::GroupMenu, ID_CLEAR_GROUP},
      {"Undo", &KRVMainFrame::EditMenu, wxID_UNDO},
  };
  for (const Target& target : targets) {
    Editor()->Notebook()->SetSelection(target.page);
    WaitForFrame(Frame());
    wxWindow* window = wxWindow::FindWindowById(target.id, Editor());
    ASSERT_NE(window, nullptr) << target.name;
    int* taken = CountCommands(window, target.type);
    for (const MenuCommand& command : commands) {
      SCOPED_TRACE(std::string(command.name) + " then " + target.name);
      // A control defined for the page's check boxes once the command ran, and for Undo
      // something to undo that leaves it so.
      // Nothing to lose, so that Load default asks nothing.
      App().EditorState().undo.MarkSaved(App().Library());
      Command(ID_LOAD_DEFAULT);
      Command(ID_CLEAR_CONTROL);
      if (command.id != wxID_UNDO) Command(wxID_UNDO);
      App().EditorState().undo.MarkSaved(App().Library());
      Wait(200);
      ASSERT_TRUE(window->IsEnabled() || command.id == wxID_UNDO);
      wxCheckBox* box = wxDynamicCast(window, wxCheckBox);
      const bool before = box && box->GetValue();
      *taken = 0;
      Choose((Frame()->*command.menu)(), command.id);
      wxTEST_DIALOG(ClickAt(CentreOf(window), 500),
                    wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
      EXPECT_EQ(*taken, 1);
      if (box) {
        EXPECT_EQ(box->GetValue(), !before);
      }
    }
  }
}

// A click on a knob of the picture takes the keyboard with it: Enter then presses neither
// the button used before nor the page's default button.
TEST_F(UserHand, EnterAfterAClickOnThePictureRunsNothing) {
  StartConnected();
  KRVView* view = App().View();
  wxWindow* checkAll = wxWindow::FindWindowById(ID_CHECK_ALL_BUTTON, Editor());
  wxWindow* connect = wxWindow::FindWindowById(ID_CONNECT_BUTTON, Editor());
  ASSERT_NE(checkAll, nullptr);
  ASSERT_NE(connect, nullptr);
  int* checks = CountCommands(checkAll, wxEVT_BUTTON);
  int* connects = CountCommands(connect, wxEVT_BUTTON);
  const wxRect knob = view->Item(17).rect;
  const double scale = view->GetContentScaleFactor();
  const wxPoint knobCentre = view->ClientToScreen(knob.GetPosition() + knob.GetSize() / 2);
  const wxPoint knobOnScreen(wxRound(knobCentre.x * scale), wxRound(knobCentre.y * scale));
  for (int page : {krv::kPreferencesPage, krv::kUserPage}) {
    SCOPED_TRACE(page);
    Editor()->Notebook()->SetSelection(page);
    WaitForFrame(Frame());
    *checks = *connects = 0;
    ClickAt(CentreOf(checkAll), 300);
    ASSERT_EQ(*checks, 1) << "the button takes its click";
    ClickAt(knobOnScreen, 300);
    EXPECT_EQ(App().EditorState().currentControl, 17);
    EXPECT_EQ(wxWindow::FindFocus(), view);
    PressKey(XK_Return);
    Wait(300);
    EXPECT_EQ(*checks, 1);
    EXPECT_EQ(*connects, 0);
  }
}

// The picture by keyboard alone: Tab onto it shows the ring around the current control,
// arrows and Home/End move it, Space picks the control as a click, Ctrl+Space adds and
// removes as Ctrl+click does, Page Down changes the group.
TEST_F(UserHand, ArrowsMoveTheCursorOverThePictureAndSpaceSelects) {
  StartConnected();
  KRVView* view = App().View();
  krv::EditorState& ed = App().EditorState();
  const int picked = ed.currentControl;
  TabOntoThePanel();
  EXPECT_TRUE(view->ShowsFocusRing());
  EXPECT_EQ(view->KeyboardControl(), picked) << "the cursor starts on the current control";

  // A click puts the cursor on the first knob; the keys take over from there.
  const wxRect knob = view->Item(8).rect;
  const double scale = view->GetContentScaleFactor();
  const wxPoint at = view->ClientToScreen(knob.GetPosition() + knob.GetSize() / 2);
  ClickAt(wxPoint(wxRound(at.x * scale), wxRound(at.y * scale)), 100);
  EXPECT_EQ(view->KeyboardControl(), 8);
  EXPECT_FALSE(view->ShowsFocusRing()) << "no ring after a click";

  const struct {
    const char* name;
    unsigned long key;
    int cursor;
  } moves[] =
      {
          {"Right", XK_Right, 9}, {"Right", XK_Right, 10}, {"Down", XK_Down, 18},
          {"End", XK_End, 23},    {"Home", XK_Home, 16},   {"Up", XK_Up, 8},
          {"Left", XK_Left, 8},  // the left edge: it stays
      };
  for (const auto& m : moves) {
    Key(m.key);
    EXPECT_EQ(view->KeyboardControl(), m.cursor) << "after " << m.name;
    EXPECT_TRUE(view->ShowsFocusRing()) << "the keyboard brings the ring back";
    EXPECT_EQ(ed.currentControl, 8) << "moving selects nothing";
  }
  Key(XK_Right);
  Key(XK_Down);
  // What a screen reader is told follows the ring, before anything is picked.
  AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(view->GetHandle()));
  const char* description = atk_object_get_description(accessible);
  EXPECT_EQ(std::string(description ? description : ""),
            krv::DescribeControl(App().Library(), ed.currentGroup, 17, ed.firmwareVersion));
  Key(XK_space);
  EXPECT_EQ(ed.currentControl, 17);
  EXPECT_EQ(ed.selection, std::vector<int>{17});
  ASSERT_EQ(view->Highlight().GetCount(), 1u);
  EXPECT_EQ(view->Highlight()[0], &view->Item(17));

  // Ctrl+Space adds the control under the cursor, a second one takes it away again.
  Key(XK_Right);
  Key(XK_space, {XK_Control_L});
  EXPECT_EQ(ed.selection, (std::vector<int>{17, 18}));
  EXPECT_EQ(ed.currentControl, 18);
  Key(XK_space, {XK_Control_L});
  EXPECT_EQ(ed.selection, std::vector<int>{17});
  EXPECT_EQ(view->Highlight().GetCount(), 1u);

  // Enter picks as Space does, and presses no button of the window.
  Key(XK_Left);
  Key(XK_Left);
  Key(XK_Return);
  EXPECT_EQ(ed.selection, std::vector<int>{16});
  EXPECT_EQ(wxWindow::FindFocus(), view);

  // Page Down and Page Up step through the groups, as the group selector does.
  const int group = ed.currentGroup;
  Key(XK_Next);
  EXPECT_EQ(ed.currentGroup, group + 1);
  EXPECT_EQ(Frame()->GroupSelector()->GetSelection(), group + 1);
  Key(XK_Prior);
  EXPECT_EQ(ed.currentGroup, group);
  EXPECT_EQ(wxWindow::FindFocus(), view) << "the keys stay on the picture";
}

// Shift+arrows build a range: every control the cursor passes over joins the selection.
TEST_F(UserHand, ShiftArrowsBuildARange) {
  StartConnected();
  KRVView* view = App().View();
  krv::EditorState& ed = App().EditorState();
  TabOntoThePanel();
  // To the second knob of the top row, picked alone.
  for (int i = 0; i < 8; ++i) Key(XK_Up);
  Key(XK_Home);
  Key(XK_Right);
  ASSERT_EQ(view->KeyboardControl(), 9);
  Key(XK_space);
  ASSERT_EQ(ed.selection, std::vector<int>{9});
  for (int i = 0; i < 3; ++i) Key(XK_Right, {XK_Shift_L});
  Key(XK_Down, {XK_Shift_L});
  EXPECT_EQ(ed.selection, (std::vector<int>{9, 10, 11, 12, 20}));
  EXPECT_EQ(ed.currentControl, 20);
  EXPECT_EQ(view->Highlight().GetCount(), 5u);
  // Back over controls already chosen, the selection keeps them and gains nothing.
  Key(XK_Up, {XK_Shift_L});
  EXPECT_EQ(ed.selection.size(), 5u);
  // A plain arrow and Space start again from one control.
  Key(XK_Left);
  Key(XK_space);
  EXPECT_EQ(ed.selection, std::vector<int>{11});
}

// Shift+F10 and the menu key open the control's menu at the cursor; its items are chosen
// with the keys too.
TEST_F(UserHand, ThePanelMenuOpensFromTheKeyboard) {
  StartConnected();
  KRVView* view = App().View();
  krv::EditorState& ed = App().EditorState();
  int* copies = new int(0);
  m_counts.emplace_back(copies);
  Frame()->Bind(
      wxEVT_MENU,
      [copies](wxCommandEvent& event) {
        ++*copies;
        event.Skip();
      },
      ID_COPY_CONTROL);
  TabOntoThePanel();
  for (int i = 0; i < 8; ++i) Key(XK_Up);
  Key(XK_Home);
  Key(XK_Down);
  ASSERT_EQ(view->KeyboardControl(), 16);

  GtkWidget* popup = view->ContextMenu()->m_menu;
  struct Opening {
    const char* name;
    unsigned long key;
    std::initializer_list<unsigned long> held;
  };
  const Opening openings[] = {{"Shift+F10", XK_F10, {XK_Shift_L}}, {"Menu", XK_Menu, {}}};
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    *copies = 0;
    // The menu runs its own loop: a timer inside it looks at the open menu and chooses its
    // first item, Copy, with Down and Return.
    bool opened = false;
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      opened = gtk_widget_get_mapped(popup);
      PressKey(XK_Down);
      PressKey(XK_Return);
    });
    chooser.StartOnce(400);
    PressKey(o.key, o.held);
    ASSERT_TRUE(WaitFor([&] { return opened && !gtk_widget_get_mapped(popup); }));
    Wait(200);
    EXPECT_TRUE(opened);
    EXPECT_EQ(*copies, 1) << "Copy chosen in the menu";
    EXPECT_EQ(ed.currentControl, 16) << "the menu acts on the control under the cursor";
  }
}

// A library made and sent without the pointer: Ctrl+K connects (the library commands wait
// for a device state), Alt+L, L loads the defaults, Tab and Ctrl+Page Down go to a page
// that offers transfers, Ctrl+D downloads everything, Ctrl+Shift+S saves under a new name.
TEST_F(UserHand, ConnectLoadDownloadAndSaveByKeyboard) {
  Start();
  Frame()->Raise();  // without a window manager, the window takes the X server's focus
  WaitForFrame(Frame());
  Wait(200);
  ASSERT_FALSE(App().Link().connected);
  // Every field goes to the device, whatever an earlier test of this run left set.
  for (int id : {ID_IGNORE_MIDI_PROG, ID_IGNORE_LCD_PROG}) {
    wxCheckBox* box = Find<wxCheckBox>(id);
    ASSERT_NE(box, nullptr);
    if (!box->GetValue()) continue;
    box->SetValue(false);
    wxCommandEvent cleared(wxEVT_CHECKBOX, id);
    cleared.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(cleared);
  }

  wxTEST_DIALOG(Key(XK_k, {XK_Control_L}),
                wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
  ASSERT_TRUE(WaitFor([&] { return App().Link().connected; })) << "Ctrl+K: connected";

  Key(XK_l, {XK_Alt_L});
  ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(Frame()->LibraryMenu()->m_menu); }))
      << "Alt+L opens the Library file menu";
  Wait(200);
  wxTEST_DIALOG(Key(XK_l), wxExpectModal<wxMessageDialog>(wxID_YES).Optional());
  ASSERT_TRUE(WaitFor([&] { return App().Files().defaultsLoaded; })) << "L: Load default";

  wxNotebook* book = Editor()->Notebook();
  // Tab goes through the toolbar's group selector and the picture to the page tabs.
  auto inBook = [&] {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(Frame()->GetHandle()));
    return focus && (focus == book->GetHandle() ||
                     gtk_widget_is_ancestor(focus, static_cast<GtkWidget*>(book->GetHandle())));
  };
  for (int press = 0; press < 4 && !inBook(); ++press) Key(XK_Tab);
  ASSERT_TRUE(inBook());
  for (int page = 1; page <= 3; ++page) Key(XK_Next, {XK_Control_L});
  ASSERT_TRUE(WaitFor([&] { return book->GetSelection() == 3; }))
      << "Ctrl+Page Down to the standard page, on " << book->GetSelection();

  const size_t framesBefore = App().Emulator()->received.size();
  wxTEST_DIALOG(Key(XK_d, {XK_Control_L}),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_YES),
                ExpectMessage("There is no copy yet of what this KRV*", "Info", wxID_NO,
                              ExpectMessage::Optional));  // asked once per device
  ASSERT_TRUE(WaitFor([&] { return !App().Link().transferBusy; }, 20000));
  // A frame for every control of the group range reached the device (what each frame
  // holds is the transfer tests' concern).
  EXPECT_GT(App().Emulator()->received.size() - framesBefore, size_t(krv::kControlCount))
      << "Ctrl+D: Download All";

  const wxString path = TempDir() + "/by-keyboard.krv";
  wxTEST_DIALOG(Key(XK_s, {XK_Control_L, XK_Shift_L}),
                ExpectFile("Save KRV library File", "KRV files (*.krv)|*.krv",
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path));
  EXPECT_TRUE(WaitFor([&] { return wxFileExists(path); })) << "Ctrl+Shift+S: saved";
  EXPECT_FALSE(App().EditorState().Modified());
}

// Tab visits every enabled field of each page once, the chained-crossfade box among them,
// in the order of the page's layout; a combo box is one stop.
TEST_F(UserHand, TabStopsOncePerFieldOnEveryPage) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());
  wxNotebook* book = Editor()->Notebook();
  for (size_t page = 0; page < book->GetPageCount(); ++page) {
    SCOPED_TRACE(book->GetPageText(page).utf8_string());
    book->SetSelection(page);
    WaitForFrame(Frame());
    wxWindow* pageWindow = book->GetPage(page);
    // The chained-crossfade box counts only while a chain target is chosen.
    if (page == krv::kUserPage) {
      auto* chain =
          wxDynamicCast(wxWindow::FindWindowById(ID_CHAINED_CONTROL, pageWindow), wxComboBox);
      ASSERT_NE(chain, nullptr);
      chain->SetSelection(1);
      wxCommandEvent chosen(wxEVT_COMBOBOX, ID_CHAINED_CONTROL);
      chosen.SetEventObject(chain);
      chosen.SetInt(1);
      chain->GetEventHandler()->ProcessEvent(chosen);
      ASSERT_TRUE(wxWindow::FindWindowById(ID_CHAIN_CROSSFADE, pageWindow)->IsEnabled());
    }
    // The fields a user can reach: every enabled input of the page.
    std::vector<wxWindow*> fields, windows;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
      for (wxWindow* child : w->GetChildren()) {
        windows.push_back(child);
        if (!child->IsShownOnScreen() || !child->IsEnabled()) continue;
        if (wxDynamicCast(child, wxCheckBox) || wxDynamicCast(child, wxComboBox) ||
            wxDynamicCast(child, wxChoice) || wxDynamicCast(child, wxSpinCtrl) ||
            wxDynamicCast(child, wxTextCtrl) || wxDynamicCast(child, wxButton))
          fields.push_back(child);
        collect(child);
      }
    };
    collect(pageWindow);
    // The window of the page that holds GTK's focus widget (wx does not know the part of a
    // drop-down list that takes the focus).
    auto focused = [&]() -> wxWindow* {
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(Frame()->GetHandle()));
      wxWindow* found = nullptr;
      for (wxWindow* w : windows) {
        GtkWidget* widget = static_cast<GtkWidget*>(w->GetHandle());
        if (focus && (focus == widget || gtk_widget_is_ancestor(focus, widget))) found = w;
      }
      return found;
    };

    book->SetFocus();
    Wait(100);
    std::vector<wxWindow*> stops;
    wxString walk;
    for (int press = 0; press < 80; ++press) {
      Key(XK_Tab);
      wxWindow* focus = focused();
      if (!focus) {
        if (!stops.empty()) break;  // past the page's last field
        continue;
      }
      stops.push_back(focus);
      walk << " | " << focus->GetClassInfo()->GetClassName() << " " << focus->GetId();
      if (!focus->GetLabel().empty()) walk << " \"" << focus->GetLabel() << "\"";
    }
    std::cout << "[ TAB WALK ] page " << page << ":" << walk.utf8_string() << "\n";
    for (size_t i = 0; i < stops.size(); ++i)
      for (size_t j = i + 1; j < stops.size(); ++j)
        EXPECT_NE(stops[i], stops[j])
            << "stop " << i << " and " << j << " are one field (" << stops[i]->GetId() << ")";
    for (wxWindow* field : fields)
      EXPECT_NE(std::find(stops.begin(), stops.end(), field), stops.end())
          << "not reached: " << field->GetClassInfo()->GetClassName() << " " << field->GetId()
          << " " << field->GetLabel().utf8_string();
    if (page == krv::kUserPage) {
      // The box comes right after the chained control it belongs to, as it is laid out.
      const auto chained = std::find(stops.begin(), stops.end(),
                                     wxWindow::FindWindowById(ID_CHAINED_CONTROL, pageWindow));
      ASSERT_NE(chained, stops.end());
      ASSERT_NE(chained + 1, stops.end());
      EXPECT_EQ((*(chained + 1))->GetId(), ID_CHAIN_CROSSFADE);
    }
  }
}

// With its button out of the Tab order, a combo box's list still opens from the keyboard:
// Alt+Down in its field, and Escape closes it again.
TEST_F(UserHand, AComboBoxListOpensFromItsField) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());
  Editor()->Notebook()->SetSelection(krv::kUserPage);
  WaitForFrame(Frame());
  auto* combo = wxDynamicCast(wxWindow::FindWindowById(ID_CHAINED_CONTROL, Editor()), wxComboBox);
  ASSERT_NE(combo, nullptr);
  int opened = 0, closed = 0;
  combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent& event) {
    ++opened;
    event.Skip();
  });
  combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [&](wxCommandEvent& event) {
    ++closed;
    event.Skip();
  });
  combo->SetFocus();
  Wait(100);
  Key(XK_Down, {XK_Alt_L});
  EXPECT_TRUE(WaitFor([&] { return opened == 1; })) << "Alt+Down opens the list";
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return closed == 1; })) << "Escape closes it";
}

// Escape closes the monitor, the curves editor and Learn, from wherever their keyboard is;
// Ctrl+M and Ctrl+L open the first and the last.
TEST_F(UserHand, EscapeClosesTheToolWindows) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());
  Wait(200);

  Key(XK_m, {XK_Control_L});
  MidiMonitorWindow* monitor = App().MadeMonitor();
  ASSERT_NE(monitor, nullptr) << "Ctrl+M opens the monitor";
  ASSERT_TRUE(WaitFor([&] { return monitor->IsShown(); }));
  monitor->Raise();  // as a window manager gives a new window the keyboard
  WaitForFrame(monitor);
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !App().MadeMonitor() || !App().MadeMonitor()->IsShown(); }))
      << "Escape closes the monitor";

  UserCurvesDialog* curves = App().UserCurves();
  ASSERT_NE(curves, nullptr);
  curves->Show();
  curves->Raise();
  WaitForFrame(curves);
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !curves->IsShown(); })) << "Escape closes the curves editor";

  Frame()->Raise();
  WaitForFrame(Frame());
  Key(XK_l, {XK_Control_L});
  LearnDialog* learn = App().MadeLearnDialog();
  ASSERT_NE(learn, nullptr) << "Ctrl+L starts Learn";
  ASSERT_TRUE(WaitFor([&] { return learn->IsShown(); }));
  WaitForFrame(learn);
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !learn->IsShown(); })) << "Escape closes Learn";
  // Learn listens no more: Learn can start again at once.
  Frame()->Raise();
  WaitForFrame(Frame());
  Key(XK_l, {XK_Control_L});
  EXPECT_TRUE(WaitFor([&] { return learn->IsShown(); }));
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return !learn->IsShown(); }));
}

}  // namespace

namespace {
class Probe : public UserHand {};
}  // namespace

// Before connecting, Load default, Check All and the group's Clear are greyed. A click on one
// of them closes its menu at once and says why in the status line, so that the next click,
// on a check box or on "Connect to KRV ...", acts (GTK would keep the menu open and spend
// that click on closing it).
TEST_F(UserHand, AClickOnAGreyedMenuItemLeavesTheNextClickToActOn) {
  Start();
  Frame()->Raise();
  Editor()->Notebook()->SetSelection(krv::kPreferencesPage);
  WaitForFrame(Frame());
  ASSERT_FALSE(App().Link().connected);
  wxWindow* box = wxWindow::FindWindowById(ID_IGNORE_MIDI_PROG, Editor());
  wxWindow* connect = wxWindow::FindWindowById(ID_CONNECT_BUTTON, Editor());
  ASSERT_NE(box, nullptr);
  ASSERT_NE(connect, nullptr);
  int* toggles = CountCommands(box, wxEVT_CHECKBOX);
  const struct {
    const char* label;
    wxMenu* (KRVMainFrame::*menu)() const;
    int id;
  } commands[] = {
      {"Load default", &KRVMainFrame::LibraryMenu, ID_LOAD_DEFAULT},
      {"Check All", &KRVMainFrame::ControlMenu, ID_CHECK_ALL},
      {"Clear", &KRVMainFrame::GroupMenu, ID_CLEAR_GROUP},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.label);
    wxMenu* menu = (Frame()->*command.menu)();
    GtkWidget* popup = menu->m_menu;
    ClickAt(CentreOf(menu->m_owner), 200);
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(popup); })) << "the menu opens";
    wxMenuItem* item = menu->FindItem(command.id);
    ASSERT_FALSE(item->IsEnabled());
    ClickAt(CentreOf(item->GetMenuItem()), 200);
    EXPECT_TRUE(WaitFor([&] { return !gtk_widget_get_mapped(popup); }, 1000)) << "the menu closes";
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText().ToStdString(),
              std::string(command.label) +
                  " is not available until the KRV is connected or Offline mode is ticked");
    *toggles = 0;
    ClickAt(CentreOf(box), 300);
    EXPECT_EQ(*toggles, 1) << "the check box takes the first click";
  }
  wxTEST_DIALOG(ClickAt(CentreOf(connect), 300),
                wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
  EXPECT_TRUE(WaitFor([&] { return App().Link().connected; })) << "one click connects";
}
