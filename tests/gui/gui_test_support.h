#pragma once
// Runs the real editor inside the test process: start-up, events sent to the real
// windows, modal dialogs answered through wxTEST_DIALOG, and a settings store in a
// temporary home directory.

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/wx.h>

#include <map>
#include <string>
#include <vector>

// Unmet or unexpected dialogs fail the running test instead of asserting.
#include <wx/testing.h>
class GTestModalHook : public wxTestingModalHook {
 public:
  GTestModalHook(const char* file, int line, const char* func)
      : wxTestingModalHook(file, line, func) {}

 protected:
  void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

// A message box with this text and caption, answered with `answer`; an optional one
// may also not appear.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
 public:
  enum Presence { Required, Optional };
  ExpectMessage(const wxString& text, const wxString& caption, int answer = wxID_OK,
                Presence presence = Required)
      : m_text(text), m_caption(caption), m_answer(answer) {
    m_isOptional = presence == Optional;
  }

 protected:
  int OnInvoked(wxMessageDialog* dlg) const override {
    if (m_text.EndsWith("*"))  // a text ending in "*" matches by its beginning
      EXPECT_TRUE(dlg->GetMessage().StartsWith(m_text.substr(0, m_text.size() - 1)))
          << dlg->GetMessage().utf8_string();
    else
      EXPECT_EQ(dlg->GetMessage().utf8_string(), m_text.utf8_string());
    EXPECT_EQ(dlg->GetCaption().utf8_string(), m_caption.utf8_string());
    return m_answer;
  }

 private:
  wxString m_text, m_caption;
  int m_answer;
};

// A file dialog with this message, filter and style bits; answered with `path`, or
// cancelled when `path` is empty.
class ExpectFile : public wxExpectModalBase<wxFileDialog> {
 public:
  ExpectFile(const wxString& message, const wxString& filter, long style, const wxString& path)
      : m_message(message), m_filter(filter), m_style(style), m_path(path) {}

 protected:
  int OnInvoked(wxFileDialog* dlg) const override {
    EXPECT_EQ(dlg->GetMessage().utf8_string(), m_message.utf8_string());
    EXPECT_EQ(dlg->GetWildcard().utf8_string(), m_filter.utf8_string());
    EXPECT_EQ(dlg->GetWindowStyle() &
                  (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_FILE_MUST_EXIST),
              m_style);
    if (m_path.empty()) return wxID_CANCEL;
    dlg->SetPath(m_path);
    return wxID_OK;
  }

 private:
  wxString m_message, m_filter;
  long m_style;
  wxString m_path;
};

// The settings store's file in the test home directory.
std::string SettingsFile();
// Writes keys into the store before a start (numbers as numbers, texts as texts).
void StoreSettings(const std::map<std::string, long>& numbers,
                   const std::map<std::string, std::string>& texts = {});
long StoredNumber(const std::string& key, long fallback);
// A fresh directory for the files of one test.
std::string TempDir();
// Lets the toolkit handle what is pending (repaints, deletions).
void Pump();
