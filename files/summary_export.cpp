/*
 * Builds a plain-text summary of every assignment in the library and writes it to a file.
 * SummaryText lays out a header with the library file name and date, then one line per transport
 * control, then each group's title followed by one line per group control, showing either
 * "Undefined Control" or the control's LCD text and MIDI string. WriteSummary runs the
 * whole-library check first; only when it passes does it build the text with today's local date,
 * write it atomically and report a failed write with the system's error text.
 */
#include "files/summary_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/library_file.h"
#include "model/check.h"
#include "model/control_names.h"
#include "model/midi_string.h"

namespace krv {

const char kTxtFileFilter[] = "TXT files (*.txt)|*.txt";
const char kSummaryFailureText[] = "Unable to create ";

namespace {

constexpr size_t kMaxFileNameInSummary = 256;

std::string TwoDigits(int n) {
  char text[8];
  // Pads to at least two digits: 7 gives "07", 12 gives "12".
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The group's own name when it is printable, else "GROUP nn".
std::string GroupTitle(const Library& lib, int g) {
  const std::string& name = lib.groupNames[g];
  bool usable = !name.empty() && name != " ";
  // Any byte of 128 or above makes the name unusable, so group 3 named " " or holding such a byte
  // is titled "GROUP 03".
  for (unsigned char c : name) usable = usable && c < 128;
  return usable ? name : "GROUP " + TwoDigits(g);
}

}  // namespace

std::string SummaryText(const Library& lib, const std::string& libraryFileName,
                        const std::string& date) {
  // Library texts are appended, never used as a format, so a "%" in them stays as it is.
  std::string out =
      "************************************\n"
      "* KORVANE ASSIGNMENTS SUMMARY *\n"
      "************************************\n\n";
  // Only the first 256 characters of the name are shown; a shorter name is shown whole.
  out += "Library file: " + libraryFileName.substr(0, kMaxFileNameInSummary) + "\n";
  out += "Date: " + date + "\n";
  out += "\n***** TRANSPORT BAR *****\n\n";
  for (int n = 0; n < kTransportCount; ++n)
    out += "Control " + TwoDigits(n) + " [" + ControlName(n) + "] >> [MIDI] " +
           FormatMidiString(lib.transport[n]) + "\n";
  for (int g = 0; g < kGroupCount; ++g) {
    out += "\n\n***** " + GroupTitle(lib, g) + " *****\n\n";
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      out += "Control " + TwoDigits(c) + " [" + ControlName(c) + "] >> ";
      const ControlRecord& r = RecordAt(lib, g, c);
      // An undefined record shows neither LCD text nor MIDI string.
      if (ClassifyRecord(r, c) == kCheckUndefined)
        out += "Undefined Control";
      else
        out += "[LCD] " + LcdTextAt(lib, g, c) + " " + " [MIDI] " + FormatMidiString(r);
      out += "\n";
    }
  }
  return out;
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The POSIX localtime_r fills the caller's struct rather than a shared one.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

bool WriteSummary(Workspace& ws, const std::string& libraryFileName, const std::string& path,
                  FileOps& ops) {
  // When the check fails, the text is never built and the file is neither created nor changed.
  if (!IsUsable(CheckAll(ws))) return false;
  const std::string text = SummaryText(ws.library, libraryFileName, TodayText());
  if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), ops)) {
    // strerror(errno) turns the error number left after the failed write into the reason shown
    // after the path.
    ws.reporter.Report({MessageKind::FileFailure,
                        kSummaryFailureText + path + ": " + std::strerror(errno), kFileErrorCaption,
                        MessageButtons::Ok, MessageIcon::Warning});
    return false;
  }
  return true;
}

}  // namespace krv
