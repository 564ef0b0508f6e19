// The user's side of a language's autocorrect data in the settings: its
// options, and of each list what differs from the shipped list.

#include <algorithm>
#include <set>

#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "language/autocorrect/AutocorrectLists.h"

namespace {

// A stored punctuation set of one NUL character means the default set.
const AnsiString DefaultSetMarker(1, '\0');

// Cuts the text at each "||" and drops empty pieces, so "a||||b" gives "a" and "b", and empty text
// gives no lines.
std::vector<AnsiString> SplitStoredLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("||", at);
        if (end == AnsiString::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        // Past the last piece this lands beyond the text's size, which ends the loop.
        at = end + 2;
    }
    return lines;
}

// The inverse of SplitStoredLines, provided that no line is empty or holds "||" itself: an empty
// line would vanish on reading and the other would come back as two.
AnsiString JoinStoredLines(const std::vector<AnsiString>& lines) {
    AnsiString text;
    for (const AnsiString& line : lines) {
        if (!text.empty()) text += "||";
        text += line;
    }
    return text;
}

// The lines of the first list that the second lacks, in their order.
std::vector<AnsiString> LinesMissingFrom(const std::vector<AnsiString>& lines, const std::vector<AnsiString>& other) {
    // The set serves only for lookup; the order, and any duplicates, come from the first list.
    const std::set<AnsiString> known(other.begin(), other.end());
    std::vector<AnsiString> missing;
    for (const AnsiString& line : lines)
        if (known.count(line) == 0) missing.push_back(line);
    return missing;
}

// The user's additions, then every shipped line that is neither removed
// nor already there.
std::vector<AnsiString> MergeLines(std::vector<AnsiString> added, const std::vector<AnsiString>& shipped,
                                   const std::vector<AnsiString>& removed) {
    // Holds what must not be appended: the removed lines and those the user's additions already
    // supply. Each shipped line appended joins it too, so a duplicate goes in once. Added {x},
    // shipped {a, b, x} and removed {b} give {x, a}.
    std::set<AnsiString> skip(removed.begin(), removed.end());
    skip.insert(added.begin(), added.end());
    for (const AnsiString& line : shipped)
        if (skip.insert(line).second) added.push_back(line);
    return added;
}

// Stores a list as two differences that MergeLines can undo: with current {a, c} and shipped {a,
// b}, the name gets "c" and its "_Rmv" twin gets "b". Both are written even when empty, so that an
// earlier difference does not linger.
void WriteDifferences(TSettingsStorage& store, const AnsiString& name, const std::vector<AnsiString>& current,
                      const std::vector<AnsiString>& shipped) {
    store.WriteLongString(name, JoinStoredLines(LinesMissingFrom(current, shipped)));
    store.WriteLongString(name + "_Rmv", JoinStoredLines(LinesMissingFrom(shipped, current)));
}

}  // namespace

// TAutocorrectManager::SaveAll builds the same path to test which languages the settings hold, so
// the two must stay alike.
AnsiString TAutocorrectLangOptions::StorageKey() const { return "Autocorrect\\" + std::to_string(Language); }

// The set is cleared before the defaults are copied back, so the two arguments must not be the
// same array.
void TAutocorrectLangOptions::ReadPunctuationSet(const AnsiString& stored, std::array<Byte, 256>& set,
                                                 const std::array<Byte, 256>& defaults) const {
    if (stored == DefaultSetMarker) {
        set = defaults;
        return;
    }
    // The codes below 33 are never written: they keep their defaults.
    set.fill(0);
    std::copy(defaults.begin(), defaults.begin() + 33, set.begin());
    for (const WideChar c : AnsiToWideCP(stored, CodePage)) {
        const int index = PunctuationIndex(c);
        // Characters without an index in the table, or whose code is no separator, are ignored, so
        // stored text cannot make a letter a member.
        if (index >= 0 && index < 256 && SeparatorChars[static_cast<Byte>(index)]) set[static_cast<std::size_t>(index)] = 1;
    }
}

// Turns the set's indexes into characters in the language's code page, the form ReadPunctuationSet
// takes. Of the indexes below 33 only 13 and 14 can be written.
AnsiString TAutocorrectLangOptions::PunctuationSetText(const std::array<Byte, 256>& set) const {
    WideString members;
    for (int i = 0; i < 256; ++i) {
        if (set[static_cast<std::size_t>(i)] == 0 || (i < 33 && i != 13 && i != 14)) continue;
        const WideChar c = PunctuationChar(i);
        if (c != 0) members += c;
    }
    return WideToAnsiCP(members, CodePage);
}

// The values the object already holds serve as the defaults for what the store lacks, so they must
// be set before this runs.
void TAutocorrectLangOptions::LoadFromStorage(TSettingsStorage& store) {
    store.OpenKey(StorageKey());
    LanguageFlags = store.ReadInteger("Flags", 0, 0x7FFFFFFF, LanguageFlags);
    ReplaceQuotes = store.ReadBool("AllowQuotes", ReplaceQuotes);
    QuoteStyle = static_cast<Byte>(store.ReadInteger("Quotes", 0, 3, QuoteStyle));
    // With the marker as default, a missing value leaves the set as it was.
    const AnsiString after = store.ReadString("SepL", DefaultSetMarker);
    const AnsiString before = store.ReadString("SepR", DefaultSetMarker);
    TwoSentenceSpaces = store.ReadBool("TwoSentSpcs", TwoSentenceSpaces);
    NonbreakingSpaces = store.ReadBool("NonbrSpcs", NonbreakingSpaces);
    // The sets hold their defaults until now.
    ReadPunctuationSet(after, NoSpaceAfter, std::array<Byte, 256>(NoSpaceAfter));
    // Passes a copy of the set as its own defaults, since the original is zeroed during the call.
    ReadPunctuationSet(before, NoSpaceBefore, std::array<Byte, 256>(NoSpaceBefore));

    // The long strings are addressed by their full path, unlike the plain values above, which are
    // read from the opened key.
    const AnsiString key = StorageKey() + "\\";
    auto readLines = [&](const AnsiString& name, bool replacements) {
        std::vector<AnsiString> lines = SplitStoredLines(store.ReadLongString(key + name, AnsiString()));
        // Additions and removals are both brought to the stored form, because MergeLines compares
        // whole lines byte for byte with the shipped ones.
        if (replacements)
            for (AnsiString& line : lines) line = EncodeReplacementLine(line, CodePage);
        return lines;
    };
    SetReplacementLines(MergeLines(readLines("RplcTxt", true), ShippedReplacementLines(), readLines("RplcTxt_Rmv", true)));
    // The shipped words are loaded afresh and narrowed to the code page, so that they compare with
    // the stored bytes. The list is then rebuilt from empty, not appended to.
    auto mergeWords = [&](std::vector<WideString>& words, const char* name, const AnsiString& resource) {
        std::vector<AnsiString> shipped;
        for (const WideString& w : LoadWordList(resource)) shipped.push_back(WideToAnsiCP(w, CodePage));
        words.clear();
        for (const AnsiString& line :
             MergeLines(readLines(name, false), shipped, readLines(AnsiString(name) + "_Rmv", false)))
            words.push_back(Wide(line));
    };
    mergeWords(capitalExceptions_, "CapSentEx", "CapSentEx_");
    mergeWords(otherExceptions_, "OtherEx", "OtherEx_");
    if (ordinalsUserDefined_) {
        // Ordinals are stored as a whole list, not as differences; the current list is the default
        // when nothing is stored. Sorting follows because the stored order is not relied on.
        ordinals_ = SplitStoredLines(store.ReadLongString(key + "Ordinals", JoinStoredLines(ordinals_)));
        SortOrdinals();
    }
}

// Mirrors LoadFromStorage: value names and list formats must change in both together.
void TAutocorrectLangOptions::SaveToStorage(TSettingsStorage& store) const {
    store.OpenKey(StorageKey());
    store.WriteInteger("Flags", LanguageFlags);
    store.WriteBool("AllowQuotes", ReplaceQuotes);
    store.WriteInteger("Quotes", QuoteStyle);
    // The sets are written out without testing whether they still equal the defaults.
    store.WriteString("SepL", PunctuationSetText(NoSpaceAfter));
    store.WriteString("SepR", PunctuationSetText(NoSpaceBefore));
    store.WriteBool("TwoSentSpcs", TwoSentenceSpaces);
    store.WriteBool("NonbrSpcs", NonbreakingSpaces);

    const AnsiString key = StorageKey() + "\\";
    WriteDifferences(store, key + "RplcTxt", ReplacementLines(), ShippedReplacementLines());
    // Both sides of each comparison below go through this same conversion, so a character the code
    // page cannot hold changes alike in both and does not show up as a difference.
    auto narrow = [&](const std::vector<WideString>& words) {
        std::vector<AnsiString> lines;
        for (const WideString& w : words) lines.push_back(WideToAnsiCP(w, CodePage));
        return lines;
    };
    WriteDifferences(store, key + "CapSentEx", narrow(capitalExceptions_), narrow(LoadWordList("CapSentEx_")));
    WriteDifferences(store, key + "OtherEx", narrow(otherExceptions_), narrow(LoadWordList("OtherEx_")));
    // Written under the same condition as it is read, so other languages get no such value.
    if (ordinalsUserDefined_) store.WriteLongString(key + "Ordinals", JoinStoredLines(ordinals_));
}
