#include "images/image_table.h"

#include <wx/image.h>

#include "images/toolbar_pictures.h"
#include "images/warning_icon.h"

namespace {

struct ImageEntry {
  const char* name;
  const char* const* xpm;
};

// One table for every built-in picture; the front panel's designs and highlights join it.
const ImageEntry kImages[] = {
    {"new.bmp", new_xpm},       {"open.bmp", open_xpm},   {"save.bmp", save_xpm},
    {"print.bmp", print_xpm},   {"help.bmp", help_xpm},   {"copy.bmp", copy_xpm},
    {"paste.bmp", paste_xpm},   {"clear.bmp", clear_xpm}, {"import.bmp", import_xpm},
    {"export.bmp", export_xpm}, {"warning_ico.gif", warning_ico_xpm},
};

}  // namespace

wxBitmap GetImageByName(const wxString& name) {
  for (const ImageEntry& e : kImages) {
    if (name == e.name) return wxBitmap(e.xpm);
  }
  return wxNullBitmap;
}
