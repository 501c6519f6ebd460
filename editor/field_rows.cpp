/*
 * Keeps page widgets and the library in step through tables of rows. Bind hooks each row's change
 * event to the page by window id, so it can run before the widgets exist. FindWindows later fills
 * the per-row window pointers, which stay null until the page is built. Show copies library values
 * into those windows, EnableFor sets each window's enabled state from the firmware version, and
 * OnChange writes what the user picked back through LibraryEdits.
 */
#include "editor/field_rows.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include "editor/field_display.h"
#include "editor/page_widgets.h"
#include "editor/theme_colours.h"

namespace {

// The change event of a kind of widget, bound to `handler` for the window `id`.
template <class Handler>
void BindChange(wxEvtHandler& to, FieldKind kind, int id, Handler handler) {
  // Bound on the page rather than on the widget: command events rise to the parent, so the handler
  // catches the event of whichever child carries `id`, built now or later.
  switch (kind) {
    case FieldKind::Check:
      to.Bind(wxEVT_CHECKBOX, handler, id);
      return;
    case FieldKind::Choice:
      to.Bind(wxEVT_CHOICE, handler, id);
      return;
    case FieldKind::Radio:
      to.Bind(wxEVT_RADIOBOX, handler, id);
      return;
    case FieldKind::Combo:
      to.Bind(wxEVT_COMBOBOX, handler, id);
      return;
    case FieldKind::Spin:
      to.Bind(wxEVT_SPINCTRL, handler, id);
      return;
  }
}

}  // namespace

// The static casts rely on the row's kind matching the widget the page created for that id.
// Choice, Radio and Combo all reach the item-list overload, which selects nothing for an index
// outside the entries.
void ShowField(wxWindow* window, FieldKind kind, int value) {
  if (!window) return;
  switch (kind) {
    case FieldKind::Check:
      ShowValue(static_cast<wxCheckBox*>(window), value != 0);
      return;
    case FieldKind::Spin:
      ShowValue(static_cast<wxSpinCtrl*>(window), value);
      return;
    case FieldKind::Choice:
      ShowValue(static_cast<wxChoice*>(window), value);
      return;
    case FieldKind::Radio:
      ShowValue(static_cast<wxRadioBox*>(window), value);
      return;
    case FieldKind::Combo:
      ShowValue(static_cast<wxComboBox*>(window), value);
      return;
  }
}

bool PaintAgreement(bool agree, std::initializer_list<wxWindow*> windows) {
  for (wxWindow* w : windows) {
    if (!w) continue;
    // The colours come from the background the window is drawn on, so agreement stays readable on
    // every theme. A window already in the wanted colour is not repainted.
    const AgreementColours pair = AgreementColoursOn(DrawnOn(w));
    const wxColour& colour = agree ? pair.agree : pair.differ;
    if (w->GetForegroundColour() != colour) {
      SetTextColour(w, colour);
      w->Refresh();
    }
  }
  return agree;
}

// ---- global rows ----

GlobalRowSet::GlobalRowSet(const std::vector<GlobalRow>& rows, const LibraryEdits& edits)
    : m_rows(rows), m_edits(edits), m_windows(rows.size(), nullptr) {}

void GlobalRowSet::Bind(wxWindow& page, std::function<void()> changed) {
  m_changed = std::move(changed);
  for (size_t i = 0; i < m_rows.size(); ++i)
    BindChange(page, m_rows[i].kind, m_rows[i].id,
               [this, i](wxCommandEvent& e) { OnChange(i, e); });
}

void GlobalRowSet::FindWindows(wxWindow& page) {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (wxWindow* w = page.FindWindow(m_rows[i].id)) m_windows[i] = w;
}

// A row the current firmware does not store is left showing whatever it had; it is neither cleared
// nor disabled here.
void GlobalRowSet::Show() const {
  const krv::GlobalParameters& g = m_edits.library().globals;
  const krv::Version fw = m_edits.editor().firmwareVersion;
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].storedIf(fw)) ShowField(m_windows[i], m_rows[i].kind, m_rows[i].get(g, fw));
}

void GlobalRowSet::EnableFor(krv::Version fw) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].enabledIf) SetEnabled(m_windows[i], m_rows[i].enabledIf(fw));
}

void GlobalRowSet::OnChange(size_t index, wxCommandEvent& event) {
  event.Skip();
  const GlobalRow& row = m_rows[index];
  const krv::Version fw = m_edits.editor().firmwareVersion;
  const int value = event.GetInt();
  // A negative value, or a field this firmware does not store, writes nothing and skips `changed`.
  if (value < 0 || !row.storedIf(fw)) return;
  m_edits.ChangeGlobals(row.undo,
                        [&row, fw, value](krv::GlobalParameters& g) { row.set(g, fw, value); });
  if (m_changed) m_changed();
}

// ---- record rows ----

RecordRowSet::RecordRowSet(const std::vector<RecordRow>& rows, const LibraryEdits& edits)
    : m_rows(rows),
      m_edits(edits),
      m_windows(rows.size(), nullptr),
      m_labels(rows.size(), nullptr) {}

void RecordRowSet::Bind(wxWindow& page, Hooks hooks) {
  m_hooks = std::move(hooks);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    BindChange(page, m_rows[i].kind, m_rows[i].id,
               [this, i](wxCommandEvent& e) { OnChange(i, e); });
    // A spin thus has two handlers: the spin event for arrow steps and a text event for typing.
    if (m_rows[i].kind == FieldKind::Spin)
      // A typed number takes effect at once, as a step of the arrows would.
      page.Bind(
          wxEVT_TEXT,
          [this, i](wxCommandEvent& e) {
            e.Skip();
            // Show's own SetValue can raise text events; without this guard, showing a control
            // would write it straight back into every selected record.
            if (m_showing) return;
            if (auto* spin = wxDynamicCast(m_windows[i], wxSpinCtrl)) {
              // The typed number is wrapped as a spin event, so typing and stepping share one path
              // through OnChange.
              wxCommandEvent typed(wxEVT_SPINCTRL, e.GetId());
              typed.SetInt(spin->GetValue());
              OnChange(i, typed);
            }
          },
          m_rows[i].id);
  }
}

size_t RecordRowSet::IndexOf(int id) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].id == id) return i;
  // An index equal to the row count means "no such id": SetLabel then does nothing, and Window and
  // LabelOf return null.
  return m_rows.size();
}

void RecordRowSet::SetLabel(int id, wxStaticText* label) {
  if (const size_t i = IndexOf(id); i < m_rows.size()) m_labels[i] = label;
}

wxWindow* RecordRowSet::Window(int id) const {
  const size_t i = IndexOf(id);
  return i < m_rows.size() ? m_windows[i] : nullptr;
}

wxStaticText* RecordRowSet::LabelOf(int id) const {
  const size_t i = IndexOf(id);
  return i < m_rows.size() ? m_labels[i] : nullptr;
}

void RecordRowSet::FindWindows(wxWindow& page) {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (wxWindow* w = page.FindWindow(m_rows[i].id)) {
      m_windows[i] = w;
      // Decimal digits only in the spins' text parts.
      if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) TakeDigitsOnly(spin);
    }
}

void RecordRowSet::Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl) {
  m_showing = true;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const RecordRow& row = m_rows[i];
    wxWindow* window = m_windows[i];
    // For a non-group control the field is disabled and neither painted nor given a value.
    if (row.groupOnly) {
      // Control numbers 0 to 4 have none of these values.
      SetEnabled(window, groupControl);
      if (!groupControl) continue;
    }
    // Rows drawn as OwnStep get neither colour nor value from this loop.
    if (row.drawn == Drawn::OwnStep) continue;
    wxWindow* field = row.drawn == Drawn::LabelAndField ? window : nullptr;
    // The value is shown only when every selected control agrees. When they differ, the label (and
    // the field, for LabelAndField) turns to the differing colour and the widget keeps its
    // previous value.
    if (PaintAgreement(krv::Agrees(mask, row.bit), {m_labels[i], field}))
      ShowField(window, row.kind, row.get(r));
  }
  m_showing = false;
}

void RecordRowSet::EnableFor(krv::Version fw) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].enabledIf) SetEnabled(m_windows[i], m_rows[i].enabledIf(fw));
}

void RecordRowSet::OnChange(size_t index, wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  const RecordRow& row = m_rows[index];
  const int value = event.GetInt();
  if (value < 0) return;
  // When the hook returns false, or there is none, the row's setter runs on each selected record.
  // `after` runs in both cases.
  if (!m_hooks.change || !m_hooks.change(row.id, value))
    m_edits.ChangeSelection(row.undo,
                            [&row, value](krv::ControlRecord& r, int) { row.set(r, value); });
  if (m_hooks.after) m_hooks.after(row.id, value);
}
