#pragma once
// TLangManager: the names of the languages by LANGID, the user's recently
// used languages (kept in the settings section "LangHistory"), and the
// drawing of language items in the lists and combo boxes of the language
// pickers. The program's one manager comes from GetLangManager
// (foundation/SharedManagers.h), which makes it on first use.

#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TCanvas;
class TSettingsStorage;

// One row of a table of word counts per language.
struct TLangCount {
    Cardinal Lang;
    Integer Count;
};

class TLangManager {
public:
    static constexpr Integer MaxHistory = 8;

    TLangManager() = default;
    TLangManager(const TLangManager&) = delete;
    TLangManager& operator=(const TLangManager&) = delete;

    // Loads the recent languages from the program's settings store. The
    // languages the system can name are listed when first asked for
    // (naming them all would cost every start some milliseconds).
    void Init();
    // The recent languages from the section "LangHistory" of a store; with
    // no history stored, the user's language.
    void LoadHistory(TSettingsStorage& store);
    // Writes the recent languages to the section "LangHistory".
    void SaveHistory(TSettingsStorage& store) const;

    // "<none>" for 0x80000000 and 1024 (no proofing), the listed name, or
    // "<Another language (ID: n)>".
    AnsiString GetLanguageName(Cardinal lang) const;
    // Moves or adds the language to the front of the recent languages,
    // keeping at most MaxHistory.
    void AddToHistory(LANGID lang);
    // Forgets every recent language.
    void ClearHistory() { history_.clear(); }
    // Fills the rectangle with the canvas brush and draws the language's
    // name vertically centred 3 pixels in; a language HasSpellchecker
    // serves gets the spellchecker mark (glyph 13 of the shared strip) there
    // first, the name following 3 pixels after it; with `separator`, two
    // lines in the font colour at its bottom mark the end of the recent
    // languages.
    void DrawLanguageItem(Cardinal lang, TCanvas& canvas, bool separator, const RECT& rect) const;
    // Whether a spellchecker serves the language (the spelling tools give
    // it at start-up); none is marked without it.
    std::function<bool(Cardinal lang)> HasSpellchecker;

    // The first row of the language with a count above 0; -1 when none.
    static Integer FindLanguageInCounts(std::span<const TLangCount> counts, Cardinal lang);

    // The names sorted, each with its LANGID as the entry's object.
    const TStringList& Names() const;
    static LANGID LangOfEntry(const TStringList& names, Integer index);
    // The recent languages, most recent first.
    const std::vector<LANGID>& History() const { return history_; }

private:
    // Lists the languages the system can name, sorted by name.
    void ListNames() const;

    mutable std::once_flag namesListed_;
    mutable TStringList names_;
    std::vector<LANGID> history_;
};
