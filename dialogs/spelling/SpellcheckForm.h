#pragma once
// The spell-check dialog shown for each misspelt word of a Spellcheck run:
// the word, the replacement (the first suggestion, or one chosen from the
// list or typed), and the buttons that change it (here or everywhere),
// ignore it (here or everywhere), add it or the replacement to a user
// dictionary of its spellchecker, or stop the run.

#include <memory>
#include <vector>

#include "foundation/controls/EditW.h"
#include "foundation/forms/StdDlgForm.h"
#include "language/DialogSpellcheck.h"
#include "language/SpellcheckManager.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"

class TDoc;
class TSpellchecker;

// The button codes of the dialog.
enum : int {
    sbChange = 0,
    sbChangeAll = 1,
    sbIgnore = 2,
    sbIgnoreAll = 3,
    sbAddWord = 4,
    sbAddReplacement = 5,
    sbCancel = 7,
};

class TSpellcheckForm : public TStdDlgForm {
public:
    TSpellcheckForm(TSpellcheckManager& manager, TDoc& doc, TSpellchecker& checker, const TSpellFinding& finding);

    TLabel MisspeltWordLbl;
    TEditW MisspeltWordEdt;
    TLabel RplcWithLbl;
    TEditW RplcWithEdt;
    TListBox SuggestLstBx;
    TButton ChangeBtn;
    TButton ChangeAllBtn;
    TButton IgnoreBtn;
    TButton IgnoreAllBtn;
    TButton AddToLexBtn;
    TButton AddReplacementToLexBtn;
    TLabel LexLbl;
    TComboBox LexCmbBx;

    // Set by Change, Change All and a double click on a suggestion.
    bool ChangeWord = false;
    // The dialog was opened for the single word under the context menu:
    // Change All asks to check the whole document, and a Yes leaves this set.
    bool SingleWord = false;
    bool WholeDocumentRequested = false;

    // Runs what the button with the code does.
    void ButtonClick(int code);
    // The replacement typed or chosen, in the word's code page.
    AnsiString Replacement() const;
    // The hints of the buttons for the word and the replacement.
    void UpdateHints();

private:
    // A user dictionary to add to, offering to make one when the
    // spellchecker has none; -1 when there is none.
    Integer ChosenDictionary();
    void FillDictionaries();
    bool AddToDictionary(const AnsiString& word);

    TSpellcheckManager& manager_;
    TDoc& doc_;
    TSpellchecker& checker_;
    TSpellFinding finding_;
    int codePage_;
};

// The Spellcheck command on the document: a dialog for every misspelt word
// from the caret (or in the selection) on. True unless it was stopped.
bool SpellcheckWithDialog(TDoc& doc);
// The dialog for the misspelt word at the caret alone (the context menu's
// "Spellcheck Dialog..."); its Change All, confirmed, checks the whole
// document instead. False when there is no misspelt word there.
bool SpellcheckWordWithDialog(TDoc& doc);
