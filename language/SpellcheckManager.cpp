// The installed spellcheckers, the choice per language, and the background
// check of a document in timer steps.

#include "language/SpellcheckManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/fields/Field.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageBoxWatcher.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/system/FilesAndSystem.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/sys/Ticks.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// Characters a background step checks before it looks at the clock.
constexpr Integer ChunkChars = 32;
// The clock is read after a span has been checked, so a step checks at least one span when there
// is work and may run past this budget by that span's time. Skipped paragraphs do not read the
// clock; MaxSkippedPars limits them instead.
constexpr Cardinal StepBudgetMs = 10;
// Paragraphs already checked that one step skips at most.
constexpr Integer MaxSkippedPars = 1025;

// The code page's byte for each UTF-16 unit, ccWideChar where it has none;
// made once per code page, so that converting a paragraph is a lookup per
// character.
using TUnitBytes = std::array<Byte, 0x10000>;
// The first call for a code page converts all 65536 units, later calls just look the table up.
// Tables are held by pointer and are not removed from the map, so the returned reference stays
// valid after the lock is released.
const TUnitBytes& UnitBytes(unsigned codePage) {
    static std::mutex lock;
    static std::map<unsigned, std::unique_ptr<TUnitBytes>> tables;
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<TUnitBytes>& table = tables[codePage];
    if (!table) {
        table = std::make_unique<TUnitBytes>();
        for (unsigned unit = 0; unit < table->size(); ++unit) {
            const auto c = static_cast<char16_t>(unit);
            const AnsiString byte = qrv::FromWide(std::u16string_view(&c, 1), codePage);
            // A '?' that comes back for a unit other than '?' is taken to mean that the page lacks
            // the character, as is a result that is not exactly one byte. Without the second test
            // of c, a real question mark would be lost too.
            const bool held = byte.size() == 1 && (byte[0] != '?' || c == u'?');
            (*table)[unit] = held ? static_cast<Byte>(byte[0]) : static_cast<Byte>(ccWideChar);
        }
    }
    return *table;
}

}  // namespace

// Gives one byte per character of the paragraph, so offsets into the result are offsets into the
// paragraph. The pointer leads either to the paragraph's own codes or into the caller's buffer, so
// it must not be used after either of them changes or the buffer is filled again.
const Byte* LanguageCodes(TDoc& doc, Integer parIndex, LANGID lang, std::vector<Byte>& converted) {
    TPar& par = *doc.Par(parIndex);
    const unsigned primary = lang & 0x3FF;
    // Just these three primary languages, listed as tr, lv and lt in DownloadableSpellcheckers,
    // are converted from the Unicode text. The others read the paragraph's codes as they are and
    // leave the caller's buffer untouched.
    if (primary != 31 && primary != 38 && primary != 39) return par.Codes.Data();
    const Integer length = par.Codes.Size();
    par.BuildUnicodeText();
    const auto* units = reinterpret_cast<const WideChar*>(par.UnicodeText->Data());
    const TUnitBytes& bytes = UnitBytes(static_cast<unsigned>(GetLangAnsiCodePage(lang)));
    converted.assign(par.Codes.Data(), par.Codes.Data() + length);
    for (Integer k = 0; k < length; ++k) {
        // Control codes below 0x20 keep their value, because the word search gives some of them a
        // meaning, such as 12, which joins like a hyphen. ccWideChar is the exception: it marks a
        // character whose real value has to be fetched from the Unicode text.
        if (converted[k] >= 0x20 || converted[k] == ccWideChar) converted[k] = bytes[units[k]];
    }
    return converted.data();
}

// The text comes in the code page of the language, while the document reads plain bytes in the
// code page of the word's font. The word is replaced as one operation, and the result is the new
// length in characters, not bytes, so a caller can move its offsets by it.
Integer ReplaceWordText(TDoc& doc, Integer par, const TSpellWord& word, const AnsiString& text, LANGID lang) {
    TDocPosition start{par, word.Start};
    TDocPosition end{par, word.End};
    TCharFormat format;
    doc.GetCharFormatAtPos(par, word.Start, format);
    const int charset = static_cast<int>(qrv::FontCharsetOfIndex(format[csFont]));
    const int fontPage = charset == SYMBOL_CHARSET ? 1252 : CharsetToCodePage(charset);
    const WideString wide = AnsiToWideCP(text, GetLangAnsiCodePage(lang));
    TMemory codes;
    Word flags = 0;
    // If the font's page reads the bytes as the same characters, the bytes go in unchanged: "cat"
    // is three bytes with flags 0. Otherwise the same bytes would show as other letters, so the
    // UTF-16 text is passed with iptWideText. Both ways return 3 for "cat".
    if (AnsiToWideCP(text, fontPage) == wide) {
        codes.AppendData(text.data(), static_cast<Integer>(text.size()));
    } else {
        codes.AppendData(reinterpret_cast<const char*>(wide.data()), static_cast<Integer>(wide.size() * sizeof(WideChar)));
        flags = TDoc::iptWideText;
    }
    // The word keeps its language and font whatever the keyboard's.
    const TStateFlagScope programTyping(doc, TDoc::sfProgramTyping);
    doc.PerformOperation(otReplaceRangeWithText, {&start, &end, &codes, &flags});
    return static_cast<Integer>(wide.size());
}

// A byte above 0x40 is a letter when the language gives it different upper and lower case forms.
// 0xDF, the sharp s of the Western code pages, has no one-byte capital and would fail that test,
// so it is let in by value. Digits count as letters, which keeps "4th" one word.
bool IsSpellLetter(Byte c, LANGID lang) {
    if (c >= '0' && c <= '9') return true;
    if (c < 0x41) return false;
    return LexiconUpperByte(lang, c) != LexiconLowerByte(lang, c) || c == 0xDF;
}

// The plain split, used without a spellchecker and for the parts of joined words. Spans are half
// open: "dogs' tail" gives {0,4} and {6,10}. An apostrophe stays inside a word just when a letter
// follows it within the range, so "don't" is one word while the closing quote of "dogs'" is left
// out.
std::vector<TSpellWord> SplitSpellWords(const Byte* codes, Integer from, Integer to, LANGID lang) {
    std::vector<TSpellWord> words;
    Integer i = from;
    while (i < to) {
        if (!IsSpellLetter(codes[i], lang)) {
            ++i;
            continue;
        }
        TSpellWord w{i, i};
        while (w.End < to && (IsSpellLetter(codes[w.End], lang) ||
                              (IsApostropheChar(codes[w.End], lang) && w.End + 1 < to && IsSpellLetter(codes[w.End + 1], lang))))
            ++w.End;
        words.push_back(w);
        i = w.End;
    }
    return words;
}

namespace {

// Code 12 is handled like a hyphen throughout the word search.
bool IsJoinChar(Byte c) { return c == '-' || c == 12 || c == '.'; }
// The characters that can make up one token for FindCheckWords. BackgroundStep uses the same test
// to stretch a span to the token's end; if the two differed, a word could be cut between two spans
// and both halves marked.
bool IsTokenChar(Byte c, LANGID lang) { return IsSpellLetter(c, lang) || IsJoinChar(c) || IsApostropheChar(c, lang); }

// Punctuation that words typed without a space beside it are joined over.
bool IsJoiningPunctuation(Byte c) {
    // The five numbers are the typographic quotes that NearestDoubleQuoteIsStraight lists in
    // hexadecimal.
    return std::string_view("!\"(),:;?").find(static_cast<char>(c)) != std::string_view::npos || c == 132 ||
           c == 147 || c == 148 || c == 171 || c == 187;
}

bool IsNumberWord(const Byte* codes, const TSpellWord& w) {
    for (Integer k = w.Start; k < w.End; ++k)
        if (codes[k] < '0' || codes[k] > '9') return false;
    return true;
}

// The "s" (English also "es", French "e") of a "word(s)" between its
// brackets.
bool IsPluralInBrackets(const Byte* codes, Integer to, const TSpellWord& w, LANGID lang) {
    // The start is tested before the byte in front of it is read, and the end before the byte
    // behind it. In "word(s)" the span of the "s" is {5,6}, with the brackets at 4 and 6.
    if (w.Start == 0 || codes[w.Start - 1] != '(' || w.End >= to || codes[w.End] != ')') return false;
    AnsiString text;
    for (Integer k = w.Start; k < w.End; ++k) text += static_cast<char>(LexiconLowerByte(lang, codes[k]));
    const unsigned primary = lang & 0x3FF;
    return (primary == 9 && (text == "s" || text == "es")) || (primary == 12 && (text == "s" || text == "e"));
}

// Words parted only by punctuation ("Hello,world") are one word to check,
// which the suggestions part at the punctuation; numbers and a "word(s)"
// are left as they are.
std::vector<TSpellWord> JoinOverPunctuation(const Byte* codes, Integer to, LANGID lang,
                                            const std::vector<TSpellWord>& words) {
    // Words arrive in text order, and each is either merged into the last result or added as a new
    // one. "Hello,world" comes in as {0,5} and {6,11} and leaves as {0,11}; in "Hello, world" the
    // space at 6 is not joining punctuation, so the two stay apart.
    std::vector<TSpellWord> joined;
    for (const TSpellWord& w : words) {
        if (!joined.empty()) {
            TSpellWord& last = joined.back();
            // There has to be at least one character between the words. Words that touch, such as
            // the two halves of an elided word that was cut after its apostrophe, would otherwise
            // pass the loop below without a test and be joined again.
            bool gap = w.Start > last.End;
            for (Integer k = last.End; k < w.Start && gap; ++k) gap = IsJoiningPunctuation(codes[k]);
            // In French and Italian an elided word is never joined to what follows.
            const bool elided = IsElisionLanguage(lang) && IsApostropheChar(codes[last.End - 1], lang);
            if (gap && !elided && !IsNumberWord(codes, last) && !IsNumberWord(codes, w) &&
                !IsPluralInBrackets(codes, to, w, lang) && !IsPluralInBrackets(codes, to, last, lang)) {
                // The last word grows in place, so a chain such as "one,two,three" ends as a
                // single span.
                last.End = w.End;
                continue;
            }
        }
        joined.push_back(w);
    }
    return joined;
}

}  // namespace

namespace {

// A chain of single characters each followed by full stops or hyphens,
// ending with a full stop ("X.Y.Z.", "A.-B.").
bool IsInitialism(const Byte* codes, Integer a, Integer b, LANGID lang) {
    // The end b is exclusive. "X.Y.Z." passes letter, stop, letter, stop, letter, stop and ends at
    // 6. "Xy.Z." fails at 1, where a joining character is due after a single letter.
    if (a >= b || codes[b - 1] != '.') return false;
    Integer k = a;
    while (k < b) {
        if (!IsSpellLetter(codes[k], lang)) return false;
        if (++k >= b || !IsJoinChar(codes[k])) return false;
        while (k < b && IsJoinChar(codes[k])) ++k;
    }
    return true;
}

}  // namespace

// Cuts the range into tokens, trims them and decides for each whether it is one word or several,
// asking the spellchecker where the text alone does not tell. The order of the tests matters: a
// form the spellchecker accepts as it stands is taken before anything is split. Without a
// spellchecker the plain split is used, and context is ignored. The spans are offsets into codes,
// not relative to from.
std::vector<TSpellWord> FindCheckWords(const Byte* codes, Integer from, Integer to, LANGID lang,
                                       TSpellchecker* checker, const TCheckWordsContext& context) {
    if (checker == nullptr) return SplitSpellWords(codes, from, to, lang);
    std::vector<TSpellWord> words;
    auto text = [&](Integer a, Integer b) {
        return AnsiString(reinterpret_cast<const char*>(codes + a), static_cast<std::size_t>(b - a));
    };
    // A word with a listed replacement (svChangeAll) is not correct here, so it goes on to the
    // splitting tests like a misspelt one.
    auto correct = [&](Integer a, Integer b) { return checker->CheckWord(text(a, b), true, nullptr, lang) == svCorrect; };
    const bool elides = IsElisionLanguage(lang);
    // A word the checker does not accept is cut after its apostrophes in
    // the languages that elide; otherwise it is one word.
    const auto add = [&](Integer a, Integer b) {
        // The last character is left out of the search, because an apostrophe there has nothing
        // behind it to cut off. In languages that do not elide, the loop does not run and the word
        // is added whole without asking the spellchecker.
        bool apostrophe = false;
        for (Integer k = a; k + 1 < b && elides && !apostrophe; ++k) apostrophe = IsApostropheChar(codes[k], lang);
        if (!apostrophe || correct(a, b)) {
            words.push_back({a, b});
            return;
        }
        // Each piece keeps the apostrophe that ends it: "l'eau", when not accepted whole, becomes
        // {0,2} and {2,5}. An apostrophe directly after another one adds no piece, since nothing
        // precedes it there.
        Integer start = a;
        for (Integer k = a; k < b; ++k) {
            if (!IsApostropheChar(codes[k], lang)) continue;
            if (k > start) words.push_back({start, k + 1});
            start = k + 1;
        }
        if (start < b) words.push_back({start, b});
    };
    // Tells whether the span is the one being typed: it begins where the pending word began, or
    // the caret is in it or at either end. Such a compound stays whole while it is unfinished. A
    // negative TypedStart or Caret switches its test off.
    const auto typed = [&](Integer a, Integer b) {
        return (context.TypedStart >= 0 && a == context.TypedStart) ||
               (context.Caret >= 0 && a <= context.Caret && context.Caret <= b);
    };
    Integer i = from;
    while (i < to) {
        if (!IsTokenChar(codes[i], lang)) {
            ++i;
            continue;
        }
        Integer a = i;
        Integer b = i;
        while (b < to && IsTokenChar(codes[b], lang)) ++b;
        // The scan moves past the whole token before a and b are trimmed, so characters trimmed
        // off or left out below are not looked at again.
        i = b;
        // The English "O'" keeps its quote.
        if ((lang & 0x3FF) == 9 && b - a == 2 && IsApostropheChar(codes[b - 1], lang) && LexiconUpperByte(lang, codes[a]) == 'O') {
            words.push_back({a, b});
            continue;
        }
        while (a < b && (IsJoinChar(codes[a]) || IsApostropheChar(codes[a], lang))) ++a;
        while (b > a && (codes[b - 1] == '-' || codes[b - 1] == 12 || IsApostropheChar(codes[b - 1], lang))) --b;
        // A token made of nothing but stops, hyphens and apostrophes, such as a dash or "...", has
        // been trimmed away.
        if (a >= b) continue;
        // The trimming took full stops from the front but left those at the end, because they may
        // belong to an abbreviation. A sentence's last word therefore still counts as joined here
        // and goes through the tests below.
        bool joined = false;
        Integer stops = 0;
        bool ellipsis = false;
        for (Integer k = a; k < b; ++k) {
            joined = joined || IsJoinChar(codes[k]);
            stops += codes[k] == '.' ? 1 : 0;
            // The three stops must all lie before b. "wait..." qualifies as well as "one...two",
            // since stops at the end have not been trimmed yet.
            ellipsis = ellipsis || (k + 2 < b && codes[k] == '.' && codes[k + 1] == '.' && codes[k + 2] == '.');
        }
        if (!joined) {
            add(a, b);
            continue;
        }
        // Words run together over "..." are the words between the full stops.
        if (ellipsis && !correct(a, b)) {
            // "one...two" is searched as [0,3) and [6,9), the empty pieces between the stops being
            // passed over. A piece holds no full stop, so the inner call cannot come here again
            // and the recursion is one level deep.
            Integer start = a;
            // The loop runs to b itself to close the last piece; k < b is tested first, so the
            // byte at b is not read.
            for (Integer k = a; k <= b; ++k) {
                if (k < b && codes[k] != '.') continue;
                if (k > start) {
                    const std::vector<TSpellWord> piece = FindCheckWords(codes, start, k, lang, checker, context);
                    words.insert(words.end(), piece.begin(), piece.end());
                }
                start = k + 1;
            }
            continue;
        }
        // An abbreviation keeps its full stop; otherwise trailing ones go.
        if (codes[b - 1] == '.' && correct(a, b)) {
            words.push_back({a, b});
            continue;
        }
        // One typed without its last full stop ("e.g") is one word, which
        // the check then finds misspelt.
        if (codes[b - 1] != '.' && checker->CheckWord(text(a, b) + ".", true, nullptr, lang) == svCorrect) {
            words.push_back({a, b});
            continue;
        }
        // Remembers the end with its stops, since b is now trimmed back but an initialism has to
        // be reported with its last full stop.
        const Integer found = b;
        while (b > a && (IsJoinChar(codes[b - 1]) || IsApostropheChar(codes[b - 1], lang))) --b;
        if (a >= b) continue;
        const std::vector<TSpellWord> parts = SplitSpellWords(codes, a, b, lang);
        // One part is the usual end of a sentence: "end." leaves "end", which goes through add so
        // that an elided word can still be cut. Several parts that the spellchecker accepts
        // together, as a listed compound may be, stay one word.
        if (parts.size() <= 1 || correct(a, b)) {
            if (parts.size() == 1) add(parts[0].Start, parts[0].End);
            else words.push_back({a, b});
            continue;
        }
        bool hyphenated = false;
        for (Integer k = a; k < b; ++k) hyphenated = hyphenated || codes[k] == '-' || codes[k] == 12;
        // An initialism the checker does not know is one word with its full stops.
        if (!hyphenated && stops >= 2 && IsInitialism(codes, a, found, lang)) {
            words.push_back({a, found});
            continue;
        }
        bool whole = false;
        if (hyphenated) {
            // A compound being typed is kept without asking the spellchecker. One that is refused
            // is split below, so that just its wrong parts are marked.
            whole = typed(a, b) || checker->IsAcceptableCompound(text(a, b), lang, context.Forced);
        } else {
            // Words joined by full stops alone: in "end.Next" both parts are correct, so they are
            // added separately. With one misspelt part, that part is judged alone; with two or
            // more the whole run becomes one word, giving one mark instead of several.
            Integer misspelt = 0;
            for (const TSpellWord& p : parts) misspelt += correct(p.Start, p.End) ? 0 : 1;
            whole = misspelt >= 2;
        }
        if (whole) {
            words.push_back({a, b});
        } else {
            for (const TSpellWord& p : parts) add(p.Start, p.End);
        }
    }
    // Joining comes last, so it works on words whose own stops, hyphens and apostrophes have
    // already been settled.
    return JoinOverPunctuation(codes, to, lang, words);
}

// Finds the words of a range that may hold several languages. The range is split with the rules of
// the first character's language; at the first word that starts in another one, the words before
// it are kept and the search begins again there with that language and its spellchecker.
std::vector<TSpellWord> TSpellcheckManager::FindWords(TDoc& doc, Integer parIndex, Integer from, Integer to,
                                                      const TCheckWordsContext& context) {
    std::vector<Byte> converted;
    std::vector<TSpellWord> words;
    Integer at = from;
    // A character's language is the one a position just after it has.
    const auto languageOf = [&](Integer offset) { return static_cast<LANGID>(doc.GetLanguageAt(parIndex, offset + 1)); };
    LANGID lang = languageOf(from);
    for (;;) {
        // Text without a language or marked as not to be proofed gets the plain split. Its words
        // are still returned; JudgeWord decides what becomes of them.
        TSpellchecker* checker = lang == 0 || lang == LANG_NO_PROOFING ? nullptr : GetSpellchecker(lang, true);
        const Byte* codes = LanguageCodes(doc, parIndex, lang, converted);
        bool again = false;
        // Language 0 has no letters of its own to test with, so 1033 stands in for the split.
        for (const TSpellWord& w : FindCheckWords(codes, at, to, lang == 0 ? 1033 : lang, checker, context)) {
            const LANGID own = languageOf(w.Start);
            // The word must start after the present beginning before the search restarts. Each
            // restart therefore moves forward, and the loop ends even if a word at the very
            // beginning reports another language again.
            if (own != lang && w.Start > at) {
                lang = own;
                at = w.Start;
                again = true;
                break;
            }
            words.push_back(w);
        }
        if (!again) return words;
    }
}

// The end of a word does not count as inside it: a word {3,6} holds the offsets 3 to 5.
// FindMisspeltWordAt differs, as it accepts the position just after the word too.
bool TSpellcheckManager::FindWordHolding(TDoc& doc, const TDocPosition& pos, TSpellWord& word) {
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return false;
    for (const TSpellWord& w : FindWords(doc, pos.Par, 0, doc.Par(pos.Par)->Codes.Size())) {
        // Words come in text order, so one that starts beyond the position ends the search.
        if (w.Start > pos.Offset) break;
        if (pos.Offset < w.End) {
            word = w;
            return true;
        }
    }
    return false;
}

TSpellcheckManager::TSpellcheckManager() = default;

TSpellcheckManager::~TSpellcheckManager() {
    // Undoes the AddMessageBoxWatcher of GetSpellcheckManager, so that no box reports to a manager
    // that is gone.
    RemoveMessageBoxWatcher(this);
}

void TSpellcheckManager::MessageBoxOpened(bool checkingAsYouType) {
    // With boxes opened over one another, the first one's value counts until the last has closed.
    if (messageBoxes_++ == 0) asYouTypeBehindBox_ = checkingAsYouType;
}

void TSpellcheckManager::MessageBoxClosed() {
    // A close without a matching open is ignored, so the count cannot go below zero.
    if (messageBoxes_ > 0 && --messageBoxes_ == 0) asYouTypeBehindBox_ = false;
}

bool TSpellcheckManager::CheckingAsYouType(Word spellFlags) const {
    // While a box shows, the state remembered at its opening counts as well, so checking does not
    // appear switched off when the flags passed in lack soAsYouType.
    return (spellFlags & soAsYouType) != 0 || (messageBoxes_ > 0 && asYouTypeBehindBox_);
}

bool TSpellcheckManager::MarksShown(Word spellFlags) const {
    return CheckingAsYouType(spellFlags) && (spellFlags & soUnderline) != 0;
}

// Builds the list anew from the folders, which destroys the present spellcheckers: pointers and
// references to them must not be kept across this call. The order of Folders matters, because
// FindExact searches from the back and so prefers a later folder for the same language.
void TSpellcheckManager::LoadSpellcheckers() {
    Spellcheckers.clear();
    for (const AnsiString& folder : Folders) {
        if (folder.empty() || !FolderExists(folder)) continue;
        TStringList found;
        FindFilesInTree(folder, "*.qsc", found, false);
        std::vector<AnsiString> paths;
        for (Integer i = 0; i < found.Count(); ++i) paths.push_back(found[i]);
        // Sorted, so that the choice between two descriptors of one language does not depend on
        // the order in which the file system lists them.
        std::sort(paths.begin(), paths.end());
        for (const AnsiString& path : paths) {
            // A copy with the same contents means that this very descriptor failed before, and it
            // is passed over. If the contents differ, the descriptor has been replaced since, so
            // the copy is deleted and the spellchecker gets another try.
            if (const AnsiString failed = FailedCopyPath(path); !failed.empty() && FileExists(failed)) {
                if (SameFileContents(path, failed)) continue;
                DeleteFile(failed);
            }
            auto checker = std::make_unique<TSpellchecker>(path);
            checker->UserPartPath = UserPartPath(path);
            if (!checker->LoadDescriptor() || checker->Removed) continue;
            const AnsiString user = UserDictionaryPath(*checker);
            // Without a user part the user dictionary named after the
            // descriptor joins; a user part lists the user's dictionaries.
            if (!user.empty() && !FileExists(checker->UserPartPath) && FileExists(user)) {
                // Joins for this run; the descriptor stays as installed.
                checker->AddLexicon(user, 1);
                checker->DescriptorChanged = false;
            }
            Spellcheckers.push_back(std::move(checker));
        }
    }
}

// Finds the spellchecker of exactly this language, the last in the list first. With load, one that
// cannot be made ready is removed and the search goes on to an earlier one; the index runs
// downwards, so the removal does not upset it. Without load, the result may not be ready for
// checking.
TSpellchecker* TSpellcheckManager::FindExact(LANGID lang, bool load) {
    for (std::size_t k = Spellcheckers.size(); k-- > 0;) {
        TSpellchecker* checker = Spellcheckers[k].get();
        if (checker->Language != lang) continue;
        if (!load || checker->Ready()) return checker;
        if (checker->LoadLexicons()) {
            // Loading can succeed although some dictionaries failed. Each of those becomes a
            // question for the user, and the list is then cleared so that it is not asked twice.
            for (const TSpellchecker::TFailedLexicon& failed : checker->FailedLexicons)
                LexiconQuestions.push_back(TLexiconQuestion{checker->DescriptorPath, failed.Path, failed.Editable});
            checker->FailedLexicons.clear();
            return checker;
        }
        // One that cannot be made ready is dropped and reported once, with
        // the reasons (the Hunspell library or a dictionary missing) for the
        // status bar. The user's own descriptor is renamed out of the way, so
        // that later runs do not find it either; one installed with the
        // program is never changed: a copy of it in the user's folder keeps
        // later runs from it.
        for (const AnsiString& e : checker->LoadErrors) Problems.push_back(e);
        // Taken as a copy, since the spellchecker that owns the path is erased before the message
        // uses it.
        const AnsiString path = checker->DescriptorPath;
        if (InUserFolder(path)) {
            const AnsiString aside = StripFileExt(path) + "._sc";
            if (FileExists(aside)) DeleteFile(aside);
            RenameFile(path, aside);
        } else if (const AnsiString failed = FailedCopyPath(path); !failed.empty()) {
            ForceDirectories(UserFolder);
            if (!CopyFile(path, failed, false)) Problems.push_back(Format("Error writing file \"%s\".", failed));
        }
        Spellcheckers.erase(Spellcheckers.begin() + static_cast<std::ptrdiff_t>(k));
        // Dropped first: nothing the box lets run meets it again.
        ShowErrorMessage(Format("Error initializing the \"%s\" spellchecker.", path));
    }
    return nullptr;
}

// Hands out the oldest question and removes it, so the caller must keep it and pass it to
// AnswerLexiconQuestion. With an empty queue both outputs are left as they were.
bool TSpellcheckManager::TakeLexiconQuestion(TLexiconQuestion& question, AnsiString& text) {
    if (LexiconQuestions.empty()) return false;
    question = LexiconQuestions.front();
    LexiconQuestions.erase(LexiconQuestions.begin());
    text = Format("Error loading spellcheck dictionary \"%s\".\r\rDo you wish to retain this dictionary and make "
                  "another attempt later?",
                  question.Path);
    return true;
}

// The spellchecker is looked up by its descriptor path, because it may have been dropped or loaded
// anew since the question was queued. If it is no longer there, the answer has no effect.
void TSpellcheckManager::AnswerLexiconQuestion(const TLexiconQuestion& question, bool keep) {
    for (const auto& checker : Spellcheckers) {
        if (checker->DescriptorPath != question.Descriptor) continue;
        const TSpellchecker::TFailedLexicon failed{question.Path, question.Editable};
        if (keep) checker->KeepFailedLexicon(failed);
        else checker->ForgetFailedLexicon(failed);
        // The next run does not look for a dropped file.
        if (checker->DescriptorChanged) {
            const AnsiString error = checker->SaveDescriptor();
            if (!error.empty()) Problems.push_back(error);
        }
        // Its verdicts change with its lexicons.
        RecheckAll();
        return;
    }
}

// Answers from the descriptors alone and loads no lexicon, so a true result does not promise that
// GetSpellchecker can make one ready. Its rules for primaries 20 and 26 have to agree with the
// fallbacks there.
bool TSpellcheckManager::HasSpellchecker(LANGID lang) const {
    const unsigned primary = lang & 0x3FF;
    // A language id holds the primary language in its low ten bits and the variant above them:
    // 1033 is primary 9, variant 1, and 2057 is primary 9, variant 2.
    const unsigned sub = lang >> 10;
    for (const auto& checker : Spellcheckers) {
        const LANGID other = checker->Language;
        if (primary == 20) {
            if (other == lang) return true;
        } else if (primary == 26) {
            if ((other == 1050 && (sub == 1 || sub == 2 || (sub >= 4 && sub <= 6))) ||
                (other == 3098 && (sub == 3 || sub == 7 || sub == 8)))
                return true;
        } else if ((other & 0x3FF) == primary) {
            return true;
        }
    }
    return false;
}

// Tries the exact language, then a related variant, then any spellchecker of the same primary
// language. For example 3081, primary 9 with variant 3, falls back to 2057, and if that is missing
// too, to the first primary 9 entry in the list. Null means that none could be found or loaded.
TSpellchecker* TSpellcheckManager::GetSpellchecker(LANGID lang, bool load, bool offerDownload) {
    LANGID tried = lang;
    for (;;) {
        if (TSpellchecker* checker = FindExact(tried, load)) return checker;
        const unsigned primary = tried & 0x3FF;
        const unsigned sub = tried >> 10;
        // The loop ends because the ids it falls back to are themselves excluded by these
        // conditions: 1033 and 2057 have variants 1 and 2, while 1050 and 3098 have variants 1 and
        // 3.
        if (primary == 9 && sub != 1 && sub != 2) {
            tried = sub == 13 ? 1033 : 2057;
        } else if (primary == 26 && sub != 1 && sub != 3) {
            tried = sub == 2 || (sub >= 4 && sub <= 6) ? 1050 : 3098;
        } else {
            break;
        }
    }
    const unsigned primary = lang & 0x3FF;
    TSpellchecker* found = nullptr;
    // Primaries 20 and 26 are left out: their variants are not interchangeable, so another one
    // must not serve them.
    if (primary != 20 && primary != 26) {
        for (std::size_t k = 0; k < Spellcheckers.size(); ++k) {
            const LANGID other = Spellcheckers[k]->Language;
            if ((other & 0x3FF) == primary) {
                // The loop stops after this call whatever it returns, since FindExact may have
                // erased entries from the list being walked.
                found = FindExact(other, load);
                break;
            }
        }
    }
    // English text is offered its own variant even when another serves it.
    if (offerDownload && (found == nullptr || primary == 9) && FindDownloadableSpellchecker(tried) >= 0 &&
        std::find(DownloadQueue.begin(), DownloadQueue.end(), tried) == DownloadQueue.end())
        DownloadQueue.push_back(tried);
    return found;
}

namespace {

// Language is a primary language number, except in the two Norwegian rows. 1044 and 2068 both have
// primary 20, so the full id is needed to tell them apart.
const TDownloadableSpellchecker DownloadableSpellcheckers[] = {
    {2, "bg"},   {5, "cz"},     {6, "da"},         {19, "du"},          {9, "en"},  {37, "et"}, {12, "fr"},
    {7, "de_new"}, {8, "gr"},   {60, "ir"},        {16, "it"},          {118, "la"}, {38, "lv"}, {39, "lt"},
    {1044, "no_bokmal"},        {2068, "no_nynorsk"}, {21, "pl"},       {14, "hu"}, {22, "pt"}, {25, "ru"},
    {26, "sr"},  {27, "sk"},    {36, "sl"},        {10, "es"},          {29, "se"}, {31, "tr"}, {34, "ua"},
};

}  // namespace

// Gives the row in the table or -1. 1031 has primary 7 and finds row 7, "de_new"; an id with
// primary 20 has to equal 1044 or 2068 in full.
Integer FindDownloadableSpellchecker(LANGID lang) {
    const bool norwegian = (lang & 0x3FF) == 20;
    for (Integer row = 0; row < static_cast<Integer>(std::size(DownloadableSpellcheckers)); ++row) {
        const LANGID listed = DownloadableSpellcheckers[row].Language;
        if (norwegian ? listed == lang : (listed & 0x3FF) == (lang & 0x3FF) && (listed & 0x3FF) != 20) return row;
    }
    return -1;
}

const TDownloadableSpellchecker& DownloadableSpellchecker(Integer row) {
    // The row is used as an index without a test, so it must come from
    // FindDownloadableSpellchecker and not be its -1.
    return DownloadableSpellcheckers[row];
}

// JudgeWord calls this before each check, so an unchanged set returns at once and keeps the
// caches. After a change they must go, since they hold verdicts reached under the old options.
void TSpellcheckManager::ApplyOptions(TSpellchecker& checker) const {
    // The low four bits of the manager's options are passed on, and the capitalisation check is
    // switched on whatever they say.
    const Word options = static_cast<Word>((Options & 0x0F) | soCheckCapitalisation);
    if (checker.Options == options) return;
    checker.Options = options;
    checker.ClearCaches();
}

// Raising Generation makes the paragraphs' recorded checks out of date without touching them;
// BackgroundStep notices the difference when it reaches each one. It does not restart a finished
// document, which RecheckAllDocuments does.
void TSpellcheckManager::RecheckAll() {
    ++Generation;
    // Zero is skipped when the counter wraps, so the increment does not leave it as the current
    // generation.
    if (Generation == 0) Generation = 1;
    for (auto& checker : Spellcheckers) checker->ClearCaches();
}

// Judges the words of the span and adds a mark for each finding; the result tells whether one was
// added. It neither clears old marks nor records the span as checked, which BackgroundStep does
// before and after the call.
bool TSpellcheckManager::CheckParagraphSpan(TDoc& doc, Integer parIndex, Integer from, Integer to) {
    TPar* par = doc.Par(parIndex);
    bool marked = false;
    TCheckWordsContext context;
    // The pending word's start is passed on so that an unfinished compound is cut the same way as
    // in UpdatePendingWord. Otherwise its parts might be found as separate words.
    if (pending_ && parIndex == pendingPar_) context.TypedStart = pendingWord_.Start;
    for (const TSpellWord& w : FindWords(doc, parIndex, from, to, context)) {
        // Leaves out words overlapping the one being typed. Both spans are half open, so with
        // {4,9} pending a word {9,12} is still checked.
        if (pending_ && parIndex == pendingPar_ && w.Start < pendingWord_.End && w.End > pendingWord_.Start) continue;
        TSpellFinding finding;
        if (!JudgeWord(doc, parIndex, w, true, false, finding)) continue;
        // A doubled word is marked over the pair.
        par->AddSpellMark(Generation, finding.Word.Start, finding.Word.End,
                          finding.NoSpellchecker ? SecondKindSpellMarkColor : MisspeltMarkColor);
        (finding.NoSpellchecker ? noSpellcheckerMet_ : misspellingMet_) = true;
        marked = true;
    }
    return marked;
}

// Gives the start of the same word standing before w with only spaces between, or -1. For "The
// the" and w {4,7}, end goes back to 3 and start to 0; the lengths agree, the letters match
// without regard to case, and the result is 0.
Integer FindDoubledWordStart(const Byte* codes, const TSpellWord& w, LANGID lang) {
    Integer end = w.Start;
    while (end > 0 && codes[end - 1] == ' ') --end;
    if (end == w.Start || end == 0) return -1;
    Integer start = end;
    while (start > 0 && (IsSpellLetter(codes[start - 1], lang) ||
                         (IsApostropheChar(codes[start - 1], lang) && start > 1 && IsSpellLetter(codes[start - 2], lang))))
        --start;
    if (end - start != w.End - w.Start) return -1;
    // The earlier word is the tail of a hyphenated compound, as in "by-the the", and so not the
    // same word.
    if (start > 0 && (codes[start - 1] == '-' || codes[start - 1] == 12)) return -1;
    bool number = true;
    for (Integer k = 0; k < end - start; ++k) {
        const Byte a = codes[start + k];
        const Byte b = codes[w.Start + k];
        if (LexiconLowerByte(lang, a) != LexiconLowerByte(lang, b)) return -1;
        number = number && a >= '0' && a <= '9';
    }
    // Repeated numbers such as "10 10" are not reported.
    return number ? -1 : start;
}

// Returns svCorrect when there is nothing to report and leaves finding alone in that case.
// Otherwise it overwrites the finding with one that spans both words, so that correcting it
// replaces the pair.
Byte TSpellcheckManager::CheckDoubledWord(const Byte* codes, Integer length, Integer par, const TSpellWord& w,
                                          LANGID lang, TSpellchecker& checker, TSpellFinding& finding) {
    if ((Options & ReportDoubledWordsFlag) == 0) return svCorrect;
    const Integer start = FindDoubledWordStart(codes, w, lang);
    if (start < 0) return svCorrect;
    const AnsiString pair(reinterpret_cast<const char*>(codes + start), static_cast<std::size_t>(w.End - start));
    AnsiString replacement;
    // The pair is looked up as one entry, spaces included. A listed pair is accepted, and one
    // listed with a replacement offers that replacement; for other pairs the suggestion is the
    // second word alone.
    const Byte verdict = checker.LookupEntry(pair, &replacement);
    if (verdict == svCorrect) return svCorrect;
    // A pair that belongs to a listed phrase with its neighbours is meant.
    if (verdict == svMisspelt && checker.CheckWordInContext(codes, length, start, w.End, lang, nullptr) == svCorrect)
        return svCorrect;
    finding.Par = par;
    finding.Word = TSpellWord{start, w.End};
    finding.Language = lang;
    finding.Doubled = true;
    finding.Text = pair;
    finding.Suggestions = {verdict == svChangeAll
                               ? replacement
                               : AnsiString(reinterpret_cast<const char*>(codes + w.Start),
                                            static_cast<std::size_t>(w.End - w.Start))};
    return verdict;
}

// Shortens a word that runs into a note mark or field, so that the object's characters are not
// judged as letters. False means nothing is left to check.
bool CutWordAtObject(TDoc& doc, Integer par, TSpellWord& w) {
    if (w.End <= w.Start) return false;
    // The word's last character is the probe. If it lies in a field starting at 7, the word {4,9}
    // becomes {4,7}; if the field starts at 4 or before, or in another paragraph, the word is not
    // checked at all.
    const TDocPosition last{par, w.End - 1};
    TList<TField> candidates;
    doc.GetFieldsInRange(TDocRange{last, last}, candidates);
    TDocRange range;
    for (const Byte kind : {fkNoteReference, fkNoteOwnMark, fkField}) {
        if (doc.FindInnermostField(candidates, last, &range, nullptr, AnyFieldType, kind) == nullptr) continue;
        if (range.Start.Par != par || range.Start.Offset <= w.Start) return false;
        w.End = range.Start.Offset;
        return true;
    }
    return true;
}

bool IsInAddress(const TDoc& doc, Integer par, const TSpellWord& w) {
    // Only a word holding or beside an address's punctuation can be part
    // of one.
    const TPar& p = *doc.Par(par);
    const auto joins = [&](Integer k) {
        // The range test is needed because callers ask for the characters on both sides of the
        // word, which may be -1 or just past the paragraph's end.
        return k >= 0 && k < p.Codes.Size() && std::string_view("./\\:@").find(static_cast<char>(p.Codes.Data()[k])) !=
                                                  std::string_view::npos;
    };
    bool near = joins(w.Start - 1) || joins(w.End);
    for (Integer k = w.Start; k < w.End && !near; ++k) near = joins(k);
    if (!near) return false;
    // The address has to cover the whole word; one that covers just a part of it does not exempt
    // the word. A length of 0 counts as no address.
    for (const TTextPart& part : {doc.GetUrlAt(TDocPosition{par, w.Start}), doc.GetFilePathAt(TDocPosition{par, w.Start})})
        if (part.Length > 0 && part.Start <= w.Start && part.Start + part.Length >= w.End) return true;
    return false;
}

namespace {

// Whether the double quote nearest to the word in its paragraph, looking
// back from its start and on from its end, is a straight one; a
// typographic quote met first in a direction says no for it.
bool NearestDoubleQuoteIsStraight(const Byte* codes, Integer size, const TSpellWord& w) {
    const auto typographic = [](Byte c) { return c == 0x93 || c == 0x94 || c == 0x84 || c == 0xAB || c == 0xBB; };
    for (Integer k = std::min(w.Start, size) - 1; k >= 0; --k) {
        if (codes[k] == '"') return true;
        if (typographic(codes[k])) break;
    }
    for (Integer k = std::max<Integer>(w.End, 0); k < size; ++k) {
        if (codes[k] == '"') return true;
        if (typographic(codes[k])) break;
    }
    return false;
}

}  // namespace

// Decides whether a word is to be reported and describes it in finding, which callers should read
// just when the result is true. Cheap exclusions come first, then the word alone, then the word
// with its neighbours, and last the doubled-word test, which is reached just by words that are
// otherwise correct.
bool TSpellcheckManager::JudgeWord(TDoc& doc, Integer parIndex, const TSpellWord& whole, bool useCache,
                                   bool suggestions, TSpellFinding& finding) {
    TSpellWord w = whole;
    if (!CutWordAtObject(doc, parIndex, w)) return false;
    if ((Options & IgnoreAddressesFlag) != 0 && IsInAddress(doc, parIndex, w)) return false;
    // The language of the word's first character.
    const auto lang = static_cast<LANGID>(doc.GetLanguageAt(parIndex, w.Start + 1));
    if (lang == LANG_NO_PROOFING) return false;
    std::vector<Byte> converted;
    const Byte* codes = LanguageCodes(doc, parIndex, lang, converted);
    // Cleared after the early returns above, so on those paths finding still holds what the caller
    // passed in.
    finding = TSpellFinding{};
    finding.Par = parIndex;
    finding.Word = w;
    finding.Language = lang;
    finding.Text.assign(reinterpret_cast<const char*>(codes + w.Start), static_cast<std::size_t>(w.End - w.Start));
    // Text without a language, like a language without a spellchecker, is reported with
    // NoSpellchecker set. CheckParagraphSpan gives these findings their own mark colour.
    TSpellchecker* checker = lang == 0 ? nullptr : GetSpellchecker(lang, true);
    if (checker == nullptr) {
        finding.NoSpellchecker = true;
        return true;
    }
    // Must come before the check: with useCache, a verdict cached under other options could be
    // returned.
    ApplyOptions(*checker);
    // The quotes near the word decide how a straight quote in it is
    // suggested; the mark is the spellchecker's for this word only.
    struct TNearQuoteScope {
        TSpellchecker& Checker;
        // Reset by a destructor because the function returns from several places below.
        ~TNearQuoteScope() { Checker.NearQuoteStraight = false; }
    } nearQuote{*checker};
    checker->NearQuoteStraight = suggestions && NearestDoubleQuoteIsStraight(codes, doc.Par(parIndex)->Codes.Size(), w);
    const Byte verdict = checker->CheckWord(finding.Text, useCache, suggestions ? &finding.Suggestions : nullptr, lang);
    if (verdict == svChangeAll) return true;
    if (verdict == svMisspelt) {
        const TPar& par = *doc.Par(parIndex);
        // A word wrong on its own may be right as part of a listed phrase. Suggestions gathered
        // for the single word are then dropped, and the word still goes on to the doubled-word
        // test.
        if (checker->CheckWordInContext(codes, par.Codes.Size(), w.Start, w.End, lang,
                                        suggestions ? &finding.Suggestions : nullptr) != svCorrect)
            return true;
        finding.Suggestions.clear();
    }
    return CheckDoubledWord(codes, doc.Par(parIndex)->Codes.Size(), parIndex, w, lang, *checker, finding) != svCorrect;
}

// Keeps track of the word being typed, which is not marked until the caret leaves it or its text
// span has stood still for PendingWordDelayMs. BackgroundStep calls this first in every step that
// gets past the message box test.
void TSpellcheckManager::UpdatePendingWord(TDoc& doc, Cardinal now) {
    const TDocPosition caret = doc.Caret;
    if (pending_) {
        // Both ends count as inside, since the caret stands just after the last letter while a
        // word is typed.
        const bool inside = caret.Par == pendingPar_ && caret.Offset >= pendingWord_.Start &&
                            caret.Offset <= pendingWord_.End;
        // The unsigned difference stays right when the tick counter wraps round to zero.
        if (inside && now - pendingTick_ <= PendingWordDelayMs) {
            // Still being typed: follow the word as it grows.
        } else {
            // Cleared before the check below, because CheckParagraphSpan leaves out the pending
            // word and would otherwise pass over the very word to be checked.
            pending_ = false;
            sweepDirty_ = true;
            // If the paragraph's generation is out of date, nothing is done here: the sweep will
            // check it whole, this word included. The paragraph may also be gone by now, hence the
            // test against the count.
            if (pendingPar_ < doc.ParCount() && doc.Par(pendingPar_)->SpellGeneration == Generation) {
                // The paragraph was checked around the word: check the word now.
                TPar* par = doc.Par(pendingPar_);
                // The paragraph may have become shorter since the word was recorded.
                const Integer end = std::min(pendingWord_.End, par->Codes.Size());
                if (pendingWord_.Start < end) CheckParagraphSpan(doc, pendingPar_, pendingWord_.Start, end);
            }
            // A finished document is set running again so that the sweep takes in the new result
            // and settles the final state.
            if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
            return;
        }
    }
    if (caret.Par < 0 || caret.Par >= doc.ParCount()) return;
    TPar* par = doc.Par(caret.Par);
    // Only a paragraph changed since it was checked holds a word being typed;
    // a document as it was opened has none.
    if (par->SpellGeneration == Generation || !doc.Modified) return;
    const Integer length = par->Codes.Size();
    TCheckWordsContext context;
    // Lets FindCheckWords keep a hyphenated compound under the caret as one word.
    context.Caret = caret.Offset;
    for (const TSpellWord& w : FindWords(doc, caret.Par, 0, length, context)) {
        if (caret.Offset >= w.Start && caret.Offset <= w.End) {
            // The wait starts again when the word's span changes, so steady typing keeps the word
            // unmarked, while a caret resting in it lets the delay run out.
            if (!pending_ || pendingPar_ != caret.Par || pendingWord_.Start != w.Start || pendingWord_.End != w.End)
                pendingTick_ = now;
            pending_ = true;
            pendingPar_ = caret.Par;
            pendingWord_ = w;
            return;
        }
    }
}

// One timer step of the background check. It goes on from position_, checks spans until the time
// is used up and leaves the rest to the next call. The result tells whether marks may have
// changed, so that the caller knows to redraw. The progress fields belong to one document at a
// time; a step for another document starts from its beginning.
bool TSpellcheckManager::BackgroundStep(TDoc& doc, Cardinal now) {
    if (MessageBoxShowing()) return false;
    if (doc_ != &doc || doc.SpellCheckState == ssOff) {
        doc_ = &doc;
        position_ = TDocPosition{};
        misspellingMet_ = noSpellcheckerMet_ = sweepDirty_ = pending_ = false;
    }
    bool changed = false;
    if (doc.SpellCheckState == ssOff) {
        doc.SpellCheckState = ssRunning;
        position_ = TDocPosition{};
        changed = true;
    }
    UpdatePendingWord(doc, now);
    // Tested after UpdatePendingWord, which may have set a finished document running again.
    if (doc.SpellCheckState != ssRunning) return changed;
    const Cardinal deadline = GetTickCount() + StepBudgetMs;
    Integer skipped = 0;
    while (position_.Par < doc.ParCount()) {
        TPar* par = doc.Par(position_.Par);
        const Integer length = par->Codes.Size();
        // A paragraph already checked in this generation is passed over at once, but its mark
        // flags still have to be gathered, since the final state is derived from them.
        if (position_.Offset == 0 && par->IsRangeSpellChecked(Generation, 0, length)) {
            if (par->HasOrdinaryMarks) misspellingMet_ = true;
            if (par->HasSecondKindMarks) noSpellcheckerMet_ = true;
            ++position_.Par;
            if (++skipped >= MaxSkippedPars) break;
            continue;
        }
        // The first visit since the text or the generation changed: the outdated check is dropped
        // and the paragraph is begun at 0, even if the position stood in its middle.
        if (par->SpellGeneration != Generation) {
            changed = changed || par->MarkCount > 0;
            par->ValidateSpellState(Generation);
            position_.Offset = 0;
        }
        // A span is 32 characters, then stretched while token characters follow. With 100
        // characters and a word running from 30 to 36, the first span ends at 36 and the next one
        // begins there, so the word is judged whole.
        Integer end = std::min(length, position_.Offset + ChunkChars);
        const LANGID lang = static_cast<LANGID>(doc.GetLanguageAt(position_.Par, position_.Offset));
        std::vector<Byte> converted;
        const Byte* codes = LanguageCodes(doc, position_.Par, lang, converted);
        while (end < length && IsTokenChar(codes[end], lang == 0 ? 1033 : lang)) ++end;
        // The call stands first in the expression; after changed, it would be skipped as soon as
        // one mark had been found.
        changed = CheckParagraphSpan(doc, position_.Par, position_.Offset, end) || changed;
        par->AddCheckedSpan(Generation, position_.Offset, end);
        sweepDirty_ = true;
        if (end >= length) {
            if (par->HasOrdinaryMarks) misspellingMet_ = true;
            if (par->HasSecondKindMarks) noSpellcheckerMet_ = true;
            position_.Par++;
            position_.Offset = 0;
        } else {
            position_.Offset = end;
        }
        // The difference is read as signed, so the comparison still holds when the tick counter
        // wraps between the start and the deadline.
        if (static_cast<int>(GetTickCount() - deadline) >= 0) break;
    }
    if (position_.Par >= doc.ParCount()) {
        position_ = TDocPosition{};
        if (sweepDirty_) {
            // Work was done: go round once more, so that a paragraph changed
            // behind the position is checked too.
            sweepDirty_ = false;
            // The next round gathers both flags again from the paragraphs' marks, so misspellings
            // corrected in the meantime no longer count.
            misspellingMet_ = noSpellcheckerMet_ = false;
        } else if (!pending_) {
            // Reached after a full round that checked nothing new and with no word being typed.
            // Misspellings outrank words without a spellchecker; while a word is pending, the
            // document stays in ssRunning.
            doc.SpellCheckState = misspellingMet_ ? ssMisspellings : noSpellcheckerMet_ ? ssNoSpellchecker : ssClean;
            misspellingMet_ = noSpellcheckerMet_ = false;
        }
    }
    return changed;
}

namespace {

// The file in the user's folder named after the descriptor, with the
// extension; empty for a descriptor inside that folder.
AnsiString UserFileOf(const AnsiString& userFolder, const AnsiString& descriptor, const char* extension) {
    // With the user folder "/u", the descriptor "/app/en.qsc" and ".tlx", the result is
    // "/u/en.tlx".
    if (userFolder.empty()) return AnsiString();
    // The closing slash keeps a folder such as "/user" from being taken for one inside "/u".
    const AnsiString folder = userFolder.back() == '/' ? userFolder : userFolder + "/";
    if (descriptor.compare(0, folder.size(), folder) == 0) return AnsiString();
    AnsiString name = descriptor.substr(descriptor.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    return folder + name + extension;
}

}  // namespace

// An empty result marks a spellchecker that belongs to the user, or a missing user folder.
// EnsureUserDictionary and AddWordToDictionary rely on this to decide whether the descriptor may
// be written.
AnsiString TSpellcheckManager::UserDictionaryPath(const TSpellchecker& checker) const {
    return UserFileOf(UserFolder, checker.DescriptorPath, ".tlx");
}

AnsiString TSpellcheckManager::UserPartPath(const AnsiString& descriptorPath) const {
    return UserFileOf(UserFolder, descriptorPath, ".qsu");
}

// Names the copy that FindExact makes of an installed descriptor that would not load, and that
// LoadSpellcheckers compares on the next run.
AnsiString TSpellcheckManager::FailedCopyPath(const AnsiString& descriptorPath) const {
    return UserFileOf(UserFolder, descriptorPath, ".qsf");
}

// The test that decides what UninstallSpellchecker may delete and what the backup copies. It
// compares text only: the folder itself is not inside, and a path with "/../" is refused because
// it could lead out again.
bool TSpellcheckManager::InUserFolder(const AnsiString& path) const {
    if (UserFolder.empty()) return false;
    const AnsiString folder = UserFolder.back() == '/' ? UserFolder : UserFolder + "/";
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.find("/../") == AnsiString::npos;
}

void TSpellcheckManager::RecheckAllDocuments() {
    RecheckAll();
    if (!OpenDocuments) return;
    for (TDoc* doc : OpenDocuments()) {
        // BackgroundStep does nothing for a document in a finished state, so the new generation
        // alone would not bring it to check again. Documents whose check is off stay off.
        if (doc->SpellCheckState != ssOff) doc->SpellCheckState = ssRunning;
        doc->InvalidateWindow();
    }
}

// Removes a spellchecker of the user's own together with its files. One installed beside the
// program keeps its files and is recorded as removed in the user part instead. An index out of
// range is ignored.
void TSpellcheckManager::UninstallSpellchecker(std::size_t index) {
    if (index >= Spellcheckers.size()) return;
    TSpellchecker& checker = *Spellcheckers[index];
    // The lexicons are released before their files are deleted.
    checker.UnloadLexicons();
    const auto listedElsewhere = [&](const AnsiString& path, bool fixed) {
        // Compares with the same kind of list in the other spellcheckers, without regard to case,
        // so that a dictionary they share is kept.
        for (std::size_t k = 0; k < Spellcheckers.size(); ++k) {
            if (k == index) continue;
            const auto& list = fixed ? Spellcheckers[k]->FixedLexicons : Spellcheckers[k]->EditableLexicons;
            for (const AnsiString& other : list)
                if (SameTextNoCase(other, path)) return true;
        }
        return false;
    };
    // Links are removed, never followed; files beside the program stay.
    const auto remove = [&](const AnsiString& path) {
        if (InUserFolder(path)) DeleteFile(path);
    };
    for (const AnsiString& path : checker.EditableLexicons)
        if (!listedElsewhere(path, false)) remove(path);
    // Emptied before SaveDescriptor below, so that the user part does not go on listing
    // dictionaries just removed.
    checker.EditableLexicons.clear();
    if (checker.UserPartPath.empty()) {
        remove(checker.DescriptorPath);
        for (auto it = checker.FixedLexicons.rbegin(); it != checker.FixedLexicons.rend(); ++it) {
            if (listedElsewhere(*it, true)) continue;
            remove(*it);
            if (checker.UsesHunspell) remove(it->substr(0, it->find_last_of('.')) + ".aff");
        }
        remove(checker.CachePath());
        // A changed descriptor is written when its spellchecker is released, which would bring the
        // deleted file back.
        checker.DescriptorChanged = false;
    } else {
        checker.Removed = true;
        const AnsiString error = checker.SaveDescriptor();
        if (!error.empty()) Problems.push_back(error);
    }
    // The reference checker is dead from here on.
    Spellcheckers.erase(Spellcheckers.begin() + static_cast<std::ptrdiff_t>(index));
    RecheckAll();
}

// Finds the problem at a position, judging without the cache. Both ends of a word count, so a
// position between two touching words asks the left one first and then the right one.
bool TSpellcheckManager::FindMisspeltWordAt(TDoc& doc, const TDocPosition& pos, TSpellFinding& finding,
                                            bool suggestions) {
    if (pos.Par < 0 || pos.Par >= doc.ParCount()) return false;
    TPar* par = doc.Par(pos.Par);
    const Integer length = par->Codes.Size();
    const LANGID firstLang = static_cast<LANGID>(doc.GetLanguageAt(pos.Par, std::clamp<Integer>(pos.Offset, 0, length)));
    const LANGID splitLang = firstLang == 0 ? 1033 : firstLang;
    std::vector<Byte> converted;
    const Byte* codes = LanguageCodes(doc, pos.Par, firstLang, converted);
    bool held = false;
    for (const TSpellWord& w : FindWords(doc, pos.Par, 0, length)) {
        if (pos.Offset < w.Start || pos.Offset > w.End) continue;
        held = true;
        if (doc.GetLanguageAt(pos.Par, w.Start + 1) == LANG_NO_PROOFING) return false;
        if (JudgeWord(doc, pos.Par, w, false, suggestions, finding)) return true;
        // A word ending where the next begins: the next one is asked too.
        if (pos.Offset < w.End) return false;
    }
    // The position belongs to a word that is in order, so the search does not go back to an
    // earlier one.
    if (held) return false;
    // Between words: the word the separators before the position follow.
    Integer before = std::min(pos.Offset, length);
    while (before > 0 && !IsSpellLetter(codes[before - 1], splitLang)) --before;
    // For "teh, " and position 5, before goes back over the space and the comma to 3, the end of
    // "teh", and the call is repeated there. It must be less than the position, which keeps the
    // recursion from repeating itself.
    return before > 0 && before < pos.Offset &&
           FindMisspeltWordAt(doc, TDocPosition{pos.Par, before}, finding, suggestions);
}

// Without a selection the caret's word is asked for. With one, the result is true just when a
// single range covers exactly the problem found, so replacing the selection replaces that word and
// nothing else. On false, finding may still have been filled.
bool TSpellcheckManager::FindMisspeltSelection(TDoc& doc, TSpellFinding& finding, bool suggestions) {
    if (!doc.HasSelection()) return FindMisspeltWordAt(doc, doc.Caret, finding, suggestions);
    if (doc.Selection->GetCount() != 1) return false;
    const TDocRange& only = *doc.Selection->GetItem(0);
    return only.Start.Par == only.End.Par && FindMisspeltWordAt(doc, only.Start, finding, suggestions) &&
           finding.Par == only.Start.Par && finding.Word.Start == only.Start.Offset &&
           finding.Word.End == only.End.Offset;
}

// Selects the next word of the wanted kind within the caret's story, wrapping round once, and
// returns false if there is none. It judges the words itself rather than reading the marks, so
// paragraphs that the background check has not reached are covered too.
bool TSpellcheckManager::SelectNextProblem(TDoc& doc, bool withoutSpellchecker) {
    if (doc.ParCount() == 0) return false;
    const TDocPosition caret = doc.Caret;
    const Integer story = doc.GetStoryOfPar(std::clamp<Integer>(caret.Par, 0, doc.ParCount() - 1));
    const Integer first = doc.GetStoryFirstPar(story);
    const Integer last = doc.GetStoryLastPar(story);
    // From the word just after the caret to the story's end, then from the
    // story's start back to the caret.
    const auto search = [&](Integer fromPar, Integer fromOffset, Integer toPar, Integer toOffset) {
        for (Integer p = fromPar; p <= toPar; ++p) {
            TPar* par = doc.Par(p);
            const Integer length = par->Codes.Size();
            for (const TSpellWord& w : FindWords(doc, p, 0, length)) {
                // A word ending at the caret is passed over, while one that the caret stands in is
                // still a candidate.
                if (p == fromPar && w.End <= fromOffset) continue;
                if (p == toPar && w.Start >= toOffset) return false;
                TSpellFinding finding;
                if (!JudgeWord(doc, p, w, true, false, finding) || finding.NoSpellchecker != withoutSpellchecker)
                    continue;
                doc.Deselect(slNoUIUpdate);
                doc.SetCaretAt(p, finding.Word.Start, -1, 0);
                doc.Select(p, finding.Word.Start, p, finding.Word.End, 0);
                // The caret is left behind the word, so the next call goes on from there.
                doc.SetCaretAt(p, finding.Word.End, -1, 0);
                return true;
            }
        }
        return false;
    };
    const Integer caretPar = std::clamp<Integer>(caret.Par, first, last);
    const Integer lastLength = doc.GetParLength(last);
    // The bounds are exclusive, so the first search uses the length plus 1 to reach every word of
    // the last paragraph. The second goes up to words starting at the caret itself; a lone problem
    // that is already selected is therefore found again.
    return search(caretPar, caret.Offset, last, lastLength + 1) || search(first, 0, caretPar, caret.Offset + 1);
}

// With checking off, this just starts it and returns false, as there is nothing to go to yet.
// Misspellings can be visited while the sweep is still running, once it has met one in this
// document.
bool TSpellcheckManager::GoToNextSpellingIssue(TDoc& doc) {
    if (doc.SpellCheckState == ssOff) {
        doc.SpellCheckState = ssRunning;
        return false;
    }
    const bool misspellings = doc.SpellCheckState == ssMisspellings ||
                              (doc.SpellCheckState == ssRunning && doc_ == &doc && misspellingMet_);
    if (misspellings) return SelectNextProblem(doc, false);
    // Words without a spellchecker are visited just when a finished sweep found no misspelling.
    if (doc.SpellCheckState == ssNoSpellchecker) return SelectNextProblem(doc, true);
    return false;
}

namespace {

// Removes the paragraph's ordinary marks over the word (in any case); the
// checked span stays.
void DropMarksOfWord(TPar& par, const AnsiString& word) {
    // The remaining marks are moved to the front of the same buffer. kept is never greater than i,
    // and each mark is copied out first, so none is overwritten before it has been read.
    Integer kept = 0;
    // Both flags are built again from the marks that stay, since BackgroundStep takes the
    // document's state from them.
    par.HasOrdinaryMarks = par.HasSecondKindMarks = 0;
    for (Integer i = 0; i < par.MarkCount; ++i) {
        const TSpellMark m = par.GetSpellMark(i);
        // A mark that no longer fits the text cannot be compared and is kept as it is.
        const bool inText = m.Start >= 0 && m.Start < m.End && m.End <= par.Codes.Size();
        if (inText && m.Color != SecondKindSpellMarkColor &&
            SameTextNoCase(AnsiString(reinterpret_cast<const char*>(par.Codes.Data() + m.Start),
                                      static_cast<std::size_t>(m.End - m.Start)),
                           word))
            continue;
        std::memcpy(par.Marks->Data() + kept++ * static_cast<Integer>(sizeof(TSpellMark)), &m, sizeof m);
        if (m.Color == SecondKindSpellMarkColor) par.HasSecondKindMarks = 1;
        else par.HasOrdinaryMarks = 1;
    }
    par.MarkCount = kept;
}

// Every verdict is stale: the open documents and this one check again in
// the background.
void RecheckDocument(TSpellcheckManager& manager, TDoc& doc) {
    manager.RecheckAllDocuments();
    // Needed for a document that OpenDocuments does not list, or when that callback is not set.
    if (doc.SpellCheckState != ssOff) doc.SpellCheckState = ssRunning;
}

}  // namespace

// Accepts the word from now on in the spellchecker of the finding's language. A finding without a
// language or without a spellchecker has nowhere to record it and is left alone.
void TSpellcheckManager::IgnoreAll(TDoc& doc, const TSpellFinding& finding) {
    TSpellchecker* checker = finding.Language == 0 ? nullptr : GetSpellchecker(finding.Language, true);
    if (checker == nullptr) return;
    checker->IgnoreAll(finding.Text);
    // The word's marks go at once: the check again takes them off only
    // paragraph by paragraph, and not while a message box shows (the close
    // of the Spellcheck command's run).
    for (Integer i = 0; i < doc.ParCount(); ++i) DropMarksOfWord(*doc.Par(i), finding.Text);
    doc.InvalidateWindow();
    RecheckDocument(*this, doc);
}

void TSpellcheckManager::ClearIgnoredWords(TDoc& doc, TSpellchecker& checker) {
    checker.ClearIgnoredWords();
    RecheckDocument(*this, doc);
}

// Makes sure there is a dictionary to add words to, and returns whether there is one and its
// listing could be saved where that is needed. Where the new one is recorded depends on whose
// spellchecker it is: the user part if that exists, the descriptor if it is the user's own,
// otherwise nowhere.
bool TSpellcheckManager::EnsureUserDictionary(TSpellchecker& checker) {
    if (!checker.EditableLexicons.empty()) return true;
    const AnsiString user = UserDictionaryPath(checker);
    if (!user.empty()) {
        if (!FolderExists(UserFolder)) ForceDirectories(UserFolder);
        checker.AddLexicon(user, 2);
        // A user part lists the user's dictionaries: it names this one too.
        if (FileExists(checker.UserPartPath)) return checker.SaveDescriptor().empty();
        // The installed descriptor is not to be written. Nothing is lost, because
        // LoadSpellcheckers joins a dictionary of this name by itself when there is no user part.
        checker.DescriptorChanged = false;
        return !checker.EditableLexicons.empty();
    }
    // A spellchecker of the user's own keeps it beside its descriptor, which
    // names it so that the next run finds it.
    checker.AddLexicon(checker.GetNewUserLexiconName(), 2);
    return !checker.EditableLexicons.empty() && checker.SaveDescriptor().empty();
}

// The documents are set to check again even when adding fails. The result is false if the word or,
// for a spellchecker of the user's own, the changed descriptor could not be stored.
bool TSpellcheckManager::AddWordToDictionary(TDoc& doc, TSpellchecker& checker, const AnsiString& word, Integer index) {
    // EnsureUserDictionary has to succeed first: it leaves at least one dictionary, without which
    // the clamp would have an upper bound of -1. With two dictionaries, index 5 becomes 1 and -1
    // becomes 0.
    bool added = EnsureUserDictionary(checker) &&
                 checker.AddToUserLexicon(word, std::clamp<Integer>(index, 0, static_cast<Integer>(checker.EditableLexicons.size()) - 1));
    if (checker.DescriptorChanged && UserDictionaryPath(checker).empty())
        added = checker.SaveDescriptor().empty() && added;
    RecheckDocument(*this, doc);
    return added;
}

bool TSpellcheckManager::AddToDictionary(TDoc& doc, const TSpellFinding& finding, const AnsiString& word,
                                         Integer index) {
    TSpellchecker* checker = finding.Language == 0 ? nullptr : GetSpellchecker(finding.Language, true);
    if (checker == nullptr) return false;
    // An empty word means the text as found; a caller passes another one to add a different form
    // of it.
    return AddWordToDictionary(doc, *checker, word.empty() ? finding.Text : word, index);
}

namespace {

TSpellcheckManager* theSpellcheckManager = nullptr;

}  // namespace

// Creates the manager on first use; it then lasts until the program ends.
TSpellcheckManager& GetSpellcheckManager() {
    if (theSpellcheckManager == nullptr) {
        auto* m = new TSpellcheckManager();
        m->UserFolder = GetAppFolder(5);
        // The user's folder comes last and so takes precedence in FindExact over the other two for
        // the same language.
        m->Folders = {InstalledSpellcheckFolder(), SharedSpellcheckFolder(), m->UserFolder};
        // Set before the loading, so that a call coming back here meanwhile gets this manager
        // instead of making a second one.
        theSpellcheckManager = m;
        m->LoadSpellcheckers();
        AddMessageBoxWatcher(m);
    }
    return *theSpellcheckManager;
}

// Null until GetSpellcheckManager has been called; unlike that function it does not create the
// manager or read any folder.
TSpellcheckManager* ExistingSpellcheckManager() { return theSpellcheckManager; }

// Returns the word unchanged when no spellchecker serves the language. HasSpellchecker is asked
// first, as it needs no lexicon, and the download offer is off, so asking for a word's case does
// not queue a download.
AnsiString GetPreferredCaseForLang(const AnsiString& word, LANGID lang) {
    if (word.empty()) return word;
    TSpellcheckManager& manager = GetSpellcheckManager();
    TSpellchecker* checker = manager.HasSpellchecker(lang) ? manager.GetSpellchecker(lang, true, false) : nullptr;
    return checker != nullptr ? checker->GetPreferredCase(word) : word;
}

AnsiString InstalledSpellcheckFolder() { return AppExeFolder() + "Spellcheck/"; }

AnsiString SharedSpellcheckFolder() { return GetAppFolder(2) + "Spellcheck/"; }
