// The editor's window: the notebook with its five pages and the bottom bar. Controls
// are created in the order of the pages' tab traversal; the sizers then place them in
// rows and columns.
//
// The pixel sizes of the layout suit a toolkit with small controls. Under GTK a button
// 17 pixels high or a spin control 60 pixels wide cuts its text, so every sized control
// gets at least its best size (see Sized); the rows and columns stay as they are.

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/valtext.h>

#include <algorithm>
#include <vector>

#include "editor/field_labels.h"
#include "editor/krv_config_ui.h"
#include "editor/lazy_notebook.h"
#include "editor/theme_colours.h"
#include "files/standard_templates.h"
#include "gtk/accessible_names.h"
#include "gtk/digits_only.h"
#include "gtk/long_list_combo_box.h"
#include "gtk/radio_items.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/global_fields.h"
#include "model/value_ranges.h"
#include "model/version.h"

namespace {

// Shared by the nibbles check box and its label in CreatePositionFields, so hovering over either
// one shows the same explanation.
const char kNibbleTip[] =
    "Check this box to send the control value as 2 nibbles.\nIf checked:\n- the MSB is sent as "
    "V1 (Control value position 1)\n- the LSB is sent as V2 (Control value position 2)\n\nTo "
    "send MSB first, simply enter a Control value position 1 lower than Control value position "
    "2\n\nTo send LSB first, simply enter a Control value position 1 higher than Control value "
    "position 2";
// Tool tip of the V1 position spin; the V2 spin has its own text below, describing the LSB side of
// the same split.
const char kValue1Tip[] =
    "Select here where to insert the control value 1 in the MIDI string\n\nIf the control is "
    "splitted in 2 nibbles:\n- Select here the position of the MSB nibble\n\nFor instance, "
    "sending 0x45 as 2 nibbles will result in :\n\n0x04 sent at Control value position 1 "
    "(MSB)\n0x05 sent at Control value position 2 (LSB)";
const char kValue2Tip[] =
    "Select here where to insert the control value 2\n\nIf the control is splitted in 2 "
    "nibbles:\n- Select here the position of the LSB nibble\n\nFor instance, sending 0x45 as 2 "
    "nibbles will result in :\n\n0x04 sent at Control value position 1 (MSB)\n0x05 sent at "
    "Control value position 2 (LSB)";
// Tool tip of the fixed-channel selector in CreateChannelAndChecksumFields; that selector starts
// disabled.
const char kChannelTip[] =
    "Select here the fixed MIDI channel where the Korvane will send MIDI.\nThis option makes "
    "sense only if the MIDI channel position is set to 0 (fixed MIDI channel).\nIf the MIDI "
    "channel position is not 0, the Korvane MIDI channel will be inserted in the MIDI string.";
// Tail of the tool tips built by the syncChoice lambda in CreateSync24Fields. The caller's words
// go in front: for "LFO" the tip reads "Select here the LFO synchronization mode" followed by the
// Internal and External lines.
const char kSyncTipEnd[] =
    " synchronization mode\n- Internal: from the internal timebase\n- External: from the "
    "selected external input ";

// A control of a given size that never gets less than GTK needs to show it whole.
template <class W>
W* Sized(W* window, int width, int height = -1) {
  // The best size is read before any minimum is set, so it reflects what the toolkit needs for the
  // control's text. A negative width or height means "take the best size" on that axis.
  const wxSize best = window->GetBestSize();
  // Each axis gets the larger of the asked size and the best size. For example, a spin asked to be
  // 60 wide whose best width is 110 becomes 110 wide, while one whose best width is 50 stays 60.
  const wxSize size(width < 0 ? best.x : std::max(width, best.x),
                    height < 0 ? best.y : std::max(height, best.y));
  // Sizers lay out by the minimum size, so setting it is what makes the larger size hold. SetSize
  // then applies the same size right away, before the first layout.
  window->SetMinSize(size);
  window->SetSize(size);
  return window;
}

// A plain label with the static id by default. Pages give some labels their own ids (for example
// the firmware and hardware rows) so that other code can find them by id; the tool tip is
// optional.
wxStaticText* Label(wxWindow* parent, const wxString& text, const char* tip = nullptr,
                    int id = wxID_STATIC) {
  auto* label = new wxStaticText(parent, id, text);
  if (tip) label->SetToolTip(tip);
  return label;
}

// Creates a check box with its starting state; a null tip leaves it without a tool tip.
wxCheckBox* Check(wxWindow* parent, int id, const wxString& text, bool checked, const char* tip) {
  auto* box = new wxCheckBox(parent, id, text);
  box->SetValue(checked);
  if (tip) box->SetToolTip(tip);
  return box;
}

// Items are appended in the order given. Leaving `selected` at wxNOT_FOUND creates the choice with
// nothing selected.
wxChoice* Choice(wxWindow* parent, int id, std::initializer_list<const char*> items,
                 const char* tip, int selected = wxNOT_FOUND) {
  auto* choice = new wxChoice(parent, id);
  for (const char* item : items) choice->Append(item);
  if (selected != wxNOT_FOUND) choice->SetSelection(selected);
  // The tip is set without a null check, so callers that want to set the tip later pass "" instead
  // of null, as CreateSync24Fields does.
  choice->SetToolTip(tip);
  return choice;
}

// The start value is given both as text and as a number. With `wraps` set, the arrow keys step
// past the maximum to the minimum and back.
wxSpinCtrl* Spin(wxWindow* parent, int id, int min, int max, int initial, bool wraps,
                 const char* tip) {
  auto* spin =
      new wxSpinCtrl(parent, id, wxString::Format("%d", initial), wxDefaultPosition, wxSize(60, -1),
                     wxSP_ARROW_KEYS | (wraps ? wxSP_WRAP : 0), min, max, initial);
  if (tip) spin->SetToolTip(tip);
  // 60 is the design width; Sized raises it to the spin's best width wherever the toolkit needs
  // more room.
  return Sized(spin, 60);
}

// The combo box is created empty, with no items; its lists are filled afterwards, and the MIDI
// port lists are filled by other code. `style` decides whether the text can be typed
// (wxCB_DROPDOWN) or only chosen (wxCB_READONLY).
wxComboBox* Combo(wxWindow* parent, int id, const wxString& text, int width, long style,
                  const char* tip) {
  auto* combo =
      new wxComboBox(parent, id, text, wxDefaultPosition, wxSize(width, -1), 0, nullptr, style);
  if (tip) combo->SetToolTip(tip);
  return combo;
}

// A major dimension of 0 leaves the split into rows or columns to wxWidgets; `style` says whether
// the items run in columns or in rows.
wxRadioBox* Radio(wxWindow* parent, int id, const wxString& title,
                  std::initializer_list<const char*> items, long style, const char* tip) {
  wxArrayString choices;
  for (const char* item : items) choices.Add(item);
  auto* box =
      new wxRadioBox(parent, id, title, wxDefaultPosition, wxDefaultSize, choices, 0, style);
  // Black where black reads on the page, else the theme's text.
  if (const wxColour black = ReadableOr(*wxBLACK, DrawnOn(box)); black.IsOk())
    SetTextColour(box, black);
  // Unlike Label and Check, the tip is set without a null check.
  box->SetToolTip(tip);
  return box;
}

// Placed in a horizontal sizer with wxEXPAND, the vertical line stretches to the full height of
// the row.
wxStaticLine* VLine(wxWindow* parent) {
  return new wxStaticLine(parent, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

// A spacer goes only between two windows, never before the first or after the last. Three windows
// with gap 5 give window, 5, window, 5, window; an empty list gives an empty sizer.
wxBoxSizer* Row(std::initializer_list<wxWindow*> windows, int gap = 5) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  bool first = true;
  for (wxWindow* w : windows) {
    if (!first) row->AddSpacer(gap);
    row->Add(w, 0, wxALIGN_CENTER_VERTICAL);
    first = false;
  }
  return row;
}

// The page's columns side by side with a line between two of them, created now (after the
// columns' widgets, so that the lines come last in the page's windows); `firstBorder`
// around the first column, 5 around the others.
void PlaceColumns(wxWindow* page, std::initializer_list<wxSizer*> columns, int firstBorder) {
  // With three columns the row ends up as column, line, column, line, column: five items in all.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxSizer* column : columns) {
    // The item count is read before the column is added. It is 0 only for the first column, so no
    // line is put in front of it.
    if (row->GetItemCount() > 0) row->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // After a line has been added the count is above 0, so only the first column gets
    // `firstBorder`. The global page passes 3 and the realtime page passes 5.
    row->Add(column, 0, wxALL, row->GetItemCount() > 0 ? 5 : firstBorder);
  }
  // The page's sizer takes ownership of the row and its nested column sizers.
  page->SetSizer(row);
}

// Labels beside their fields, two columns.
wxFlexGridSizer* LabelGrid(std::initializer_list<std::pair<wxWindow*, wxWindow*>> rows) {
  // Two columns, with 3 pixels between rows and 6 between the label and its field. Items fill each
  // row from left to right, so every pair becomes exactly one row.
  auto* g = new wxFlexGridSizer(2, 3, 6);
  for (const auto& [label, control] : rows) {
    g->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    g->Add(control);
  }
  return g;
}

// `flags` and `border` apply to every window in the column alike; for example, the Midi In and
// Midi Out labels all get the same 6-pixel border.
wxBoxSizer* Column(std::initializer_list<wxWindow*> windows, int flags = 0, int border = 0) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (wxWindow* w : windows) column->Add(w, 0, flags, border);
  return column;
}

// The five pages: their ids, tab texts and tool tips.
const struct {
  // The window id of the page's panel. The order of kPages fixes each page's notebook index, which
  // FillPage and SetTextRules compare with the krv page constants, so the two orders must agree.
  int id;
  const char* title;
  const char* tip;
} kPages[] = {
    {ID_PAGE_PREFERENCES, "Preferences", "Select your preference in this tab"},
    {ID_PAGE_GLOBAL, "Global parameters", "Configure the Korvane global parameters in this tab"},
    {ID_PAGE_REALTIME, "Realtime parameters",
     "Configure the Korvane realtime parameters in this tab"},
    {ID_PAGE_STANDARD, "Assign Common && Standard mode",
     "Configure the Korvane assignments for Standard mode in this tab, also Configure the "
     "Korvane assignments common to Standard, User and Mackie modes"},
    {ID_PAGE_USER, "Assign User && Mackie/Logic modes",
     "Configure the Korvane assignments for User mode in this tab"},
};

// The fields with no label of their own: the lists that a radio button before them chooses.
const std::pair<int, const char*> kUnlabelledFields[] = {
    {ID_PRESET_GEAR, "Preset gear"},
    {ID_PRESET_PARAMETER, "Preset parameter"},
    {ID_TEMPLATE, "Standard template"},
};

// Used for the group name, the MIDI string and the LCD string, so that a run of hex digits or an
// LCD line lines up character by character.
wxFont FixedPitchFont() {
  // The design names a face that only one platform has; any fixed-pitch face will do.
  return wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
}

}  // namespace

// The panel is default-built first and created by wxPanel::Create inside the body, which lets the
// extra style be set before the window exists.
krv_config_ui::krv_config_ui(wxWindow* parent, WindowContext& context, wxWindowID id,
                             const wxPoint& pos, const wxSize& size, long style)
    : m_ctx(context) {
  // Control references start cleared (member initialisers); command events stop here
  // instead of travelling on to the main window.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  // BindRows and CreateControls run only once the underlying window exists, since both act on this
  // panel.
  wxPanel::Create(parent, id, pos, size, style);
  BindRows();
  CreateControls();
  // CreateControls, which creates m_notebook and its pages, must have run before this line,
  // because the current page's index is converted to a page kind for the editor's inputs here.
  m_ctx.editor.inputs.page = krv::PageKindOf(CurrentPage());
  Centre(wxBOTH);
}

// The child windows belong to this panel through wxWidgets' parent chain and are destroyed with
// it, so the destructor has nothing to release.
krv_config_ui::~krv_config_ui() = default;

// Every page starts as an empty panel; its windows come later from FillPage, when the notebook
// builds that page.
wxPanel* krv_config_ui::NewPage(int id, const char* tip) {
  auto* page = new wxPanel(m_notebook, id, wxDefaultPosition, wxDefaultSize,
                           wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
  page->SetToolTip(tip);
  return page;
}

void krv_config_ui::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
  // The notebook is 800 pixels wide; a height of -1 leaves the height to the pages' sizers.
  m_notebook = new LazyNotebook(this, ID_NOTEBOOK, wxSize(800, -1));
  // The background colour is set only when NotebookColour gives a valid colour; otherwise the
  // theme's own background stays.
  if (const wxColour colour = NotebookColour(); colour.IsOk())
    m_notebook->SetBackgroundColour(colour);
  // Pages are appended in kPages order, so an entry's position in kPages becomes its page index.
  for (const auto& page : kPages) m_notebook->AddPage(NewPage(page.id, page.tip), page.title);
  // The notebook calls `fill` with a page's index when it builds that page, and `builtLate` when a
  // page is built after start-up. The size-change hook may be empty, so the lambda checks it
  // before calling.
  m_notebook->BuildAtStart({/*fill=*/[this](size_t index, wxPanel* page) { FillPage(index, page); },
                            /*builtLate=*/[this](size_t index) { ShowOnPageBuiltLate(index); },
                            /*sizeChanged=*/
                            [this] {
                              // Forwards the notebook's size change to whoever set the hook; if no
                              // hook is set, nothing happens.
                              if (m_hooks.sizeChanged) m_hooks.sizeChanged();
                            }});
  // The notebook sits 10 pixels from every edge, and its row does not stretch.
  notebookRow->Add(m_notebook, 0, wxALL, 10);
  top->Add(notebookRow);
  // Added after the notebook's row, so the bottom bar lies beneath the notebook.
  CreateBottomBar(top);
  // The top sizer owns the notebook row and the bottom bar's sizers from here on.
  SetSizer(top);
  // Called once the whole layout, bottom bar included, has been put on the panel.
  m_notebook->Started();
  // Typing into a field is one undo step until the field loses the focus.
  EndTypingOnFocusLoss(this);

  // The preset library lies beside the program; without it the editor offers no presets.
  m_presets = krv::LoadPresetFile(m_ctx.programDirectory.utf8_string(), m_ctx.reporter);
}

// Builds one page and then applies the rules that need the page's windows to exist. Index 4, and
// any index the switch does not name, falls to the user page.
void krv_config_ui::FillPage(size_t index, wxPanel* page) {
  switch (index) {
    case krv::kPreferencesPage:
      FillPreferencesPage(page);
      break;
    case krv::kGlobalPage:
      FillGlobalPage(page);
      break;
    case krv::kRealtimePage:
      FillRealtimePage(page);
      break;
    case krv::kStandardPage:
      FillStandardPage(page);
      break;
    default:
      FillUserPage(page);
      break;
  }
  // Runs after the fill, because the row windows are looked up among the page's freshly created
  // children.
  FindRowWindows(page);
  // The fields' fonts and lengths first: they decide how wide the fields must be.
  SetTextRules(index);
  // What a screen reader says for each field: its label, or the name of the list beside
  // its radio button.
  NameFieldsAfterLabels(page);
  // FindWindow gives null when this page has no window with that id, so only the page that holds
  // these lists (the user page) gets the names. The other pages skip the loop body.
  for (const auto& [id, name] : kUnlabelledFields)
    if (wxWindow* field = page->FindWindow(id)) SetAccessibleName(field, name);
}

// A page built after start-up missed whatever the editor showed before it had windows, so its
// state is set again here.
void krv_config_ui::ShowOnPageBuiltLate(size_t index) {
  // Its fields part of the undo history's typing rule, and the device state's parts that
  // concern the page (not the menus and the toolbar, which keep theirs, as they must while
  // a transfer runs), then what the editor shows.
  EndTypingOnFocusLoss(m_notebook->GetPage(index));
  // Reapplies the stored operating-mode enable flag to the new page's windows.
  EnableOperatingMode(m_operatingModeOn);
  // Versions are reapplied only when some were applied earlier; before that the fields keep their
  // start-up content.
  if (m_appliedVersions) ApplyVersionFields(m_appliedVersions->first, m_appliedVersions->second);
  // The global values first, then the current control's fields, the same content the other pages
  // already show.
  ShowGlobalParameters();
  ShowControlFields();
}

void krv_config_ui::FillPreferencesPage(wxPanel* page) {
  // Both port lists are read-only and start empty; they are filled elsewhere.
  m_midiIn = Combo(page, ID_MIDI_IN, wxEmptyString, 180, wxCB_READONLY, nullptr);
  m_midiOut = Combo(page, ID_MIDI_OUT, wxEmptyString, 180, wxCB_READONLY, nullptr);
  m_connect = new wxButton(page, ID_CONNECT_BUTTON, "Connect to KRV ...");
  // Called right after m_connect is created, since it acts on that button.
  ApplyDefaultButton();
  m_connect->SetToolTip("Click here to retriewe Korvane information");
  m_rescan = new wxButton(page, ID_RESCAN_BUTTON, "Rescan MIDI devices");
  m_rescan->SetToolTip("Read the MIDI device lists again, after a device was plugged in or out");
  wxStaticText* firmwareLabel = Label(page, "Firmware", nullptr, ID_FIRMWARE_LABEL);
  wxStaticText* hardwareLabel = Label(page, "Hardware", nullptr, ID_HARDWARE_LABEL);
  // The device's details read "-" until a connection fills them in.
  m_firmwareDisplay = Label(page, "-", nullptr, ID_FIRMWARE_DISPLAY);
  m_hardwareDisplay = Label(page, "-", nullptr, ID_HARDWARE_DISPLAY);
  wxStaticText* yearLabel = Label(page, "Year", nullptr, ID_YEAR_LABEL);
  wxStaticText* monthLabel = Label(page, "Month", nullptr, ID_MONTH_LABEL);
  wxStaticText* serialLabel = Label(page, "Serial", nullptr, ID_SERIAL_LABEL);
  m_yearDisplay = Label(page, "-", nullptr, ID_YEAR_DISPLAY);
  m_monthDisplay = Label(page, "-", nullptr, ID_MONTH_DISPLAY);
  m_serialDisplay = Label(page, "-", nullptr, ID_SERIAL_DISPLAY);
  // Ignoring MIDI assignments starts unchecked and has no tool tip.
  m_ignoreMidiProg = Check(page, ID_IGNORE_MIDI_PROG,
                           "Ignore MIDI assignments Programming/Uploading", false, nullptr);
  m_ignoreLcdProg = Check(page, ID_IGNORE_LCD_PROG, "Ignore LCD strings Programming/Uploading",
                          false, "Click here to ignore Programming/Uploading of LCD strings");
  m_progUndef = Check(page, ID_PROG_UNDEF, "Force programming undefined controls", true,
                      "Select to force programming of undefined controls");
  m_syncGroups =
      Check(page, ID_SYNC_GROUPS, "Sync Korvane group from software", true,
            "Check this option to automatically update Korvane group from the software group");
  wxStaticText* rangeLabel = Label(page, "Limit group range :");
  wxStaticText* fromLabel = Label(page, "From Goup");
  // The two spins cover the group numbers 0 to kGroupCount - 1. Start 0 and end kGroupCount - 1
  // mean that, by default, every group is transferred.
  m_startGroup = Spin(page, ID_START_GROUP, 0, krv::kGroupCount - 1, 0, false,
                      "Enter here the first group to upload/download");
  wxStaticText* toLabel = Label(page, "To Goup");
  m_endGroup = Spin(page, ID_END_GROUP, 0, krv::kGroupCount - 1, krv::kGroupCount - 1, false,
                    "Enter here the latest group to upload/download");
  m_offline = Check(page, ID_OFFLINE_MODE, "Offline mode", false,
                    "Check this box to allow working offline (No Korvane connected)");
  wxStaticText* offlineFirmwareLabel = Label(page, "Firmware");
  // The firmware list offers every known version and selects the latest one by its text.
  m_offlineFirmware = new wxChoice(page, ID_OFFLINE_FIRMWARE);
  for (const std::string& v : krv::FirmwareVersionTexts()) m_offlineFirmware->Append(v);
  m_offlineFirmware->SetStringSelection(krv::kLatestFirmware.Text());
  m_offlineFirmware->SetToolTip("Select here the firmware version of your Korvane");
  // Both offline choices start disabled.
  m_offlineFirmware->Enable(false);
  wxStaticText* offlineHardwareLabel = Label(page, "Hardware");
  m_offlineHardware = new wxChoice(page, ID_OFFLINE_HARDWARE);
  for (const std::string& v : krv::HardwareVersionTexts()) m_offlineHardware->Append(v);
  // Selects the last hardware entry. On an empty list the count minus one becomes -1
  // (wxNOT_FOUND), which leaves nothing selected.
  m_offlineHardware->SetSelection(m_offlineHardware->GetCount() - 1);
  m_offlineHardware->SetToolTip("Select here the hardware version of your Korvane");
  m_offlineHardware->Enable(false);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  // The labels get a 6-pixel border plus 2 pixels at the top, while the combos get 2, so each
  // label lines up with its combo box.
  first->Add(Column({Label(page, "Midi In"), Label(page, "Midi Out")}, wxALL, 6), 0, wxTOP, 2);
  first->Add(Column({m_midiIn, m_midiOut}, wxALL, 2));
  // Fixed spacers of 27, 28 and 70 pixels separate the port lists, the buttons and the two blocks
  // of device details.
  first->AddSpacer(27);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  // wxEXPAND makes both buttons as wide as the wider of the two.
  buttons->Add(m_connect, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(m_rescan, 0, wxEXPAND);
  first->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(28);
  first->Add(Column({firmwareLabel, hardwareLabel}, wxALL, 6), 0, wxALIGN_CENTER_VERTICAL);
  first->Add(Column({m_firmwareDisplay, m_hardwareDisplay}, wxALL, 6), 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(70);
  first->Add(Column({yearLabel, monthLabel, serialLabel}, wxALL, 3), 0, wxALIGN_CENTER_VERTICAL);
  first->Add(Column({m_yearDisplay, m_monthDisplay, m_serialDisplay}, wxALL, 3), 0,
             wxALIGN_CENTER_VERTICAL);
  column->Add(first, 0, wxALL, 5);
  // A horizontal line across the page's full width separates the connection row from the options
  // row.
  column->Add(new wxStaticLine(page, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->Add(Column({m_ignoreMidiProg, m_ignoreLcdProg, m_progUndef, m_syncGroups}, wxALL, 3));
  // Vertical lines separate the check boxes, the group range and the offline settings.
  second->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* range = new wxBoxSizer(wxVERTICAL);
  range->Add(rangeLabel, 0, wxALL, 3);
  range->Add(Row({fromLabel, m_startGroup}), 0, wxALL, 3);
  range->Add(Row({toLabel, m_endGroup}), 0, wxALL, 3);
  second->Add(range);
  second->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  second->Add(m_offline, 0, wxALL, 3);
  second->Add(Column({offlineFirmwareLabel, m_offlineFirmware}), 0, wxALL, 3);
  second->Add(Column({offlineHardwareLabel, m_offlineHardware}), 0, wxALL, 3);
  column->Add(second, 0, wxALL, 5);
  page->SetSizer(column);
}

// The global page's first column gets a 3-pixel border; later columns get 5.
void krv_config_ui::FillGlobalPage(wxPanel* page) {
  // Each step creates one column's widgets in the order of the tab traversal and places
  // them (a braced list is evaluated in order); the lines between the columns come last.
  PlaceColumns(
      page, {CreateRoutingFields(page), CreateModeFields(page), CreateControllerFields(page)}, 3);
}

// The group name, the MIDI routing (merges and input filters) and the scenes.
wxSizer* krv_config_ui::CreateRoutingFields(wxPanel* page) {
  wxStaticText* nameLabel = Label(page, "Group name :");
  // The field is 130 pixels wide at least; SetTextRules may widen it for the fixed-pitch face and
  // the name's length.
  m_groupName = Sized(
      new wxTextCtrl(page, ID_GROUP_NAME, wxEmptyString, wxDefaultPosition, wxSize(130, -1)), 130);
  m_groupName->SetToolTip("Enter here the name of each group");
  wxStaticText* routingLabel = Label(page, "MIDI routing :");
  wxStaticText* mergeLabel = Label(page, "Merge from      To ");
  // A 9-point italic face marks the header above the merge check boxes.
  mergeLabel->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).Italic()));
  wxCheckBox* mergeUsbIn = Check(page, ID_MERGE_USB_IN, "USB In", true,
                                 "Check this box to merge USB incoming MIDI events to outputs");
  wxCheckBox* mergeUsbOut1 = Check(page, ID_MERGE_USB_OUT1, "USB Out 1", true,
                                   "Check this box to retransmit merged input to USB output 1");
  wxCheckBox* mergeMidiIn = Check(page, ID_MERGE_MIDI_IN, "MIDI In", true,
                                  "Check this box to merge incoming MIDI events to outputs");
  wxCheckBox* mergeMidiOut1 = Check(page, ID_MERGE_MIDI_OUT1, "MIDI Out 1", true,
                                    "Check this box to retransmit merged input to MIDI output 1");
  wxRadioBox* inputFilter =
      Radio(page, ID_INPUT_FILTER, "Inputs Filters", {"&Filter Off", "&Realtime", "&Filter All"},
            wxRA_SPECIFY_COLS,
            "Select here if a MIDI filter must be applied on inputs\nSelect the filter "
            "type");
  wxCheckBox* scenesFromProgChange =
      Check(page, ID_SCENES_FROM_PROG_CHANGE, "Send scenes from received Prog. Change", false,
            "Check this option to enable sending Korvane scenes from "
            "incoming Program Changes (0-99)");

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(Row({nameLabel, m_groupName}), 0, wxALL, 3);
  left->Add(Row({routingLabel, mergeLabel}), 0, wxALL, 3);
  // Each row goes behind an 80-pixel spacer, so it sits to the right of the "MIDI routing :"
  // label, with a 2-pixel border.
  auto indented = [left](wxSizer* row) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->AddSpacer(80);
    line->Add(row);
    left->Add(line, 0, wxALL, 2);
  };
  indented(Row({mergeUsbIn, mergeUsbOut1}, 5));
  indented(Row({mergeMidiIn, mergeMidiOut1}, 1));
  // The two check boxes of a row line up with the ones above.
  const int inWidth = std::max(mergeUsbIn->GetBestSize().x, mergeMidiIn->GetBestSize().x);
  // Both "In" boxes start from the wider of the two best widths.
  mergeUsbIn->SetMinSize(wxSize(inWidth, -1));
  // MIDI In gets 4 pixels more to make up for its row's smaller gap: inWidth + 4 + 1 equals
  // inWidth + 5, so both "Out 1" boxes start at the same x.
  mergeMidiIn->SetMinSize(wxSize(inWidth + 4, -1));
  // The input filter's radio box is indented under the same 80-pixel spacer.
  indented(Row({inputFilter}));
  left->Add(scenesFromProgChange, 0, wxALL, 3);
  return left;
}

// Video and analog modes, the automations, the operating mode and the faders feedback.
wxSizer* krv_config_ui::CreateModeFields(wxPanel* page) {
  wxStaticText* videoLabel = Label(page, "Video mode :  ");
  wxChoice* videoMode =
      Choice(page, ID_VIDEO_MODE, {"Normal", "Inverted"}, "Select here the video mode");
  wxStaticText* analogLabel = Label(page, "Analog mode :");
  wxChoice* analogMode = Choice(page, ID_ANALOG_MODE, {"Jump", "Hook"},
                                "Select here the behaviour of all analog controls");
  wxStaticText* automationsLabel = Label(page, "Automations :");
  wxCheckBox* lfoEnable = Check(page, ID_LFO_ENABLE, "Enable LFO", false, "Check to turn ON LFO  ");
  wxCheckBox* arpEnable =
      Check(page, ID_ARP_ENABLE, "Enable Arpp", false, "Check to turn ON the Arppeggiator");
  wxCheckBox* motionEnable =
      Check(page, ID_MOTION_ENABLE, "Enable Motion", false, "Check to turn ON the Motion sampler");
  wxStaticText* currentLabel = Label(page, "Current");
  wxChoice* currentAutomation =
      Choice(page, ID_CURRENT_AUTOMATION, {"Motion sampler", "LFO", "Arppeggio"},
             "Select here the Korvane current automation");
  wxStaticText* modeLabel = Label(page, "Operating mode :");
  // Every mode until a firmware is known; ApplyVersionFields keeps the firmware's own.
  m_operatingMode = Choice(page, ID_OPERATING_MODE, {}, "Select here the Korvane operating mode");
  // Filled with the latest firmware's operating modes, so the list is complete before any device
  // is known.
  for (const std::string& mode : krv::OperatingModeNames(krv::kLatestFirmware))
    m_operatingMode->Append(mode);
  // Starts disabled; ShowOnPageBuiltLate later applies the stored flag through
  // EnableOperatingMode.
  m_operatingMode->Enable(false);
  wxCheckBox* fadersFeedback =
      Check(page, ID_FADERS_FEEDBACK, "Enable Mackie/Logic faders feedback", false,
            "Check this option to enable Mackie/Logic faders feedback");
  // Faders feedback starts disabled as well.
  fadersFeedback->Enable(false);

  // Two columns, with 3 pixels between rows and 5 between label and field. The automations label
  // is aligned to the top, plus 2 pixels, because its cell holds three check boxes.
  auto* middle = new wxFlexGridSizer(2, 3, 5);
  middle->Add(videoLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(videoMode);
  middle->Add(analogLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(analogMode);
  middle->Add(automationsLabel, 0, wxTOP, 2);
  middle->Add(Column({lfoEnable, arpEnable, motionEnable}, wxBOTTOM, 2));
  middle->Add(currentLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(currentAutomation);
  middle->Add(modeLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(m_operatingMode);
  auto* middleColumn = new wxBoxSizer(wxVERTICAL);
  middleColumn->Add(middle);
  // The feedback check box sits under the grid, because its text is too long for the field column.
  middleColumn->Add(fadersFeedback, 0, wxTOP, 5);
  return middleColumn;
}

// The infrared/ribbon controller, the SHIFT button and the user curves.
wxSizer* krv_config_ui::CreateControllerFields(wxPanel* page) {
  // Starts checked, with the infrared text.
  m_infraredEnable = Check(page, ID_INFRARED_ENABLE, "Enable Infrared controller", true,
                           "Check this box to turn ON the ribbon/infrared controller");
  // The box keeps room for the longer of its two texts when the hardware changes.
  {
    // Both texts are measured in the check box's own font.
    const int infrared = m_infraredEnable->GetTextExtent("Enable Infrared controller").x;
    const int ribbon = m_infraredEnable->GetTextExtent("Enable Ribbon controller").x;
    // Extra room is added only when the ribbon text is wider. If the infrared text measures 150
    // and the ribbon text 160, 10 pixels are added; if the ribbon text is narrower, max gives 0.
    m_infraredEnable->SetMinSize(
        wxSize(m_infraredEnable->GetBestSize().x + std::max(0, ribbon - infrared), -1));
  }
  wxStaticText* locksLabel = Label(page, "SHIFT button locks:");
  wxCheckBox* shiftLocksOutputs =
      Check(page, ID_SHIFT_LOCKS_OUTPUTS, "MIDI and USB Outs", true,
            "Check this box to prevent MIDI outputs from sending events when "
            "SHIFT button is pressed.");
  // Both SHIFT-lock boxes start disabled.
  shiftLocksOutputs->Enable(false);
  wxCheckBox* shiftLocksChannel = Check(
      page, ID_SHIFT_LOCKS_CHANNEL, "KRV channel insertion", false,
      "Check this box to prevent Korvane current MIDI channel to be inserted in the MIDI event "
      "when SHIFT button is pressed.\nThis option allows to send fixed MIDI channels when SHIFT "
      "button is pressed");
  shiftLocksChannel->Enable(false);
  wxRadioBox* shiftButtonMode =
      Radio(page, ID_SHIFT_BUTTON_MODE, "SHIFT button mode", {"&Push", "&Toggle"},
            wxRA_SPECIFY_COLS, "Select here the behavior of the SHIFT button (push or toggle)");
  wxStaticText* curvesLabel = Label(page, "User curves models :");
  // The button fits its text exactly at 40 by 17; Sized raises either size if the toolkit needs
  // more.
  wxButton* globalCurvesEdit = Sized(new wxButton(page, ID_GLOBAL_CURVES_EDIT, "Edit",
                                                  wxDefaultPosition, wxSize(40, 17), wxBU_EXACTFIT),
                                     40, 17);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(m_infraredEnable);
  right->AddSpacer(5);
  right->Add(locksLabel);
  right->Add(shiftLocksOutputs, 0, wxLEFT, 8);
  right->Add(shiftLocksChannel, 0, wxLEFT, 8);
  right->Add(shiftButtonMode, 0, wxTOP, 3);
  right->Add(Row({curvesLabel, globalCurvesEdit}), 0, wxTOP, 5);
  return right;
}

// The realtime page's first column gets a 5-pixel border, like the later ones.
void krv_config_ui::FillRealtimePage(wxPanel* page) {
  // As the global page: one step a column, then the lines between them.
  PlaceColumns(page,
               {CreateRealtimeFields(page), CreateAutomationFields(page), CreateSync24Fields(page)},
               5);
}

// The internal sync, its type and SMPTE rate, the tempo and the external sync source.
wxSizer* krv_config_ui::CreateRealtimeFields(wxPanel* page) {
  // The trailing spaces in the section heads widen them as text; they are not layout spacers.
  wxStaticText* realtimeHead = Label(page, "Realtime :   ");
  wxCheckBox* genInternalSync =
      Check(page, ID_GEN_INTERNAL_SYNC, "Generate internal Sync.", false,
            "- Check if the krv has to generate MIDI clock, start, stop and other realtime "
            "events.\n- Check if an automation must be internally synchronized\n");
  wxStaticText* syncTypeLabel = Label(page, "Int Sync Type");
  wxChoice* intSyncType =
      Choice(page, ID_INT_SYNC_TYPE, {"MIDI Clock", "SMPTE"},
             "Select here if the Korvane generates :\n- A MIDI clock sync\n- A SMPTE sync", 0);
  // The label carries the same explanation as the SMPTE rate choice beside it.
  wxStaticText* rateLabel =
      Label(page, "SMPTE rate",
            "Select here the SMPTE frame rate, this option makes sense only if :\n- Generate "
            "internal sync is checked\n- Int sync type is SMPTE\n");
  wxChoice* smpteRate =
      Choice(page, ID_SMPTE_RATE, {"24 FPS", "25 FPS", "30 FPS dr.", "30 FPS"},
             "Select here the SMPTE Frame rate generated by the Korvane, this option "
             "makes sense only if :\n- Generate internal sync is checked\n- Int sync "
             "type is SMPTE\n",
             0);
  wxStaticText* tempoLabel = Label(page, "Internal tempo (BPM)");
  // The text is centred and the field is 60 pixels wide at least. Its characters and its length
  // come from SetTextRules.
  m_tempo = Sized(
      new wxTextCtrl(page, ID_TEMPO, wxEmptyString, wxDefaultPosition, wxSize(60, -1), wxTE_CENTRE),
      60);
  m_tempo->SetToolTip("Enter here the tempo of the krv internal timebase\n(from 30 to 255 BPM)");
  wxCheckBox* continuousTempo = Check(
      page, ID_CONTINUOUS_TEMPO, "Continuous tempo change", false,
      "Check this box to enable continuous tempo change mode (Tempo is updated as soon as the "
      "encoder is tweaked)\nUncheck this box to enable tempo change only when the OK button is "
      "relaxed");
  // Continuous tempo starts disabled.
  continuousTempo->Enable(false);
  wxStaticText* extLabel = Label(page, "Ext Sync. source");
  wxChoice* extSyncSource = Choice(page, ID_EXT_SYNC_SOURCE, {"MIDI In", " USB In"},
                                   "Select here the external synchronization source\n(input which "
                                   "receives MIDI Clock, Start, Stop, ...)");

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(realtimeHead);
  left->Add(genInternalSync, 0, wxTOP | wxBOTTOM, 3);
  // One grid for the sync type, the SMPTE rate and the tempo, so that the three fields line up.
  left->Add(
      LabelGrid({{syncTypeLabel, intSyncType}, {rateLabel, smpteRate}, {tempoLabel, m_tempo}}));
  left->Add(continuousTempo, 0, wxTOP | wxBOTTOM, 3);
  // A separate grid, since the check box above breaks the run of rows.
  left->Add(LabelGrid({{extLabel, extSyncSource}}));
  return left;
}

// The arpeggio's outputs and source, the motion loop and the LFO's wave.
wxSizer* krv_config_ui::CreateAutomationFields(wxPanel* page) {
  wxStaticText* arpHead = Label(page, "Arppeggio :  ");
  wxCheckBox* arpToMidiOut1 = Check(page, ID_ARP_TO_MIDI_OUT1, "Send to MIDI Out 1", false,
                                    "Check if the arppeggio must send Notes to MIDI Out 1");
  wxCheckBox* arpToMidiOut2 = Check(page, ID_ARP_TO_MIDI_OUT2, "Send to MIDI Out 2", true,
                                    "Check if the arppeggio must send Notes to MIDI Out 2");
  wxCheckBox* arpToUsbOut = Check(page, ID_ARP_TO_USB_OUT, "Send also to USB Out", true,
                                  "Check if the arppeggio must send Notes to USB Outputs");
  wxStaticText* sourceLabel = Label(page, "MIDI Source");
  wxChoice* arpSource = Choice(page, ID_ARP_SOURCE, {"MIDI In", " USB In"},
                               "Select here the input where are received Notes dedicated to "
                               "Arppeggio\n(input which receives Note On, Note Off)");
  wxStaticText* motionHead = Label(page, "Motion :        ");
  wxCheckBox* motionLoop = Check(page, ID_MOTION_LOOP, "Loop playback", true,
                                 "Check to enable motion loop mode while playing back");
  wxStaticText* lfoHead = Label(page, "LFO :             ");
  wxStaticText* waveLabel = Label(page, "Wave type");
  wxChoice* lfoWave = Choice(page, ID_LFO_WAVE, {"Sine", "Triangle", "Square", "Random"},
                             "Select here the type of waveform generated by the LFO");

  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(arpHead);
  // The three arpeggio outputs are stacked without borders.
  for (wxWindow* w : {arpToMidiOut1, arpToMidiOut2, arpToUsbOut}) middle->Add(w);
  middle->Add(LabelGrid({{sourceLabel, arpSource}}), 0, wxTOP, 2);
  // The "Motion :" head shares its row with the loop check box.
  middle->Add(Row({motionHead, motionLoop}), 0, wxTOP, 6);
  middle->Add(lfoHead, 0, wxTOP, 6);
  // The wave type gets its own two-column grid under the LFO head.
  middle->Add(LabelGrid({{waveLabel, lfoWave}}));
  return middle;
}

// The Sync-24 output and what each automation is synchronized from.
wxSizer* krv_config_ui::CreateSync24Fields(wxPanel* page) {
  wxStaticText* syncHead = Label(page, "Sync-24 :      ");
  wxCheckBox* sync24Enable =
      Check(page, ID_SYNC24_ENABLE, "Enable", false, "Check to enable Sync-24 Output");
  // The lambda builds an Internal/External choice whose tip names `what`. It passes "" to Choice,
  // because Choice sets the tip without a null check, and then sets the real tip.
  auto syncChoice = [page](int id, const wxString& what) {
    const wxString tip = "Select here the " + what + kSyncTipEnd;
    auto* choice = Choice(page, id, {"Internal", "External"}, "");
    choice->SetToolTip(tip);
    return choice;
  };
  wxStaticText* modeLabel = Label(page, "Sync. mode");
  // The Sync-24 mode choice has its own wording, so it is built outside the lambda.
  wxChoice* sync24Mode = Choice(page, ID_SYNC24_MODE, {"Internal", "External"}, "");
  sync24Mode->SetToolTip(
      "Select here the Sync-24 signal must be synchronized from\n- Internal: from the internal "
      "timebase\n- External: from the selected external input ");
  wxStaticText* arpSyncLabel = Label(page, "Arpp. Sync");
  wxChoice* arpSync = syncChoice(ID_ARP_SYNC, "Arppeggiator");
  wxStaticText* motionSyncLabel = Label(page, "Motion Sync");
  wxChoice* motionSync = syncChoice(ID_MOTION_SYNC, "Motion Sampler");
  wxStaticText* lfoSyncLabel = Label(page, "LFO Sync");
  wxChoice* lfoSync = syncChoice(ID_LFO_SYNC, "LFO");

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(syncHead);
  right->Add(sync24Enable, 0, wxTOP | wxBOTTOM, 3);
  // All four sync choices share one grid, so their fields line up in one column.
  right->Add(LabelGrid({{modeLabel, sync24Mode},
                        {arpSyncLabel, arpSync},
                        {motionSyncLabel, motionSync},
                        {lfoSyncLabel, lfoSync}}));
  return right;
}

// Lines stand at both outer edges as well as between the two columns.
void krv_config_ui::FillStandardPage(wxPanel* page) {
  // Each step creates one column's widgets in the order of the tab traversal and places
  // them; the lines beside and between the columns come last.
  wxSizer* common = CreateCommonFields(page);
  wxSizer* standard = CreateStandardModeFields(page);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  // The left line has a border only on its right, and the last line only on its left.
  columns->Add(VLine(page), 0, wxEXPAND | wxRIGHT, 5);
  columns->Add(common, 0, wxALL, 5);
  columns->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  columns->Add(standard, 0, wxALL, 5);
  columns->Add(VLine(page), 0, wxEXPAND | wxLEFT, 5);
  page->SetSizer(columns);
}

// What every operating mode uses: the flags, the outputs and the button mode.
wxSizer* krv_config_ui::CreateCommonFields(wxPanel* page) {
  // The sunken border frames the heading text.
  wxStaticText* commonHead = new wxStaticText(page, wxID_STATIC, " Common to All Modes ",
                                              wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
  // The check box has no text; its text is a separate label with the same tip. The label is
  // written through the reference into a member, so other code can reach it. Creating the box
  // first puts it ahead of its label in the page's windows.
  auto flag = [page](int id, bool checked, const char* text, const char* tip,
                     wxStaticText*& label) {
    wxCheckBox* box = Check(page, id, wxEmptyString, checked, tip);
    label = Label(page, text, tip);
    return box;
  };
  wxCheckBox* autoSend = flag(ID_AUTO_SEND, false, "Auto-send at startup",
                              "Check if the control has to be sent at startup", m_autoSendLabel);
  wxCheckBox* sceneExclude =
      flag(ID_SCENE_EXCLUDE, false, "Scene exclude",
           "Check to exclude this control from snapshot scenes", m_sceneExcludeLabel);
  wxCheckBox* toMidiOut1 =
      flag(ID_TO_MIDI_OUT1, true, "Send to Midi out 1",
           "Check if the control has to be sent to MIDI out 1", m_toMidiOut1Label);
  wxCheckBox* toMidiOut2 =
      flag(ID_TO_MIDI_OUT2, true, "Send to Midi out 2",
           "Check if the control has to be sent to MIDI out 2", m_toMidiOut2Label);
  wxCheckBox* toUsbOut =
      flag(ID_TO_USB_OUT, true, "Send also to USB Out",
           "Check if the control has to be sent to MIDI out USB", m_toUsbOutLabel);
  // The label keeps room for "Control mode", the text of analog controls.
  m_buttonModeLabel = Label(page, "Button mode", kButtonModeTip);
  // Only the minimum size changes; the label keeps its own text until other code sets "Control
  // mode".
  m_buttonModeLabel->SetMinSize(m_buttonModeLabel->GetTextExtent("Control mode"));
  m_buttonMode = Radio(page, ID_BUTTON_MODE, wxEmptyString, {"&Push", "&Toggle"}, wxRA_SPECIFY_COLS,
                       kButtonModeTip);
  // Room for the items of analog controls too, "&Jump" and "&Hook".
  {
    // The best size is measured with the button items, Push and Toggle.
    const wxSize buttons = m_buttonMode->GetBestSize();
    SetRadioItem(m_buttonMode, 0, "&Jump");
    SetRadioItem(m_buttonMode, 1, "&Hook");
    // The best size is cached, so without this call the next read would give the Push/Toggle size
    // again.
    m_buttonMode->InvalidateBestSize();
    const wxSize analog = m_buttonMode->GetBestSize();
    // The button items go back as the visible text.
    SetRadioItem(m_buttonMode, 0, "&Push");
    SetRadioItem(m_buttonMode, 1, "&Toggle");
    // Each axis keeps the larger size: with a best size of 120x40 for the button items and 110x44
    // for the analog items, the minimum becomes 120x44.
    m_buttonMode->SetMinSize(wxSize(std::max(buttons.x, analog.x), std::max(buttons.y, analog.y)));
  }

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(commonHead, 0, wxBOTTOM, 5);
  // The box-and-label pairs in the order they appear on the page.
  const std::pair<wxCheckBox*, wxStaticText*> flags[] = {{autoSend, m_autoSendLabel},
                                                         {sceneExclude, m_sceneExcludeLabel},
                                                         {toMidiOut1, m_toMidiOut1Label},
                                                         {toMidiOut2, m_toMidiOut2Label},
                                                         {toUsbOut, m_toUsbOutLabel}};
  // Each pair goes in a row with a 2-pixel gap and a 1-pixel gap below it.
  for (const auto& [box, label] : flags) left->Add(Row({box, label}, 2), 0, wxBOTTOM, 1);
  left->Add(m_buttonModeLabel, 0, wxTOP, 5);
  left->Add(m_buttonMode);
  return left;
}

// The standard mode's event and its number.
wxSizer* krv_config_ui::CreateStandardModeFields(wxPanel* page) {
  wxStaticText* standardHead = new wxStaticText(page, wxID_STATIC, " Standard Mode only ",
                                                wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
  m_midiEventLabel = Label(page, "Midi Event", "Select standard mode MIDI event");
  // The items run in rows, so Control Change and Note On stack vertically.
  wxRadioBox* midiEvent = Radio(page, ID_MIDI_EVENT, wxEmptyString, {"&Control Change", "&Note On"},
                                wxRA_SPECIFY_ROWS, "Select standard mode MIDI event");
  m_stdNumberLabel = Label(page, "CC/Note number");
  // Covers 0 to 127 and wraps, so an arrow past 127 goes to 0.
  m_stdNumber =
      Spin(page, ID_STD_NUMBER, 0, 127, 0, true, "Select here the standard mode Midi event number");

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(standardHead, 0, wxBOTTOM, 5);
  right->Add(m_midiEventLabel);
  right->Add(midiEvent);
  right->AddSpacer(10);
  right->Add(m_stdNumberLabel);
  right->Add(m_stdNumber);
  return right;
}

void krv_config_ui::FillUserPage(wxPanel* page) {
  // Each step creates its widgets in the order of the tab traversal and places them.
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The notice row comes first and has no border at the bottom.
  column->Add(CreateModeNotice(page), 0, wxLEFT | wxRIGHT | wxTOP, 4);
  column->Add(CreateAssignmentSources(page), 0, wxALL, 4);
  // A horizontal line separates the sources from the three field groups.
  column->Add(new wxStaticLine(page, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  auto* block = new wxBoxSizer(wxHORIZONTAL);
  block->Add(CreateValueRangeFields(page), 0, wxALL, 4);
  block->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
  block->Add(CreatePositionFields(page), 0, wxALL, 4);
  block->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
  block->Add(CreateChannelAndChecksumFields(page), 0, wxALL, 4);
  column->Add(block);
  column->Add(CreateStringFields(page), 0, wxALL, 4);
  page->SetSizer(column);
  // The preset lists open with "Use preset".
  m_presetGear->Enable(false);
  // Both preset lists start disabled.
  m_presetParameter->Enable(false);
}

// "Use preset" with its two lists, "Use standard template" with the template list.
wxSizer* krv_config_ui::CreateModeNotice(wxPanel* page) {
  // Its room is kept while it is hidden, so that the page does not jump when the mode
  // changes: the longest line it can show sizes it.
  krv::GlobalParameters reason;
  // A stand-alone parameter set with operating-mode index 1 for this version yields the notice's
  // text. That text sizes the label at creation, and wxST_NO_AUTORESIZE keeps that size
  // afterwards.
  const krv::Version fw{1, 6};
  krv::SetOperatingModeIndex(reason, fw, 1);
  const wxString longest = wxString::FromUTF8(krv::UserAssignmentIgnoredNotice(reason, fw));
  m_modeNotice = new wxStaticText(page, ID_MODE_NOTICE, longest, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE);
  // A warning's orange where it reads, else the theme's own text colour.
  const wxColour orange = ReadableOr(wxColour(170, 60, 0), DrawnOn(m_modeNotice));
  // The orange is applied only when ReadableOr gives a valid colour; otherwise the label keeps the
  // theme's text colour.
  if (orange.IsOk()) m_modeNotice->SetForegroundColour(orange);
  m_switchToUserMode = new wxButton(page, ID_SWITCH_TO_USER_MODE, krv::kSwitchToUserModeLabel);
  m_switchToUserMode->SetToolTip(
      "Set the operating mode to User, so that the KRV sends what "
      "this page sets");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Both windows keep their space while hidden, so showing them later does not move the rows
  // below.
  row->Add(m_modeNotice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 8);
  row->Add(m_switchToUserMode, 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
  // Both start hidden.
  m_modeNotice->Hide();
  m_switchToUserMode->Hide();
  return row;
}

wxSizer* krv_config_ui::CreateAssignmentSources(wxPanel* page) {
  // wxRB_GROUP starts a group, so this radio button and Use standard template exclude each other.
  m_usePreset = new wxRadioButton(page, ID_USE_PRESET, "Use preset", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
  m_usePreset->SetToolTip("Click to assign from preset libraries");
  // The gear list sorts its entries; the parameter list keeps the order it is given.
  m_presetGear = Combo(page, ID_PRESET_GEAR, wxEmptyString, 180, wxCB_SORT | wxCB_DROPDOWN,
                       "Select here your preset gear");
  m_presetParameter = Combo(page, ID_PRESET_PARAMETER, wxEmptyString, 150, wxCB_DROPDOWN,
                            "Select here the preset parameter to assign");
  m_useTemplate = new wxRadioButton(page, ID_USE_TEMPLATE, "Use standard template");
  m_useTemplate->SetToolTip("Click to assign a standard MIDI event");
  // Templates are the default source, and the preset lists start disabled to match.
  m_useTemplate->SetValue(true);
  wxArrayString templates;
  // Reserves room for every template before they are added.
  templates.Alloc(krv::kTemplateCount);
  for (const krv::StandardTemplate& t : krv::StandardTemplates()) templates.Add(t.text);
  m_template = new LongListComboBox(page, ID_TEMPLATE, "User Defined", templates);
  m_template->SetSelection(0);
  m_template->SetToolTip("Select here the standard MIDI event to assign");

  auto* first = new wxBoxSizer(wxHORIZONTAL);
  first->Add(m_usePreset, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_presetGear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_presetParameter, 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(22);
  first->Add(m_useTemplate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_template, 0, wxALIGN_CENTER_VERTICAL);
  return first;
}

// Delay, chained control and crossfade, Min and Max.
wxSizer* krv_config_ui::CreateValueRangeFields(wxPanel* page) {
  m_midiDelayLabel = Label(page, "Midi delay (milliseconds)");
  m_chainedControlLabel = Label(page, "Chained control");
  m_chainCrossfade = Check(page, ID_CHAIN_CROSSFADE, wxEmptyString, false,
                           "Check to enable crossfader on chained control");
  m_chainCrossfadeLabel =
      Label(page, "Crossfade chained", "Check to enable crossfader on chained control");
  m_minValueLabel = Label(page, "Min value");
  m_maxValueLabel = Label(page, "Max value");
  // Four entries, matching the count passed to the combo box.
  const wxString delays[] = {"None", "30", "60", "90"};
  wxComboBox* midiDelay = new wxComboBox(page, ID_MIDI_DELAY, "None", wxDefaultPosition,
                                         wxDefaultSize, 4, delays, wxCB_DROPDOWN);
  midiDelay->SetSelection(0);
  midiDelay->SetToolTip("Select Midi delay to insert between events");
  wxArrayString chain;
  chain.Add("None");
  // Index 0 is "None", so a control's list index equals its `entry`. The loop stops at the first
  // entry whose chained control is no longer below kLastControl.
  for (int entry = 1; ChainedControl(entry) < static_cast<unsigned>(krv::kLastControl); ++entry)
    chain.Add(krv::ControlName(static_cast<int>(ChainedControl(entry))));
  wxComboBox* chainedControl = new LongListComboBox(page, ID_CHAINED_CONTROL, "None", chain);
  chainedControl->SetSelection(0);
  chainedControl->SetToolTip("Select the control to chain");
  // Made before the lists above it, the box would come before them in the Tab order: Tab
  // from the chained control would pass it by.
  m_chainCrossfade->MoveAfterInTabOrder(chainedControl);
  // Min starts at 0 and Max at 127, and both wrap around.
  m_minValue = Spin(page, ID_MIN_VALUE, 0, 127, 0, true,
                    "Select here the Min value associated to the control");
  m_maxValue = Spin(page, ID_MAX_VALUE, 0, 127, 127, true,
                    "Select here the Max value associated to the control");

  // Two columns, with 2 pixels between rows and 4 between columns.
  auto* group1 = new wxFlexGridSizer(2, 2, 4);
  group1->Add(m_midiDelayLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(midiDelay);
  group1->Add(m_chainedControlLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(chainedControl);
  // The crossfade row fills the first cell and a spacer fills the second, so Min value starts a
  // new row.
  group1->Add(Row({m_chainCrossfade, m_chainCrossfadeLabel}, 2), 0, wxALIGN_CENTER_VERTICAL);
  group1->AddSpacer(6);
  group1->Add(m_minValueLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(m_minValue);
  group1->Add(m_maxValueLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(m_maxValue);
  return group1;
}

// Where the channel and the values go into the string, the curve, the 2 nibbles.
wxSizer* krv_config_ui::CreatePositionFields(wxPanel* page) {
  m_channelPosLabel = Label(page, "MIDI channel position (N)");
  m_value1PosLabel = Label(page, "Control value position 1 (V1)");
  m_value2PosLabel = Label(page, "Control value position 2 (V2)");
  m_curveLabel = Label(page, "Control Curve model");
  wxCheckBox* nibbles = Check(page, ID_NIBBLES, wxEmptyString, false, kNibbleTip);
  m_nibblesLabel = Label(page, "Send value as 2 nibbles", kNibbleTip);
  // Positions run from 0 to kMaxMidiLength, where 0 means no insertion or, for the channel, a
  // fixed channel.
  m_channelPos = Spin(page, ID_CHANNEL_POS, 0, krv::kMaxMidiLength, 0, true,
                      "Select here where to insert Midi channel (0=No/Fixed MIDI channel)");
  m_value1Pos = Spin(page, ID_VALUE1_POS, 0, krv::kMaxMidiLength, 0, true, kValue1Tip);
  m_value2Pos = Spin(page, ID_VALUE2_POS, 0, krv::kMaxMidiLength, 0, true, kValue2Tip);
  // The curve models by the names the core gives their values.
  wxArrayString curves;
  // The names come from the core's "curve" record field, in its order. The first name is the start
  // text and the start selection.
  for (const std::string& name : krv::RecordRange(*krv::FindRecordField("curve")).names)
    curves.Add(name);
  m_curve = Sized(new wxComboBox(page, ID_CURVE, curves[0], wxDefaultPosition, wxSize(80, -1),
                                 curves, wxCB_DROPDOWN),
                  80);
  m_curve->SetSelection(0);
  m_curve->SetToolTip("Select the control curve model (analog behavior)");
  wxStaticText* fixedHint = Label(page, "0=Fixed >>");
  wxStaticText* v1Hint = Label(page, "0=None");
  wxStaticText* v2Hint = Label(page, "0=None");
  m_userCurvesEdit = Sized(new wxButton(page, ID_USER_CURVES_EDIT, "Edit", wxDefaultPosition,
                                        wxSize(40, -1), wxBU_EXACTFIT),
                           40);
  m_userCurvesEdit->SetToolTip("Click this button to edit user curves 1 and 2");
  // The Edit button starts disabled.
  m_userCurvesEdit->Enable(false);

  // Three columns per row: label, field and a hint. The curve row ends with Edit, and the nibbles
  // pair starts the next row in the first cell.
  auto* group2 = new wxFlexGridSizer(3, 2, 4);
  group2->Add(m_channelPosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_channelPos);
  group2->Add(fixedHint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_value1PosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_value1Pos);
  group2->Add(v1Hint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_value2PosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_value2Pos);
  group2->Add(v2Hint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_curveLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_curve);
  group2->Add(m_userCurvesEdit, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(Row({nibbles, m_nibblesLabel}, 2), 0, wxALIGN_CENTER_VERTICAL);
  return group2;
}

// The fixed channel and the checksum.
wxSizer* krv_config_ui::CreateChannelAndChecksumFields(wxPanel* page) {
  m_fixedChannelLabel = Label(page, "Channel ");
  wxArrayString channels;
  // The entries "1" to "16".
  for (int c = 1; c <= 16; ++c) channels.Add(wxString::Format("%d", c));
  m_fixedChannel = Sized(new wxComboBox(page, ID_FIXED_CHANNEL, "krv channel", wxDefaultPosition,
                                        wxSize(100, -1), channels, wxCB_DROPDOWN),
                         100);
  // Room for the longest text the selector shows besides its entries.
  const int arrow = m_fixedChannel->GetBestSize().x - m_fixedChannel->GetTextExtent("16").x;
  // The part besides the text (arrow and margins) is the best width minus the width of "16". If
  // the best width is 100 and "16" takes 14, that part is 86; with "krv channel" at 70 the minimum
  // becomes 156, unless Sized already set more.
  m_fixedChannel->SetMinSize(
      wxSize(std::max(m_fixedChannel->GetMinSize().x,
                      m_fixedChannel->GetTextExtent("krv channel").x + arrow),
             -1));
  m_fixedChannel->SetToolTip(kChannelTip);
  // The selector starts disabled.
  m_fixedChannel->Enable(false);
  m_checksum = Check(page, ID_CHECKSUM, wxEmptyString, false, "Check to insert a checksum");
  m_checksumLabel = Label(page, "Insert Sysex checksum", "Check to insert a checksum");
  m_checksumFromLabel = Label(page, "Calculate from byte");
  // The checksum's start byte ranges from 0 to kMaxMidiLength.
  m_checksumFrom = Spin(page, ID_CHECKSUM_FROM, 0, krv::kMaxMidiLength, 0, true,
                        "Select here the first byte to calculate checksum");

  auto* group3 = new wxBoxSizer(wxVERTICAL);
  group3->Add(Row({m_fixedChannelLabel, m_fixedChannel}, 2), 0, wxBOTTOM, 4);
  group3->Add(Row({m_checksum, m_checksumLabel}, 2), 0, wxBOTTOM, 4);
  group3->Add(Row({m_checksumFromLabel, m_checksumFrom}, 4));
  return group3;
}

// The MIDI string with its length, and the LCD string.
wxSizer* krv_config_ui::CreateStringFields(wxPanel* page) {
  m_midiStringLabel = Label(page, "MIDI string");
  // The field is 350 pixels wide at least; its hex-digit rules come from SetTextRules.
  m_midiString = Sized(
      new wxTextCtrl(page, ID_MIDI_STRING, wxEmptyString, wxDefaultPosition, wxSize(350, -1)), 350);
  m_midiString->SetToolTip("Enter here the MIDI event to assign");
  m_midiLengthLabel = Label(page, "Lenght");
  m_midiLength = Label(page, "-", nullptr, ID_MIDI_LENGTH);
  // Room for two digits, so a longer string does not move the LCD field.
  m_midiLength->SetMinSize(m_midiLength->GetTextExtent("00"));
  m_lcdStringLabel = Label(page, "LCD string");
  // At least 145 pixels wide, before SetTextRules widens it for the fixed-pitch face.
  m_lcdString = Sized(
      new wxTextCtrl(page, ID_LCD_STRING, wxEmptyString, wxDefaultPosition, wxSize(145, -1)), 145);
  m_lcdString->SetToolTip("Enter here the LCD string (16 car. max)");

  auto* last = new wxBoxSizer(wxHORIZONTAL);
  // The three rows share a horizontal line, each centred vertically.
  last->Add(Row({m_midiStringLabel, m_midiString}, 4), 0, wxALIGN_CENTER_VERTICAL);
  last->AddSpacer(5);
  last->Add(Row({m_midiLengthLabel, m_midiLength}, 4), 0, wxALIGN_CENTER_VERTICAL);
  last->AddSpacer(20);
  last->Add(Row({m_lcdStringLabel, m_lcdString}, 4), 0, wxALIGN_CENTER_VERTICAL);
  return last;
}

// The transfer bar first, then the library row, both beneath the notebook.
void krv_config_ui::CreateBottomBar(wxSizer* top) {
  top->Add(CreateTransferBar(), 0, wxLEFT | wxRIGHT, 4);
  top->Add(CreateLibraryRow(), 0, wxALL, 4);
}

// The CONTROL and GROUP displays and the transfer buttons, in two rows.
wxSizer* krv_config_ui::CreateTransferBar() {
  // The bar's windows belong to this panel, not to a page, so they exist and show whichever page
  // is selected.
  wxStaticText* controlLabel = Label(this, "CONTROL");
  // The two displays change with every control a transfer moves. A label that resizes
  // itself asks for a new layout at each change, during the transfer's waits; these keep
  // the size of two digits and centre their text. A screen reader reads each with its
  // caption.
  auto display = [this](wxStaticText* caption) {
    return new CaptionedDisplay(this, caption->GetLabel(), "00",
                                wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL);
  };
  m_controlDisplay = display(controlLabel);
  wxStaticText* groupLabel = Label(this, "GROUP");
  m_groupDisplay = display(groupLabel);
  // Every button is asked to be 17 high; Sized raises the height, or the width, when the toolkit
  // needs more.
  auto button = [this](int id, const char* text, int width, const char* tip) {
    auto* b = new wxButton(this, id, text, wxDefaultPosition, wxSize(width, 17));
    b->SetToolTip(tip);
    return Sized(b, width, 17);
  };
  wxButton* uploadSelected = button(ID_UPLOAD_SELECTED_BUTTON, "Upload selected from KRV", 150,
                                    "Click to upload current parameters from the Korvane");
  wxButton* checkAll =
      button(ID_CHECK_ALL_BUTTON, "Check all", 150, "Click to check the whole configuration");
  wxButton* downloadSelected = button(ID_DOWNLOAD_SELECTED_BUTTON, "Download selected to KRV", 150,
                                      "Click to download current parameters to the KRV");
  wxButton* cancel = button(ID_CANCEL_BUTTON, "Cancel", 150, "Click to cancel communication");
  wxButton* uploadAll = button(ID_UPLOAD_ALL_BUTTON, "Upload All from KRV", 130,
                               "Click to upload all parameters from the Korvane");
  wxButton* loadAll = button(ID_LOAD_ALL_BUTTON, "Load All from library", 130,
                             "Click to load all parameters from library file");
  wxButton* downloadAll = button(ID_DOWNLOAD_ALL_BUTTON, "Download All to KRV", 130,
                                 "Click to download all parameters to the KRV");
  wxButton* saveAll = button(ID_SAVE_ALL_BUTTON, "Save All to library", 130,
                             "Click to save all parameters to library file");
  wxButton* downloadChanges = button(ID_DOWNLOAD_CHANGES_BUTTON, "Download changes to KRV", 150,
                                     "Click to download only what differs from what the KRV holds");
  // A column's two buttons share one width.
  const std::pair<wxButton*, wxButton*> pairs[] = {{uploadSelected, checkAll},
                                                   {downloadSelected, cancel},
                                                   {uploadAll, loadAll},
                                                   {downloadAll, saveAll}};
  // The minimum sizes come from Sized, so the wider of the two wins. If GTK needs 170 for one
  // button of a column and 150 for the other, both get 170.
  for (const auto& [a, b] : pairs) {
    const int width = std::max(a->GetMinSize().x, b->GetMinSize().x);
    a->SetMinSize(wxSize(width, a->GetMinSize().y));
    b->SetMinSize(wxSize(width, b->GetMinSize().y));
  }

  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  // The displays keep room for two digits.
  const wxSize digits = m_controlDisplay->GetBestSize();
  m_controlDisplay->SetMinSize(digits);
  m_groupDisplay->SetMinSize(digits);
  bar->Add(Column({controlLabel, m_controlDisplay}, wxALIGN_CENTER_HORIZONTAL), 0,
           wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  bar->Add(Column({groupLabel, m_groupDisplay}, wxALIGN_CENTER_HORIZONTAL), 0,
           wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  bar->AddSpacer(12);
  // The columns go in pairs order: the selected-transfer columns, a 39-pixel spacer, then the
  // all-transfer columns.
  for (size_t i = 0; i < 4; ++i) {
    if (i == 2) bar->AddSpacer(39);
    bar->Add(Column({pairs[i].first, pairs[i].second}));
  }
  // Beside Download All, in the row of the downloads.
  bar->Add(Column({downloadChanges}));
  return bar;
}

// The library's file and the transfers' progress.
wxSizer* krv_config_ui::CreateLibraryRow() {
  wxStaticText* libraryLabel = Label(this, "Library:");
  // At a fixed 450 pixels the path is cut at its start, so the end of a long file name stays
  // visible.
  m_libraryDisplay = new wxStaticText(this, ID_LIBRARY_DISPLAY, "-", wxDefaultPosition,
                                      wxSize(450, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
  // The gauge's range starts at 100 with a value of 1; the range changes later through other code.
  m_gauge = new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxSize(265, 10),
                        wxGA_HORIZONTAL | wxSUNKEN_BORDER);
  m_gauge->SetValue(1);

  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddSpacer(3);
  second->Add(libraryLabel, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
  second->Add(m_libraryDisplay, 0, wxALIGN_CENTER_VERTICAL);
  second->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL);
  return second;
}

// Runs for each page as it is built. On the global and realtime pages `spins` stays empty, so the
// spin loop does nothing.
void krv_config_ui::SetTextRules(size_t page) {
  // Decimal digits only in the spins (their text parts) and the tempo field.
  std::vector<wxSpinCtrl*> spins;
  if (page == krv::kPreferencesPage)
    spins = {m_startGroup, m_endGroup};
  else if (page == krv::kStandardPage)
    spins = {m_stdNumber};
  else if (page == krv::kUserPage)
    spins = {m_minValue, m_maxValue, m_channelPos, m_value1Pos, m_value2Pos, m_checksumFrom};
  // One validator serves every spin, since SetValidator stores a copy of it in each window.
  wxTextValidator digits(wxFILTER_DIGITS, &m_digitsTarget);
  for (wxSpinCtrl* spin : spins) {
    spin->SetValidator(digits);
    // Restricts the spin's text part to digits.
    TakeDigitsOnly(spin);
  }

  // The text fields: the characters they take, their length, their face, and room for the
  // longest text whole and the cursor behind it (with GTK's fixed-pitch face the design's
  // widths fall a few pixels short). One character more than the longest text: the
  // toolkit measures a little narrower than GTK draws.
  auto rules = [this](wxTextCtrl* field, const char* characters, int length, bool fixedPitch,
                      const wxString& longest) {
    // The tempo field's validator writes to the digits target; every other field uses the text
    // target.
    wxTextValidator filter(wxFILTER_INCLUDE_CHAR_LIST,
                           field == m_tempo ? &m_digitsTarget : &m_textTarget);
    filter.SetCharIncludes(characters);
    field->SetValidator(filter);
    // The maximum length counts characters: for the MIDI string, two hex digits per byte.
    field->SetMaxLength(length);
    if (fixedPitch) field->SetFont(FixedPitchFont());
    // Converts the width of the longest text into the width of the whole control; the minimum only
    // grows, never shrinks.
    const int need = field->GetSizeFromTextSize(field->GetTextExtent(longest)).x;
    if (need > field->GetMinSize().x) field->SetMinSize(wxSize(need, field->GetMinSize().y));
  };
  std::string printable;
  // Printable ASCII, space to tilde (32 to 126); the loop stops before 127.
  for (char c = 32; c < 127; ++c) printable += c;
  // Group names take any printable character, kGroupNameLength at most. They are measured as one
  // 'W' more than that length, since 'W' is the widest letter.
  if (page == krv::kGlobalPage)
    rules(m_groupName, printable.c_str(), krv::kGroupNameLength, true,
          wxString(krv::kGroupNameLength + 1, 'W'));
  // The tempo takes at most three digits but is measured with four, "2550", the one character
  // more.
  if (page == krv::kRealtimePage) rules(m_tempo, "0123456789", 3, false, "2550");
  if (page == krv::kUserPage) {
    // Hexadecimal digits in either case, two per byte, so at most 2 × kMaxMidiLength characters.
    rules(m_midiString, "0123456789abcdefABCDEF", 2 * krv::kMaxMidiLength, true,
          wxString(2 * krv::kMaxMidiLength + 1, 'W'));
    // LCD text takes printable characters up to kLcdTextLength, in the fixed-pitch face.
    rules(m_lcdString, printable.c_str(), krv::kLcdTextLength, true,
          wxString(krv::kLcdTextLength + 1, 'W'));
  }
}
