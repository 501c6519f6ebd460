#pragma once
// What a CC chart's parameter makes of a control: its record (the message, its range) and its
// LCD text. Pure: the functions return the changes and leave the library alone; the editor and
// the tool apply them as one step.
//
// The message:
//  - a parameter with a CC number: that Control Change in every operating mode, written as
//    the tool's cc= writes it (SetEventNumber), on the channel the record uses; a 14-bit
//    controller (cc_lsb) sends its coarse half, cc_msb, which spans the whole range;
//  - an NRPN-only parameter: the NRPN select (CC 99 with nrpn_msb, CC 98 with nrpn_lsb) and
//    the value as Data Entry (CC 6). On a fixed channel each of the three messages has its
//    status byte; on the device's channel they share one (running status), the only way all
//    three go out on the channel the device puts at position 1. A parameter whose range
//    reaches beyond 127 is a 14-bit one: Data Entry LSB (CC 38) 0 follows, so the receiver
//    takes the value as value x 128. A string of more than 10 bytes gets the 30 ms delay the
//    device wants between the events of a long string.
//  - the range: the chart's min..max where it lies within 0..127, else 0..127 (a centred
//    -64..63 or a 14-bit 0..16383 is reached by the whole travel of the control).
//
// The LCD text: the parameter's name shortened to 16 characters (ShortenName), each name of
// an instrument different from the others (LcdNames).

#include <cstddef>
#include <string>
#include <vector>

#include "files/cc_chart.h"
#include "model/library.h"
#include "model/library_edit.h"
#include "model/reporter.h"

namespace krv {

// The name fitted into `width` device characters, readable and the same every time:
//  1. letters with accents become their plain letter (ä a, é e, ß s), other characters
//     outside space..~ are dropped, runs of blanks become one space;
//  2. a name that fits is kept as it is;
//  3. else the usual words are abbreviated (Frequency Freq, Resonance Reso, Envelope Env, ...;
//     see kAbbreviations);
//  4. else, longest word first, the words lose their lower-case vowels after the first letter
//     (Attack Attck -> Attck, Amount Amnt);
//  5. else the blanks go, each word after the first starting in upper case (Osc2PwmDpth);
//  6. else the first `width` characters.
// Each step stops as soon as the name fits.
std::string ShortenName(const std::string& name, size_t width = kLcdTextLength);

// The LCD texts of an instrument's parameters, in their order: each ShortenName of its
// parameter, except that a text already given to an earlier parameter takes a number, " 2",
// " 3", ..., the name shortened to leave room for it (Level, Level 2). No two are alike.
std::vector<std::string> LcdNames(const ChartInstrument& instrument);

// The record `present` becomes for the parameter: the message and range above; every other
// field (outputs, curve, button mode, chain, ...) as it was, except that a record that sent
// nothing gets the device's channel and the USB and MIDI Out 1 outputs.
ControlRecord ChartRecord(const ChartParameter& parameter, const ControlRecord& present);

// One control a chart gives a new record and LCD text.
struct ChartChange {
  int group = 0;
  int control = 0;
  ControlRecord record;
  bool setsLcd = false;  // the transport buttons have no LCD text
  std::string lcd;
  int parameter = -1;  // index into the instrument's parameters
};

// A parameter chosen for some controls (the editor's selection): each control of `controls`
// in group `group` gets it. `lcdNames` as LcdNames gives them.
std::vector<ChartChange> PlanParameter(const Library& lib, int group,
                                       const std::vector<int>& controls,
                                       const ChartInstrument& instrument, size_t parameter,
                                       const std::vector<std::string>& lcdNames);

// The rows an instrument is mapped onto: the four rows of knobs and the row of sliders, eight
// controls each, in the front panel's order.
constexpr int kMapRowCount = 5;
constexpr int kMapRowLength = 8;
// The controls of row r (0..3 the knob rows, 4 the sliders).
std::vector<int> MapRowControls(int row);
// "Knobs row 1", ..., "Sliders".
std::string MapRowName(int row);

// What each row takes: the parameters that come next in chart order (an empty section name
// with `inOrder`), or the first eight of one section.
struct MapRow {
  bool inOrder = true;
  std::string section;
};

struct InstrumentMapping {
  std::vector<ChartChange> changes;  // in the order of the controls
  int placed = 0;                    // parameters given to a control
  int left = 0;                      // parameters that found no control
};

// An instrument on a group's knobs and sliders: the rows in order, each as `rows` says (a
// missing entry: chart order). Rows in chart order take the parameters no section row took,
// in chart order; a section row its section's first eight. Controls left over keep what they
// had.
InstrumentMapping PlanInstrumentMapping(const Library& lib, int group,
                                        const ChartInstrument& instrument,
                                        const std::vector<MapRow>& rows = {});

// The parameters (in chart order, optionally of one section only, any case) on the given
// controls in their order; what the tool's apply-chart does. `section` null: every one.
InstrumentMapping PlanOnControls(const Library& lib, int group, const ChartInstrument& instrument,
                                 const std::vector<int>& controls, const std::string* section);

// Puts the changes into the library.
void ApplyChartChanges(Library& lib, const std::vector<ChartChange>& changes);

// The changes as one edit of many records and texts, which ApplyLibraryEdit checks and
// applies as one named undo step ("CC chart", "Map instrument").
LibraryEdit ChartEdit(const std::vector<ChartChange>& changes);
// That edit checked and applied as one undo step `name`. When the check refuses it, the
// library stays as it was and `reporter` shows the first thing it found ("Parameter check").
EditOutcome ApplyChartStep(Library& lib, EditorState& editor, Reporter& reporter,
                           const std::string& name, const std::vector<ChartChange>& changes);

// What a mapping gives, one line per control, for a preview:
// "Knob 0 (row 0 - col 0): Cutoff - CC 74, 0-127, LCD \"Cutoff\"".
std::vector<std::string> MappingPreview(const InstrumentMapping& mapping,
                                        const ChartInstrument& instrument);
// "40 controls get a parameter; 4 parameters find no control".
std::string MappingSummary(const InstrumentMapping& mapping);
// A parameter's message as charts write it: "CC 74", "CC 7/39" (14-bit), "NRPN 3:20".
std::string ChartMessageText(const ChartParameter& parameter);

}  // namespace krv
