// The spelling commands on the word under the context menu (or the
// selected misspelt word, or the one at the caret): ignoring it, forgetting
// the ignored words, adding it to a user dictionary or editing one,
// deleting a doubled word, and going to the next misspelling.

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "dialogs/spelling/AdjustWordCaseForm.h"
#include "dialogs/spelling/UserDictionaries.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "shell/DocForm.h"
#include "shell/Main.h"

namespace {

// The word's commands are the misspelt-word menu's (shell/DocForm.h).
constexpr Integer cmShowNextMisspelling = 845;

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

}  // namespace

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
            TSpellFinding finding;
            const bool misspelt = doc && Manager().FindMisspeltSelection(*doc, finding, false) && !finding.NoSpellchecker;
            if (TSpellchecker* checker = doc ? CurrentSpellchecker(*doc, misspelt ? &finding : nullptr) : nullptr) {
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
        case cmShowNextMisspelling:
            // The main window's spelling timer serves the request.
            if (TMainForm* main = GetMainForm()) main->NextSpellingIssueRequested = true;
            return true;
        default: return false;
    }
}
