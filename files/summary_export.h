#pragma once
// The readable text summary of every assignment in the library.

#include <string>

#include "files/file_ops.h"
#include "model/library.h"
#include "model/workspace.h"

namespace krv {

extern const char kTxtFileFilter[];       // "TXT files (*.txt)|*.txt"
extern const char kSummaryFailureText[];  // "Unable to create ", before the path

// The summary's text ("\n" line ends). libraryFileName is cut to 256 characters; date is
// the local date already formatted "%Y-%m-%d".
std::string SummaryText(const Library& lib, const std::string& libraryFileName,
                        const std::string& date);
// Today's local date, "%Y-%m-%d".
std::string TodayText();

// CheckAll, then the summary written to path. False when the check failed (nothing is
// created or changed) or the file could not be written ("Unable to create PATH: REASON").
bool WriteSummary(Workspace& ws, const std::string& libraryFileName, const std::string& path,
                  FileOps& ops = SystemFileOps());

}  // namespace krv
