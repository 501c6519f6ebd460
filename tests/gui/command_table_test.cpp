// The command table against its layouts: an id laid out in a menu, the toolbar or the
// context menu without an entry would show as a separator, a tool without its picture as a
// separator too, and a command with a handler that is laid out nowhere cannot be reached.
#include "base/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/command_ids.h"

namespace {

std::vector<CommandLayout> AllLayouts() {
  std::vector<CommandLayout> layouts(MenuLayoutsBegin(), MenuLayoutsEnd());
  layouts.push_back(ToolsBeforeGroup());
  layouts.push_back(ToolsAfterGroup());
  layouts.push_back(PanelMenuLayout());
  return layouts;
}

TEST(CommandTable, EveryLaidOutIdHasItsEntry) {
  for (const CommandLayout& layout : AllLayouts())
    for (size_t i = 0; i < layout.count; ++i) {
      if (layout.ids[i] == kSeparator) continue;
      const CommandEntry* command = FindCommand(layout.ids[i]);
      ASSERT_NE(command, nullptr) << layout.ids[i];
      EXPECT_NE(command->label, nullptr) << layout.ids[i];
    }
  for (const CommandLayout& tools : {ToolsBeforeGroup(), ToolsAfterGroup()})
    for (size_t i = 0; i < tools.count; ++i)
      if (tools.ids[i] != kSeparator) {
        const CommandEntry* command = FindCommand(tools.ids[i]);
        EXPECT_TRUE(command->tool.label && command->tool.picture) << tools.ids[i];
      }
}

TEST(CommandTable, EveryCommandIsReachableOnce) {
  std::set<int> placed;
  for (const CommandLayout& layout : AllLayouts())
    placed.insert(layout.ids, layout.ids + layout.count);
  std::set<int> ids, buttons;
  for (const CommandEntry* c = CommandsBegin(); c != CommandsEnd(); ++c) {
    EXPECT_TRUE(ids.insert(c->id).second) << "two entries for " << c->id;
    if (c->button.id != 0) {
      EXPECT_TRUE(buttons.insert(c->button.id).second) << c->button.id;
      EXPECT_TRUE(c->button.label && c->button.tip) << c->button.id;
    }
    EXPECT_TRUE(placed.count(c->id) || c->button.id != 0) << c->id << " is shown nowhere";
    // The panel's selections are the only entries without a handler of their own.
    if (!c->run) {
      EXPECT_TRUE(c->id >= ID_SELECT_ROW && c->id <= ID_SELECT_ALL_CONTROLS) << c->id;
    }
  }
  EXPECT_EQ(CommandOfButton(ID_CANCEL_BUTTON)->id, ID_CANCEL_TRANSFER);
  EXPECT_EQ(CommandOfButton(ID_SAVE_ALL_BUTTON)->id, ID_SAVE_ALL_TO_LIBRARY);
  EXPECT_EQ(CommandOfButton(ID_GAUGE), nullptr);
}

}  // namespace
