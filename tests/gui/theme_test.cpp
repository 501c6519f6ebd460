// Every text of the editor reads on what it is drawn on, under whatever GTK theme the test
// runs with (ctest runs it under the light, the dark and the high-contrast theme): each
// label, tab title, check box, radio item, button, list and field of the five pages, the
// bottom bar and the user curves dialog is measured, its text colour as GTK resolves it against its
// background as GTK draws it, and must reach a contrast of 4.5 : 1.
//
// With KRV_SCREENSHOT_DIR set, the window as drawn for each page is written there as
// page-N.png (to look at; nothing is compared).

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "dialogs/user_curves_dialog.h"
#include "editor/theme_colours.h"
#include "tests/gui/gui_test_support.h"

namespace {

struct Measure {
  std::string what;
  double contrast;
};

wxColour FromRgba(const GdkRGBA& c, const wxColour& under) {
  const auto mix = [&](double fg, unsigned char bg) {
    return static_cast<unsigned char>(
        std::lround((fg * c.alpha + bg / 255.0 * (1 - c.alpha)) * 255));
  };
  return wxColour(mix(c.red, under.Red()), mix(c.green, under.Green()), mix(c.blue, under.Blue()));
}

std::string ThemeName() {
  if (const char* env = getenv("GTK_THEME")) return env;
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
  std::string s = name ? name : "";
  g_free(name);
  return s;
}

// The window as GTK draws it, at the window's scale, and the same with every label's
// text left out (its background).
class Drawing {
 public:
  explicit Drawing(GtkWidget* top) : m_top(top) {
    m_scale = gtk_widget_get_scale_factor(top);
    m_full = Draw();
    std::vector<GtkWidget*> labels;
    Collect(top, labels);
    for (GtkWidget* l : labels) gtk_widget_set_opacity(l, 0);
    m_bare = Draw();
    for (GtkWidget* l : labels) gtk_widget_set_opacity(l, 1);
  }
  ~Drawing() {
    cairo_surface_destroy(m_full);
    cairo_surface_destroy(m_bare);
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  void Save(const std::string& path) const { cairo_surface_write_to_png(m_full, path.c_str()); }

  // The colour most of `widget`'s rectangle (or `area` inside it) shows in the drawing
  // without labels: what the text is drawn on.
  wxColour Background(GtkWidget* widget, const GdkRectangle* area = nullptr) const {
    int x = 0, y = 0;
    GdkRectangle r{0, 0, gtk_widget_get_allocated_width(widget),
                   gtk_widget_get_allocated_height(widget)};
    if (area) r = *area;
    gtk_widget_translate_coordinates(widget, m_top, r.x, r.y, &x, &y);
    std::map<uint32_t, int> counts;
    const int stride = cairo_image_surface_get_stride(m_bare);
    const int w = cairo_image_surface_get_width(m_bare), h = cairo_image_surface_get_height(m_bare);
    const unsigned char* data = cairo_image_surface_get_data(m_bare);
    for (int j = y * m_scale; j < (y + r.height) * m_scale; ++j)
      for (int i = x * m_scale; i < (x + r.width) * m_scale; ++i) {
        if (i < 0 || j < 0 || i >= w || j >= h) continue;
        ++counts[*reinterpret_cast<const uint32_t*>(data + j * stride + 4 * i) & 0xFFFFFF];
      }
    uint32_t best = 0xFFFFFF;
    int most = -1;
    for (const auto& [pixel, n] : counts)
      if (n > most) {
        most = n;
        best = pixel;
      }
    return wxColour((best >> 16) & 0xFF, (best >> 8) & 0xFF, best & 0xFF);
  }

 private:
  static void Collect(GtkWidget* w, std::vector<GtkWidget*>& labels) {
    if (GTK_IS_LABEL(w)) labels.push_back(w);
    if (GTK_IS_CONTAINER(w))
      gtk_container_forall(
          GTK_CONTAINER(w),
          [](GtkWidget* child, gpointer data) {
            Collect(child, *static_cast<std::vector<GtkWidget*>*>(data));
          },
          &labels);
  }

  cairo_surface_t* Draw() const {
    // Laid out first, as GTK lays out before each of its frames: on a loaded machine the
    // frame waited for may not have come yet, and GTK draws nothing of a window whose
    // layout is pending.
    if (GTK_IS_CONTAINER(m_top)) gtk_container_check_resize(GTK_CONTAINER(m_top));
    const int w = gtk_widget_get_allocated_width(m_top), h = gtk_widget_get_allocated_height(m_top);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * m_scale, h * m_scale);
    cairo_surface_set_device_scale(s, m_scale, m_scale);
    cairo_t* cr = cairo_create(s);
    gtk_widget_draw(m_top, cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }

  GtkWidget* m_top;
  int m_scale = 1;
  cairo_surface_t* m_full = nullptr;
  cairo_surface_t* m_bare = nullptr;
};

class Contrast : public EditorSession {
 protected:
  // The colours at rest: a button just enabled fades in over a fifth of a second.
  void SetUp() override {
    EditorSession::SetUp();
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  }
  void TearDown() override {
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
    EditorSession::TearDown();
  }

  // Every text of the editor's shown windows with its contrast, measured on `drawing`.
  static void Walk(GtkWidget* w, const Drawing& drawing, const std::string& where,
                   std::vector<Measure>& out) {
    if (!gtk_widget_is_drawable(w)) return;
    GtkStyleContext* style = gtk_widget_get_style_context(w);
    GdkRGBA fg;
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &fg);
    std::string text;
    const GdkRectangle* area = nullptr;
    GdkRectangle textArea;
    if (GTK_IS_LABEL(w)) {
      text = gtk_label_get_text(GTK_LABEL(w));
    } else if (GTK_IS_ENTRY(w)) {
      text = gtk_entry_get_text(GTK_ENTRY(w));
      gtk_entry_get_text_area(GTK_ENTRY(w), &textArea);
      area = &textArea;
    } else if (GTK_IS_CELL_VIEW(w)) {
      text = "(list entry)";
    }
    // Texts of disabled windows are exempt, as they are from the threshold itself; what
    // counts is every text a user is meant to read.
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    const bool disabled = !gtk_widget_is_sensitive(w) ||
                          gtk_style_context_get_state(style) & GTK_STATE_FLAG_INSENSITIVE;
    if (!blank && !disabled) {
      const wxColour bg = drawing.Background(w, area);
      const wxColour colour = FromRgba(fg, bg);
      out.push_back({where + " \"" + text + "\" " +
                         colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + " on " +
                         bg.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(),
                     ContrastRatio(colour, bg)});
    }
    if (GTK_IS_CONTAINER(w)) {
      struct Args {
        const Drawing* drawing;
        const std::string* where;
        std::vector<Measure>* out;
      } args{&drawing, &where, &out};
      gtk_container_forall(
          GTK_CONTAINER(w),
          [](GtkWidget* child, gpointer data) {
            auto* a = static_cast<Args*>(data);
            Walk(child, *a->drawing, *a->where, *a->out);
          },
          &args);
    }
  }

  // Selected text is drawn in the theme's selection colours, not the field's: every field
  // shows its text unselected for the measure.
  static void Deselect(GtkWidget* w) {
    if (GTK_IS_ENTRY(w)) gtk_editable_select_region(GTK_EDITABLE(w), 0, 0);
    if (GTK_IS_CONTAINER(w))
      gtk_container_forall(
          GTK_CONTAINER(w), [](GtkWidget* child, gpointer) { Deselect(child); }, nullptr);
  }

  // Every page in turn with the bottom bar, measured; the drawing of each saved when
  // screenshots are asked for, named after `state`.
  std::vector<Measure> MeasurePages(const std::string& state) {
    std::vector<Measure> all;
    wxNotebook* notebook = Editor()->Notebook();
    const int shown = notebook->GetSelection();
    GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(Frame()->GetHandle()));
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
      notebook->SetSelection(page);
      Deselect(static_cast<GtkWidget*>(Editor()->GetHandle()));
      WaitForFrame(Editor());
      const Drawing drawing(top);
      if (const char* dir = getenv("KRV_SCREENSHOT_DIR"))
        drawing.Save(std::string(dir) + "/" + state + "-page-" + std::to_string(page) + ".png");
      Walk(static_cast<GtkWidget*>(Editor()->GetHandle()), drawing,
           state + ", page " + std::to_string(page), all);
    }
    notebook->SetSelection(shown);
    return all;
  }
};

TEST_F(Contrast, EveryTextReadsOnItsBackground) {
  Start();
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
  ASSERT_TRUE(App().Link().connected);
  Command(ID_LOAD_DEFAULT);
  Pump();
  std::vector<Measure> all = MeasurePages("default");

  // A disabled field keeps the theme's disabled look, whatever colour tells agreement: the
  // fixed channel is disabled while the channel goes into the MIDI string.
  wxWindow* channel = Find<wxWindow>(ID_FIXED_CHANNEL);
  ASSERT_FALSE(channel->IsEnabled());
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(channel->GetHandle()));
  ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
  GtkStyleContext* entryStyle = gtk_widget_get_style_context(entry);
  GdkRGBA shown;
  gtk_style_context_get_color(entryStyle, gtk_style_context_get_state(entryStyle), &shown);
  EXPECT_NE(FromRgba(shown, DrawnOn(channel)), channel->GetForegroundColour())
      << "a disabled field drawn in the agreement's colour";

  // A knob and a slider: their values differ, the labels and fields show it in colour.
  App().EditorState().selection = {16, 41};
  App().EditorState().currentControl = 41;
  Editor()->ShowCurrentControl();
  const std::vector<Measure> selection = MeasurePages("selection");
  all.insert(all.end(), selection.begin(), selection.end());

  // The user curves dialog, with the point under the pointer shown.
  UserCurvesDialog* curves = App().UserCurves();
  curves->ShowCurve(0);
  mpWindow* plot = curves->Plot();
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(wxPoint(plot->x2p(64), plot->y2p(64)));
  motion.SetEventObject(plot);
  plot->GetEventHandler()->ProcessEvent(motion);
  WaitForFrame(curves);
  {
    GtkWidget* top = static_cast<GtkWidget*>(curves->GetHandle());
    const Drawing drawing(top);
    if (const char* dir = getenv("KRV_SCREENSHOT_DIR"))
      drawing.Save(std::string(dir) + "/curves.png");
    Walk(top, drawing, "curves dialog", all);
  }
  curves->Hide();

  ASSERT_GT(all.size(), 100u) << "the walk found the texts";
  // The figures: the lowest contrast of all, and of the single selection alone.
  const auto byContrast = [](auto& a, auto& b) { return a.contrast < b.contrast; };
  const auto lowest = std::min_element(all.begin(), all.end(), byContrast);
  std::printf("lowest contrast under %s: %.2f : 1 (%s), %zu texts measured\n", ThemeName().c_str(),
              lowest->contrast, lowest->what.c_str(), all.size());
  std::vector<Measure> single;
  std::copy_if(all.begin(), all.end(), std::back_inserter(single),
               [](const Measure& m) { return m.what.rfind("default", 0) == 0; });
  if (!single.empty()) {
    const auto low = std::min_element(single.begin(), single.end(), byContrast);
    std::printf("lowest with one control selected: %.2f : 1 (%s)\n", low->contrast,
                low->what.c_str());
  }
  std::vector<std::string> unreadable;
  for (const Measure& m : all)
    if (m.contrast < kMinimumContrast)
      unreadable.push_back(m.what + " " + std::to_string(m.contrast));
  EXPECT_EQ(unreadable, std::vector<std::string>{});
}

// The program's own colours against the fields of the themes it meets: the light and dark
// themes' window, field and button colours, and the extremes.
TEST(ThemeColours, AgreementPairsReadOnLightAndDarkFields) {
  const struct {
    wxColour field;
    const char* what;
  } fields[] = {
      {wxColour(255, 255, 255), "white field"},  {wxColour(227, 230, 230), "the notebook"},
      {wxColour(246, 245, 244), "light window"}, {wxColour(53, 53, 53), "dark window"},
      {wxColour(45, 45, 45), "dark field"},      {wxColour(0, 0, 0), "black field"},
      {wxColour(64, 64, 64), "dark button"},
  };
  for (const auto& f : fields) {
    const AgreementColours pair = AgreementColoursOn(f.field);
    EXPECT_GE(ContrastRatio(pair.agree, f.field), kMinimumContrast) << f.what;
    EXPECT_GE(ContrastRatio(pair.differ, f.field), kMinimumContrast) << f.what;
    EXPECT_NE(pair.agree, pair.differ) << f.what;
  }
  // Where they read, the program's black and blue stay.
  EXPECT_EQ(AgreementColoursOn(wxColour(227, 230, 230)).agree, *wxBLACK);
  EXPECT_EQ(AgreementColoursOn(wxColour(227, 230, 230)).differ, *wxBLUE);
}

TEST(ThemeColours, TheNotebookKeepsItsGreyWhereTheThemesTextReadsOnIt) {
  EXPECT_EQ(NotebookColour(wxColour(46, 52, 54)), wxColour(227, 230, 230));  // light theme
  EXPECT_EQ(NotebookColour(*wxBLACK), wxColour(227, 230, 230));              // high contrast
  EXPECT_FALSE(NotebookColour(wxColour(238, 238, 236)).IsOk());              // dark theme
  EXPECT_NEAR(ContrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(wxColour(238, 238, 236), wxColour(227, 230, 230)), 1.08, 0.01);
}

}  // namespace
