#include "editor/notebook_size_cache.h"

#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

constexpr const char* kKeyEntry = "Key";
constexpr const char* kWidthEntry = "NotebookWidth";
constexpr const char* kHeightEntry = "NotebookHeight";
// No screen holds a notebook larger than this; a larger value is a damaged file.
constexpr long kLargest = 16384;

#ifdef __WXGTK__
wxString GtkSetting(const char* name) {
  gchar* value = nullptr;
  g_object_get(gtk_settings_get_default(), name, &value, nullptr);
  const wxString text = value ? wxString::FromUTF8(value) : wxString();
  g_free(value);
  return text;
}
#endif

}  // namespace

wxString NotebookSizeCache::Path() {
  wxString folder;
  if (!wxGetEnv("XDG_CACHE_HOME", &folder) || folder.empty())
    folder = wxFileName::GetHomeDir() + "/.cache";
  return folder + "/krv-editor/notebook-size";
}

wxString NotebookSizeCache::Key() {
  // The executable's size and time of change stand for its build.
  wxString key;
  struct stat exe {};
  if (stat("/proc/self/exe", &exe) == 0)
    key << "exe " << static_cast<long long>(exe.st_size) << ' '
        << static_cast<long long>(exe.st_mtime);
  key << "; font " << wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetNativeFontInfoDesc();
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
  key << "; scale " << (scale.empty() ? wxString("-") : scale) << '/'
      << (dpiScale.empty() ? wxString("-") : dpiScale);
  return key;
}

bool NotebookSizeCache::Read(wxSize* size) {
  const wxString path = Path();
  if (!wxFileName::FileExists(path)) return false;
  wxLogNull quiet;  // a damaged file is no size, not a message
  wxFileConfig file(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  wxString key;
  long width = 0, height = 0;
  if (!file.Read(kKeyEntry, &key) || key != Key() || !file.Read(kWidthEntry, &width) ||
      !file.Read(kHeightEntry, &height))
    return false;
  if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return false;
  *size = wxSize(static_cast<int>(width), static_cast<int>(height));
  return true;
}

void NotebookSizeCache::Write(const wxSize& size) {
  const wxFileName path(Path());
  wxLogNull quiet;  // nothing to tell: the next start measures again
  if (!path.DirExists() && !wxFileName::Mkdir(path.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    return;
  wxFileConfig file(wxEmptyString, wxEmptyString, path.GetFullPath(), wxEmptyString,
                    wxCONFIG_USE_LOCAL_FILE);
  file.Write(kKeyEntry, Key());
  file.Write(kWidthEntry, static_cast<long>(size.x));
  file.Write(kHeightEntry, static_cast<long>(size.y));
  file.Flush();
}
