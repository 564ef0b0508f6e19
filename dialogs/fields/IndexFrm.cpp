// The Index dialog.

#include "dialogs/fields/IndexFrm.h"

#include <memory>
#include <string>

#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"

namespace {

WideString IndexArgument(const std::string& text) { return u"\"" + Utf8ToWide(text) + u"\""; }

}  // namespace

WideString BuildIndexInstruction(const TIndexOptions& options, bool columnsAllowed) {
    WideString instruction = u"INDEX";
    if (columnsAllowed && options.Columns > 0) instruction += u" \\c " + IndexArgument(std::to_string(options.Columns));
    if (options.Headings) instruction += u" \\h \"A\"";
    if (options.RunIn) instruction += u" \\r";
    else if (options.TabPageNumbers)
        instruction += u" \\e \"\t\" \\y" + Utf8ToWide(std::to_string(1 + options.Leader));
    instruction += u" \\z " + IndexArgument(std::to_string(options.Language));
    return instruction;
}

TIndexForm::TIndexForm(const TIndexOptions& options, bool columnsAllowed)
    : TStdDlgForm(300, 212), Data(options), columnsAllowed_(columnsAllowed) {
    SetCaption("Index");
    SetHelpTopic(37655);
    if (!columnsAllowed_) Data.Columns = 0;
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(TypeLbl, 10, 12, 60, 16);
    TypeLbl.SetCaption("Type:");
    place(IndentedBtn, 74, 10, 100, 18);
    IndentedBtn.SetCaption("&indented");
    place(RunInBtn, 180, 10, 100, 18);
    RunInBtn.SetCaption("&run-in");
    typeGroup_ = {&IndentedBtn, &RunInBtn};
    for (TRadioButton* button : typeGroup_) {
        button->SetGroup(&typeGroup_);
        // A choice is the button turned on; the other turning off follows.
        button->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) Manager.ControlChanged(sender);
        };
    }
    place(AlignNumChkBx, 26, 38, 264, 18);
    AlignNumChkBx.SetCaption("Right-&align page numbers");
    // Each label stands just before its control, so its key reaches it.
    place(LeaderLbl, 26, 67, 86, 16);
    LeaderLbl.SetCaption("&Tab leader:");
    place(TabLeaderCmbBx, 114, 64, 110, 21);
    place(ColLbl, 10, 99, 100, 16);
    ColLbl.SetCaption("&Columns:");
    place(ColUpDnEdt, 114, 96, 70, 21);
    place(LangLbl, 10, 131, 100, 16);
    LangLbl.SetCaption("&Language:");
    place(LangCmbBx, 114, 128, 176, 21);
    place(HChkBx, 10, 160, 280, 18);
    HChkBx.SetCaption("Index &headings");

    // The leaders in the list's order with their codes.
    const std::pair<const char*, int> leaders[] = {{"(none)", 0}, {"_____", 3}, {"..........", 1}, {"----------", 2}};
    for (const auto& [text, code] : leaders) TabLeaderCmbBx.AddItem(text, code);
    // The recent languages first, then every language; the instruction's
    // own language added under its name when missing.
    const TLangManager& languages = GetLangManager();
    for (LANGID lang : languages.History()) LangCmbBx.AddItem(languages.GetLanguageName(lang), lang);
    const TStringList& names = languages.Names();
    for (Integer i = 0; i < names.Count(); ++i)
        LangCmbBx.AddItem(names.Get(i), TLangManager::LangOfEntry(names, i));
    bool listed = false;
    for (int i = 0; i < LangCmbBx.Count() && !listed; ++i) listed = LangCmbBx.Object(i) == Data.Language;
    if (!listed) LangCmbBx.AddItem(languages.GetLanguageName(static_cast<Cardinal>(Data.Language)), Data.Language);
    for (TComboBox* box : {&TabLeaderCmbBx, &LangCmbBx}) {
        box->Style = TComboBoxStyle::csDropDownList;
        box->OnChange = [this](TComboBox& sender) { Manager.ControlChanged(sender); };
    }
    LangCmbBx.DropDownCount = 12;
    for (TCheckBox* box : {&AlignNumChkBx, &HChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };

    // 0 columns is "Auto": as many as the section has.
    ColUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    ColUpDnEdt.Min = 0;
    ColUpDnEdt.Max = 4;
    ColUpDnEdt.Increment = 1;
    ColUpDnEdt.OnParseText = [](const AnsiString& text, Integer& value) {
        if (CompareText(text, "auto") != 0) return false;
        value = 0;
        return true;
    };
    ColUpDnEdt.OnStep = [](TUpDownEdit& edit) {
        if (edit.Value() == 0) edit.SetText("Auto");
    };
    ColUpDnEdt.Loaded();
    Manager.RegisterEdit(ColUpDnEdt);
    ColUpDnEdt.OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    ColLbl.SetEnabled(columnsAllowed_);
    ColUpDnEdt.SetEnabled(columnsAllowed_);
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    SetDataToControls();
    Manager.Active = true;
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TIndexForm::GetDataFromControls(TControl* sender) {
    Manager.HoldInvalidEdits();
    // While the columns are not valid nothing else is taken.
    if (columnsAllowed_) {
        if (!ColUpDnEdt.IsValueValid()) return;
        Data.Columns = ColUpDnEdt.Value();
    }
    if (sender == &IndentedBtn) Data.RunIn = 0;
    else if (sender == &RunInBtn) Data.RunIn = 1;
    Data.TabPageNumbers = AlignNumChkBx.Checked() ? 1 : 0;
    Data.Headings = HChkBx.Checked() ? 1 : 0;
    if (sender == &TabLeaderCmbBx && TabLeaderCmbBx.ItemIndex() >= 0)
        Data.Leader = static_cast<Byte>(TabLeaderCmbBx.Object(TabLeaderCmbBx.ItemIndex()));
    if (sender == &LangCmbBx && LangCmbBx.ItemIndex() >= 0)
        Data.Language = static_cast<Integer>(LangCmbBx.Object(LangCmbBx.ItemIndex()));
}

void TIndexForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    TRadioButton& type = Data.RunIn ? RunInBtn : IndentedBtn;
    if (!type.Checked()) type.Select();
    AlignNumChkBx.SetChecked(Data.TabPageNumbers != 0);
    AlignNumChkBx.SetEnabled(!Data.RunIn);
    const bool leader = !Data.RunIn && Data.TabPageNumbers;
    LeaderLbl.SetEnabled(leader);
    TabLeaderCmbBx.SetEnabled(leader);
    int leaderRow = -1;
    for (int i = 0; i < TabLeaderCmbBx.Count(); ++i)
        if (TabLeaderCmbBx.Object(i) == Data.Leader) leaderRow = i;
    if (TabLeaderCmbBx.ItemIndex() != leaderRow) TabLeaderCmbBx.SetItemIndex(leaderRow);
    if (Manager.CanUpdateEdit(ColUpDnEdt)) {
        if (Data.Columns == 0) ColUpDnEdt.SetText("Auto");
        else ColUpDnEdt.SetValue(Data.Columns);
    }
    int langRow = -1;
    for (int i = 0; i < LangCmbBx.Count() && langRow < 0; ++i)
        if (LangCmbBx.Object(i) == Data.Language) langRow = i;
    if (LangCmbBx.ItemIndex() != langRow) LangCmbBx.SetItemIndex(langRow);
    HChkBx.SetChecked(Data.Headings != 0);
    Manager.Active = wasActive;
}

bool TIndexForm::ValidateData() { return !columnsAllowed_ || ColUpDnEdt.ReportInvalidValue(); }

void TIndexForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !ValidateData()) ModalResult = 0;
}

bool ExecuteIndexDialog(WideString& instruction, bool columnsAllowed) {
    TIndexOptions options;
    ParseIndexInstruction(instruction, options);
    auto form = std::make_unique<TIndexForm>(options, columnsAllowed);
    if (form->ShowModal() != 1) return false;
    instruction = BuildIndexInstruction(form->Data, columnsAllowed);
    return true;
}
