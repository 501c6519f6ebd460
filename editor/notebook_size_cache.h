#pragma once
// The room the editor's notebook needs, kept between runs. Knowing a page's size means
// building it, and building GTK's widgets is most of the start-up; with the size known, the
// pages not on view are built when they are first shown. A stored size holds for one build
// of the program with one toolkit, theme, font and scale (its key): with any other key every
// page is built at start-up again and the new size is stored.

#include <wx/gdicmn.h>
#include <wx/string.h>

class NotebookSizeCache {
 public:
  // The file: krv-editor/notebook-size in the user's cache folder ($XDG_CACHE_HOME, else
  // ~/.cache).
  static wxString Path();
  // The size stored under this run's key; false when there is none, it was stored under
  // another key or it is not a size a notebook can have. Called once as the editor starts.
  static bool Read(wxSize* size);
  // Stores `size` under this run's key. A cache that cannot be written is no error: the
  // next start builds every page again. The file is the program's own (files/own_file.h):
  // a link, a pipe or a file without the size file's signature at its place is never read
  // or replaced; one warning says so, and the run goes on as without a stored size.
  static void Write(const wxSize& size);
  // What the size depends on, besides the program's code: the build of the executable, the
  // toolkit's version, theme, font and resolution.
  static wxString Key();
};
