#include "gtk/combo_tab_stop.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

// Every toggle button inside the combo box, its internal parts included.
void KeepOutOfTabOrder(GtkWidget* widget, gpointer) {
  if (GTK_IS_TOGGLE_BUTTON(widget)) gtk_widget_set_can_focus(widget, FALSE);
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), KeepOutOfTabOrder, nullptr);
}

// A combo box is whole once realized: its button exists by then, and no key has reached it.
gboolean OnRealize(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
  // Without a typing field the button is the combo box's only stop: it stays.
  if (GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
    gtk_container_forall(GTK_CONTAINER(widget), KeepOutOfTabOrder, nullptr);
  return TRUE;  // stay connected
}

}  // namespace

void GiveComboBoxesOneTabStop() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnRealize, nullptr,
                             nullptr);
}

#else

void GiveComboBoxesOneTabStop() {}

#endif
