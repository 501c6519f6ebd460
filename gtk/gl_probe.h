#pragma once
// On opening the display GTK probes its OpenGL support, which loads the system's GL
// driver; with a software renderer that is a compiler back end of tens of megabytes and a
// third of the start-up time. The editor draws nothing with OpenGL, so the probe is switched
// off (GDK_GL=disable) while the toolkit initialises, unless the user set GDK_GL. GTK reads
// the variable once, as it initialises; it is removed again afterwards, so that programs
// started from the editor do not inherit it.

// Switches the probe off for its lifetime: made around the toolkit's initialisation.
class NoGlProbe {
 public:
  NoGlProbe();
  ~NoGlProbe();
  NoGlProbe(const NoGlProbe&) = delete;
  NoGlProbe& operator=(const NoGlProbe&) = delete;

 private:
  bool m_own = false;  // GDK_GL was ours to set, and is ours to remove
};
