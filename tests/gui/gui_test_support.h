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

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "editor/editor_panel.h"
#include "editor/notebook_size_cache.h"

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

// No dialog at all: one that appears fails the test and is cancelled.
class NoDialog : public wxExpectModalBase<wxDialog> {
 public:
  NoDialog() { m_isOptional = true; }

 protected:
  int OnInvoked(wxDialog* dlg) const override {
    const auto* box = dynamic_cast<wxMessageDialog*>(dlg);
    ADD_FAILURE() << "unexpected dialog: "
                  << (box ? box->GetMessage() : dlg->GetTitle()).utf8_string();
    return wxID_CANCEL;
  }
};

// A file dialog with this message, filter and style bits (and, when `directory` is given,
// starting in that folder); answered with `path`, or cancelled when `path` is empty.
class ExpectFile : public wxExpectModalBase<wxFileDialog> {
 public:
  ExpectFile(const wxString& message, const wxString& filter, long style, const wxString& path,
             const wxString& directory = wxString())
      : m_message(message),
        m_filter(filter),
        m_style(style),
        m_path(path),
        m_directory(directory) {}

 protected:
  int OnInvoked(wxFileDialog* dlg) const override {
    EXPECT_EQ(dlg->GetMessage().utf8_string(), m_message.utf8_string());
    if (!m_directory.empty()) {
      EXPECT_EQ(dlg->GetDirectory().utf8_string(), m_directory.utf8_string());
    }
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
  wxString m_directory;
};

// The settings store's file in the test home directory.
std::string SettingsFile();
// Waits until the running editor's settings file holds every change it made.
void FlushSettings();
// Writes keys into the store before a start (numbers as numbers, texts as texts).
void StoreSettings(const std::map<std::string, long>& numbers,
                   const std::map<std::string, std::string>& texts = {});
long StoredNumber(const std::string& key, long fallback);
// A fresh directory for the files of one test.
std::string TempDir();
// Lets the toolkit handle what is pending (repaints, deletions).
void Pump();
// The warnings logged while it lives: the active log target meanwhile.
class LoggedWarnings {
 public:
  LoggedWarnings() : m_previous(wxLog::SetActiveTarget(&m_log)) {}
  ~LoggedWarnings() {
    wxLog::FlushActive();
    wxLog::SetActiveTarget(m_previous);
  }
  const std::vector<wxString>& Texts() {
    wxLog::FlushActive();
    return m_log.warnings;
  }

 private:
  struct Capture : wxLog {
    std::vector<wxString> warnings;
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
      if (level == wxLOG_Warning) warnings.push_back(text);
    }
  };
  Capture m_log;
  wxLog* m_previous;
};

// Runs the event loop while a device operation runs beside the window (Connect, a transfer):
// what it posts, a question included, reaches the window meanwhile. At most a minute.
void FinishTransfers();

// Runs the event loop until GTK has drawn `window`'s top-level window once more: styles a
// change left pending (a font of windows just shown) are in force, and laid out, as they
// are when the user sees the window. At most half a second.
void WaitForFrame(wxWindow* window);

// A test with the real program started: the frame, the front panel and the editor, with
// the events its windows receive from a user.
class EditorSession : public testing::Test {
 protected:
  void TearDown() override {
    Stop();
    if (wxFileExists(SettingsFile())) wxRemoveFile(SettingsFile());
    // Every test starts as a first run, every page built at once, unless it stores a size.
    if (wxFileExists(NotebookSizeCache::Path())) wxRemoveFile(NotebookSizeCache::Path());
    // Every test starts with a fresh emulator, as it did before the emulator kept its memory.
    if (const char* memory = getenv("KRV_EMULATOR_MEMORY"); memory && wxFileExists(memory))
      wxRemoveFile(memory);
  }

  KRVApp& App() { return wxGetApp(); }
  KRVMainFrame* Frame() { return App().Frame(); }
  EditorPanel* Editor() { return App().Editor(); }

  void Start(std::vector<wxString> args = {}) {
    args.insert(args.begin(), "krv-editor");
    App().Startup(args);
    m_started = true;
    Pump();
  }

  void Stop() {
    if (!m_started) return;
    if (KRVMainFrame* f = Frame(); f && !wxTheApp->IsScheduledForDestruction(f)) f->Destroy();
    Pump();
    App().Shutdown();
    m_started = false;
  }

  // A menu or toolbar command as the frame receives it.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->GetEventHandler()->ProcessEvent(event);
    FinishTransfers();
  }

  template <class T>
  T* Find(int id) {
    return wxDynamicCast(wxWindow::FindWindowById(id, Editor()), T);
  }

  void Click(int buttonId) {
    wxWindow* button = wxWindow::FindWindowById(buttonId, Editor());
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, buttonId);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    FinishTransfers();
  }

  void Click(int checkBoxId, bool on) {
    wxCheckBox* box = Find<wxCheckBox>(checkBoxId);
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, checkBoxId);
    event.SetInt(on);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
  }

  void SelectGroup(int group) {
    wxComboBox* combo = Frame()->GroupSelector();
    combo->SetSelection(group);
    wxCommandEvent event(wxEVT_COMBOBOX, ID_GROUP_SELECTOR);
    event.SetInt(group);
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
  }

  bool m_started = false;
};
