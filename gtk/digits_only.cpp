/*
 * Under GTK, switches the spin button's numeric mode on; elsewhere does nothing.
 */
#include "gtk/digits_only.h"

#include <wx/spinctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void RefuseNonDigits(wxSpinCtrl* spin) {
#ifdef __WXGTK__
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin->GetHandle()), TRUE);
#else
  (void)spin;
#endif
}
