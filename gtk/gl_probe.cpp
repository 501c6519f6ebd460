/*
 * Sets GDK_GL=disable only when unset, removing it only then.
 */
#include "gtk/gl_probe.h"

#include <wx/utils.h>

NoGlProbe::NoGlProbe() : m_own(!wxGetEnv("GDK_GL", nullptr)) {
  if (m_own) wxSetEnv("GDK_GL", "disable");
}

NoGlProbe::~NoGlProbe() {
  if (m_own) wxUnsetEnv("GDK_GL");
}
