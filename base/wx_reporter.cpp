/*
 * Shows a core message in a modal wxMessageDialog centred on the parent window. The core's button
 * set and icon become style flags, and the button pressed becomes the core's answer.
 */
#include "base/wx_reporter.h"

#include <wx/msgdlg.h>

krv::MessageAnswer WxReporter::Report(const krv::Message& message) {
  long style = wxCENTRE;
  switch (message.buttons) {
    case krv::MessageButtons::Ok:
      style |= wxOK;
      break;
    case krv::MessageButtons::OkCancel:
      style |= wxOK | wxCANCEL;
      break;
    case krv::MessageButtons::YesNo:
      style |= wxYES_NO;
      break;
    case krv::MessageButtons::YesNoCancel:
    // SaveDiscardCancel reuses the Yes/No/Cancel buttons, relabelled below, so Save answers Yes
    // and Discard answers No.
    case krv::MessageButtons::SaveDiscardCancel:
      style |= wxYES_NO | wxCANCEL;
      break;
  }
  switch (message.icon) {
    case krv::MessageIcon::None:
      break;
    case krv::MessageIcon::Information:
      style |= wxICON_INFORMATION;
      break;
    case krv::MessageIcon::Warning:
      style |= wxICON_WARNING;
      break;
    case krv::MessageIcon::Error:
      style |= wxICON_ERROR;
      break;
    case krv::MessageIcon::Question:
      style |= wxICON_QUESTION;
      break;
  }
  wxMessageDialog dialog(m_parent, wxString::FromUTF8(message.text),
                         wxString::FromUTF8(message.caption), style);
  // The buttons say what they do: "Save" saves, "Discard" drops the changes.
  if (message.buttons == krv::MessageButtons::SaveDiscardCancel)
    dialog.SetYesNoCancelLabels("&Save", "&Discard", wxID_CANCEL);
  // wxID_OK and any other result fall to Ok; for example, the Ok-only box answers Ok.
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return krv::MessageAnswer::Yes;
    case wxID_NO:
      return krv::MessageAnswer::No;
    case wxID_CANCEL:
      return krv::MessageAnswer::Cancel;
    default:
      return krv::MessageAnswer::Ok;
  }
}
