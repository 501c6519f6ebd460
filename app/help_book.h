#pragma once
// The help book: a zip archive of HTML pages, in the current directory, else next to the
// executable, read at the first Help (it is a third of the start-up time otherwise, and
// nothing shows it before).

#include <wx/string.h>

class wxHtmlHelpController;

class HelpBook {
 public:
  explicit HelpBook(const wxString& programDirectory);
  ~HelpBook();
  HelpBook(const HelpBook&) = delete;
  HelpBook& operator=(const HelpBook&) = delete;

  wxString Path() const;
  // Opens the help window on the book's contents.
  void Show();
  wxHtmlHelpController* Controller() const { return m_help; }

 private:
  wxString m_programDirectory;
  wxHtmlHelpController* m_help = nullptr;
  bool m_bookAdded = false;
};
