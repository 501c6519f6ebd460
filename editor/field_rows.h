#pragma once
// The page fields bound to the library, one row each. A field is written once in its page's
// table (its id, its kind of widget, its value in the global parameters or the control
// record, the firmware that has it, and the name of its undo step); the page creates and
// places the widget, and a row set shows, enables and changes the fields of its rows.
// A row's window is null while its page is not built.

#include <wx/stattext.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "editor/library_edits.h"
#include "model/control_record.h"
#include "model/global_parameters.h"
#include "model/selection.h"
#include "model/version.h"

// The kinds of widget a page field bound to the library has.
enum class FieldKind { Check, Choice, Radio, Combo, Spin };

// The firmware condition of a field every firmware has.
inline bool EveryFirmware(krv::Version) {
  return true;
}

// One field of the global or realtime page.
struct GlobalRow {
  int id;
  FieldKind kind;
  const char* undo;  // the undo step's name
  int (*get)(const krv::GlobalParameters&, krv::Version);
  void (*set)(krv::GlobalParameters&, krv::Version, int);
  // The firmware that stores the field: it is shown and changed only there.
  bool (*storedIf)(krv::Version) = EveryFirmware;
  // The firmware under which the widget is enabled by the device state; null: no rule.
  bool (*enabledIf)(krv::Version) = nullptr;
};

// What shows the selected controls' agreement on a record field.
enum class Drawn { Label, LabelAndField, OwnStep };

// One field of the assignment pages: a value of every selected record.
struct RecordRow {
  int id;
  FieldKind kind;
  const char* undo;
  int (*get)(const krv::ControlRecord&);
  void (*set)(krv::ControlRecord&, int);
  krv::AgreementBit bit;  // black when the selected controls agree on it, else blue
  Drawn drawn;
  // Only group controls (5 to 66) have the field: enabled for them, disabled otherwise.
  bool groupOnly = false;
  bool (*enabledIf)(krv::Version) = nullptr;  // as GlobalRow's
};

// A field accessed through the image's own accessors, as the widget's number (a flag as
// 0 or 1, a list entry as its index).
template <class C, class T>
T SetterArgument(void (C::*)(T));
template <auto Get, auto Set>
struct Accessors {
  template <class Image>
  static int Read(const Image& image) {
    return static_cast<int>((image.*Get)());
  }
  template <class Image>
  static void Write(Image& image, int value) {
    (image.*Set)(static_cast<decltype(SetterArgument(Set))>(value));
  }
  static int ReadGlobal(const krv::GlobalParameters& g, krv::Version) { return Read(g); }
  static void WriteGlobal(krv::GlobalParameters& g, krv::Version, int value) { Write(g, value); }
};

// The rows of a table by their accessors.
template <class A>
GlobalRow MakeGlobalRow(int id, FieldKind kind, const char* undo, A,
                        bool (*storedIf)(krv::Version) = EveryFirmware,
                        bool (*enabledIf)(krv::Version) = nullptr) {
  return GlobalRow{id, kind, undo, A::ReadGlobal, A::WriteGlobal, storedIf, enabledIf};
}
template <class A>
RecordRow MakeRecordRow(int id, FieldKind kind, const char* undo, A, krv::AgreementBit bit,
                        Drawn drawn, bool groupOnly = false) {
  return RecordRow{id,
                   kind,
                   undo,
                   A::template Read<krv::ControlRecord>,
                   A::template Write<krv::ControlRecord>,
                   bit,
                   drawn,
                   groupOnly};
}

// Shows a value in a field of the given kind (nothing when the window is null).
void ShowField(wxWindow* window, FieldKind kind, int value);
// Black when the selected controls agree, blue when they differ; returns `agree`.
bool PaintAgreement(bool agree, std::initializer_list<wxWindow*> windows);

// The global-parameter fields of one page.
class GlobalRowSet {
 public:
  GlobalRowSet(const std::vector<GlobalRow>& rows, const LibraryEdits& edits);
  // The fields' change events, bound on the page; `changed` runs after a change.
  void Bind(wxWindow& page, std::function<void()> changed);
  void FindWindows(wxWindow& page);
  void Show() const;
  void EnableFor(krv::Version fw) const;

 private:
  void OnChange(size_t index, wxCommandEvent& event);

  const std::vector<GlobalRow>& m_rows;
  const LibraryEdits& m_edits;
  std::vector<wxWindow*> m_windows;
  std::function<void()> m_changed;
};

// The record fields of one page.
class RecordRowSet {
 public:
  struct Hooks {
    // A change other than the row's `set` on every selected record: returns true when it
    // made the change itself.
    std::function<bool(int id, int value)> change;
    // What the page does after a change.
    std::function<void(int id, int value)> after;
  };

  RecordRowSet(const std::vector<RecordRow>& rows, const LibraryEdits& edits);
  void Bind(wxWindow& page, Hooks hooks);
  // The label whose colour shows the agreement on the field `id`.
  void SetLabel(int id, wxStaticText* label);
  // The fields' windows once the page is built; their spins take digits only.
  void FindWindows(wxWindow& page);
  void Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl);
  void EnableFor(krv::Version fw) const;
  wxWindow* Window(int id) const;
  wxStaticText* LabelOf(int id) const;

 private:
  void OnChange(size_t index, wxCommandEvent& event);
  size_t IndexOf(int id) const;

  const std::vector<RecordRow>& m_rows;
  const LibraryEdits& m_edits;
  std::vector<wxWindow*> m_windows;
  std::vector<wxStaticText*> m_labels;
  Hooks m_hooks;
  // Set while the fields are being shown: their events are then no user change.
  bool m_showing = false;
};
