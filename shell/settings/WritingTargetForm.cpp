// The "Writing Target" dialog.

#include "shell/settings/WritingTargetForm.h"

#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/fields/FieldResults.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"

// Counts from the start of the range to the end of the last endnote paragraph. A kind other than 1
// or 2 gives characters without spaces.
Integer WritingTargetCount(TDoc& doc, Integer kind) {
    TTextCounts counts;
    // Capped at the last existing paragraph: a story end of 11 in a document of 10 paragraphs
    // becomes 9. A negative result skips the counting.
    const Integer last = std::min<Integer>(doc.GetStoryLastPar(stEndnotes), doc.ParCount() - 1);
    if (last >= 0) {
        TDocRange all;
        all.End.Par = last;
        all.End.Offset = doc.GetParLength(last);
        CountTextOfRange(doc, all, counts);
    }
    return kind == 2 ? counts.Words : kind == 1 ? counts.Chars : counts.CharsWithoutSpaces;
}

TTargetForm::TTargetForm(TDoc& doc) : TStdDlgForm(330, 220), Doc(doc) {
    SetCaption("Writing Target");
    SetHelpTopic(20030);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(ChkBx, 10, 10, 310, 36);
    ChkBx.SetCaption("&Set the target amount of text that you want to add to the document:");
    ChkBx.CaptionFont = GetBoldDialogFont();
    ChkBx.OnClick = [this](TCheckBox&) { ChkBxClick(); };
    place(Edt, 30, 54, 100, 21);
    Edt.SetNrOfDigitsAfterSeparator(0);
    Edt.Min = 10;
    Edt.Max = 1000000;
    Edt.Increment = 10;
    Edt.Loaded();
    place(CmbBx, 140, 54, 180, 21);
    CmbBx.Style = TComboBoxStyle::csDropDownList;
    // The row index is stored as the target's kind, so this order must match the kinds
    // WritingTargetCount knows: 0, 1, 2.
    for (const char* unit : {"characters (without spaces)", "characters (with spaces)", "words"}) CmbBx.AddItem(unit);
    place(Lbl, 10, 100, 310, 48);
    Lbl.SetCaption("Progress towards the target will be indicated through the corresponding section of the status bar.");
    const bool has = doc.WritingTarget.IsSet();
    // A document with a target shows its own values; otherwise the last ones entered are offered.
    const Integer amount = has ? doc.WritingTarget.Target : Options.Internal.WritingTarget;
    const Integer kind = has ? doc.WritingTarget.Kind : Options.Internal.WritingTargetType;
    ChkBx.SetChecked(has);
    // A stored amount may lie outside the edit's range: 5 is shown as 10. Min and Max must
    // therefore be set before this.
    Edt.SetValue(std::clamp<Integer>(amount, Edt.Min, Edt.Max));
    CmbBx.SetItemIndex(std::clamp<Integer>(kind, 0, 2));
    // Called directly so that the edit and the unit list match the check box from the start.
    ChkBxClick();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TTargetForm::ChkBxClick() {
    Edt.SetEnabled(ChkBx.Checked());
    CmbBx.SetEnabled(ChkBx.Checked());
}

void TTargetForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class handles the button first, so ModalResult is known here. With the box cleared
    // the amount is not used, so an invalid one does not hold the dialog open.
    if (ModalResult == 1 && ChkBx.Checked() && !Edt.IsValueValid()) {
        Edt.ReportInvalidValue();
        ModalResult = 0;
    }
}

void TTargetForm::Apply() {
    if (!ChkBx.Checked()) {
        // Only the amount is cleared; Kind and RelativeTo keep their values.
        Doc.WritingTarget.Target = 0;
    } else {
        // No selected row gives -1, which becomes kind 0.
        const Integer kind = std::max(0, CmbBx.ItemIndex());
        // A new target, or another unit, counts from the text as it is now.
        if (!Doc.WritingTarget.IsSet() || Doc.WritingTarget.Kind != kind)
            Doc.WritingTarget.RelativeTo = WritingTargetCount(Doc, kind);
        // Stored only after the test above has compared the old unit. Changing a target of 500
        // words, set at a count of 1200, to 800 words keeps RelativeTo at 1200.
        Doc.WritingTarget.Kind = kind;
        Doc.WritingTarget.Target = Edt.Value();
        // Remembered as the offer for documents without a target; clearing a target leaves the
        // remembered values alone.
        Options.Internal.WritingTarget = Edt.Value();
        Options.Internal.WritingTargetType = static_cast<Byte>(kind);
    }
    // The status bar counts the document again.
    if (TMainForm* main = GetMainForm()) {
        if (main->StatusBar() != nullptr) main->StatusBar()->ForgetDocument(&Doc);
        main->RequestUIUpdate();
    }
}

bool RunWritingTargetDialog() {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return false;
    auto form = std::make_unique<TTargetForm>(*doc);
    if (form->ShowModal() != 1) return false;
    // The controls' values reach the document only here, so any result but OK leaves it unchanged.
    form->Apply();
    return true;
}
