#include "editor/editor_panel.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "base/command_ids.h"
#include "editor/field_labels.h"
#include "editor/field_rows.h"
#include "editor/theme_colours.h"
#include "gtk/accessible_names.h"
#include "model/selection.h"

namespace {

// The five pages: their ids, tab texts and tool tips.
const struct {
  int id;
  const char* title;
  const char* tip;
} kPages[] = {
    {ID_PAGE_PREFERENCES, "Preferences", "Select your preference in this tab"},
    {ID_PAGE_GLOBAL, "Global parameters", "Configure the Korvane global parameters in this tab"},
    {ID_PAGE_REALTIME, "Realtime parameters",
     "Configure the Korvane realtime parameters in this tab"},
    {ID_PAGE_STANDARD, "Assign Common && Standard mode",
     "Configure the Korvane assignments for Standard mode in this tab, also Configure the "
     "Korvane assignments common to Standard, User and Mackie modes"},
    {ID_PAGE_USER, "Assign User && Mackie/Logic modes",
     "Configure the Korvane assignments for User mode in this tab"},
};
const std::pair<int, const char*> kUnlabelledFields[] = {
    {ID_PRESET_GEAR, "Preset gear"},
    {ID_PRESET_PARAMETER, "Preset parameter"},
    {ID_TEMPLATE, "Standard template"},
};

}  // namespace

EditorPanel::EditorPanel(wxWindow* parent, WindowContext& context, wxWindowID id,
                         const wxPoint& pos, const wxSize& size, long style)
    : m_ctx(context), m_edits(context.library, context.editor), m_bar(context.files) {
  // Command events stop here instead of travelling on to the main window.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  wxPanel::Create(parent, id, pos, size, style);

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
  m_notebook = new LazyNotebook(this, ID_NOTEBOOK, wxSize(800, -1));
  if (const wxColour colour = NotebookColour(); colour.IsOk())
    m_notebook->SetBackgroundColour(colour);
  const auto& tabs = kPages;
  m_preferences = new PreferencesPage(m_notebook, tabs[krv::kPreferencesPage].id,
                                      tabs[krv::kPreferencesPage].tip,
                                      {context.editor.inputs, context.settings, context.deviceLink,
                                       context.transfers, context.devices});
  m_global =
      new GlobalPage(m_notebook, tabs[krv::kGlobalPage].id, tabs[krv::kGlobalPage].tip, m_edits);
  m_realtime = new RealtimePage(m_notebook, tabs[krv::kRealtimePage].id,
                                tabs[krv::kRealtimePage].tip, m_edits);
  m_standard = new StandardPage(m_notebook, tabs[krv::kStandardPage].id,
                                tabs[krv::kStandardPage].tip, m_edits);
  m_user = new UserPage(m_notebook, tabs[krv::kUserPage].id, tabs[krv::kUserPage].tip,
                        {m_edits,
                         context.link,
                         {m_edits, context.reporter, context.workspace, context.programDirectory}});
  EditorPage* pages[] = {m_preferences, m_global, m_realtime, m_standard, m_user};
  for (int i = 0; i < krv::kPageCount; ++i) {
    m_pages[i] = pages[i];
    m_notebook->AddPage(pages[i], tabs[i].title);
  }

  // What the pages tell each other passes here.
  m_global->Connect({/*globalsChanged=*/[this] { m_user->ShowModeNotice(); },
                     /*editCurves=*/[this] { EditCurves(); }});
  m_realtime->Connect([this] { m_user->ShowModeNotice(); });
  m_user->Connect({/*showCurrentControl=*/[this] { ShowCurrentControl(); },
                   /*showAll=*/
                   [this] {
                     ShowCurrentControl();
                     ShowGlobalParameters();
                   },
                   /*editCurves=*/[this] { EditCurves(); }});
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &EditorPanel::OnPageChanged, this, ID_NOTEBOOK);

  m_notebook->BuildAtStart({/*fill=*/[this](size_t index, wxPanel*) { FillPage(index); },
                            /*builtLate=*/[this](size_t index) { ShowOnPageBuiltLate(index); },
                            /*sizeChanged=*/
                            [this] {
                              if (m_hooks.sizeChanged) m_hooks.sizeChanged();
                            }});
  notebookRow->Add(m_notebook, 0, wxALL, 10);
  top->Add(notebookRow);
  m_bar.Create(this, top);
  SetSizer(top);
  m_notebook->Started();
  // Typing into a field is one undo step until the field loses the focus.
  m_edits.EndTypingOnFocusLoss(this);
  m_user->Sources().LoadPresets();

  m_ctx.editor.inputs.page = krv::PageKindOf(CurrentPage());
  // Nothing of the panel itself is drawn; the paint context validates the damage.
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { wxPaintDC dc(this); });
}

EditorPanel::~EditorPanel() = default;

void EditorPanel::Connect(Hooks hooks) {
  m_hooks = std::move(hooks);
  m_preferences->Connect({m_hooks.runCommand, m_hooks.deviceListOpening});
  m_bar.Connect(m_hooks.runCommand);
}

void EditorPanel::FillPage(size_t index) {
  EditorPage* page = m_pages[index];
  // The page's windows, with the fonts and lengths of its fields (they decide how wide the
  // fields must be).
  page->Build();
  // What a screen reader says for each field: its label, or the name of the list beside
  // its radio button.
  NameFieldsAfterLabels(page);
  for (const auto& [id, name] : kUnlabelledFields)
    if (wxWindow* field = page->FindWindow(id)) SetAccessibleName(field, name);
}

void EditorPanel::ShowOnPageBuiltLate(size_t index) {
  // Its fields part of the undo history's typing rule, and the device state's parts that
  // concern the page (not the menus and the toolbar, which keep theirs, as they must while
  // a transfer runs), then what the editor shows.
  m_edits.EndTypingOnFocusLoss(m_notebook->GetPage(index));
  m_global->EnableOperatingMode(m_global->OperatingModeOn());
  if (m_appliedVersions) ApplyVersionFields(m_appliedVersions->first, m_appliedVersions->second);
  ShowGlobalParameters();
  ShowControlFields();
}

// ---- refreshes ----

uint32_t EditorPanel::CompareSelection() {
  return krv::CompareSelection(m_ctx.library, m_ctx.editor);
}

void EditorPanel::ShowCurrentControl() {
  ApplyDeviceState();
  ShowControlFields();
}

void EditorPanel::ShowControlFields() {
  const krv::EditorState& ed = m_ctx.editor;
  const int control = ed.currentControl;
  if (!krv::IsValidControl(control) || !krv::IsValidGroup(ed.currentGroup)) return;
  const krv::ControlRecord r = krv::RecordAt(m_ctx.library, ed.currentGroup, control);

  const bool several = ed.selection.size() >= 2;
  m_bar.ShowControl(control, several);
  const uint32_t mask = several ? CompareSelection() : krv::kAgreeAll;
  m_bar.ShowGroup(ed.currentGroup);
  const bool groupControl = control >= krv::kFirstGroupControl;
  m_standard->Show(r, mask, groupControl);
  m_user->Show(r, mask, groupControl);

  Refresh(false);
  if (m_hooks.titleChanged) m_hooks.titleChanged();
  m_user->ShowChannelSelector();
}

void EditorPanel::ShowGlobalParameters() {
  m_global->Show();
  m_realtime->Show();
  m_user->ShowModeNotice();
  if (m_hooks.titleChanged) m_hooks.titleChanged();
}

void EditorPanel::ApplyDeviceState() {
  if (m_hooks.deviceStateApplied) m_hooks.deviceStateApplied();
  if (!m_ctx.link.connected && !m_ctx.link.offline) return;
  m_appliedVersions = {m_ctx.editor.firmwareVersion, m_ctx.editor.hardwareVersion};
  ApplyVersionFields(m_appliedVersions->first, m_appliedVersions->second);
  ShowGlobalParameters();
}

void EditorPanel::ApplyVersionFields(const krv::Version& fw, const krv::Version& hw) {
  m_global->ApplyVersions(fw, hw);
  m_realtime->ApplyVersions(fw);
  m_user->ApplyVersions(fw);
}

void EditorPanel::UpdateBusyState() {
  // The buttons, menus and toolbar follow the command states; the transfer closes the
  // library commands, and so does the preferences page.
  if (m_hooks.busyStateChanged) m_hooks.busyStateChanged();
}

void EditorPanel::ShowGlobalsPhase(bool on) {
  if (on) {
    m_pageBeforeGlobals = CurrentPage();
    m_notebook->ChangeSelection(krv::kGlobalPage);
  } else if (m_pageBeforeGlobals >= 0) {
    m_notebook->ChangeSelection(static_cast<size_t>(m_pageBeforeGlobals));
    m_pageBeforeGlobals = -1;
  }
}

void EditorPanel::EditCurves() {
  // The global page's button asks the assignment page's curve even before that page was
  // ever shown.
  BuildPage(krv::kUserPage);
  if (m_hooks.editCurve) m_hooks.editCurve(m_user->CurveToEdit());
}

void EditorPanel::OnPageChanged(wxBookCtrlEvent& event) {
  m_ctx.editor.inputs.page = krv::PageKindOf(event.GetSelection());
  UpdateBusyState();
  m_preferences->ApplyDefaultButton(CurrentPage() == krv::kPreferencesPage);
  event.Skip();
}
