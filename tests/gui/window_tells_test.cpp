// What the main window shows of what it does: the status line at the end of a command,
// the front panel's LCD, and the user-mode page's line about the operating mode.

#include <wx/dcmemory.h>
#include <wx/statusbr.h>

#include <fstream>

#include "base/command_ids.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "model/global_fields.h"
#include "model/status_texts.h"
#include "panel/krv_view.h"
#include "tests/gui/gui_test_support.h"

namespace {

class WindowTells : public EditorSession {
 protected:
  void StartConnected() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    ASSERT_TRUE(App().Link().connected);
    Command(ID_LOAD_DEFAULT);
    Pump();
  }
  std::string Status() {
    wxStatusBar* bar = Frame()->GetStatusBar();
    return bar ? bar->GetStatusText().utf8_string() : std::string("(no status line)");
  }
  // The LCD as the view draws it now.
  wxImage Lcd() {
    App().View()->RefreshLcd();
    return Glass();
  }
  // The LCD as it is on the screen, redrawn only if something asked for it.
  wxImage Glass() {
    KRVView* view = App().View();
    view->Update();
    WaitForFrame(view);
    const wxRect r = view->LcdRect();
    const double scale = view->GetContentScaleFactor();
    wxBitmap shot(wxRound(r.width * scale), wxRound(r.height * scale));
    wxMemoryDC memory(shot);
    wxClientDC screen(view);
    memory.StretchBlit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, r.x, r.y, r.width,
                       r.height);
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
  }
  static bool Same(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
  }
};

TEST_F(WindowTells, CommandsSayHowTheyEndedInTheStatusLine) {
  StartConnected();
  Command(ID_CHECK_ALL);
  EXPECT_EQ(Status(), krv::NoProblemStatus(krv::kCheckAllCommand));
  const std::string path = TempDir() + "/told.krv";
  wxTEST_DIALOG(Command(wxID_SAVEAS), ExpectFile("Save KRV library File", "KRV files (*.krv)|*.krv",
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path));
  EXPECT_EQ(Status(), "Saved " + path);
  Command(ID_DOWNLOAD_CURRENT);
  EXPECT_EQ(Status().rfind("Download selected: 1 record and 1 LCD text sent in ", 0), 0u)
      << Status();
}

// The picture's LCD shows the current control's text and its group's name, as they are
// in the library at the moment it is drawn.
TEST_F(WindowTells, TheLcdShowsTheCurrentControlsTextAndGroup) {
  StartConnected();
  krv::Library& lib = App().Library();
  krv::EditorState& ed = App().EditorState();
  ed.currentGroup = 2;
  ed.currentControl = 8;
  ed.selection = {8};
  krv::LcdTextAt(lib, 2, 8) = "Cutoff";
  const wxImage cutoff = Lcd();
  krv::LcdTextAt(lib, 2, 8) = "Resonance";
  const wxImage resonance = Lcd();
  EXPECT_FALSE(Same(cutoff, resonance)) << "the text is drawn from the library";
  krv::LcdTextAt(lib, 2, 8) = "Cutoff";
  EXPECT_TRUE(Same(Lcd(), cutoff)) << "the same text, the same picture";
  lib.groupNames[2] = "Strings";
  EXPECT_FALSE(Same(Lcd(), cutoff)) << "the group's name is drawn";
}

// The LCD's font is made after the window's first idle moment, and the glass is drawn
// again with it: the group's name of a library opened at start shows without anything
// else redrawing the picture.
TEST_F(WindowTells, TheLcdShowsTheStartingLibrarysGroupNameOnceTheWindowIsUp) {
  const std::string path = TempDir() + "/named.krv";
  {
    krv::Library lib;
    krv::EditorState ed;
    krv::LoadDefault(lib, ed);
    for (std::string& name : lib.groupNames) name = "Strings";
    const std::vector<uint8_t> image = krv::SerializeLibrary(lib);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  wxTEST_DIALOG(Start({path}), NoDialog());
  const wxImage shown = Glass();
  krv::Library& lib = App().Library();
  const krv::EditorState& ed = App().EditorState();
  lib.groupNames[ed.currentGroup] = "";
  krv::LcdTextAt(lib, ed.currentGroup, ed.currentControl) = "";
  EXPECT_FALSE(Same(shown, Lcd())) << "the name was drawn once the font was there";
}

// On the user-mode page a library in Standard mode says that the device ignores the page,
// and its button switches the mode to User in one undo step.
TEST_F(WindowTells, TheUserPageSaysWhenTheModeIgnoresItAndSwitchesIt) {
  StartConnected();
  Editor()->Notebook()->SetSelection(krv::kUserPage);
  Pump();
  krv::Library& lib = App().Library();
  const krv::Version fw = App().EditorState().firmwareVersion;
  krv::SetOperatingModeIndex(lib.globals, fw, 0);  // Standard
  Editor()->ShowCurrentControl();
  auto* notice = Find<wxStaticText>(ID_MODE_NOTICE);
  auto* button = Find<wxButton>(ID_SWITCH_TO_USER_MODE);
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(notice->IsShown());
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ(notice->GetLabel().utf8_string(), krv::UserAssignmentIgnoredNotice(lib.globals, fw));
  // The whole line can be read.
  EXPECT_GE(notice->GetSize().x, notice->GetTextExtent(notice->GetLabel()).x);

  App().EditorState().undo.MarkSaved(lib);
  const size_t steps = App().EditorState().undo.UndoCount();
  Click(ID_SWITCH_TO_USER_MODE);
  Pump();
  EXPECT_EQ(krv::UserAssignmentIgnoredNotice(lib.globals, fw), "");
  EXPECT_FALSE(notice->IsShown());
  EXPECT_FALSE(button->IsShown());
  EXPECT_TRUE(App().EditorState().Modified());
  EXPECT_EQ(App().EditorState().undo.UndoCount(), steps + 1);
  EXPECT_TRUE(Frame()->GetTitle().EndsWith(" *") || App().Files().libraryFileName.empty());

  Command(wxID_UNDO);
  Pump();
  EXPECT_TRUE(notice->IsShown());
}

}  // namespace
