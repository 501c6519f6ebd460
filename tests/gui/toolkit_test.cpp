// The pieces of gtk/ beside the toolkit behaviour each one works around or relies on. A
// test first shows that GTK still behaves so, on widgets the piece has not touched; when
// that part fails, the toolkit has changed under the piece, which may have to change or go.
// The second part shows that the piece still does its job.

#include <X11/keysym.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/accessible_names.h"
#include "gtk/combo_tab_stop.h"
#include "gtk/default_button.h"
#include "gtk/disabled_text.h"
#include "gtk/gl_probe.h"
#include "gtk/menu_accelerators.h"
#include "gtk/radio_items.h"
#include "gtk/status_line.h"
#include "gtk/toolkit_look.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

GtkWidget* Widget(wxWindow* window) {
  return static_cast<GtkWidget*>(window->GetHandle());
}

// Every widget inside `widget` (itself included) that passes `keep`, internal parts too.
template <typename Keep>
std::vector<GtkWidget*> WidgetsIn(GtkWidget* widget, Keep keep) {
  std::vector<GtkWidget*> found;
  struct Walk {
    static void Visit(GtkWidget* w, std::vector<GtkWidget*>& out, Keep& keep) {
      if (std::find(out.begin(), out.end(), w) != out.end()) return;  // a part reached twice
      if (keep(w)) out.push_back(w);
      if (!GTK_IS_CONTAINER(w)) return;
      GList* children = nullptr;
      gtk_container_forall(
          GTK_CONTAINER(w),
          [](GtkWidget* child, gpointer list) {
            *static_cast<GList**>(list) = g_list_append(*static_cast<GList**>(list), child);
          },
          &children);
      for (GList* c = children; c; c = c->next) Visit(GTK_WIDGET(c->data), out, keep);
      g_list_free(children);
    }
  };
  Walk::Visit(widget, found, keep);
  return found;
}

// A frame of its own for each test, destroyed with the test.
class ToolkitFrame {
 public:
  ToolkitFrame()
      : m_frame(new wxFrame(nullptr, wxID_ANY, "toolkit")), m_panel(new wxPanel(m_frame)) {}
  ~ToolkitFrame() {
    m_frame->Destroy();
    Pump();
  }
  wxFrame* Frame() const { return m_frame; }
  wxPanel* Panel() const { return m_panel; }
  void Show() {
    m_frame->Show();
    WaitForFrame(m_frame);
  }

 private:
  wxFrame* m_frame;
  wxPanel* m_panel;
};

}  // namespace

// GTK's combo box with a typing field is the field and a toggle button for its list, both
// Tab stops; realized after GiveComboBoxesOneTabStop, only the field is. A combo box without
// a field keeps its button, its only stop.
TEST(Toolkit, AComboBoxWithAFieldIsOneTabStop) {
  ToolkitFrame f;
  auto* combo = new wxComboBox(f.Panel(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_READONLY);
  const auto buttons =
      WidgetsIn(Widget(combo), [](GtkWidget* w) { return GTK_IS_TOGGLE_BUTTON(w); });
  ASSERT_EQ(buttons.size(), 1u) << "GTK's combo box has one button for its list";
  ASSERT_FALSE(gtk_widget_get_realized(buttons[0]));
  EXPECT_TRUE(gtk_widget_get_can_focus(buttons[0])) << "GTK gives the button a Tab stop";

  GtkWidget* plain = gtk_combo_box_text_new();
  gtk_container_add(GTK_CONTAINER(Widget(f.Panel())), plain);
  GiveComboBoxesOneTabStop();
  f.Show();
  gtk_widget_show(plain);
  gtk_widget_realize(plain);
  EXPECT_FALSE(gtk_widget_get_can_focus(buttons[0]));
  const auto fields = WidgetsIn(Widget(combo), [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(gtk_widget_get_can_focus(fields[0]));
  const auto plainButtons = WidgetsIn(plain, [](GtkWidget* w) { return GTK_IS_TOGGLE_BUTTON(w); });
  ASSERT_EQ(plainButtons.size(), 1u);
  EXPECT_TRUE(gtk_widget_get_can_focus(plainButtons[0])) << "a combo box without a field";
}

// wx's SetString puts the text on a radio item as it is, "&" and all; SetRadioItem shows it
// as at creation, the "&" marking the mnemonic.
TEST(Toolkit, ARadioItemsNewTextKeepsItsMnemonic) {
  ToolkitFrame f;
  const wxString choices[] = {"&Push", "&Toggle"};
  auto* box =
      new wxRadioBox(f.Panel(), wxID_ANY, "Mode", wxDefaultPosition, wxDefaultSize, 2, choices);
  auto label = [box](const char* text) {
    const auto found = WidgetsIn(Widget(box), [text](GtkWidget* w) {
      return GTK_IS_LABEL(w) && GTK_IS_RADIO_BUTTON(gtk_widget_get_parent(w)) &&
             std::string(gtk_label_get_text(GTK_LABEL(w))) == text;
    });
    return found.size() == 1 ? GTK_LABEL(found[0]) : nullptr;
  };
  GtkLabel* push = label("Push");
  GtkLabel* toggle = label("Toggle");
  ASSERT_TRUE(push && toggle);

  box->SetString(0, "&Jump");
  EXPECT_STREQ(gtk_label_get_text(push), "&Jump")
      << "the toolkit's SetString shows the mnemonic mark";

  SetRadioItem(box, 1, "&Hook");
  EXPECT_STREQ(gtk_label_get_text(toggle), "Hook");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(toggle), static_cast<guint>(GDK_KEY_h));
  EXPECT_EQ(box->GetString(1), "Hook");
  SetRadioItem(box, 0, "&Jump && go");
  EXPECT_STREQ(gtk_label_get_text(push), "Jump & go");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(push), static_cast<guint>(GDK_KEY_j));
}

// wx's own spin control tells GTK's spin button that it is numeric, and the spin button then
// refuses all but digits, typed or put in as a text: the program needs nothing of its own
// for it (when this fails, the spin controls' fields take letters again).
TEST(Toolkit, ASpinControlRefusesAllButDigitsByItself) {
  ToolkitFrame f;
  auto* spin = new wxSpinCtrl(f.Panel(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 0, 999, 0);
  EXPECT_TRUE(gtk_spin_button_get_numeric(GTK_SPIN_BUTTON(Widget(spin))));
  f.Show();
  f.Frame()->Raise();
  spin->SetFocus();
  WaitForFrame(f.Frame());
  GtkEditable* field = GTK_EDITABLE(Widget(spin));
  gtk_editable_select_region(field, 0, -1);
  for (unsigned long key : {XK_1, XK_a, XK_minus, XK_2}) PressKey(key);
  WaitForFrame(f.Frame());
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field)), "12");
  int at = 2;
  gtk_editable_insert_text(field, "x", -1, &at);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field)), "12");
}

// wx's SetDefaultItem(nullptr) leaves GTK's default widget, which Enter still activates;
// DropDefaultButton clears both.
TEST(Toolkit, ADefaultButtonGivenUpIsNoDefaultForTheToolkit) {
  ToolkitFrame f;
  auto* button = new wxButton(f.Panel(), wxID_ANY, "Connect");
  f.Show();
  GtkWindow* window = GTK_WINDOW(Widget(f.Frame()));
  button->SetDefault();
  ASSERT_EQ(gtk_window_get_default_widget(window), Widget(button));
  f.Frame()->SetDefaultItem(nullptr);
  EXPECT_EQ(gtk_window_get_default_widget(window), Widget(button))
      << "wx leaves GTK's default widget as it was";

  button->SetDefault();
  DropDefaultButton(f.Frame(), button);
  EXPECT_EQ(f.Frame()->GetDefaultItem(), nullptr);
  EXPECT_EQ(gtk_window_get_default_widget(window), nullptr);
  DropDefaultButton(f.Frame(), button);  // not the default: nothing changes
  EXPECT_EQ(gtk_window_get_default_widget(window), nullptr);
}

// A menu item with a standard id gets the stock key of that id from the toolkit, though the
// program gave it none; RemoveToolkitAccelerators takes it off and leaves the label.
TEST(Toolkit, AStandardMenuItemLosesTheStockKey) {
  ToolkitFrame f;
  auto* menu = new wxMenu;
  wxMenuItem* help = menu->Append(wxID_HELP, "&Help");
  wxMenuItem* close = menu->Append(wxID_CLOSE, "&Close");
  auto* bar = new wxMenuBar;
  bar->Append(menu, "&File");
  f.Frame()->SetMenuBar(bar);
  auto keys = [](wxMenuItem* item) {
    GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
    const guint n = g_list_length(closures);
    g_list_free(closures);
    return n;
  };
  EXPECT_EQ(keys(help), 1u) << "GTK gives Help its stock key, F1";
  EXPECT_EQ(keys(close), 1u) << "and Close Ctrl+W";
  RemoveToolkitAccelerators(help);
  RemoveToolkitAccelerators(close);
  EXPECT_EQ(keys(help), 0u);
  EXPECT_EQ(keys(close), 0u);
  EXPECT_EQ(help->GetItemLabel(), "&Help");
}

// wx names no widget for the accessibility bus under GTK; the names and descriptions set
// here reach every part of a field that takes the focus, a button inside keeping its own.
TEST(Toolkit, AccessibleNamesReachEveryPartThatTakesTheFocus) {
  ToolkitFrame f;
  auto* text = new wxTextCtrl(f.Panel(), wxID_ANY, "");
  auto* combo = new wxComboBox(f.Panel(), wxID_ANY, "");
  f.Show();
  auto name = [](GtkWidget* w) {
    const char* n = atk_object_get_name(gtk_widget_get_accessible(w));
    return std::string(n ? n : "");
  };
  EXPECT_EQ(name(Widget(text)), "") << "wx gives a text field no accessible name";
  EXPECT_EQ(AccessibleName(text), "");

  SetAccessibleName(text, "LCD text");
  SetAccessibleName(combo, "Template");
  SetAccessibleDescription(text, "16 characters");
  EXPECT_EQ(name(Widget(text)), "LCD text");
  EXPECT_EQ(AccessibleName(combo), "Template");
  const auto fields = WidgetsIn(Widget(combo), [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(name(fields[0]), "Template") << "the combo box's typing field";
  EXPECT_STREQ(atk_object_get_description(gtk_widget_get_accessible(Widget(text))),
               "16 characters");
}

// A text colour given through wx holds in the disabled state too under GTK; with
// KeepDisabledTextColour a disabled field takes the theme's disabled colour again.
TEST(Toolkit, ADisabledFieldKeepsTheThemesDisabledColour) {
  ToolkitFrame f;
  const wxColour blue(0, 0, 255);
  auto* themed = new wxTextCtrl(f.Panel(), wxID_ANY, "themed");
  auto* coloured = new wxTextCtrl(f.Panel(), wxID_ANY, "coloured");
  auto* kept = new wxTextCtrl(f.Panel(), wxID_ANY, "kept");
  coloured->SetForegroundColour(blue);
  kept->SetForegroundColour(blue);
  KeepDisabledTextColour(kept);
  for (wxTextCtrl* t : {themed, coloured, kept}) t->Disable();
  // Colours change at once, without the theme's transition.
  GtkSettings* settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
  f.Show();
  auto colour = [](wxWindow* w) {
    GtkStyleContext* style = gtk_widget_get_style_context(Widget(w));
    GdkRGBA c;
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &c);
    return wxColour(static_cast<unsigned char>(c.red * 255 + 0.5),
                    static_cast<unsigned char>(c.green * 255 + 0.5),
                    static_cast<unsigned char>(c.blue * 255 + 0.5));
  };
  ASSERT_NE(colour(themed), blue);
  EXPECT_EQ(colour(coloured), blue) << "wx's colour holds while the field is disabled";
  EXPECT_EQ(colour(kept), colour(themed));
  kept->Enable();
  WaitForFrame(f.Frame());
  WaitForFrame(f.Frame());
  EXPECT_EQ(colour(kept), blue) << "enabled, the field shows the program's colour: "
                                << colour(kept).GetAsString().utf8_string() << " "
                                << colour(themed).GetAsString().utf8_string();
}

// The key under which a measured size is kept changes with the toolkit's look: its theme
// and the scale asked for.
TEST(Toolkit, TheLookKeyFollowsTheThemeAndTheScale) {
  const std::string key = ToolkitLookKey().utf8_string();
  const std::string version = "; gtk " + std::to_string(gtk_get_major_version()) + "." +
                              std::to_string(gtk_get_minor_version()) + "." +
                              std::to_string(gtk_get_micro_version()) + ";";
  EXPECT_EQ(key.rfind(version, 0), 0u) << key;
  EXPECT_NE(key.find("; scale -/-"), std::string::npos) << key;

  GtkSettings* settings = gtk_settings_get_default();
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-theme-name", &theme, nullptr);
  g_object_set(settings, "gtk-theme-name", "HighContrast", nullptr);
  const std::string highContrast = ToolkitLookKey().utf8_string();
  g_object_set(settings, "gtk-theme-name", theme, nullptr);
  g_free(theme);
  EXPECT_NE(highContrast, key);
  EXPECT_NE(highContrast.find("; theme HighContrast;"), std::string::npos) << highContrast;

  setenv("GDK_SCALE", "2", 1);
  const std::string scaled = ToolkitLookKey().utf8_string();
  unsetenv("GDK_SCALE");
  EXPECT_NE(scaled.find("; scale 2/-"), std::string::npos) << scaled;
  EXPECT_EQ(ToolkitLookKey().utf8_string(), key);
}

// GDK_GL=disable while the probe is off, as the toolkit initialises, and gone afterwards,
// unless the user set it. The test program initialised the toolkit so, and has loaded no
// GL driver.
TEST(Toolkit, TheToolkitStartsWithoutProbingOpenGl) {
  unsetenv("GDK_GL");
  {
    const NoGlProbe probe;
    ASSERT_NE(getenv("GDK_GL"), nullptr);
    EXPECT_STREQ(getenv("GDK_GL"), "disable");
  }
  EXPECT_EQ(getenv("GDK_GL"), nullptr);
  setenv("GDK_GL", "always", 1);
  {
    const NoGlProbe probe;
    EXPECT_STREQ(getenv("GDK_GL"), "always");
  }
  EXPECT_STREQ(getenv("GDK_GL"), "always");
  unsetenv("GDK_GL");

  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    EXPECT_TRUE(line.find("_dri.so") == std::string::npos &&
                line.find("libgallium") == std::string::npos)
        << line;
}

// wx's own status bar under GTK paints a new text before SetStatusText returns; the
// editor's status line (StatusLine) leaves it to the window's next frame, and shows it then.
TEST(Toolkit, AStatusTextIsPaintedWithTheWindowsNextFrame) {
  const auto paintsOfANewText = [](ToolkitFrame& frame, const char* text) {
    frame.Show();
    wxStatusBar* bar = frame.Frame()->GetStatusBar();
    int paints = 0;
    bar->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
      ++paints;
      event.Skip();
    });
    frame.Frame()->SetStatusText(text);
    const int during = paints;
    for (int i = 0; i < 50 && paints == during; ++i) WaitForFrame(frame.Frame());
    return std::pair{during, paints - during};
  };
  ToolkitFrame stock;
  stock.Frame()->CreateStatusBar(1);
  EXPECT_GT(paintsOfANewText(stock, "stock").first, 0)
      << "the toolkit's status bar no longer paints a new text at once";

  ToolkitFrame ours;
  ours.Frame()->SetStatusBar(
      new StatusLine(ours.Frame(), wxID_ANY, wxSTB_DEFAULT_STYLE, wxStatusBarNameStr));
  const auto [during, after] = paintsOfANewText(ours, "ours");
  EXPECT_EQ(during, 0);
  EXPECT_GT(after, 0) << "the new text was never painted";
  EXPECT_EQ(ours.Frame()->GetStatusBar()->GetStatusText(), "ours");
}
