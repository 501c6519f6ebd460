#pragma once
// The dialogs of the changes to many controls: Fill series, Copy to groups, Find and
// replace and Relative change. Each asks what to change, shows the core's plan of the
// change while it is typed (the values it gives, how many records and texts change, or why
// it is refused) and keeps OK for a plan that may be made; the caller applies Plan().
// Enter is OK, Escape Cancel, Tab walks through the fields.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "model/bulk_edits.h"

class BulkDialog : public wxDialog {
 public:
  const krv::BulkPlan& Plan() const { return m_plan; }
  // The preview line, as shown.
  wxString PreviewText() const;

 protected:
  BulkDialog(wxWindow* parent, const wxString& title, const krv::Library& lib);
  // Adds a labelled row to the dialog's grid of fields.
  void AddRow(const wxString& label, wxWindow* field);
  // Lays the dialog out: the grid, `below` (when given), the preview and the buttons.
  void Finish(wxWindow* below = nullptr);
  // Plans the change again from the fields and shows it.
  void Update();
  virtual krv::BulkPlan MakePlan() const = 0;
  // The preview of a plan that may be made.
  virtual wxString Describe(const krv::BulkPlan& plan) const = 0;
  // Shows more of the plan than the preview line (Find and replace: every change).
  virtual void ShowPlan() {}
  // Every field's change plans again.
  void FollowChanges();

  const krv::Library& m_lib;
  krv::BulkPlan m_plan;
  wxFlexGridSizer* m_grid = nullptr;
  wxStaticText* m_preview = nullptr;
};

// "Fill series": a field of the selected controls from a start by a step.
class FillSeriesDialog : public BulkDialog {
 public:
  static const char kTitle[];
  // `controls`: the selected controls in panel order.
  FillSeriesDialog(wxWindow* parent, const krv::Library& lib, int group, std::vector<int> controls);

 private:
  krv::BulkPlan MakePlan() const override;
  wxString Describe(const krv::BulkPlan& plan) const override;
  int m_group;
  std::vector<int> m_controls;
  wxChoice* m_field;
  wxTextCtrl* m_start;
  wxTextCtrl* m_step;
  wxTextCtrl* m_pattern;
};

// "Copy to groups": the selected controls or the whole group into groups A to B.
class CopyToGroupsDialog : public BulkDialog {
 public:
  static const char kTitle[];
  CopyToGroupsDialog(wxWindow* parent, const krv::Library& lib, int group,
                     std::vector<int> selected);

 private:
  krv::BulkPlan MakePlan() const override;
  wxString Describe(const krv::BulkPlan& plan) const override;
  int m_group;
  std::vector<int> m_selected;
  wxCheckBox* m_wholeGroup;
  wxChoice* m_first;
  wxChoice* m_last;
};

// "Find and replace": in the LCD texts and group names of a group range.
class FindReplaceDialog : public BulkDialog {
 public:
  static const char kTitle[];
  FindReplaceDialog(wxWindow* parent, const krv::Library& lib, int firstGroup, int lastGroup);

 private:
  krv::BulkPlan MakePlan() const override;
  wxString Describe(const krv::BulkPlan& plan) const override;
  void ShowPlan() override;
  wxTextCtrl* m_find;
  wxTextCtrl* m_replace;
  wxCheckBox* m_matchCase;
  wxCheckBox* m_wholeWords;
  wxCheckBox* m_lcdTexts;
  wxCheckBox* m_groupNames;
  wxChoice* m_first;
  wxChoice* m_last;
  wxListBox* m_changes;
};

// "Relative change": the selected controls' CC, note or channel moved by +N or -N.
class RelativeChangeDialog : public BulkDialog {
 public:
  static const char kTitle[];
  RelativeChangeDialog(wxWindow* parent, const krv::Library& lib, int group,
                       std::vector<int> controls);

 private:
  krv::BulkPlan MakePlan() const override;
  wxString Describe(const krv::BulkPlan& plan) const override;
  int m_group;
  std::vector<int> m_controls;
  wxChoice* m_field;
  wxTextCtrl* m_amount;
};
