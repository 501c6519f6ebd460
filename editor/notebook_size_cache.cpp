#include "editor/notebook_size_cache.h"

#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "files/file_ops.h"
#include "files/notebook_size_file.h"

namespace {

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
  std::vector<uint8_t> bytes;
  if (!krv::ReadFileHead(Path().utf8_string(), krv::kNotebookSizeFileMax + 1, bytes)) return false;
  krv::NotebookSize stored;
  if (!krv::ParseNotebookSizeFile(std::string(bytes.begin(), bytes.end()), Key().utf8_string(),
                                  &stored))
    return false;
  *size = wxSize(stored.width, stored.height);
  return true;
}

void NotebookSizeCache::Write(const wxSize& size) {
  // Nothing to tell when it fails: the next start measures again.
  const wxFileName path(Path());
  if (!path.DirExists() && !wxFileName::Mkdir(path.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    return;
  const std::string text =
      krv::FormatNotebookSizeFile(Key().utf8_string(), krv::NotebookSize{size.x, size.y});
  krv::WriteFileAtomically(path.GetFullPath().utf8_string(),
                           std::vector<uint8_t>(text.begin(), text.end()));
}
