// The two auxiliary dialogs in the running editor: the user curves dialog (opening,
// Update, Generate, page changes, Check && Exit, the close box) and the group range
// warning (its notes and size, its check box, the settings key, the transfers).
//
// With KRV_SCREENSHOT_DIR set to a directory, the tests also leave there pictures of the
// dialogs and the library file saved after a curve edit.

#include <X11/keysym.h>
#include <stdlib.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>

#include <functional>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "base/command_ids.h"
#include "device/emulator.h"
#include "dialogs/group_range_warning_dialog.h"
#include "dialogs/user_curves_dialog.h"
#include "editor/editor_panel.h"
#include "files/library_file.h"
#include "model/reporter.h"
#include "model/user_curves.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

const char kLcdNote[] =
    "Please note LCD strings will NOT be Downloaded/Uploaded unless you UNcheck \"Ignore LCD "
    "...\" option in the preference panel\n\n";

krv::Curve Ramp(int start, int step) {
  krv::Curve c{};
  for (int i = 0; i < krv::kCurveLength; ++i) c[i] = static_cast<uint8_t>((start + i * step) & 127);
  return c;
}

wxString Flat(wxString text) {
  text.Replace("\n", " ");
  return text;
}

// Leaves a picture of a window in KRV_SCREENSHOT_DIR, when that is set.
void Picture(wxWindow* window, const std::string& name) {
  const char* dir = getenv("KRV_SCREENSHOT_DIR");
  if (!dir) return;
  window->Raise();
  window->Refresh();
  window->Update();
  for (int i = 0; i < 25; ++i) {  // GTK draws on its own clock
    wxMilliSleep(20);
    Pump();
  }
  wxToolTip::Enable(false);  // no tip where the pointer happens to rest
  const wxRect r = window->GetScreenRect();
  wxBitmap bitmap(r.width, r.height);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  }
  bitmap.SaveFile(wxString(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
  wxToolTip::Enable(true);
}

// Runs `action` once a modal dialog is on screen, from inside its modal loop.
class WhenModal : public wxTimer {
 public:
  WhenModal(wxDialog* dialog, std::function<void()> action)
      : m_dialog(dialog), m_action(std::move(action)) {
    Start(50);
  }
  void Notify() override {
    if (!m_dialog->IsModal() || !m_dialog->IsShownOnScreen()) return;
    if (++m_ticks < 10) return;  // let it draw itself first
    Stop();
    m_action();
    done = true;
  }
  bool done = false;

 private:
  wxDialog* m_dialog;
  std::function<void()> m_action;
  int m_ticks = 0;
};

// What a showing of the group range warning looked like, answered with the dialog's own
// return code.
struct WarningShown {
  wxString notes;
  wxSize size;
  bool fits = false;  // every line, the check box and the button inside the dialog
  bool boxChecked = false;
};

class ExpectWarning : public wxExpectModalBase<GroupRangeWarningDialog, ExpectWarning> {
 public:
  explicit ExpectWarning(WarningShown* shown) : m_shown(shown) {}

 protected:
  int OnInvoked(GroupRangeWarningDialog* dlg) const override {
    m_shown->notes = dlg->Notes()->GetLabel();
    m_shown->size = dlg->GetSize();
    const wxSize client = dlg->GetClientSize();
    m_shown->fits = dlg->GetSizer()->GetMinSize().y <= client.y &&
                    dlg->OkButton()->GetRect().GetBottom() < client.y &&
                    dlg->Notes()->GetRect().GetRight() < client.x;
    m_shown->boxChecked = dlg->DisableBox()->GetValue();
    return dlg->GetId();
  }

 private:
  WarningShown* m_shown;
};

// Counts the modal dialogs shown while it lives, and closes each at once.
class CountModal : public wxModalDialogHook {
 public:
  CountModal() { Register(); }
  ~CountModal() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog*) override {
    ++shown;
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

class Dialogs : public EditorSession {
 protected:
  krv::Library& Lib() { return App().Library(); }
  UserCurvesDialog* Curves() { return App().UserCurves(); }
  GroupRangeWarningDialog* Warning() { return App().GroupWarning(); }

  // A button of a window as the user's click reaches it.
  static void Press(wxWindow* parent, int id) {
    wxWindow* button = wxWindow::FindWindowById(id, parent);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  void GroupRange(int first, int last) {
    for (auto [id, value] : {std::pair{ID_START_GROUP, first}, std::pair{ID_END_GROUP, last}}) {
      wxSpinCtrl* spin = wxDynamicCast(wxWindow::FindWindowById(id, App().Editor()), wxSpinCtrl);
      ASSERT_NE(spin, nullptr);
      // As typed: the spin's text changes, and with it the range the transfers use.
      spin->SetValue(value);
      wxCommandEvent typed(wxEVT_TEXT, id);
      typed.SetString(wxString::Format("%d", value));
      typed.SetEventObject(spin);
      spin->GetEventHandler()->ProcessEvent(typed);
    }
  }

  // The user picks the page of the curves dialog's notebook (with its change event).
  void PickPage(int page) {
    Curves()->Notebook()->SetSelection(page);
    Pump();
  }

  // Line `line` of a page's text box replaced by `value`.
  void EditLine(int page, int line, const std::string& value) {
    wxTextCtrl* text = Curves()->CurveTextBox(page);
    wxArrayString lines = wxSplit(text->GetValue(), '\n', 0);
    lines[line] = value;
    text->SetValue(wxJoin(lines, '\n', 0));
  }

  void Connect() {
    wxWindow* editor = App().Editor();
    wxTEST_DIALOG(Press(editor, ID_CONNECT_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
    ASSERT_TRUE(App().Link().connected);
  }
};

// ---- user curves

TEST_F(Dialogs, CurvesOpenOnThePageOfTheCurveAndDrawIt) {
  Start();
  Lib().userCurves[0] = Ramp(0, 1);
  Lib().userCurves[1] = Ramp(100, 3);
  UserCurvesDialog* dlg = Curves();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(dlg->GetSize(), wxSize(450, 410));
  EXPECT_EQ(dlg->ModelSelector()->GetValue(), "Linear");
  EXPECT_EQ(dlg->ModelSelector()->GetCount(), 8u);

  for (int curve : {0, 1, 0}) {
    SCOPED_TRACE(curve);
    dlg->CurveTextBox(0)->SetValue("an edit not yet read");
    dlg->ShowCurve(curve);
    Pump();
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_FALSE(dlg->IsModal());
    EXPECT_EQ(dlg->Notebook()->GetSelection(), curve);
    // Both texts come from the library again; the edit is gone and the curve kept.
    EXPECT_EQ(dlg->CurveTextBox(0)->GetValue(), krv::CurveText(Ramp(0, 1)));
    EXPECT_EQ(dlg->CurveTextBox(1)->GetValue(), krv::CurveText(Ramp(100, 3)));
    ASSERT_NE(dlg->ShownLayer(), nullptr);
    EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[curve]);
    EXPECT_EQ(dlg->Plot()->CountLayers(), 1u);
  }
  // Reading back what was shown is no edit.
  EXPECT_FALSE(App().EditorState().Modified());
  EXPECT_EQ(Lib().userCurves[0], Ramp(0, 1));

  // The close box only hides it, without reading the texts.
  dlg->CurveTextBox(0)->SetValue("7");
  dlg->Close();
  Pump();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(Lib().userCurves[0], Ramp(0, 1));
  EXPECT_FALSE(App().EditorState().Modified());
}

TEST_F(Dialogs, PlotLayerDrawsTheCurveAndZeroBesideIt) {
  Start();
  Lib().userCurves[1] = Ramp(10, 1);
  Curves()->ShowCurve(1);
  UserCurveLayer* layer = Curves()->ShownLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->HasBBox());
  EXPECT_EQ(layer->GetMinX(), 0);
  EXPECT_EQ(layer->GetMaxX(), 128);
  EXPECT_EQ(layer->GetMinY(), 0);
  EXPECT_EQ(layer->GetMaxY(), 128);
  EXPECT_EQ(layer->GetName(), "User curve");
  EXPECT_EQ(layer->GetPen().GetColour(), *wxBLUE);
  EXPECT_EQ(layer->GetY(3.7), 13);
  EXPECT_EQ(layer->GetY(-20), 0);
  EXPECT_EQ(layer->GetY(128.5), 0);
  // The view is fitted to 0..128 on both axes.
  mpWindow* plot = Curves()->Plot();
  EXPECT_EQ(plot->GetPosition(), wxPoint(173, 43));
  EXPECT_EQ(plot->GetSize(), wxSize(256, 256));
  EXPECT_NEAR(plot->p2x(plot->x2p(64)), 64, 1);
  EXPECT_LE(plot->GetDesiredXmin(), 0);
  EXPECT_GE(plot->GetDesiredXmax(), 128);
}

// The plot's point under the pointer: the position under it and the curve's value there,
// from 0 to 127; nothing off the curve or once the pointer leaves.
TEST_F(Dialogs, PlotShowsThePointUnderThePointer) {
  Start();
  Lib().userCurves[0] = Ramp(10, 1);
  Lib().userCurves[1] = Ramp(3, 0);
  Curves()->ShowCurve(0);
  Pump();
  mpWindow* plot = Curves()->Plot();
  const auto move = [&](double x, wxEventType type = wxEVT_MOTION) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(plot->x2p(x), plot->y2p(64)));
    event.SetEventObject(plot);
    plot->GetEventHandler()->ProcessEvent(event);
    return Curves()->Pointer()->Text().utf8_string();
  };
  const struct {
    double x;
    const char* shown;
  } cases[] = {
      {0, "0 \u2192 10"},
      {0.4, "0 \u2192 10"},
      {64, "64 \u2192 74"},
      {117, "117 \u2192 127"},
      {127, "127 \u2192 9"},
      {-3, ""},
      {130, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(move(c.x), c.shown) << c.x;
  move(64);
  EXPECT_EQ(move(64, wxEVT_LEAVE_WINDOW), "");
  // The other page's curve, once it is shown.
  PickPage(1);
  EXPECT_EQ(move(5), "5 \u2192 3");
}

TEST_F(Dialogs, GenerateFillsTheSelectedPagesCurveOnly) {
  Start();
  Lib().userCurves[0] = Ramp(5, 2);
  Lib().userCurves[1] = Ramp(0, 0);
  UserCurvesDialog* dlg = Curves();
  dlg->ShowCurve(1);
  dlg->CurveTextBox(0)->SetValue("unread edit on page 0");
  dlg->ModelSelector()->SetValue("Inv Linear");
  Press(dlg, ID_CURVES_GENERATE);
  Pump();
  EXPECT_EQ(Lib().userCurves[1], Ramp(127, -1));
  EXPECT_EQ(Lib().userCurves[0], Ramp(5, 2));
  // Both texts show the stored curves; the graph shows the new one.
  EXPECT_EQ(dlg->CurveTextBox(0)->GetValue(), krv::CurveText(Ramp(5, 2)));
  EXPECT_EQ(dlg->CurveTextBox(1)->GetValue(), krv::CurveText(Ramp(127, -1)));
  EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[1]);
  EXPECT_TRUE(App().EditorState().Modified());

  // A name typed into the selector that is no model changes nothing.
  dlg->ModelSelector()->SetValue("Sine");
  Press(dlg, ID_CURVES_GENERATE);
  EXPECT_EQ(Lib().userCurves[1], Ramp(127, -1));

  // Undo takes the generated curve back, texts and graph included; Redo brings it again.
  wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
  App().Frame()->GetEventHandler()->ProcessEvent(undo);
  EXPECT_EQ(Lib().userCurves[1], Ramp(0, 0));
  EXPECT_EQ(dlg->CurveTextBox(1)->GetValue(), krv::CurveText(Ramp(0, 0)));
  EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[1]);
  EXPECT_EQ(Lib().userCurves[0], Ramp(5, 2));
  wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
  App().Frame()->GetEventHandler()->ProcessEvent(redo);
  EXPECT_EQ(Lib().userCurves[1], Ramp(127, -1));
  EXPECT_EQ(dlg->CurveTextBox(1)->GetValue(), krv::CurveText(Ramp(127, -1)));

  // The picture the users see: a Log curve on the first page.
  PickPage(0);
  dlg->ModelSelector()->SetValue("Log");
  Press(dlg, ID_CURVES_GENERATE);
  EXPECT_EQ(Lib().userCurves[0][2], 18);
  EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[0]);
  Picture(dlg, "user_curves_log");
}

TEST_F(Dialogs, UpdateAndPageChangesReadTheText) {
  Start();
  Lib().userCurves[0] = Ramp(0, 1);
  Lib().userCurves[1] = Ramp(0, 2);
  UserCurvesDialog* dlg = Curves();
  dlg->ShowCurve(0);
  UserCurveLayer* shown = dlg->ShownLayer();

  // A faulty text: one message, the lines before the fault stored, the rest and the
  // graph as they were, the library not marked modified.
  EditLine(0, 0, "x");
  EditLine(0, 10, "77");
  EditLine(0, 50, "300");
  EditLine(0, 60, "66");
  wxTEST_DIALOG(Press(dlg, ID_CURVES_UPDATE_1),
                ExpectMessage("Uncorrect value found at line 0", "Curve error"));
  EXPECT_EQ(Lib().userCurves[0], Ramp(0, 1));
  EXPECT_EQ(dlg->ShownLayer(), shown);
  EditLine(0, 0, "0");
  wxTEST_DIALOG(
      Press(dlg, ID_CURVES_UPDATE_1),
      ExpectMessage("Uncorrect value found at line 50\nAll values must be between 0 and 127",
                    "Curve error"));
  krv::Curve partly = Ramp(0, 1);
  partly[10] = 77;
  EXPECT_EQ(Lib().userCurves[0], partly);
  EXPECT_EQ(dlg->ShownLayer(), shown);
  EXPECT_TRUE(App().EditorState().Modified());  // the part stored is a change of the library
  EditLine(0, 60, "60");

  // A good one is stored and drawn.
  EditLine(0, 50, "3");
  Press(dlg, ID_CURVES_UPDATE_1);
  EXPECT_EQ(Lib().userCurves[0][50], 3);
  EXPECT_TRUE(App().EditorState().Modified());
  EXPECT_EQ(dlg->Plot()->CountLayers(), 1u);

  // Changing to a page of 128 lines reads it and draws it, without a word on success.
  EditLine(1, 10, "11");
  PickPage(1);
  EXPECT_EQ(Lib().userCurves[1][10], 11);
  EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[1]);
  // A page of another number of lines is left alone: no message, no reading.
  dlg->CurveTextBox(0)->SetValue(krv::CurveText(Ramp(9, 1)) + "\n");
  PickPage(0);
  EXPECT_EQ(Lib().userCurves[0][0], 0);
  EXPECT_EQ(&dlg->ShownLayer()->Curve(), &Lib().userCurves[1]);
  // "Update" reads it and says what is wrong.
  wxTEST_DIALOG(
      Press(dlg, ID_CURVES_UPDATE_1),
      ExpectMessage("Uncorrect number of values\n(128 values required, found 129)", "Curve error"));
}

TEST_F(Dialogs, CheckAndExitStoresBothCurvesAndASaveKeepsThem) {
  Start();
  Connect();
  Lib().userCurves[0] = Ramp(0, 1);
  Lib().userCurves[1] = Ramp(0, 1);
  UserCurvesDialog* dlg = Curves();
  dlg->ShowCurve(0);
  Pump();

  // Page 1 faulty: curve 1 is stored, the dialog stays with the message.
  EditLine(0, 3, "100");
  EditLine(1, 127, "");
  EditLine(1, 126, "1x");
  wxTEST_DIALOG(Press(dlg, ID_CURVES_CHECK_EXIT),
                ExpectMessage("Uncorrect value found at line 126", "Curve error"));
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_EQ(Lib().userCurves[0][3], 100);
  EXPECT_EQ(Lib().userCurves[1], Ramp(0, 1));

  EditLine(1, 126, "1");
  Press(dlg, ID_CURVES_CHECK_EXIT);
  Pump();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(Lib().userCurves[1][126], 1);
  EXPECT_EQ(Lib().userCurves[1][127], 0);  // the empty line

  const std::string dir = getenv("KRV_SCREENSHOT_DIR") ? getenv("KRV_SCREENSHOT_DIR") : TempDir();
  const std::string path = dir + "/curve_edit.krv";
  wxTEST_DIALOG(
      {
        wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
        App().Frame()->GetEventHandler()->ProcessEvent(save);
      },
      ExpectFile("Save KRV library File", "KRV files (*.krv)|*.krv",
                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path));
  krv::Library saved;
  krv::RecordingReporter reporter;
  ASSERT_TRUE(krv::ReadLibraryFile(path, saved, reporter));
  EXPECT_EQ(saved.userCurves, Lib().userCurves);
}

// ---- group range warning

TEST_F(Dialogs, WarningShowsTheNotesThatApply) {
  Start();
  GroupRangeWarningDialog* dlg = Warning();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(dlg->GetSize(), wxSize(330, 180));
  EXPECT_EQ(dlg->Notes()->GetLabel(), "-");
  EXPECT_EQ(dlg->OkButton()->GetLabel(), "Ok");
  EXPECT_TRUE(dlg->HasFlag(wxSTAY_ON_TOP));
  // The warning icon at 1x and at 2x.
  ASSERT_EQ(dlg->GetIcons().GetIconCount(), 2u);
  EXPECT_EQ(dlg->GetIcons().GetIconByIndex(0).GetWidth(), 16);
  EXPECT_EQ(dlg->GetIcons().GetIconByIndex(1).GetWidth(), 32);

  const struct {
    bool midi, lcd;
    int first, last;
    int notes;  // 0: no dialog
  } cases[] = {
      {false, false, 0, 20, 0}, {false, true, 0, 20, 1},  {true, false, 0, 20, 1},
      {false, false, 0, 19, 1}, {false, false, 1, 20, 1}, {true, true, 4, 9, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.midi << c.lcd << " " << c.first << ".." << c.last);
    Click(ID_IGNORE_MIDI_PROG, c.midi);
    Click(ID_IGNORE_LCD_PROG, c.lcd);
    GroupRange(c.first, c.last);
    WarningShown shown;
    if (c.notes == 0) {
      CountModal count;
      App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
      EXPECT_EQ(count.shown, 0);
      continue;
    }
    wxTEST_DIALOG(App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs),
                  ExpectWarning(&shown));
    EXPECT_EQ(shown.size.x, 330);
    // 140 and 30 a note, or taller where the toolkit's font needs it.
    EXPECT_GE(shown.size.y, 140 + 30 * c.notes);
    EXPECT_TRUE(shown.fits);
    // The label is wrapped: line feeds stand for some of the spaces.
    if (c.lcd && !c.midi) {
      EXPECT_EQ(Flat(shown.notes), Flat(kLcdNote));
    }
    EXPECT_EQ(shown.notes.Find("Please note Some groups") != wxNOT_FOUND,
              c.first != 0 || c.last != 20);
  }
}

TEST_F(Dialogs, TransferShowsTheWarningBeforeSendingAnything) {
  Start();
  Connect();
  wxCommandEvent loadDefault(wxEVT_MENU, ID_LOAD_DEFAULT);
  App().Frame()->GetEventHandler()->ProcessEvent(loadDefault);
  App().Editor()->Notebook()->SetSelection(3);
  Pump();
  Click(ID_IGNORE_LCD_PROG, true);
  krv::RecordAt(App().Emulator()->memory, 0, 20) = krv::ControlRecord{};
  const krv::ControlRecord before{};
  ASSERT_NE(krv::RecordAt(Lib(), 0, 20), before);
  App().EditorState().currentControl = 20;
  App().EditorState().selection = {20};

  struct SeenFirst : public ExpectWarning {
    SeenFirst(WarningShown* shown, const krv::ControlRecord* device, krv::ControlRecord* atWarning)
        : ExpectWarning(shown), m_device(device), m_atWarning(atWarning) {}
    int OnInvoked(GroupRangeWarningDialog* dlg) const override {
      *m_atWarning = *m_device;
      return ExpectWarning::OnInvoked(dlg);
    }
    const krv::ControlRecord* m_device;
    krv::ControlRecord* m_atWarning;
  };
  WarningShown shown;
  krv::ControlRecord atWarning;
  wxTEST_DIALOG(Press(App().Editor(), ID_DOWNLOAD_SELECTED_BUTTON),
                SeenFirst(&shown, &krv::RecordAt(App().Emulator()->memory, 0, 20), &atWarning));
  EXPECT_TRUE(shown.notes.StartsWith("Please note LCD strings"));
  EXPECT_EQ(atWarning, before);  // nothing had reached the device
  EXPECT_EQ(krv::RecordAt(App().Emulator()->memory, 0, 20), krv::RecordAt(Lib(), 0, 20));

  // The picture: the real dialog over the editor, closed with "Ok".
  if (getenv("KRV_SCREENSHOT_DIR")) {
    WhenModal close(Warning(), [this] {
      Picture(Warning(), "group_range_warning");
      Picture(App().Frame(), "group_range_warning_over_editor");
      Press(Warning(), ID_GROUP_WARNING_OK);
    });
    Press(App().Editor(), ID_DOWNLOAD_SELECTED_BUTTON);
    EXPECT_TRUE(close.done);
  }
}

TEST_F(Dialogs, DisablingTheWarningLastsAcrossARestart) {
  Start();
  Click(ID_IGNORE_MIDI_PROG, true);
  Click(ID_IGNORE_LCD_PROG, true);
  GroupRange(1, 20);
  GroupRangeWarningDialog* dlg = Warning();

  // Checked, then closed with the close box: nothing is disabled, the box stays checked.
  {
    WhenModal closeBox(dlg, [dlg] {
      Picture(dlg, "group_range_warning_three_notes");
      dlg->DisableBox()->SetValue(true);
      dlg->Close();
    });
    App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
    ASSERT_TRUE(closeBox.done);
  }
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_TRUE(App().GroupWarningEnabled());
  EXPECT_EQ(StoredNumber("GroupWarning", 7), 7);
  WarningShown shown;
  wxTEST_DIALOG(App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs),
                ExpectWarning(&shown));
  EXPECT_TRUE(shown.boxChecked);

  // "Ok" with the box checked: off, stored, and the next transfer shows nothing.
  int code = 0;
  {
    WhenModal ok(dlg, [dlg] { Press(dlg, ID_GROUP_WARNING_OK); });
    App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
    ASSERT_TRUE(ok.done);
    code = dlg->GetReturnCode();
  }
  EXPECT_EQ(code, ID_GROUP_WARNING_DIALOG);
  EXPECT_FALSE(App().GroupWarningEnabled());
  EXPECT_EQ(StoredNumber("GroupWarning", 7), 0);
  {
    CountModal count;
    App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
    EXPECT_EQ(count.shown, 0);
  }

  Stop();
  Start();
  EXPECT_FALSE(App().GroupWarningEnabled());
  Click(ID_IGNORE_MIDI_PROG, true);
  CountModal count;
  App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
  EXPECT_EQ(count.shown, 0);
}

// Escape answers the warning as its close box does: closed, nothing disabled even with the
// box checked.
TEST_F(Dialogs, EscapeClosesTheWarningAsTheCloseBox) {
  Start();
  Click(ID_IGNORE_MIDI_PROG, true);
  Click(ID_IGNORE_LCD_PROG, true);
  GroupRange(1, 20);
  GroupRangeWarningDialog* dlg = Warning();
  bool closed = false;
  WhenModal escape(dlg, [dlg, &closed] {
    dlg->DisableBox()->SetValue(true);
    dlg->Raise();  // as a window manager gives the dialog the keyboard
    WaitForFrame(dlg);
    PressKey(XK_Escape);
    wxStopWatch watch;
    while (dlg->IsModal() && watch.Time() < 3000) {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    closed = !dlg->IsModal();
  });
  App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
  ASSERT_TRUE(escape.done);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_TRUE(App().GroupWarningEnabled());
}

TEST_F(Dialogs, OkWithTheBoxClearKeepsTheWarning) {
  Start();
  GroupRange(2, 20);
  GroupRangeWarningDialog* dlg = Warning();
  WhenModal ok(dlg, [dlg] { Press(dlg, ID_GROUP_WARNING_OK); });
  App().DeviceLink().view.ShowGroupRangeWarning(App().EditorState().inputs);
  ASSERT_TRUE(ok.done);
  EXPECT_TRUE(App().GroupWarningEnabled());
  EXPECT_EQ(StoredNumber("GroupWarning", 7), 7);
}

}  // namespace
