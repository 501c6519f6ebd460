#include "gtk/tool_tip_clicks.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

const char kPassesClicks[] = "krv-passes-clicks";

// GTK keeps one tip window per display and creates it when the pointer first comes over a
// widget with a tip: a toplevel popup marked as a tool tip.
template <typename Visit>
void ForEachToolTipWindow(Visit visit) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP) visit(window);
  }
  g_list_free(windows);
}

// An empty input shape: the tip shows, and the X server hands the presses on it to the window
// beneath. A shape given before the window is made does not reach the X window, so it is
// given each time the tip shows.
void OnTipShown(GtkWidget* window, gpointer) {
  cairo_region_t* none = cairo_region_create();
  gtk_widget_input_shape_combine_region(window, none);
  cairo_region_destroy(none);
}

void PassClicks(GtkWindow* window) {
  if (g_object_get_data(G_OBJECT(window), kPassesClicks)) return;
  g_object_set_data(G_OBJECT(window), kPassesClicks, GINT_TO_POINTER(1));
  g_signal_connect_after(window, "map", G_CALLBACK(OnTipShown), nullptr);
  if (gtk_widget_get_mapped(GTK_WIDGET(window))) OnTipShown(GTK_WIDGET(window), nullptr);
}

// GTK asks a widget for its tip before it shows the tip window, which exists by then.
gboolean OnQueryToolTip(GSignalInvocationHint*, guint, const GValue*, gpointer) {
  ForEachToolTipWindow(PassClicks);
  return TRUE;  // stay connected
}

}  // namespace

void LetClicksPassToolTips() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  g_signal_add_emission_hook(g_signal_lookup("query-tooltip", GTK_TYPE_WIDGET), 0, OnQueryToolTip,
                             nullptr, nullptr);
}

std::optional<wxRect> ShownToolTipRect() {
  std::optional<wxRect> shown;
  ForEachToolTipWindow([&shown](GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    if (!gtk_widget_get_mapped(widget)) return;
    GdkWindow* gdk = gtk_widget_get_window(widget);
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    shown = wxRect(x, y, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  });
  return shown;
}

#else

void LetClicksPassToolTips() {}
std::optional<wxRect> ShownToolTipRect() {
  return std::nullopt;
}

#endif
