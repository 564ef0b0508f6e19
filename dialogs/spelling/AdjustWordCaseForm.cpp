// The "Add Word To Dictionary" dialog.

#include "dialogs/spelling/AdjustWordCaseForm.h"

#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/text/CodePages.h"
#include "language/SpellLexicon.h"
#include "platform/gui/Gdi.h"

namespace {

// Settles how a word with capitals goes into a user dictionary, asking the user only when there is
// a real choice. AdjustWordCaseForDictionary first calls WordNeedsCaseChoice and leaves the word
// alone if it says no. Otherwise the dialog shows samples built with the three form functions, and
// ChosenForm builds its result with the same functions, so the stored form matches a sample on
// show. Case is worked out byte by byte for the word's language; text is widened only for display.
bool IsCapital(Byte c, LANGID lang) { return LexiconLowerByte(lang, c) != c; }
bool IsSmall(Byte c, LANGID lang) { return LexiconUpperByte(lang, c) != c; }
bool IsPartSeparator(Byte c) { return c == ' ' || c == '\'' || c == '-' || c == 0x92; }

// English and the languages that write elisions with an apostrophe
// (French, Italian, Catalan) capitalise the letter after one.
bool CapitalAfterApostrophe(LANGID lang) {
    // The low ten bits of a LANGID are its primary language, so regional variants count alike:
    // 0x0409 and 0x0809 both give 9.
    const unsigned primary = lang & 0x3FF;
    return primary == 9 || primary == 12 || primary == 16 || primary == 3;
}

WideString Wide(const AnsiString& text, LANGID lang) { return AnsiToWideCP(text, GetLangAnsiCodePage(lang)); }

}  // namespace

AnsiString LowerWordForm(const AnsiString& word, LANGID lang) {
    AnsiString out = word;
    for (char& c : out) c = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(c)));
    return out;
}

AnsiString UpperWordForm(const AnsiString& word, LANGID lang) {
    AnsiString out = word;
    for (char& c : out) c = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(c)));
    return out;
}

AnsiString CapitalisedWordForm(const AnsiString& word, LANGID lang) {
    AnsiString out = LowerWordForm(word, lang);
    bool capital = true;
    for (char& c : out) {
        const auto b = static_cast<Byte>(c);
        if (capital) c = static_cast<char>(LexiconUpperByte(lang, b));
        // The flag is set from the current byte and acts on the next one: "jean-luc" becomes
        // "Jean-Luc", and "d'arc" becomes "D'Arc" in French but "D'arc" in German.
        capital = b == '-' || ((b == '\'' || b == 0x92) && CapitalAfterApostrophe(lang));
    }
    return out;
}

bool WordNeedsCaseChoice(const AnsiString& word, LANGID lang) {
    if (word.size() <= 1) return false;
    bool anyCapital = false;
    std::size_t i = 0;
    while (i < word.size()) {
        std::size_t end = i;
        while (end < word.size() && !IsPartSeparator(static_cast<Byte>(word[end]))) ++end;
        int capitals = 0;
        int smalls = 0;
        for (std::size_t k = i; k < end; ++k) {
            capitals += IsCapital(static_cast<Byte>(word[k]), lang) ? 1 : 0;
            smalls += IsSmall(static_cast<Byte>(word[k]), lang) ? 1 : 0;
        }
        // Only a part with both cases can be irregular. "Paris" (one capital, in front) and "NATO"
        // (no small letters) pass; "aBc" starts small and "AbCd" has two capitals, so either one
        // makes the whole word be stored as typed.
        if (capitals > 0 && smalls > 0 && (!IsCapital(static_cast<Byte>(word[i]), lang) || capitals > 1)) return false;
        anyCapital = anyCapital || capitals > 0;
        // Steps over the separator. Two separators in a row give an empty part whose counts are
        // both 0, which changes nothing.
        i = end + 1;
    }
    return anyCapital;
}

TAdjustWordCaseFrm::TAdjustWordCaseFrm(const AnsiString& word, LANGID lang)
    : TStdDlgForm(460, 310), word_(word), lang_(lang) {
    SetCaption("Add Word To Dictionary");
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(ExplanationLbl, *this, 10, 8, 440, 80);
    ExplanationLbl.SetCaption(
        "You are about to add a word containing capital letters to the current user dictionary. It is important to "
        "add this word with proper capitalization. Otherwise, Quorvane might not be able to detect wrongly "
        "capitalized forms of this word nor suggest proper replacements in the future. Please select one of the "
        "following options, then click OK:");
    struct TOption {
        TRadioButton& Button;
        TLabelW& Sample;
        const char* Caption;
        int Top;
    };
    const TOption options[] = {
        {RadBtn1, L1,
         "This word can be written entirely in &lower case, and three capitalization patterns are possible for this "
         "word:",
         92},
        {RadBtn2, L2,
         "The &first letter of this word is always in upper case, and only two capitalization patterns are possible "
         "for this word:",
         172},
        {RadBtn3, L3, "This word is always written entirely in &upper case:", 238},
    };
    for (const TOption& o : options) {
        PlaceDesigned(o.Button, *this, 10, o.Top, 440, &o.Button == &RadBtn3 ? 18 : 30);
        o.Button.SetCaption(o.Caption);
        o.Button.SetGroup(&group_);
        group_.push_back(&o.Button);
    }
    // Also compared with the word itself further down: "NATO" equals its upper form and opens on
    // the third button, while "Paris" opens on the second.
    const AnsiString upper = UpperWordForm(word, lang);
    const AnsiString capitalised = CapitalisedWordForm(word, lang);
    const AnsiString lower = LowerWordForm(word, lang);
    PlaceDesigned(L1, *this, 30, 122, 420, 46);
    // Each "\r" starts a new sample line. The lists shrink from three forms to two to one, as a
    // stricter stored form admits fewer spellings.
    L1.SetWideText(Wide(lower + "\r" + capitalised + "\r" + upper, lang));
    PlaceDesigned(L2, *this, 30, 202, 420, 32);
    L2.SetWideText(Wide(capitalised + "\r" + upper, lang));
    PlaceDesigned(L3, *this, 30, 256, 420, 16);
    L3.SetWideText(Wide(upper, lang));
    (word == upper ? RadBtn3 : RadBtn2).Select();
}

AnsiString TAdjustWordCaseFrm::ChosenForm() const {
    if (RadBtn1.Checked()) return LowerWordForm(word_, lang_);
    if (RadBtn3.Checked()) return UpperWordForm(word_, lang_);
    return CapitalisedWordForm(word_, lang_);
}

bool AdjustWordCaseForDictionary(AnsiString& word, LANGID lang) {
    if (!WordNeedsCaseChoice(word, lang)) return true;
    auto form = std::make_unique<TAdjustWordCaseFrm>(word, lang);
    if (form->ShowModal() != 1) return false;
    // Reached only on OK; a cancelled dialog returns earlier and leaves the caller's word
    // untouched.
    word = form->ChosenForm();
    return true;
}
