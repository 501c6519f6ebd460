#include "files/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "file_test_support.h"
#include "files/library_file.h"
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
  void WriteText(const std::string& name, const std::string& text) {
    WriteBytes(dir.File(name), std::vector<uint8_t>(text.begin(), text.end()));
  }
};

void ExpectDialog(const FileDialogRequest& r, const char* message, const char* filter,
                  FileDialogStyle style) {
  EXPECT_EQ(r.message, message);
  EXPECT_EQ(r.filter, filter);
  EXPECT_EQ(r.defaultDirectory, "/lib/");
  EXPECT_EQ(r.style, style);
}

const char kKrvFilter[] = "KRV files (*.krv)|*.krv";

TEST(FileCommands, NewTakesTheNameAndEmptiesTheLibrary) {
  Fixture f;
  LoadDefault(f.t.library, f.t.editor);
  f.state.defaultsLoaded = true;
  f.t.editor.modified = false;
  Library expected = f.t.library;  // cleared records keep their bytes beyond 11
  NewLibrary(expected, f.t.editor);
  f.t.editor.modified = false;
  f.Answer(f.dir.File("new.krv"));
  NewLibraryCommand(f.ctx);
  ASSERT_EQ(f.ui.requests.size(), 1u);
  ExpectDialog(f.ui.requests[0], "New KRV library File", kKrvFilter, FileDialogStyle::Open);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("new.krv"));
  EXPECT_TRUE(f.t.editor.modified);
  EXPECT_FALSE(f.state.defaultsLoaded);
  EXPECT_EQ(f.t.library, expected);
  EXPECT_EQ(f.t.fields.shows, 1);
  EXPECT_EQ(f.ui.globalShows, 1);
  EXPECT_TRUE(f.dir.Entries().empty());  // nothing written until saved
}

TEST(FileCommands, CancelledDialogsChangeNothing) {
  Fixture f;
  f.state.libraryFileName = "/x/old.krv";
  f.t.editor.modified = true;
  const Library before = f.t.library;
  NewLibraryCommand(f.ctx);
  OpenLibraryCommand(f.ctx);
  EXPECT_FALSE(SaveLibraryAsCommand(f.ctx));
  EXPECT_EQ(ImportSiblingCommand(f.ctx), -1);
  EXPECT_FALSE(ExportSummary(f.ctx));
  EXPECT_EQ(f.ui.requests.size(), 5u);
  EXPECT_EQ(f.state.libraryFileName, "/x/old.krv");
  EXPECT_TRUE(f.t.editor.modified);
  EXPECT_EQ(f.t.library, before);
  EXPECT_TRUE(f.t.reporter.messages.empty());
}

TEST(FileCommands, OpenReadsAndTiesTheLibraryToTheFile) {
  Fixture f;
  Library source;
  LoadDefault(source, f.t.editor);
  source.groupNames[2] = "Opened";
  WriteBytes(f.dir.File("a.krv"), SerializeLibrary(source));
  f.t.editor.modified = true;
  f.state.defaultsLoaded = true;
  f.Answer(f.dir.File("a.krv"));
  OpenLibraryCommand(f.ctx);
  ExpectDialog(f.ui.requests[0], "Open KRV library File", kKrvFilter,
               FileDialogStyle::OpenExisting);
  EXPECT_EQ(f.t.library, source);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("a.krv"));
  EXPECT_FALSE(f.t.editor.modified);
  EXPECT_FALSE(f.state.defaultsLoaded);
  EXPECT_EQ(f.ui.busyDepth, 0);
  EXPECT_GE(f.ui.titleUpdates, 1);
  EXPECT_EQ(f.ui.globalShows, 1);
}

TEST(FileCommands, FailedOpenKeepsNameAndModifiedFlag) {
  Fixture f;
  f.state.libraryFileName = f.dir.File("current.krv");
  f.state.defaultsLoaded = true;
  f.t.editor.modified = true;
  f.Answer(f.dir.File("missing.krv"));
  OpenLibraryCommand(f.ctx);
  EXPECT_EQ(f.state.libraryFileName, f.dir.File("current.krv"));
  EXPECT_TRUE(f.t.editor.modified);
  EXPECT_TRUE(f.state.defaultsLoaded);
  ASSERT_EQ(f.t.reporter.messages.size(), 1u);
  EXPECT_EQ(f.t.reporter.messages[0].text,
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
  f.t.fields.TempoFromLibrary();
  EXPECT_TRUE(SaveLibraryCommand(f.ctx));
  EXPECT_EQ(ReadBytes(f.dir.File("notes.txt")).size(), 6u);
  EXPECT_EQ(ReadBytes(f.dir.File("current.krv")).size(), kLibraryFileSize);
}

TEST(FileCommands, SaveWithANameWritesWithoutDialog) {
  Fixture f;
  LoadDefault(f.t.library, f.t.editor);
  f.state.libraryFileName = f.dir.File("s.krv");
  EXPECT_TRUE(SaveLibraryCommand(f.ctx));
  EXPECT_TRUE(f.ui.requests.empty());
  EXPECT_EQ(ReadBytes(f.dir.File("s.krv")), SerializeLibrary(f.t.library));
  EXPECT_FALSE(f.t.editor.modified);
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
  EXPECT_FALSE(f.t.editor.modified);
  EXPECT_FALSE(f.state.defaultsLoaded);
}

// A save that did not happen leaves the library marked as modified, so Exit still asks.
TEST(FileCommands, SaveThatDidNotHappenKeepsModified) {
  {
    SCOPED_TRACE("write failed");
    Fixture f;
    LoadDefaultCommand(f.ctx);
    FailEveryWrite failing;
    FileCommandContext ctx{f.t.ws, f.state, f.ui, failing};
    f.Answer(f.dir.File("x.krv"));
    EXPECT_FALSE(SaveLibraryAsCommand(ctx));
    EXPECT_TRUE(f.t.editor.modified);
    EXPECT_TRUE(f.state.defaultsLoaded);
    EXPECT_EQ(f.t.reporter.messages.back().text,
              "Unable to write/overwrite " + f.dir.File("x.krv") + ": No space left on device");
  }
  {
    SCOPED_TRACE("check failed");
    Fixture f;
    LoadDefaultCommand(f.ctx);
    RecordAt(f.t.library, 0, 8).setMaxValue(200);
    f.state.libraryFileName = f.dir.File("y.krv");
    EXPECT_FALSE(SaveLibraryCommand(f.ctx));
    EXPECT_TRUE(f.t.editor.modified);
    EXPECT_TRUE(f.dir.Entries().empty());
    EXPECT_EQ(f.t.reporter.messages.back().caption, "Parameter check");
  }
}

// Exit may end the program when there is nothing to lose: no changes, a library written,
// or the Save dialog cancelled. A save that failed must keep the program (and the edits).
TEST(FileCommands, SaveBeforeExitEndsOnlyWhenNothingIsLost) {
  enum Setup { Unmodified, Cancel, Saves, WriteFails, CheckFails };
  const struct {
    Setup setup;
    bool mayEnd;
    size_t dialogs;
  } cases[] = {{Unmodified, true, 0},
               {Cancel, true, 1},
               {Saves, true, 1},
               {WriteFails, false, 1},
               {CheckFails, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    Fixture f;
    LoadDefaultCommand(f.ctx);
    FailEveryWrite failing;
    FileCommandContext ctx{f.t.ws, f.state, f.ui, c.setup == WriteFails ? failing : f.ctx.ops};
    if (c.setup == Unmodified) f.t.editor.modified = false;
    if (c.setup == CheckFails) RecordAt(f.t.library, 0, 8).setMaxValue(200);
    f.Answer(c.setup == Cancel ? "" : f.dir.File("out.krv"));
    EXPECT_EQ(SaveBeforeExit(ctx), c.mayEnd);
    EXPECT_EQ(f.ui.requests.size(), c.dialogs);
    EXPECT_EQ(f.t.editor.modified, c.setup != Unmodified && c.setup != Saves);
    EXPECT_EQ(f.dir.Entries().size(), c.setup == Saves ? 1u : 0u);
  }
}

TEST(FileCommands, LoadDefaultEnablesButtonsBeforeSettingTheFlag) {
  Fixture f;
  LoadDefaultCommand(f.ctx);
  LoadDefaultCommand(f.ctx);
  EXPECT_EQ(f.ui.defaultsLoadedAtEnable, (std::vector<bool>{false, true}));
  EXPECT_TRUE(f.state.defaultsLoaded);
  EXPECT_TRUE(f.t.editor.modified);
  EXPECT_EQ(f.t.library.groupNames[9], "   Group 09   ");
  EXPECT_TRUE(f.state.libraryFileName.empty());
}

TEST(FileCommands, LoadAllReadsTheFileAndKeepsModified) {
  Fixture f;
  Library source;
  LoadDefault(source, f.t.editor);
  WriteBytes(f.dir.File("l.krv"), SerializeLibrary(source));
  f.state.libraryFileName = f.dir.File("l.krv");
  f.t.editor.modified = true;
  LoadAllFromLibrary(f.ctx);
  EXPECT_EQ(f.t.library, source);
  EXPECT_TRUE(f.t.editor.modified);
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
  f.t.editor.modified = true;
  OpenCommandLineLibrary(f.ctx);
  ASSERT_EQ(::chdir(cwd), 0);
  const std::string full = NormalisePath(f.dir.File("cmd.krv"));
  EXPECT_EQ(f.state.commandLineFile, full);
  EXPECT_EQ(f.state.libraryFileName, full);
  EXPECT_EQ(f.t.library, source);
  EXPECT_FALSE(f.t.editor.modified);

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
  f.t.editor.modified = false;
  EXPECT_EQ(ImportSiblingCommand(f.ctx), 0);
  ASSERT_EQ(f.ui.requests.size(), 2u);
  ExpectDialog(f.ui.requests[0], "Import Lorrisant library File", "LRS files (*.lrs)|*.lrs",
               FileDialogStyle::Open);
  ExpectDialog(f.ui.requests[1], "Save KRV library File", kKrvFilter,
               FileDialogStyle::SaveOverwrite);
  EXPECT_TRUE(f.t.editor.modified);
  EXPECT_EQ(LcdTextAt(f.t.library, 1, 8), "Cutoff");

  Fixture g;  // saved: the library is tied to the new file
  g.WriteText("in.lrs", kSmallLrs);
  g.Answer(g.dir.File("in.lrs"));
  g.Answer(g.dir.File("out.krv"));
  EXPECT_EQ(ImportSiblingCommand(g.ctx), 0);
  EXPECT_FALSE(g.t.editor.modified);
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
    EXPECT_TRUE(f.t.editor.modified);
    EXPECT_TRUE(f.ui.requests.empty());  // no dialog: Save asks for the name later
    EXPECT_TRUE(f.t.reporter.messages.empty());
    EXPECT_FALSE(ReadBytes(f.dir.File(name)).empty());  // the .lrs is left as it was
  }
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
  EXPECT_TRUE(f.t.editor.modified);  // the export does not touch it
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
  f.t.editor.modified = true;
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
    EXPECT_TRUE(f.t.editor.modified);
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
