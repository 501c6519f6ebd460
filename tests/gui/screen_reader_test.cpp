// What a screen reader gets: every window of the editor read through the accessibility bus
// as an assistive program reads it. A field that takes the keyboard focus and has no name
// is announced as "text" or "combo box" alone: its user cannot tell what it is for.
//
// ctest runs these under a session bus of their own (dbus-run-session), which starts the
// accessibility bus when the toolkit asks for it.

#include <gtk/gtk.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <functional>
#include <set>

#include "app/command_ids.h"
#include "dialogs/group_range_warning.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "dialogs/user_curves_edition.h"
#include "model/reporter.h"
#include "tests/gui/accessible_tree.h"
#include "tests/gui/gui_test_support.h"

namespace {

std::string Dump(const AccessibleNode& tree) {
  std::string text;
  for (const AccessibleNode* n : tree.FindAll([](const AccessibleNode&) { return true; }))
    text += n->path + (n->focusable ? " (focusable)" : "") + "\n";
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// Runs `action` from inside the modal loop of the next dialog shown, once it is on screen.
// A dialog the action left open is closed a few seconds later, so that a failure does not
// hang the run.
class InsideModal : public wxTimer {
 public:
  explicit InsideModal(std::function<void()> action) : m_action(std::move(action)) { Start(50); }
  void Notify() override {
    ++m_ticks;
    // A few ticks: the dialog is shown and drawn (a native message box is no wx window to
    // ask whether it is).
    if (m_ticks == 6) {
      m_action();
      done = true;
    } else if (m_ticks > 60) {
      Stop();
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal()) d->EndModal(wxID_CANCEL);
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
          gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
      g_list_free(windows);
    }
  }
  bool done = false;

 private:
  std::function<void()> m_action;
  int m_ticks = 0;
};

class ScreenReader : public EditorSession {
 protected:
  void SetUp() override {
    const std::string why = accessibility::Unavailable();
    if (why.empty()) return;
    if (getenv("KRV_NEED_ACCESSIBILITY")) FAIL() << "no accessibility bus: " << why;
    GTEST_SKIP() << "no accessibility bus: " << why;
  }

  void StartConnected() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
    ASSERT_TRUE(App().Link().connected);
    Command(ID_LOAD_DEFAULT);
    Pump();
  }

  std::string MainTitle() { return Frame()->GetTitle().utf8_string(); }

  // The window read whole, or a failure that names the windows there are.
  AccessibleNode Window(const std::string& name) {
    std::optional<AccessibleNode> window;
    window = accessibility::ReadWindow(name);
    if (!window) {
      ADD_FAILURE() << "no window '" << name << "' on the accessibility bus; there are:\n"
                    << Lines(accessibility::WindowNames());
      return AccessibleNode();
    }
    return *window;
  }

  // The window's focusable fields without a name, collected under the window's label.
  void CollectUnnamed(const std::string& label, const AccessibleNode& window) {
    for (const std::string& field : accessibility::UnnamedFields(window))
      if (m_unnamedPaths.insert(field).second) m_unnamed.push_back(label + ": " + field);
    ++m_windowsRead;
  }

  std::vector<std::string> m_unnamed;
  std::set<std::string> m_unnamedPaths;
  int m_windowsRead = 0;
};

// Every window of the editor, each page of the main window shown in turn, read through the
// bus: every field that takes the focus has a name.
TEST_F(ScreenReader, EveryFieldOfEveryWindowHasAName) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());

  wxNotebook* pages = Editor()->Notebook();
  for (size_t p = 0; p < pages->GetPageCount(); ++p) {
    pages->SetSelection(p);
    WaitForFrame(Frame());
    const AccessibleNode main = Window(MainTitle());
    // The page's tab is there, by its title, and is the one selected.
    wxString tab = pages->GetPageText(p);
    tab.Replace("&&", "&");
    const std::string title = tab.utf8_string();
    EXPECT_NE(
        main.Find([&](const AccessibleNode& n) { return n.role == "page tab" && n.name == title; }),
        nullptr)
        << title;
    CollectUnnamed("main window, page '" + title + "'", main);
  }

  // The MIDI monitor, the user curves editor and Learn, each shown as the user shows them.
  Command(ID_MIDI_MONITOR);
  WaitForFrame(App().MadeMonitor());
  CollectUnnamed("MIDI monitor", Window(MidiMonitorWindow::kTitle));
  App().MadeMonitor()->Close();

  App().UserCurves()->ShowCurve(0);
  WaitForFrame(App().UserCurves());
  CollectUnnamed("user curves", Window(App().UserCurves()->GetTitle().utf8_string()));
  App().UserCurves()->Hide();

  Command(ID_LEARN);
  ASSERT_NE(App().MadeLearnDialog(), nullptr);
  WaitForFrame(App().MadeLearnDialog());
  CollectUnnamed("Learn", Window(LearnDialog::kTitle));
  ASSERT_TRUE(accessibility::PressButton(LearnDialog::kTitle, "Cancel"));
  Pump();
  EXPECT_FALSE(App().MadeLearnDialog()->IsShown()) << "Cancel pressed through the bus";

  // The modal ones: read from inside their modal loops, then answered through the bus.
  Grouprangewarning* warning = App().GroupWarning();
  const std::string warningTitle = warning->GetTitle().utf8_string();
  InsideModal readWarning([&] {
    const AccessibleNode tree = Window(warningTitle);
    CollectUnnamed("group range warning", tree);
    EXPECT_TRUE(accessibility::PressButton(warningTitle, "Ok")) << Dump(tree);
  });
  warning->ShowGroupRangeWarning(true, true, 2, 5);
  EXPECT_TRUE(readWarning.done);

  krv::MessageAnswer answer = krv::MessageAnswer::Ok;
  InsideModal readBox([&] {
    // GTK names a message box after its kind, as a reader announces it, not its caption.
    CollectUnnamed("message box", Window("Question"));
    EXPECT_TRUE(accessibility::PressButton("Question", "Cancel"));
  });
  answer = App().Reporter().Report(
      krv::Message(krv::MessageKind::Question, "Save the changes first?", krv::kInfoCaption,
                   krv::MessageButtons::SaveDiscardCancel, krv::MessageIcon::Question));
  EXPECT_TRUE(readBox.done);
  EXPECT_EQ(answer, krv::MessageAnswer::Cancel) << "Cancel pressed through the bus";

  EXPECT_EQ(m_windowsRead, static_cast<int>(pages->GetPageCount()) + 5);
  EXPECT_TRUE(m_unnamed.empty()) << m_unnamed.size() << " fields without a name:\n"
                                 << Lines(m_unnamed);
}

}  // namespace
