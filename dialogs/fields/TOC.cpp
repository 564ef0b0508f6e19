// The Table Of Contents dialog.

#include "dialogs/fields/TOC.h"

#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The leader stored when the styles of a template disagree: no row.
constexpr signed char kMixedLeader = -1;

}  // namespace

TTOCForm::TTOCForm(const TGenerateTOC_Options& options) : TStdDlgForm(300, 214), Data(options) {
    SetCaption("Table Of Contents");
    SetHelpTopic(8200);
    const auto place = [](TWinControl& c, int x, int y, int w, int h, TWinControl& parent) {
        c.SetParent(&parent);
        c.SetBounds(ScaleDesign(x), ScaleDesign(y), ScaleDesign(w), ScaleDesign(h));
    };
    place(ShowTitleChkBx, 10, 12, 100, 18, *this);
    ShowTitleChkBx.SetCaption("Show titl&e:");
    place(TitleEdt, 114, 10, 176, 21, *this);
    place(PageNumChkBx, 10, 42, 280, 18, *this);
    PageNumChkBx.SetCaption("Show page &numbers");
    place(RightAlignChkBx, 26, 66, 264, 18, *this);
    RightAlignChkBx.SetCaption("&Right align page numbers");
    // Each label stands just before its control, so its key reaches it.
    place(LeaderLbl, 26, 95, 86, 16, *this);
    LeaderLbl.SetCaption("&Tab leader:");
    place(LeaderCmbBx, 114, 92, 110, 21, *this);
    place(LevelLbl, 10, 127, 100, 16, *this);
    LevelLbl.SetCaption("Show &levels:");
    place(LevelUpDnEdt, 114, 124, 60, 21, *this);
    place(FormatLbl, 10, 159, 100, 16, *this);
    FormatLbl.SetCaption("Use &formats from:");
    place(FormatCmbBx, 114, 156, 176, 21, *this);

    for (const char* leader : {"(none)", ".......", "-------", "____"}) LeaderCmbBx.AddItem(leader);
    // The formats come from this document, or from the template named in
    // the options (the table's line styles of that template).
    FormatCmbBx.AddItem("This document");
    if (!Data.Template.empty()) FormatCmbBx.AddItem(Data.Template);
    for (TComboBox* box : {&LeaderCmbBx, &FormatCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    for (TCheckBox* box : {&ShowTitleChkBx, &PageNumChkBx, &RightAlignChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    TitleEdt.SetWideText(Data.Title);
    TitleEdt.OnChange = [this](TEdit& sender) { Manager.ControlChanged(sender); };
    LevelUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    LevelUpDnEdt.Min = 1;
    LevelUpDnEdt.Max = 9;
    LevelUpDnEdt.Increment = 1;
    LevelUpDnEdt.Loaded();
    Manager.RegisterEdit(LevelUpDnEdt);
    LevelUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    LevelUpDnEdt.RangeCheck = false;
    SetDataToControls();
    LevelUpDnEdt.RangeCheck = true;
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TTOCForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // While the levels are not valid nothing else is taken.
    if (!LevelUpDnEdt.IsValueValid()) return;
    Data.Levels = LevelUpDnEdt.Value();
    Data.ShowTitle = ShowTitleChkBx.Checked();
    if (sender == &TitleEdt) Data.Title = TitleEdt.WideText();
    Data.PageNum = PageNumChkBx.Checked();
    Data.RightAlign = RightAlignChkBx.Checked();
    if (sender == &LeaderCmbBx && LeaderCmbBx.ItemIndex() >= 0)
        Data.TabLeader = static_cast<signed char>(LeaderCmbBx.ItemIndex());
    if (sender == &FormatCmbBx && FormatCmbBx.ItemIndex() >= 0)
        Data.Template = FormatCmbBx.ItemIndex() == 0 ? AnsiString() : FormatCmbBx.Item(FormatCmbBx.ItemIndex());
}

void TTOCForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    ShowTitleChkBx.SetChecked(Data.ShowTitle);
    TitleEdt.SetEnabled(Data.ShowTitle);
    PageNumChkBx.SetChecked(Data.PageNum);
    RightAlignChkBx.SetChecked(Data.RightAlign);
    RightAlignChkBx.SetEnabled(Data.PageNum);
    const bool leader = Data.PageNum && Data.RightAlign;
    LeaderLbl.SetEnabled(leader);
    LeaderCmbBx.SetEnabled(leader);
    const int leaderRow = Data.TabLeader == kMixedLeader ? -1 : Data.TabLeader;
    if (LeaderCmbBx.ItemIndex() != leaderRow) LeaderCmbBx.SetItemIndex(leaderRow);
    if (Manager.CanUpdateEdit(LevelUpDnEdt)) LevelUpDnEdt.SetValue(Data.Levels);
    const int formatRow = Data.Template.empty() ? 0 : 1;
    if (FormatCmbBx.ItemIndex() != formatRow) FormatCmbBx.SetItemIndex(formatRow);
    Manager.Active = wasActive;
}

bool TTOCForm::ValidateData() { return LevelUpDnEdt.ReportInvalidValue(); }

void TTOCForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteTOCDialog() {
    TGenerateTOC_Options options = Options.Internal.Toc;
    if (options.Levels < 1 || options.Levels > 9) options.Levels = 3;
    auto form = std::make_unique<TTOCForm>(options);
    if (form->ShowModal() != 1) return false;
    Options.Internal.Toc = form->Data;
    return true;
}
