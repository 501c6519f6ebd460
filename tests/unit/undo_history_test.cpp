#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <functional>

#include "device/transfers.h"
#include "file_test_support.h"
#include "files/library_file.h"
#include "files/undo_commands.h"
#include "link_fixture.h"
#include "link_test_util.h"

namespace krv {
namespace {

using testing_files::TempDir;
using testing_files::WriteBytes;

// The library, the device link with its emulator and the file commands together, as the
// editor has them.
struct UndoFixture : LinkFixture {
  FileState files;
  PlainFileCommandsUi ui;
  FileCommandContext ctx{ws, files, ui, SystemFileOps()};
  TempDir dir;

  UndoFixture() {
    LoadDefault(lib, ed);
    LcdTextAt(lib, 4, 30) = "a text longer than sixteen";  // templates make such
    ed.undo.Clear();
  }

  // A library file that differs from the fixture's library.
  std::string OtherFile(const std::string& name) {
    Library other = lib;
    other.groupNames[2] = "Other";
    RecordAt(other, 9, 40).setMaxValue(64);
    WriteBytes(dir.File(name), SerializeLibrary(other));
    return dir.File(name);
  }
};

TEST(LibraryDelta, HoldsWhatDiffersAndSwapsItBackExactly) {
  Library before;
  EditorState ed;
  LoadDefault(before, ed);
  Library after = before;
  EXPECT_TRUE(LibraryDelta::Between(before, after).Empty());
  after.transport[4].bytes[31] = 0xFF;
  RecordAt(after, 20, 66).setMaxValue(1);
  LcdTextAt(after, 20, 66) = std::string(300, 'x');  // a length of two 7-bit groups
  LcdTextAt(after, 0, 5) = "";
  after.groupNames[3] = std::string("a\0b", 3);
  after.globals.setTempo(7);
  after.userCurves[1][127] = 9;

  LibraryDelta delta = LibraryDelta::Between(before, after);
  ASSERT_FALSE(delta.Empty());
  EXPECT_LT(delta.Bytes(), 1000u);  // the parts, not the library
  Library lib = after;
  delta.SwapWith(lib);
  EXPECT_EQ(lib, before);
  delta.SwapWith(lib);
  EXPECT_EQ(lib, after);

  // A whole library replaced stays near the size of its file image.
  Library empty;
  StartupLibrary(empty);
  EXPECT_LT(LibraryDelta::Between(before, empty).Bytes(), 70000u);
}

// Every kind of step: undone it gives back the library as it was, written image for
// written image; redone the library as the command left it.
TEST(UndoSteps, EachCommandUndoesAndRedoesByteForByte) {
  struct Case {
    const char* name;
    std::function<void(UndoFixture&)> setUp;  // where and on what the command runs
    std::function<void(UndoFixture&)> run;
  };
  const auto nothing = [](UndoFixture&) {};
  const Case cases[] = {
      {"Paste control 20",
       [](UndoFixture& f) {
         f.ed.currentControl = 20;
         f.ed.clipRecord = testing_util::SampleRecord();
         f.ed.clipLcdText = "Pasted";
       },
       [](UndoFixture& f) { PasteControl(f.lib, f.ed); }},
      {"Clear control 3", [](UndoFixture& f) { f.ed.currentControl = 3; },  // a transport record
       [](UndoFixture& f) { ClearControl(f.lib, f.ed); }},
      {"Paste group 7",
       [](UndoFixture& f) {
         f.ed.clipGroup = 2;
         f.ed.currentGroup = 7;
       },
       [](UndoFixture& f) { PasteGroup(f.lib, f.ed); }},
      {"Clear group 0", nothing, [](UndoFixture& f) { ClearGroup(f.lib, f.ed); }},
      {"New", [](UndoFixture& f) { f.ui.answers = {f.dir.File("new.krv")}; },
       [](UndoFixture& f) { NewLibraryCommand(f.ctx); }},
      {"Open", [](UndoFixture& f) { f.ui.answers = {f.OtherFile("other.krv")}; },
       [](UndoFixture& f) { OpenLibraryCommand(f.ctx); }},
      {"Load default",
       [](UndoFixture& f) {
         f.ed.firmwareVersion = {1, 8};
       },  // other globals than before
       [](UndoFixture& f) { LoadDefaultCommand(f.ctx); }},
      {"Load All from library",
       [](UndoFixture& f) { f.files.libraryFileName = f.OtherFile("mine.krv"); },
       [](UndoFixture& f) { LoadAllFromLibrary(f.ctx); }},
      {"Import",
       [](UndoFixture& f) {
         f.ed.currentGroup = 9;
         f.ui.answers = {KRV_TEST_DATA_DIR "/example.lrs", ""};  // the Save As is cancelled
       },
       [](UndoFixture& f) { ImportSiblingCommand(f.ctx); }},
      {"Upload selected",
       [](UndoFixture& f) {
         f.emu.memory = f.lib;
         RecordAt(f.emu.memory, 0, 20) = testing_util::SampleRecord();
         f.ed.currentControl = 20;
         f.ed.selection = {20, 21};
       },
       [](UndoFixture& f) { UploadSelected(f.link); }},
      {"Upload All",
       [](UndoFixture& f) {
         f.emu.memory = Library{};
         RecordAt(f.emu.memory, 5, 9) = testing_util::SampleRecord();
         f.reporter.answers = {MessageAnswer::Yes};  // the globals too
         f.ed.currentGroup = 6;
       },
       [](UndoFixture& f) { UploadAll(f.link); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoFixture f;
    c.setUp(f);
    const Library before = f.lib;
    const std::vector<uint8_t> beforeImage = SerializeLibrary(f.lib);
    const std::string beforeFile = f.files.libraryFileName;
    const int group = f.ed.currentGroup, control = f.ed.currentControl;
    c.run(f);
    const Library after = f.lib;
    const std::vector<uint8_t> afterImage = SerializeLibrary(f.lib);
    const std::string afterFile = f.files.libraryFileName;
    ASSERT_NE(afterImage, beforeImage);
    ASSERT_EQ(f.ed.undo.UndoCount(), 1u);
    EXPECT_EQ(f.ed.undo.UndoName(), c.name);

    f.ed.undo.MarkSaved(f.lib);  // as if saved right after the command
    f.ed.currentGroup = 11;      // the user moved on
    f.ed.currentControl = 44;
    const int shows = f.fields.currentChanges;
    EXPECT_EQ(UndoCommand(f.ctx), c.name);
    EXPECT_EQ(SerializeLibrary(f.lib), beforeImage);
    EXPECT_EQ(f.lib, before);
    EXPECT_EQ(f.files.libraryFileName, beforeFile);
    EXPECT_TRUE(f.ed.Modified());
    EXPECT_EQ(f.ed.currentGroup, group);  // where the change was made
    EXPECT_EQ(f.ed.currentControl, control);
    EXPECT_EQ(f.ed.selection, std::vector<int>{control});
    EXPECT_EQ(f.fields.currentChanges, shows + 1);
    EXPECT_FALSE(f.ed.undo.CanUndo());
    EXPECT_EQ(f.ed.undo.RedoName(), c.name);

    EXPECT_EQ(RedoCommand(f.ctx), c.name);
    EXPECT_EQ(SerializeLibrary(f.lib), afterImage);
    EXPECT_EQ(f.lib, after);
    EXPECT_EQ(f.files.libraryFileName, afterFile);
    EXPECT_FALSE(f.ed.Modified());  // back where it was saved
    EXPECT_EQ(f.ed.undo.UndoName(), c.name);
    EXPECT_FALSE(f.ed.undo.CanRedo());
    EXPECT_EQ(RedoCommand(f.ctx), "");  // nothing more to redo
    EXPECT_EQ(f.lib, after);
  }
}

// A command that did not happen, or did not change the library, leaves no step behind.
TEST(UndoSteps, FailedOrCancelledCommandsPushNothing) {
  struct Case {
    const char* name;
    std::function<void(UndoFixture&)> run;
  };
  const Case cases[] = {
      {"New cancelled", [](UndoFixture& f) { NewLibraryCommand(f.ctx); }},
      {"Open cancelled", [](UndoFixture& f) { OpenLibraryCommand(f.ctx); }},
      {"Open of a missing file",
       [](UndoFixture& f) {
         f.ui.answers = {f.dir.File("missing.krv")};
         OpenLibraryCommand(f.ctx);
       }},
      {"Import cancelled", [](UndoFixture& f) { ImportSiblingCommand(f.ctx); }},
      {"Import of a missing file",
       [](UndoFixture& f) {
         f.ui.answers = {f.dir.File("missing.lrs")};
         ImportSiblingCommand(f.ctx);
       }},
      {"Save As into a missing folder",
       [](UndoFixture& f) {
         f.ui.answers = {f.dir.File("no/such.krv")};
         SaveLibraryAsCommand(f.ctx);
       }},
      {"Save of a library that fails its check",
       [](UndoFixture& f) {
         f.files.libraryFileName = f.dir.File("mine.krv");
         RecordAt(f.lib, 4, 20).setMinValue(100);  // above the maximum
         RecordAt(f.lib, 4, 20).setMaxValue(10);
         SaveLibraryCommand(f.ctx);
       }},
      {"Load All of a missing file",
       [](UndoFixture& f) {
         f.files.libraryFileName = f.dir.File("gone.krv");
         LoadAllFromLibrary(f.ctx);
       }},
      {"Upload from a silent device",
       [](UndoFixture& f) {
         f.emu.steadyFault = EmulatorFault::Silence;
         UploadSelected(f.link);
       }},
      {"Paste group onto itself", [](UndoFixture& f) { PasteGroup(f.lib, f.ed); }},
      {"Export", [](UndoFixture& f) {
         f.ui.answers = {f.dir.File("all.txt")};
         ExportSummary(f.ctx);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoFixture f;
    c.run(f);
    EXPECT_FALSE(f.ed.undo.CanUndo());
    EXPECT_EQ(UndoCommand(f.ctx), "");
  }
}

// A library that differs from the one before in one byte: the change a step stands for.
void Change(Library& lib, int n) {
  RecordAt(lib, n % kGroupCount, 8).setMaxValue(n % 128);
  LcdTextAt(lib, 0, 9) = std::to_string(n);
}

TEST(UndoHistory, TypingInOneFieldIsOneStep) {
  Library lib;
  EditorState ed;
  const Library start = lib;
  for (const char* text : {"K", "Ke", "Key"}) {
    RecordChange(lib, ed, "LCD text", "lcd");
    LcdTextAt(lib, 0, 8) = text;
  }
  EXPECT_EQ(ed.undo.UndoCount(), 1u);
  // Another field, another control, or the field left and entered again: new steps.
  RecordChange(lib, ed, "Maximum", "max");
  RecordAt(lib, 0, 8).setMaxValue(99);
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "Keys";
  ed.undo.EndMerge();
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "Keys!";
  ed.currentControl = 9;
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 9) = "x";
  EXPECT_EQ(ed.undo.UndoCount(), 5u);

  for (int i = 0; i < 5; ++i) EXPECT_NE(UndoChange(lib, ed, nullptr), "");
  EXPECT_EQ(lib, start);
  EXPECT_EQ(ed.currentControl, 8);
  // An Undo ends the run: typing again starts a step of its own.
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "A";
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "AB";
  EXPECT_EQ(ed.undo.UndoCount(), 1u);
}

TEST(UndoHistory, ANewChangeClearsRedoAndAChangeOfNothingIsDropped) {
  Library lib;
  EditorState ed;
  for (int n = 1; n <= 3; ++n) {
    RecordChange(lib, ed, "Step " + std::to_string(n));
    Change(lib, n);
  }
  const Library third = lib;
  UndoChange(lib, ed, nullptr);
  UndoChange(lib, ed, nullptr);
  EXPECT_EQ(ed.undo.RedoCount(), 2u);
  EXPECT_EQ(ed.undo.RedoName(), "Step 2");
  RecordChange(lib, ed, "Step 4");
  Change(lib, 4);
  EXPECT_FALSE(ed.undo.CanRedo());
  EXPECT_EQ(RedoChange(lib, ed, nullptr), "");
  EXPECT_NE(lib, third);

  // A handler that wrote the value the field already held changed nothing: its step goes.
  RecordChange(lib, ed, "Same value");
  RecordChange(lib, ed, "Step 5");
  Change(lib, 5);
  EXPECT_EQ(ed.undo.UndoCount(), 3u);
  RecordChange(lib, ed, "Same value again");
  EXPECT_EQ(UndoChange(lib, ed, nullptr), "Step 5");
}

TEST(UndoHistory, TheBoundsDropTheOldestSteps) {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  int notices = 0;
  ed.undo.SetListener([&notices] { ++notices; });
  const size_t extra = 5;
  for (size_t n = 1; n <= kUndoStepLimit + extra; ++n) {
    RecordChange(lib, ed, "Step " + std::to_string(n));
    Change(lib, static_cast<int>(n));
  }
  EXPECT_EQ(notices, static_cast<int>(kUndoStepLimit + extra));
  EXPECT_EQ(ed.undo.UndoCount(), kUndoStepLimit);
  std::string last;
  while (ed.undo.CanUndo()) last = UndoChange(lib, ed, nullptr);
  EXPECT_EQ(last, "Step " + std::to_string(extra + 1));
  EXPECT_EQ(ed.undo.RedoCount(), kUndoStepLimit);

  // Steps that replace the whole library reach the byte bound first; the latest are kept
  // and undo exactly.
  ed.undo.Clear();
  Library other;
  StartupLibrary(other);
  std::vector<Library> states;
  for (int n = 0; n < 100; ++n) {
    states.push_back(lib);
    PendingStep step(lib, ed, "Whole " + std::to_string(n));
    std::swap(lib, other);
    Change(lib, n);
    step.Commit(lib, ed);
    EXPECT_LE(ed.undo.Bytes(), kUndoByteLimit);
  }
  const size_t kept = ed.undo.UndoCount();
  EXPECT_LT(kept, 100u);
  EXPECT_GT(kept, 20u);
  for (size_t k = 0; k < kept; ++k) {
    EXPECT_EQ(UndoChange(lib, ed, nullptr), "Whole " + std::to_string(99 - k));
    EXPECT_EQ(lib, states[99 - k]);
  }
}

// Modified means "differs from what was last saved or opened", read off the history: the
// table is a walk of edits, saves, undos and redos with the mark after each.
TEST(UndoHistory, ModifiedFollowsTheSavedState) {
  Library lib;
  EditorState ed;
  const auto edit = [&](int n) {
    RecordChange(lib, ed, "Step " + std::to_string(n));
    Change(lib, n);
  };
  const auto save = [&] { ed.undo.MarkSaved(lib); };
  const auto undo = [&] { UndoChange(lib, ed, nullptr); };
  const auto redo = [&] { RedoChange(lib, ed, nullptr); };
  const struct {
    const char* what;
    std::function<void()> act;
    bool modified;
  } walk[] = {
      {"start", [] {}, false},
      {"edit 1", [&] { edit(1); }, true},
      {"save", save, false},
      {"edit 2", [&] { edit(2); }, true},
      {"undo to the saved state", undo, false},
      {"undo past it", undo, true},
      {"redo to it", redo, false},
      {"redo past it", redo, true},
      {"undo, then a change of nothing",
       [&] {
         undo();
         RecordChange(lib, ed, "Same");
       },
       true},
      {"its step is dropped by the next step's start", [&] { ed.undo.Settle(lib); }, false},
      {"undo past the saved state", undo, true},
      {"a new change there: the saved state is gone", [&] { edit(3); }, true},
      {"undo", undo, true},
      {"save", save, false},
      {"a history cleared keeps the library unmodified", [&] { ed.undo.Clear(); }, false},
      {"edit 4", [&] { edit(4); }, true},
      {"and a modified one modified", [&] { ed.undo.Clear(); }, true},
      {"save", save, false},
      {"unsaved: a library in no file", [&] { ed.undo.MarkUnsaved(); }, true},
      {"save", save, false},
  };
  for (const auto& step : walk) {
    step.act();
    EXPECT_EQ(ed.Modified(), step.modified) << step.what;
  }
}

// Saving in the middle of a typing run ends it: the next keystroke is a change of its own,
// which marks the library again, and undoing it comes back to the saved text.
TEST(UndoHistory, SavingWhileTypingEndsTheRun) {
  Library lib;
  EditorState ed;
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "Ke";
  ed.undo.MarkSaved(lib);
  EXPECT_FALSE(ed.Modified());
  RecordChange(lib, ed, "LCD text", "lcd");
  LcdTextAt(lib, 0, 8) = "Key";
  EXPECT_TRUE(ed.Modified());
  UndoChange(lib, ed, nullptr);
  EXPECT_EQ(LcdTextAt(lib, 0, 8), "Ke");
  EXPECT_FALSE(ed.Modified());
}

// The saved state dropped off the history by its bounds cannot come back by undoing.
TEST(UndoHistory, ASavedStateBeyondTheBoundsStaysModified) {
  Library lib;
  EditorState ed;
  ed.undo.MarkSaved(lib);
  for (size_t n = 1; n <= kUndoStepLimit + 1; ++n) {
    RecordChange(lib, ed, "Step " + std::to_string(n));
    Change(lib, static_cast<int>(n));
  }
  while (ed.undo.CanUndo()) UndoChange(lib, ed, nullptr);
  EXPECT_TRUE(ed.Modified());  // the first step, and with it the saved library, is gone
}

}  // namespace
}  // namespace krv
