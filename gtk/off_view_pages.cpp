#include "gtk/off_view_pages.h"

#include <wx/app.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

// GTK's visibility of the page's windows: shown again only where wx shows the window.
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

}  // namespace

OffViewPages::OffViewPages(wxNotebook* notebook, const std::vector<bool>& built)
    : m_notebook(notebook), m_built(built) {}

OffViewPages::~OffViewPages() {
  // The notebook switches pages as its pages are deleted: nothing is to be built or shown
  // by then.
  if (m_following) g_signal_handlers_disconnect_by_data(m_notebook->GetHandle(), this);
  if (m_stateHook) g_signal_remove_emission_hook(StateSignal(), m_stateHook);
  if (m_clock) {
    g_signal_handlers_disconnect_by_data(m_clock, this);
    g_object_unref(m_clock);
  }
}

void OffViewPages::PassFocusToFirstField() {
  wxWindow* page = m_notebook->GetCurrentPage();
  if (!page) return;
  GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(m_notebook->GetHandle()));
  GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  // A panel is two GTK widgets, its frame (GetHandle) and the area its children lie in
  // (m_wxwindow, wxGTK's own member, public though not documented): the focus is on either.
  if (focus && (focus == page->GetHandle() || focus == page->m_wxwindow))
    for (wxWindow* child : page->GetChildren())
      if (child->CanAcceptFocus() && !child->IsTopLevel()) {
        child->SetFocus();
        break;
      }
}

void OffViewPages::Follow(std::function<void(size_t page)> comingUp, bool styleWhenIdle) {
  m_comingUp = std::move(comingUp);
  m_following = true;
  GtkWidget* notebook = static_cast<GtkWidget*>(m_notebook->GetHandle());
  g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);
  g_signal_connect_after(notebook, "switch-page", G_CALLBACK(OnPageSwitched), this);
  OnPageSwitched(nullptr, nullptr, static_cast<guint>(m_notebook->GetSelection()), this);
  // The pages built so far were hidden before GTK styled them.
  m_unstyled = m_built;
  if (styleWhenIdle)
    m_stateHook = g_signal_add_emission_hook(
        StateSignal(), 0, reinterpret_cast<GSignalEmissionHook>(OnStateChanged), this, nullptr);
}

void OffViewPages::PageBuiltLate(size_t page) {
  if (page < m_unstyled.size()) m_unstyled[page] = true;
  if (static_cast<int>(page) != m_notebook->GetSelection())
    SetPageContentsVisible(m_notebook, page, false);
}

void OffViewPages::StyleNext() {
  if (m_styling >= 0) return;  // the frame that styles it asks for the next idle event
  const int page = PageToStyle();
  if (page >= 0) StartStyling(static_cast<size_t>(page));
}

bool OffViewPages::StylingLeft() const {
  return m_styling >= 0 || PageToStyle() >= 0;
}

int OffViewPages::PageToStyle() const {
  GtkWidget* notebook = static_cast<GtkWidget*>(m_notebook->GetHandle());
  // Styles are worked out in GTK's frames, which a window not on screen does not have.
  if (!gtk_widget_get_mapped(notebook) || !gtk_widget_get_frame_clock(notebook)) return -1;
  for (size_t i = 0; i < m_unstyled.size(); ++i)
    if (m_unstyled[i] && i < m_built.size() && m_built[i] &&
        static_cast<int>(i) != m_notebook->GetSelection())
      return static_cast<int>(i);
  return -1;
}

void OffViewPages::StartStyling(size_t page) {
  m_unstyled[page] = false;
  m_styling = static_cast<int>(page);
  m_ownChange = true;
  // Back to GTK, but not on screen: a page not on view is not mapped. Its widgets get their
  // windows now, and their styles, sizes and places in the next frame.
  SetPageContentsVisible(m_notebook, page, true);
  RealizeAll(static_cast<GtkWidget*>(m_notebook->GetPage(page)->GetHandle()), nullptr);
  LayOutNow(m_notebook);
  m_ownChange = false;
  m_clock =
      g_object_ref(gtk_widget_get_frame_clock(static_cast<GtkWidget*>(m_notebook->GetHandle())));
  g_signal_connect(m_clock, "after-paint", G_CALLBACK(OnFramePainted), this);
  gdk_frame_clock_request_phase(static_cast<GdkFrameClock*>(m_clock),
                                GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void OffViewPages::OnFramePainted(void*, void* self) {
  auto* pages = static_cast<OffViewPages*>(self);
  pages->StopStyling();
  // The next page to style, if any, in the next idle moment.
  if (pages->PageToStyle() >= 0) wxWakeUpIdle();
}

void OffViewPages::StopStyling() {
  if (m_clock) {
    g_signal_handlers_disconnect_by_data(m_clock, this);
    g_object_unref(m_clock);
  }
  m_clock = nullptr;
  // A page that came up meanwhile keeps its contents.
  if (m_styling >= 0 && m_styling != m_notebook->GetSelection()) {
    m_ownChange = true;
    SetPageContentsVisible(m_notebook, static_cast<size_t>(m_styling), false);
    LayOutNow(m_notebook);
    m_ownChange = false;
  }
  m_styling = -1;
}

int OffViewPages::OnStateChanged(void*, unsigned, const void* values, void* self) {
  const auto* params = static_cast<const GValue*>(values);
  static_cast<OffViewPages*>(self)->WidgetChanged(g_value_get_object(&params[0]));
  return TRUE;  // the hook stays
}

void OffViewPages::WidgetChanged(void* changed) {
  if (m_ownChange || !GTK_IS_WIDGET(changed)) return;
  // The page holding the widget: the notebook's child it lies in.
  GtkWidget* notebook = static_cast<GtkWidget*>(m_notebook->GetHandle());
  GtkWidget* widget = static_cast<GtkWidget*>(changed);
  while (widget && gtk_widget_get_parent(widget) != notebook)
    widget = gtk_widget_get_parent(widget);
  if (!widget) return;
  for (size_t i = 0; i < m_notebook->GetPageCount() && i < m_unstyled.size(); ++i) {
    if (m_notebook->GetPage(i)->GetHandle() != widget) continue;
    if (static_cast<int>(i) != m_notebook->GetSelection() && !m_unstyled[i]) {
      m_unstyled[i] = true;
      wxWakeUpIdle();
    }
    return;
  }
}

void OffViewPages::OnSwitchPage(void*, void*, unsigned page, void* self) {
  // Before the switch: the coming page, built if it was not, with its contents given back
  // to GTK, so that they are sized with it.
  auto* pages = static_cast<OffViewPages*>(self);
  if (pages->m_comingUp) pages->m_comingUp(page);
  SetPageContentsVisible(pages->m_notebook, page, true);
}

void OffViewPages::OnPageSwitched(void*, void*, unsigned page, void* self) {
  // After it (the focus has left the page gone): every other page's contents away, and the
  // window laid out at once, so that the new page's windows have their places as soon as
  // the switch returns, as they had when every page was laid out.
  auto* pages = static_cast<OffViewPages*>(self);
  for (size_t i = 0; i < pages->m_notebook->GetPageCount(); ++i)
    if (i != page) SetPageContentsVisible(pages->m_notebook, i, false);
  LayOutNow(pages->m_notebook);
}

#else

OffViewPages::OffViewPages(wxNotebook* notebook, const std::vector<bool>& built)
    : m_notebook(notebook), m_built(built) {}
OffViewPages::~OffViewPages() = default;
void OffViewPages::PassFocusToFirstField() {}
void OffViewPages::Follow(std::function<void(size_t)> comingUp, bool) {
  m_comingUp = std::move(comingUp);
  m_following = true;
}
void OffViewPages::PageBuiltLate(size_t) {}
void OffViewPages::StyleNext() {}
bool OffViewPages::StylingLeft() const {
  return false;
}

#endif
