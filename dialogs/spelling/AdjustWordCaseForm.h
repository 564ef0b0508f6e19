#pragma once
// The "Add Word To Dictionary" dialog: how a word with capitals is stored
// in a user dictionary, in lower case (three forms accepted), capitalised
// (two) or in capitals only. Words are 8-bit text in the code page of
// their language.

#include <vector>

#include "foundation/controls/LabelW.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/RadioButton.h"
#include "platform/text/Locale.h"

// The word's forms: lower case, capitalised (the first letter and every
// letter after a hyphen, and after an apostrophe in languages that join
// elided words with one, in capitals) and upper case.
AnsiString LowerWordForm(const AnsiString& word, LANGID lang);
AnsiString CapitalisedWordForm(const AnsiString& word, LANGID lang);
AnsiString UpperWordForm(const AnsiString& word, LANGID lang);
// False for a word that is stored as it is: one character, no capitals,
// or a part (between spaces, apostrophes and hyphens) in an irregular mixed
// case (starting small, as "aBc", or with a further capital, as "AbCd").
bool WordNeedsCaseChoice(const AnsiString& word, LANGID lang);

class TAdjustWordCaseFrm : public TStdDlgForm {
public:
    TAdjustWordCaseFrm(const AnsiString& word, LANGID lang);

    TLabel ExplanationLbl;
    TRadioButton RadBtn1;
    TLabelW L1;
    TRadioButton RadBtn2;
    TLabelW L2;
    TRadioButton RadBtn3;
    TLabelW L3;

    // The form the chosen button stores.
    AnsiString ChosenForm() const;

private:
    AnsiString word_;
    LANGID lang_;
    std::vector<TRadioButton*> group_;
};

// Asks how the word is to be stored when it has capitals; false when the
// user cancelled, else the word holds the form to store.
bool AdjustWordCaseForDictionary(AnsiString& word, LANGID lang);
