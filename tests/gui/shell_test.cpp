// The application shell with the real frame: start-up and settings, command states, the
// title, the clipboard commands, Exit and the command line.

#include <sys/stat.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/editor_command_line.h"
#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "device/device_image.h"
#include "device/emulator.h"
#include "device/emulator_memory.h"
#include "device/midi_devices.h"
#include "editor/editor_panel.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "model/global_fields.h"
#include "model/library_diff.h"
#include "panel/krv_view.h"
#include "tests/gui/gui_test_support.h"

namespace {

const char kTitle[] = "Quillane KRV Configuration software";
const char kKrvFilter[] = "KRV files (*.krv)|*.krv";
const long kSaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

class Shell : public EditorSession {
 protected:
  bool LibraryItem(int id) { return Frame()->LibraryMenu()->IsEnabled(id); }

  // Connected to the emulator, the default library loaded, an assignment page shown.
  void StartConnectedWithDefaults() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
    if (!App().Link().connected) return;
    Command(ID_LOAD_DEFAULT);
    Editor()->Notebook()->SetSelection(3);
    Pump();
  }
};

TEST_F(Shell, FirstStartWithAnEmptySettingsStore) {
  Start();
  const krv::EditorState& ed = App().EditorState();
  EXPECT_EQ(ed.currentGroup, 0);
  EXPECT_EQ(ed.currentControl, 8);
  EXPECT_EQ(ed.selection, std::vector<int>{8});
  EXPECT_TRUE(Find<wxCheckBox>(ID_PROG_UNDEF)->GetValue());
  EXPECT_FALSE(Find<wxCheckBox>(ID_IGNORE_LCD_PROG)->GetValue());
  EXPECT_FALSE(Find<wxCheckBox>(ID_IGNORE_MIDI_PROG)->GetValue());
  EXPECT_TRUE(Find<wxCheckBox>(ID_SYNC_GROUPS)->GetValue());
  EXPECT_EQ(Find<wxSpinCtrl>(ID_START_GROUP)->GetValue(), 0);
  EXPECT_EQ(Find<wxSpinCtrl>(ID_END_GROUP)->GetValue(), 20);
  EXPECT_EQ(Find<wxChoice>(ID_OFFLINE_FIRMWARE)->GetStringSelection(), "1.6");
  EXPECT_EQ(Find<wxChoice>(ID_OFFLINE_HARDWARE)->GetStringSelection(), "2.0");
  EXPECT_TRUE(App().GroupWarningEnabled());
  EXPECT_EQ(Frame()->GroupSelector()->GetSelection(), 0);
  EXPECT_EQ(Frame()->GroupSelector()->GetValue(), "0");
  EXPECT_EQ(App().Library().groupNames[20], " ");
  EXPECT_TRUE(Editor()->Presets().Available());  // qlnlib.xkr beside the program

  // The frame: its title, its fixed size and the places of the two windows.
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), kTitle);
  EXPECT_EQ(Frame()->GetName(), "frame");
  EXPECT_FALSE(Frame()->HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(Frame()->HasFlag(wxMAXIMIZE_BOX));
  // At least the design's 794 x 720; larger where the toolkit's controls need more, so
  // that the editor below the view is shown whole.
  EXPECT_GE(Frame()->GetSize().x, 794);
  EXPECT_GE(Frame()->GetSize().y, 720);
  EXPECT_GE(Editor()->GetSize().x, Editor()->GetBestSize().x);
  EXPECT_GE(Editor()->GetSize().y, Editor()->GetBestSize().y);
  EXPECT_EQ(Editor()->GetId(), ID_EDITOR);
  EXPECT_EQ(Editor()->GetPosition(), wxPoint(0, 338));

  // Nothing is written back at start-up.
  EXPECT_FALSE(wxFileExists(SettingsFile()));
}

TEST_F(Shell, StoredSettingsAreReadBack) {
  StoreSettings({{"CurrentGroup", 7},
                 {"ControlIndex", 66},
                 {"ProgUndef", 2},  // lowest bit 0: off
                 {"IgnoreLcdProg", 1},
                 {"IgnoreMidiProg", 3},
                 {"SyncGroups", 0},
                 {"StartGroup", 3},
                 {"EndGroup", 9},
                 {"GroupWarning", 2}},  // any non-zero number: on
                {{"Offline_Fw_Version", "1.7"}, {"Offline_Hw_Version", "1.2"}});
  Start();
  EXPECT_EQ(App().EditorState().currentGroup, 7);
  EXPECT_EQ(App().EditorState().currentControl, 66);
  EXPECT_EQ(Frame()->GroupSelector()->GetSelection(), 7);
  EXPECT_FALSE(Find<wxCheckBox>(ID_PROG_UNDEF)->GetValue());
  EXPECT_TRUE(Find<wxCheckBox>(ID_IGNORE_LCD_PROG)->GetValue());
  EXPECT_TRUE(Find<wxCheckBox>(ID_IGNORE_MIDI_PROG)->GetValue());
  EXPECT_FALSE(Find<wxCheckBox>(ID_SYNC_GROUPS)->GetValue());
  EXPECT_EQ(Find<wxSpinCtrl>(ID_START_GROUP)->GetValue(), 3);
  EXPECT_EQ(Find<wxSpinCtrl>(ID_END_GROUP)->GetValue(), 9);
  EXPECT_EQ(Find<wxChoice>(ID_OFFLINE_FIRMWARE)->GetStringSelection(), "1.7");
  EXPECT_EQ(Find<wxChoice>(ID_OFFLINE_HARDWARE)->GetStringSelection(), "1.2");
  EXPECT_TRUE(App().GroupWarningEnabled());
  // The transfers and the check go by the same preferences, held by the editor state.
  const krv::EditorInputs& in = App().EditorState().inputs;
  EXPECT_FALSE(in.transfer.progUndef);
  EXPECT_TRUE(in.transfer.ignoreLcdProg);
  EXPECT_TRUE(in.transfer.ignoreMidiProg);
  EXPECT_FALSE(in.transfer.syncGroups);
  EXPECT_EQ(in.firstGroup, 3);
  EXPECT_EQ(in.lastGroup, 9);
  EXPECT_EQ(in.offlineFirmware, "1.7");
  EXPECT_EQ(in.offlineHardware, "1.2");
  Stop();

  for (long stored : {70L, -1L}) {
    StoreSettings({{"ControlIndex", stored}});
    Start();
    EXPECT_EQ(App().EditorState().currentControl, 8) << stored;
    Stop();
  }
}

TEST_F(Shell, ChangedPreferencesAreWrittenAtOnce) {
  Start();
  Click(ID_SYNC_GROUPS, false);
  EXPECT_EQ(StoredNumber("SyncGroups", -1), 0);
  Click(ID_IGNORE_LCD_PROG, true);
  EXPECT_EQ(StoredNumber("IgnoreLcdProg", -1), 1);
  SelectGroup(5);
  EXPECT_EQ(App().EditorState().currentGroup, 5);
  EXPECT_EQ(StoredNumber("CurrentGroup", -1), 5);
}

// A pipe, a device or a huge file where the settings store lies would stop the editor (the
// toolkit reads its store whole, and waits for a writer or an end that never comes): it
// starts with its defaults, says so once, keeps its settings for the run and leaves the file
// as it was.
TEST_F(Shell, ASettingsStoreThatIsNoFileIsLeftAlone) {
  const std::string path = SettingsFile();
  const struct {
    const char* what;
    std::function<int()> make;
    const char* problem;
  } places[] = {
      {"pipe", [&] { return ::mkfifo(path.c_str(), 0600); }, "a pipe, not a regular file"},
      {"link to a device", [&] { return ::symlink("/dev/zero", path.c_str()); },
       "a device, not a regular file"},
      {"2 MB file",
       [&] {
         std::ofstream file(path);
         file << "CurrentGroup=7\n";
         file.close();
         return ::truncate(path.c_str(), 2 << 20);
       },
       "larger than 1 MB, not a settings store"},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    ASSERT_EQ(place.make(), 0);
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    {
      LoggedWarnings warnings;
      Start();
      EXPECT_EQ(warnings.Texts(),
                std::vector<wxString>{wxString::FromUTF8(
                    path + ": " + place.problem +
                    "; the editor starts with its default settings, keeps none of its changes "
                    "to them and leaves the file as it is")});
      EXPECT_EQ(App().EditorState().currentGroup, 0);
      // A changed preference holds for the run, and the file stays what it was.
      SelectGroup(5);
      Click(ID_SYNC_GROUPS, false);
      EXPECT_EQ(App().Settings().ReadInt("CurrentGroup", -1), 5);
      Stop();
    }
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

// A settings store the toolkit's parser stops at (a line with no name, binary data) gets one
// warning saying what is wrong, and the defaults; the file stays until a setting is saved,
// which replaces it with a good store.
TEST_F(Shell, ADamagedSettingsStoreGetsOneWarningAndTheDefaults) {
  const std::string path = SettingsFile();
  static const char kBinary[] = "\0\x01\x02\xFF CurrentGroup=7\n";
  const struct {
    std::string text;
    const char* problem;
  } stores[] = {
      {"CurrentGroup=7\n=1\n", "line 2: no name before '='"},
      {std::string(kBinary, sizeof kBinary - 1), "not a text file (byte 0x00 at offset 0)"},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.problem);
    { std::ofstream(path, std::ios::binary) << store.text; }
    {
      LoggedWarnings warnings;
      Start();
      EXPECT_EQ(warnings.Texts(),
                std::vector<wxString>{wxString::FromUTF8(
                    path + ": not a settings store the editor can read (" + store.problem +
                    "); the editor starts with its default settings and leaves the file as it "
                    "is until it saves its settings, which then replace it")});
      EXPECT_EQ(App().EditorState().currentGroup, 0);
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), store.text);
      SelectGroup(5);
      Stop();
    }
    EXPECT_EQ(StoredNumber("CurrentGroup", -1), 5);
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

// The settings file is written beside the window: after many quick changes it holds the
// last; a write that fails is said once, and the settings stay for the run.
TEST_F(Shell, TheSettingsFileHoldsTheLastOfManyQuickChanges) {
  Start();
  for (int i = 0; i <= 300; ++i) App().Settings().WriteInt("TestCount", i);
  EXPECT_EQ(StoredNumber("TestCount", -1), 300);

  const std::string path = SettingsFile();
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // no file can be written there
  {
    LoggedWarnings warnings;
    App().Settings().WriteInt("TestCount", 1);
    App().Settings().WriteInt("TestCount", 2);
    FlushSettings();
    App().Settings().WriteInt("TestCount", 3);
    FlushSettings();
    EXPECT_EQ(warnings.Texts(),
              std::vector<wxString>{wxString::FromUTF8(
                  "Unable to write " + path +
                  ": Is a directory; the settings are kept until the editor ends")});
    EXPECT_EQ(App().Settings().ReadInt("TestCount", -1), 3);
  }
  ASSERT_EQ(::rmdir(path.c_str()), 0);
  App().Settings().WriteInt("TestCount", 4);
  EXPECT_EQ(StoredNumber("TestCount", -1), 4);
}

// A store kept elsewhere behind a link stays there: a saved setting replaces the file the
// link points to, and the link stays a link.
TEST_F(Shell, ASettingsStoreBehindALinkIsWrittenThroughIt) {
  const std::string path = SettingsFile();
  const std::string elsewhere = TempDir() + "/settings";
  { std::ofstream(elsewhere) << "CurrentGroup=7\n"; }
  ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
  Start();
  EXPECT_EQ(App().EditorState().currentGroup, 7);
  SelectGroup(5);
  Stop();
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::ifstream in(elsewhere);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("CurrentGroup=5"), std::string::npos) << text;
  ASSERT_EQ(::unlink(path.c_str()), 0);
}

TEST_F(Shell, CommandStatesFollowOfflineMode) {
  Start();
  const int libraryCommands[] = {wxID_NEW,        wxID_OPEN, wxID_SAVE, wxID_SAVEAS,
                                 ID_LOAD_DEFAULT, ID_IMPORT, ID_EXPORT};
  for (int id : libraryCommands) EXPECT_FALSE(LibraryItem(id)) << id;
  EXPECT_TRUE(LibraryItem(ID_EXIT));
  EXPECT_TRUE(Frame()->GetMenuBar()->IsEnabled(wxID_HELP));
  EXPECT_TRUE(Frame()->GetMenuBar()->IsEnabled(ID_ABOUT));
  EXPECT_FALSE(Frame()->ToolBar()->IsEnabled());
  for (int id : {ID_COPY_CONTROL, ID_PASTE_CONTROL, ID_CLEAR_CONTROL, ID_CHECK_CURRENT,
                 ID_CHECK_ALL, ID_LOAD_ALL_FROM_LIBRARY, ID_SAVE_ALL_TO_LIBRARY, ID_UPLOAD_ALL})
    EXPECT_FALSE(Frame()->ControlMenu()->IsEnabled(id)) << id;
  for (int id : {ID_COPY_GROUP, ID_PASTE_GROUP, ID_CLEAR_GROUP})
    EXPECT_FALSE(Frame()->GroupMenu()->IsEnabled(id)) << id;

  Click(ID_OFFLINE_MODE, true);
  EXPECT_TRUE(App().Link().offline);
  for (int id : {int(wxID_NEW), int(wxID_OPEN), int(ID_LOAD_DEFAULT), int(ID_IMPORT)})
    EXPECT_TRUE(LibraryItem(id)) << id;
  for (int id : {int(wxID_SAVE), int(wxID_SAVEAS), int(ID_EXPORT)})
    EXPECT_FALSE(LibraryItem(id)) << id;
  EXPECT_TRUE(Frame()->ToolBar()->IsEnabled());
  for (int id : {ID_COPY_CONTROL, ID_CLEAR_CONTROL, ID_CHECK_CURRENT, ID_CHECK_ALL})
    EXPECT_TRUE(Frame()->ControlMenu()->IsEnabled(id)) << id;
  EXPECT_TRUE(Frame()->GroupMenu()->IsEnabled(ID_COPY_GROUP));
  EXPECT_TRUE(Frame()->GroupMenu()->IsEnabled(ID_CLEAR_GROUP));
  // Paste waits for a Copy; the transfers wait for a connection.
  EXPECT_FALSE(Frame()->ControlMenu()->IsEnabled(ID_PASTE_CONTROL));
  EXPECT_FALSE(Frame()->ToolBar()->GetToolEnabled(ID_PASTE_GROUP));
  EXPECT_FALSE(Frame()->ControlMenu()->IsEnabled(ID_UPLOAD_ALL));
  EXPECT_TRUE(Find<wxChoice>(ID_OPERATING_MODE)->IsEnabled());

  Command(ID_LOAD_DEFAULT);
  for (int id : {int(wxID_SAVE), int(wxID_SAVEAS), int(ID_EXPORT)})
    EXPECT_TRUE(LibraryItem(id)) << id;

  Click(ID_OFFLINE_MODE, false);
  for (int id : libraryCommands) EXPECT_FALSE(LibraryItem(id)) << id;
  EXPECT_FALSE(Frame()->ToolBar()->IsEnabled());
  EXPECT_FALSE(Find<wxChoice>(ID_OPERATING_MODE)->IsEnabled());
  EXPECT_TRUE(LibraryItem(ID_EXIT));
}

TEST_F(Shell, MenusAndToolbarAsLaidDown) {
  Start();
  wxMenuBar* bar = Frame()->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 6u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&Library file");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
  EXPECT_EQ(bar->GetMenuLabel(2), "&Control");
  EXPECT_EQ(bar->GetMenuLabel(3), "&Group");
  EXPECT_EQ(bar->GetMenuLabel(4), "&MIDI");
  EXPECT_EQ(bar->GetMenuLabel(5), "&Help");
  EXPECT_EQ(bar->FindItem(ID_IMPORT)->GetItemLabel(), "&Import Lorrisant lib ...");
  EXPECT_EQ(bar->FindItem(ID_EXIT)->GetHelp(), "Exit");
  EXPECT_EQ(bar->FindItem(ID_DOWNLOAD_ALL)->GetItemLabel(),
            "&Download All controls to KRV\tCtrl+D");
  // New, Open, Save, Save as and Help have their usual keys, the frequent device commands
  // theirs, each shown in the menu, none a key that a text field uses; no other item (none
  // of the stock keys GTK gives standard items) answers a key combination but Undo and Redo.
  const std::map<int, wxString> keys = {{wxID_NEW, "Ctrl+N"},
                                        {wxID_OPEN, "Ctrl+O"},
                                        {wxID_SAVE, "Ctrl+S"},
                                        {wxID_SAVEAS, "Ctrl+Shift+S"},
                                        {wxID_HELP, "F1"},
                                        {ID_CONNECT, "Ctrl+K"},
                                        {ID_UPLOAD_ALL, "Ctrl+U"},
                                        {ID_DOWNLOAD_ALL, "Ctrl+D"},
                                        {ID_DOWNLOAD_CHANGES, "Ctrl+Shift+D"},
                                        {ID_CHECK_ALL, "F7"},
                                        {ID_MIDI_MONITOR, "Ctrl+M"},
                                        {ID_LEARN, "Ctrl+L"}};
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
      if (m == 1 || item->IsSeparator()) continue;
      const auto key = keys.find(item->GetId());
      std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
      if (key == keys.end()) {
        EXPECT_EQ(accel, nullptr) << item->GetItemLabel();
      } else {
        ASSERT_NE(accel, nullptr) << item->GetItemLabel();
        EXPECT_EQ(accel->ToString(), key->second);
        EXPECT_TRUE(item->GetItemLabel().EndsWith("\t" + key->second)) << item->GetItemLabel();
      }
#ifdef __WXGTK__
      GList* accels = gtk_widget_list_accel_closures(item->GetMenuItem());
      EXPECT_EQ(g_list_length(accels), key == keys.end() ? 0u : 1u) << item->GetItemLabel();
      g_list_free(accels);
#endif
    }
  wxMenu* edit = bar->GetMenu(1);
  ASSERT_EQ(edit->GetMenuItemCount(), 4u);
  EXPECT_EQ(edit->FindItemByPosition(0)->GetId(), wxID_UNDO);
  EXPECT_EQ(edit->FindItemByPosition(1)->GetId(), wxID_REDO);
  EXPECT_EQ(edit->FindItemByPosition(3)->GetId(), ID_FIND_REPLACE);
  EXPECT_EQ(edit->GetLabel(wxID_UNDO), "&Undo\tCtrl+Z");
  EXPECT_EQ(edit->GetLabel(wxID_REDO), "&Redo\tCtrl+Y");
  EXPECT_EQ(edit->GetHelpString(wxID_UNDO), "Undo");
  EXPECT_FALSE(edit->IsEnabled(wxID_UNDO));
  EXPECT_FALSE(edit->IsEnabled(wxID_REDO));

  wxToolBar* tools = Frame()->ToolBar();
  EXPECT_EQ(tools->GetId(), ID_TOOLBAR);
  ASSERT_EQ(tools->GetToolsCount(), 26u);
  // Position (from 1), id (0 for a separator, -1 for a control), short help.
  const struct {
    int position;
    int id;
    const char* shortHelp;
  } expected[] = {
      {1, 0, ""},
      {2, wxID_NEW, "New library ..."},
      {6, ID_EXPORT, "Export all assignments to text file"},
      {8, 0, ""},
      {9, wxID_HELP, "Help"},
      {14, ID_CLEAR_CONTROL, "Clear current control"},
      {17, 0, ""},
      {18, -1, ""},
      {19, -1, ""},
      {21, 0, ""},
      {22, ID_COPY_GROUP, "Copy current group"},
      {24, ID_CLEAR_GROUP, "Clear current group"},
      {25, 0, ""},
      {26, ID_MIDI_MONITOR, "MIDI monitor"},
  };
  for (const auto& e : expected) {
    const wxToolBarToolBase* tool = tools->GetToolByPos(e.position - 1);
    ASSERT_NE(tool, nullptr) << e.position;
    if (e.id == 0) {
      EXPECT_TRUE(tool->IsSeparator()) << e.position;
    } else if (e.id == -1) {
      EXPECT_TRUE(tool->IsControl()) << e.position;
    } else {
      EXPECT_EQ(tool->GetId(), e.id) << e.position;
      EXPECT_EQ(tool->GetShortHelp(), e.shortHelp) << e.position;
      EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << e.position;
    }
  }
  wxComboBox* groups = Frame()->GroupSelector();
  EXPECT_EQ(groups->GetId(), ID_GROUP_SELECTOR);
  EXPECT_EQ(groups->GetName(), "comboBox");
  ASSERT_EQ(groups->GetCount(), 21u);
  EXPECT_EQ(groups->GetString(20), "20");
  EXPECT_EQ(reinterpret_cast<intptr_t>(groups->GetClientData(13)), 13);
}

TEST_F(Shell, TitleFollowsNewSaveAndEdits) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  const std::string path = TempDir() + "/studio.krv";
  wxTEST_DIALOG(Command(wxID_NEW), ExpectFile("New KRV library File", kKrvFilter, wxFD_OPEN, path));
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - studio.krv *");
  EXPECT_FALSE(wxFileExists(path));  // nothing is written before Save

  Command(wxID_SAVE);  // a name is known: no dialog
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - studio.krv");
  EXPECT_EQ(wxFileName::GetSize(path), wxULongLong(krv::kLibraryFileSize));

  App().EditorState().currentControl = 20;
  Command(ID_LOAD_DEFAULT);
  Command(ID_CLEAR_CONTROL);
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - studio.krv *");

  // A save that fails keeps the name, the label and the changes marked.
  const std::string nowhere = TempDir() + "/missing/other.krv";
  wxTEST_DIALOG(
      Command(wxID_SAVEAS), ExpectFile("Save KRV library File", kKrvFilter, kSaveStyle, nowhere),
      ExpectMessage("Unable to write/overwrite " + nowhere + ": No such file or directory",
                    "File I/O Error..."));
  EXPECT_TRUE(App().EditorState().Modified());
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - studio.krv *");
  EXPECT_EQ(App().Files().libraryFileName, path);

  // So does one the check refuses, and its message says nothing was saved.
  krv::RecordAt(App().Library(), 0, 8).setMaxValue(200);
  const std::string other = TempDir() + "/other.krv";
  wxTEST_DIALOG(Command(wxID_SAVEAS),
                ExpectFile("Save KRV library File", kKrvFilter, kSaveStyle, other),
                ExpectMessage("Group 0 - Control 8\nControl Max value is out of range (0-127)\n\n"
                              "The library was not saved.",
                              "Parameter check"));
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - studio.krv *");
  EXPECT_EQ(App().Files().libraryFileName, path);
  EXPECT_FALSE(wxFileExists(other));
}

// Undo and Redo through their keys, as the user presses them.
class UndoKeys : public Shell {
 protected:
  void Press(int key, int modifiers) {
    Frame()->Raise();
    Editor()->Notebook()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    for (int i = 0; i < 5; ++i) Pump();
  }
  wxString UndoLabel() { return Frame()->EditMenu()->GetLabelText(wxID_UNDO); }
  wxString RedoLabel() { return Frame()->EditMenu()->GetLabelText(wxID_REDO); }
};

TEST_F(UndoKeys, ClearGroupFromTheToolbarThenCtrlZ) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  const std::string path = TempDir() + "/set.krv";
  wxTEST_DIALOG(Command(wxID_NEW), ExpectFile("New KRV library File", kKrvFilter, wxFD_OPEN, path));
  Command(ID_LOAD_DEFAULT);
  Command(wxID_SAVE);
  SelectGroup(3);
  krv::Library& lib = App().Library();
  const krv::Library before = lib;
  EXPECT_EQ(UndoLabel(), "Undo Load default");

  Frame()->ToolBar()->OnLeftClick(ID_CLEAR_GROUP, false);  // what a click on the tool does
  for (int c = 5; c <= 66; ++c) ASSERT_TRUE(krv::RecordAt(lib, 3, c).IsUndefined()) << c;
  EXPECT_EQ(UndoLabel(), "Undo Clear group 3");
  EXPECT_EQ(Frame()->EditMenu()->GetHelpString(wxID_UNDO), "Undo Clear group 3");
  EXPECT_TRUE(Frame()->EditMenu()->IsEnabled(wxID_UNDO));
  EXPECT_FALSE(Frame()->EditMenu()->IsEnabled(wxID_REDO));

  EXPECT_TRUE(Frame()->GetTitle().EndsWith(" - set.krv *"));
  SelectGroup(5);  // Undo goes back to where the change was made
  Press('Z', wxMOD_CONTROL);
  EXPECT_EQ(lib, before);  // all 62 assignments with their LCD texts
  EXPECT_EQ(App().EditorState().currentGroup, 3);
  EXPECT_EQ(Frame()->GroupSelector()->GetSelection(), 3);
  // Back to what was saved: the title says so, until the change is taken again.
  EXPECT_TRUE(Frame()->GetTitle().EndsWith(" - set.krv"));
  EXPECT_EQ(RedoLabel(), "Redo Clear group 3");
  EXPECT_EQ(UndoLabel(), "Undo Load default");

  // Both redo keys take the change again.
  for (int modifiers : {int(wxMOD_CONTROL), int(wxMOD_CONTROL | wxMOD_SHIFT)}) {
    const int key = modifiers & wxMOD_SHIFT ? 'Z' : 'Y';
    Press(key, modifiers);
    EXPECT_TRUE(krv::RecordAt(lib, 3, 40).IsUndefined()) << modifiers;
    EXPECT_TRUE(Frame()->GetTitle().EndsWith(" - set.krv *")) << modifiers;
    EXPECT_EQ(UndoLabel(), "Undo Clear group 3");
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ(lib, before) << modifiers;
  }
}

// As a new user would: three controls edited on the pages, Clear group, Undo four times,
// Redo twice, Save; the file holds the two edits that were redone and nothing else.
TEST_F(UndoKeys, EditsOnThePagesUndoAndRedoAsSteps) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  const std::string path = TempDir() + "/walk.krv";
  wxTEST_DIALOG(Command(wxID_NEW), ExpectFile("New KRV library File", kKrvFilter, wxFD_OPEN, path));
  Command(ID_LOAD_DEFAULT);
  Editor()->Notebook()->SetSelection(4);  // the user-mode page with the LCD text
  Pump();
  krv::Library& lib = App().Library();
  krv::EditorState& ed = App().EditorState();
  const auto pick = [&](int control) {
    ed.currentControl = control;
    ed.selection = {control};
    App().Workspace().fields.CurrentControlChanged();
    Pump();
  };
  // Typing into the LCD text: one step for the whole word.
  const auto type = [&](const char* text) {
    wxTextCtrl* field = Find<wxTextCtrl>(ID_LCD_STRING);
    field->SetFocus();
    field->SelectAll();
    Pump();
    wxUIActionSimulator().Text(text);
    for (int i = 0; i < 5; ++i) Pump();
    Editor()->Notebook()->SetFocus();  // the field loses the focus
    Pump();
  };

  pick(8);
  const size_t steps = ed.undo.UndoCount();
  type("Lead");
  EXPECT_EQ(krv::LcdTextAt(lib, 0, 8), "Lead");
  EXPECT_EQ(ed.undo.UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabel(), "Undo LCD string");
  pick(9);
  wxSpinCtrl* max = Find<wxSpinCtrl>(ID_MAX_VALUE);
  max->SetValue(100);
  wxSpinEvent spin(wxEVT_SPINCTRL, ID_MAX_VALUE);
  spin.SetPosition(100);
  spin.SetEventObject(max);
  max->GetEventHandler()->ProcessEvent(spin);
  EXPECT_EQ(krv::RecordAt(lib, 0, 9).maxValue(), 100);
  EXPECT_EQ(UndoLabel(), "Undo Max value");
  pick(10);
  type("Bass");
  Command(ID_CLEAR_GROUP);
  EXPECT_EQ(ed.undo.UndoCount(), steps + 4);

  for (int i = 0; i < 4; ++i) Command(wxID_UNDO);
  EXPECT_EQ(krv::LcdTextAt(lib, 0, 8), "    CC # 008");
  EXPECT_EQ(ed.currentControl, 8);  // where the first undone change was made
  EXPECT_EQ(Find<wxTextCtrl>(ID_LCD_STRING)->GetValue(), "    CC # 008");
  Command(wxID_REDO);
  Command(wxID_REDO);
  EXPECT_EQ(Find<wxSpinCtrl>(ID_MAX_VALUE)->GetValue(), 100);
  Command(wxID_SAVE);

  krv::Library expected;
  krv::EditorState plain;
  plain.firmwareVersion = ed.firmwareVersion;
  krv::LoadDefault(expected, plain);
  krv::LcdTextAt(expected, 0, 8) = "Lead";
  krv::RecordAt(expected, 0, 9).setMaxValue(100);
  const std::vector<uint8_t> image = krv::SerializeLibrary(expected);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  EXPECT_TRUE(saved == image);
  EXPECT_FALSE(ed.Modified());
}

TEST_F(UndoKeys, ClearFromTheFrontPanelsMenuIsUndone) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  Command(ID_LOAD_DEFAULT);
  krv::Library& lib = App().Library();
  const krv::Library before = lib;
  App().EditorState().currentControl = 30;             // the control right-clicked
  wxCommandEvent clear(wxEVT_MENU, ID_CLEAR_CONTROL);  // as the menu on the view sends it
  clear.SetEventObject(App().View());
  App().View()->GetEventHandler()->ProcessEvent(clear);
  ASSERT_TRUE(krv::RecordAt(lib, 0, 30).IsUndefined());
  EXPECT_EQ(UndoLabel(), "Undo Clear control 30");
  App().EditorState().currentControl = 8;
  Command(wxID_UNDO);
  EXPECT_EQ(lib, before);
  EXPECT_EQ(App().EditorState().currentControl, 30);
}

TEST_F(UndoKeys, NothingIsUndoneWhileATransferRuns) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  Command(ID_LOAD_DEFAULT);
  Command(ID_CLEAR_CONTROL);
  const krv::Library cleared = App().Library();
  ASSERT_TRUE(Frame()->EditMenu()->IsEnabled(wxID_UNDO));

  App().Link().transferBusy = true;
  Editor()->UpdateBusyState();
  EXPECT_FALSE(Frame()->EditMenu()->IsEnabled(wxID_UNDO));
  Press('Z', wxMOD_CONTROL);
  Command(wxID_UNDO);
  EXPECT_EQ(App().Library(), cleared);

  App().Link().transferBusy = false;
  Editor()->UpdateBusyState();
  EXPECT_TRUE(Frame()->EditMenu()->IsEnabled(wxID_UNDO));
  // Without a device or offline mode nothing of the library can be changed, nor undone.
  Click(ID_OFFLINE_MODE, false);
  EXPECT_FALSE(Frame()->EditMenu()->IsEnabled(wxID_UNDO));
}

// The keyboard as a user works it: real key events through the X server, to the window
// with the focus.
class KeyboardUser : public Shell {
 protected:
  void Keys(int key, int modifiers = wxMOD_NONE) {
    Frame()->Raise();
    Pump();
    wxUIActionSimulator().Char(key, modifiers);
    for (int i = 0; i < 5; ++i) Pump();
  }
  void Type(wxTextCtrl* field, const char* text) {
    Frame()->Raise();
    field->SetFocus();
    field->SelectAll();
    Pump();
    wxUIActionSimulator().Text(text);
    for (int i = 0; i < 5; ++i) Pump();
  }
  std::string Title() { return Frame()->GetTitle().utf8_string(); }
};

// A group typed into the range's spin is the range the next transfer and check use, as
// soon as it is typed, while the preferences page is left as it is; only the arrows store
// it in the settings.
TEST_F(KeyboardUser, ATypedGroupRangeIsUsedAtOnce) {
  Start();
  auto* last = Find<wxSpinCtrl>(ID_END_GROUP);
  ASSERT_NE(last, nullptr);
  Frame()->Raise();
  last->SetFocus();
  Pump();
  Keys(WXK_END);
  Keys(WXK_BACK);
  Keys(WXK_BACK);
  Keys('7');
  EXPECT_EQ(App().EditorState().inputs.lastGroup, 7);
  Keys('5');  // 75: the spin keeps it inside the groups
  EXPECT_EQ(App().EditorState().inputs.lastGroup, 20);
  EXPECT_EQ(StoredNumber("EndGroup", -1), -1);
}

// A library in operating mode User, opened from the command line before any device: the
// check judges it by the offline firmware, which has that mode, and says nothing. A new
// LCD text typed into its field and Tab mark the library at once; Open, Exit and the close
// box then ask before dropping it, and Save writes it.
TEST_F(KeyboardUser, ATypedTextIsNeverDroppedWithoutAsking) {
  const std::string path = TempDir() + "/studio.krv";
  {
    krv::Library lib;
    krv::EditorState ed;
    ed.firmwareVersion = {1, 6};
    krv::LoadDefault(lib, ed);
    krv::SetOperatingModeIndex(lib.globals, ed.firmwareVersion, 3);
    ASSERT_EQ(krv::OperatingModeNames(ed.firmwareVersion)[3], "User");
    const std::vector<uint8_t> image = krv::SerializeLibrary(lib);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  wxTEST_DIALOG(Start({path}), NoDialog());
  EXPECT_EQ(Title(), std::string(kTitle) + " - studio.krv");
  Click(ID_OFFLINE_MODE, true);
  Editor()->Notebook()->SetSelection(4);  // the user-mode page with the LCD text
  Pump();
  wxTextCtrl* lcd = Find<wxTextCtrl>(ID_LCD_STRING);
  ASSERT_NE(lcd, nullptr);
  Type(lcd, "Lead");
  Keys(WXK_TAB);
  EXPECT_EQ(lcd->GetValue(), "Lead");
  EXPECT_EQ(krv::LcdTextAt(App().Library(), 0, 8), "Lead");
  EXPECT_EQ(Title(), std::string(kTitle) + " - studio.krv *");

  const wxString question =
      "The library studio.krv has changes that are not saved.\nSave them before ";
  wxTEST_DIALOG(Command(wxID_OPEN),
                ExpectMessage(question + "opening another library?", "Info", wxID_CANCEL));
  wxTEST_DIALOG(Command(ID_EXIT),
                ExpectMessage(question + "closing the editor?", "Info", wxID_CANCEL));
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(Frame()));
  EXPECT_EQ(krv::LcdTextAt(App().Library(), 0, 8), "Lead");
  wxTEST_DIALOG(EXPECT_TRUE(Frame()->Close()),
                ExpectMessage(question + "closing the editor?", "Info", wxID_YES));
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(Frame()));
  krv::Library saved;
  krv::RecordingReporter quiet;
  ASSERT_TRUE(krv::ReadLibraryFile(path, saved, quiet));
  EXPECT_EQ(krv::LcdTextAt(saved, 0, 8), "Lead");
}

// Ctrl+N, Ctrl+S (also from inside a text field, which keeps its text), Ctrl+O and F1; the
// file dialogs start at home, then in the library's folder, and in the next run in the
// folder used last.
TEST_F(KeyboardUser, FileKeysAndWhereTheDialogsStart) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  const std::string dir = TempDir();
  const std::string path = dir + "/keys.krv";
  wxTEST_DIALOG(Keys('N', wxMOD_CONTROL),
                ExpectFile("New KRV library File", kKrvFilter, wxFD_OPEN, path, wxGetHomeDir()));
  EXPECT_EQ(App().Files().libraryFileName, path);
  EXPECT_EQ(Title(), std::string(kTitle) + " - keys.krv *");

  Editor()->Notebook()->SetSelection(4);
  Pump();
  wxTextCtrl* lcd = Find<wxTextCtrl>(ID_LCD_STRING);
  ASSERT_NE(lcd, nullptr);
  Type(lcd, "Keys");
  Keys('S', wxMOD_CONTROL);
  EXPECT_EQ(lcd->GetValue(), "Keys");
  EXPECT_EQ(Title(), std::string(kTitle) + " - keys.krv");
  krv::Library saved;
  krv::RecordingReporter quiet;
  ASSERT_TRUE(krv::ReadLibraryFile(path, saved, quiet));
  EXPECT_EQ(krv::LcdTextAt(saved, 0, 8), "Keys");

  wxTEST_DIALOG(Keys('O', wxMOD_CONTROL),
                ExpectFile("Open KRV library File", kKrvFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                           wxEmptyString, dir));
  Keys(WXK_F1);
  ASSERT_NE(App().Help()->GetFrame(), nullptr);
  EXPECT_TRUE(App().Help()->GetFrame()->IsShown());

  Stop();
  Start();
  Click(ID_OFFLINE_MODE, true);
  wxTEST_DIALOG(Command(wxID_OPEN),
                ExpectFile("Open KRV library File", kKrvFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                           wxEmptyString, dir));
}

TEST_F(Shell, UploadAllFromTheEmulatorThenUndo) {
  StartConnectedWithDefaults();
  ASSERT_TRUE(App().Link().connected);
  krv::Library& lib = App().Library();
  krv::LcdTextAt(lib, 7, 30) = "Mine";
  const krv::Library before = lib;
  krv::Library& device = App().Emulator()->memory;
  device = before;
  krv::RecordAt(device, 2, 9).setMaxValue(64);
  krv::LcdTextAt(device, 7, 30) = "Theirs";

  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_YES));
  ASSERT_NE(lib, before);
  EXPECT_EQ(krv::RecordAt(lib, 2, 9).maxValue(), 64);
  EXPECT_EQ(krv::LcdTextAt(lib, 7, 30), "Theirs          ");  // as the device keeps it
  EXPECT_EQ(Frame()->EditMenu()->GetLabelText(wxID_UNDO), "Undo Upload All");

  Command(wxID_UNDO);
  EXPECT_EQ(lib, before);
  EXPECT_TRUE(App().EditorState().Modified());
  EXPECT_EQ(Frame()->EditMenu()->GetLabelText(wxID_REDO), "Redo Upload All");
}

// A device fault during Upload All is one message box, whatever the loops would meet
// after it: a corrupted global answer (caught by reading each address twice) leaves the
// library and the undo history as they were; stale events that the drain empties are no
// fault at all; an input that keeps streaming is one box and ends the transfer.
TEST_F(Shell, UploadAllWithAFaultyDeviceShowsOneBox) {
  StartConnectedWithDefaults();
  ASSERT_TRUE(App().Link().connected);
  krv::Library& lib = App().Library();
  const krv::Library before = lib;
  krv::KorvaneEmulator& emulator = *App().Emulator();
  emulator.memory = before;
  emulator.memory.globals.setTempo(100);
  krv::RecordAt(emulator.memory, 2, 9).setMaxValue(64);

  emulator.nextFaults = {krv::EmulatorFault::None, krv::EmulatorFault::BadNibble};
  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_YES),
                ExpectMessage("Invalid answer received", "KRV MIDI Error"));
  EXPECT_EQ(lib, before);
  EXPECT_FALSE(Frame()->EditMenu()->IsEnabled(wxID_UNDO) &&
               Frame()->EditMenu()->GetLabelText(wxID_UNDO) == "Undo Upload All");

  emulator.staleFloodSize = krv::kFlushLimit + 1;
  emulator.steadyFault = krv::EmulatorFault::StaleFlood;
  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_NO),
                ExpectMessage("There are still data into the input buffer", "MIDI error"));
  EXPECT_FALSE(App().Link().transferBusy);

  emulator.staleFloodSize = 1200;
  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_YES));
  emulator.steadyFault = krv::EmulatorFault::None;
  EXPECT_EQ(lib.globals.tempo(), 100);
  EXPECT_EQ(krv::RecordAt(lib, 2, 9).maxValue(), 64);
}

// The emulator's memory lives in a file that another program (krvtool) writes too: the
// editor's next transfer sees what that program sent, and what the editor sends lands in
// the file for the next one.
TEST_F(Shell, TheEmulatorIsSharedThroughItsMemoryFile) {
  StartConnectedWithDefaults();
  ASSERT_TRUE(App().Link().connected);
  const char* path = getenv("KRV_EMULATOR_MEMORY");
  ASSERT_NE(path, nullptr);
  krv::Library sent = App().Library();  // the defaults, every control usable
  krv::RecordAt(sent, 4, 12).setMaxValue(33);
  krv::LcdTextAt(sent, 4, 12) = "From the tool   ";
  ASSERT_TRUE(krv::WriteEmulatorMemory(path, sent, 2));

  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_YES));
  krv::Library& lib = App().Library();
  EXPECT_EQ(krv::RecordAt(lib, 4, 12).maxValue(), 33);
  EXPECT_EQ(krv::LcdTextAt(lib, 4, 12), "From the tool   ");

  krv::RecordAt(lib, 5, 20).setMaxValue(44);
  wxTEST_DIALOG(Command(ID_DOWNLOAD_ALL),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_YES));
  krv::Library stored;
  int group = -1;
  std::string problem;
  ASSERT_EQ(krv::ReadEmulatorMemory(path, stored, group, problem), krv::MemoryReadStatus::Read);
  EXPECT_EQ(krv::RecordAt(stored, 5, 20).maxValue(), 44);
  EXPECT_EQ(stored, App().Emulator()->memory);
}

// Exit and the close box (the window manager's close takes the same way) with changes
// that are not saved: Save / Discard / Cancel. Cancel keeps the window with the edits, and
// so does a save that did not happen (its dialog cancelled, the file not written); Discard
// ends the program, Save ends it once the library is written.
TEST_F(Shell, ExitAndTheCloseBoxAskBeforeDroppingChanges) {
  const wxString question =
      "The library has changes that are not saved.\nSave them before closing the editor?";
  // A read-only folder; root writes there all the same, so it gets a folder that does
  // not exist instead.
  std::string folder = TempDir();
  if (geteuid() == 0)
    folder += "/missing";
  else
    chmod(folder.c_str(), 0555);
  const std::string nowhere = folder + "/studio.krv";
  const std::string saved = TempDir() + "/saved.krv";
  enum Way { Exit, CloseBox };
  enum Answer { Cancel, SaveDialogCancelled, SaveFails, Discard, Save };
  for (Way way : {Exit, CloseBox})
    for (Answer answer : {Cancel, SaveDialogCancelled, SaveFails, Discard, Save}) {
      SCOPED_TRACE(std::string(way == Exit ? "Exit" : "close box") + ", answer " +
                   std::to_string(answer));
      Start();
      Click(ID_OFFLINE_MODE, true);
      Command(ID_LOAD_DEFAULT);
      krv::RecordAt(App().Library(), 2, 9).setMaxValue(99);
      const krv::Library edited = App().Library();
      const auto close = [&] {
        if (way == Exit)
          Command(ID_EXIT);
        else
          Frame()->Close();
      };
      const int button = answer == Cancel ? wxID_CANCEL : answer == Discard ? wxID_NO : wxID_YES;
      if (answer == Cancel || answer == Discard) {
        wxTEST_DIALOG(close(), ExpectMessage(question, "Info", button));
      } else if (answer == SaveDialogCancelled) {
        wxTEST_DIALOG(close(), ExpectMessage(question, "Info", button),
                      ExpectFile("Save KRV library File", kKrvFilter, kSaveStyle, wxEmptyString));
      } else if (answer == SaveFails) {
        wxTEST_DIALOG(
            close(), ExpectMessage(question, "Info", button),
            ExpectFile("Save KRV library File", kKrvFilter, kSaveStyle, nowhere),
            ExpectMessage("Unable to write/overwrite " + nowhere + ": *", "File I/O Error..."));
      } else {
        wxTEST_DIALOG(close(), ExpectMessage(question, "Info", button),
                      ExpectFile("Save KRV library File", kKrvFilter, kSaveStyle, saved));
      }
      const bool ends = answer == Discard || answer == Save;
      EXPECT_EQ(wxTheApp->IsScheduledForDestruction(Frame()), ends);
      EXPECT_EQ(Editor()->Presets().Available(), !ends);  // released before the frame closed
      if (!ends) {
        EXPECT_TRUE(Frame()->IsShown());
        EXPECT_TRUE(App().EditorState().Modified());
        EXPECT_TRUE(App().Library() == edited);
      }
      EXPECT_EQ(wxFileExists(saved), answer == Save);
      if (answer == Save) {
        std::ifstream in(saved, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_TRUE(bytes == krv::SerializeLibrary(edited));
        wxRemoveFile(saved);
      }
      Stop();
    }
}

// Without changes nothing is asked: Exit ends the program at once.
TEST_F(Shell, ExitWithoutChangesAsksNothing) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  wxTEST_DIALOG(Command(ID_EXIT), NoDialog());
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(Frame()));
}

TEST_F(Shell, ClipboardOnTheTransportBarAndAKnob) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  Command(ID_LOAD_DEFAULT);
  krv::Library& lib = App().Library();
  krv::EditorState& ed = App().EditorState();

  ed.currentControl = 0;  // Rec
  Command(ID_COPY_CONTROL);
  EXPECT_TRUE(Frame()->ControlMenu()->IsEnabled(ID_PASTE_CONTROL));
  EXPECT_TRUE(Frame()->ToolBar()->GetToolEnabled(ID_PASTE_CONTROL));
  EXPECT_TRUE(App().View()->ContextMenu()->IsEnabled(ID_PASTE_CONTROL));
  ed.currentControl = 8;
  Command(ID_PASTE_CONTROL);
  EXPECT_EQ(krv::RecordAt(lib, 0, 8), lib.transport[0]);
  EXPECT_EQ(krv::LcdTextAt(lib, 0, 8), "");  // no group control was copied yet

  ed.currentControl = 9;
  Command(ID_COPY_CONTROL);
  const krv::ControlRecord knob9 = krv::RecordAt(lib, 0, 9);
  ed.currentControl = 5;  // the ribbon or infrared controller is a group control too
  Command(ID_PASTE_CONTROL);
  EXPECT_EQ(krv::RecordAt(lib, 0, 5), knob9);
  EXPECT_EQ(krv::LcdTextAt(lib, 0, 5), "    CC # 009");
  Command(ID_CLEAR_CONTROL);
  EXPECT_TRUE(krv::RecordAt(lib, 0, 5).IsUndefined());
  EXPECT_EQ(krv::LcdTextAt(lib, 0, 5), "");

  // Groups: copy 0, paste into 3; clearing 3 keeps the transport bar, clearing 0 does not.
  Command(ID_COPY_GROUP);
  EXPECT_TRUE(Frame()->GroupMenu()->IsEnabled(ID_PASTE_GROUP));
  SelectGroup(3);
  Command(ID_PASTE_GROUP);
  EXPECT_EQ(lib.controls[3], lib.controls[0]);
  EXPECT_EQ(lib.lcdText[3], lib.lcdText[0]);
  Command(ID_CLEAR_GROUP);
  EXPECT_TRUE(krv::RecordAt(lib, 3, 30).IsUndefined());
  EXPECT_FALSE(lib.transport[1].IsUndefined());
  SelectGroup(0);
  Command(ID_CLEAR_GROUP);
  EXPECT_TRUE(lib.transport[1].IsUndefined());
}

TEST_F(Shell, CheckAllFromTheControlMenuShowsTheFailingControl) {
  Start();
  Click(ID_OFFLINE_MODE, true);
  Command(ID_LOAD_DEFAULT);
  krv::ControlRecord& broken = krv::RecordAt(App().Library(), 4, 20);
  broken.bytes[7] = 100;  // minimum above maximum
  broken.bytes[8] = 10;
  wxTEST_DIALOG(Command(ID_CHECK_ALL), ExpectMessage("Group 4 - Control 20\n*", "Parameter check"));
  EXPECT_EQ(App().EditorState().currentGroup, 4);
  EXPECT_EQ(App().EditorState().currentControl, 20);
  EXPECT_EQ(Frame()->GroupSelector()->GetSelection(), 4);
}

TEST_F(Shell, CommandLineOpensOneFile) {
  // A library file to open: defaults with a recognisable group name.
  const std::string dir = TempDir();
  {
    krv::Library lib;
    krv::EditorState ed;
    krv::LoadDefault(lib, ed);
    lib.groupNames[4] = "Drums";
    const std::vector<uint8_t> image = krv::SerializeLibrary(lib);
    std::ofstream(dir + "/live.krv", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  const wxString cwd = wxGetCwd();
  wxSetWorkingDirectory(dir);
  Start({"./sub/../live.krv"});
  wxSetWorkingDirectory(cwd);
  EXPECT_EQ(App().Library().groupNames[4], "Drums");
  EXPECT_EQ(App().Files().libraryFileName, dir + "/live.krv");
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), std::string(kTitle) + " - live.krv");
  EXPECT_FALSE(App().EditorState().Modified());
}

// Two library names (a file manager passing two files): the parser's usage text, then
// the box, and the editor without a file. Only an unknown option ends the program before
// any window; --help and --version print and end it.
TEST_F(Shell, CommandLineWithTwoFilesOpensNothing) {
  const struct {
    std::vector<const char*> args;
    int exitCode;  // -1: the editor starts
    const char* out;
    const char* err;
  } early[] = {
      {{"a.krv", "b.krv"}, -1, "", ""},
      {{"a.krv", "b.krv", "c.krv"}, -1, "", ""},
      {{"--", "-a.krv", "b.krv"}, -1, "", ""},
      {{"a.krv", "--bogus"},
       2,
       "",
       "krv-editor: unknown option '--bogus' (see 'krv-editor --help')\n"},
      {{"--version", "a.krv", "b.krv"}, 0, "krv-editor " KRV_VERSION "\n", ""},
  };
  for (const auto& c : early) {
    std::vector<char*> argv{const_cast<char*>("krv-editor")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* err = open_memstream(&errText, &errSize);
    EXPECT_EQ(krv::EarlyCommandLine(static_cast<int>(argv.size()), argv.data(), out, err),
              c.exitCode)
        << c.args[0] << " " << c.args[1];
    std::fclose(out);
    std::fclose(err);
    EXPECT_STREQ(outText, c.out);
    EXPECT_STREQ(errText, c.err);
    std::free(outText);
    std::free(errText);
  }

  struct Usage : wxMessageOutput {
    wxString text;
    void Output(const wxString& str) override { text += str; }
  } usage;
  wxMessageOutput* previous = wxMessageOutput::Set(&usage);
  wxTEST_DIALOG(Start({"a.krv", "b.krv"}), ExpectMessage("Cannot parse command line", "Error"));
  wxMessageOutput::Set(previous);
  EXPECT_TRUE(usage.text.Contains("Usage: krv-editor [Korvane file]")) << usage.text.utf8_string();
  EXPECT_TRUE(App().Files().libraryFileName.empty());
  EXPECT_EQ(App().Library().groupNames[0], " ");
  EXPECT_EQ(Frame()->GetTitle().utf8_string(), kTitle);
  EXPECT_TRUE(Frame()->IsShown());
}

TEST_F(Shell, ConnectingEnablesTheTransfersOnAssignmentPages) {
  Start();
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
  ASSERT_TRUE(App().Link().connected);
  EXPECT_TRUE(LibraryItem(wxID_NEW));
  EXPECT_TRUE(Frame()->ToolBar()->IsEnabled());
  // The Preferences page offers no transfer; an assignment page offers all four.
  EXPECT_FALSE(Frame()->ControlMenu()->IsEnabled(ID_DOWNLOAD_ALL));
  Editor()->Notebook()->SetSelection(3);
  Pump();
  for (int id : {ID_UPLOAD_CURRENT, ID_UPLOAD_ALL, ID_DOWNLOAD_CURRENT, ID_DOWNLOAD_ALL})
    EXPECT_TRUE(Frame()->ControlMenu()->IsEnabled(id)) << id;

  // With "Sync Korvane group from software" on, picking a group selects it on the device.
  SelectGroup(5);
  EXPECT_EQ(App().Emulator()->currentGroup, 5);
  Click(ID_SYNC_GROUPS, false);
  SelectGroup(6);
  EXPECT_EQ(App().Emulator()->currentGroup, 5);
}

// A transfer's thread touches the library and the editor state between its sleeps: the
// window's thread holds the core lock for all it runs, the calls queued with CallAfter
// (which wx runs without an event handler) as well as the handlers.
TEST_F(Shell, QueuedCallsRunWithTheCoreLockHeld) {
  Start();
  // The lock is recursive: only another thread can tell whether this one holds it.
  const auto held = [] {
    bool taken = false;
    std::thread([&taken] {
      std::recursive_mutex& lock = wxGetApp().CoreLock();
      taken = lock.try_lock();
      if (taken) lock.unlock();
    }).join();
    return !taken;
  };
  ASSERT_FALSE(held()) << "the test runs outside every handler";
  std::map<std::string, bool> ran;
  App().View()->CallAfter([&] { ran["a window's call"] = held(); });
  wxTheApp->CallAfter([&] { ran["the application's call"] = held(); });
  wxEvtHandler handler;
  handler.Bind(wxEVT_THREAD, [&](wxThreadEvent&) { ran["a queued event"] = held(); });
  handler.QueueEvent(new wxThreadEvent);
  Pump();
  ASSERT_EQ(ran.size(), 3u);
  for (const auto& [what, lockHeld] : ran) EXPECT_TRUE(lockHeld) << what;
}

TEST_F(Shell, TransfersRunFromTheControlMenuAndTheEditorButtons) {
  StartConnectedWithDefaults();
  ASSERT_TRUE(App().Link().connected);
  krv::Library& lib = App().Library();
  krv::Library& device = App().Emulator()->memory;
  const krv::ControlRecord knob12 = krv::RecordAt(lib, 0, 20);
  App().EditorState().currentControl = 20;
  App().EditorState().selection = {20};

  // Current control: down through the menu, back up through the editor's button.
  Command(ID_DOWNLOAD_CURRENT);
  EXPECT_EQ(krv::RecordAt(device, 0, 20), knob12);
  Command(ID_CLEAR_CONTROL);
  ASSERT_TRUE(krv::RecordAt(lib, 0, 20).IsUndefined());
  Click(ID_UPLOAD_SELECTED_BUTTON);
  EXPECT_EQ(krv::RecordAt(lib, 0, 20), knob12);

  // All controls of the group range, after the question about the globals.
  const krv::ControlRecord lastGroup = krv::RecordAt(lib, 20, 66);
  wxTEST_DIALOG(Command(ID_DOWNLOAD_ALL),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_NO));
  EXPECT_EQ(krv::RecordAt(device, 20, 66), lastGroup);
  SelectGroup(20);
  Command(ID_CLEAR_GROUP);
  ASSERT_TRUE(krv::RecordAt(lib, 20, 66).IsUndefined());
  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_NO));
  EXPECT_EQ(krv::RecordAt(lib, 20, 66), lastGroup);
}

// As a user would: Download All to a device the program has no image of yet, three knobs
// edited, then only those three go with Download changes; Upload All into a new library
// gives the edited one back. After Download All of another library, the backup taken
// before it restores the first one, as a library of no file (the backup stays as it was).
TEST_F(Shell, DownloadChangesThenRestoreADeviceBackup) {
  const std::string state = TempDir();
  const char* savedState = getenv("XDG_STATE_HOME");
  const std::string restoreState = savedState ? savedState : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);  // no image of the emulator yet
  StartConnectedWithDefaults();
  setenv("XDG_STATE_HOME", restoreState.c_str(), 1);
  ASSERT_TRUE(App().Link().connected);
  krv::Library& lib = App().Library();
  krv::Library& device = App().Emulator()->memory;
  EXPECT_FALSE(Frame()->ControlMenu()->IsEnabled(ID_DOWNLOAD_CHANGES));

  wxTEST_DIALOG(Command(ID_DOWNLOAD_ALL),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_YES),
                ExpectMessage("There is no copy yet of what this KRV*", "Info", wxID_NO));
  Pump();
  EXPECT_TRUE(Frame()->ControlMenu()->IsEnabled(ID_DOWNLOAD_CHANGES));

  for (int c : {20, 21, 22}) krv::RecordAt(lib, 3, c).setMaxValue(99);
  const krv::Library edited = lib;
  const size_t framesBefore = App().Emulator()->received.size();
  Click(ID_DOWNLOAD_CHANGES_BUTTON);
  EXPECT_EQ(App().Emulator()->received.size() - framesBefore, 3u);
  for (int c : {20, 21, 22}) EXPECT_EQ(krv::RecordAt(device, 3, c).maxValue(), 99) << c;

  const std::string fresh = TempDir() + "/fresh.krv";
  wxTEST_DIALOG(Command(wxID_NEW),
                ExpectMessage("The library has changes that are not saved.\nSave them before "
                              "starting a new library?",
                              "Info", wxID_NO),
                ExpectFile("New KRV library File", kKrvFilter, wxFD_OPEN, fresh));
  wxTEST_DIALOG(Command(ID_UPLOAD_ALL),
                ExpectMessage("Click YES button to also Upload*", "Info", wxID_YES));
  EXPECT_TRUE(krv::DiffLibraries(edited, App().Library()).empty());

  // Another library over it; the image it replaced is the newest backup.
  krv::Library other = edited;
  for (int c : {20, 21, 22}) krv::RecordAt(other, 3, c).setMaxValue(11);
  lib = other;
  wxTEST_DIALOG(Command(ID_DOWNLOAD_ALL),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_YES));
  ASSERT_EQ(krv::RecordAt(device, 3, 20).maxValue(), 11);
  const std::vector<std::string> backups = krv::ListDeviceBackups(
      App().Link().image.stateFolder, krv::DeviceSerialText(App().Link().deviceInfo));
  ASSERT_FALSE(backups.empty());
  std::ifstream in(backups.back(), std::ios::binary);
  const std::string backupBytes{std::istreambuf_iterator<char>(in), {}};

  wxTEST_DIALOG(Command(ID_RESTORE_BACKUP),
                ExpectMessage("The library fresh.krv has changes that are not saved.\nSave them "
                              "before restoring a device backup?",
                              "Info", wxID_NO),
                ExpectFile("Restore device backup", kKrvFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                           backups.back()));
  EXPECT_TRUE(krv::DiffLibraries(edited, App().Library()).empty());
  EXPECT_EQ(App().Files().libraryFileName, "");
  EXPECT_TRUE(App().EditorState().Modified());
  wxTEST_DIALOG(Command(ID_DOWNLOAD_ALL),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_YES));
  EXPECT_EQ(krv::RecordAt(device, 3, 20).maxValue(), 99);
  std::ifstream again(backups.back(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), backupBytes);
}

TEST_F(Shell, WithoutMidiDevicesStartUpGoesOffline) {
  StoreSettings({}, {{"Offline_Fw_Version", "1.7"}, {"Offline_Hw_Version", "1.2"}});
  unsetenv("KRV_EMULATOR");
  wxTEST_DIALOG(Start(),
                ExpectMessage("No MIDI In device detected\nAuto selecting offline mode",
                              "MIDI error", wxID_OK, ExpectMessage::Optional),
                ExpectMessage("No MIDI Out device detected\nAuto selecting offline mode",
                              "MIDI error", wxID_OK, ExpectMessage::Optional));
  setenv("KRV_EMULATOR", "1", 1);
  if (!App().Link().offline) GTEST_SKIP() << "this machine has MIDI devices";
  EXPECT_TRUE(Find<wxCheckBox>(ID_OFFLINE_MODE)->GetValue());
  // The versions in force are the stored ones that the choices show.
  EXPECT_EQ(App().EditorState().firmwareVersion, (krv::Version{1, 7}));
  EXPECT_EQ(App().EditorState().hardwareVersion, (krv::Version{1, 2}));
  EXPECT_EQ(Find<wxStaticText>(ID_FIRMWARE_DISPLAY)->GetLabel(), "1.7");
  EXPECT_TRUE(LibraryItem(wxID_NEW));
  EXPECT_TRUE(LibraryItem(ID_IMPORT));
  EXPECT_FALSE(LibraryItem(wxID_SAVE));
  EXPECT_TRUE(Frame()->ToolBar()->IsEnabled());  // as the menus are
}

// The first tree control among a window's descendants.
wxTreeCtrl* FindTree(const wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* tree = wxDynamicCast(child, wxTreeCtrl)) return tree;
    if (wxTreeCtrl* tree = FindTree(child)) return tree;
  }
  return nullptr;
}

TEST_F(Shell, HelpBookIsFoundNextToTheProgram) {
  const wxString cwd = wxGetCwd();
  wxSetWorkingDirectory(TempDir());  // no book here
  Start();
  const wxString book = App().HelpBookPath();
  wxSetWorkingDirectory(cwd);
  EXPECT_EQ(wxFileName(book).GetPath(), App().ProgramDirectory());
  wxHtmlHelpData data;
  ASSERT_TRUE(data.AddBook(book));
  EXPECT_EQ(data.GetBookRecArray()[0].GetTitle(), "Korvane Editor Help");
  EXPECT_GE(data.GetContentsArray().size(), 12u);  // the book and its eleven pages
  Command(wxID_HELP);                              // Help works before any device or offline mode
  const wxFrame* helpFrame = App().Help()->GetFrame();
  ASSERT_NE(helpFrame, nullptr);
  // Every entry of the contents is readable in full in the window as it first opens.
  Pump();
  wxTreeCtrl* contents = FindTree(helpFrame);
  ASSERT_NE(contents, nullptr);
  contents->ExpandAll();
  Pump();
  int entries = 0;
  for (wxTreeItemId item = contents->GetFirstVisibleItem(); item.IsOk();
       item = contents->GetNextVisible(item), ++entries) {
    wxRect text;
    if (!contents->GetBoundingRect(item, text, true)) continue;  // scrolled out of view
    EXPECT_LE(text.GetRight(), contents->GetClientSize().x)
        << contents->GetItemText(item).utf8_string();
  }
  EXPECT_GE(entries, 12);
  // The help window goes with its controller, not at an idle time after the controller.
  Stop();
  EXPECT_EQ(wxTopLevelWindows.Find(helpFrame), nullptr);
}

TEST_F(Shell, AboutWorksWithoutADevice) {
  Start();
  wxTEST_DIALOG(Command(ID_ABOUT), wxExpectModal<wxMessageDialog>(wxID_OK));
}

}  // namespace
