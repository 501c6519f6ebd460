/*
 * Describes every control record field and global parameter by name, accessor pair and meaning, so
 * that other code can read, write and look up fields generically. Each entry wraps the image's own
 * getter and setter in lambdas that work in unsigned, and Max finds a field's largest value
 * through them. RecordFields and GlobalFields build their tables once, on first call.
 * FindRecordField and FindGlobalField return pointers into those tables, and the pointers stay
 * valid for the rest of the program.
 */
#include "model/field_table.h"

#include <strings.h>

namespace krv {

template <typename Image>
unsigned NamedField<Image>::Max() const {
  // Max writes all ones through the setter and reads the field back: midiDelay gives 3, curve 7,
  // stdNumber 127, a whole byte such as minValue 255, and any flag 1.
  Image probe{};
  set(probe, ~0u);  // the setters keep only the field's bits
  return get(probe);
}

// Explicit instantiations, so Max, which is defined here, links for both image types from other
// files.
template struct NamedField<ControlRecord>;
template struct NamedField<GlobalParameters>;

// The entry's name is the getter's own name, stringised. The setter lambda casts v to the getter's
// type before the real setter sees it, so a bool field takes any nonzero v as true and a uint8_t
// field keeps only v's low 8 bits (300 becomes 44).
#define KRV_FIELD(Image, getter, setter, meaning)                                    \
  NamedField<Image> {                                                                \
#getter, [](const Image& x) -> unsigned { return x.getter(); },                    \
        [](Image& x, unsigned v) { x.setter(static_cast<decltype(x.getter())>(v)); }, \
        meaning \
  }

const std::vector<RecordField>& RecordFields() {
  // Built on first call and kept. The entries follow the record's byte and bit order from byte 0
  // to byte 10; the MIDI string bytes 11..31 have no entry.
  static const std::vector<RecordField> fields = {
      KRV_FIELD(ControlRecord, stdNumber, setStdNumber,
                "the standard-mode event's controller or note number"),
      KRV_FIELD(ControlRecord, stdIsNote, setStdIsNote,
                "the standard-mode event: a control change or a note on"),
      KRV_FIELD(ControlRecord, midiDelay, setMidiDelay,
                "the pause the device leaves between the events it sends"),
      KRV_FIELD(ControlRecord, toMidiOut2, setToMidiOut2, "send to MIDI Out 2"),
      KRV_FIELD(ControlRecord, toMidiOut1, setToMidiOut1, "send to MIDI Out 1"),
      KRV_FIELD(ControlRecord, toUsbOut, setToUsbOut, "send also to the USB output"),
      KRV_FIELD(ControlRecord, autoSend, setAutoSend, "send the control when the device starts"),
      KRV_FIELD(ControlRecord, sceneExclude, setSceneExclude,
                "leave the control out of snapshot scenes"),
      KRV_FIELD(ControlRecord, latchMode, setLatchMode,
                "buttons: push or toggle; analog controls (firmware 1.8): jump or hook"),
      KRV_FIELD(ControlRecord, curve, setCurve, "the response curve of an analog control"),
      KRV_FIELD(ControlRecord, nibbles, setNibbles,
                "send the value as two nibbles: high at value1Pos, low at value2Pos"),
      KRV_FIELD(ControlRecord, midiLength, setMidiLength,
                "how many bytes of the MIDI string are sent (0: an undefined control)"),
      KRV_FIELD(
          ControlRecord, channelPos, setChannelPos,
          "where the device puts its MIDI channel in the string (0: the channel is fixed in it)"),
      KRV_FIELD(ControlRecord, value1Pos, setValue1Pos,
                "where the control's value goes in the string (0: nowhere)"),
      KRV_FIELD(ControlRecord, value2Pos, setValue2Pos,
                "where the second value goes in the string (0: nowhere)"),
      KRV_FIELD(ControlRecord, minValue, setMinValue, "the smallest value the control sends"),
      KRV_FIELD(ControlRecord, maxValue, setMaxValue, "the largest value the control sends"),
      KRV_FIELD(
          ControlRecord, checksumFrom, setChecksumFrom,
          "the position from which the device computes a System Exclusive checksum (0: none)"),
      KRV_FIELD(ControlRecord, chainedControl, setChainedControl,
                "the control chained to this one (5 to 65; 0: none)"),
      KRV_FIELD(ControlRecord, chainCrossfade, setChainCrossfade,
                "crossfade onto the chained control"),
  };
  return fields;
}

const std::vector<GlobalField>& GlobalFields() {
  // Built on first call, like RecordFields; every name matches a GlobalParameters getter.
  static const std::vector<GlobalField> fields = {
      KRV_FIELD(GlobalParameters, mergeToMidiOut1, setMergeToMidiOut1,
                "retransmit merged input to MIDI Out 1"),
      KRV_FIELD(GlobalParameters, mergeToUsbOut1, setMergeToUsbOut1,
                "retransmit merged input to USB out 1"),
      KRV_FIELD(GlobalParameters, mergeFromUsbIn, setMergeFromUsbIn,
                "merge the events coming in on USB into the outputs"),
      KRV_FIELD(GlobalParameters, mergeFromMidiIn, setMergeFromMidiIn,
                "merge the events coming in on MIDI In into the outputs"),
      {"inputFilter",
       [](const GlobalParameters& x) -> unsigned { return static_cast<unsigned>(x.inputFilter()); },
       [](GlobalParameters& x, unsigned v) {
         // Any v of 2 or more selects InputFilter::All, so Max reports All's value. 0 and 1 become
         // the enumerators with those values.
         x.setInputFilter(v >= 2 ? InputFilter::All : static_cast<InputFilter>(v));
       },
       "what the input filter holds back"},
      KRV_FIELD(GlobalParameters, sync24Enable, setSync24Enable, "Sync-24 output on"),
      KRV_FIELD(GlobalParameters, extSyncFromUsb, setExtSyncFromUsb,
                "where external synchronisation comes from"),
      KRV_FIELD(GlobalParameters, genInternalSync, setGenInternalSync,
                "the device sends MIDI clock, start, stop and the other realtime events"),
      KRV_FIELD(GlobalParameters, arpSourceUsb, setArpSourceUsb,
                "the input that feeds the arpeggiator"),
      KRV_FIELD(GlobalParameters, arpEnableOld, setArpEnableOld,
                "arpeggiator on (firmware 1.4 and earlier)"),
      KRV_FIELD(GlobalParameters, sync24External, setSync24External, "Sync-24 synchronisation"),
      KRV_FIELD(GlobalParameters, shiftLocksChannel, setShiftLocksChannel,
                "while SHIFT is held, the device puts no MIDI channel in"),
      KRV_FIELD(GlobalParameters, shiftToggle, setShiftToggle, "how the SHIFT button works"),
      KRV_FIELD(GlobalParameters, arpToMidiOut2, setArpToMidiOut2, "arpeggio notes to MIDI Out 2"),
      KRV_FIELD(GlobalParameters, arpToMidiOut1, setArpToMidiOut1, "arpeggio notes to MIDI Out 1"),
      KRV_FIELD(GlobalParameters, arpToUsbOut, setArpToUsbOut,
                "arpeggio notes also to the USB outputs"),
      KRV_FIELD(GlobalParameters, arpEnable, setArpEnable,
                "arpeggiator on (firmware 1.5 and later)"),
      KRV_FIELD(GlobalParameters, arpSyncExternal, setArpSyncExternal,
                "arpeggiator synchronisation"),
      KRV_FIELD(GlobalParameters, motionLoop, setMotionLoop, "the motion sampler plays in a loop"),
      KRV_FIELD(GlobalParameters, motionEnable, setMotionEnable, "motion sampler on"),
      KRV_FIELD(GlobalParameters, lfoSyncExternal, setLfoSyncExternal, "LFO synchronisation"),
      KRV_FIELD(GlobalParameters, lfoEnable, setLfoEnable, "LFO on"),
      KRV_FIELD(GlobalParameters, infraredEnable, setInfraredEnable,
                "ribbon (infrared) controller on"),
      KRV_FIELD(GlobalParameters, motionSyncExternal, setMotionSyncExternal,
                "motion sampler synchronisation"),
      KRV_FIELD(GlobalParameters, analogHookOld, setAnalogHookOld,
                "how every analog control takes over (firmware 1.7 and earlier)"),
      KRV_FIELD(GlobalParameters, shiftLocksOutputs, setShiftLocksOutputs,
                "while SHIFT is held, the MIDI and USB outputs send nothing"),
      KRV_FIELD(GlobalParameters, videoMode, setVideoMode, "the LCD's video mode"),
      KRV_FIELD(GlobalParameters, operatingModeOld, setOperatingModeOld,
                "the operating mode (firmware 1.5 and earlier)"),
      KRV_FIELD(GlobalParameters, fadersFeedback, setFadersFeedback,
                "Mackie and Logic faders feedback on (firmware 1.6 and later)"),
      KRV_FIELD(GlobalParameters, continuousTempo, setContinuousTempo,
                "the tempo follows the encoder continuously (firmware 1.6 and later)"),
      KRV_FIELD(GlobalParameters, lfoWave, setLfoWave, "the LFO's wave"),
      KRV_FIELD(GlobalParameters, currentAutomation, setCurrentAutomation,
                "the automation the encoder drives"),
      KRV_FIELD(GlobalParameters, tempo, setTempo,
                "the internal tempo, stored as BPM - 30 (see bpm)"),
      KRV_FIELD(GlobalParameters, operatingMode, setOperatingMode,
                "the operating mode (firmware 1.6 and later)"),
      KRV_FIELD(GlobalParameters, intSyncSmpte, setIntSyncSmpte,
                "what the internal synchronisation sends (firmware 1.8)"),
      KRV_FIELD(GlobalParameters, smpteRate, setSmpteRate, "the SMPTE frame rate (firmware 1.8)"),
      KRV_FIELD(GlobalParameters, scenesFromProgChange, setScenesFromProgChange,
                "incoming program changes 0 to 99 recall scenes (firmware 1.8)"),
  };
  return fields;
}

#undef KRV_FIELD

namespace {
// Serves both tables, since both entry types hold name as a C string that strcasecmp can compare.
template <typename Field>
const Field* FindIn(const std::vector<Field>& fields, const std::string& name) {
  // Linear search, case-insensitive: "MIDIDELAY" finds midiDelay. The first match wins, and
  // nullptr means no entry has that name.
  for (const auto& f : fields)
    if (::strcasecmp(f.name, name.c_str()) == 0) return &f;
  return nullptr;
}
}  // namespace

const RecordField* FindRecordField(const std::string& name) {
  // The result points into RecordFields' static table, so it stays valid; an unknown name gives
  // nullptr.
  return FindIn(RecordFields(), name);
}
const GlobalField* FindGlobalField(const std::string& name) {
  // Same search and lifetime as FindRecordField, over GlobalFields.
  return FindIn(GlobalFields(), name);
}

}  // namespace krv
