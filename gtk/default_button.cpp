/*
 * Clears the button as default in wx's record and, under GTK, as the window's own default widget,
 * each only when it is that button.
 */
#include "gtk/default_button.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void DropDefaultButton(wxTopLevelWindow* top, wxWindow* button) {
  if (!top || !button) return;
  if (top->GetDefaultItem() == button) top->SetDefaultItem(nullptr);
#ifdef __WXGTK__
  GtkWidget* window = static_cast<GtkWidget*>(top->GetHandle());
  if (GTK_IS_WINDOW(window) && gtk_window_get_default_widget(GTK_WINDOW(window)) ==
                                   static_cast<GtkWidget*>(button->GetHandle()))
    gtk_window_set_default(GTK_WINDOW(window), nullptr);
#endif
}
