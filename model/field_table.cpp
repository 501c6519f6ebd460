#include "model/field_table.h"

#include <strings.h>

namespace krv {

template <typename Image>
unsigned NamedField<Image>::Max() const {
  Image probe{};
  set(probe, ~0u);  // the setters keep only the field's bits
  return get(probe);
}

template struct NamedField<ControlRecord>;
template struct NamedField<GlobalParameters>;

#define KRV_FIELD(Image, getter, setter)                                      \
  NamedField<Image> {                                                         \
#getter, [](const Image& x) -> unsigned { return x.getter(); },             \
        [](Image& x, unsigned v) { x.setter(static_cast<decltype(x.getter())>(v)); } \
  }

const std::vector<RecordField>& RecordFields() {
  static const std::vector<RecordField> fields = {
      KRV_FIELD(ControlRecord, stdNumber, setStdNumber),
      KRV_FIELD(ControlRecord, stdIsNote, setStdIsNote),
      KRV_FIELD(ControlRecord, midiDelay, setMidiDelay),
      KRV_FIELD(ControlRecord, toMidiOut2, setToMidiOut2),
      KRV_FIELD(ControlRecord, toMidiOut1, setToMidiOut1),
      KRV_FIELD(ControlRecord, toUsbOut, setToUsbOut),
      KRV_FIELD(ControlRecord, autoSend, setAutoSend),
      KRV_FIELD(ControlRecord, sceneExclude, setSceneExclude),
      KRV_FIELD(ControlRecord, latchMode, setLatchMode),
      KRV_FIELD(ControlRecord, curve, setCurve),
      KRV_FIELD(ControlRecord, nibbles, setNibbles),
      KRV_FIELD(ControlRecord, midiLength, setMidiLength),
      KRV_FIELD(ControlRecord, channelPos, setChannelPos),
      KRV_FIELD(ControlRecord, value1Pos, setValue1Pos),
      KRV_FIELD(ControlRecord, value2Pos, setValue2Pos),
      KRV_FIELD(ControlRecord, minValue, setMinValue),
      KRV_FIELD(ControlRecord, maxValue, setMaxValue),
      KRV_FIELD(ControlRecord, checksumFrom, setChecksumFrom),
      KRV_FIELD(ControlRecord, chainedControl, setChainedControl),
      KRV_FIELD(ControlRecord, chainCrossfade, setChainCrossfade),
  };
  return fields;
}

const std::vector<GlobalField>& GlobalFields() {
  static const std::vector<GlobalField> fields = {
      KRV_FIELD(GlobalParameters, mergeToMidiOut1, setMergeToMidiOut1),
      KRV_FIELD(GlobalParameters, mergeToUsbOut1, setMergeToUsbOut1),
      KRV_FIELD(GlobalParameters, mergeFromUsbIn, setMergeFromUsbIn),
      KRV_FIELD(GlobalParameters, mergeFromMidiIn, setMergeFromMidiIn),
      {"inputFilter",
       [](const GlobalParameters& x) -> unsigned { return static_cast<unsigned>(x.inputFilter()); },
       [](GlobalParameters& x, unsigned v) {
         x.setInputFilter(v >= 2 ? InputFilter::All : static_cast<InputFilter>(v));
       }},
      KRV_FIELD(GlobalParameters, sync24Enable, setSync24Enable),
      KRV_FIELD(GlobalParameters, extSyncFromUsb, setExtSyncFromUsb),
      KRV_FIELD(GlobalParameters, genInternalSync, setGenInternalSync),
      KRV_FIELD(GlobalParameters, arpSourceUsb, setArpSourceUsb),
      KRV_FIELD(GlobalParameters, arpEnableOld, setArpEnableOld),
      KRV_FIELD(GlobalParameters, sync24External, setSync24External),
      KRV_FIELD(GlobalParameters, shiftLocksChannel, setShiftLocksChannel),
      KRV_FIELD(GlobalParameters, shiftToggle, setShiftToggle),
      KRV_FIELD(GlobalParameters, arpToMidiOut2, setArpToMidiOut2),
      KRV_FIELD(GlobalParameters, arpToMidiOut1, setArpToMidiOut1),
      KRV_FIELD(GlobalParameters, arpToUsbOut, setArpToUsbOut),
      KRV_FIELD(GlobalParameters, arpEnable, setArpEnable),
      KRV_FIELD(GlobalParameters, arpSyncExternal, setArpSyncExternal),
      KRV_FIELD(GlobalParameters, motionLoop, setMotionLoop),
      KRV_FIELD(GlobalParameters, motionEnable, setMotionEnable),
      KRV_FIELD(GlobalParameters, lfoSyncExternal, setLfoSyncExternal),
      KRV_FIELD(GlobalParameters, lfoEnable, setLfoEnable),
      KRV_FIELD(GlobalParameters, infraredEnable, setInfraredEnable),
      KRV_FIELD(GlobalParameters, motionSyncExternal, setMotionSyncExternal),
      KRV_FIELD(GlobalParameters, analogHookOld, setAnalogHookOld),
      KRV_FIELD(GlobalParameters, shiftLocksOutputs, setShiftLocksOutputs),
      KRV_FIELD(GlobalParameters, videoMode, setVideoMode),
      KRV_FIELD(GlobalParameters, operatingModeOld, setOperatingModeOld),
      KRV_FIELD(GlobalParameters, fadersFeedback, setFadersFeedback),
      KRV_FIELD(GlobalParameters, continuousTempo, setContinuousTempo),
      KRV_FIELD(GlobalParameters, lfoWave, setLfoWave),
      KRV_FIELD(GlobalParameters, currentAutomation, setCurrentAutomation),
      KRV_FIELD(GlobalParameters, tempo, setTempo),
      KRV_FIELD(GlobalParameters, operatingMode, setOperatingMode),
      KRV_FIELD(GlobalParameters, intSyncSmpte, setIntSyncSmpte),
      KRV_FIELD(GlobalParameters, smpteRate, setSmpteRate),
      KRV_FIELD(GlobalParameters, scenesFromProgChange, setScenesFromProgChange),
  };
  return fields;
}

#undef KRV_FIELD

namespace {
template <typename Field>
const Field* FindIn(const std::vector<Field>& fields, const std::string& name) {
  for (const auto& f : fields)
    if (::strcasecmp(f.name, name.c_str()) == 0) return &f;
  return nullptr;
}
}  // namespace

const RecordField* FindRecordField(const std::string& name) {
  return FindIn(RecordFields(), name);
}
const GlobalField* FindGlobalField(const std::string& name) {
  return FindIn(GlobalFields(), name);
}

}  // namespace krv
