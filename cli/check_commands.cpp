// krvtool classify: the check code of one record.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "model/check.h"
#include "model/place_list.h"

namespace krvtool {
namespace {

// Requires exactly two arguments and a record that decodes to krv::kRecordSize bytes. It checks
// the record before the control number, so a bad record gets the general usage message. It prints
// ClassifyRecord's code as one decimal line and exits kExitOk whatever the code is.
int RunClassify(const Args& args) {
  std::vector<unsigned char> bytes;
  if (args.size() != 2 || !FromHex(args[0], bytes) || bytes.size() != krv::kRecordSize)
    return UsageError("classify", "expects a record of 64 hex digits and a control number");
  long control = 0;
  if (!ParseInt(args[1], 0, krv::kLastControl, control))
    return UsageError("classify",
                      args[1] + ": not a control number (" + krv::ControlRangeText() + ")");
  krv::ControlRecord record;
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  std::printf("%d\n", krv::ClassifyRecord(record, static_cast<int>(control)));
  return kExitOk;
}

// A static Registration appends this entry to Commands() during static initialisation, so the
// command is known to the tool without any other file naming it.
const Registration kClassify{
    {"classify", "RECORDHEX CONTROL",
     "print the check code of a 32-byte record (64 hex digits) of control 0..66",
     "codes 4 and below mean the record may be used\n",
     "krvtool classify 089C000301030000"
     "7F0000B00800000000000000000000000000000000000000 8",
     &RunClassify}};

}  // namespace
}  // namespace krvtool
