// The Page Settings dialog.

#include "dialogs/pages/PageFrmt.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "dialogs/pages/LineNum.h"
#include "document/layout/printing/DocPrint.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/tables/PaperSizes.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/StringList.h"

namespace {

// Limits for both page width and page height, in twips: 1 inch and 22 inches.
constexpr Integer kMinPageSide = 1440;
constexpr Integer kMaxPageSide = 31680;
// Serves both as the index into the table of optional messages and as the number handed to the
// message dialog, so the two have to stay in step.
constexpr int kPrintableAreaMessage = 23;
// CheckMargins tells three outcomes apart: Yes, No, and everything else, which only returns to the
// dialog.
constexpr Word kPageAnswerYes = 6;
constexpr Word kPageAnswerNo = 7;

// The tab page shown when the dialog last closed.
int lastPageSettingsPage = 0;

// A page record whose only purpose is to be drawn as an orientation
// picture.
TPageParams OrientationPicture(bool landscape) {
    // A record stores its width and height as already turned, so a landscape picture needs the
    // sides swapped as well as the flag set.
    TPageParams p;
    InitPageParams(p);
    p.Landscape = landscape ? 1 : 0;
    if (landscape) std::swap(p.PageWidth, p.PageHeight);
    return p;
}

}  // namespace

// One slot shared by every run of the dialog while the program lives, so settings copied in one
// run can be pasted in a later one. It stays empty until the first Copy.
std::optional<TPageParams>& CopiedPageSettings() {
    static std::optional<TPageParams> copied;
    return copied;
}

// Builds the dialog on a private copy of the record. The paper list and the edits must be ready
// before SetDataToControls fills them, and the manager becomes active only after that, so the
// initial values do not count as user changes.
TPageFormatForm::TPageFormatForm(const TPageParams& params, const TStrings& applyToChoices, Byte applyTo,
                                 TMakeDefaultPageSettings makeDefault)
    : TStdDlgForm(470, 300), Data(params), makeDefault_(std::move(makeDefault)) {
    SetCaption("Page Settings");
    SetHelpTopic(4000);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    place(Pages, *this, 8, 8, 290, 252);
    MarginsPage.SetCaption("  Margins  ");
    FormatPage.SetCaption("  Page Format  ");
    LayoutPage.SetCaption("  Layout  ");
    // The order of these calls fixes the tab indexes: CheckMargins opens page 0 to show the
    // margins, and the remembered tab is limited to 0 through 2.
    Pages.AddPage(MarginsPage);
    Pages.AddPage(FormatPage);
    Pages.AddPage(LayoutPage);

    // Each label stands just before its control, so its key reaches it.
    const auto row = [&](TLabel& label, const char* caption, TWinControl& control, TWinControl& parent, int x, int y) {
        place(label, parent, x, y + 3, 80, 16);
        label.SetCaption(caption);
        place(control, parent, x + 84, y, 100, 21);
    };
    row(TopMarginLbl, "&Top:", TopMarginUpDnEdt, MarginsPage, 10, 12);
    row(BottomMarginLbl, "&Bottom:", BottomMarginUpDnEdt, MarginsPage, 10, 40);
    row(LeftMarginLbl, "&Left:", LeftMarginUpDnEdt, MarginsPage, 10, 68);
    row(RightMarginLbl, "&Right:", RightMarginUpDnEdt, MarginsPage, 10, 96);
    place(MirrorMarginChkBx, MarginsPage, 10, 126, 200, 18);
    MirrorMarginChkBx.SetCaption("&Mirror margins");
    place(FromEdgeGrpBx, MarginsPage, 6, 150, 272, 70);
    FromEdgeGrpBx.SetCaption("From edge");
    row(HeadMargLbl, "&Header:", HeadMargUpDnEdt, FromEdgeGrpBx, 8, 16);
    row(FootMargLbl, "&Footer:", FootMargUpDnEdt, FromEdgeGrpBx, 8, 42);

    place(PredefPageInfoLbl, FormatPage, 10, 12, 200, 16);
    PredefPageInfoLbl.SetCaption("Paper &format:");
    place(PredefPageInfoCmbBx, FormatPage, 10, 30, 268, 21);
    PredefPageInfoCmbBx.Style = TComboBoxStyle::csDropDownList;
    PredefPageInfoCmbBx.DropDownCount = 11;
    row(PageWidthLbl, "&Width:", PageWidthUpDnEdt, FormatPage, 10, 62);
    row(PageHeightLbl, "&Height:", PageHeightUpDnEdt, FormatPage, 10, 90);
    place(OrientationGrpBx, FormatPage, 6, 122, 272, 96);
    OrientationGrpBx.SetCaption("Page orientation");
    place(PortraitRadBtn, OrientationGrpBx, 10, 22, 110, 18);
    PortraitRadBtn.SetCaption("&Portrait");
    place(LandscapeRadBtn, OrientationGrpBx, 10, 50, 110, 18);
    LandscapeRadBtn.SetCaption("&Landscape");
    place(PortraitImg, OrientationGrpBx, 160, 16, 60, 74);
    place(LandscapeImg, OrientationGrpBx, 150, 16, 80, 74);
    // Both pictures are drawn once here; SetDataToControls later just shows one and hides the
    // other.
    PortraitImg.Show(OrientationPicture(false));
    LandscapeImg.Show(OrientationPicture(true));
    orientationGroup_ = {&PortraitRadBtn, &LandscapeRadBtn};
    for (TRadioButton* button : orientationGroup_) {
        button->SetGroup(&orientationGroup_);
        // Choosing one button also turns the other off, so only the button that ends up checked is
        // acted on.
        button->OnClick = [this](TCheckBox& sender) {
            if (sender.Checked()) OrientationClicked();
        };
    }

    place(HeadFootGrpBx, LayoutPage, 6, 8, 272, 70);
    HeadFootGrpBx.SetCaption("Headers and footers");
    place(DifferHeadFootChkBx, HeadFootGrpBx, 10, 20, 250, 18);
    DifferHeadFootChkBx.SetCaption("Different &odd and even");
    place(DifferFirstPageChkBx, HeadFootGrpBx, 10, 44, 250, 18);
    DifferFirstPageChkBx.SetCaption("Different &first page");
    place(SuppressEndnotesChkBx, LayoutPage, 16, 90, 250, 18);
    SuppressEndnotesChkBx.SetCaption("&Suppress endnotes");
    place(LineNumBtn, LayoutPage, 16, 122, 110, 23);
    LineNumBtn.SetCaption("Line &Numbers...");
    // The nested dialog gets just the line-numbering fields, and its OK changes only Data. The
    // caller's record still waits for the OK of this dialog. No control here shows these fields,
    // so nothing needs refreshing.
    LineNumBtn.OnClick = [this](TButton&) {
        TLineNumbering numbering = TLineNumbering::Of(Data);
        if (ExecuteLineNumbersDialog(numbering)) numbering.StoreIn(Data);
    };

    place(PreviewGrpBx, *this, 306, 8, 156, 196);
    PreviewGrpBx.SetCaption("Preview");
    place(PreviewImg, PreviewGrpBx, 8, 18, 140, 170);
    place(ApplyToLbl, *this, 306, 212, 156, 16);
    ApplyToLbl.SetCaption("&Apply to:");
    place(ApplyToCmbBx, *this, 306, 230, 156, 21);
    ApplyToCmbBx.Style = TComboBoxStyle::csDropDownList;
    for (Integer i = 0; i < applyToChoices.Count(); ++i)
        ApplyToCmbBx.AddItem(applyToChoices.Get(i), reinterpret_cast<std::intptr_t>(applyToChoices.GetObject(i)));
    // The first row is the fallback when the proposed code is not among the choices.
    int applyRow = 0;
    for (int i = 0; i < ApplyToCmbBx.Count(); ++i)
        if (ApplyToCmbBx.Object(i) == applyTo) applyRow = i;
    if (ApplyToCmbBx.Count() > 0) ApplyToCmbBx.SetItemIndex(applyRow);
    // The preview depends on the scope as well as on the settings, so it is redrawn when the scope
    // changes.
    ApplyToCmbBx.OnChange = [this](TComboBox&) { PreviewImg.Show(Data, ApplyTo()); };

    place(DefaultBtn, *this, 8, 270, 74, 22);
    DefaultBtn.SetCaption("&Default...");
    // The button is visible only when a callback was supplied, which is why its click handler
    // calls it without a test.
    DefaultBtn.SetVisible(static_cast<bool>(makeDefault_));
    DefaultBtn.OnClick = [this](TButton&) {
        if (Manager.ValidateEdits()) makeDefault_(Data);
    };
    place(CopyBtn, *this, 88, 270, 74, 22);
    CopyBtn.SetCaption("Copy");
    // Invalid edits stop the copy, since Data would still hold the older value of such a field.
    // The refresh afterwards is what enables Paste.
    CopyBtn.OnClick = [this](TButton&) {
        if (!Manager.ValidateEdits()) return;
        CopiedPageSettings() = Data;
        SetDataToControls();
    };
    place(PasteBtn, *this, 168, 270, 74, 22);
    PasteBtn.SetCaption("Paste");
    // Replaces the whole record, including the line numbering set through the nested dialog. Held
    // edits are released first; otherwise they would keep their invalid text and not show the
    // pasted values.
    PasteBtn.OnClick = [this](TButton&) {
        if (!CopiedPageSettings()) return;
        Data = *CopiedPageSettings();
        ReleaseAllEdits();
        SetDataToControls();
    };

    // Filled before the change handler is attached, so building the list cannot be mistaken for
    // choosing a paper.
    FillPaperList(false);
    PredefPageInfoCmbBx.OnChange = [this](TComboBox&) { PaperChosen(); };

    AnsiString suffix;
    GetUnitSuffix(suffix);
    // The setup common to the eight length edits. The upper limits of the margins and distances
    // are missing here because they depend on the page size and are set by SetDataToControls.
    for (TUpDownEdit* edit : {&TopMarginUpDnEdt, &BottomMarginUpDnEdt, &LeftMarginUpDnEdt, &RightMarginUpDnEdt,
                              &HeadMargUpDnEdt, &FootMargUpDnEdt, &PageWidthUpDnEdt, &PageHeightUpDnEdt}) {
        edit->SetNrOfDigitsAfterSeparator(2);
        edit->SetTailString(suffix);
        edit->Min = 0;
        // In hundredths of the display unit, so one step is 0.10.
        edit->Increment = 10;
        edit->Loaded();
        Manager.RegisterEdit(*edit);
        edit->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
    }
    // Must follow the loop, which sets the minimum of every length edit to 0.
    PageWidthUpDnEdt.Min = PageHeightUpDnEdt.Min = TwipsToUnitHundredths(kMinPageSide);
    PageWidthUpDnEdt.Max = PageHeightUpDnEdt.Max = TwipsToUnitHundredths(kMaxPageSide);
    for (TCheckBox* box : {&MirrorMarginChkBx, &DifferHeadFootChkBx, &DifferFirstPageChkBx, &SuppressEndnotesChkBx})
        box->OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
    Manager.OnGetDataFromControls = [this](TControl* sender) { GetDataFromControls(sender); };
    Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetDataToControls(); };
    // The first showing keeps values outside the ranges; OK reports them.
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = false;
    SetDataToControls();
    for (TValidationEdit* e : Manager.Edits()) e->RangeCheck = true;
    Manager.Active = true;
    // The remembered index can come from SetPageSettingsPage, which stores it unchecked, so it is
    // limited here to the three existing tabs.
    Pages.SetActivePageIndex(std::clamp(lastPageSettingsPage, 0, 2));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// Without a selected row, as with an empty list of choices, the scope is the whole document.
Byte TPageFormatForm::ApplyTo() const {
    const int row = ApplyToCmbBx.ItemIndex();
    return row >= 0 ? static_cast<Byte>(ApplyToCmbBx.Object(row)) : Byte(atWholeDocument);
}

// Each row number equals its index in the paper table, with "custom" last at CustomPageIndex.
// SetDataToControls relies on this when it selects a row by table index. Clearing drops the
// selection, so the caller has to set it again.
void TPageFormatForm::FillPaperList(bool withCustom) {
    PredefPageInfoCmbBx.Clear();
    for (Integer i = 0; i < CustomPageIndex; ++i) {
        AnsiString name;
        GetPaperSizeName(i, false, name);
        PredefPageInfoCmbBx.AddItem(name, i);
    }
    if (withCustom) PredefPageInfoCmbBx.AddItem("custom", CustomPageIndex);
}

// Called after code has computed a new page size. A size edit still held for invalid text would be
// skipped by SetDataToControls and go on showing the old input.
void TPageFormatForm::ReleaseSizeEdits() {
    Manager.ReleaseHeldEdit(PageWidthUpDnEdt);
    Manager.ReleaseHeldEdit(PageHeightUpDnEdt);
}

void TPageFormatForm::ReleaseAllEdits() {
    for (TValidationEdit* e : Manager.Edits()) Manager.ReleaseHeldEdit(*e);
}

// Reads the edits and check boxes whichever control changed. Paper and orientation are absent
// because their own handlers write them to Data.
void TPageFormatForm::GetDataFromControls(TControl*) {
    Manager.HoldInvalidEdits();
    // A length is taken only when its edit shows another value than the
    // field's, so the rounding of the unit never moves a length that was
    // not edited.
    const auto length = [&](TUpDownEdit& edit, Integer& field) {
        // For example, a margin of 1000 twips shows as 1.76 cm, which converts back to about 998.
        // Comparing the displayed values first keeps the stored 1000.
        if (Manager.HasEditValue(edit) && edit.IsValueValid() && edit.Value() != TwipsToUnitHundredths(field))
            field = UnitHundredthsToTwips(edit.Value());
    };
    length(TopMarginUpDnEdt, Data.TopMargin);
    length(BottomMarginUpDnEdt, Data.BottomMargin);
    length(LeftMarginUpDnEdt, Data.LeftMargin);
    length(RightMarginUpDnEdt, Data.RightMargin);
    length(HeadMargUpDnEdt, Data.HeaderDistance);
    length(FootMargUpDnEdt, Data.FooterDistance);
    length(PageWidthUpDnEdt, Data.PageWidth);
    length(PageHeightUpDnEdt, Data.PageHeight);
    Data.MirrorMargins = MirrorMarginChkBx.Checked() ? 1 : 0;
    Data.DifferentOddEven = DifferHeadFootChkBx.Checked() ? 1 : 0;
    Data.DifferentFirstPage = DifferFirstPageChkBx.Checked() ? 1 : 0;
    Data.NoEndnotes = SuppressEndnotesChkBx.Checked() ? 1 : 0;
}

// Applies the chosen paper while keeping the current orientation. Selections made by
// SetDataToControls itself are ignored, because the manager is inactive then.
void TPageFormatForm::PaperChosen() {
    if (!Manager.Active) return;
    const int row = PredefPageInfoCmbBx.ItemIndex();
    if (row < 0) return;
    const Integer index = static_cast<Integer>(PredefPageInfoCmbBx.Object(row));
    // The "custom" row has no table entry, so choosing it leaves the size as it is.
    if (index < CustomPageIndex) {
        const TPredefinedPageInfo& paper = PredefinedPages[index];
        const bool landscape = Data.Landscape != 0;
        // On a landscape page the sides trade places: a paper of 12240 by 15840 twips gives a page
        // 15840 wide and 12240 high.
        Data.PageWidth = landscape ? paper.Height : paper.Width;
        Data.PageHeight = landscape ? paper.Width : paper.Height;
    }
    ReleaseSizeEdits();
    SetDataToControls();
}

// Turns the page when the chosen orientation differs from the stored one. The margins stay with
// their sides and are not rotated.
void TPageFormatForm::OrientationClicked() {
    if (!Manager.Active) return;
    const bool landscape = LandscapeRadBtn.Checked();
    if (landscape == (Data.Landscape != 0)) return;
    // The sides are swapped only when the shape contradicts the choice. A page typed in as 15840
    // wide and 12240 high already looks landscape, so clicking Landscape just sets the flag.
    if ((landscape && Data.PageWidth < Data.PageHeight) || (!landscape && Data.PageHeight < Data.PageWidth))
        std::swap(Data.PageWidth, Data.PageHeight);
    Data.Landscape = landscape ? 1 : 0;
    ReleaseSizeEdits();
    SetDataToControls();
}

// Brings every control into line with Data, including limits, captions, pictures and the preview.
// The manager is switched off meanwhile so these writes do not come back as user changes, then
// returned to its former state.
void TPageFormatForm::SetDataToControls() {
    const bool wasActive = Manager.Active;
    Manager.Active = false;
    // Room left for a single margin once the minimum text extent is taken off, not below 0. The
    // limits are set before the values are shown. Two opposite margins can each fit and still be
    // too large together, which CheckMargins tests.
    const Integer heightRoom = TwipsToUnitHundredths(std::max<Integer>(0, Data.PageHeight - MinTextExtent));
    const Integer widthRoom = TwipsToUnitHundredths(std::max<Integer>(0, Data.PageWidth - MinTextExtent));
    for (TUpDownEdit* edit : {&TopMarginUpDnEdt, &BottomMarginUpDnEdt, &HeadMargUpDnEdt, &FootMargUpDnEdt})
        edit->Max = heightRoom;
    LeftMarginUpDnEdt.Max = RightMarginUpDnEdt.Max = widthRoom;

    // With mirrored margins the same two fields mean inside and outside instead of left and right,
    // so only the labels change.
    const bool mirrored = Data.MirrorMargins != 0;
    MirrorMarginChkBx.SetChecked(mirrored);
    LeftMarginLbl.SetCaption(mirrored ? "I&nside:" : "&Left:");
    RightMarginLbl.SetCaption(mirrored ? "&Outside:" : "&Right:");

    const auto show = [&](TUpDownEdit& edit, Integer twips) {
        // Held edits keep the user's text; code that must overwrite them releases them beforehand.
        if (Manager.CanUpdateEdit(edit)) edit.SetValue(TwipsToUnitHundredths(twips));
    };
    show(TopMarginUpDnEdt, Data.TopMargin);
    show(BottomMarginUpDnEdt, Data.BottomMargin);
    show(LeftMarginUpDnEdt, Data.LeftMargin);
    show(RightMarginUpDnEdt, Data.RightMargin);
    show(HeadMargUpDnEdt, Data.HeaderDistance);
    show(FootMargUpDnEdt, Data.FooterDistance);
    show(PageWidthUpDnEdt, Data.PageWidth);
    show(PageHeightUpDnEdt, Data.PageHeight);

    const bool landscape = Data.Landscape != 0;
    TRadioButton& orientation = landscape ? LandscapeRadBtn : PortraitRadBtn;
    if (!orientation.Checked()) orientation.Select();
    PortraitImg.SetVisible(!landscape);
    LandscapeImg.SetVisible(landscape);

    // A size the table lacks shows as a 36th item, "custom".
    const Integer paper = FindPaperSize(Data.PageWidth, Data.PageHeight);
    const bool custom = paper == CustomPageIndex;
    // A count above CustomPageIndex means the list currently has its "custom" row. It is rebuilt
    // only when that row has to appear or go, and the row is selected afterwards because
    // rebuilding clears the selection.
    if (custom != (PredefPageInfoCmbBx.Count() > CustomPageIndex)) FillPaperList(custom);
    if (PredefPageInfoCmbBx.ItemIndex() != paper) PredefPageInfoCmbBx.SetItemIndex(paper);

    DifferHeadFootChkBx.SetChecked(Data.DifferentOddEven != 0);
    DifferFirstPageChkBx.SetChecked(Data.DifferentFirstPage != 0);
    SuppressEndnotesChkBx.SetChecked(Data.NoEndnotes != 0);
    PasteBtn.SetEnabled(CopiedPageSettings().has_value());
    PreviewImg.Show(Data, ApplyTo());
    Manager.Active = wasActive;
}

// Decides whether OK may close the dialog. Invalid edits come first, because the later tests read
// Data; then come the margins that leave too little text area, which are refused; last comes the
// printer's minimum, which the user may override.
bool TPageFormatForm::CheckMargins() {
    if (!Manager.ValidateEdits()) return false;
    if (Data.PageWidth < Data.LeftMargin + Data.RightMargin + MinTextExtent) {
        ShowErrorMessage("The left/right margins are too large for the page width.");
        return false;
    }
    if (Data.PageHeight < Data.TopMargin + Data.BottomMargin + MinTextExtent) {
        ShowErrorMessage("The top/bottom margins are too large for the page height.");
        return false;
    }
    // Without this callback there are no printer limits to compare with, and the margins are
    // accepted as they stand.
    if (!GetPrintableArea) return true;
    const TPrintableArea area = GetPrintableArea(Data);
    const RECT& min = area.MinMargins;
    // Header and footer distances count only when the document has headers or footers; otherwise a
    // small distance there raises no question.
    const bool outside = Data.LeftMargin < min.left || Data.TopMargin < min.top || Data.RightMargin < min.right ||
                         Data.BottomMargin < min.bottom ||
                         (area.HeadersOrFooters && (Data.HeaderDistance < min.top || Data.FooterDistance < min.bottom));
    if (!outside) return true;
    Pages.SetActivePageIndex(0);
    const Word answer =
        ShowOptionalMessageDlg(OptionalMessageTable[kPrintableAreaMessage].Text, mtWarning, kPrintableAreaMessage);
    // No accepts the margins as entered and lets the dialog close.
    if (answer == kPageAnswerNo) return true;
    // Yes raises only the values below the minimum: with a minimum of 250, a left margin of 200
    // becomes 250 and one of 1440 stays. The dialog remains open to show the result, and the next
    // OK runs all the checks again, since larger margins may no longer fit the page.
    if (answer == kPageAnswerYes) {
        Data.LeftMargin = std::max<Integer>(Data.LeftMargin, min.left);
        Data.TopMargin = std::max<Integer>(Data.TopMargin, min.top);
        Data.RightMargin = std::max<Integer>(Data.RightMargin, min.right);
        Data.BottomMargin = std::max<Integer>(Data.BottomMargin, min.bottom);
        if (area.HeadersOrFooters) {
            Data.HeaderDistance = std::max<Integer>(Data.HeaderDistance, min.top);
            Data.FooterDistance = std::max<Integer>(Data.FooterDistance, min.bottom);
        }
        ReleaseAllEdits();
        SetDataToControls();
    }
    return false;
}

// The base class records the answer first. Resetting ModalResult to 0 keeps the dialog open after
// a failed check, and answers other than OK skip the checks.
void TPageFormatForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult == 1 && !CheckMargins()) ModalResult = 0;
}

// Selects the tab the next run opens on; a dialog already open is not affected.
void SetPageSettingsPage(int page) {
    lastPageSettingsPage = page;
}

// Runs the dialog and writes params and applyTo only on OK. With sectionOnly the scope is fixed to
// this section: it is the single choice, and the list is disabled.
bool ExecutePageSettingsDialog(TDoc& doc, TPageParams& params, Byte& applyTo,
                               const TMakeDefaultPageSettings& makeDefault, bool sectionOnly) {
    TStringList choices;
    Byte proposed = 255;
    if (sectionOnly) {
        proposed = atThisSection;
        // The scope code travels in the object slot as a pointer-sized integer, and the form casts
        // it back when filling its list.
        choices.AddObject(ApplyToCaption(atThisSection), reinterpret_cast<void*>(std::intptr_t(atThisSection)));
    } else {
        doc.GetApplyToChoices(0, choices, proposed);
    }
    // The dialog never proposes the selected text: page settings reach
    // whole sections.
    if (proposed == atSelectedText) proposed = atWholeDocument;
    auto form = std::make_unique<TPageFormatForm>(params, choices, proposed, makeDefault);
    form->ApplyToCmbBx.SetEnabled(!sectionOnly);
    // Captures the document by reference, which works because the form is destroyed before this
    // function returns.
    form->GetPrintableArea = [&doc](const TPageParams& p) {
        TPrintableArea area;
        area.MinMargins = GetPrinterMinMargins(AnsiString(), p.PageWidth, p.PageHeight, p.Landscape);
        // One page with a header or footer box is enough, wherever it is in the document, even if
        // the settings will apply to a single section.
        for (const TPage* page : doc.Pages)
            if (page->HeaderBox || page->FooterBox) area.HeadersOrFooters = true;
        return area;
    };
    const bool ok = form->ShowModal() == 1;
    // Read before the answer is tested, so the last tab is remembered after Cancel too.
    lastPageSettingsPage = form->Pages.ActivePageIndex();
    if (!ok) return false;
    params = form->Data;
    applyTo = form->ApplyTo();
    return true;
}
