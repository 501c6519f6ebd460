// Entry point of the editor.
#include "app/krv_app.h"

wxIMPLEMENT_APP(KRVApp);
