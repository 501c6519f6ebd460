#include "app/bulk_commands.h"

#include "app/command_ids.h"
#include "dialogs/bulk_dialogs.h"
#include "model/bulk_edits.h"
#include "model/version.h"

const ManyControlsItem kManyControlsChanges[4] = {
    {ID_FILL_SERIES, "&Fill series…",
     "Give the selected controls a series: CC numbers, notes, channels, LCD texts, ranges"},
    {ID_RELATIVE_CHANGE, "&Relative change…",
     "Move the CC number, note or channel of the selected controls by +N or -N"},
    {ID_COPY_TO_GROUPS, "Copy to &groups…",
     "Copy the selected controls or the whole group, with their LCD texts, into other groups"},
    {ID_FIND_REPLACE, "&Find and replace…",
     "Find and replace a text in the LCD texts and group names of a group range"},
};

const ManyControlsItem kManyControlsSelections[5] = {
    {ID_SELECT_ROW, "Select &row", "Select every control of this control's row"},
    {ID_SELECT_COLUMN, "Select co&lumn", "Select the knobs and the slider of this column"},
    {ID_SELECT_KNOBS, "Select all &knobs", "Select every knob of the group"},
    {ID_SELECT_SLIDERS, "Select all &sliders", "Select every slider of the group"},
    {ID_SELECT_BUTTONS, "Select all &buttons", "Select every button of the group"},
};

const ManyControlsItem& ManyControlsItemOf(int id) {
  for (const ManyControlsItem& item : kManyControlsChanges)
    if (item.id == id) return item;
  for (const ManyControlsItem& item : kManyControlsSelections)
    if (item.id == id) return item;
  return kManyControlsChanges[0];
}

bool RunManyControlsChange(wxWindow* parent, WindowContext& ctx, int id) {
  krv::EditorState& ed = ctx.editor;
  const int group = ed.currentGroup;
  const bool infrared = !krv::ShowsRibbonDesign(ed.hardwareVersion);
  const std::vector<int> selected = krv::SelectedInPanelOrder(ed.selection, group, infrared);
  const char* step = nullptr;
  krv::BulkPlan plan;
  const auto run = [&](BulkDialog& dialog, const char* name) {
    if (dialog.ShowModal() != wxID_OK) return;
    plan = dialog.Plan();
    step = name;
  };
  switch (id) {
    case ID_FILL_SERIES: {
      FillSeriesDialog dialog(parent, ctx.library, group, selected);
      run(dialog, krv::kFillSeriesStep);
      break;
    }
    case ID_RELATIVE_CHANGE: {
      RelativeChangeDialog dialog(parent, ctx.library, group, selected);
      run(dialog, krv::kRelativeChangeStep);
      break;
    }
    case ID_COPY_TO_GROUPS: {
      CopyToGroupsDialog dialog(parent, ctx.library, group, selected);
      run(dialog, krv::kCopyToGroupsStep);
      break;
    }
    case ID_FIND_REPLACE: {
      const krv::EditorInputs& in = ctx.editor.inputs;
      FindReplaceDialog dialog(parent, ctx.library, in.firstGroup, in.lastGroup);
      run(dialog, krv::kFindReplaceStep);
      break;
    }
    default:
      return false;
  }
  if (!step) return false;
  std::string problem;
  const krv::EditOutcome outcome = krv::ApplyPlan(ctx.library, ed, step, plan, &problem);
  if (outcome == krv::EditOutcome::Refused)
    ctx.reporter.Report({krv::MessageKind::InputFailure,
                         std::string(step) + ": " + problem + ". Nothing was changed.",
                         "Parameter check", krv::MessageButtons::Ok, krv::MessageIcon::Warning});
  ctx.workspace.fields.ShowCurrentControl();
  return outcome == krv::EditOutcome::Applied;
}
