#pragma once
// Whether a file about to be written may be: a writer must never replace one of the files it
// reads (a summary written over its own library leaves no library), nor a file whose name
// says it is another kind of file (a library written as notes.txt, a summary as my.krv).
// The tool's writing commands and the editor's Save As and Export ask the same questions.

#include <string>
#include <vector>

namespace krv {

// The kinds of file the program reads and writes, each known by its extension.
enum class FileKind {
  Library,         // .krv
  Frames,          // .syx, the frames of Download All
  Json,            // .json, a library as dump writes it
  Summary,         // .txt, the assignment summary (and the preset library's source)
  SiblingLibrary,  // .lrs
  Table,           // .csv, a table of edits
  Presets,         // .xkr, the compiled preset library
};

// ".krv" for FileKind::Library, and so on.
const char* KindExtension(FileKind kind);

// The input that `output` is the same file as (same device and inode: another name of it, a
// link to it), as given in `inputs`; empty when it is none of them. An output that does not
// exist yet is none; "-" (standard input or output) is never compared.
std::string SameFileAs(const std::string& output, const std::vector<std::string>& inputs);

// Why the name of `output` does not fit what is written, one of the kinds `writes`:
// "a .json name, not .krv or .syx" when its extension (any case) is that of another kind of
// file; empty when it fits, or says no kind (no extension, one the program does not know).
std::string OtherKindName(const std::string& output, const std::vector<FileKind>& writes);

// Both questions, the file first: empty when `output` may be written, else the reason
// ("the same file as IN", or OtherKindName's text).
std::string OutputRefusal(const std::string& output, const std::vector<FileKind>& writes,
                          const std::vector<std::string>& inputs);

}  // namespace krv
