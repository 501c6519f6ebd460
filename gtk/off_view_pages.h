#pragma once
// The contents of a notebook's pages that are not on view, kept out of GTK's way.
//
// GTK's notebook measures and lays out the contents of every page each time it is sized,
// the hidden pages' too (with every page built, a quarter of the time to the first idle
// window). The contents of the pages not on view are therefore hidden from GTK, and given
// back as their page comes up. Only GTK's visibility changes: wx's shown state of each
// window, which the editor's rules set, stays as it was and decides what comes back.
//
// GTK styles a widget only while it is visible, so the contents of a hidden page keep
// every change of state (a box checked, a field disabled, the page just built) unstyled
// until the page comes up; the first showing of a page then restyled most of its widgets,
// the theme's check marks drawn anew from their pictures, and created their windows: 10 to
// 25 ms of a tab click. While the program is idle, such a page's contents are therefore
// given back to GTK, the page still off screen, for one frame, in which GTK styles,
// measures and places them, and hidden again: one page per frame.
//
// Under another toolkit every call does nothing.

#include <wx/notebook.h>

#include <functional>
#include <vector>

class OffViewPages {
 public:
#ifdef __WXGTK__
  // Whether a page is built as it comes up (Follow's `comingUp`): a notebook that leaves
  // pages unbuilt relies on it.
  static constexpr bool kTellsPageComingUp = true;
#else
  static constexpr bool kTellsPageComingUp = false;
#endif

  // `built`: which of the notebook's pages have their windows, as the notebook's owner
  // keeps it (read only, for as long as this lives).
  OffViewPages(wxNotebook* notebook, const std::vector<bool>& built);
  ~OffViewPages();
  OffViewPages(const OffViewPages&) = delete;
  OffViewPages& operator=(const OffViewPages&) = delete;

  // A page added empty got the keyboard focus from the notebook, which stays on the page
  // itself once the page is filled; the toolkit's rule for a panel added whole puts it on
  // its first field that takes it, and so does this. Left on the page, the focus also made
  // GTK restyle every window of the page when the main window first became active.
  void PassFocusToFirstField();

  // From now on: before a page comes up, `comingUp(page)` (which builds it) and its contents
  // back to GTK; after it, every other page's contents hidden and the window laid out at
  // once. With `styleWhenIdle`, a hidden page whose widgets change is marked for StyleNext.
  void Follow(std::function<void(size_t page)> comingUp, bool styleWhenIdle);
  // A page built after Follow: hidden when it is not on view, and marked for StyleNext.
  void PageBuiltLate(size_t page);
  // In an idle moment: one marked page's contents back to GTK for one frame, unless a page
  // is in its frame now.
  void StyleNext();
  // A page is in its frame or marked.
  bool StylingLeft() const;

 private:
#ifdef __WXGTK__
  int PageToStyle() const;
  void StartStyling(size_t page);
  void StopStyling();
  void WidgetChanged(void* widget);
  // The toolkit's callbacks (their arguments as GTK gives them; the last one is this).
  static void OnSwitchPage(void* notebook, void* page, unsigned index, void* self);
  static void OnPageSwitched(void* notebook, void* page, unsigned index, void* self);
  static void OnFramePainted(void* clock, void* self);
  static int OnStateChanged(void* hint, unsigned count, const void* values, void* self);
#endif

  wxNotebook* m_notebook;
  const std::vector<bool>& m_built;
  std::function<void(size_t)> m_comingUp;
  bool m_following = false;
  std::vector<bool> m_unstyled;  // pages whose widgets changed since GTK last styled them
  int m_styling = -1;            // the page whose contents are back for a frame
  void* m_clock = nullptr;       // the frame clock it waits for
  unsigned long m_stateHook = 0;
  bool m_ownChange = false;  // the contents are shown or hidden from here
};
