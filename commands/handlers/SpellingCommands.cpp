// The spelling commands on the word under the context menu (or the
// selected misspelt word, or the one at the caret): ignoring it, forgetting
// the ignored words, adding it to a user dictionary or editing one,
// deleting a doubled word, going to the next misspelling, and the
// thesaurus for the word at the caret.

#include <cstring>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/UserDictionaries.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "language/SpellcheckManager.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "language/ThesaurusBinding.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// The word's commands are the misspelt-word menu's (shell/docwindow/DocForm.h).
constexpr Integer cmShowNextMisspelling = 845;
constexpr Integer cmThesaurus = 880;
// The operation kind a replacement from the thesaurus is undone under.
constexpr Byte ThesaurusReplacementKind = 61;
// Longer words are not looked up.
constexpr Integer MaxThesaurusWord = 63;

TSpellcheckManager& Manager() {
    TSpellcheckManager& manager = GetSpellcheckManager();
    manager.Options = Options.SpellFlags;
    return manager;
}

// The spellchecker of the misspelt word, else of the language at the caret.
TSpellchecker* CurrentSpellchecker(TDoc& doc, const TSpellFinding* finding) {
    const auto lang = finding != nullptr ? finding->Language
                                         : static_cast<LANGID>(doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset));
    return lang == 0 || lang == 1024 ? nullptr : Manager().GetSpellchecker(lang, true);
}

}  // namespace

TSpellchecker* IgnoredWordsSpellchecker(TDoc& doc) {
    TSpellFinding finding;
    const bool misspelt = Manager().FindMisspeltSelection(doc, finding, false) && !finding.NoSpellchecker;
    return CurrentSpellchecker(doc, misspelt ? &finding : nullptr);
}

namespace {

void DeleteDoubledWord(TDoc& doc) {
    TSpellFinding finding;
    if (!Manager().FindMisspeltSelection(doc, finding, false) || !finding.Doubled || finding.Suggestions.empty()) return;
    // The pair keeps its first word: the spaces and the repetition go.
    const auto single = static_cast<Integer>(finding.Suggestions.front().size());
    TDocPosition start{finding.Par, finding.Word.Start + single};
    TDocPosition end{finding.Par, finding.Word.End};
    Word flags = 0;
    doc.Deselect(slNoUIUpdate);
    doc.PerformOperation(otDeleteRanges, {nullptr, &start, &end, &flags});
    doc.SetCaretAt(start.Par, start.Offset, -1, 0);
    if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
}

// The word the thesaurus looks up: a single selected range in one
// paragraph that begins and ends on word boundaries, or, with nothing
// selected, the word at the caret. False when there is none.
bool ThesaurusWord(const TDoc& doc, TTextPart& part) {
    if (doc.HasSelection()) {
        if (!doc.HasSingleSelection()) return false;
        const TDocRange range = *doc.Selection->GetItem(0);
        if (range.Start.Par != range.End.Par) return false;
        const Integer length = range.End.Offset - range.Start.Offset;
        if (length <= 0 || length > MaxThesaurusWord) return false;
        const TTextPart first = doc.GetWordAt(range.Start);
        const TTextPart last = doc.GetWordAt({range.End.Par, range.End.Offset - 1});
        if (first.Length == 0 || first.Start != range.Start.Offset) return false;
        if (last.Length == 0 || last.Start + last.Length != range.End.Offset) return false;
        part = {range.Start.Par, range.Start.Offset, length};
        return true;
    }
    part = doc.GetWordAt(doc.Caret);
    return part.Length >= 1 && part.Length <= MaxThesaurusWord;
}

}  // namespace

AnsiString AdaptThesaurusResult(LANGID lang, const AnsiString& replaced, const AnsiString& result) {
    auto isUpper = [&](char c) { return LexiconLowerByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(c); };
    auto isLower = [&](char c) { return LexiconUpperByte(lang, static_cast<Byte>(c)) != static_cast<Byte>(c); };
    auto any = [](const AnsiString& text, auto test) {
        for (char c : text)
            if (test(c)) return true;
        return false;
    };
    AnsiString adapted = result;
    if (!any(replaced, isLower)) {
        for (char& c : adapted) c = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(c)));
    } else if (!replaced.empty() && isUpper(replaced.front()) && !any(result, isUpper) && !adapted.empty()) {
        adapted.front() = static_cast<char>(LexiconUpperByte(lang, static_cast<Byte>(adapted.front())));
    }
    return adapted;
}

void RunThesaurus(TDoc& doc) {
    const TShowModalThesaurus thesaurus = ThesaurusEntryPoint();
    if (thesaurus == nullptr) return;
    TTextPart part;
    const bool replaceable = ThesaurusWord(doc, part);
    AnsiString word = replaceable ? doc.GetParTextPart(part) : AnsiString();
    const auto lang = static_cast<LANGID>(replaceable ? doc.GetLanguageAt(part.Par, part.Start)
                                                      : doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset));
    // The library knows plain hyphens and one apostrophe.
    char apostrophe = 0;
    for (char& c : word) {
        if (c == 12) c = '-';
        else if (IsApostropheChar(static_cast<Byte>(c), lang)) {
            apostrophe = c;
            c = '\'';
        }
    }
    char result[ThesaurusResultSize] = {};
    TMainForm* main = GetMainForm();
    const HWND owner = main != nullptr ? main->Handle() : 0;
    if (thesaurus(word.c_str(), result, replaceable ? -1 : 0, owner) == 0 || !replaceable) return;
    AnsiString chosen(result, strnlen(result, sizeof result));
    if (chosen.empty()) return;
    chosen = AdaptThesaurusResult(lang, word, chosen);
    if (apostrophe != 0)
        for (char& c : chosen)
            if (c == '\'') c = apostrophe;
    doc.Deselect(slNoUIUpdate);
    doc.Select(part.Par, part.Start, part.Par, part.Start + part.Length, 0);
    TMemory text;
    text.AppendData(chosen.data(), static_cast<Integer>(chosen.size()));
    Word flags = 0;
    doc.NextOperationKind = ThesaurusReplacementKind;
    doc.PerformOperation(otInsertTypedText, {&text, &flags});
    doc.NextOperationKind = 255;
}

void AddWordToUserDictionary(TDoc& doc, Integer index) {
    TSpellcheckManager& manager = Manager();
    TSpellFinding finding;
    if (!manager.FindMisspeltSelection(doc, finding, false) || finding.NoSpellchecker) return;
    TSpellchecker* checker = CurrentSpellchecker(doc, &finding);
    if (checker == nullptr || !OfferUserDictionary(manager, *checker)) return;
    // A word with capitals is stored in the form the user chooses; a
    // doubled pair as it stands.
    AnsiString word = finding.Text;
    if (!finding.Doubled && !AdjustWordCaseForDictionary(word, finding.Language)) return;
    if (!manager.AddWordToDictionary(doc, *checker, word, index))
        ShowErrorMessage("The word could not be saved in the user dictionary.");
    doc.InvalidateWindow();
}

void EditUserDictionaryOfWord(TDoc& doc, Integer index) {
    TSpellcheckManager& manager = Manager();
    TSpellFinding finding;
    const bool misspelt = manager.FindMisspeltSelection(doc, finding, false) && !finding.NoSpellchecker;
    TSpellchecker* checker = CurrentSpellchecker(doc, misspelt ? &finding : nullptr);
    if (checker == nullptr || !OfferUserDictionary(manager, *checker)) return;
    EditUserDictionary(manager, *checker, index, misspelt ? finding.Text : AnsiString());
    doc.InvalidateWindow();
}

bool ExecuteSpellingCommand(Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    switch (id) {
        case cmIgnoreAllSpelling: {
            TSpellFinding finding;
            if (doc && Manager().FindMisspeltSelection(*doc, finding, false)) {
                Manager().IgnoreAll(*doc, finding);
                doc->InvalidateWindow();
            }
            return true;
        }
        case cmClearIgnoredWords: {
            if (TSpellchecker* checker = doc ? IgnoredWordsSpellchecker(*doc) : nullptr) {
                Manager().ClearIgnoredWords(*doc, *checker);
                doc->InvalidateWindow();
            }
            return true;
        }
        case cmAddToDictionary:
            if (doc) AddWordToUserDictionary(*doc, 0);
            return true;
        case cmEditDictionary:
            if (doc) EditUserDictionaryOfWord(*doc, 0);
            return true;
        case cmDeleteDoubledWord:
            if (doc) DeleteDoubledWord(*doc);
            return true;
        case cmThesaurus:
            if (doc) RunThesaurus(*doc);
            return true;
        case cmShowNextMisspelling:
            // The main window's spelling timer serves the request; the
            // command's own key stays the one system-wide key.
            if (TMainForm* main = GetMainForm(); main != nullptr && !main->NextSpellingIssueRequested) {
                main->NextSpellingIssueRequested = true;
                if (main->HandleAllocated()) GetHotKeyManager().RegisterGlobalHotKeys(main->Handle());
            }
            return true;
        default: return false;
    }
}
