/*
 * Edits the toolbar settings live: a change goes straight into the active settings and the main
 * window's bars are rebuilt from them. The constructor copies both settings sets and the View
 * options, and Finish either keeps the edits or puts the copies back. Most controls report to
 * ControlChange, which writes the setting and passes through Changed to RebuildToolbars and
 * Refresh. Refresh fills the controls again with updating_ set, so their own reports are ignored.
 * The bar selected in the list is the one that the command edits and the sample bar work on.
 */
#include "commands/toolbars/CustomizeToolbarsForm.h"

#include <algorithm>
#include <cstdint>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/ProgramMenu.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/windows/GoToFrm.h"
#include "dialogs/writing/OverusedWordsForm.h"
#include "document/model/Document.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/board/ControlBoard.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"

namespace {


constexpr Word AnswerYes = 6;

AnsiString OneLine(AnsiString name) {
    std::replace(name.begin(), name.end(), '\r', ' ');
    return name;
}

// The classic bar goes by its own name only under style 1; otherwise it is named by its category
// like the rest.
AnsiString BarName(int bar, Byte style) {
    if (bar == ClassicBar && style == 1) return "Classic toolbars";
    return OneLine(CommandCategoryName(bar));
}

// Steps the band's bars until the shown bar is placed (the band leaves out
// the bars it has no room for).
void BringIntoView(TCommandBarBand& band, int index) {
    // A bar that is missing or not in the shown mask can't be reached by stepping, so it is left
    // out at once.
    const TCommandBar* bar = band.Bar(index);
    if (bar == nullptr || (band.ShownMask() & (Cardinal{1} << index)) == 0) return;
    for (int step = 0; step < ToolbarBarCount && band.Scrolling() && !bar->Visible(); ++step) {
        // With bar 4 first, bar 2 is reached by stepping back and bar 7 by stepping forward. A
        // step that leaves the first bar where it was means the band is at its end, and the search
        // stops.
        const int first = band.FirstShown();
        band.Step(index < first ? -1 : 1);
        if (band.FirstShown() == first) return;
    }
}

}  // namespace

TCustomizeToolbarsForm::TCustomizeToolbarsForm() : TStdDlgForm(620, 497) {
    SetCaption("Customize Toolbars");
    SetHelpTopic(223000);
    // The floating tool windows would cover the bars being customised.
    if (TFindReplaceWindow* window = ExistingFindReplaceWindow()) window->Hide();
    if (TInsertSymbolForm* window = ExistingInsertSymbolForm()) window->Hide();
    if (TGoToForm* window = ExistingGoToForm()) window->Hide();
    if (TOverusedWordsForm* window = ExistingOverusedWordsForm()) window->Hide();
    if (TMainForm* main = GetMainForm()) {
        savedWindowState_ = main->WindowState();
        main->SetWindowState(TWindowState::wsMaximized);
    }
    TToolbarManager& manager = GetToolbarManager();
    // The copies must be taken before a control can write to the settings, as cancelling has
    // nothing else to go back to. Both styles are saved because the user can switch between them
    // and edit each in one session.
    savedBands_ = manager.Settings(0);
    savedClassic_ = manager.Settings(1);
    savedStyle_ = Options.View.ToolbarStyle;
    savedDocBar_ = Options.View.DocBar;
    savedDocBarAlign_ = Options.View.DocBarAlign;
    GetCommandManager().CustomizingToolbars = true;

    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    const auto label = [&](TLabel& l, const char* caption, int x, int y, int w) {
        place(l, x, y, w, 16);
        l.SetCaption(caption);
    };
    const auto change = [this](TControl& c) { ControlChange(c); };
    label(StyleLbl, "Toolbar style:", 10, 12, 90);
    place(BandBtn, 100, 10, 100, 20);
    BandBtn.SetCaption("Tool b&ands");
    place(ClassicBtn, 205, 10, 120, 20);
    ClassicBtn.SetCaption("C&lassic toolbars");
    BandBtn.CaptionFont = ClassicBtn.CaptionFont = GetBoldDialogFont();
    label(EnabledLbl, "&Enabled toolbars:", 10, 40, 180);
    place(EnabledListBox, 10, 58, 190, 196);
    EnabledListBox.CheckBoxes = true;
    EnabledListBox.OnClick = [change](TListBox& c) { change(c); };
    EnabledListBox.OnCheckClick = [change](TListBox& c, int) { change(c); };
    place(CustomizeContextChkBx, 10, 258, 190, 20);
    CustomizeContextChkBx.SetCaption("customize conte&xt toolbars");
    place(OptionsGrp, 10, 284, 190, 205);
    OptionsGrp.SetCaption("Options");
    label(BtnSizeLbl, "Button &size:", 20, 304, 80);
    place(BtnSizeCmbBx, 105, 300, 85, 21);
    BtnSizeCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (const char* size : {"Small", "Normal", "Large"}) BtnSizeCmbBx.AddItem(size);
    place(CompactChkBx, 20, 326, 175, 20);
    CompactChkBx.SetCaption("Compact button &spacing");
    place(CatNamesChkBx, 20, 346, 175, 20);
    CatNamesChkBx.SetCaption("Toolbar &banners");
    place(ExtHintsChkBx, 20, 366, 175, 20);
    ExtHintsChkBx.SetCaption("Advanced &tooltips");
    label(RowLbl, "Command &rows:", 20, 394, 108);
    place(RowEdt, 130, 390, 40, 21);
    RowEdt.SetNrOfDigitsAfterSeparator(0);
    RowEdt.Min = 1;
    RowEdt.Max = 5;
    RowEdt.Increment = 1;
    RowEdt.Loaded();
    RowEdt.OnValueChanged = [change](TValidationEdit& c) { change(c); };
    label(BrightnessLbl, "Icon &brightness:", 20, 424, 108);
    place(BrightnessTrackBar, 126, 418, 70, 28);
    BrightnessTrackBar.SetRange(0, 4);
    BrightnessTrackBar.PageSize = 1;
    BrightnessTrackBar.OnChange = [change](TTrackBar& c) { change(c); };
    label(ColorLbl, "Back&ground color:", 20, 458, 108);
    place(ColorCmbBx, 130, 454, 62, 21);
    label(InfoLbl1, "Click actual toolbar (or enabled toolbar name on the left) to customize it.", 210, 40, 400);
    label(InfoLbl2, "To resize the toolbar, grab && drag its red border.", 210, 60, 400);
    label(InfoLbl3, "Use drag && drop to reorder icons on the toolbar.", 210, 78, 400);
    label(InfoLbl4, "Drag icon off the toolbar to remove command from the toolbar.", 210, 96, 400);
    label(InfoLbl5, "Use the list of available commands to grab and drag icons onto the toolbar.", 210, 114, 400);
    label(CatLbl, "Command &category:", 210, 164, 120);
    place(CatCmbBx, 335, 160, 200, 21);
    CatCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (int category = 0; category < ToolbarBarCount; ++category) {
        // Bars 7 to 9 are filled from a category chosen here, so they are no source themselves.
        // The gap means that a row number isn't a category number: row 7 isn't category 7. The
        // category is therefore stored as the item's object and read back from there.
        if ((category >= 7 && category <= 9) || category == DocumentBarIndex) continue;
        CatCmbBx.AddItem(OneLine(CommandCategoryName(category)), category);
    }
    CatCmbBx.SetItemIndex(0);
    label(CmdLbl, "Available commands:", 210, 207, 170);
    place(SampleBar, 207, 225, 402, 223);
    SampleBar.EdgeFlags = 1 | 2 | 4 | 8;
    // An available command dragged onto the bar being customised goes where
    // it is dropped.
    SampleBar.OnPaletteDrag = [this](POINT screen) { return PaletteDragOver(screen) >= 0; };
    SampleBar.OnPaletteDragEnded = [this] { PaletteDragEnded(); };
    // The drop place is asked for again at the release; a negative one means that the selected bar
    // can't take the command, and nothing is inserted.
    SampleBar.OnPaletteDrop = [this](Integer command, POINT screen) {
        if (const int before = PaletteDropPlace(screen); before >= 0) InsertBarCommand(command, before);
    };
    place(DefBtn, 210, 462, 120, 25);
    DefBtn.SetCaption("Restore &Default");
    DefBtn.OnClick = [this](TButton&) { RestoreDefault(); };
    for (TCheckBox* box : {static_cast<TCheckBox*>(&BandBtn), static_cast<TCheckBox*>(&ClassicBtn),
                           &CustomizeContextChkBx, &CompactChkBx, &CatNamesChkBx, &ExtHintsChkBx})
        box->OnClick = [change](TCheckBox& c) { change(c); };
    for (TComboBox* box : {&BtnSizeCmbBx, &CatCmbBx, static_cast<TComboBox*>(&ColorCmbBx)})
        box->OnChange = [change](TComboBox& c) { change(c); };
    // Centred across the work area, its bottom 50 pixels above the work
    // area's bottom (the bars at the top stay in view).
    RECT work{};
    GetWorkArea(work);
    SetBounds(work.left + (work.right - work.left - Width()) / 2,
              std::max<int>(work.top, work.bottom - 50 - Height()), Width(), Height());
    OnClose = [this](TForm&, TCloseAction&) { Finish(false); };
    Refresh();
    RebuildToolbars();
}

TCustomizeToolbarsForm::~TCustomizeToolbarsForm() {
    // Freed with the main window while still open: the changes are dropped
    // (nothing was stored), without rebuilding bars that are going too.
    if (finished_) return;
    finished_ = true;
    GetCommandManager().CustomizingToolbars = false;
    TToolbarManager& manager = GetToolbarManager();
    manager.Settings(0) = savedBands_;
    manager.Settings(1) = savedClassic_;
    Options.View.ToolbarStyle = savedStyle_;
    Options.View.DocBar = savedDocBar_;
    Options.View.DocBarAlign = savedDocBarAlign_;
}

void TCustomizeToolbarsForm::CreateParams(TCreateParams& params) {
    TStdDlgForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
}

// Gives the bars in the order of the list's rows. Style 1 has the classic bar, the context bars
// when they are customised and the Document Bar; otherwise it is bars 0 to 9, the context bars,
// the help bar and the Document Bar. FillList compares row by row, so the order must be the same
// from call to call.
std::vector<int> TCustomizeToolbarsForm::ListedBars() const {
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    std::vector<int> bars;
    if (s.Style == 1) bars.push_back(ClassicBar);
    else
        for (int bar = 0; bar <= 9; ++bar) bars.push_back(bar);
    if (s.CustomizeContextBars)
        for (int bar = FirstContextBar; bar <= LastContextBar; ++bar) bars.push_back(bar);
    if (s.Style != 1) bars.push_back(HelpBar);
    bars.push_back(DocumentBarIndex);
    return bars;
}

bool TCustomizeToolbarsForm::BarChecked(int bar) const {
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    // The Document Bar's state is in the View options and not among the disabled bars. Only
    // alignment 0 counts as checked: docked at alignment 2 it is switched on, yet its row is
    // unchecked.
    if (bar == DocumentBarIndex) return Options.View.DocBar && Options.View.DocBarAlign == 0;
    if (bar == ClassicBar && s.Style == 1) return true;
    return !s.IsBarDisabled(bar);
}

// Returns the bar number held by the selected row, or -1 when no row is selected or the row is
// unchecked. The methods that change a bar's commands test for -1 first, so a disabled bar can't
// be edited.
int TCustomizeToolbarsForm::SelectedBar() const {
    const int item = EnabledListBox.ItemIndex();
    return item < 0 || !EnabledListBox.Checked(item) ? -1 : static_cast<int>(EnabledListBox.Object(item));
}

void TCustomizeToolbarsForm::FillList() {
    const Byte style = GetToolbarManager().ActiveSettings().Style;
    const std::vector<int> bars = ListedBars();
    // Refresh comes here after many changes that don't touch the list. Comparing bar, check and
    // name first leaves an unchanged list as it is, with no clearing and refilling.
    bool same = static_cast<int>(bars.size()) == EnabledListBox.Count();
    for (int i = 0; same && i < EnabledListBox.Count(); ++i)
        same = EnabledListBox.Object(i) == bars[static_cast<std::size_t>(i)] &&
               EnabledListBox.Checked(i) == BarChecked(bars[static_cast<std::size_t>(i)]) &&
               EnabledListBox.Item(i) == BarName(bars[static_cast<std::size_t>(i)], style);
    if (same) return;
    const int item = EnabledListBox.ItemIndex();
    // The selection is kept by bar number, since rows move. In the tool-band style the help bar is
    // row 10 without context bars and further down with them, and the selection follows it. If the
    // kept bar is gone, the first checked row is taken, or row 0 when none is checked.
    const std::intptr_t kept = item >= 0 ? EnabledListBox.Object(item) : -1;
    EnabledListBox.Clear();
    int keptItem = -1, firstChecked = -1;
    for (int bar : bars) {
        const int index = EnabledListBox.Count();
        EnabledListBox.AddItem(BarName(bar, style), bar);
        EnabledListBox.SetChecked(index, BarChecked(bar));
        if (bar == kept) keptItem = index;
        if (firstChecked < 0 && BarChecked(bar)) firstChecked = index;
    }
    EnabledListBox.SetItemIndex(keptItem >= 0 ? keptItem : std::max(firstChecked, 0));
}

void TCustomizeToolbarsForm::Refresh() {
    // Setting a control can call its change handler; while this flag is up ControlChange returns
    // at once, so filling the dialog can't write settings or start another rebuild.
    updating_ = true;
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    BandBtn.SetChecked(s.Style == 0);
    ClassicBtn.SetChecked(s.Style == 1);
    FillList();
    const int selected = SelectedBar();
    InfoLbl2.SetVisible(selected >= 0 && (selected != HelpBar || TCommandBarBand::Align() != 0));
    for (TLabel* info : {&InfoLbl3, &InfoLbl4, &InfoLbl5}) info->SetVisible(selected >= 0 && selected != DocumentBarIndex);
    CustomizeContextChkBx.SetChecked(s.CustomizeContextBars);
    BtnSizeCmbBx.SetItemIndex(s.ButtonSize);
    CompactChkBx.SetChecked(s.CompactSpacing);
    CatNamesChkBx.SetChecked(s.ShowBanners);
    ExtHintsChkBx.SetChecked(s.AdvancedTooltips);
    // A stored value outside the box's range is only shown clamped, 0 as 1 and 9 as 5. As
    // updating_ is set, the clamped value isn't written back to the settings.
    RowEdt.SetValue(std::clamp<Integer>(s.CommandRows, 1, 5));
    BrightnessTrackBar.SetPosition(std::min<int>(s.IconBrightness, 4));
    ColorCmbBx.Invalidate();
    // Rows apply to the horizontal layout only.
    RowLbl.SetVisible(TCommandBarBand::Align() == 0);
    RowEdt.SetVisible(TCommandBarBand::Align() == 0);
    DefBtn.SetEnabled(s.Customized);
    FillCommands();
    updating_ = false;
}

std::vector<Integer> TCustomizeToolbarsForm::AvailableCommands() const {
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    const int bar = SelectedBar();
    // Without a checked selection there is no bar to offer commands for, and the Document Bar
    // holds documents instead of commands.
    if (bar < 0 || bar == DocumentBarIndex) return {};
    const std::vector<Integer>& onBar = s.BarCommandList(bar);
    const bool custom = bar >= 7 && bar <= 9;
    const int category = custom ? static_cast<int>(CatCmbBx.Object(std::max(CatCmbBx.ItemIndex(), 0))) : bar;
    std::vector<Integer> available;
    for (Integer id : CommandCategoryIds(category)) {
        // A command already on the bar isn't offered again. One without a picture is skipped too,
        // unless it is a value box, which needs none.
        if (std::find(onBar.begin(), onBar.end(), id) != onBar.end()) continue;
        if (ToolbarImages().FindImage(id) < 0 && !IsValueBoxCommand(id)) continue;
        available.push_back(id);
    }
    // The separator and the row break are added after the filter, so they stay on offer even when
    // the bar already has some.
    available.push_back(cmToolbarSeparator);
    available.push_back(cmToolbarRowBreak);
    return available;
}

void TCustomizeToolbarsForm::FillCommands() {
    // The Document Bar's buttons are the documents: it has no commands.
    const int bar = SelectedBar() == DocumentBarIndex ? -1 : SelectedBar();
    const bool custom = bar >= 7 && bar <= 9;
    CatLbl.SetVisible(custom);
    CatCmbBx.SetVisible(custom);
    CmdLbl.SetVisible(bar >= 0);
    SampleBar.SetVisible(bar >= 0);
    // Value boxes take the widths they have on the selected bar.
    SampleBar.Tag = std::max(bar, 0);
    SampleBar.BuildFromCommands(AvailableCommands(), INT32_MAX, SampleBar.Width(), true);
    // Its commands' extended hints show as on the bars (not for the help
    // commands).
    const int category = custom ? static_cast<int>(CatCmbBx.Object(std::max(CatCmbBx.ItemIndex(), 0))) : bar;
    SampleBar.HintBand = category != HelpBar ? ToolbarBandOf(GetMainForm()) : nullptr;
    SampleBar.UpdateButtons();
}

// Every caller has already written its setting. Pass false when no other control of the dialog
// depends on it, as with the banners or a bar's width; the default button is then the one control
// brought up to date.
void TCustomizeToolbarsForm::Changed(bool refresh) {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    s.Customized = true;
    RebuildToolbars();
    if (refresh) Refresh();
    else DefBtn.SetEnabled(s.Customized);
    // Its icons in the new brightness.
    SampleBar.Invalidate();
}

void TCustomizeToolbarsForm::InsertBarCommand(Integer command, int before) {
    const int bar = SelectedBar();
    if (bar < 0) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    // The bar's commands end at the first 0 in the list, and what is inserted has to stay in front
    // of it. With {11, 12, 0}, place 1 gives {11, new, 12, 0}, while place 5 or a negative one
    // appends and gives {11, 12, new, 0}.
    const auto end = std::find(list.begin(), list.end(), 0);
    list.insert(before >= 0 && before < end - list.begin() ? list.begin() + before : end, command);
    // A stored width grows to take the new item.
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    Integer& width = s.BarWidths[static_cast<std::size_t>(bar)];
    // A width of 0 stands for the default and is left at 0. The minimum is measured after the
    // insertion, so that it counts the new item.
    if (width > 0) width = std::max(width, s.GetMinBarWidth(bar));
    Changed(true);
}

int TCustomizeToolbarsForm::PaletteDropPlace(POINT screen) const {
    // Makes the same tests as PaletteDragOver but leaves the drop marker alone. The result is the
    // index to insert before, or -1 when the selected bar has no window or isn't visible.
    const TCommandBarBand* band = ToolbarBandOf(GetMainForm());
    const TCommandBar* bar = band != nullptr ? band->Bar(SelectedBar()) : nullptr;
    if (bar == nullptr || !bar->Visible() || !bar->HandleAllocated()) return -1;
    return static_cast<int>(bar->DropPlaceAt(bar->ScreenToClient(screen)).Before);
}

int TCustomizeToolbarsForm::PaletteDragOver(POINT screen) {
    const TCommandBarBand* band = ToolbarBandOf(GetMainForm());
    // Called at the moves of a drag: besides giving the place, it shows the marker on the bar,
    // which PaletteDragEnded takes away again.
    TCommandBar* bar = band != nullptr ? band->Bar(SelectedBar()) : nullptr;
    if (bar == nullptr || !bar->Visible() || !bar->HandleAllocated()) return -1;
    return static_cast<int>(bar->ShowDropMarker(bar->ScreenToClient(screen)).Before);
}

void TCustomizeToolbarsForm::PaletteDragEnded() {
    const TCommandBarBand* band = ToolbarBandOf(GetMainForm());
    if (TCommandBar* bar = band != nullptr ? band->Bar(SelectedBar()) : nullptr) bar->HideDropMarker();
}

void TCustomizeToolbarsForm::SelectBar(int bar) {
    // Rows are searched by bar number, and a bar that isn't listed is ignored. Selecting the
    // current row again returns early and so saves a rebuild; a new row goes through ControlChange
    // just as a click on it does.
    for (int i = 0; i < EnabledListBox.Count(); ++i) {
        if (EnabledListBox.Object(i) != bar) continue;
        if (EnabledListBox.ItemIndex() == i) return;
        EnabledListBox.SetItemIndex(i);
        ControlChange(EnabledListBox);
        return;
    }
}

bool TCustomizeToolbarsForm::MoveBarCommand(int from, int to) {
    const int bar = SelectedBar();
    // Here `to` is the gap to move into, counted before the command is taken out. The gaps on
    // either side of the command, from and from + 1, would leave the order as it is, so they count
    // as no move.
    if (bar < 0 || from < 0 || to == from || to == from + 1) return false;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    const int end = static_cast<int>(std::find(list.begin(), list.end(), 0) - list.begin());
    if (from >= end || to < 0 || to > end) return false;
    const Integer command = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    // Taking the command out shifts later gaps down by one. With {11, 12, 13, 14, 0}, moving 0 to
    // 3 inserts at 2 and gives {12, 13, 11, 14, 0}; moving 3 to 1 needs no correction and gives
    // {11, 14, 12, 13, 0}.
    list.insert(list.begin() + (to > from ? to - 1 : to), command);
    Changed(true);
    return true;
}

void TCustomizeToolbarsForm::BarResized(int bar, Integer width) {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    if (bar < 0 || bar >= ToolbarBarCount) return;
    // The default width is stored as 0, so a bar dragged back to it counts as not resized: with a
    // default of 240, 240 is stored as 0 and 300 as 300.
    s.BarWidths[static_cast<std::size_t>(bar)] = width == s.DefaultBarWidth(bar) ? 0 : width;
    Changed(false);
}

void TCustomizeToolbarsForm::RemoveBarCommand(int from) {
    const int bar = SelectedBar();
    if (bar < 0 || from < 0) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    // An index at or behind the terminating 0 is no command of the bar; erasing there could remove
    // the terminator itself.
    if (from >= static_cast<int>(std::find(list.begin(), list.end(), 0) - list.begin())) return;
    list.erase(list.begin() + from);
    Changed(true);
}

void TCustomizeToolbarsForm::RestoreDefault() {
    if (ShowMessageDlg("Do you want to restore the original toolbar settings of Quorvane?", mtConfirmation,
                       mbYes | mbNo) != AnswerYes)
        return;
    // Only the active style's settings are reset. The Document Bar goes back to where it was when
    // the dialog opened, and the saved copies stay untouched, so cancelling still undoes the
    // reset.
    GetToolbarManager().ActiveSettings().Reset();
    Options.View.DocBar = savedDocBar_;
    Options.View.DocBarAlign = savedDocBarAlign_;
    RebuildToolbars();
    Refresh();
}

bool TCustomizeToolbarsForm::TakeListChecks() {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    bool changed = false;
    for (int i = 0; i < EnabledListBox.Count(); ++i) {
        const int bar = static_cast<int>(EnabledListBox.Object(i));
        // Read before the next line clears the flag, since the result depends on old against new.
        // A bar that was disabled and is still unchecked is cleared, disabled again and counts as
        // unchanged. The Document Bar never makes the result true, because its state isn't part of
        // these settings.
        const bool wasDisabled = s.IsBarDisabled(bar);
        s.SetBarDisabled(bar, false);
        if (EnabledListBox.Checked(i) || (bar == ClassicBar && s.Style == 1)) {
            if (bar == DocumentBarIndex) {
                Options.View.DocBar = true;
                Options.View.DocBarAlign = 0;
            } else if (wasDisabled) {
                changed = true;
            }
        } else if (bar == DocumentBarIndex) {
            // Put back where it was docked when the dialog opened, else
            // switched off.
            if (savedDocBarAlign_ != 0) Options.View.DocBarAlign = savedDocBarAlign_;
            else Options.View.DocBar = false;
        } else {
            s.SetBarDisabled(bar, true);
            changed = changed || !wasDisabled;
        }
    }
    return changed;
}

void TCustomizeToolbarsForm::ControlChange(TControl& sender) {
    if (updating_) return;
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    if (&sender == &BandBtn || &sender == &ClassicBtn) {
        const Byte style = ClassicBtn.Checked() ? 1 : 0;
        if (style == Options.View.ToolbarStyle) return;
        // The reference s was taken under the former style, so this branch leaves without using
        // it. Switching the style doesn't mark either settings set as customised.
        Options.View.ToolbarStyle = style;
        RebuildToolbars();
        Refresh();
        return;
    }
    if (&sender == &ColorCmbBx) {
        // The palette wrote the colour and rebuilt the bars itself.
        DefBtn.SetEnabled(s.Customized);
        SampleBar.Invalidate();
        return;
    }
    if (&sender == &CatCmbBx) {
        // A new category changes only what the sample bar offers. No setting is written and the
        // bars aren't rebuilt.
        updating_ = true;
        FillCommands();
        updating_ = false;
        return;
    }
    if (&sender == &EnabledListBox) {
        // A click that merely selects another row arrives here as well, so Customized is set only
        // when a check was changed. The rebuild is needed either way, as it drops out the selected
        // bar and collapses the others.
        if (TakeListChecks()) s.Customized = true;
        DefBtn.SetEnabled(s.Customized);
        RebuildToolbars();
        Refresh();
        // The selected bar brought into view when the band has no room
        // for every bar.
        if (TCommandBarBand* band = ToolbarBandOf(GetMainForm()); band != nullptr && SelectedBar() >= 0)
            BringIntoView(*band, SelectedBar());
        return;
    }
    bool refresh = false;
    if (&sender == &CustomizeContextChkBx) {
        s.CustomizeContextBars = CustomizeContextChkBx.Checked();
        refresh = true;
    } else if (&sender == &BtnSizeCmbBx) {
        s.ButtonSize = static_cast<Byte>(std::max(BtnSizeCmbBx.ItemIndex(), 0));
        refresh = true;
    } else if (&sender == &CompactChkBx) {
        s.CompactSpacing = CompactChkBx.Checked();
        // A stored band width still takes the widest of the shown bars.
        if (const TCommandBarBand* band = ToolbarBandOf(GetMainForm()); band != nullptr && s.ToolBandWidth > 0)
            for (int i = 0; i < ToolbarBarCount; ++i)
                if (const TCommandBar* bar = band->Bar(i); bar != nullptr && bar->Visible())
                    s.ToolBandWidth = std::max(s.ToolBandWidth, s.GetMinBarWidth(i));
        refresh = true;
    } else if (&sender == &CatNamesChkBx) {
        s.ShowBanners = CatNamesChkBx.Checked();
    } else if (&sender == &ExtHintsChkBx) {
        s.AdvancedTooltips = ExtHintsChkBx.Checked();
    } else if (&sender == &RowEdt) {
        // A value that is invalid while it is being typed is passed over and the last valid one
        // stays in force; the OK path in DlgButtonClick reports it if it is still there.
        if (!RowEdt.IsValueValid()) return;
        s.CommandRows = static_cast<Byte>(RowEdt.Value());
    } else if (&sender == &BrightnessTrackBar) {
        s.IconBrightness = static_cast<Byte>(BrightnessTrackBar.Position());
    } else {
        return;
    }
    Changed(refresh);
}

void TCustomizeToolbarsForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // Shown modeless: the result the button gave is acted on here.
    const int result = ModalResult;
    ModalResult = 0;
    if (result == 1) {
        // The rows box says what it takes and keeps the dialog open.
        if (RowEdt.Visible() && !RowEdt.ReportInvalidValue()) return;
        // Finish comes before Hide because SetVisible gives the main window its saved state back
        // only once finished_ is set. The cancel branch gets to Finish(false) through OnClose.
        Finish(true);
        Hide();
    } else if (result == IDCANCEL) {
        Close();
    }
}

void TCustomizeToolbarsForm::WndProc(TMessage& message) {
    // A help topic is set while an extended hint is showing. F1 then opens the topic of the hinted
    // command; without one, the message goes on to the dialog's own handling.
    if (message.Msg == WM_HELP && GetHotKeyManager().HelpTopic != 0) {
        GetHotKeyManager().ProcessKey(TKeyShiftState{}, VK_F1);
        message.Result = 1;
        return;
    }
    TStdDlgForm::WndProc(message);
}

void TCustomizeToolbarsForm::SetVisible(bool visible) {
    // Worked out before the base call changes the visibility: focus is handed back only when a
    // visible dialog is being hidden, not when a hidden one is hidden again.
    const bool handBack = !visible && Visible();
    TStdDlgForm::SetVisible(visible);
    if (!handBack) return;
    if (TMainForm* main = GetMainForm(); main != nullptr && main->HandleAllocated()) {
        // The main window's state goes back once the dialog is gone (the
        // desktop's keyboard has gone back to it then).
        if (finished_) main->SetWindowState(savedWindowState_);
        SetActiveWindow(main->Handle());
    }
    // Done last, after the main window has been activated, so that the document's window is the
    // one that ends up active.
    if (TDoc* doc = GetCommandTargetDoc()) doc->ActivateWindow();
}

void TCustomizeToolbarsForm::Finish(bool accepted) {
    // The first call decides. Once OK has accepted the changes, a later close can't undo them.
    if (finished_) return;
    finished_ = true;
    SampleBar.CancelExtendedHint();
    SampleBar.HintBand = nullptr;
    TToolbarManager& manager = GetToolbarManager();
    // This flag and finished_ must both be settled before the rebuild at the end: the bars are
    // then no longer built for customising, and OpenCustomizeToolbarsForm returns nullptr, so no
    // bar is left dropped out.
    GetCommandManager().CustomizingToolbars = false;
    if (!accepted) {
        manager.Settings(0) = savedBands_;
        manager.Settings(1) = savedClassic_;
        Options.View.ToolbarStyle = savedStyle_;
        Options.View.DocBar = savedDocBar_;
        Options.View.DocBarAlign = savedDocBarAlign_;
    }
    // Stored after cancelling too, by which time the settings are the saved ones again.
    manager.StoreToOptions();
    RebuildToolbars();
}

void RebuildToolbars() {
    TMainForm* main = GetMainForm();
    TProgramToolbars* toolbars = ProgramToolbarsOf(main);
    if (toolbars == nullptr) return;
    TCommandBarBand& band = toolbars->Band();
    // An extended hint on show (of a bar, or of the dialog's sample bar)
    // goes with the bars it was shown for.
    band.CancelAllExtendedHints();
    {
        // Nothing of the window is drawn until all of it is rebuilt.
        const TRedrawOff redrawOff(main->HandleAllocated() ? main->Handle() : HWND{});
        for (int i = 0; i < ToolbarBarCount; ++i)
            if (TCommandBar* bar = band.Bar(i)) bar->Collapse();
        band.RebuildBars();
        // The board's picture buttons take the new size, and its width the
        // stored one (at most half the screen).
        if (TControlBoard* board = main->ControlBoard(); board != nullptr && board->Visible()) {
            const int width = TControlBoard::WantedWidth(GetSystemMetrics(SM_CXSCREEN));
            // When the width stays the same there are no new bounds to set, so the board's
            // controls are arranged directly to take the new button size.
            if (board->Width() == width) board->ArrangeControls();
            else board->SetBounds(board->Left(), board->Top(), width, board->Height());
        }
        // The document windows' icons stand on the face colour, which
        // follows the toolbars' background.
        for (TDoc* doc : GetDocDispatcher().Docs)
            if (doc->Window != nullptr) doc->Window->UpdateWindowIcon();
        // Built again with the new buttons when next shown.
        toolbars->FreeFloatingToolbar();
        main->UpdateUI();
    }
    // The block above ends the life of redrawOff, so the layout and the repaints from here on run
    // with drawing switched on again.
    main->ArrangeControls();
    if (TProgramMenu* menu = ProgramMenuOf(main)) menu->Bar().Invalidate();
    main->Invalidate();
    // The status bar and the Control Board with its pages and lists repaint
    // in the interface's colours.
    if (TWinControl* status = main->StatusBar()) status->Invalidate();
    if (TControlBoard* board = main->ControlBoard()) board->InvalidateTree();
    band.Invalidate();
    // While customising, the bar being customised is dropped out (its
    // overflow and its banner shown), the others not.
    const TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar* bar = band.Bar(i);
        if (bar == nullptr) continue;
        // A selected bar that the band has no room for isn't visible and is collapsed like the
        // rest.
        if (form != nullptr && form->SelectedBar() == i && bar->Visible()) bar->Expand();
        else bar->Collapse();
    }
}

void OpenCustomizeToolbarsDialog() {
    TProgramToolbars* toolbars = ProgramToolbarsOf(GetMainForm());
    if (toolbars == nullptr) return;
    TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    if (form == nullptr) {
        // One at a time: a dialog closed before is freed now.
        auto made = std::make_unique<TCustomizeToolbarsForm>();
        form = made.get();
        toolbars->KeepCustomizeToolbars(std::move(made));
    }
    form->Show();
    form->SetFocus();
    if (TWinControl* first = NextTabControl(*form, nullptr, true)) first->SetFocus();
}

TCustomizeToolbarsForm* OpenCustomizeToolbarsForm() {
    const TProgramToolbars* toolbars = ProgramToolbarsOf(GetMainForm());
    TCustomizeToolbarsForm* form = toolbars != nullptr ? toolbars->CustomizeToolbars() : nullptr;
    // A closed dialog is still held by the toolbars until the next one replaces it, so a finished
    // form counts as none.
    return form != nullptr && !form->Finished() ? form : nullptr;
}
