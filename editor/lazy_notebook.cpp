#include "editor/lazy_notebook.h"

#include <wx/app.h>

#include <algorithm>

#include "editor/notebook_size_cache.h"

bool LazyNotebook::s_buildWhenIdle = true;

LazyNotebook::LazyNotebook(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxNotebook(parent, id, wxDefaultPosition, size), m_offView(this, m_built) {}

LazyNotebook::~LazyNotebook() = default;

void LazyNotebook::BuildAtStart(Hooks hooks) {
  m_hooks = std::move(hooks);
  m_built.assign(GetPageCount(), false);
  wxSize size;
  // A page left unbuilt must be built as it comes up, which the toolkit tells.
  const bool sizeKnown = OffViewPages::kTellsPageComingUp && NotebookSizeCache::Read(&size);
  if (sizeKnown) {
    BuildPage(static_cast<size_t>(GetSelection()));
  } else {
    for (size_t i = 0; i < GetPageCount(); ++i) BuildPage(i);
    size = SizeNeeded();
    NotebookSizeCache::Write(size);
  }
  SetMinSize(size);
  // The notebook gave the keyboard focus to its first page as the page was added, still
  // empty: built, the page passes it on to its first field.
  m_offView.PassFocusToFirstField();
}

void LazyNotebook::Started() {
  m_started = true;
  if (m_buildWhenIdle) Bind(wxEVT_IDLE, &LazyNotebook::OnIdle, this);
  m_offView.Follow([this](size_t page) { BuildPage(page); }, m_buildWhenIdle);
}

void LazyNotebook::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // A window closing needs no more pages. The first idle event is the window's first idle
  // moment: nothing is built in it.
  if (wxGetTopLevelParent(this)->IsBeingDeleted()) return;
  if (m_held) return;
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
  m_offView.StyleNext();
}

void LazyNotebook::HoldIdleWork(bool hold) {
  if (m_held == hold) return;
  m_held = hold;
  if (!hold) wxWakeUpIdle();
}

bool LazyNotebook::PagesReady() const {
  if (std::find(m_built.begin(), m_built.end(), false) != m_built.end()) return false;
  return !m_offView.StylingLeft();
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
  m_offView.PageBuiltLate(index);
  // A size stored for another layout of the pages: the notebook, and the window with it,
  // grow to hold the page, and the new size is stored.
  const wxSize needed = SizeNeeded();
  if (needed != GetMinSize()) {
    SetMinSize(needed);
    NotebookSizeCache::Write(needed);
    if (m_hooks.sizeChanged) m_hooks.sizeChanged();
  }
}
