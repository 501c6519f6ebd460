#include "app/help_book.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/log.h>

#ifndef KRV_HELP_BOOK
#error "KRV_HELP_BOOK names the help book the build makes"
#endif

namespace {
const char kHelpBook[] = KRV_HELP_BOOK;
}

HelpBook::HelpBook(const wxString& programDirectory) : m_programDirectory(programDirectory) {
  // The help book is a zip archive; the toolkit's own configuration object is made here
  // so that it is named after the vendor and application names.
  static bool handlersInstalled = false;
  if (!handlersInstalled) {
    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxZipFSHandler);
    handlersInstalled = true;
  }
  wxTheApp->SetVendorName("Quillane");
  wxTheApp->SetAppName("Korvane Configuration software Help");
  wxConfigBase::Get();
  m_help = new wxHtmlHelpController(wxHF_DEFAULT_STYLE);
}

HelpBook::~HelpBook() {
  // The help window tells its controller when it is deleted. Deleted by the controller,
  // it would only be scheduled for the next idle time, when the controller is gone, and
  // would write into freed memory; so it goes first, while the controller still exists.
  delete m_help->GetFrame();
  delete m_help;
}

wxString HelpBook::Path() const {
  // Named relative to the current directory as the book always was; when the editor is
  // started elsewhere the copy next to the executable is used.
  if (wxFileName::FileExists(kHelpBook)) return kHelpBook;
  return wxFileName(m_programDirectory, kHelpBook).GetFullPath();
}

void HelpBook::Show() {
  if (!m_bookAdded) {
    // Whether the book could be added is not checked: Help then shows nothing.
    wxLogNull quiet;  // and no log window pops up
    m_help->AddBook(wxFileName(Path()), false);
    m_bookAdded = true;
    // The help window keeps its size and divider in the settings; until the user has
    // set them, the contents pane is wide enough for the book's page titles, which the
    // toolkit's default divider cuts.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
      const wxString root = "/wxWindows/wxHtmlHelpController/";
      if (!config->Exists(root + "hcSashPos")) {
        config->Write(root + "hcSashPos", 340L);
        config->Write(root + "hcW", 860L);
        config->Write(root + "hcH", 520L);
      }
    }
  }
  m_help->DisplayContents();
}
