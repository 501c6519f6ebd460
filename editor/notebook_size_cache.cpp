#include "editor/notebook_size_cache.h"

#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/notebook_size_file.h"
#include "files/own_file.h"
#include "gtk/toolkit_look.h"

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
  key << ToolkitLookKey();
  return key;
}

namespace {

// Set once a file that is not ours stands at the path: told once, then left alone this run.
bool s_leftAlone = false;

void LeaveAlone(const std::string& path, const std::string& problem) {
  if (s_leftAlone) return;
  s_leftAlone = true;
  wxLogWarning("%s", wxString::FromUTF8(krv::OwnFileWarning(path, problem)));
}

}  // namespace

bool NotebookSizeCache::Read(wxSize* size) {
  std::vector<uint8_t> bytes;
  std::string problem;
  const std::string path = Path().utf8_string();
  // The size is read once, as the editor starts: a run looks at the file afresh.
  s_leftAlone = false;
  const krv::OwnFileStatus status =
      krv::ReadOwnFile(path, krv::kNotebookSizeFileMax + 1, bytes, problem);
  if (status == krv::OwnFileStatus::NotOurs) LeaveAlone(path, problem);
  if (status != krv::OwnFileStatus::Ok) return false;
  krv::NotebookSize stored;
  if (!krv::ParseNotebookSizeFile(std::string(bytes.begin(), bytes.end()), Key().utf8_string(),
                                  &stored))
    return false;
  *size = wxSize(stored.width, stored.height);
  return true;
}

void NotebookSizeCache::Write(const wxSize& size) {
  // Nothing to tell when it fails: the next start measures again.
  if (s_leftAlone) return;
  const wxFileName path(Path());
  if (!path.DirExists() && !wxFileName::Mkdir(path.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    return;
  const std::string text =
      krv::FormatNotebookSizeFile(Key().utf8_string(), krv::NotebookSize{size.x, size.y});
  std::string problem;
  const std::string file = path.GetFullPath().utf8_string();
  if (krv::ReplaceOwnFile(file, std::vector<uint8_t>(text.begin(), text.end()),
                          krv::kNotebookSizeFileSignature, problem) == krv::OwnFileStatus::NotOurs)
    LeaveAlone(file, problem);
}
