// Many controls at once in the editor: a rectangle dragged on the front panel (with the
// real pointer), the context menu's Select items and Ctrl+A, and the four dialogs that
// change the whole selection, each checked in the library and in the undo history.

#include <X11/keysym.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <functional>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "dialogs/bulk_dialogs.h"
#include "editor/editor_panel.h"
#include "gtk/accessible_names.h"
#include "model/defaults.h"
#include "model/record_events.h"
#include "panel/krv_view.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

// A dialog of the changes to many controls: `answer` fills it in as a user would and says
// how it is closed.
template <class D>
class ExpectBulk : public wxExpectModalBase<D, ExpectBulk<D>> {
 public:
  // wxTEST_DIALOG calls OnInvoked when a modal dialog of type D is shown, and the returned id is
  // the code the dialog ends with.
  explicit ExpectBulk(std::function<int(D*)> answer) : m_answer(std::move(answer)) {}

 protected:
  int OnInvoked(D* dialog) const override { return m_answer(dialog); }

 private:
  std::function<int(D*)> m_answer;
};

// Finds a child of the dialog by id and casts it to T; wxDynamicCast gives null when the window is
// missing or of another class.
template <class T>
T* In(wxWindow* dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), T);
}

// Typing into a field sends its text event, as the keyboard does.
void Type(wxWindow* dialog, int id, const wxString& text) {
  In<wxTextCtrl>(dialog, id)->SetValue(text);
}

// Choose and Tick set the value and then send the control's event themselves, because SetSelection
// and SetValue on a choice or check box send none; the dialog then reacts as it would to a user's
// choice.
void Choose(wxWindow* dialog, int id, int index) {
  wxChoice* choice = In<wxChoice>(dialog, id);
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetInt(index);
  event.SetEventObject(choice);
  choice->GetEventHandler()->ProcessEvent(event);
}

void Tick(wxWindow* dialog, int id, bool on) {
  wxCheckBox* box = In<wxCheckBox>(dialog, id);
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, id);
  event.SetInt(on);
  event.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(event);
}

bool OkEnabled(wxWindow* dialog) {
  return dialog->FindWindow(wxID_OK)->IsEnabled();
}

class ManyControls : public EditorSession {
 protected:
  KRVView* View() { return App().View(); }
  krv::EditorState& Ed() { return App().EditorState(); }
  krv::Library& Lib() { return App().Library(); }

  // Offline, with the default library, as nothing modified.
  void StartOffline() {
    Start();
    Click(ID_OFFLINE_MODE, true);
    // When loading the defaults asks its question, it is answered No; Optional lets the test go on
    // when no question is shown.
    wxTEST_DIALOG(Command(ID_LOAD_DEFAULT), wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
    // Clearing the undo history and marking it saved makes Modified() false from here. Each test's
    // undo steps then start from this library, which m_defaults keeps for comparison.
    Ed().undo.Clear();
    Ed().undo.MarkSaved(Lib());
    m_defaults = Lib();
  }

  void ClickControl(int control, bool ctrl = false) {
    // Presses and releases at the centre of the control's rectangle: a rect at (100,50) of size
    // 40x20 gives (120,60).
    const wxRect r = View()->Item(control).rect;
    Mouse(wxEVT_LEFT_DOWN, r.GetPosition() + r.GetSize() / 2, ctrl);
    Mouse(wxEVT_LEFT_UP, r.GetPosition() + r.GetSize() / 2, ctrl);
  }
  void Mouse(wxEventType type, wxPoint p, bool ctrl = false) {
    wxMouseEvent event(type);
    event.SetPosition(p);
    event.m_controlDown = ctrl;
    // The left button counts as held for a press and for a motion, so a motion reads as a drag; on
    // a release it is up.
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    event.SetEventObject(View());
    View()->GetEventHandler()->ProcessEvent(event);
  }
  // A command of the panel's context menu, as the menu sends it to the view.
  void PanelCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(View());
    View()->GetEventHandler()->ProcessEvent(event);
  }
  // Maps each highlighted item back to its control number by comparing addresses with the view's
  // items, then sorts, so the result compares with Selected() whatever the drawing order is.
  std::vector<int> Highlighted() {
    std::vector<int> out;
    for (const GraphicalItem* item : View()->Highlight())
      for (int i = 0; i < krv::kControlCount; ++i)
        if (&View()->Item(i) == item) out.push_back(i);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<int> Selected() {
    // Sorted, so the comparison does not depend on the order in which the selection holds its
    // controls.
    std::vector<int> s = Ed().selection;
    std::sort(s.begin(), s.end());
    return s;
  }
  // The editor's CONTROL display shows "*" for a selection of several controls.
  bool ShowsStar() {
    // Searches the editor's window tree depth-first for any static text whose label is "*".
    std::function<bool(wxWindow*)> find = [&](wxWindow* w) {
      if (auto* text = wxDynamicCast(w, wxStaticText); text && text->GetLabel() == "*") return true;
      for (wxWindow* child : w->GetChildren())
        if (find(child)) return true;
      return false;
    };
    return find(Editor());
  }
  // The Undo item's label names the last step, for example "Undo Fill series".
  std::string UndoLabel() { return Frame()->EditMenu()->GetLabelText(wxID_UNDO).utf8_string(); }

  krv::Library m_defaults;
};

// Controls 40 to 47 are the eight sliders, which the previews call Slider 0 to Slider 7.
const std::vector<int> kSliders = {40, 41, 42, 43, 44, 45, 46, 47};

TEST_F(ManyControls, SelectRowColumnKindsAndCtrlA) {
  StartOffline();
  // Each case clicks one control and then sends one Select command; the selection, the highlights
  // and the star must all agree afterwards.
  SelectGroup(3);
  struct Case {
    int control;  // clicked first, then the command from its context menu
    int command;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {42, ID_SELECT_ROW, kSliders},
      {19, ID_SELECT_ROW, {16, 17, 18, 19, 20, 21, 22, 23}},
      {19, ID_SELECT_COLUMN, {11, 19, 27, 35, 43}},
      {60, ID_SELECT_SLIDERS, kSliders},
      {60, ID_SELECT_BUTTONS, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65}},
  };
  for (const Case& c : cases) {
    ClickControl(c.control);
    PanelCommand(c.command);
    EXPECT_EQ(c.selected, Selected());
    EXPECT_EQ(c.selected, Highlighted());
    EXPECT_TRUE(ShowsStar());
  }
  PanelCommand(ID_SELECT_KNOBS);
  // The Select knobs command gives 32 controls.
  EXPECT_EQ(32u, Selected().size());
  // The changes are offered where the selection is made and in the menus.
  for (int id : {ID_FILL_SERIES, ID_RELATIVE_CHANGE, ID_COPY_TO_GROUPS})
    EXPECT_TRUE(View()->ContextMenu()->IsEnabled(id)) << id;
  for (int id : {ID_FILL_SERIES, ID_RELATIVE_CHANGE, ID_COPY_TO_GROUPS, ID_FIND_REPLACE})
    EXPECT_TRUE(Frame()->GetMenuBar()->IsEnabled(id)) << id;
  EXPECT_EQ("Fill series…", Frame()->ControlMenu()->GetLabelText(ID_FILL_SERIES).utf8_string());

  // Ctrl+A on the panel: every control of the group (no transport button outside group 0).
  ClickControl(8);
  // A plain click replaces the selection with one control, so the star goes away.
  EXPECT_FALSE(ShowsStar());
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = 'A';
  key.m_controlDown = true;
  key.SetEventObject(View());
  View()->GetEventHandler()->ProcessEvent(key);
  // Sorted, the lowest selected control is 5. The count is 62, the same per-group count that Copy
  // to groups reports (310 for five groups).
  EXPECT_EQ(62u, Selected().size());
  EXPECT_EQ(5, Selected().front());
  EXPECT_EQ(62u, Highlighted().size());
  EXPECT_TRUE(ShowsStar());
}

TEST_F(ManyControls, CtrlDragAddsTheTouchedControls) {
  StartOffline();
  ClickControl(40);
  // From the space left of knob 0 to the middle of knob 9: knobs 0, 1, 8 and 9 touched.
  const wxRect k0 = View()->Item(8).rect, k9 = View()->Item(17).rect;
  // The start is 3 pixels up and left of knob 0 (control 8), on no control, and the end is 5
  // pixels inside knob 9 (control 17). With Ctrl held, controls 8, 9, 16 and 17 join slider 40.
  const wxPoint from = k0.GetPosition() - wxPoint(3, 3), to = k9.GetPosition() + wxPoint(5, 5);
  Mouse(wxEVT_LEFT_DOWN, from, true);
  Mouse(wxEVT_MOTION, (from + to) / 2, true);
  EXPECT_EQ((std::vector<int>{40}), Selected()) << "nothing changes before the release";
  Mouse(wxEVT_MOTION, to, true);
  Mouse(wxEVT_LEFT_UP, to, true);
  EXPECT_EQ((std::vector<int>{8, 9, 16, 17, 40}), Selected());
  EXPECT_EQ(Selected(), Highlighted());
  // A plain drag over empty picture selects nothing and keeps the selection.
  Mouse(wxEVT_LEFT_DOWN, wxPoint(2, 2));
  Mouse(wxEVT_MOTION, wxPoint(20, 10));
  Mouse(wxEVT_LEFT_UP, wxPoint(20, 10));
  EXPECT_EQ((std::vector<int>{8, 9, 16, 17, 40}), Selected());
}

// The rectangle with the user's own hand: pressed, dragged and released through the X
// server.
TEST_F(ManyControls, DraggedRectangleSelectsWithTheRealPointer) {
  StartOffline();
  Frame()->Raise();
  WaitForFrame(Frame());
  // ClientToScreen gives logical coordinates; the content scale factor turns them into the X
  // server's physical pixels, so (100,40) at scale 2 becomes (200,80).
  const double scale = View()->GetContentScaleFactor();
  const auto screen = [&](wxPoint p) {
    const wxPoint s = View()->ClientToScreen(p);
    return wxPoint(wxRound(s.x * scale), wxRound(s.y * scale));
  };
  // Keeps the event loop running while the time passes, so the X events reach the view between
  // steps.
  const auto wait = [](int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  };
  // Over the eight sliders, from left of the first to right of the last.
  const wxRect first = View()->Item(40).rect, last = View()->Item(47).rect;
  // The start is 6 pixels left of and 2 above the first slider; the end is 4 right of and 4 above
  // the last slider's bottom-right corner, so the rectangle crosses all eight sliders.
  const wxPoint from = screen(first.GetPosition() - wxPoint(6, 2));
  const wxPoint to = screen(last.GetBottomRight() + wxPoint(4, -4));
  MovePointerTo(from.x, from.y);
  wait(100);
  LeftButton(true);
  wait(80);
  // Ten motions in equal steps from start to end; step 5 lies halfway, at from + (to - from) * 5 /
  // 10.
  for (int step = 1; step <= 10; ++step) {
    const wxPoint at = from + (to - from) * step / 10;
    MovePointerTo(at.x, at.y);
    wait(20);
  }
  LeftButton(false);
  // The release is given 300 ms to be handled before the selection is checked.
  wait(300);
  EXPECT_EQ(kSliders, Selected());
  EXPECT_EQ(kSliders, Highlighted());
  EXPECT_TRUE(ShowsStar());
}

TEST_F(ManyControls, FillSeriesGivesTheSlidersCc70To77AsOneStep) {
  StartOffline();
  // Slider 43 and then Select row select all eight sliders.
  ClickControl(43);
  PanelCommand(ID_SELECT_ROW);
  // Out of range first: one message, OK closed; Cancel changes nothing.
  wxTEST_DIALOG(Command(ID_FILL_SERIES), ExpectBulk<FillSeriesDialog>([](FillSeriesDialog* d) {
                  // A screen reader names each field by its label.
                  EXPECT_EQ("Start", AccessibleName(d->FindWindow(ID_BULK_START)).utf8_string());
                  EXPECT_EQ("Field", AccessibleName(d->FindWindow(ID_BULK_FIELD)).utf8_string());
                  // With 121 as the start, the preview shows slider 7 reaching 128 (121 plus 7
                  // steps of 1), which is past 127, so OK is disabled.
                  Type(d, ID_BULK_START, "121");
                  EXPECT_EQ(
                      "Slider 7 would get CC number 128, out of its range (0 to 127); nothing "
                      "was changed",
                      d->PreviewText().utf8_string());
                  EXPECT_FALSE(OkEnabled(d));
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(m_defaults, Lib());
  wxTEST_DIALOG(Command(ID_FILL_SERIES), ExpectBulk<FillSeriesDialog>([](FillSeriesDialog* d) {
                  Type(d, ID_BULK_START, "70");
                  Type(d, ID_BULK_STEP, "1");
                  EXPECT_EQ("Slider 0: 70 ... Slider 7: 77\n8 records and 0 LCD texts change.",
                            d->PreviewText().utf8_string());
                  EXPECT_TRUE(OkEnabled(d));
                  return wxID_OK;
                }));
  // Slider i gets 70 + i, both as the record's event number and in byte 1 of its MIDI string.
  for (int i = 0; i < 8; ++i) {
    const krv::ControlRecord& r = krv::RecordAt(Lib(), 0, 40 + i);
    EXPECT_EQ(70 + i, krv::EventNumber(r, false));
    EXPECT_EQ(70 + i, r.midiString()[1]);
  }
  EXPECT_EQ("Undo Fill series", UndoLabel());
  EXPECT_TRUE(Ed().Modified());
  // The LCD texts too, numbered from 1, as a second step.
  wxTEST_DIALOG(Command(ID_FILL_SERIES), ExpectBulk<FillSeriesDialog>([](FillSeriesDialog* d) {
                  // Field entry 3 is the LCD text, as the preview's count shows; %n in the pattern
                  // takes the running number, counting from start 1.
                  Choose(d, ID_BULK_FIELD, 3);
                  Type(d, ID_BULK_PATTERN, "Cutoff %n");
                  Type(d, ID_BULK_START, "1");
                  EXPECT_EQ(
                      "Slider 0: Cutoff 1 ... Slider 7: Cutoff 8\n0 records and 8 LCD texts "
                      "change.",
                      d->PreviewText().utf8_string());
                  return wxID_OK;
                }));
  EXPECT_EQ("Cutoff 8", krv::LcdTextAt(Lib(), 0, 47));
  // Two undos take back both steps, which returns the library and the saved state of StartOffline.
  Command(wxID_UNDO);
  Command(wxID_UNDO);
  EXPECT_EQ(m_defaults, Lib());
  EXPECT_FALSE(Ed().Modified());
}

// The dialog answered from the keyboard, through the X server: Tab to the start, 7 0, Enter.
TEST_F(ManyControls, FillSeriesAnswersFromTheKeyboard) {
  StartOffline();
  Frame()->Raise();
  WaitForFrame(Frame());
  ClickControl(40);
  PanelCommand(ID_SELECT_ROW);
  const auto wait = [](int ms) {
    wxStopWatch watch;
    while (watch.Time() < ms) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  };
  bool typed = false;
  wxString preview;
  // Queued with CallAfter so that it runs inside the modal loop that Command(ID_FILL_SERIES)
  // enters below. It polls for the shown dialog for up to 3 s, types through the X server, records
  // the preview and presses Return.
  Frame()->CallAfter([&] {
    FillSeriesDialog* dialog = nullptr;
    for (wxStopWatch watch; !dialog && watch.Time() < 3000; wait(20))
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<FillSeriesDialog*>(w); d && d->IsShown()) dialog = d;
    if (!dialog) return;
    WaitForFrame(dialog);
    // The keys go to the window under the pointer.
    const double scale = dialog->GetContentScaleFactor();
    const wxRect r = dialog->GetScreenRect();
    MovePointerTo(wxRound((r.x + r.width / 2) * scale), wxRound((r.y + r.height / 2) * scale));
    wait(100);
    // Tab moves to the start field, 7 and 0 type 70, and the last Tab moves on from the field.
    for (unsigned long key : {XK_Tab, XK_7, XK_0, XK_Tab}) {
      PressKey(key);
      wait(100);
    }
    wait(200);
    preview = dialog->PreviewText();
    typed = true;
    PressKey(XK_Return);
    for (wxStopWatch watch; dialog->IsShown() && watch.Time() < 3000;) wait(20);
    // When Return has not closed the dialog within 3 s, it is cancelled so that the modal loop
    // ends.
    if (dialog->IsShown()) dialog->EndModal(wxID_CANCEL);
  });
  Command(ID_FILL_SERIES);
  // typed stays false when no dialog was found within 3 s.
  ASSERT_TRUE(typed) << "the dialog was shown";
  EXPECT_EQ("Slider 0: 70 ... Slider 7: 77\n8 records and 0 LCD texts change.",
            preview.utf8_string());
  EXPECT_EQ(77, krv::EventNumber(krv::RecordAt(Lib(), 0, 47), false));
  EXPECT_EQ("Undo Fill series", UndoLabel());
}

TEST_F(ManyControls, CopyToGroupsCopiesTheGroupIntoGroupsOneToFive) {
  StartOffline();
  // A text on knob 0 of group 0, so it can be seen copied into group 4.
  krv::LcdTextAt(Lib(), 0, 8) = "Cutoff";
  ClickControl(8);
  wxTEST_DIALOG(
      Command(ID_COPY_TO_GROUPS), ExpectBulk<CopyToGroupsDialog>([](CopyToGroupsDialog* d) {
        EXPECT_TRUE(In<wxCheckBox>(d, ID_BULK_WHOLE_GROUP)->GetValue());
        // With a single control picked, the whole-group box starts ticked, so groups 1 to 5 each
        // take all of group 0: 5 groups of 62 controls give 310 records.
        Choose(d, ID_BULK_FIRST_GROUP, 1);
        Choose(d, ID_BULK_LAST_GROUP, 5);
        EXPECT_EQ("310 records and 310 LCD texts change.", d->PreviewText().utf8_string());
        return wxID_OK;
      }));
  for (int g = 1; g <= 5; ++g) EXPECT_EQ(Lib().controls[0], Lib().controls[g]);
  EXPECT_EQ("Cutoff", krv::LcdTextAt(Lib(), 4, 8));
  // Group 6 lies outside the chosen range and keeps its defaults.
  EXPECT_EQ(m_defaults.controls[6], Lib().controls[6]);
  EXPECT_EQ("Undo Copy to groups", UndoLabel());

  // Only the selected controls, into one group.
  ClickControl(8);
  // With two controls selected, the whole-group box starts unticked, and group 9 alone takes
  // controls 8 and 9: 2 records.
  ClickControl(9, true);
  wxTEST_DIALOG(Command(ID_COPY_TO_GROUPS),
                ExpectBulk<CopyToGroupsDialog>([](CopyToGroupsDialog* d) {
                  EXPECT_FALSE(In<wxCheckBox>(d, ID_BULK_WHOLE_GROUP)->GetValue());
                  Choose(d, ID_BULK_FIRST_GROUP, 9);
                  Choose(d, ID_BULK_LAST_GROUP, 9);
                  EXPECT_EQ("2 records and 2 LCD texts change.", d->PreviewText().utf8_string());
                  return wxID_OK;
                }));
  EXPECT_EQ("Cutoff", krv::LcdTextAt(Lib(), 9, 8));
  // Control 10 was not selected and keeps its default in group 9; the index counts from
  // kFirstGroupControl.
  EXPECT_EQ(m_defaults.controls[9][10 - krv::kFirstGroupControl],
            Lib().controls[9][10 - krv::kFirstGroupControl]);
}

TEST_F(ManyControls, FindAndReplaceListsTheChangesAndRefusesLongTexts) {
  StartOffline();
  // Three texts hold Cutoff: an LCD text in group 2, a lowercase "cutoffs" in group 7 and the name
  // of group 3.
  krv::LcdTextAt(Lib(), 2, 8) = "Cutoff 1";
  krv::LcdTextAt(Lib(), 7, 9) = "cutoffs";
  Lib().groupNames[3] = "Cutoff set";
  const krv::Library before = Lib();
  wxTEST_DIALOG(Command(ID_FIND_REPLACE), ExpectBulk<FindReplaceDialog>([](FindReplaceDialog* d) {
                  Choose(d, ID_BULK_FIRST_GROUP, 0);
                  Choose(d, ID_BULK_LAST_GROUP, 20);
                  Type(d, ID_BULK_FIND, "Cutoff");
                  Type(d, ID_BULK_REPLACE, "Low-pass cutoff");
                  // Replacing with "Low-pass cutoff" makes 2 texts too long for the device; both
                  // are listed and OK is disabled.
                  EXPECT_EQ("2 texts would not fit the device; nothing was changed",
                            d->PreviewText().utf8_string());
                  EXPECT_EQ(2u, In<wxListBox>(d, ID_BULK_CHANGES)->GetCount());
                  EXPECT_FALSE(OkEnabled(d));
                  Type(d, ID_BULK_REPLACE, "Cut");
                  // With "Cut" and whole words ticked, "cutoffs" does not match, so the 2 changes
                  // are the group 2 knob's LCD text and the group name.
                  Tick(d, ID_BULK_WHOLE_WORDS, true);
                  EXPECT_EQ("2 texts change.", d->PreviewText().utf8_string());
                  wxListBox* list = In<wxListBox>(d, ID_BULK_CHANGES);
                  EXPECT_EQ(2u, list->GetCount());
                  EXPECT_EQ("group 2, Knob 0 (row 0 - col 0): lcd: \"Cutoff 1\" -> \"Cut 1\"",
                            list->GetString(0).utf8_string());
                  return wxID_OK;
                }));
  EXPECT_EQ("Cut 1", krv::LcdTextAt(Lib(), 2, 8));
  EXPECT_EQ("cutoffs", krv::LcdTextAt(Lib(), 7, 9));
  EXPECT_EQ("Cut set", Lib().groupNames[3]);
  EXPECT_EQ("Undo Find and replace", UndoLabel());
  Command(wxID_UNDO);
  EXPECT_EQ(before, Lib());
}

TEST_F(ManyControls, RelativeChangeMovesTheCcNumbers) {
  StartOffline();
  ClickControl(40);
  PanelCommand(ID_SELECT_ROW);
  wxTEST_DIALOG(Command(ID_RELATIVE_CHANGE),
                ExpectBulk<RelativeChangeDialog>([](RelativeChangeDialog* d) {
                  // The previews show slider 0 holding CC 40: +100 gives 140, which is past 127,
                  // and +8 gives 48, as the loop below checks.
                  Type(d, ID_BULK_AMOUNT, "+100");
                  EXPECT_EQ(
                      "Slider 0 would get CC number 140, out of its range (0 to 127); nothing "
                      "was changed",
                      d->PreviewText().utf8_string());
                  EXPECT_FALSE(OkEnabled(d));
                  Type(d, ID_BULK_AMOUNT, "+8");
                  EXPECT_EQ("8 records and 0 LCD texts change.", d->PreviewText().utf8_string());
                  return wxID_OK;
                }));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(48 + i, krv::EventNumber(krv::RecordAt(Lib(), 0, 40 + i), false));
  EXPECT_EQ("Undo Relative change", UndoLabel());
}

}  // namespace
