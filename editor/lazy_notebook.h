#pragma once
// The editor's notebook, whose pages are built when they are first needed.
//
// Building GTK's widgets is most of the start-up (bench/startup: about 360 ms to the idle
// window with only the page on view built, about 560 ms with every page built). Knowing
// the notebook's size means building every page, so the size is kept between runs
// (NotebookSizeCache): with a stored size only the page on view is built at start-up and
// every other one when it first comes up; without one every page is built and measured,
// and the size is stored. A page not built has no windows: whoever shows fields leaves it
// alone, and the page, once built, is shown what the editor shows (Hooks::builtLate).
//
// The pages not built at start-up are built while the editor is idle, one page per idle
// event from the second idle event on: the first idle window comes as soon as before, a
// click waits for one page's build at most, and a page the user opens is already built.
//
// The contents of the pages not on view are kept out of the toolkit's way meanwhile
// (OffViewPages: the toolkit's own work for hidden pages, and why it is avoided).

#include <wx/notebook.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

#include "gtk/off_view_pages.h"

class LazyNotebook : public wxNotebook {
 public:
  struct Hooks {
    std::function<void(size_t page, wxPanel* panel)> fill;  // creates the page's windows
    std::function<void(size_t page)> builtLate;  // after a page built once the editor runs
    std::function<void()> sizeChanged;           // a page built late needed a larger notebook
  };

  LazyNotebook(wxWindow* parent, wxWindowID id, const wxSize& size);
  ~LazyNotebook() override;

  // With the pages added: builds the page on view, or every page when no stored size holds,
  // takes the size as its least size, and gives the keyboard focus the notebook gave the
  // empty page on view to the page's first field.
  void BuildAtStart(Hooks hooks);
  // The editor is laid out: from now on a page is built as it comes up, when BuildPage
  // asks for it, or while the editor is idle.
  void Started();

  // Whether the notebooks made from now on build their pages while the editor is idle (on
  // by default; off for whoever needs the pages left unbuilt until they come up).
  static void SetBuildWhenIdle(bool on) { s_buildWhenIdle = on; }

  // While `hold` (a device operation runs beside the window), no page is built or styled
  // while the editor is idle: either takes 10 to 50 ms in one piece, and a click that
  // comes meanwhile would wait for it. What is left is done once the hold ends.
  void HoldIdleWork(bool hold);

  bool PageBuilt(size_t page) const { return page < m_built.size() && m_built[page]; }
  // Every page built, and none left for the toolkit to style while the editor is idle.
  bool PagesReady() const;
  void BuildPage(size_t page);

 private:
  // Its size for its widest and highest page built so far and its tabs.
  wxSize SizeNeeded() const;
  // One page not built yet, or one to style, from the second idle event on.
  void OnIdle(wxIdleEvent& event);
  static bool s_buildWhenIdle;
  Hooks m_hooks;
  std::vector<bool> m_built;
  bool m_started = false;
  bool m_buildWhenIdle = s_buildWhenIdle;
  bool m_idleBefore = false;
  bool m_held = false;
  OffViewPages m_offView;  // after m_built, which it reads
};
