#include "commands/toolbars/CustomizeToolbarsForm.h"

#include <algorithm>
#include <cstdint>

#include "commands/CommandManager.h"
#include "commands/toolbars/CommandBarBand.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DialogKeys.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "shell/Main.h"

namespace {


constexpr Word AnswerYes = 6;

AnsiString OneLine(AnsiString name) {
    std::replace(name.begin(), name.end(), '\r', ' ');
    return name;
}

AnsiString BarName(int bar, Byte style) {
    if (bar == ClassicBar && style == 1) return "Classic toolbars";
    return OneLine(CommandCategoryName(bar));
}

}  // namespace

TCustomizeToolbarsForm::TCustomizeToolbarsForm() : TStdDlgForm(620, 430) {
    SetCaption("Customize Toolbars");
    TToolbarManager& manager = GetToolbarManager();
    savedBands_ = manager.Settings(0);
    savedClassic_ = manager.Settings(1);
    savedStyle_ = Options.View.ToolbarStyle;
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
    for (std::size_t i = 0; i < EnabledChkBx.size(); ++i) {
        place(EnabledChkBx[i], 10, 58 + static_cast<int>(i) * 20, 180, 20);
        EnabledChkBx[i].OnClick = [change](TCheckBox& c) { change(c); };
    }
    place(OptionsGrp, 10, 290, 190, 130);
    OptionsGrp.SetCaption("Options");
    label(BtnSizeLbl, "Button &size:", 20, 310, 80);
    place(BtnSizeCmbBx, 105, 306, 85, 21);
    BtnSizeCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (const char* size : {"Small", "Normal", "Large"}) BtnSizeCmbBx.AddItem(size);
    place(CompactChkBx, 20, 332, 175, 20);
    CompactChkBx.SetCaption("Compact button &spacing");
    place(CatNamesChkBx, 20, 352, 175, 20);
    CatNamesChkBx.SetCaption("Toolbar &banners");
    place(ExtHintsChkBx, 20, 372, 175, 20);
    ExtHintsChkBx.SetCaption("Advanced &tooltips");
    label(RowLbl, "Command &rows:", 210, 310, 100);
    place(RowCmbBx, 315, 306, 50, 21);
    RowCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (int rows = 1; rows <= 5; ++rows) RowCmbBx.AddItem(Format("%d", rows), rows);
    label(BrightnessLbl, "Icon br&ightness:", 380, 310, 100);
    place(BrightnessCmbBx, 485, 306, 50, 21);
    BrightnessCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (int b = 0; b <= 4; ++b) BrightnessCmbBx.AddItem(Format("%d", b), b);
    label(ColorLbl, "Back&ground color:", 380, 340, 100);
    place(ColorCmbBx, 485, 336, 85, 21);
    label(BarLbl, "T&oolbar:", 210, 42, 70);
    place(BarCmbBx, 285, 38, 200, 21);
    BarCmbBx.Style = TComboBoxStyle::csDropDownList;
    label(CatLbl, "Command &category:", 210, 70, 120);
    place(CatCmbBx, 335, 66, 150, 21);
    CatCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (int category = 0; category < ToolbarBarCount; ++category) {
        if ((category >= 7 && category <= 9) || category == DocumentBarIndex) continue;
        CatCmbBx.AddItem(OneLine(CommandCategoryName(category)), category);
    }
    CatCmbBx.SetItemIndex(0);
    label(CmdLbl, "Available co&mmands:", 210, 96, 180);
    place(AvailableLst, 210, 114, 170, 180);
    // An available command dragged onto the bar being customised goes where
    // it is dropped.
    AvailableLst.CanDropAt = [this](POINT screen) { return PaletteDragOver(screen) >= 0; };
    AvailableLst.OnDragEnded = [this] { PaletteDragEnded(); };
    AvailableLst.OnDropItem = [this](int index, POINT screen) {
        const int before = PaletteDropPlace(screen);
        if (index >= 0 && index < AvailableLst.Count() && before >= 0)
            InsertBarCommand(static_cast<Integer>(AvailableLst.Object(index)), before);
    };
    label(BarCmdLbl, "Commands o&n the toolbar:", 430, 96, 180);
    place(BarCommandsLst, 430, 114, 180, 180);
    place(AddBtn, 384, 140, 42, 24);
    AddBtn.SetCaption("&Put");
    AddBtn.OnClick = [this](TButton&) { AddCommand(); };
    place(RemoveBtn, 384, 170, 42, 24);
    RemoveBtn.SetCaption("Remo&ve");
    RemoveBtn.OnClick = [this](TButton&) { RemoveCommand(); };
    place(UpBtn, 384, 210, 42, 24);
    UpBtn.SetCaption("&Up");
    UpBtn.OnClick = [this](TButton&) { MoveCommand(-1); };
    place(DownBtn, 384, 240, 42, 24);
    DownBtn.SetCaption("Do&wn");
    DownBtn.OnClick = [this](TButton&) { MoveCommand(1); };
    place(DefBtn, 210, 390, 120, 25);
    DefBtn.SetCaption("Restore &Default");
    DefBtn.OnClick = [this](TButton&) { RestoreDefault(); };
    for (TCheckBox* box : {static_cast<TCheckBox*>(&BandBtn), static_cast<TCheckBox*>(&ClassicBtn), &CompactChkBx,
                           &CatNamesChkBx, &ExtHintsChkBx})
        box->OnClick = [change](TCheckBox& c) { change(c); };
    for (TComboBox* box : {&BtnSizeCmbBx, &RowCmbBx, &BrightnessCmbBx, &BarCmbBx, &CatCmbBx,
                           static_cast<TComboBox*>(&ColorCmbBx)})
        box->OnChange = [change](TComboBox& c) { change(c); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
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
}

void TCustomizeToolbarsForm::CreateParams(TCreateParams& params) {
    TStdDlgForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
}

std::vector<int> TCustomizeToolbarsForm::ListedBars() const {
    if (GetToolbarManager().ActiveSettings().Style == 1) return {ClassicBar};
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, HelpBar};
}

int TCustomizeToolbarsForm::SelectedBar() const {
    const int item = BarCmbBx.ItemIndex();
    return item < 0 ? -1 : static_cast<int>(BarCmbBx.Object(item));
}

void TCustomizeToolbarsForm::Refresh() {
    updating_ = true;
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    BandBtn.SetChecked(s.Style == 0);
    ClassicBtn.SetChecked(s.Style == 1);
    const std::vector<int> bars = ListedBars();
    for (std::size_t i = 0; i < EnabledChkBx.size(); ++i) {
        TCheckBox& box = EnabledChkBx[i];
        box.SetVisible(i < bars.size());
        if (i >= bars.size()) continue;
        const int bar = bars[i];
        box.SetCaption(BarName(bar, s.Style));
        box.SetChecked((bar == ClassicBar && s.Style == 1) || !s.IsBarDisabled(bar));
        box.SetEnabled(!(bar == ClassicBar && s.Style == 1));
    }
    const int selected = SelectedBar();
    BarCmbBx.Clear();
    for (int bar : bars) BarCmbBx.AddItem(BarName(bar, s.Style), bar);
    int item = 0;
    for (int i = 0; i < BarCmbBx.Count(); ++i)
        if (BarCmbBx.Object(i) == selected) item = i;
    BarCmbBx.SetItemIndex(item);
    BtnSizeCmbBx.SetItemIndex(s.ButtonSize);
    CompactChkBx.SetChecked(s.CompactSpacing);
    CatNamesChkBx.SetChecked(s.ShowBanners);
    ExtHintsChkBx.SetChecked(s.AdvancedTooltips);
    RowCmbBx.SetItemIndex(std::clamp<int>(s.CommandRows, 1, 5) - 1);
    BrightnessCmbBx.SetItemIndex(std::min<int>(s.IconBrightness, 4));
    ColorCmbBx.Invalidate();
    // Rows apply to the horizontal layout only.
    RowLbl.SetVisible(TCommandBarBand::Align() == 0);
    RowCmbBx.SetVisible(TCommandBarBand::Align() == 0);
    DefBtn.SetEnabled(s.Customized);
    FillCommands();
    updating_ = false;
}

void TCustomizeToolbarsForm::FillCommands() {
    const TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    const int bar = SelectedBar();
    const bool custom = bar >= 7 && bar <= 9;
    CatLbl.SetVisible(custom);
    CatCmbBx.SetVisible(custom);
    const int keptAvailable = AvailableLst.ItemIndex();
    const int keptOnBar = BarCommandsLst.ItemIndex();
    AvailableLst.Clear();
    BarCommandsLst.Clear();
    if (bar < 0) return;
    const std::vector<Integer>& onBar = s.BarCommandList(bar);
    for (Integer id : onBar) {
        if (id == 0) break;
        BarCommandsLst.AddItem(ToolbarCommandText(id), id);
    }
    const int category = custom ? static_cast<int>(CatCmbBx.Object(std::max(CatCmbBx.ItemIndex(), 0))) : bar;
    for (Integer id : CommandCategoryIds(category)) {
        if (std::find(onBar.begin(), onBar.end(), id) != onBar.end()) continue;
        if (ToolbarImages().FindImage(id) < 0 && !IsValueBoxCommand(id)) continue;
        AvailableLst.AddItem(ToolbarCommandText(id), id);
    }
    AvailableLst.AddItem(ToolbarCommandText(cmToolbarSeparator), cmToolbarSeparator);
    AvailableLst.AddItem(ToolbarCommandText(cmToolbarRowBreak), cmToolbarRowBreak);
    AvailableLst.SetItemIndex(std::min(keptAvailable, AvailableLst.Count() - 1));
    BarCommandsLst.SetItemIndex(std::min(keptOnBar, BarCommandsLst.Count() - 1));
}

void TCustomizeToolbarsForm::Changed(bool refresh) {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    s.Customized = true;
    RebuildToolbars();
    if (refresh) Refresh();
    else DefBtn.SetEnabled(s.Customized);
}

void TCustomizeToolbarsForm::AddCommand() {
    const int item = AvailableLst.ItemIndex();
    if (item < 0) return;
    const int before = BarCommandsLst.ItemIndex();
    InsertBarCommand(static_cast<Integer>(AvailableLst.Object(item)), before >= 0 ? before : INT32_MAX);
}

void TCustomizeToolbarsForm::InsertBarCommand(Integer command, int before) {
    const int bar = SelectedBar();
    if (bar < 0) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    const auto end = std::find(list.begin(), list.end(), 0);
    list.insert(before >= 0 && before < end - list.begin() ? list.begin() + before : end, command);
    // A stored width grows to take the new item.
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    Integer& width = s.BarWidths[static_cast<std::size_t>(bar)];
    if (width > 0) width = std::max(width, s.GetMinBarWidth(bar));
    Changed(true);
}

int TCustomizeToolbarsForm::PaletteDropPlace(POINT screen) const {
    const TMainForm* main = GetMainForm();
    const TCommandBar* bar = main != nullptr && main->Band() != nullptr ? main->Band()->Bar(SelectedBar()) : nullptr;
    if (bar == nullptr || !bar->Visible() || !bar->HandleAllocated()) return -1;
    return static_cast<int>(bar->DropPlaceAt(bar->ScreenToClient(screen)).Before);
}

int TCustomizeToolbarsForm::PaletteDragOver(POINT screen) {
    TMainForm* main = GetMainForm();
    TCommandBar* bar = main != nullptr && main->Band() != nullptr ? main->Band()->Bar(SelectedBar()) : nullptr;
    if (bar == nullptr || !bar->Visible() || !bar->HandleAllocated()) return -1;
    return static_cast<int>(bar->ShowDropMarker(bar->ScreenToClient(screen)).Before);
}

void TCustomizeToolbarsForm::PaletteDragEnded() {
    TMainForm* main = GetMainForm();
    if (TCommandBar* bar = main != nullptr && main->Band() != nullptr ? main->Band()->Bar(SelectedBar()) : nullptr)
        bar->HideDropMarker();
}

void TCustomizeToolbarsForm::RemoveCommand() {
    const int bar = SelectedBar();
    const int item = BarCommandsLst.ItemIndex();
    if (bar < 0 || item < 0) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    if (item < static_cast<int>(list.size())) list.erase(list.begin() + item);
    Changed(true);
}

void TCustomizeToolbarsForm::MoveCommand(int step) {
    const int bar = SelectedBar();
    const int item = BarCommandsLst.ItemIndex();
    if (bar < 0 || item < 0 || item + step < 0 || item + step >= BarCommandsLst.Count()) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    std::swap(list[static_cast<std::size_t>(item)], list[static_cast<std::size_t>(item + step)]);
    BarCommandsLst.SetItemIndex(item + step);
    Changed(true);
}

void TCustomizeToolbarsForm::SelectBar(int bar) {
    for (int i = 0; i < BarCmbBx.Count(); ++i) {
        if (BarCmbBx.Object(i) != bar) continue;
        if (BarCmbBx.ItemIndex() == i) return;
        BarCmbBx.SetItemIndex(i);
        updating_ = true;
        FillCommands();
        updating_ = false;
        RebuildToolbars();
        return;
    }
}

bool TCustomizeToolbarsForm::MoveBarCommand(int from, int to) {
    const int bar = SelectedBar();
    if (bar < 0 || from < 0 || to == from || to == from + 1) return false;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    const int end = static_cast<int>(std::find(list.begin(), list.end(), 0) - list.begin());
    if (from >= end || to < 0 || to > end) return false;
    const Integer command = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + (to > from ? to - 1 : to), command);
    Changed(true);
    return true;
}

void TCustomizeToolbarsForm::BarResized(int bar, Integer width) {
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    if (bar < 0 || bar >= ToolbarBarCount) return;
    s.BarWidths[static_cast<std::size_t>(bar)] = width == s.DefaultBarWidth(bar) ? 0 : width;
    Changed(false);
}

void TCustomizeToolbarsForm::RemoveBarCommand(int from) {
    const int bar = SelectedBar();
    if (bar < 0 || from < 0) return;
    std::vector<Integer>& list = GetToolbarManager().ActiveSettings().EditBarCommands(bar);
    if (from >= static_cast<int>(std::find(list.begin(), list.end(), 0) - list.begin())) return;
    list.erase(list.begin() + from);
    Changed(true);
}

void TCustomizeToolbarsForm::RestoreDefault() {
    if (ShowMessageDlg("Do you want to restore the original toolbar settings of Quorvane?", mtConfirmation,
                       mbYes | mbNo) != AnswerYes)
        return;
    GetToolbarManager().ActiveSettings().Reset();
    RebuildToolbars();
    Refresh();
}

void TCustomizeToolbarsForm::ControlChange(TControl& sender) {
    if (updating_) return;
    TToolbarSettings& s = GetToolbarManager().ActiveSettings();
    if (&sender == &BandBtn || &sender == &ClassicBtn) {
        const Byte style = ClassicBtn.Checked() ? 1 : 0;
        if (style == Options.View.ToolbarStyle) return;
        Options.View.ToolbarStyle = style;
        RebuildToolbars();
        Refresh();
        return;
    }
    if (&sender == &ColorCmbBx) {
        // The palette wrote the colour and rebuilt the bars itself.
        DefBtn.SetEnabled(s.Customized);
        return;
    }
    if (&sender == &BarCmbBx || &sender == &CatCmbBx) {
        updating_ = true;
        FillCommands();
        updating_ = false;
        return;
    }
    const std::vector<int> bars = ListedBars();
    for (std::size_t i = 0; i < bars.size() && i < EnabledChkBx.size(); ++i) {
        if (&sender != &EnabledChkBx[i]) continue;
        const bool shown = EnabledChkBx[i].Checked();
        if (shown == s.IsBarDisabled(bars[i])) {
            s.SetBarDisabled(bars[i], !shown);
            Changed(false);
        }
        return;
    }
    if (&sender == &BtnSizeCmbBx) s.ButtonSize = static_cast<Byte>(std::max(BtnSizeCmbBx.ItemIndex(), 0));
    else if (&sender == &CompactChkBx) s.CompactSpacing = CompactChkBx.Checked();
    else if (&sender == &CatNamesChkBx) s.ShowBanners = CatNamesChkBx.Checked();
    else if (&sender == &ExtHintsChkBx) s.AdvancedTooltips = ExtHintsChkBx.Checked();
    else if (&sender == &RowCmbBx && RowCmbBx.ItemIndex() >= 0) s.CommandRows = static_cast<Byte>(RowCmbBx.ItemIndex() + 1);
    else if (&sender == &BrightnessCmbBx && BrightnessCmbBx.ItemIndex() >= 0)
        s.IconBrightness = static_cast<Byte>(BrightnessCmbBx.ItemIndex());
    else return;
    Changed(false);
}

void TCustomizeToolbarsForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // Shown modeless: the result the button gave is acted on here.
    const int result = ModalResult;
    ModalResult = 0;
    if (result == 1) {
        Finish(true);
        Hide();
    } else if (result == IDCANCEL) {
        Close();
    }
}

void TCustomizeToolbarsForm::SetVisible(bool visible) {
    const bool handBack = !visible && Visible();
    TStdDlgForm::SetVisible(visible);
    if (!handBack) return;
    if (TMainForm* main = GetMainForm(); main != nullptr && main->HandleAllocated()) SetActiveWindow(main->Handle());
    if (TDoc* doc = GetCommandTargetDoc()) doc->ActivateWindow();
}

void TCustomizeToolbarsForm::Finish(bool accepted) {
    if (finished_) return;
    finished_ = true;
    TToolbarManager& manager = GetToolbarManager();
    GetCommandManager().CustomizingToolbars = false;
    if (!accepted) {
        manager.Settings(0) = savedBands_;
        manager.Settings(1) = savedClassic_;
        Options.View.ToolbarStyle = savedStyle_;
    }
    manager.StoreToOptions();
    RebuildToolbars();
}

void RebuildToolbars() {
    TMainForm* main = GetMainForm();
    if (main == nullptr || main->Band() == nullptr) return;
    main->Band()->RebuildBars();
    // Built again with the new buttons when next shown.
    main->FreeFloatingToolbar();
    main->ArrangeControls();
    main->UpdateUI();
    main->Band()->Invalidate();
    // While customising, the bar being customised is dropped out (its
    // overflow and its banner shown), the others not.
    const TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    for (int i = 0; i < ToolbarBarCount; ++i) {
        TCommandBar* bar = main->Band()->Bar(i);
        if (bar == nullptr) continue;
        if (form != nullptr && form->SelectedBar() == i && bar->Visible()) bar->Expand();
        else bar->Collapse();
    }
}

void OpenCustomizeToolbarsDialog() {
    TMainForm* main = GetMainForm();
    if (main == nullptr) return;
    TCustomizeToolbarsForm* form = OpenCustomizeToolbarsForm();
    if (form == nullptr) {
        // One at a time: a dialog closed before is freed now.
        auto made = std::make_unique<TCustomizeToolbarsForm>();
        form = made.get();
        main->KeepCustomizeToolbars(std::move(made));
    }
    form->Show();
    form->SetFocus();
    if (TWinControl* first = NextTabControl(*form, nullptr, true)) first->SetFocus();
}

TCustomizeToolbarsForm* OpenCustomizeToolbarsForm() {
    TMainForm* main = GetMainForm();
    TCustomizeToolbarsForm* form = main != nullptr ? main->CustomizeToolbars() : nullptr;
    return form != nullptr && !form->Finished() ? form : nullptr;
}
