#pragma once
// The rules the device accepts for control records, and the checks that report the
// first broken rule with the control that has it.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/workspace.h"

namespace krv {

// Check codes: 4 or less means the record may be used, above 4 is an error.
enum CheckCode : int {
  kCheckOk = 0,
  kCheckUndefined = 2,
  kCheckLongString = 3,
  kCheckMinRange = 5,
  kCheckMaxRange = 6,
  kCheckMinAboveMax = 7,
  kCheckLength = 8,
  kCheckChannelPos = 9,
  kCheckValue1Pos = 10,
  kCheckValue2Pos = 11,
  kCheckChecksumPos = 12,
  kCheckNoStatus = 13,
  kCheckInvalidByte = 14,
  kCheckNoOutput = 15,
  kCheckChainedSelf = 16,
  kCheckChainedRange = 17,
  kCheckDuplicatePos = 18,
  kCheckOddString = 19,
  kCheckNibbles = 20,
  kCheckLcdText = 21,
  kCheckTempoLow = 24,
  kCheckTempoHigh = 25,
  kCheckHookOld = 26,
  kCheckFaderHook = 27,
  kCheckGlobalRange = 28,  // a global value or group name the device does not take
};

constexpr int kCheckUsableMax = 4;
inline bool IsUsable(int code) {
  return code <= kCheckUsableMax;
}

// The firmware the check judges the library by: the connected device's or the offline
// one when either is in force, else (no device yet) the offline firmware the settings
// hold; 0.0 when none is known, with which only what no firmware takes is refused.
// `name`, when given, is how messages name it ("the offline firmware 1.6", "the connected
// device's firmware 1.8"; empty: plainly "firmware 1.6", for a version set by the caller).
Version CheckedFirmware(const EditorState& ed, std::string* name = nullptr);

// Pure: the first matching rule's code for a record of that control number. A string
// longer than the device holds (midiLength above 21) is code 8 even without MIDI delay.
int ClassifyRecord(const ControlRecord& record, int control);
// True when the text's characters up to the first NUL, at most 16, lie in 32..126.
bool LcdTextIsAllowed(const std::string& text);
// The message of a code (without the group/control prefix); %d already filled in.
std::string CheckMessage(int code, int midiLength);

// Silent on success (codes 2 and 3 are returned as 0); reports a failure and returns it.
int CheckControl(Workspace& ws, int group, int control);
// Global rules, then every control of the chosen group range; reports the first failure.
int CheckAll(Workspace& ws);
// One broken rule: its code and the group and control it was found at (for the global
// rules, the current group and control).
struct CheckProblem {
  int code;
  int group;
  int control;
  std::string detail;  // kCheckGlobalRange: the field, its value and what is allowed
};
// Every broken rule CheckAll would stop at, in its order (the first is CheckAll's), for
// each control its first broken rule. Reports nothing and changes nothing.
std::vector<CheckProblem> FindProblems(const Workspace& ws);
// True when the problem is one of a control's rules: its message starts with the
// control's place line.
bool ProblemAtControl(const CheckProblem& problem);
// "Group g - Control c": the place line of a problem at a control.
std::string CheckPlaceText(int group, int control);
// The broken rule's text, without the place line ("" for an unknown code).
std::string ProblemRuleText(const Library& lib, const CheckProblem& problem);
// The message a problem is reported with (the place line, "\n", then the rule's text for
// the rules of a control; the rule's text alone otherwise).
std::string ProblemText(const Library& lib, const CheckProblem& problem);
// The same as the reporter gets it: a check failure with its code and place.
Message ProblemMessage(const Library& lib, const CheckProblem& problem);

// A control a download writes: the group (0 for the transport buttons) and the number.
struct ControlRef {
  int group;
  int control;
};
// Everything a download will write, checked before its first frame, so that a value the
// device cannot take stops it before anything is written: the global values and group
// names and curves when `globals` (kCheckGlobalRange), then each control as CheckControl
// checks it. Reports the first failure as the check does and returns its code; kCheckOk
// (silently) when everything may go.
int CheckDownload(Workspace& ws, bool globals, const std::vector<ControlRef>& controls);

// Shows the message of a code; except for 24, 25, 26 first makes (group, control) current.
void ReportCheck(Workspace& ws, int code, int group, int control);

}  // namespace krv
