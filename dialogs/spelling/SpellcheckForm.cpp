// The spell-check dialog and the Spellcheck command's run with it.

#include "dialogs/spelling/SpellcheckForm.h"

#include <algorithm>
#include <array>

#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/UserDictionaries.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LangManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"

namespace {

// Steps through a document's misspelt words, showing a modal form for each finding and turning its
// outcome into an answer for the run. RunWithDialog builds a fresh form in the run's callback and
// reads two things back: ModalResult 1 with ChangeWord set means replace, 1 without it means
// ignore, and any other result stops the run. Buttons that record something in the checker or a
// dictionary do so before they set ModalResult. The finding's texts are 8-bit in the code page of
// its language, so they are converted on the way into the controls and back again on the way out.
constexpr Integer SpellcheckHelpTopic = 20000;
constexpr int MaxWordLength = 63;
constexpr Word AnswerYes = 6;

// Gives the name without folder and last extension: "dicts/my.words.dic" becomes "my.words".
// Without a slash, npos + 1 wraps to 0 and the whole string is taken as the name.
AnsiString FileTitle(const AnsiString& path) {
    AnsiString name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == AnsiString::npos ? name : name.substr(0, dot);
}

}  // namespace

TSpellcheckForm::TSpellcheckForm(TSpellcheckManager& manager, TDoc& doc, TSpellchecker& checker,
                                 const TSpellFinding& finding)
    : TStdDlgForm(440, 230),
      manager_(manager),
      doc_(doc),
      checker_(checker),
      finding_(finding),
      codePage_(GetLangAnsiCodePage(finding.Language)) {
    SetHelpTopic(SpellcheckHelpTopic);
    SetCaption(Format("Spellcheck - %s", GetLangManager().GetLanguageName(finding.Language)));
    // Below the word, which the run scrolled into view.
    PlaceOnMainWindow(*this);
    Buttons->ButtonIndexes = "1";
    Buttons->CreateButtons();
    // The replacement edit is the first stop: typing goes there at once.
    PlaceDesigned(RplcWithEdt, *this, 8, 70, 220, 21);
    PlaceDesigned(MisspeltWordLbl, *this, 8, 8, 220, 16);
    MisspeltWordLbl.SetCaption(finding.Doubled ? "&Doubled words:" : "&Missing from the dictionary:");
    PlaceDesigned(MisspeltWordEdt, *this, 8, 25, 220, 21);
    MisspeltWordLbl.FocusControl = &MisspeltWordEdt;
    MisspeltWordEdt.ReadOnly = true;
    MisspeltWordEdt.MaxLength = MaxWordLength;
    PlaceDesigned(RplcWithLbl, *this, 8, 53, 220, 16);
    RplcWithLbl.SetCaption("Suggested &replacement:");
    RplcWithLbl.FocusControl = &RplcWithEdt;
    RplcWithEdt.MaxLength = MaxWordLength;
    RplcWithEdt.LinkedListBox = &SuggestLstBx;
    // The hints quote the replacement, so each edit has to rebuild them.
    RplcWithEdt.OnChange = [this](TEdit&) { UpdateHints(); };
    PlaceDesigned(SuggestLstBx, *this, 8, 96, 220, 96);
    // The index is negative when no row is selected, and then the typed replacement is left alone.
    SuggestLstBx.OnClick = [this](TListBox& list) {
        if (list.ItemIndex() >= 0) RplcWithEdt.SetWideText(Utf8ToWide(list.Item(list.ItemIndex())));
    };
    SuggestLstBx.OnDblClick = [this](TListBox&) { ButtonClick(sbChange); };

    struct TButtonPlace {
        TButton& Button;
        const char* Caption;
        int Code;
        int X, Y, W;
    };
    const TButtonPlace buttons[] = {
        {ChangeBtn, "&Change", sbChange, 236, 8, 96},
        {ChangeAllBtn, "C&hange All", sbChangeAll, 338, 8, 96},
        {IgnoreBtn, "&Ignore", sbIgnore, 236, 36, 96},
        {IgnoreAllBtn, "Ignore A&ll", sbIgnoreAll, 338, 36, 96},
        {AddToLexBtn, "&Add Document Word to Dictionary", sbAddWord, 236, 70, 198},
        {AddReplacementToLexBtn, "Add Sugg. R&eplacement to Dictionary", sbAddReplacement, 236, 98, 198},
    };
    for (const TButtonPlace& b : buttons) {
        PlaceDesigned(b.Button, *this, b.X, b.Y, b.W, 23);
        b.Button.SetCaption(b.Caption);
        // Copied to a local so that the handler holds the number itself; the table is gone once
        // the constructor returns.
        const int code = b.Code;
        b.Button.OnClick = [this, code](TButton&) { ButtonClick(code); };
    }
    ChangeBtn.Default = true;
    PlaceDesigned(LexLbl, *this, 236, 130, 198, 16);
    LexLbl.SetCaption("User &dictionary:");
    LexLbl.FocusControl = &LexCmbBx;
    PlaceDesigned(LexCmbBx, *this, 236, 147, 198, 21);
    LexCmbBx.Style = TComboBoxStyle::csDropDownList;
    LexCmbBx.OnChange = [this](TComboBox&) { UpdateHints(); };
    Buttons->MoveToTabEnd();

    MisspeltWordEdt.SetWideText(AnsiToWideCP(finding.Text, codePage_));
    for (const AnsiString& s : finding.Suggestions) SuggestLstBx.AddItem(WideToUtf8(AnsiToWideCP(s, codePage_)));
    // Without suggestions the list shows a placeholder and is disabled, so that a click can't copy
    // the placeholder into the replacement. The edit then starts with the misspelt word itself,
    // ready to be corrected by hand.
    if (finding.Suggestions.empty()) {
        SuggestLstBx.AddItem("(no suggestions)");
        SuggestLstBx.SetEnabled(false);
        RplcWithEdt.SetWideText(AnsiToWideCP(finding.Text, codePage_));
    } else {
        SuggestLstBx.SetItemIndex(0);
        RplcWithEdt.SetWideText(AnsiToWideCP(finding.Suggestions.front(), codePage_));
    }
    // This has to come before UpdateHints, which looks at the combo box's selection to decide
    // whether the dictionary buttons get a hint.
    FillDictionaries();
    UpdateHints();

    PlaceFormAtMainBottom(*this);
}

// Rows are added in the order of EditableLexicons, because the row index is later passed on as the
// dictionary index. Sorting or filtering the rows here would send words to the wrong dictionary.
void TSpellcheckForm::FillDictionaries() {
    LexCmbBx.Clear();
    for (const AnsiString& path : checker_.EditableLexicons) LexCmbBx.AddItem(FileTitle(path));
    if (LexCmbBx.Count() > 0 && LexCmbBx.ItemIndex() < 0) LexCmbBx.SetItemIndex(0);
    LexCmbBx.SetEnabled(LexCmbBx.Count() > 0);
}

// Uses the code page of the finding, so that ChangeAll receives the word and its replacement in
// the same encoding.
AnsiString TSpellcheckForm::Replacement() const { return WideToAnsiCP(RplcWithEdt.GetWideText(), codePage_); }

// The texts go through UTF-8 here, not the word's code page. The two dictionary hints are blank
// while no dictionary is selected, and the one for the replacement also while the replacement is
// empty.
void TSpellcheckForm::UpdateHints() {
    const AnsiString word = WideToUtf8(MisspeltWordEdt.GetWideText());
    const AnsiString replacement = WideToUtf8(RplcWithEdt.GetWideText());
    ChangeBtn.Hint = Format("Replace current document occurrence of \"%s\" with \"%s\"", word, replacement);
    ChangeAllBtn.Hint = Format("Replace all document occurrences of \"%s\" with \"%s\"", word, replacement);
    IgnoreBtn.Hint = Format("Ignore current document occurrence of \"%s\"", word);
    IgnoreAllBtn.Hint = Format("Ignore all document occurrences of \"%s\"", word);
    const bool dictionary = LexCmbBx.ItemIndex() >= 0;
    AddToLexBtn.Hint = dictionary ? Format("Add document word \"%s\" to current user dictionary", word) : AnsiString();
    AddReplacementToLexBtn.Hint =
        dictionary && !replacement.empty()
            ? Format("Suggested replacement \"%s\"\ris added to the current user dictionary\rand substitutes for "
                     "the document word",
                     replacement)
            : AnsiString();
}

// Returns an index into EditableLexicons. When there are none it asks to create one, refills the
// combo box and selects its last row; a refusal or a failed creation gives -1.
Integer TSpellcheckForm::ChosenDictionary() {
    if (checker_.EditableLexicons.empty()) {
        if (!OfferUserDictionary(manager_, checker_)) return -1;
        FillDictionaries();
        LexCmbBx.SetItemIndex(LexCmbBx.Count() - 1);
        UpdateHints();
    }
    // A combo box without a selection gives a negative index, which becomes 0, the first
    // dictionary, so that -1 keeps its meaning of "none".
    return std::max(LexCmbBx.ItemIndex(), 0);
}

// Picks the dictionary, settles the stored case, then saves; a false from any step makes the
// callers return without a ModalResult, which keeps the dialog open. A dictionary created in the
// first step stays even if the second is cancelled. The case is adjusted on a copy, so it affects
// the stored word and not the replacement put into the document.
bool TSpellcheckForm::AddToDictionary(const AnsiString& word) {
    const Integer index = ChosenDictionary();
    if (index < 0) return false;
    AnsiString stored = word;
    if (!AdjustWordCaseForDictionary(stored, finding_.Language)) return false;
    if (!manager_.AddWordToDictionary(doc_, checker_, stored, index)) {
        ShowErrorMessage("The word could not be saved in the user dictionary.");
        return false;
    }
    return true;
}

// Setting ModalResult closes the dialog: 1 lets the run go on to the next word, 2 stops it. A path
// that returns without setting it leaves the dialog open for another choice.
void TSpellcheckForm::ButtonClick(int code) {
    switch (code) {
        case sbChange:
            ChangeWord = true;
            ModalResult = 1;
            return;
        case sbChangeAll:
            // A single-word run has no other occurrences to reach. No keeps the dialog open; Yes
            // ends this run with 2, changing nothing, and SpellcheckWordWithDialog sees the flag
            // and starts the whole check.
            if (SingleWord) {
                if (ShowMessageDlg("This function requires spellchecking of the entire document.\r\rDo you want "
                                   "Quorvane to start spellchecking the whole document?",
                                   mtConfirmation, mbYes | mbNo) != AnswerYes)
                    return;
                WholeDocumentRequested = true;
                ModalResult = 2;
                return;
            }
            // The checker is given the pair for the other occurrences; the one in hand is replaced
            // through the ordinary Change answer.
            checker_.ChangeAll(finding_.Text, Replacement());
            ChangeWord = true;
            ModalResult = 1;
            return;
        case sbIgnore:
            ChangeWord = false;
            ModalResult = 1;
            return;
        case sbIgnoreAll:
            // Through the manager: the other occurrences already marked are
            // checked again and lose their underline.
            manager_.IgnoreAll(doc_, finding_);
            ChangeWord = false;
            ModalResult = 1;
            return;
        case sbAddWord:
            if (!AddToDictionary(finding_.Text)) return;
            ChangeWord = false;
            ModalResult = 1;
            return;
        case sbAddReplacement:
            // Tested before AddToDictionary, so an empty replacement never leads to the question
            // about creating a dictionary. Focus is set only when the edit has a window to receive
            // it.
            if (RplcWithEdt.GetWideText().empty()) {
                if (RplcWithEdt.HandleAllocated()) RplcWithEdt.SetFocus();
                ShowInfoMessage("Please specify the word you want added to the dictionary.");
                return;
            }
            // Only a word that was really stored goes on to replace the one in the document.
            if (AddToDictionary(Replacement())) ButtonClick(sbChange);
            return;
        // Cancel and any code without a case of its own stop the run.
        default: ModalResult = 2; return;
    }
}

namespace {

// Runs the check with the dialog; wholeDocument, when given, tells that the
// dialog of a single word asked for the whole document.
bool RunWithDialog(TDoc& doc, bool* wholeDocument) {
    TSpellcheckManager& manager = GetSpellcheckManager();
    TDialogSpellcheck run(manager, doc);
    // The pointer serves two purposes: its presence marks a single-word run, and its target
    // receives the request for the whole document.
    run.SingleWord = wholeDocument != nullptr;
    const bool finished = run.Run([&](TSpellchecker& checker, const TSpellFinding& finding, AnsiString& replacement) {
        doc.InvalidateWindow();
        auto form = std::make_unique<TSpellcheckForm>(manager, doc, checker, finding);
        form->SingleWord = wholeDocument != nullptr;
        // The buttons' long hints come three times slower and stay four
        // times longer while it shows.
        const std::array<int, 3> hints = App != nullptr ? std::array<int, 3>{App->HintPause, App->HintShortPause,
                                                                             App->HintHidePause}
                                                        : std::array<int, 3>{};
        // With a HintPause of 500 and a HintHidePause of 2500, the dialog runs at 1500 and 10000.
        // The settings belong to the whole application, so the saved values go back as soon as
        // ShowModal returns, before the next form would multiply them again.
        if (App != nullptr) {
            App->HintPause = hints[0] * 3;
            App->HintShortPause = hints[1] * 3;
            App->HintHidePause = hints[2] * 4;
        }
        const int result = form->ShowModal();
        if (App != nullptr) {
            App->HintPause = hints[0];
            App->HintShortPause = hints[1];
            App->HintHidePause = hints[2];
        }
        // Read before the result is tested, since a request for the whole document arrives
        // together with the result that stops the run.
        if (wholeDocument != nullptr) *wholeDocument = form->WholeDocumentRequested;
        if (result != 1) return TSpellAnswer::Stop;
        if (!form->ChangeWord) return TSpellAnswer::Ignore;
        replacement = form->Replacement();
        return TSpellAnswer::Change;
    });
    // Ignored and added words leave the document's marks stale.
    manager.RecheckAll();
    // Puts the document's own checking back to work after the run, but leaves it off where it was
    // off.
    if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
    doc.InvalidateWindow();
    return finished;
}

}  // namespace

bool SpellcheckWithDialog(TDoc& doc) { return RunWithDialog(doc, nullptr); }

// Returns true once a misspelt word was found, even if the user then cancels the dialog.
bool SpellcheckWordWithDialog(TDoc& doc) {
    TSpellFinding finding;
    // A finding without a spellchecker has nothing to offer in the dialog, and an empty range
    // leaves no word to select.
    if (!GetSpellcheckManager().FindMisspeltWordAt(doc, doc.Caret, finding) || finding.NoSpellchecker ||
        finding.Word.End <= finding.Word.Start)
        return false;
    doc.Deselect(slNoUIUpdate);
    doc.Select(finding.Par, finding.Word.Start, finding.Par, finding.Word.End, 0);
    bool wholeDocument = false;
    RunWithDialog(doc, &wholeDocument);
    // Started only after the first run has returned, so the two runs never nest.
    if (wholeDocument) SpellcheckWithDialog(doc);
    return true;
}
