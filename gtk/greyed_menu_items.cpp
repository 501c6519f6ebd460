#include "gtk/greyed_menu_items.h"

#include <utility>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

std::function<void(const std::string&)>& Refused() {
  static std::function<void(const std::string&)> refused;
  return refused;
}

// The item of `menu` under the screen point, if any.
GtkWidget* ItemAt(GtkWidget* menu, double xRoot, double yRoot) {
  GtkWidget* found = nullptr;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* i = items; i && !found; i = i->next) {
    GtkWidget* item = GTK_WIDGET(i->data);
    GdkWindow* window = gtk_widget_get_window(item);
    if (!gtk_widget_get_visible(item) || !window) continue;
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(item, &a);
    if (xRoot >= x + a.x && xRoot < x + a.x + a.width && yRoot >= y + a.y &&
        yRoot < y + a.y + a.height)
      found = item;
  }
  g_list_free(items);
  return found;
}

// The label as shown: GTK's mnemonic marks taken out ("_Load default", "Save __as").
std::string ShownLabel(GtkWidget* item) {
  const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  std::string shown;
  for (const gchar* c = label ? label : ""; *c; ++c) {
    if (*c == '_' && c[1] == '_')
      ++c;
    else if (*c == '_')
      continue;
    shown += *c;
  }
  return shown;
}

// The menu bar (or, for a context menu, the menu itself) that holds the grab: closing it
// closes every menu it opened.
GtkWidget* OutermostShell(GtkWidget* menu) {
  GtkWidget* shell = menu;
  while (GtkWidget* parent = gtk_menu_shell_get_parent_shell(GTK_MENU_SHELL(shell))) shell = parent;
  return shell;
}

gboolean CloseLater(gpointer data) {
  GtkWidget* shell = GTK_WIDGET(data);
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(shell));
  g_object_unref(shell);
  return G_SOURCE_REMOVE;
}

// Every menu's button releases pass here before the menu handles them. A release on a greyed
// item (a separator is no item a user picks) closes the menus once GTK has done with the
// release, which leaves the menu open.
gboolean OnMenuButtonRelease(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 2) return TRUE;
  GObject* instance = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (!GTK_IS_MENU(instance)) return TRUE;
  const GdkEvent* event = static_cast<const GdkEvent*>(g_value_get_boxed(&values[1]));
  if (!event || event->type != GDK_BUTTON_RELEASE) return TRUE;
  GtkWidget* item = ItemAt(GTK_WIDGET(instance), event->button.x_root, event->button.y_root);
  if (!item || gtk_widget_is_sensitive(item) || !GTK_IS_MENU_ITEM(item) ||
      GTK_IS_SEPARATOR_MENU_ITEM(item))
    return TRUE;
  const std::string label = ShownLabel(item);
  g_idle_add(CloseLater, g_object_ref(OutermostShell(GTK_WIDGET(instance))));
  if (Refused()) Refused()(label);
  return TRUE;  // stay connected
}

}  // namespace

void CloseMenusOnGreyedItemClicks(std::function<void(const std::string&)> refused) {
  Refused() = std::move(refused);
  static bool connected = false;
  if (connected) return;
  connected = true;
  g_signal_add_emission_hook(g_signal_lookup("button-release-event", GTK_TYPE_WIDGET), 0,
                             OnMenuButtonRelease, nullptr, nullptr);
}

#else

void CloseMenusOnGreyedItemClicks(std::function<void(const std::string&)>) {}

#endif
