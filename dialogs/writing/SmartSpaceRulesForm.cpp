// The "Smart Space Management" dialog.

#include "dialogs/writing/SmartSpaceRulesForm.h"

#include <memory>
#include <tuple>

#include "dialogs/format/InsertSymbolFrm.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/text/CharClasses.h"
#include "platform/gui/User.h"

namespace {

// The set indexes the edits show: the two dashes, then the printable
// separators (the code page's own dashes are the same marks as 13 and 14).
std::vector<int> ShownPunctuationIndexes() {
    // This order is also the order of the marks in the edits and in the chooser, since the
    // constructor and SpacedMarks both walk this list.
    std::vector<int> indexes{13, 14};
    for (int code = 33; code < 256; ++code)
        if (code != 150 && code != 151 && SeparatorChars[static_cast<std::size_t>(code)] != 0) indexes.push_back(code);
    return indexes;
}

}  // namespace

TAutocorrectRulesForm::TAutocorrectRulesForm(const TAutocorrectLangOptions& options) : TStdDlgForm(380, 180) {
    SetHelpTopic(20175);
    SetCaption("Smart Space Management");
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(RightAdjLbl, *this, 10, 8, 360, 15);
    RightAdjLbl.SetCaption("Space &BEFORE the following punctuation signs:");
    RightAdjLbl.FocusControl = &RightAdjEdt;
    PlaceDesigned(RightAdjEdt, *this, 10, 24, 334, 21);
    PlaceDesigned(LeftAdjLbl, *this, 10, 52, 360, 15);
    LeftAdjLbl.SetCaption("Space &AFTER the following punctuation signs:");
    LeftAdjLbl.FocusControl = &LeftAdjEdt;
    PlaceDesigned(LeftAdjEdt, *this, 10, 68, 334, 21);
    // The marks in a text face, 10 points, in the language's letters.
    RightAdjEdt.TextFont = LeftAdjEdt.TextFont = Fonts.Times(options.Language, true);
    for (const auto& [button, edit, top] : {std::tuple{&RightCharMapBtn, &RightAdjEdt, 24},
                                            std::tuple{&LeftCharMapBtn, &LeftAdjEdt, 68}}) {
        PlaceDesigned(*button, *this, 346, top, 24, 21);
        // Without a picture the button shows dots, so it can still be recognised.
        if (!SetButtonToolbarImage(*button, CharMapButtonPicture, ScaleDesign(16))) button->SetCaption("...");
        button->Hint = "Character map";
        // The click handler runs long after the loop has ended, so it captures a copy of the
        // pointer; the edit it points to is a member of the form.
        TEditW* target = edit;
        button->OnClick = [this, target](TButton&) { ChooseMark(*target); };
    }
    // Collects the marks ChooseMark offers. A mark of 0 means the index has no character in this
    // language.
    for (const int index : ShownPunctuationIndexes())
        if (const WideChar mark = options.PunctuationChar(index); mark != 0) marks_.push_back(mark);
    PlaceDesigned(TwoSpacesChkBx, *this, 10, 98, 360, 18);
    TwoSpacesChkBx.SetCaption("Allow double &space between sentences");
    PlaceDesigned(NonbrSpcsChkBx, *this, 10, 120, 360, 18);
    NonbrSpcsChkBx.SetCaption("Use &nonbreaking spaces when required");

    // The sets record where no space goes, so the edits show the complement: a nonzero entry keeps
    // its mark out of the text.
    RightAdjEdt.SetWideText(SpacedMarks(options, options.NoSpaceBefore));
    LeftAdjEdt.SetWideText(SpacedMarks(options, options.NoSpaceAfter));
    TwoSpacesChkBx.SetChecked(options.TwoSentenceSpaces);
    NonbrSpcsChkBx.SetChecked(options.NonbreakingSpaces);
}

WideString TAutocorrectRulesForm::SpacedMarks(const TAutocorrectLangOptions& options,
                                              const std::array<Byte, 256>& set) {
    WideString text;
    for (const int index : ShownPunctuationIndexes()) {
        const WideChar mark = options.PunctuationChar(index);
        // For the marks ! , ? with a nonzero entry for the comma, the result is "! ?".
        if (mark == 0 || set[static_cast<std::size_t>(index)] != 0) continue;
        if (!text.empty()) text += u' ';
        text += mark;
    }
    return text;
}

void TAutocorrectRulesForm::AddMark(TEditW& edit, WideChar mark) {
    WideString text = edit.GetWideText();
    // A mark already present is not added twice; the text stays as it is and the existing mark
    // gets selected.
    std::size_t at = text.find(mark);
    if (at == WideString::npos) {
        // Adding ; to "! ?" gives "! ? ;" with the selection at position 4. A space as the mark
        // gets no separating space of its own.
        if (!text.empty() && mark != u' ') text += u' ';
        at = text.size();
        text += mark;
        edit.SetWideText(text);
    }
    edit.SetSelection(static_cast<int>(at), 1);
}

void TAutocorrectRulesForm::ChooseMark(TEditW& edit) {
    AnsiString font = "Times New Roman";
    const Integer code = ChooseSymbol(font, 0, &marks_, smRestrictedChooser);
    // Codes that are not positive leave the edit unchanged, and so do those above 0xFFFF, which
    // would be cut short by the cast to WideChar.
    if (code <= 0 || code > 0xFFFF) return;
    AddMark(edit, static_cast<WideChar>(code));
    // Focus can be given only once both the form and the edit have their windows.
    if (HandleAllocated() && edit.HandleAllocated()) edit.SetFocus();
}

// The reverse of SpacedMarks, over the same indexes. Each mark is searched for anywhere in the
// text, so order, spacing and repeats in the edits do not matter, and typed characters outside the
// separators have no effect.
void TAutocorrectRulesForm::Apply(TAutocorrectLangOptions& options) const {
    const WideString before = RightAdjEdt.GetWideText();
    const WideString after = LeftAdjEdt.GetWideText();
    for (const int index : ShownPunctuationIndexes()) {
        const WideChar mark = options.PunctuationChar(index);
        // Entries without a character keep their old values in both sets, as the user had no way
        // to see them.
        if (mark == 0) continue;
        const std::size_t at = static_cast<std::size_t>(index);
        // A mark found in the BEFORE text gets 0, meaning a space is wanted; a missing one gets 1.
        options.NoSpaceBefore[at] = before.find(mark) == WideString::npos ? 1 : 0;
        options.NoSpaceAfter[at] = after.find(mark) == WideString::npos ? 1 : 0;
    }
    options.TwoSentenceSpaces = TwoSpacesChkBx.Checked();
    options.NonbreakingSpaces = NonbrSpcsChkBx.Checked();
}

bool ShowSmartSpaceRulesDialog(TAutocorrectLangOptions& options,
                               const std::function<void(TAutocorrectRulesForm&)>& beforeShowing) {
    auto form = std::make_unique<TAutocorrectRulesForm>(options);
    if (beforeShowing) beforeShowing(*form);
    // The form has worked on its own controls so far, so any result other than 1 leaves the
    // options unchanged by the form.
    if (form->ShowModal() != 1) return false;
    form->Apply(options);
    return true;
}
