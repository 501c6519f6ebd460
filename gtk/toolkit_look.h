#pragma once
// What decides the size GTK gives the same widgets besides the program's own code: the
// toolkit's version, its theme, font and resolution, and the scale the desktop asks for
// (GDK_SCALE, GDK_DPI_SCALE). A size measured under one of them holds for it only.

#include <wx/string.h>

// The toolkit's part of a measured size's key, one text for each look:
// "; gtk 3.24.38; theme Adwaita; gtk font Sans 10; dpi 98304; scale -/-" (the scales "-"
// when not set).
wxString ToolkitLookKey();
