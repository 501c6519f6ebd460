/*
 * Adds one CSS rule to the window's widget and to every widget inside it, one priority step above
 * the application level. The rule gives disabled widgets the theme's insensitive text colour.
 */
#include "gtk/disabled_text.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

// Above wx's own colour rules, which GTK applies at the application's priority.
void KeepDisabledLook(GtkWidget* widget) {
  // Created on the first call and shared by every widget styled here.
  static GtkCssProvider* provider = [] {
    GtkCssProvider* p = gtk_css_provider_new();
    gtk_css_provider_load_from_data(p, "*:disabled { color: @insensitive_fg_color; }", -1, nullptr);
    return p;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { KeepDisabledLook(child); },
        nullptr);
}

}  // namespace

void KeepDisabledTextColour(wxWindow* window) {
  if (window && window->GetHandle()) KeepDisabledLook(static_cast<GtkWidget*>(window->GetHandle()));
}

#else

void KeepDisabledTextColour(wxWindow*) {}

#endif
