// The editor under a user's own hand: menus chosen, widgets clicked and keys pressed through
// the X server, so that whatever the toolkit or the program leaves between two of them
// (a grab, the keyboard focus, a window over another) acts on the next one as it would for
// a user.

#include <X11/keysym.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

#include <functional>

#include "app/command_ids.h"
#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "device/link_view.h"
#include "editor/krv_config_ui.h"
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
