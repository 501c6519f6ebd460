#include "editor/lazy_notebook.h"

#include <wx/app.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "editor/notebook_size_cache.h"

namespace {

#ifdef __WXGTK__
// GTK's notebook measures and lays out the contents of every page each time it is
// sized, the hidden pages' too (with every page built, a quarter of the time to the first
// idle window). The contents of the pages not on view are therefore hidden from GTK, and
// given back as their page comes up. Only GTK's visibility changes: wx's shown state of
// each window, which the editor's rules set, stays as it was and decides what comes back.
void SetPageContentsVisible(wxNotebook* notebook, size_t index, bool visible) {
  if (index >= notebook->GetPageCount()) return;
  for (wxWindow* child : notebook->GetPage(index)->GetChildren()) {
    GtkWidget* widget = static_cast<GtkWidget*>(child->GetHandle());
    if (!widget) continue;
    if (visible && child->IsShown())
      gtk_widget_show(widget);
    else if (!visible)
      gtk_widget_hide(widget);
  }
}

// The widget and everything in it get their windows, as they would when first shown.
void RealizeAll(GtkWidget* widget, gpointer) {
  gtk_widget_realize(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), RealizeAll, nullptr);
}

// The window the notebook lies in laid out at once rather than in GTK's next frame: what
// comes up or goes away has its place as soon as the call returns.
void LayOutNow(wxNotebook* notebook) {
  GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(notebook->GetHandle()));
  if (GTK_IS_CONTAINER(top) && gtk_widget_get_visible(top))
    gtk_container_check_resize(GTK_CONTAINER(top));
}

guint StateSignal() {
  static const guint id = g_signal_lookup("state-flags-changed", GTK_TYPE_WIDGET);
  return id;
}
#endif

}  // namespace

bool LazyNotebook::s_buildWhenIdle = true;

LazyNotebook::LazyNotebook(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxNotebook(parent, id, wxDefaultPosition, size) {}

LazyNotebook::~LazyNotebook() {
#ifdef __WXGTK__
  // The notebook switches pages as its pages are deleted: nothing is to be built or shown
  // by then.
  g_signal_handlers_disconnect_by_data(GetHandle(), this);
  if (m_stateHook) g_signal_remove_emission_hook(StateSignal(), m_stateHook);
  if (m_clock) {
    g_signal_handlers_disconnect_by_data(m_clock, this);
    g_object_unref(m_clock);
  }
#endif
}

void LazyNotebook::BuildAtStart(Hooks hooks) {
  m_hooks = std::move(hooks);
  m_built.assign(GetPageCount(), false);
  wxSize size;
#ifdef __WXGTK__
  const bool sizeKnown = NotebookSizeCache::Read(&size);
#else
  const bool sizeKnown = false;
#endif
  if (sizeKnown) {
    BuildPage(static_cast<size_t>(GetSelection()));
  } else {
    for (size_t i = 0; i < GetPageCount(); ++i) BuildPage(i);
    size = SizeNeeded();
    NotebookSizeCache::Write(size);
  }
  SetMinSize(size);
#ifdef __WXGTK__
  // The notebook gave the keyboard focus to its first page as the page was added, still
  // empty, so the focus stayed on the page itself. Built, the page passes it on to its first
  // field that takes it, where a page added whole has it (the toolkit's rule for a panel).
  // Left on the page, the focus also made GTK restyle every window of the page when the
  // main window first became active, the ticked boxes' pictures drawn anew: a twentieth of
  // the work before the first idle window.
  if (wxWindow* page = GetCurrentPage()) {
    GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(GetHandle()));
    GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    if (focus && (focus == page->GetHandle() || focus == page->m_wxwindow))
      for (wxWindow* child : page->GetChildren())
        if (child->CanAcceptFocus() && !child->IsTopLevel()) {
          child->SetFocus();
          break;
        }
  }
#endif
}

void LazyNotebook::Started() {
  m_started = true;
  if (m_buildWhenIdle) Bind(wxEVT_IDLE, &LazyNotebook::OnIdle, this);
#ifdef __WXGTK__
  GtkWidget* notebook = static_cast<GtkWidget*>(GetHandle());
  g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);
  g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnPageSwitched), this);
  OnPageSwitched(nullptr, nullptr, static_cast<guint>(GetSelection()), this);
  // The pages built so far were hidden before GTK styled them.
  m_unstyled = m_built;
  if (m_buildWhenIdle)
    m_stateHook = g_signal_add_emission_hook(
        StateSignal(), 0, reinterpret_cast<GSignalEmissionHook>(OnStateChanged), this, nullptr);
#endif
}

void LazyNotebook::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // A window closing needs no more pages. The first idle event is the window's first idle
  // moment: nothing is built in it.
  if (wxGetTopLevelParent(this)->IsBeingDeleted()) return;
  if (!m_idleBefore) {
    m_idleBefore = true;
    event.RequestMore();
    return;
  }
  const auto next = std::find(m_built.begin(), m_built.end(), false);
  if (next != m_built.end()) {
    BuildPage(static_cast<size_t>(next - m_built.begin()));
    event.RequestMore();
    return;
  }
#ifdef __WXGTK__
  // One page at a time; the frame that styles it asks for the next idle event.
  if (m_styling >= 0) return;
  const int page = PageToStyle();
  if (page >= 0) StartStyling(static_cast<size_t>(page));
#endif
}

bool LazyNotebook::PagesReady() const {
  if (std::find(m_built.begin(), m_built.end(), false) != m_built.end()) return false;
#ifdef __WXGTK__
  if (m_styling >= 0 || PageToStyle() >= 0) return false;
#endif
  return true;
}

wxSize LazyNotebook::SizeNeeded() const {
  // As wide as the widest page and the row of tabs, never narrower than the design's
  // 800 pixels; as high as the highest page. Pages not built yet count with the size the
  // notebook has.
  int width = 800, height = -1;
  int tabs = 0;
  for (size_t i = 0; i < GetPageCount(); ++i) {
    if (PageBuilt(i)) {
      const wxSize page = GetPage(i)->GetBestSize();
      width = std::max(width, page.x);
      height = std::max(height, page.y);
    }
    tabs += GetTextExtent(GetPageText(i)).x + 40;
  }
  const wxSize frame = CalcSizeFromPage(wxSize(width, height));
  const wxSize known = GetMinSize();
  return wxSize(std::max({frame.x, tabs, 800, known.x}), std::max(frame.y, known.y));
}

void LazyNotebook::BuildPage(size_t index) {
  if (index >= m_built.size() || m_built[index]) return;
  m_built[index] = true;
  auto* page = static_cast<wxPanel*>(GetPage(index));
  if (m_hooks.fill) m_hooks.fill(index, page);
  if (!m_started) return;

  // A page built after the start: laid out in the room it has, and showing what the
  // editor shows.
  page->Layout();
  if (m_hooks.builtLate) m_hooks.builtLate(index);
  if (index < m_unstyled.size()) m_unstyled[index] = true;
#ifdef __WXGTK__
  if (static_cast<int>(index) != GetSelection()) SetPageContentsVisible(this, index, false);
#endif
  // A size stored for another layout of the pages: the notebook, and the window with it,
  // grow to hold the page, and the new size is stored.
  const wxSize needed = SizeNeeded();
  if (needed != GetMinSize()) {
    SetMinSize(needed);
    NotebookSizeCache::Write(needed);
    if (m_hooks.sizeChanged) m_hooks.sizeChanged();
  }
}

#ifdef __WXGTK__
int LazyNotebook::PageToStyle() const {
  GtkWidget* notebook = static_cast<GtkWidget*>(GetHandle());
  // Styles are worked out in GTK's frames, which a window not on screen does not have.
  if (!gtk_widget_get_mapped(notebook) || !gtk_widget_get_frame_clock(notebook)) return -1;
  for (size_t i = 0; i < m_unstyled.size(); ++i)
    if (m_unstyled[i] && PageBuilt(i) && static_cast<int>(i) != GetSelection())
      return static_cast<int>(i);
  return -1;
}

void LazyNotebook::StartStyling(size_t page) {
  m_unstyled[page] = false;
  m_styling = static_cast<int>(page);
  m_ownChange = true;
  // Back to GTK, but not on screen: a page not on view is not mapped. Its widgets get their
  // windows now, and their styles, sizes and places in the next frame.
  SetPageContentsVisible(this, page, true);
  RealizeAll(static_cast<GtkWidget*>(GetPage(page)->GetHandle()), nullptr);
  LayOutNow(this);
  m_ownChange = false;
  m_clock = g_object_ref(gtk_widget_get_frame_clock(static_cast<GtkWidget*>(GetHandle())));
  g_signal_connect(m_clock, "after-paint", G_CALLBACK(OnFramePainted), this);
  gdk_frame_clock_request_phase(static_cast<GdkFrameClock*>(m_clock),
                                GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void LazyNotebook::OnFramePainted(void*, void* self) {
  auto* notebook = static_cast<LazyNotebook*>(self);
  notebook->StopStyling();
  // The next page to style, if any, in the next idle moment.
  if (notebook->PageToStyle() >= 0) wxWakeUpIdle();
}

void LazyNotebook::StopStyling() {
  if (m_clock) {
    g_signal_handlers_disconnect_by_data(m_clock, this);
    g_object_unref(m_clock);
  }
  m_clock = nullptr;
  // A page that came up meanwhile keeps its contents.
  if (m_styling >= 0 && m_styling != GetSelection()) {
    m_ownChange = true;
    SetPageContentsVisible(this, static_cast<size_t>(m_styling), false);
    LayOutNow(this);
    m_ownChange = false;
  }
  m_styling = -1;
}

int LazyNotebook::OnStateChanged(void*, unsigned, const void* values, void* self) {
  const auto* params = static_cast<const GValue*>(values);
  static_cast<LazyNotebook*>(self)->WidgetChanged(g_value_get_object(&params[0]));
  return TRUE;  // the hook stays
}

void LazyNotebook::WidgetChanged(void* changed) {
  if (m_ownChange || !GTK_IS_WIDGET(changed)) return;
  // The page holding the widget: the notebook's child it lies in.
  GtkWidget* notebook = static_cast<GtkWidget*>(GetHandle());
  GtkWidget* widget = static_cast<GtkWidget*>(changed);
  while (widget && gtk_widget_get_parent(widget) != notebook)
    widget = gtk_widget_get_parent(widget);
  if (!widget) return;
  for (size_t i = 0; i < GetPageCount() && i < m_unstyled.size(); ++i) {
    if (GetPage(i)->GetHandle() != widget) continue;
    if (static_cast<int>(i) != GetSelection() && !m_unstyled[i]) {
      m_unstyled[i] = true;
      wxWakeUpIdle();
    }
    return;
  }
}

void LazyNotebook::OnSwitchPage(void*, void*, unsigned page, void* self) {
  // Before the switch: the coming page, built if it was not, with its contents given back
  // to GTK, so that they are sized with it.
  auto* notebook = static_cast<LazyNotebook*>(self);
  notebook->BuildPage(page);
  SetPageContentsVisible(notebook, page, true);
}

void LazyNotebook::OnPageSwitched(void*, void*, unsigned page, void* self) {
  // After it (the focus has left the page gone): every other page's contents away, and the
  // window laid out at once, so that the new page's windows have their places as soon as
  // the switch returns, as they had when every page was laid out.
  auto* notebook = static_cast<LazyNotebook*>(self);
  for (size_t i = 0; i < notebook->GetPageCount(); ++i)
    if (i != page) SetPageContentsVisible(notebook, i, false);
  LayOutNow(notebook);
}
#endif
