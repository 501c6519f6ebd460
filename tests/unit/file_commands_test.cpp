#include "files/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>

#include "file_test_support.h"
#include "files/library_file.h"
#include "files/undo_commands.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::TestWorkspace;
using testing_files::WriteBytes;

// Records the file state at the moment EnableLibraryButtons runs.
class RecordingUi : public PlainFileCommandsUi {
 public:
  explicit RecordingUi(const FileState& state) : state_(state) {}
  void EnableLibraryButtons() override {
    PlainFileCommandsUi::EnableLibraryButtons();
    defaultsLoadedAtEnable.push_back(state_.defaultsLoaded);
  }
  std::vector<bool> defaultsLoadedAtEnable;

 private:
  const FileState& state_;
};

// A full disk: every write fails, and says why.
class FailEveryWrite : public FileOps {
 public:
  bool Write(int, const uint8_t*, size_t) override {
    errno = ENOSPC;
    return false;
  }
};

struct Fixture {
  TestWorkspace t;
  FileState state;
  RecordingUi ui{state};
  FileCommandContext ctx{t.ws, state, ui, SystemFileOps()};
  TempDir dir;

  Fixture() { StartupLibrary(t.library); }
  void Answer(const std::string& path) { ui.answers.push_back(path); }
  // An edit on a page: an undo step, so the library differs from what was saved.
  void Edit() {
    RecordChange(t.library, t.editor, "Group name");
    t.library.groupNames[5] += "x";
  }
  void WriteText(const std::string& name, const std::string& text) {
    WriteBytes(dir.File(name), std::vector<uint8_t>(text.begin(), text.end()));
  }
};

void ExpectDialog(const FileDialogRequest& r, const char* message, const char* filter,
                  FileDialogStyle style) {
  EXPECT_EQ(r.message, message);
  EXPECT_EQ(r.filter, filter);
  EXPECT_EQ(r.style, style);
}

const char kKrvFilter[] = "KRV files (*.krv)|*.krv";

TEST(FileCommands, NewTakesTheNameAndEmptiesTheLibrary) {
  Fixture f;
  LoadDefault(f.t.library, f.t.editor);
  f.state.defaultsLoaded = true;
  Library expected = f.t.library;  // cleared records keep their bytes beyond 11
  NewLibrary(expected);
  f.Answer(f.dir.File("new.krv"));
  NewLibraryCommand(f.ctx);
  ASSERT_EQ(f.ui.requests.size(), 1u);
  ExpectDialog(f.ui.requests[0], "New KRV library File", kKrvFilter, FileDialogStyle::Open);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("new.krv"));
  EXPECT_TRUE(f.t.editor.Modified());
  EXPECT_FALSE(f.state.defaultsLoaded);
  EXPECT_EQ(f.t.library, expected);
  EXPECT_EQ(f.t.fields.shows, 1);
  EXPECT_EQ(f.ui.globalShows, 1);
  EXPECT_TRUE(f.dir.Entries().empty());  // nothing written until saved
}

TEST(FileCommands, CancelledDialogsChangeNothing) {
  Fixture f;
  f.state.libraryFileName = "/x/old.krv";
  const Library before = f.t.library;
  NewLibraryCommand(f.ctx);
  OpenLibraryCommand(f.ctx);
  EXPECT_FALSE(SaveLibraryAsCommand(f.ctx));
  EXPECT_EQ(ImportSiblingCommand(f.ctx), -1);
  EXPECT_FALSE(ExportSummary(f.ctx));
  EXPECT_EQ(f.ui.requests.size(), 5u);
  EXPECT_EQ(f.state.libraryFileName, "/x/old.krv");
  EXPECT_FALSE(f.t.editor.Modified());
  EXPECT_EQ(f.t.library, before);
  EXPECT_TRUE(f.t.reporter.messages.empty());
}

TEST(FileCommands, OpenReadsAndTiesTheLibraryToTheFile) {
  Fixture f;
  Library source;
  LoadDefault(source, f.t.editor);
  source.groupNames[2] = "Opened";
  WriteBytes(f.dir.File("a.krv"), SerializeLibrary(source));
  f.Edit();
  f.t.reporter.answers = {MessageAnswer::No};  // the edit is discarded
  f.state.defaultsLoaded = true;
  f.Answer(f.dir.File("a.krv"));
  OpenLibraryCommand(f.ctx);
  ExpectDialog(f.ui.requests[0], "Open KRV library File", kKrvFilter,
               FileDialogStyle::OpenExisting);
  EXPECT_EQ(f.t.library, source);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("a.krv"));
  EXPECT_FALSE(f.t.editor.Modified());
  EXPECT_FALSE(f.state.defaultsLoaded);
  EXPECT_EQ(f.ui.busyDepth, 0);
  EXPECT_GE(f.ui.titleUpdates, 1);
  EXPECT_EQ(f.ui.globalShows, 1);
}

TEST(FileCommands, FailedOpenKeepsNameAndModifiedFlag) {
  Fixture f;
  f.state.libraryFileName = f.dir.File("current.krv");
  f.state.defaultsLoaded = true;
  f.Edit();
  f.t.reporter.answers = {MessageAnswer::No};
  f.Answer(f.dir.File("missing.krv"));
  OpenLibraryCommand(f.ctx);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("current.krv"));
  EXPECT_TRUE(f.t.editor.Modified());
  EXPECT_TRUE(f.state.defaultsLoaded);
  ASSERT_EQ(f.t.reporter.messages.size(), 2u);  // the question, then the failure
  EXPECT_EQ(f.t.reporter.messages[1].text,
            "Unable to read " + f.dir.File("missing.krv") + "\nNo such file or directory");
  EXPECT_EQ(f.ui.busyDepth, 0);
}

// A text file chosen in Open is refused: the library, its file name and the text file all
// stay as they were, so a later Save writes to the library's own file.
TEST(FileCommands, OpenRefusesAFileThatIsNoLibrary) {
  Fixture f;
  LoadDefault(f.t.library, f.t.editor);
  const Library before = f.t.library;
  f.state.libraryFileName = f.dir.File("current.krv");
  f.WriteText("notes.txt", "hello\n");
  f.Answer(f.dir.File("notes.txt"));
  OpenLibraryCommand(f.ctx);
  EXPECT_EQ(f.t.library, before);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("current.krv"));
  ASSERT_EQ(f.t.reporter.messages.size(), 1u);
  EXPECT_EQ(f.t.reporter.messages[0].text,
            "Unable to read " + f.dir.File("notes.txt") + "\nnot a Korvane library (6 bytes)");
  EXPECT_TRUE(SaveLibraryCommand(f.ctx));
  EXPECT_EQ(ReadBytes(f.dir.File("notes.txt")).size(), 6u);
  EXPECT_EQ(ReadBytes(f.dir.File("current.krv")).size(), kLibraryFileSize);
}

TEST(FileCommands, SaveWithANameWritesWithoutDialog) {
  Fixture f;
  LoadDefault(f.t.library, f.t.editor);
  f.state.libraryFileName = f.dir.File("s.krv");
  f.Edit();
  EXPECT_TRUE(SaveLibraryCommand(f.ctx));
  EXPECT_TRUE(f.ui.requests.empty());
  EXPECT_EQ(ReadBytes(f.dir.File("s.krv")), SerializeLibrary(f.t.library));
  EXPECT_FALSE(f.t.editor.Modified());
  EXPECT_EQ(f.ui.busyDepth, 0);
}

TEST(FileCommands, SaveWithoutNameAsksForOne) {
  Fixture f;
  LoadDefaultCommand(f.ctx);
  f.Answer(f.dir.File("chosen.krv"));
  EXPECT_TRUE(SaveAllToLibrary(f.ctx));
  ASSERT_EQ(f.ui.requests.size(), 1u);
  ExpectDialog(f.ui.requests[0], "Save KRV library File", kKrvFilter,
               FileDialogStyle::SaveOverwrite);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("chosen.krv"));
  EXPECT_EQ(ReadBytes(f.dir.File("chosen.krv")).size(), kLibraryFileSize);
  EXPECT_FALSE(f.t.editor.Modified());
  EXPECT_FALSE(f.state.defaultsLoaded);
}

// A save that did not happen looks like none: the library keeps its name, its label and its
// title, stays marked as modified (so Exit still asks), and the check says nothing was saved.
TEST(FileCommands, SaveThatDidNotHappenChangesNothing) {
  enum Failure { WriteFails, CheckFails };
  const struct {
    Failure failure;
    bool saveAs;
  } cases[] = {{WriteFails, true}, {CheckFails, true}, {WriteFails, false}, {CheckFails, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.failure == WriteFails ? "write" : "check") +
                 (c.saveAs ? " fails in Save As" : " fails in Save"));
    Fixture f;
    LoadDefaultCommand(f.ctx);
    f.state.libraryFileName = f.dir.File("mine.krv");
    FailEveryWrite failing;
    FileCommandContext ctx{f.t.ws, f.state, f.ui, c.failure == WriteFails ? failing : f.ctx.ops};
    if (c.failure == CheckFails) f.t.editor.inputs.typedMidiString = "B0A";  // a digit missing
    f.Answer(f.dir.File("other.krv"));
    const int shows = f.ui.fileNameShows;
    EXPECT_FALSE(c.saveAs ? SaveLibraryAsCommand(ctx) : SaveLibraryCommand(ctx));
    EXPECT_EQ(f.state.libraryFileName, f.dir.File("mine.krv"));
    EXPECT_EQ(f.ui.fileNameShows, shows);
    EXPECT_TRUE(f.t.editor.Modified());
    EXPECT_TRUE(f.state.defaultsLoaded);
    EXPECT_TRUE(f.dir.Entries().empty());
    ASSERT_EQ(f.t.reporter.messages.size(), 1u);
    const Message& m = f.t.reporter.messages[0];
    if (c.failure == WriteFails) {
      EXPECT_EQ(m.text, "Unable to write/overwrite " +
                            f.dir.File(c.saveAs ? "other.krv" : "mine.krv") +
                            ": No space left on device");
    } else {
      EXPECT_EQ(m.caption, "Parameter check");
      EXPECT_EQ(m.rule, "Uncomplete MIDI string (A digit is probably missing)");
      EXPECT_EQ(m.text,
                "Group 0 - Control 8\nUncomplete MIDI string (A digit is probably missing)\n\n"
                "The library was not saved.");
    }
  }
}

// Every command that replaces the library asks first when it has changes that are not
// saved: Save saves (Save As without a name) and goes on only when that worked, Discard
// goes on, Cancel stops. Without changes nothing is asked.
TEST(FileCommands, CommandsThatDropTheLibraryAskFirst) {
  // Whether the command went on: it showed its own dialog (or did its work).
  const auto asked = [](FileCommandContext& ctx, const char* message) {
    for (const FileDialogRequest& r : static_cast<PlainFileCommandsUi&>(ctx.ui).requests)
      if (r.message == message) return true;
    return false;
  };
  const struct {
    const char* name;
    const char* before;
    std::function<bool(FileCommandContext&)> run;  // true when the command went on
  } commands[] = {
      {"New", "starting a new library",
       [&](FileCommandContext& ctx) {
         NewLibraryCommand(ctx);
         return asked(ctx, "New KRV library File");
       }},
      {"Open", "opening another library",
       [&](FileCommandContext& ctx) {
         OpenLibraryCommand(ctx);
         return asked(ctx, "Open KRV library File");
       }},
      {"Restore device backup", "restoring a device backup",
       [&](FileCommandContext& ctx) {
         OpenDeviceBackupCommand(ctx, "/backups");
         return asked(ctx, "Restore device backup");
       }},
      {"Import", "importing a Lorrisant library",
       [&](FileCommandContext& ctx) {
         ImportSiblingCommand(ctx);
         return asked(ctx, "Import Lorrisant library File");
       }},
      {"Load default", "loading the default library",
       [](FileCommandContext& ctx) {
         LoadDefaultCommand(ctx);
         return ctx.state.defaultsLoaded;
       }},
      {"Exit", "closing the editor", [](FileCommandContext& ctx) { return SaveBeforeExit(ctx); }},
  };
  enum Setup { Unmodified, Save, SaveAsCancelled, SaveFails, Discard, Cancel };
  const struct {
    Setup setup;
    bool named;    // the library has a file
    bool goesOn;   // the command went on
    bool written;  // the library's changes are in its file
  } answers[] = {{Unmodified, true, true, false}, {Save, true, true, true},
                 {Save, false, true, true},       {SaveAsCancelled, false, false, false},
                 {SaveFails, true, false, false}, {Discard, true, true, false},
                 {Cancel, true, false, false}};
  for (const auto& command : commands)
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(command.name) + ", answer " + std::to_string(a.setup) +
                   (a.named ? ", named" : ", no name"));
      Fixture f;
      f.state.libraryFileName = a.named ? f.dir.File("mine.krv") : "";
      if (a.setup != Unmodified) f.Edit();
      if (a.setup == SaveFails) RecordAt(f.t.library, 0, 8).setMaxValue(200);
      if (a.setup == Save || a.setup == SaveFails) f.t.reporter.answers = {MessageAnswer::Yes};
      if (a.setup == SaveAsCancelled) f.t.reporter.answers = {MessageAnswer::Yes};
      if (a.setup == Discard) f.t.reporter.answers = {MessageAnswer::No};
      if (a.setup == Cancel) f.t.reporter.answers = {MessageAnswer::Cancel};
      if (!a.named && a.setup == Save) f.Answer(f.dir.File("mine.krv"));  // Save As
      if (a.setup == SaveAsCancelled) f.Answer("");
      const Library edited = f.t.library;

      EXPECT_EQ(command.run(f.ctx), a.goesOn);
      if (a.setup == Unmodified) {
        EXPECT_TRUE(f.t.reporter.messages.empty());
      } else {
        ASSERT_FALSE(f.t.reporter.messages.empty());
        const Message& q = f.t.reporter.messages[0];
        EXPECT_EQ(q.kind, MessageKind::Question);
        EXPECT_EQ(q.buttons, MessageButtons::SaveDiscardCancel);
        EXPECT_EQ(q.caption, "Info");
        EXPECT_EQ(q.text, std::string(a.named ? "The library mine.krv has changes that are not "
                                                "saved."
                                              : "The library has changes that are not saved.") +
                              "\nSave them before " + command.before + "?");
      }
      if (a.written) {
        EXPECT_EQ(ReadBytes(f.dir.File("mine.krv")), SerializeLibrary(edited));
      } else {
        EXPECT_TRUE(ReadBytes(f.dir.File("mine.krv")).empty());
      }
      if (!a.goesOn) {
        EXPECT_EQ(f.t.library, edited);  // stopped: the edits are still there
        EXPECT_TRUE(f.t.editor.Modified());
      }
    }
}

TEST(FileCommands, LoadDefaultEnablesButtonsBeforeSettingTheFlag) {
  Fixture f;
  LoadDefaultCommand(f.ctx);
  f.t.reporter.answers = {MessageAnswer::No};  // the first defaults are discarded
  LoadDefaultCommand(f.ctx);
  EXPECT_EQ(f.ui.defaultsLoadedAtEnable, (std::vector<bool>{false, true}));
  EXPECT_TRUE(f.state.defaultsLoaded);
  EXPECT_TRUE(f.t.editor.Modified());
  EXPECT_EQ(f.t.library.groupNames[9], "   Group 09   ");
  EXPECT_TRUE(f.state.libraryFileName.empty());
}

// The empty library of New is unsaved, yet holds nothing to lose: the next command asks
// nothing. Once something is put in it, it does.
TEST(FileCommands, ANewEmptyLibraryIsNothingToLose) {
  Fixture f;
  f.Answer(f.dir.File("new.krv"));
  NewLibraryCommand(f.ctx);
  EXPECT_TRUE(f.t.editor.Modified());
  EXPECT_TRUE(SaveBeforeExit(f.ctx));
  LoadDefaultCommand(f.ctx);
  EXPECT_TRUE(f.state.defaultsLoaded);
  EXPECT_TRUE(f.t.reporter.messages.empty());
  EXPECT_FALSE(SaveBeforeExit(f.ctx));  // the defaults: asked, and cancelled by nobody
  EXPECT_EQ(f.t.reporter.messages.size(), 1u);
}

// Load All gives back the file's library: it is what was saved, so it is not modified.
TEST(FileCommands, LoadAllReadsTheFileAsSaved) {
  Fixture f;
  Library source;
  LoadDefault(source, f.t.editor);
  WriteBytes(f.dir.File("l.krv"), SerializeLibrary(source));
  f.state.libraryFileName = f.dir.File("l.krv");
  f.Edit();
  LoadAllFromLibrary(f.ctx);
  EXPECT_EQ(f.t.library, source);
  EXPECT_FALSE(f.t.editor.Modified());
  UndoCommand(f.ctx);  // back to the edit, which is in no file
  EXPECT_TRUE(f.t.editor.Modified());
}

TEST(FileCommands, CommandLineOpenNormalisesTheName) {
  Fixture f;
  Library source;
  LoadDefault(source, f.t.editor);
  WriteBytes(f.dir.File("cmd.krv"), SerializeLibrary(source));
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(f.dir.Path().c_str()), 0);
  f.state.commandLineFile = "./sub/../cmd.krv";
  OpenCommandLineLibrary(f.ctx);
  ASSERT_EQ(::chdir(cwd), 0);
  const std::string full = NormalisePath(f.dir.File("cmd.krv"));
  EXPECT_EQ(f.state.commandLineFile, full);
  EXPECT_EQ(f.state.libraryFileName, full);
  EXPECT_EQ(f.t.library, source);
  EXPECT_FALSE(f.t.editor.Modified());

  Fixture g;  // an unreadable file leaves the program without a library file
  g.state.commandLineFile = g.dir.File("none.krv");
  OpenCommandLineLibrary(g.ctx);
  EXPECT_TRUE(g.state.libraryFileName.empty());
  EXPECT_EQ(g.t.reporter.messages.size(), 1u);
}

TEST(FileCommands, NormalisePath) {
  setenv("HOME", "/home/user", 1);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a/b/../c/./d.krv", "/a/c/d.krv"},
      {"~/lib/x.krv", "/home/user/lib/x.krv"},
      {"//a///b", "/a/b"},
      {"/../..", "/"},
      {"~other/x", nullptr},  // only a leading "~/" is the home folder
  };
  for (const auto& c : cases) {
    if (c.out)
      EXPECT_EQ(NormalisePath(c.in), c.out) << c.in;
    else
      EXPECT_EQ(NormalisePath(c.in).find("/home/user"), std::string::npos) << c.in;
  }
}

const char kSmallLrs[] =
    "[MANUF].Maker.\n[MODEL].Model.\n[COMMENTS].Comment.\n"
    "[K00][G01].03.00.01.03.00.00.00.00.7F.BN0AVV.Cutoff.\n";

// Without a readable current folder a relative name cannot be made absolute; it is used
// as given rather than taken from the root ("/x.krv" would be another file).
TEST(FileCommands, NormalisePathKeepsARelativeNameWithoutCurrentFolder) {
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  {
    TempDir gone;
    ASSERT_EQ(::chdir(gone.Path().c_str()), 0);
  }  // the folder is removed while it is the current one
  for (const std::string name : {"x.krv", "tmp/a.krv", "sub/../a.krv"})
    EXPECT_EQ(NormalisePath(name), name);
  EXPECT_EQ(NormalisePath("/tmp/../a.krv"), "/a.krv");
  ASSERT_EQ(::chdir(before), 0);
}

TEST(FileCommands, ImportOffersSaveAsAndStaysModifiedWhenNotSaved) {
  Fixture f;
  f.WriteText("in.lrs", kSmallLrs);
  f.Answer(f.dir.File("in.lrs"));  // the import dialog; the Save As dialog is cancelled
  EXPECT_EQ(ImportSiblingCommand(f.ctx), 0);
  ASSERT_EQ(f.ui.requests.size(), 2u);
  ExpectDialog(f.ui.requests[0], "Import Lorrisant library File", "LRS files (*.lrs)|*.lrs",
               FileDialogStyle::Open);
  ExpectDialog(f.ui.requests[1], "Save KRV library File", kKrvFilter,
               FileDialogStyle::SaveOverwrite);
  EXPECT_TRUE(f.t.editor.Modified());
  EXPECT_EQ(LcdTextAt(f.t.library, 1, 8), "Cutoff");

  Fixture g;  // saved: the library is tied to the new file
  g.WriteText("in.lrs", kSmallLrs);
  g.Answer(g.dir.File("in.lrs"));
  g.Answer(g.dir.File("out.krv"));
  EXPECT_EQ(ImportSiblingCommand(g.ctx), 0);
  EXPECT_FALSE(g.t.editor.Modified());
  EXPECT_EQ(g.state.libraryFileName, g.dir.File("out.krv"));
  EXPECT_EQ(ReadBytes(g.dir.File("out.krv")), SerializeLibrary(g.t.library));
}

// A Lorrisant library named on the command line (the file manager opens .lrs files with
// the editor) is imported into a new library that belongs to no file and is unsaved.
TEST(FileCommands, CommandLineImportsALorrisantLibrary) {
  for (const char* name : {"in.lrs", "IN.LRS"}) {
    SCOPED_TRACE(name);
    Fixture f;
    f.WriteText(name, kSmallLrs);
    f.state.libraryFileName = f.dir.File("earlier.krv");
    f.state.commandLineFile = f.dir.File(name);
    OpenCommandLineLibrary(f.ctx);
    EXPECT_EQ(LcdTextAt(f.t.library, 1, 8), "Cutoff");
    EXPECT_TRUE(f.state.libraryFileName.empty());
    EXPECT_TRUE(f.t.editor.Modified());
    EXPECT_TRUE(f.ui.requests.empty());  // no dialog: Save asks for the name later
    EXPECT_TRUE(f.t.reporter.messages.empty());
    EXPECT_FALSE(ReadBytes(f.dir.File(name)).empty());  // the .lrs is left as it was
  }
}

// A file dialog starts in the folder of the library's file, else in the folder the last
// file was chosen in (kept in the settings, when it still exists), else at home. The backups
// are offered in their own folder, which is not remembered.
TEST(FileCommands, DialogsStartWhereTheUserWorks) {
  Fixture f;
  MemorySettings settings;
  f.ctx.settings = &settings;
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", f.dir.Path().c_str(), 1);
  ::mkdir(f.dir.File("songs").c_str(), 0700);
  ::mkdir(f.dir.File("lib").c_str(), 0700);
  const struct {
    const char* what;
    std::string libraryFile;
    std::string lastFolder;  // in the settings
    std::string start;
  } cases[] = {
      {"nothing known: home", "", "", f.dir.Path()},
      {"the last folder", "", f.dir.File("songs"), f.dir.File("songs")},
      {"a last folder that is gone", "", f.dir.File("gone"), f.dir.Path()},
      {"the library's folder first", f.dir.File("lib/a.krv"), f.dir.File("songs"),
       f.dir.File("lib")},
      {"a library in a folder that is gone", f.dir.File("gone/a.krv"), f.dir.File("songs"),
       f.dir.File("songs")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.state.libraryFileName = c.libraryFile;
    settings.strings.clear();
    if (!c.lastFolder.empty()) settings.strings["LastFolder"] = c.lastFolder;
    EXPECT_EQ(StartFolder(f.ctx), c.start);
    f.ui.requests.clear();
    EXPECT_FALSE(ExportSummary(f.ctx));  // any dialog, cancelled
    ASSERT_EQ(f.ui.requests.size(), 1u);
    EXPECT_EQ(f.ui.requests[0].defaultDirectory, c.start);
  }

  // A file chosen: its folder is where the next dialog starts when the library has no file.
  f.state.libraryFileName.clear();
  f.Answer(f.dir.File("songs/out.txt"));
  EXPECT_TRUE(ExportSummary(f.ctx));
  EXPECT_EQ(settings.strings["LastFolder"], f.dir.File("songs"));
  f.Answer(f.dir.File("lib/b.krv"));
  OpenDeviceBackupCommand(f.ctx, f.dir.File("lib"));
  EXPECT_EQ(f.ui.requests.back().defaultDirectory, f.dir.File("lib"));
  EXPECT_EQ(settings.strings["LastFolder"], f.dir.File("songs"));
  setenv("HOME", savedHome.c_str(), 1);
}

TEST(FileCommands, ExportAsksForATextFile) {
  Fixture f;
  LoadDefaultCommand(f.ctx);
  f.Answer(f.dir.File("sum.txt"));
  EXPECT_TRUE(ExportSummary(f.ctx));
  ASSERT_EQ(f.ui.requests.size(), 1u);
  ExpectDialog(f.ui.requests[0], "Export all assignments to text file", "TXT files (*.txt)|*.txt",
               FileDialogStyle::SaveOverwrite);
  EXPECT_EQ(testing_files::ReadText(f.dir.File("sum.txt")).rfind("****", 0), 0u);
  EXPECT_TRUE(f.t.editor.Modified());  // the export does not touch it
}

// Export never writes over the library's own file (under any name), and neither Export nor
// Save As writes a file whose name says it is another kind: one message each, nothing
// written, the file state as it was.
TEST(FileCommands, ExportAndSaveAsRefuseTheLibrarysFileAndAnotherKind) {
  Fixture f;
  LoadDefaultCommand(f.ctx);
  const std::string lib = f.dir.File("my.krv");
  f.state.libraryFileName = lib;
  ASSERT_TRUE(SaveLibraryCommand(f.ctx));
  ASSERT_EQ(::link(lib.c_str(), f.dir.File("other name.txt").c_str()), 0);
  ASSERT_EQ(::symlink(lib.c_str(), f.dir.File("link.txt").c_str()), 0);
  f.Edit();
  const auto image = ReadBytes(lib);
  const auto entries = f.dir.Entries().size();

  const struct {
    bool exportSummary;
    std::string name;
    std::string text;  // after PATH
  } cases[] = {
      {true, "my.krv", ": the same file as " + lib},
      {true, "other name.txt", ": the same file as " + lib},
      {true, "link.txt", ": the same file as " + lib},
      {true, "new.krv", ": a .krv name, not .txt"},
      {false, "notes.TXT", ": a .txt name, not .krv"},
      {false, "frames.syx", ": a .syx name, not .krv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.t.reporter.messages.clear();
    f.Answer(f.dir.File(c.name));
    const bool written = c.exportSummary ? ExportSummary(f.ctx) : SaveLibraryAsCommand(f.ctx);
    EXPECT_FALSE(written);
    ASSERT_EQ(f.t.reporter.messages.size(), 1u);
    EXPECT_EQ(f.t.reporter.messages[0].text,
              (c.exportSummary ? "Unable to create " : "Unable to write/overwrite ") +
                  f.dir.File(c.name) + c.text);
    EXPECT_EQ(f.t.reporter.messages[0].caption, "File I/O Error...");
    EXPECT_EQ(ReadBytes(lib), image);
    EXPECT_EQ(f.dir.Entries().size(), entries);
    EXPECT_EQ(f.state.libraryFileName, lib);
    EXPECT_TRUE(f.t.editor.Modified());
  }
}

// A pipe named as a library (on the command line, in Open) is refused at once with one
// message; opening it would wait for a writer for ever.
TEST(FileCommands, APipeIsNoLibraryAndNeverWaitedFor) {
  Fixture f;
  const std::string pipe = f.dir.File("pipe.krv");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::chrono::steady_clock::duration took;
  {
    testing_files::PipeWriter writer(pipe);
    const auto start = std::chrono::steady_clock::now();
    f.state.commandLineFile = pipe;
    OpenCommandLineLibrary(f.ctx);
    f.Answer(pipe);
    OpenLibraryCommand(f.ctx);
    took = std::chrono::steady_clock::now() - start;
  }
  EXPECT_LT(took, std::chrono::seconds(2));
  ASSERT_EQ(f.t.reporter.messages.size(), 2u);
  for (const auto& m : f.t.reporter.messages)
    EXPECT_EQ(m.text, "Unable to read " + pipe + "\na pipe, not a regular file");
  EXPECT_TRUE(f.state.libraryFileName.empty());
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Every library command that ends without a box says in the status line how it ended; one
// that did not happen (a file that is no library) leaves the line as it was.
TEST(FileCommands, EachCommandSaysHowItEndedInTheStatusLine) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> run;
    std::function<std::string(Fixture&)> expected;
  };
  const auto file = [](Fixture& f, const char* name) { return f.dir.File(name); };
  const Case cases[] = {
      {"New",
       [&](Fixture& f) {
         f.Answer(file(f, "n.krv"));
         NewLibraryCommand(f.ctx);
       },
       [&](Fixture& f) { return file(f, "n.krv") + ": nothing is written until it is saved"; }},
      {"Open",
       [&](Fixture& f) {
         f.Answer(file(f, "a.krv"));
         OpenLibraryCommand(f.ctx);
       },
       [&](Fixture& f) { return "Opened " + file(f, "a.krv"); }},
      {"command line",
       [&](Fixture& f) {
         f.state.commandLineFile = file(f, "a.krv");
         OpenCommandLineLibrary(f.ctx);
       },
       [&](Fixture& f) { return "Opened " + file(f, "a.krv"); }},
      {"Load default", [](Fixture& f) { LoadDefaultCommand(f.ctx); },
       [](Fixture&) { return std::string("Default library loaded"); }},
      {"Load All from library",
       [&](Fixture& f) {
         f.state.libraryFileName = file(f, "a.krv");
         LoadAllFromLibrary(f.ctx);
       },
       [&](Fixture& f) { return "Reloaded " + file(f, "a.krv"); }},
      {"Restore device backup",
       [&](Fixture& f) {
         f.Answer(file(f, "a.krv"));
         OpenDeviceBackupCommand(f.ctx, f.dir.File(""));
       },
       [&](Fixture& f) {
         return "Restored the device backup " + file(f, "a.krv") +
                ": Save asks for a name of its own";
       }},
      {"Import, saved",
       [&](Fixture& f) {
         f.Answer(file(f, "in.lrs"));
         f.Answer(file(f, "out.krv"));
         ImportSiblingCommand(f.ctx);
       },
       [&](Fixture& f) {
         return "Imported " + file(f, "in.lrs") + ", saved as " + file(f, "out.krv");
       }},
      {"Import, not saved",
       [&](Fixture& f) {
         f.Answer(file(f, "in.lrs"));
         ImportSiblingCommand(f.ctx);
       },
       [&](Fixture& f) { return "Imported " + file(f, "in.lrs") + ": not saved yet"; }},
      {"Export",
       [&](Fixture& f) {
         f.Answer(file(f, "sum.txt"));
         ExportSummary(f.ctx);
       },
       [&](Fixture& f) { return "Exported the assignments to " + file(f, "sum.txt"); }},
      {"Open of a file that is no library",
       [&](Fixture& f) {
         f.Answer(file(f, "in.lrs"));
         OpenLibraryCommand(f.ctx);
       },
       [](Fixture&) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Library source;
    LoadDefault(source, f.t.editor);
    WriteBytes(f.dir.File("a.krv"), SerializeLibrary(source));
    f.WriteText("in.lrs", kSmallLrs);
    c.run(f);
    const std::string expected = c.expected(f);
    if (expected.empty()) {
      EXPECT_TRUE(f.t.progress.status.empty());
    } else {
      ASSERT_FALSE(f.t.progress.status.empty());
      const std::string& last = f.t.progress.status.back();
      EXPECT_NE(last.find(expected), std::string::npos) << last;
    }
  }
}

}  // namespace
}  // namespace krv
