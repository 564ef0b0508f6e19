// Making and editing a spellchecker's user dictionaries.

#include "dialogs/spelling/UserDictionaries.h"

#include <vector>

#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/text/LangManager.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

namespace {

// Offers to create a user dictionary for a spellchecker that has none, and edits an existing one
// as a plain list of words. Editing loads the words into a string list, lets the word-list dialog
// change that list, and writes it back only on OK. Afterwards the manager checks the documents
// again, since marks made with the old words may no longer hold.
constexpr Integer DictionaryEditHelpTopic = 20000;
constexpr Word CreateDictionaryAnswer = 6;

// Keeps the extension and accepts slash, backslash and drive colon as separators: "C:mine.dic"
// gives "mine.dic". A path without any of them is returned whole.
AnsiString DictionaryFileName(const AnsiString& path) {
    const std::size_t at = path.find_last_of("/\\:");
    return at == AnsiString::npos ? path : path.substr(at + 1);
}

// The word-list editor's initial word, for the length of one dialog.
struct TInitialWordScope {
    // StrLstEditInitialText is shared by every use of the word-list editor. The destructor clears
    // it on OK, on Cancel and on an exception, so the word can't turn up in a later, unrelated
    // dialog.
    explicit TInitialWordScope(const AnsiString& word) { StrLstEditInitialText = word; }
    ~TInitialWordScope() { StrLstEditInitialText.clear(); }
};

}  // namespace

bool OfferUserDictionary(TSpellcheckManager& manager, TSpellchecker& checker) {
    if (!checker.EditableLexicons.empty()) return true;
    const AnsiString question =
        Format("No custom dictionary is currently available for this language (%s). Would you like to create one?",
               GetLangManager().GetLanguageName(checker.Language));
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != CreateDictionaryAnswer) return false;
    if (manager.EnsureUserDictionary(checker)) return true;
    ShowErrorMessage("The user dictionary could not be created.");
    return false;
}

bool EditUserDictionary(TSpellcheckManager& manager, TSpellchecker& checker, Integer index, const AnsiString& word) {
    // An index from a list that has since shrunk is refused here, before it is used to index the
    // vector.
    if (index < 0 || index >= static_cast<Integer>(checker.EditableLexicons.size())) return false;
    const AnsiString path = checker.EditableLexicons[static_cast<std::size_t>(index)];
    std::vector<AnsiString> words;
    if (!checker.GetUserLexiconWords(index, words)) {
        ShowErrorMessage(Format("Error loading spellcheck dictionary \"%s\".", path));
        return false;
    }
    TStringList list;
    for (const AnsiString& w : words) list.Add(w);
    {
        const TInitialWordScope initial(word);
        // Cancel returns before the words are written back, so neither the dictionary nor the
        // documents' marks are touched.
        if (!ExecuteStrLstEditDialog(list, nullptr, Format("Dictionary \"%s\"", DictionaryFileName(path)), "&Words:",
                                     checker.Language, DictionaryEditHelpTopic, true, nullptr, nullptr, nullptr))
            return false;
    }
    // The vector is reused for the result; without the clear, the old words would be saved along
    // with the edited ones.
    words.clear();
    for (Integer i = 0; i < list.Count(); ++i) words.push_back(list[i]);
    if (!checker.SetUserLexiconWords(index, words)) ShowErrorMessage(Format("Error writing file \"%s\".", path));
    manager.RecheckAllDocuments();
    return true;
}
