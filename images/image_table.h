#pragma once
// The pictures compiled into the program, looked up by a file-like name (no file is
// ever opened). Names compare exactly and case-sensitively.

#include <wx/bitmap.h>
#include <wx/string.h>

// A null bitmap when the name is unknown.
wxBitmap GetImageByName(const wxString& name);
