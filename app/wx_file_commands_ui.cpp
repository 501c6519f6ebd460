/*
 * Puts the core's file commands on the toolkit. ChooseFile maps the core's dialog style onto a
 * wxFileDialog and returns an absolute UTF-8 path. SetBusy drives the busy cursor. The refresh
 * calls reach the editor panel, the main frame or the library hook once Attach has set them, and
 * do nothing before that.
 */
#include "app/wx_file_commands_ui.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/krv_main_frame.h"
#include "editor/editor_panel.h"

bool WxFileCommandsUi::ChooseFile(const krv::FileDialogRequest& request, std::string& path) {
  long style = 0;
  switch (request.style) {
    case krv::FileDialogStyle::Open:
      style = wxFD_OPEN;
      break;
    case krv::FileDialogStyle::OpenExisting:
      style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
      break;
    case krv::FileDialogStyle::SaveOverwrite:
      style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
      break;
  }
  wxFileDialog dialog(m_frame, wxString::FromUTF8(request.message),
                      wxString::FromUTF8(request.defaultDirectory), wxEmptyString,
                      wxString::FromUTF8(request.filter), style);
  if (dialog.ShowModal() != wxID_OK) return false;
  // GTK's chooser reports the chosen path only once it was shown; a dialog answered
  // without being shown (a test hook) gives its folder there, and its name apart.
  wxFileName name(dialog.GetPath());
  // A path with no file name, or one that names a directory, holds only the folder, so the name is
  // rebuilt from the dialog's directory and its separate file name.
  if (!name.HasName() || wxDirExists(name.GetFullPath()))
    name.Assign(dialog.GetDirectory(), dialog.GetFilename());
  name.MakeAbsolute();
  path = name.GetFullPath().utf8_string();
  // A path that comes out empty gives the same false as a cancelled dialog.
  return !path.empty();
}

void WxFileCommandsUi::SetBusy(bool busy) {
  // The toolkit nests busy cursors, so each true needs a later false before the normal cursor
  // returns.
  if (busy)
    wxBeginBusyCursor();
  else
    wxEndBusyCursor();
}

void WxFileCommandsUi::ShowFileName() {
  if (m_editor) m_editor->ShowFileName();
}
void WxFileCommandsUi::EnableLibraryButtons() {
  if (m_libraryAccessOpened) m_libraryAccessOpened();
}
void WxFileCommandsUi::UpdateTitle() {
  if (m_frame) m_frame->UpdateTitle();
}
void WxFileCommandsUi::ShowGlobalParameters() {
  if (m_editor) m_editor->ShowGlobalParameters();
}
