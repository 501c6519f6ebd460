/*
 * Builds a modal reminder with the notes text, a check box that turns it off and an Ok button,
 * stacked in one vertical sizer. ShowGroupRangeWarning asks krv::GroupRangeWarningNotes for the
 * text, grows the dialog to fit it and runs it modally. OnOk is the only reader of the check box:
 * it clears m_ctx.groupWarningEnabled and writes the setting, so later calls return at once.
 * Leaving by Escape or the close box skips OnOk and keeps the reminder on.
 */
#include "dialogs/group_range_warning_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/iconbndl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/close_on_escape.h"
#include "images/image_table.h"
#include "model/group_range_notes.h"
#include "model/startup_settings.h"

// clang-format off
wxBEGIN_EVENT_TABLE(GroupRangeWarningDialog, wxDialog)
  EVT_BUTTON(ID_GROUP_WARNING_OK, GroupRangeWarningDialog::OnOk)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

constexpr int kWidth = 330;
constexpr int kBaseHeight = 140;
constexpr int kNotesWrap = 315;

}  // namespace

GroupRangeWarningDialog::GroupRangeWarningDialog(wxWindow* parent, WindowContext& context,
                                                 wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP),
      m_ctx(context) {
  const wxBitmapBundle picture = GetImageBundleByName("warning_ico.gif");
  if (picture.IsOk()) {
    wxIconBundle icons;
    // Two sizes, the bundle's default and twice it, let the system pick a sharper icon on a dense
    // screen; a missing picture leaves the default icon.
    for (const wxSize size : {picture.GetDefaultSize(), picture.GetDefaultSize() * 2}) {
      wxIcon icon;
      icon.CopyFromBitmap(picture.GetBitmap(size));
      icons.AddIcon(icon);
    }
    SetIcons(icons);
  }

  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  m_notes = new wxStaticText(this, wxID_STATIC, "-");
  // A first wrap for the placeholder; each showing wraps the real notes again at kNotesWrap.
  m_notes->Wrap(260);
  top->Add(m_notes, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 8);
  m_disable = new wxCheckBox(this, ID_GROUP_WARNING_DISABLE, "Disable this warning");
  m_disable->SetValue(false);
  m_disable->SetToolTip("Check this option to disable group range warning");
  m_disable->SetHelpText("Check this option to disable group range warning");
  top->Add(m_disable, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_ok = new wxButton(this, ID_GROUP_WARNING_OK, "Ok");
  m_ok->SetDefault();
  // Enter acknowledges the warning as Ok does, Escape closes it as the close box does.
  CloseOnEscape(this);
  top->Add(m_ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  SetSizer(top);
  Centre();
}

void GroupRangeWarningDialog::ShowGroupRangeWarning(bool ignoreMidi, bool ignoreLcd, int firstGroup,
                                                    int lastGroup) {
  if (!m_ctx.groupWarningEnabled) return;
  const krv::GroupRangeNotes notes =
      krv::GroupRangeWarningNotes(ignoreMidi, ignoreLcd, firstGroup, lastGroup);
  // An empty text means these preferences skip nothing, so no dialog appears.
  if (notes.text.empty()) return;
  m_notes->SetLabel(wxString::FromUTF8(notes.text));
  m_notes->Wrap(kNotesWrap);
  // 30 pixels per note; where the toolkit's font needs more, the dialog grows downwards
  // so that every line, the check box and the button stay visible.
  wxSize size(kWidth, kBaseHeight + notes.extraHeight);
  Layout();
  // The sizer's least size is converted to a window size, caption and borders included. With an
  // extraHeight of 60, 140 + 60 = 200 is kept unless the sizer needs more, say 230.
  const wxSize needed = ClientToWindowSize(GetSizer()->GetMinSize());
  size.y = std::max(size.y, needed.y);
  SetSize(wxRect(GetPosition(), size));
  // Laid out again so the children fill the new size.
  Layout();
  ShowModal();
}

void GroupRangeWarningDialog::OnOk(wxCommandEvent&) {
  if (m_disable->GetValue()) {
    m_ctx.groupWarningEnabled = false;
    krv::WriteFlag(m_ctx.settings, krv::key::kGroupWarning, false);
  }
  // The modal result is the dialog's own id, not wxID_OK.
  EndModal(GetId());
}
