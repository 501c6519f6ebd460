/*
 * Builds one key text from GTK's version, theme, font and resolution and from the scale
 * environment variables. A size measured under one look is then not reused under another.
 */
#include "gtk/toolkit_look.h"

#include <wx/utils.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
wxString GtkSetting(const char* name) {
  gchar* value = nullptr;
  // g_object_get hands over its own string, or null when the setting is unset, so it is copied and
  // then freed.
  g_object_get(gtk_settings_get_default(), name, &value, nullptr);
  const wxString text = value ? wxString::FromUTF8(value) : wxString();
  g_free(value);
  return text;
}
#endif

}  // namespace

wxString ToolkitLookKey() {
  wxString key;
#ifdef __WXGTK__
  gint dpi = 0;
  g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &dpi, nullptr);
  key << "; gtk " << gtk_get_major_version() << '.' << gtk_get_minor_version() << '.'
      << gtk_get_micro_version() << "; theme " << GtkSetting("gtk-theme-name") << "; gtk font "
      << GtkSetting("gtk-font-name") << "; dpi " << dpi;
#endif
  wxString scale, dpiScale;
  wxGetEnv("GDK_SCALE", &scale);
  wxGetEnv("GDK_DPI_SCALE", &dpiScale);
  // An unset variable prints "-", so with neither set the key ends in "; scale -/-".
  key << "; scale " << (scale.empty() ? wxString("-") : scale) << '/'
      << (dpiScale.empty() ? wxString("-") : dpiScale);
  return key;
}
