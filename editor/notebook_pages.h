#pragma once
// The editor notebook's pages by index, and what each edits.

#include "model/editor_inputs.h"

namespace krv {

constexpr int kPreferencesPage = 0;
constexpr int kGlobalPage = 1;
constexpr int kRealtimePage = 2;
constexpr int kStandardPage = 3;
constexpr int kUserPage = 4;
constexpr int kPageCount = 5;

constexpr PageKind PageKindOf(int page) {
  return page == kPreferencesPage                       ? PageKind::Preferences
         : page == kGlobalPage || page == kRealtimePage ? PageKind::Globals
                                                        : PageKind::Assignments;
}

}  // namespace krv
