// wxWidgets 3.2 has no accessibility interface on GTK (wxAccessible exists only on
// Windows), so names and descriptions go straight to the ATK objects GTK keeps for its
// widgets, which the accessibility bus serves to screen readers. Every direct GTK or ATK
// call of the program for this lives here.

#include "gtk/accessible_names.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
// The widget and its parts that take the focus, each named unless it has a name of its own
// (a button inside keeps its text).
void NameFocusableParts(GtkWidget* widget, const char* name, bool top) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (accessible) {
    const char* own = atk_object_get_name(accessible);
    if (top || !own || !*own) atk_object_set_name(accessible, name);
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  // Internal children too: the entry of a combo box, the text view of a scrolled text.
  GList* children = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer list) {
        *static_cast<GList**>(list) = g_list_prepend(*static_cast<GList**>(list), child);
      },
      &children);
  for (GList* c = children; c; c = c->next) {
    GtkWidget* child = GTK_WIDGET(c->data);
    if (gtk_widget_get_can_focus(child) || GTK_IS_CONTAINER(child))
      NameFocusableParts(child, name, false);
  }
  g_list_free(children);
}
#endif

}  // namespace

void SetAccessibleName(wxWindow* window, const wxString& name) {
#ifdef __WXGTK__
  if (!window || !window->GetHandle()) return;
  NameFocusableParts(static_cast<GtkWidget*>(window->GetHandle()), name.utf8_str(), true);
#else
  (void)window;
  (void)name;
#endif
}

wxString AccessibleName(wxWindow* window) {
#ifdef __WXGTK__
  if (!window || !window->GetHandle()) return wxString();
  AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle()));
  const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
  return name ? wxString::FromUTF8(name) : wxString();
#else
  (void)window;
  return wxString();
#endif
}

void SetAccessibleDescription(wxWindow* window, const wxString& description) {
#ifdef __WXGTK__
  if (!window || !window->GetHandle()) return;
  AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle()));
  if (accessible) atk_object_set_description(accessible, description.utf8_str());
#else
  (void)window;
  (void)description;
#endif
}
