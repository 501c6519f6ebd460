#pragma once
// The pictures compiled into the program, each at 1x and 2x, looked up by a file-like name (no file
// is ever opened). Names compare exactly and case-sensitively.

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// The picture at 1x; a null bitmap when the name is unknown.
wxBitmap GetImageByName(const wxString& name);
// The picture at 1x and 2x, for a window to take at its scale (wxBitmapBundle::GetBitmapFor);
// an empty bundle when the name is unknown.
wxBitmapBundle GetImageBundleByName(const wxString& name);
// The program's icon at 1x (32 x 32) and 2x (64 x 64), for the main window.
wxIconBundle ProgramIcons();
