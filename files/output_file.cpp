/*
 * Decides whether an output path may be written. It must not be the same file on disk as any
 * input, and its extension must not name a different kind of file than the writer produces.
 * Sameness goes by device and inode, so another name of an input or a link to it is caught.
 * Extensions are matched against a fixed table of the program's kinds. OutputRefusal checks
 * sameness first and returns the first reason found.
 */
#include "files/output_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace krv {

namespace {

// Every kind must be listed here, or an output named with that kind's extension is never
// recognised as another kind.
constexpr FileKind kKinds[] = {FileKind::Library, FileKind::Frames,         FileKind::Json,
                               FileKind::Summary, FileKind::SiblingLibrary, FileKind::Table,
                               FileKind::Presets};

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // Only a dot in the last path component counts: "dir.v2/notes" yields empty, which matches no
  // kind.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  // Lower-cased so "SONG.KRV" matches ".krv".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

const char* KindExtension(FileKind kind) {
  switch (kind) {
    case FileKind::Library:
      return ".krv";
    case FileKind::Frames:
      return ".syx";
    case FileKind::Json:
      return ".json";
    case FileKind::Summary:
      return ".txt";
    case FileKind::SiblingLibrary:
      return ".lrs";
    case FileKind::Table:
      return ".csv";
    case FileKind::Presets:
      return ".xkr";
  }
  return "";
}

std::string SameFileAs(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat out;
  // An output that cannot be stat'd, such as one not yet created, matches nothing; an input that
  // cannot be stat'd is skipped.
  if (output == "-" || ::stat(output.c_str(), &out) != 0) return "";
  for (const std::string& input : inputs) {
    struct stat in;
    if (input != "-" && ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
      return input;
  }
  return "";
}

std::string OtherKindName(const std::string& output, const std::vector<FileKind>& writes) {
  if (output == "-") return "";
  const std::string extension = LowerExtension(output);
  const auto named = std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [&](FileKind kind) { return extension == KindExtension(kind); });
  // An unknown extension, or one of the kinds being written, raises no objection.
  if (named == std::end(kKinds) || std::find(writes.begin(), writes.end(), *named) != writes.end())
    return "";
  std::string expected;
  // With writes {Library, Frames} and output "x.JSON" this builds "a .json name, not .krv or
  // .syx".
  for (size_t i = 0; i < writes.size(); ++i)
    expected += (i == 0 ? "" : " or ") + std::string(KindExtension(writes[i]));
  return "a " + extension + " name, not " + expected;
}

std::string OutputRefusal(const std::string& output, const std::vector<FileKind>& writes,
                          const std::vector<std::string>& inputs) {
  const std::string same = SameFileAs(output, inputs);
  if (!same.empty()) return "the same file as " + same;
  return OtherKindName(output, writes);
}

}  // namespace krv
