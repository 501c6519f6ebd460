/*
 * Runs one of the four commands that change many controls at once. It collects the selected
 * controls of the current group in panel order, shows the dialog that matches `id`, and on OK
 * passes the dialog's plan and a step name to krv::ApplyPlan. A refused plan is reported as a
 * warning carrying the check's reason. After any apply, the editor shows the current control
 * again.
 */
#include "app/bulk_commands.h"

#include "base/command_ids.h"
#include "dialogs/bulk_dialogs.h"
#include "model/bulk_edits.h"
#include "model/version.h"

bool RunManyControlsChange(wxWindow* parent, WindowContext& ctx, int id) {
  krv::EditorState& ed = ctx.editor;
  const int group = ed.currentGroup;
  // The flag is the negation of ShowsRibbonDesign for the hardware version, and it decides the
  // order SelectedInPanelOrder gives the selection.
  const bool infrared = !krv::ShowsRibbonDesign(ed.hardwareVersion);
  const std::vector<int> selected = krv::SelectedInPanelOrder(ed.selection, group, infrared);
  const char* step = nullptr;
  krv::BulkPlan plan;
  // `step` stays null when the dialog is cancelled, so a non-null `step` is the only sign that
  // `plan` holds a dialog's plan.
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
    // Find and replace takes the group range from the editor inputs instead of the selection.
    case ID_FIND_REPLACE: {
      const krv::EditorInputs& in = ctx.editor.inputs;
      FindReplaceDialog dialog(parent, ctx.library, in.firstGroup, in.lastGroup);
      run(dialog, krv::kFindReplaceStep);
      break;
    }
    default:
      return false;
  }
  // Covers both a cancelled dialog and an unknown id: nothing is applied, the editor is not
  // redrawn, and false is returned.
  if (!step) return false;
  std::string problem;
  const krv::EditOutcome outcome = krv::ApplyPlan(ctx.library, ed, step, plan, &problem);
  if (outcome == krv::EditOutcome::Refused)
    ctx.reporter.Report({krv::MessageKind::InputFailure,
                         std::string(step) + ": " + problem + ". Nothing was changed.",
                         "Parameter check", krv::MessageButtons::Ok, krv::MessageIcon::Warning});
  // This runs after Applied, Refused and any other outcome alike, so the editor shows what the
  // library now holds.
  ctx.workspace.fields.ShowCurrentControl();
  return outcome == krv::EditOutcome::Applied;
}
