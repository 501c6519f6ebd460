/*
 * Builds the bulk-edit dialogs (fill series, copy to groups, find and replace, relative change) on
 * a common base that lays out labelled rows in a two-column grid, a preview line and OK/Cancel.
 * Each change to a field runs the subclass's MakePlan again, which reads the fields and asks the
 * library planner for a krv::BulkPlan. The preview shows Describe of an accepted plan or the
 * plan's error text, and OK is enabled only while the plan is accepted. A subclass creates its
 * fields, adds them with AddRow and calls Finish last, which binds the change events and computes
 * the first preview; find and replace also lists the plan's lines through ShowPlan.
 */
#include "dialogs/bulk_dialogs.h"

#include <wx/button.h>

#include "base/command_ids.h"
#include "editor/field_labels.h"
#include "gtk/accessible_names.h"
#include "model/control_names.h"
#include "model/number_text.h"

const char FillSeriesDialog::kTitle[] = "Fill series";
const char CopyToGroupsDialog::kTitle[] = "Copy to groups";
const char FindReplaceDialog::kTitle[] = "Find and replace";
const char RelativeChangeDialog::kTitle[] = "Relative change";

namespace {

// Bounds every typed number to -999999..999999, so the later casts to int always fit.
constexpr long kLargest = 999999;

// A number typed in a field: blanks at the ends allowed, a '+' in front too (an amount
// such as "+8"); false for anything else.
bool TypedNumber(const wxTextCtrl* field, long& value) {
  // One leading '+' is dropped after trimming: " +8 " becomes "8" and gives 8, while "-3" is left
  // to the parser.
  std::string text = krv::TrimBlanks(field->GetValue().utf8_string());
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  return krv::ParseWholeNumber(text, -kLargest, kLargest, value);
}

// The entries are the groups 0 to kGroupCount-1 in order, so a selection index is the group number
// itself.
wxChoice* GroupChoice(wxWindow* parent, int id, int group) {
  auto* choice = new wxChoice(parent, id);
  for (int g = 0; g < krv::kGroupCount; ++g) choice->Append(wxString::Format("%d", g));
  choice->SetSelection(group);
  return choice;
}

// Adds the plural 's' except for one: (1, "record") gives "1 record", (0, "record") gives "0
// records".
wxString Counted(int n, const char* what) {
  return wxString::Format("%d %s%s", n, what, n == 1 ? "" : "s");
}

// Only both counts at zero give "Nothing changes."; 3 records and 1 text give "3 records and 1 LCD
// text change."
wxString Changes(const krv::EditCounts& counts) {
  if (counts.records == 0 && counts.texts == 0) return "Nothing changes.";
  return Counted(counts.records, "record") + " and " + Counted(counts.texts, "LCD text") +
         " change.";
}

}  // namespace

BulkDialog::BulkDialog(wxWindow* parent, const wxString& title, const krv::Library& lib)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_lib(lib) {
  // Column 0 holds the labels and column 1 the fields; only the field column widens with the
  // dialog.
  m_grid = new wxFlexGridSizer(2, wxSize(8, 6));
  m_grid->AddGrowableCol(1);
  // Created with the dialog, but placed in the layout only by Finish, below the grid.
  m_preview = new wxStaticText(this, ID_BULK_PREVIEW, wxEmptyString);
}

// A label is added even when empty, so every field stays in the second column of the grid.
void BulkDialog::AddRow(const wxString& label, wxWindow* field) {
  auto* text = new wxStaticText(this, wxID_ANY, label);
  // The label names the field for the keyboard and a screen reader: it comes just before it.
  text->MoveBeforeInTabOrder(field);
  // A check box says its own text.
  if (!label.empty() && !wxDynamicCast(field, wxCheckBox))
    SetAccessibleName(field, FieldNameOfLabel(label));
  // Label and field are added as a pair, which keeps the two columns aligned row by row.
  m_grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
  m_grid->Add(field, 1, wxEXPAND);
}

// Must come after every AddRow. An optional window below the grid takes the spare height, since it
// is added with proportion 1.
void BulkDialog::Finish(wxWindow* below) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_grid, 0, wxALL | wxEXPAND, 10);
  if (below) sizer->Add(below, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
  sizer->Add(m_preview, 0, wxALL | wxEXPAND, 10);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizer(sizer);
  SetEscapeId(wxID_CANCEL);
  // The keyboard starts in the first field once the dialog is on the screen (GTK gives a
  // focus set before that to no widget); Enter is OK from any of them.
  wxWindow* first = nullptr;
  // Static labels do not accept focus, so this finds the first field in row order.
  for (const wxSizerItem* item : m_grid->GetChildren())
    if (!first && item->GetWindow() && item->GetWindow()->AcceptsFocus()) first = item->GetWindow();
  // Skip lets the default show handling run; CallAfter delays the focus until the dialog is
  // actually on the screen.
  Bind(wxEVT_SHOW, [this, first](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown() && first) CallAfter([first] { first->SetFocus(); });
  });
  // Binding happens before the first Update, so the preview and the OK state match the initial
  // field values.
  FollowChanges();
  Update();
  // Sized after Update, so the dialog fits the first preview text.
  sizer->SetSizeHints(this);
  CentreOnParent();
}

void BulkDialog::FollowChanges() {
  // Command events from the child fields reach the dialog, so one binding per event type covers
  // every field.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Update(); });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Update(); });
}

void BulkDialog::Update() {
  // The plan is kept in m_plan, where ShowPlan and the dialog's caller read it.
  m_plan = MakePlan();
  const wxString text = m_plan.Ok() ? Describe(m_plan) : wxString::FromUTF8(m_plan.error);
  // Compared first, so an unchanged preview causes no new layout.
  if (m_preview->GetLabel() != text) {
    m_preview->SetLabel(text);
    // Every text in full: the dialog grows with a longer preview.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
  }
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(m_plan.Ok());
  ShowPlan();
}

wxString BulkDialog::PreviewText() const {
  return m_preview->GetLabel();
}

// ---- Fill series ----

FillSeriesDialog::FillSeriesDialog(wxWindow* parent, const krv::Library& lib, int group,
                                   std::vector<int> controls)
    : BulkDialog(parent, kTitle, lib), m_group(group), m_controls(std::move(controls)) {
  m_field = new wxChoice(this, ID_BULK_FIELD);
  for (const krv::SeriesFieldInfo& f : krv::SeriesFields()) m_field->Append(f.label);
  m_field->SetSelection(0);
  m_start = new wxTextCtrl(this, ID_BULK_START, "0");
  m_step = new wxTextCtrl(this, ID_BULK_STEP, "1");
  m_pattern = new wxTextCtrl(this, ID_BULK_PATTERN, "Control %n");
  AddRow("&Field:", m_field);
  AddRow("&Start:", m_start);
  AddRow("S&tep:", m_step);
  AddRow("&LCD text (%n is the number):", m_pattern);
  Finish();
}

krv::BulkPlan FillSeriesDialog::MakePlan() const {
  krv::SeriesRequest request;
  const int index = m_field->GetSelection();
  // The choice lists SeriesFields() in order; with no selection (-1), the first field is used.
  request.field = krv::SeriesFields()[static_cast<size_t>(index < 0 ? 0 : index)].field;
  // The pattern is editable only for the LCD text field; since MakePlan runs on every change, this
  // follows the choice.
  m_pattern->Enable(request.field == krv::SeriesField::LcdText);
  long start = 0, step = 0;
  krv::BulkPlan plan;
  // Both numbers are checked; when both are invalid, the step's message wins because it is written
  // last.
  if (!TypedNumber(m_start, start)) plan.error = "The start is not a whole number.";
  if (!TypedNumber(m_step, step)) plan.error = "The step is not a whole number.";
  if (!plan.Ok()) return plan;
  request.start = static_cast<int>(start);
  request.step = static_cast<int>(step);
  request.pattern = m_pattern->GetValue().utf8_string();
  return krv::PlanFillSeries(m_lib, m_group, m_controls, request);
}

// Names the first and last control touched, from the records when there are any, else from the
// texts; a single edit shows only the first.
wxString FillSeriesDialog::Describe(const krv::BulkPlan& plan) const {
  const size_t n = plan.edit.records.size() + plan.edit.texts.size();
  const int first = plan.edit.records.empty() ? plan.edit.texts.front().control
                                              : plan.edit.records.front().control;
  const int last =
      plan.edit.records.empty() ? plan.edit.texts.back().control : plan.edit.records.back().control;
  wxString text = wxString::FromUTF8(krv::ShortControlName(first) + ": " + plan.firstValue);
  if (n > 1)
    text << " ... " << wxString::FromUTF8(krv::ShortControlName(last) + ": " + plan.lastValue);
  return text + "\n" + Changes(plan.counts);
}

// ---- Copy to groups ----

CopyToGroupsDialog::CopyToGroupsDialog(wxWindow* parent, const krv::Library& lib, int group,
                                       std::vector<int> selected)
    : BulkDialog(parent, kTitle, lib), m_group(group), m_selected(std::move(selected)) {
  // The group after the current one, wrapping to 0 after the last group; both choices start on it,
  // so the default target is one group.
  const int next = group + 1 < krv::kGroupCount ? group + 1 : 0;
  m_wholeGroup =
      new wxCheckBox(this, ID_BULK_WHOLE_GROUP,
                     wxString::Format("The &whole group %d (else the %zu selected controls)", group,
                                      m_selected.size()));
  // With fewer than two controls selected, the whole group is ticked by default.
  m_wholeGroup->SetValue(m_selected.size() < 2);
  m_first = GroupChoice(this, ID_BULK_FIRST_GROUP, next);
  m_last = GroupChoice(this, ID_BULK_LAST_GROUP, next);
  AddRow("Copy:", m_wholeGroup);
  AddRow("To groups &from:", m_first);
  AddRow("t&o:", m_last);
  Finish();
}

krv::BulkPlan CopyToGroupsDialog::MakePlan() const {
  // An empty control list is passed for the whole group.
  const std::vector<int> controls = m_wholeGroup->GetValue() ? std::vector<int>{} : m_selected;
  return krv::PlanCopyToGroups(m_lib, m_group, controls,
                               krv::GroupSpan(m_first->GetSelection(), m_last->GetSelection()));
}

wxString CopyToGroupsDialog::Describe(const krv::BulkPlan& plan) const {
  return Changes(plan.counts);
}

// ---- Find and replace ----

FindReplaceDialog::FindReplaceDialog(wxWindow* parent, const krv::Library& lib, int firstGroup,
                                     int lastGroup)
    : BulkDialog(parent, kTitle, lib) {
  m_find = new wxTextCtrl(this, ID_BULK_FIND, wxEmptyString);
  m_replace = new wxTextCtrl(this, ID_BULK_REPLACE, wxEmptyString);
  m_matchCase = new wxCheckBox(this, ID_BULK_MATCH_CASE, "Match &case");
  m_wholeWords = new wxCheckBox(this, ID_BULK_WHOLE_WORDS, "W&hole words");
  m_lcdTexts = new wxCheckBox(this, ID_BULK_LCD_TEXTS, "LCD &texts");
  m_groupNames = new wxCheckBox(this, ID_BULK_GROUP_NAMES, "Group &names");
  m_lcdTexts->SetValue(true);
  m_groupNames->SetValue(true);
  m_first = GroupChoice(this, ID_BULK_FIRST_GROUP, firstGroup);
  m_last = GroupChoice(this, ID_BULK_LAST_GROUP, lastGroup);
  AddRow("&Find:", m_find);
  AddRow("&Replace with:", m_replace);
  // Check boxes get empty labels, since each says its own text.
  AddRow("", m_matchCase);
  AddRow("", m_wholeWords);
  AddRow("In:", m_lcdTexts);
  AddRow("", m_groupNames);
  AddRow("From &group:", m_first);
  AddRow("t&o:", m_last);
  // The list is handed to Finish, so it takes the dialog's spare height.
  m_changes = new wxListBox(this, ID_BULK_CHANGES, wxDefaultPosition, wxSize(520, 160));
  Finish(m_changes);
}

krv::BulkPlan FindReplaceDialog::MakePlan() const {
  krv::ReplaceRequest request;
  request.find = m_find->GetValue().utf8_string();
  request.replace = m_replace->GetValue().utf8_string();
  request.matchCase = m_matchCase->GetValue();
  request.wholeWords = m_wholeWords->GetValue();
  request.lcdTexts = m_lcdTexts->GetValue();
  request.groupNames = m_groupNames->GetValue();
  return krv::PlanFindReplace(m_lib, m_first->GetSelection(), m_last->GetSelection(), request);
}

wxString FindReplaceDialog::Describe(const krv::BulkPlan& plan) const {
  // Singular and plural verbs differ: "1 text changes." but "2 texts change."
  return plan.changes.empty() ? wxString("Nothing changes.")
                              : Counted(static_cast<int>(plan.changes.size()), "text") +
                                    (plan.changes.size() == 1 ? " changes." : " change.");
}

void FindReplaceDialog::ShowPlan() {
  // Every change before OK; when refused, every text the device would not take.
  const std::vector<std::string>& lines = m_plan.Ok() ? m_plan.changes : m_plan.offenders;
  wxArrayString items;
  for (const std::string& line : lines) items.Add(wxString::FromUTF8(line));
  // The list is replaced only when its lines differ, so an unchanged list is not rebuilt on every
  // keystroke.
  if (m_changes->GetStrings() != items) m_changes->Set(items);
}

// ---- Relative change ----

RelativeChangeDialog::RelativeChangeDialog(wxWindow* parent, const krv::Library& lib, int group,
                                           std::vector<int> controls)
    : BulkDialog(parent, kTitle, lib), m_group(group), m_controls(std::move(controls)) {
  m_field = new wxChoice(this, ID_BULK_FIELD);
  // The order of these entries must match fields[] in MakePlan, which maps the selection index.
  for (krv::SeriesField f :
       {krv::SeriesField::CcNumber, krv::SeriesField::NoteNumber, krv::SeriesField::Channel})
    m_field->Append(krv::SeriesFieldOf(f).label);
  m_field->SetSelection(0);
  // Starts at "+1"; TypedNumber accepts the leading '+'.
  m_amount = new wxTextCtrl(this, ID_BULK_AMOUNT, "+1");
  AddRow("&Field:", m_field);
  AddRow("&Change by (+N or -N):", m_amount);
  Finish();
}

krv::BulkPlan RelativeChangeDialog::MakePlan() const {
  long amount = 0;
  if (!TypedNumber(m_amount, amount)) {
    krv::BulkPlan plan;
    plan.error = "The change is not a whole number such as +8 or -3.";
    return plan;
  }
  const krv::ShiftField fields[] = {krv::ShiftField::CcNumber, krv::ShiftField::NoteNumber,
                                    krv::ShiftField::Channel};
  const int index = m_field->GetSelection();
  // The modulo keeps the index inside the three-entry array, and no selection (-1) falls back to
  // the first field.
  return krv::PlanRelativeChange(m_lib, m_group, m_controls, fields[index < 0 ? 0 : index % 3],
                                 static_cast<int>(amount));
}

wxString RelativeChangeDialog::Describe(const krv::BulkPlan& plan) const {
  wxString text = Changes(plan.counts);
  // Controls the planner skipped (those without such a number) are counted in a second line.
  if (plan.skipped > 0)
    text << "\n" << Counted(plan.skipped, "control") << " without such a number stay as they are.";
  return text;
}
