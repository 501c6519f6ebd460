/*
 * Under GTK, walks the accel closures on the item's widget, finds each closure's group and key,
 * and removes that accelerator; elsewhere does nothing.
 */
#include "gtk/menu_accelerators.h"

#include <wx/menuitem.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

gboolean MatchesClosure(GtkAccelKey*, GClosure* closure, gpointer data) {
  return closure == static_cast<GClosure*>(data);
}

}  // namespace

void RemoveToolkitAccelerators(wxMenuItem* item) {
  GtkWidget* widget = item->GetMenuItem();
  if (!widget) return;
  GList* closures = gtk_widget_list_accel_closures(widget);
  for (GList* node = closures; node; node = node->next) {
    auto* closure = static_cast<GClosure*>(node->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    // The find callback matches by closure identity, so the key found is the one bound to this
    // very closure.
    GtkAccelKey* key = group ? gtk_accel_group_find(group, MatchesClosure, closure) : nullptr;
    if (key) gtk_widget_remove_accelerator(widget, group, key->accel_key, key->accel_mods);
  }
  g_list_free(closures);
}

#else

void RemoveToolkitAccelerators(wxMenuItem*) {}

#endif
