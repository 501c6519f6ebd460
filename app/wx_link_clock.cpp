#include "app/wx_link_clock.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

WxLinkClock::WxLinkClock(const bool* cancelFlag) : krv::SteadyLinkClock(cancelFlag) {}

WxLinkClock::~WxLinkClock() = default;

void WxLinkClock::YieldToToolkit() {
  if (!wxTheApp) return;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr) {
    if (!ownLoop_) ownLoop_.reset(wxTheApp->GetTraits()->CreateEventLoop());
    loop = ownLoop_.get();
  }
  if (loop == nullptr || loop->IsYielding()) return;
  const int64_t now = NowUs();
  if (now - lastFullYieldUs_ >= kFullYieldUs) {
    lastFullYieldUs_ = now;
    loop->Yield(true);
    return;
  }
  // Any set of categories short of all of them handles the toolkit's events (every kind
  // it has is in the set; only threads are left out, which post to the program's own
  // queue) and skips that queue and the idle processing.
  loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_THREAD);
}
