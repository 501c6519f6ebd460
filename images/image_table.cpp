#include "images/image_table.h"

#include "images/generated_pictures.h"
#include "images/toolbar_pictures.h"

namespace {

struct ImageEntry {
  const char* name;
  const char* const* xpm;
};

// The toolbar's pictures; the drawn ones (front panel, LED, icons) come from the generator.
const ImageEntry kToolbarImages[] = {
    {"new.bmp", new_xpm},       {"open.bmp", open_xpm},   {"save.bmp", save_xpm},
    {"print.bmp", print_xpm},   {"help.bmp", help_xpm},   {"copy.bmp", copy_xpm},
    {"paste.bmp", paste_xpm},   {"clear.bmp", clear_xpm}, {"import.bmp", import_xpm},
    {"export.bmp", export_xpm},
};

}  // namespace

wxBitmap GetImageByName(const wxString& name) {
  for (const ImageEntry& e : kToolbarImages) {
    if (name == e.name) return wxBitmap(e.xpm);
  }
  for (int i = 0; i < kGeneratedPictureCount; ++i) {
    if (name == kGeneratedPictures[i].name) return wxBitmap(kGeneratedPictures[i].xpm);
  }
  return wxNullBitmap;
}
