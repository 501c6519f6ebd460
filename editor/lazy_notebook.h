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
// Under GTK the contents of the pages not on view are also hidden from the toolkit, which
// otherwise measures and lays out every page each time the notebook is sized.
//
// GTK styles a widget only while it is visible, so the contents of a hidden page keep every
// change of state (a box checked, a field disabled, the page just built) unstyled until the
// page comes up; the first showing of a page then restyled most of its widgets, the theme's
// check marks drawn anew from their pictures, and created their windows: 10 to 25 ms of a
// tab click. While the editor is idle, such a page's contents are therefore given back to
// GTK, the page still off screen, for one frame, in which GTK styles, measures and places
// them, and hidden again: one page per frame, after the pages left to build.

#include <wx/notebook.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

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

  bool PageBuilt(size_t page) const { return page < m_built.size() && m_built[page]; }
  // Every page built, and none left for the toolkit to style while the editor is idle.
  bool PagesReady() const;
  void BuildPage(size_t page);

 private:
  // Its size for its widest and highest page built so far and its tabs.
  wxSize SizeNeeded() const;
  // GTK's page switch, before and after it is made (GtkNotebook*, GtkWidget* page, page
  // index, the notebook).
  static void OnSwitchPage(void* notebook, void* page, unsigned index, void* self);
  static void OnPageSwitched(void* notebook, void* page, unsigned index, void* self);

  // One page not built yet, or one to style, from the second idle event on.
  void OnIdle(wxIdleEvent& event);
#ifdef __WXGTK__
  // A hidden page with widgets GTK has not styled since they changed.
  int PageToStyle() const;
  void StartStyling(size_t page);
  // GTK's frame after the styled page's contents came back (GdkFrameClock*, the notebook).
  static void OnFramePainted(void* clock, void* self);
  void StopStyling();
  // Any widget's state changed (GSignalInvocationHint*, values, GValue*, the notebook).
  static int OnStateChanged(void* hint, unsigned count, const void* values, void* self);
  void WidgetChanged(void* widget);
#endif

  static bool s_buildWhenIdle;
  Hooks m_hooks;
  std::vector<bool> m_built;
  bool m_started = false;
  bool m_buildWhenIdle = s_buildWhenIdle;
  bool m_idleBefore = false;
  std::vector<bool> m_unstyled;  // pages whose widgets changed since GTK last styled them
  int m_styling = -1;            // the page whose contents are back for a frame
  void* m_clock = nullptr;       // the frame clock it waits for
  unsigned long m_stateHook = 0;
  bool m_ownChange = false;  // the notebook itself shows or hides contents
};
