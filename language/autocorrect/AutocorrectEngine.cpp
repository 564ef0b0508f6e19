/*
 * Corrects text next to a document position, both while the user types and one rule at a time on
 * request. Typed runs the enabled rules in a fixed order inside a single operation, while RunRule
 * runs one rule picked by number and fills Description, ReplacedText and change_ for its caller.
 * The rules read a paragraph through UnitAt and UnitsOf, which give one UTF-16 unit per stored
 * position, so an index in such a string plus its starting offset is an offset in the paragraph.
 * Text edits mostly go through Replace, which moves the rule's position along with the text and
 * reports to MarkChange, where the edits of an operation merge into one before and after range.
 * The position is passed by reference from rule to rule, so a later rule starts from where the
 * earlier ones left it.
 */
#include "language/autocorrect/AutocorrectEngine.h"

#include <algorithm>
#include <functional>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/TableRow.h"
#include "document/structure/TableTemplates.h"
#include "document/model/paste/PasteData.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/TabManager.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "language/Spellchecker.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectLangOptions.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

// Stands for a position that has no character of its own: UnitAt returns it for offsets outside
// the paragraph and for control codes it does not translate. Scans can therefore look one step too
// far and still get a value that ends a word.
constexpr WideChar ObjectUnit = 0x0001;
constexpr WideChar NoBreakSpaceUnit = 0x00A0;
constexpr WideChar RightQuoteUnit = 0x2019;
// ReplaceTextBefore reads at most this many units before the position, so a longer entry of the
// replacement list cannot match.
constexpr Integer ExaminedLength = 64;

// A mapping that does not give exactly one unit leaves the character as it is. Callers rely on
// this to swap a letter in place without changing the length of the text.
WideChar Upper(Integer language, WideChar c) {
    const WideString up = qrv::LocaleUpperCase(AutocorrectLocale(language), std::u16string_view(&c, 1));
    return up.size() == 1 ? up[0] : c;
}

WideChar Lower(Integer language, WideChar c) {
    const WideString low = qrv::LocaleLowerCase(AutocorrectLocale(language), std::u16string_view(&c, 1));
    return low.size() == 1 ? low[0] : c;
}

bool IsDigitUnit(WideChar c) { return c >= '0' && c <= '9'; }
// Letters have two cases, but for the sharp s.
bool IsLetterUnit(WideChar c) { return Upper(9, c) != Lower(9, c) || c == 0xDF; }
// A character is a capital when lowering it changes it, so digits, punctuation and apostrophes are
// not capitals. Code that needs a lower-case letter has to test IsLetterUnit as well.
bool IsCapital(Integer language, WideChar c) { return Lower(language, c) != c; }
// The grave accent counts too, since it may be typed for an apostrophe. Because these units are
// also word units, WordBefore has to trim them from the ends of a word.
bool IsApostrophe(WideChar c) { return c == '\'' || c == '`' || c == 0x2018 || c == RightQuoteUnit; }
// Letters, digits and (while the replacement rule runs) apostrophes.
bool IsWordUnit(WideChar c) { return IsDigitUnit(c) || IsLetterUnit(c) || IsApostrophe(c); }

// The time separator of the user's locale (12:30, 12.30), ":" when it is
// not one plain character.
WideChar TimeSeparatorUnit() {
    // Read on the first call and kept for the rest of the run, so a later change of the user's
    // locale is not noticed.
    static const WideChar separator = [] {
        const AnsiString text = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STIME);
        return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80 && text[0] > ' '
                   ? static_cast<WideChar>(text[0])
                   : WideChar(':');
    }();
    return separator;
}

// Unlike IsSpaceUnit this takes a tab as well. It serves the sentence and quote direction tests,
// where a tab parts words as a space does.
bool IsBlankUnit(WideChar c) { return c == ' ' || c == '\t' || c == NoBreakSpaceUnit || (c >= 0x2002 && c <= 0x2005); }

// A mark such as 0x201C opens in one style and closes in another, so quotes have no fixed
// direction here; both the opening and the closing test below accept the whole set.
bool IsQuoteUnit(WideChar c) {
    return c == '"' || c == '\'' || c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2018 || c == 0x2019 ||
           c == 0xAB || c == 0xBB;
}
bool IsOpeningOrQuoteUnit(WideChar c) { return IsQuoteUnit(c) || c == '(' || c == '[' || c == '{' || c == 0xA1 || c == 0xBF; }
bool IsClosingOrQuoteUnit(WideChar c) { return IsQuoteUnit(c) || c == ')' || c == ']' || c == '}'; }
bool IsSentenceEndUnit(WideChar c) { return c == '.' || c == '!' || c == '?' || c == 0x2026; }

// The right side of a pair as it goes into the text: "^s^" a nonbreaking
// space; "^^" removed, its place given as the start of the superscript.
WideString ExpandRight(const WideString& stored, Integer& superscriptAt) {
    // Only the first "^^" is a marker; once superscriptAt is set, later ones are copied as text.
    // For "1^^er^s^" the result is "1er" plus a nonbreaking space, with superscriptAt 1. It stays
    // -1 when nothing is raised.
    WideString out;
    superscriptAt = -1;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored.compare(i, 3, u"^s^") == 0) {
            out += NoBreakSpaceUnit;
            // Skips two units here and the third by the loop's own step.
            i += 2;
        } else if (stored.compare(i, 2, u"^^") == 0 && superscriptAt < 0) {
            superscriptAt = static_cast<Integer>(out.size());
            ++i;
        } else {
            out += stored[i];
        }
    }
    return out;
}

// Leaves the tab out on purpose of the spacing rules: a tab is neither a missing nor a replaceable
// space there, and callers that care about it test it separately.
bool IsSpaceUnit(WideChar c) { return c == ' ' || c == NoBreakSpaceUnit || (c >= 0x2002 && c <= 0x2005); }

// Primary language identifiers, compared with the Language field of the options. IsKnownWord adds
// 0x400 to such a value to get a full LANGID.
constexpr Integer AcFrenchLanguage = 12;
constexpr Integer AcSpanishLanguage = 10;
constexpr Integer AcEnglishLanguage = 9;

// The curly quotes by style (curly, French, German, German guillemets):
// opening and closing double, opening and closing single.
constexpr WideChar CurlyQuotes[16] = {0x201C, 0x201D, 0x2018, 0x2019, 0x00AB, 0x00BB, 0x2018, 0x2019,
                                      0x201E, 0x201C, 0x2018, 0x2019, 0x00BB, 0x00AB, 0x2018, 0x2019};

// The schemes an address may start with (followed by ".") that need no
// "http://".
constexpr const char* AddressSchemeWords[] = {"ftp",  "http", "https",  "gopher", "mailto", "news",
                                              "nntp", "telnet", "wais", "file",   "prospero"};

// The prefix has to be given in lower case, because only the text is folded, and only its letters
// A to Z. A text shorter than the prefix does not match.
bool StartsWithNoCase(const WideString& text, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (std::size_t k = 0; k < n; ++k) {
        WideChar c = text[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<WideChar>(c + 32);
        if (c != static_cast<WideChar>(prefix[k])) return false;
    }
    return true;
}

// Works unit for unit, so the length stays and offsets counted in the result still hold for the
// text it came from.
WideString NormalisedApostrophes(WideString text) {
    for (WideChar& c : text)
        if (IsApostrophe(c)) c = '\'';
    return text;
}

// How a character sits with the spaces around it: a space, opening (no
// space after it), closing (no space before it) or other.
enum : int { spcSpace, spcOpening, spcClosing, spcOther };

// Punctuation of the text other than the apostrophes: what may lack a
// space beside it.
bool IsPunctuationUnit(WideChar c) {
    // Below 128 the separator table decides, less control codes, the space and the apostrophes.
    // Above that only the listed marks count, whatever the table holds for them.
    if (c < 128) return c > 32 && SeparatorChars[c] != 0 && !IsApostrophe(c);
    static const WideString Marks = u"\u00AB\u00BB\u201E\u201C\u201D\u201A\u2013\u2014\u2026\u00A1\u00BF\u20AC\u00A7";
    return Marks.find(c) != WideString::npos;
}

// The quote as the spacing sets class it: single quotes as the double
// ones, the German closing quote as the usual one, German guillemets
// pointing the other way.
WideChar ClassedQuote(int style, WideChar c) {
    // Single quotes are mapped before the style is looked at, so they class alike in the four
    // styles.
    if (c == 0x2018) return 0x201C;
    if (c == RightQuoteUnit) return 0x201D;
    if (style == 2 && c == 0x201C) return 0x201D;
    // Each swap returns at once, so a guillemet is turned round once and not back again by the
    // next line.
    if (style == 3 && c == 0xAB) return 0xBB;
    if (style == 3 && c == 0xBB) return 0xAB;
    return c;
}

}  // namespace

// Typed and RunRule test the option bits before they call a rule. The rule methods do not test
// them again, except ReplaceStraightQuotes, which reads acSmartSpaces to decide on the space
// inside a double quote.
TAutocorrectEngine::TAutocorrectEngine(TDoc& doc, Word optionBits) : doc_(doc), options_(optionBits) {}

// Tells whether a typed character ends something worth correcting. Apostrophes are let through
// first, whatever the table says, as the quote rule needs them. Typed relies on this for '\r' as
// well: a paragraph end reaches the rules only when the separator table marks it.
bool TAutocorrectEngine::TriggersCorrection(WideChar typed) {
    if (typed == '\'' || typed == RightQuoteUnit) return true;
    if (typed < 256) return SeparatorChars[static_cast<Byte>(typed)] != 0;
    return typed == 0x2013 || typed == 0x2014 || typed == 0x201D || typed == 0x2026;
}

// Gives the character at one stored position. Codes holds one byte for each position; a wide
// character is marked there by ccWideChar and fetched from the document. A bad offset gives
// ObjectUnit, so callers may probe the neighbours of a position without checking the range first.
WideChar TAutocorrectEngine::UnitAt(Integer par, Integer offset) const {
    const TMemory& codes = doc_.Par(par)->Codes;
    if (offset < 0 || offset >= codes.Size()) return ObjectUnit;
    const Byte c = codes.Data()[offset];
    // Comes before the switch so that a ccWideChar marker is resolved to its character and does
    // not fall through to ObjectUnit.
    if (c >= 32 || c == ccWideChar) return doc_.GetCharW(par, offset);
    switch (c) {
        case ccTab: return '\t';
        case ccParEnd: return '\r';
        case ccNoBreakSpace: return NoBreakSpaceUnit;
        case ccEmDash: return 0x2014;
        case ccEnDash: return 0x2013;
        case ccNoBreakHyphen: return 0x2011;
        // The wide spaces read as a plain space. Comparing units therefore cannot tell them from
        // one; code that must, such as MakeSpaceNonbreaking, looks at the stored byte.
        case ccEnSpace:
        case ccEmSpace:
        case ccQuarterEmSpace: return ' ';
        default: return ObjectUnit;
    }
}

// Returns exactly to - from units, controls and objects included, or an empty string when the
// range is empty. Dropping a unit here would shift the offsets the rules compute from the result.
WideString TAutocorrectEngine::UnitsOf(Integer par, Integer from, Integer to) const {
    WideString out;
    for (Integer k = from; k < to; ++k) out += UnitAt(par, k);
    return out;
}

// Picks the options by the language of the text at the position. Rules look them up afresh, as an
// earlier edit may have moved the position into text of another language.
TAutocorrectLangOptions& TAutocorrectEngine::LanguageData(const TDocPosition& pos) const {
    // After a paragraph end the position lies behind the mark, one past the last stored unit, so
    // it is pulled back onto the mark.
    const Integer offset = std::min(pos.Offset, doc_.GetParLength(pos.Par) - 1);
    return GetAutocorrectManager().GetLangOptions(doc_.GetLanguageAt(pos.Par, offset));
}

// Finds the last word before the position, however many separators lie between, but within the
// paragraph. For "'cat' " with the position at 6 the scan first gives 0 to 5, and trimming the
// apostrophes leaves 1 to 4. It returns false when no word units remain, and start and end are
// overwritten even then.
bool TAutocorrectEngine::WordBefore(const TDocPosition& pos, Integer& start, Integer& end) const {
    end = pos.Offset;
    while (end > 0 && !IsWordUnit(UnitAt(pos.Par, end - 1))) --end;
    start = end;
    while (start > 0 && IsWordUnit(UnitAt(pos.Par, start - 1))) --start;
    // Apostrophes around a word are quotes, not part of it.
    while (start < end && IsApostrophe(UnitAt(pos.Par, start))) ++start;
    while (end > start && IsApostrophe(UnitAt(pos.Par, end - 1))) --end;
    return end > start;
}

// Returns false without a spellchecker for the language, so the callers go on with their
// correction in that case. A verdict of 0 counts as known.
bool TAutocorrectEngine::IsKnownWord(const TAutocorrectLangOptions& data, const WideString& word) const {
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(static_cast<LANGID>(data.Language | 0x400), true);
    if (!checker) return false;
    // Looked up as written: the options that let capitalised or mixed-case
    // words pass unchecked do not apply.
    const Word saved = checker->Options;
    checker->Options = static_cast<Word>(saved & ~0x000F);
    const Byte verdict = checker->CheckWord(WideToAnsiCP(word, data.CodePage), false, nullptr, checker->Language);
    // The checker comes from the manager and may serve others, so its options have to go back
    // before the result is used.
    checker->Options = saved;
    return verdict == 0;
}

// Takes the word units right after the bracket as the ending and has the spellchecker judge them
// with the whole paragraph as context. In "word(s)" open is 4 and the range asked about is 5 to 6.
// With nothing after the bracket, or no checker, the answer is false and the caller may part the
// bracket from the word.
bool TAutocorrectEngine::IsPluralInBrackets(const TAutocorrectLangOptions& data, Integer par, Integer open) const {
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(static_cast<LANGID>(data.Language | 0x400), true);
    if (!checker) return false;
    const TMemory& codes = doc_.Par(par)->Codes;
    Integer end = open + 1;
    while (end < codes.Size() && IsWordUnit(UnitAt(par, end))) ++end;
    return end > open + 1 &&
           checker->CheckWordInContext(codes.Data(), codes.Size(), open + 1, end, checker->Language, nullptr) == svCorrect;
}

// Merges one edit into the change reported for the operation. Before is a range in the text as it
// was at the start, After the matching range in the text as it is now. from and to are offsets
// just before this edit, written is the length that replaces them. It does sums only and does not
// touch the document, so it may be called before or after the edit itself. An edit in another
// paragraph starts the ranges anew.
void TAutocorrectEngine::MarkChange(Integer par, Integer from, Integer to, Integer written) {
    TDocRange& before = change_.Before;
    TDocRange& after = change_.After;
    if (!marked_ || before.Start.Par != par) {
        MakeDocRange(par, from, par, to, before);
        MakeDocRange(par, from, par, from + written, after);
        marked_ = true;
        return;
    }
    // Offsets before the first edit are the same before and after the
    // change; those past what it changed so far moved by what that grew.
    const Integer grown = after.End.Offset - before.End.Offset;
    // Suppose the first edit turned 5 to 8 into five units: Before is 5 to 8, After 5 to 10, grown
    // 2. A second edit of 12 to 13 that writes two units moves Before's end to 13 - 2 = 11.
    if (to > after.End.Offset) before.End.Offset = to - grown;
    // In the same example After's end becomes 13 + 2 - 1 = 14, so the range grew by 3 in all, 2
    // from the first edit and 1 from the second. An edit inside the range moves the end by its own
    // growth alone.
    after.End.Offset = std::max(after.End.Offset, to) + written - (to - from);
    before.Start.Offset = after.Start.Offset = std::min(after.Start.Offset, from);
}

// Sets superscript (1) or subscript (2) on a range. The text keeps its length, so the change is
// marked with as many units as it covers. Starting from UndefinedCharFormat leaves the other
// attributes out of the formatting.
void TAutocorrectEngine::SetScript(Integer par, Integer from, Integer to, Byte script) {
    MarkChange(par, from, to, to - from);
    TCharFormat format = UndefinedCharFormat;
    format[csScript] = script;
    TDocRange range;
    MakeDocRange(par, from, par, to, range);
    doc_.FormatFont(nullptr, &range, fnNoReselect, format);
}

// The common way to change text: an empty range inserts, an empty text deletes. It returns false
// and records nothing when the units are already the same, so a rule can call it without checking
// first and use the result as its "changed".
bool TAutocorrectEngine::Replace(TDocPosition& pos, Integer from, Integer to, const WideString& text) {
    if (UnitsOf(pos.Par, from, to) == text) return false;
    TDocPosition s, e;
    MakeDocPosition(pos.Par, from, s);
    MakeDocPosition(pos.Par, to, e);
    TMemory data;
    // The data is the raw UTF-16 text, so the length is given in bytes, not units; iptWideText
    // below tells the document to read it so.
    data.AppendData(text.data(), static_cast<Integer>(text.size() * sizeof(WideChar)));
    doc_.ReplaceRangeWithText(s, e, data, TDoc::iptWideText);
    MarkChange(pos.Par, from, to, static_cast<Integer>(text.size()));
    // Keeps the position behind the same character. At 10, replacing 3 to 6 by five units moves it
    // to 12. Text inserted exactly at the position ends up before it, while an edit that reaches
    // past it leaves it alone.
    if (pos.Offset >= to) pos.Offset += static_cast<Integer>(text.size()) - (to - from);
    return true;
}

// Replaces the text before the position by the longest matching entry of the replacement list. It
// tries ever longer tails of the text, each as it stands and without its last unit, and edits once
// after the best match is known.
bool TAutocorrectEngine::ReplaceTextBefore(TDocPosition& pos) {
    TAutocorrectLangOptions& data = LanguageData(pos);
    const Integer language = data.Language;
    const Integer p = pos.Offset;
    const Integer first = std::max(0, p - ExaminedLength);
    const WideString text = UnitsOf(pos.Par, first, p);
    const Integer n = static_cast<Integer>(text.size());
    if (n == 0) return false;
    // One more than the longest entry, to leave room for the separator just typed, which is not
    // part of most matches.
    const Integer limit = std::min(data.LongestWrong() + 1, n);

    // Dropped tells that the match was found without the last unit, which then has to stay behind
    // the replacement. Length is that of the list's wrong text and gives the range to replace.
    struct TWinner {
        Integer Entry = -1;
        Integer Length = 0;
        bool Exact = false;
        bool Dropped = false;
    } best;
    auto evaluate = [&](const WideString& candidate, bool dropped) {
        // Leaving out the separator is meant for a word before it, as in "teh,". If the rest ends
        // in another separator, the shorter text is not tried.
        if (dropped && !IsWordUnit(candidate.back())) return;
        if (data.EndsOtherException(candidate)) return;
        for (const Integer entry : data.FindReplacementsIgnoringCase(candidate)) {
            const TReplaceText_Pair pair = data.GetPair(entry);
            const WideString wrong = AnsiToWideCP(pair.Wrong, data.CodePage);
            const bool exact = wrong == candidate;
            // A difference in case is allowed only when MatchesListWord accepts it for this
            // language.
            if (!exact && !MatchesListWord(wrong, candidate, language)) continue;
            if (!exact && qrv::LocaleLowerCase(AutocorrectLocale(language), pair.Right) == qrv::LocaleLowerCase(AutocorrectLocale(language), wrong))
                continue;
            const Integer length = static_cast<Integer>(wrong.size());
            // The longer entry wins, so a phrase beats a word at its end. At equal length an exact
            // match replaces an inexact one; otherwise the first found stays.
            if (length > best.Length || (length == best.Length && !best.Exact && exact))
                best = TWinner{entry, length, exact, dropped};
        }
    };
    // c is the length of the tail being tried. For "teh " the tails are " " and then "teh ", which
    // also gives "teh" with the space dropped. A letter after a digit may start a tail, so "5km "
    // tries "km " before the whole.
    for (Integer c = 1; c <= limit;) {
        // A word is taken whole: a candidate never starts inside one, and
        // never with a digit glued to a non-digit.
        while (c < limit && IsWordUnit(text[static_cast<std::size_t>(n - c)]) &&
               IsWordUnit(text[static_cast<std::size_t>(n - c - 1)]) &&
               !(IsDigitUnit(text[static_cast<std::size_t>(n - c - 1)]) &&
                 !IsDigitUnit(text[static_cast<std::size_t>(n - c)])))
            ++c;
        // Curly apostrophes and accents are made straight for the comparison with the list; the
        // range to replace is still valid, as the length is the same.
        const WideString candidate = NormalisedApostrophes(text.substr(static_cast<std::size_t>(n - c)));
        evaluate(candidate, false);
        if (candidate.size() > 1 && !IsWordUnit(candidate.back()))
            evaluate(candidate.substr(0, candidate.size() - 1), true);
        ++c;
    }
    if (best.Entry < 0) return false;

    const TReplaceText_Pair pair = data.GetPair(best.Entry);
    Integer superscriptAt = -1;
    WideString right = ExpandRight(pair.Right, superscriptAt);
    // The dropped separator lies outside the range and is kept. For "teh " with the position at 4
    // the range is 0 to 3, and Replace then moves the position by the difference in length.
    const Integer to = p - (best.Dropped ? 1 : 0);
    const Integer from = to - best.Length;
    // Taken from the text and not from the straightened candidate, so ReplacedText shows the
    // apostrophes as they were.
    const WideString typed = text.substr(static_cast<std::size_t>(from - first), static_cast<std::size_t>(best.Length));
    const WideString wrong = AnsiToWideCP(pair.Wrong, data.CodePage);
    // The replacement follows the case typed: with "teh" for "the", "TEH" gives "THE" and "Teh"
    // gives "The". Text typed just like the entry keeps the list's own case, unless part of it is
    // raised. The test for an empty right side guards the access to right[0] below.
    if (!(typed == wrong && superscriptAt < 0) && !right.empty()) {
        const LCID locale = AutocorrectLocale(language);
        // The second comparison rules out text without letters, which equals its own upper case. A
        // single capital is not enough either and is treated as an initial one.
        const bool allCapitals = qrv::LocaleUpperCase(locale, typed) == typed && qrv::LocaleLowerCase(locale, typed) != typed;
        if (allCapitals && typed.size() > 1) right = qrv::LocaleUpperCase(locale, right);
        else if (IsCapital(language, typed[0])) right[0] = Upper(language, right[0]);
    }
    // The quote rule looks at the unit just before the position and at an apostrophe ahead of the
    // last word, so apostrophes inside the replacement have to be curled here.
    if (data.ReplaceQuotes)
        std::replace(right.begin(), right.end(), static_cast<WideChar>('\''), RightQuoteUnit);
    if (right == typed) return false;
    if (!Replace(pos, from, to, right)) return false;
    ReplacedText = typed;
    // Shown with nonbreaking spaces as degree signs.
    WideString shown = right;
    std::replace(shown.begin(), shown.end(), NoBreakSpaceUnit, static_cast<WideChar>(0x00B0));
    Description = superscriptAt >= 0 ? WideString(u"Superscript the abbreviated part")
                                     : u"Replace\r\"" + typed + u"\" with\r\"" + shown + u"\"";
    if (superscriptAt >= 0) {
        // A trailing space is not raised. For "1er" plus a nonbreaking space with superscriptAt 1,
        // end goes from 4 to 3 and only "er" is formatted.
        Integer end = static_cast<Integer>(right.size());
        if (end > superscriptAt && (right.back() == ' ' || right.back() == NoBreakSpaceUnit)) --end;
        if (end > superscriptAt) SetScript(pos.Par, from + superscriptAt, from + end, 1);
    }
    return true;
}

// Lowers the second letter of a word like "THe". It needs three units or more, two capitals in
// front and no capital or digit after them. Exceptions, ordinals and words the spellchecker knows
// stay as typed; without a checker only the first two protect a word.
bool TAutocorrectEngine::FixTwoInitialCapitals(TDocPosition& pos) {
    Integer start = 0, end = 0;
    if (!WordBefore(pos, start, end) || end - start < 3) return false;
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const Integer language = data.Language;
    const WideString word = UnitsOf(pos.Par, start, end);
    if (!IsCapital(language, word[0]) || !IsCapital(language, word[1])) return false;
    for (std::size_t k = 2; k < word.size(); ++k)
        if (IsCapital(language, word[k]) || IsDigitUnit(word[k])) return false;
    if (data.IsOtherException(word)) return false;
    if (data.FindOrdinalSuffix(WideToAnsiCP(word, data.CodePage)) > 0) return false;
    if (IsKnownWord(data, word)) return false;
    // Writes one unit only, so the rest of the word and the position stay where they are.
    return Replace(pos, start + 1, start + 2, WideString(1, Lower(language, word[1])));
}

// Capitalises the last word when it begins a sentence. The cheap tests on the word come first,
// then the marks before it, then the document's own view of sentences; all of them have to agree.
bool TAutocorrectEngine::CapitaliseSentence(TDocPosition& pos) {
    Integer start = 0, end = 0;
    if (!WordBefore(pos, start, end)) return false;
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const Integer language = data.Language;
    const WideString word = UnitsOf(pos.Par, start, end);
    // One capital anywhere means the case was chosen on purpose, so a word such as "iPod" is left
    // alone.
    for (const WideChar c : word)
        if (IsCapital(language, c)) return false;
    if (!IsLetterUnit(word[0]) || data.IsOtherException(word)) return false;
    // A URL is left as it is.
    if (StartsLikeURL(WideToUtf8(UnitsOf(pos.Par, start, doc_.GetParLength(pos.Par))))) return false;
    TDocPosition at;
    MakeDocPosition(pos.Par, start, at);
    // A word that the document takes for a list number is not the first word of the sentence and
    // keeps its case.
    TTextPart part{pos.Par, start, end - start};
    if (doc_.IsListNumberWord(part, doc_.GetParTextPart(part))) return false;
    // A sentence starts the paragraph (after quotes and brackets) or
    // follows its end mark and a blank.
    Integer k = start;
    while (k > 0 && IsOpeningOrQuoteUnit(UnitAt(pos.Par, k - 1))) --k;
    // Noted before the blanks are skipped, because the scan below loses it. A full stop directly
    // before the word, as inside a file name, must not count as the end of a sentence.
    const bool blankBefore = k > 0 && IsBlankUnit(UnitAt(pos.Par, k - 1));
    while (k > 0 && IsBlankUnit(UnitAt(pos.Par, k - 1))) --k;
    while (k > 0 && IsClosingOrQuoteUnit(UnitAt(pos.Par, k - 1))) --k;
    // With k at 0 the word opens the paragraph and passes. In "(He left.) then" the scan skips the
    // blank and the bracket and stops behind the full stop, which passes as well.
    if (k > 0 && (!blankBefore || !IsSentenceEndUnit(UnitAt(pos.Par, k - 1)))) return false;
    if (!doc_.IsSentenceStart(at)) return false;
    // The mark before must not end an abbreviation of the exceptions.
    k = start;
    while (k > 0 && IsBlankUnit(UnitAt(pos.Par, k - 1))) --k;
    // Walks back over the text before the blank, its mark included. In "etc. and" the token is 0
    // to 4, so "etc." with its full stop is looked up.
    Integer tokenStart = k;
    while (tokenStart > 0 && !IsBlankUnit(UnitAt(pos.Par, tokenStart - 1)) &&
           UnitAt(pos.Par, tokenStart - 1) != ObjectUnit)
        --tokenStart;
    if (tokenStart < k && data.IsSentenceCapitalException(UnitsOf(pos.Par, tokenStart, k))) return false;
    return Replace(pos, start, start + 1, WideString(1, Upper(language, word[0])));
}

// FindOrdinalSuffix gives the length of the suffix, or nothing positive when the word is no
// ordinal. For "1st" it is 2, and the last two units are raised.
bool TAutocorrectEngine::RaiseOrdinalSuffix(TDocPosition& pos) {
    Integer start = 0, end = 0;
    if (!WordBefore(pos, start, end)) return false;
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const AnsiString word = WideToAnsiCP(UnitsOf(pos.Par, start, end), data.CodePage);
    const Integer suffix = data.FindOrdinalSuffix(word);
    if (suffix <= 0) return false;
    TCharFormat current;
    doc_.GetCharFormatAtPos(pos.Par, end - 1, current);
    // The last unit is raised already, so running the rule again reports no change.
    if (current[csScript] == 1) return false;
    SetScript(pos.Par, end - suffix, end, 1);
    return true;
}

// Turns a word typed with Caps Lock on, such as "tHE", the other way round. CapsLockOn has to be
// set by the caller. Typed is the only caller; RunRule has no number for it.
bool TAutocorrectEngine::FixCapsLockWord(TDocPosition& pos) {
    Integer start = 0, end = 0;
    if (!CapsLockOn || !WordBefore(pos, start, end)) return false;
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const Integer language = data.Language;
    const WideString word = UnitsOf(pos.Par, start, end);
    // Apostrophes are left out of the pattern test but stay in the word, so "dON'T" qualifies and
    // becomes "Don't".
    WideString letters;
    for (const WideChar c : word)
        if (!IsApostrophe(c)) letters += c;
    // The first letter has to be a lower-case one and the others below capitals. IsLetterUnit is
    // asked too, since a digit also fails IsCapital.
    if (letters.size() < 2 || !IsLetterUnit(letters[0]) || IsCapital(language, letters[0])) return false;
    for (std::size_t k = 1; k < letters.size(); ++k)
        if (!IsLetterUnit(letters[k]) || !IsCapital(language, letters[k])) return false;
    if (data.IsOtherException(word) || IsKnownWord(data, word)) return false;
    WideString toggled = word;
    for (WideChar& c : toggled) c = IsCapital(language, c) ? Lower(language, c) : Upper(language, c);
    if (!Replace(pos, start, end, toggled)) return false;
    // Cleared after a correction, so the next word is not toggled until the caller sets the flag
    // again.
    CapsLockOn = false;
    return true;
}

// Turns the straight quote just before the position into a curly one and may first mend an
// apostrophe ahead of the last word. It is governed by the language's ReplaceQuotes instead of an
// option bit, which is why Typed and RunRule call it without a test.
bool TAutocorrectEngine::ReplaceStraightQuotes(TDocPosition& pos) {
    const TAutocorrectLangOptions& data = LanguageData(pos);
    if (!data.ReplaceQuotes) return false;
    const bool french = data.Language == AcFrenchLanguage;
    bool changed = false;
    // An apostrophe that shortens a number or "em" closes: '99, 'em.
    Integer start = 0, end = 0;
    if (WordBefore(pos, start, end) && start > 0) {
        const WideChar mark = UnitAt(pos.Par, start - 1);
        const WideChar after = end < doc_.GetParLength(pos.Par) - 1 ? UnitAt(pos.Par, end) : 0;
        // 0x2018 is accepted because this rule itself makes an opening quote of an apostrophe
        // typed after a space; only once the word is complete can it be seen to shorten "99". A
        // quote right behind the word means the word is quoted, and the mark stays.
        if ((mark == '\'' || mark == 0x2018) && after != '\'' && after != RightQuoteUnit) {
            const WideString word = UnitsOf(pos.Par, start, end);
            const bool number = std::all_of(word.begin(), word.end(), IsDigitUnit);
            const bool em = data.Language == AcEnglishLanguage && qrv::LocaleLowerCase(AutocorrectLocale(data.Language), word) == u"em";
            if (number || em) changed |= Replace(pos, start - 1, start, WideString(1, RightQuoteUnit));
        }
    }
    const Integer at = pos.Offset - 1;
    const WideChar quote = at >= 0 ? UnitAt(pos.Par, at) : 0;
    if (quote != '"' && quote != '\'') return changed;
    const bool single = quote == '\'';
    const WideChar before = at > 0 ? UnitAt(pos.Par, at - 1) : 0;
    bool closes = false;
    // In French a quote after an elision opens, as in l'« ; the general test below could take the
    // apostrophe for the end of a word.
    if (french && (before == '\'' || before == 0x2018 || before == RightQuoteUnit)) {
        closes = false;
    } else if (at == 0 || IsSpaceUnit(before) || before == '\t' || before == ObjectUnit) {
        closes = false;
    } else if (before == quote || !data.IsNoSpaceAfter(before)) {
        // After a letter, a digit or closing punctuation.
        closes = true;
    } else if (before != '(' && before != '[' && before != '{') {
        // After other opening punctuation: the quote closes an open one.
        for (Integer k = at - 1; k >= 0; --k) {
            // The nearest earlier quote of the same kind decides: after an opening one this one
            // closes. When none is found, closes stays false and the quote opens.
            const WideChar c = UnitAt(pos.Par, k);
            if (single && c == RightQuoteUnit) break;
            if (single && c == 0x2018) {
                closes = true;
                break;
            }
            if (!single && c != 0x2018 && c != RightQuoteUnit && IsQuoteUnit(c)) {
                const WideChar* style = &CurlyQuotes[4 * data.QuoteStyle];
                closes = c == style[0] && c != style[1];
                break;
            }
        }
    }
    // Each style has four entries: add 1 for closing and 2 for single. A German closing double
    // quote is 1 + 4 * 2 + 0 = 9, which is 0x201C. QuoteStyle has to lie between 0 and 3, here and
    // for the names below.
    const WideChar curly = CurlyQuotes[(closes ? 1 : 0) + 4 * data.QuoteStyle + (single ? 2 : 0)];
    static const char16_t* const styleNames[4] = {u"\u201Ccurly\u201D", u"\u00ABFrench\u00BB",
                                                  u"\u201EGerman\u201C", u"\u00BBGerman guillemets\u00AB"};
    Description = single ? u"Replace straight '\rwith curly " + WideString(1, curly)
                         : u"\"Straight\" quote\rReplace with " + WideString(styleNames[data.QuoteStyle]) + u" quote";
    changed |= Replace(pos, at, at + 1, WideString(1, curly));
    // A double quote the language spaces (French guillemets) gets a
    // (nonbreaking) space inside it. The German closing quote counts as
    // the usual closing one; German guillemets point the other way.
    if ((options_ & acSmartSpaces) && !single) {
        // The language's sets know the marks in their usual directions, so the curly quote is
        // turned into its usual counterpart for the lookup only; the text keeps the one of the
        // style.
        WideChar tested = curly;
        if (data.QuoteStyle == 2 && curly == 0x201C) tested = 0x201D;
        if (data.QuoteStyle == 3) tested = curly == 0xAB ? 0xBB : curly == 0xBB ? 0xAB : curly;
        const WideString space(1, data.NonbreakingSpaces ? NoBreakSpaceUnit : static_cast<WideChar>(' '));
        // The length without the paragraph mark, so a quote at the very end counts as having no
        // space after it.
        const Integer length = doc_.GetParLength(pos.Par) - 1;
        // The space goes on the inner side: behind an opening quote, ahead of a closing one, and
        // not where one already stands. Both insertions lie at or before the position, so Replace
        // carries the position past them and typing goes on after quote and space.
        if (!closes && !data.IsNoSpaceAfter(tested) && (at + 1 >= length || !IsSpaceUnit(UnitAt(pos.Par, at + 1))))
            Replace(pos, at + 1, at + 1, space);
        else if (closes && !data.IsNoSpaceBefore(tested) && !IsSpaceUnit(before))
            Replace(pos, at, at, space);
    }
    return changed;
}

// Shortens the run of spaces around the position to what its neighbours call for: none, one or
// two. It reads the stored bytes instead of units, to tell optional hyphens and line ends apart.
bool TAutocorrectEngine::RemoveSpareSpaces(TDocPosition& pos) {
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const TMemory& codes = doc_.Par(pos.Par)->Codes;
    // Points into the paragraph's own storage, so it must not be used after the Replace call
    // below.
    const Byte* c = codes.Data();
    const Integer length = codes.Size();
    // Checks the range itself, so the loops may step over either end. It relies on the codes from
    // ccEnSpace to ccQuarterEmSpace being one unbroken run of spaces.
    auto isSpace = [&](Integer k) {
        return k >= 0 && k < length &&
               (c[k] == ' ' || c[k] == ccNoBreakSpace || (c[k] >= ccEnSpace && c[k] <= ccQuarterEmSpace));
    };
    auto endsLine = [&](Integer k) { return k >= length || (c[k] >= ccParEnd && c[k] <= ccPageBreak); };
    const Integer p = std::min(pos.Offset, length);
    Integer start = p, end = p;
    if (endsLine(p)) {
        // Before a paragraph or line end go tabs and optional hyphens too.
        while (start > 0 && (isSpace(start - 1) || c[start - 1] == ccTab || c[start - 1] == ccOptionalHyphen)) --start;
    } else {
        while (start > 0 && isSpace(start - 1)) --start;
        while (isSpace(end)) ++end;
    }
    if (start == end) return false;
    // Stays 0 at the end of a line, where the whole run goes.
    Integer keep = 0;
    if (!endsLine(end)) {
        const WideChar before = start > 0 ? UnitAt(pos.Par, start - 1) : 0;
        // The marks as their spacing classes see them (quotes as the curly
        // ones they are or become, in the style's directions).
        const int classBefore = SpacingClassBefore(data, pos.Par, start);
        const int classAfter = SpacingClassAfter(data, pos.Par, end);
        // Two spaces are kept after a sentence mark only where at least two were typed; a single
        // one is not doubled. The order counts: this comes before the classes, which would leave
        // one.
        if (data.TwoSentenceSpaces && end - start >= 2 && (before == '.' || before == '!' || before == '?')) keep = 2;
        else if (classBefore == spcSpace || classBefore == spcOpening) keep = 0;
        else if (classAfter == spcClosing || classAfter == spcSpace) keep = 0;
        else keep = 1;
    }
    // For "a   b" the run is 1 to 4 and keep is 1, so 2 to 4 is removed. When nothing exceeds
    // keep, the rule reports no change.
    if (end - start <= keep) return false;
    // The edit works on a copy, because the position may lie inside the run; it is then set right
    // behind the spaces that were kept.
    TDocPosition at = pos;
    Replace(at, start + keep, end, WideString());
    MakeDocPosition(pos.Par, start + keep, pos);
    return true;
}

// Reads a unit as the spacing sets should see it. A straight double quote is taken as the curly
// one it would become, judged by the unit before it alone, without looking for an open quote as
// ReplaceStraightQuotes does.
WideChar TAutocorrectEngine::AsCurlyQuote(const TAutocorrectLangOptions& data, Integer par, Integer offset) const {
    const WideChar c = UnitAt(par, offset);
    if (c != '"') return ClassedQuote(data.QuoteStyle, c);
    const WideChar before = offset > 0 ? UnitAt(par, offset - 1) : 0;
    const bool opens = offset == 0 || IsBlankUnit(before) || before == '(' || before == '[' || before == '{' ||
                       data.IsNoSpaceAfter(before);
    return ClassedQuote(data.QuoteStyle, CurlyQuotes[4 * data.QuoteStyle + (opens ? 0 : 1)]);
}

// Classes the unit to the left of a boundary. The paragraph's start counts as opening, so no space
// is wanted there. The no-space-after set is asked first and SpacingClassAfter asks the other one
// first, so a mark in both sets forbids a space on whichever side is being examined.
int TAutocorrectEngine::SpacingClassBefore(const TAutocorrectLangOptions& data, Integer par, Integer boundary) const {
    if (boundary <= 0) return spcOpening;
    const WideChar c = AsCurlyQuote(data, par, boundary - 1);
    if (IsSpaceUnit(c)) return spcSpace;
    // The time separator between two digits (12:30).
    if (c == TimeSeparatorUnit() && boundary >= 2 && IsDigitUnit(UnitAt(par, boundary - 2)) &&
        boundary < doc_.GetParLength(par) - 1 && IsDigitUnit(UnitAt(par, boundary)))
        return spcOpening;
    // An opening mark the word finder takes into a word, "f(x)" or a
    // "word(note" typed as one, is a character of that word.
    if (data.IsNoSpaceAfter(c)) return OpensInsideWord(par, boundary) ? spcOther : spcOpening;
    if (data.IsNoSpaceBefore(c)) return spcClosing;
    return spcOther;
}

// True when the spellchecker's word around the boundary began before the mark at boundary - 1. In
// "f(x)" the boundary after the bracket is 2, and a word starting at 0 lies before 1. A mark at
// the start of the paragraph, or with no text after it, cannot be inside a word.
bool TAutocorrectEngine::OpensInsideWord(Integer par, Integer boundary) const {
    if (boundary < 2 || boundary >= doc_.GetParLength(par) - 1) return false;
    TSpellWord word;
    return GetSpellcheckManager().FindWordHolding(doc_, TDocPosition{par, boundary}, word) && word.Start < boundary - 1;
}

// Classes the unit to the right of a boundary. The end of the text counts as closing, so no space
// is added before it. With "12:30" and a colon as the time separator, boundary 2 gives closing
// here and boundary 3 gives opening in SpacingClassBefore, so neither side gets a space.
int TAutocorrectEngine::SpacingClassAfter(const TAutocorrectLangOptions& data, Integer par, Integer boundary) const {
    if (boundary >= doc_.GetParLength(par) - 1) return spcClosing;
    const WideChar c = AsCurlyQuote(data, par, boundary);
    if (IsSpaceUnit(c)) return spcSpace;
    if (c == TimeSeparatorUnit() && boundary > 0 && IsDigitUnit(UnitAt(par, boundary - 1)) &&
        IsDigitUnit(UnitAt(par, boundary + 1)))
        return spcClosing;
    if (data.IsNoSpaceBefore(c)) return spcClosing;
    if (data.IsNoSpaceAfter(c)) return spcOpening;
    return spcOther;
}

// Looks at the one punctuation mark before the position and puts a space on either side where the
// language wants one. First come the cases where the mark belongs to a number, an address, a known
// word or an exception, and the text has to stay.
bool TAutocorrectEngine::AddMissingSpaces(TDocPosition& pos) {
    const TAutocorrectLangOptions& data = LanguageData(pos);
    const Integer at = pos.Offset - 1;
    const Integer textEnd = doc_.GetParLength(pos.Par) - 1;
    if (at < 0 || at >= textEnd) return false;
    const WideChar c = UnitAt(pos.Par, at);
    // A straight quote left as it is has no direction to go by.
    if (!IsPunctuationUnit(c) || c == '"') return false;
    // 0 means there is no neighbour; the test for a space after the mark relies on it.
    const WideChar before = at > 0 ? UnitAt(pos.Par, at - 1) : 0;
    const WideChar after = at + 1 < textEnd ? UnitAt(pos.Par, at + 1) : 0;
    // A number (3.5, 1,000, 1/2).
    if (IsDigitUnit(before) && IsDigitUnit(after) && (c == ',' || c == '.' || c == '/')) return false;
    // The text between the blanks around it: a known word (e.g.), an
    // exception or an address keeps its punctuation as it is.
    auto isBlank = [&](Integer k) {
        const WideChar u = UnitAt(pos.Par, k);
        return IsSpaceUnit(u) || u == '\t' || u == '\r' || u == ObjectUnit;
    };
    // The run reaches from blank to blank around the mark, so in "end.Next" it is the whole text.
    // Judging only the word before the mark would miss addresses and abbreviations with inner full
    // stops.
    Integer from = at, to = at + 1;
    while (from > 0 && !isBlank(from - 1)) --from;
    while (to < textEnd && !isBlank(to)) ++to;
    const WideString run = UnitsOf(pos.Par, from, to);
    if (run.find('@') != WideString::npos || StartsWithNoCase(run, "www.") || StartsLikeURL(WideToUtf8(run)))
        return false;
    TDocPosition inside;
    MakeDocPosition(pos.Par, at, inside);
    // Asks the document too, as an address may be only a part of the run, for instance inside
    // brackets.
    const TTextPart url = doc_.GetUrlAt(inside);
    if (url.Length > 0 && url.Par == pos.Par && url.Start <= at && at < url.Start + url.Length) return false;
    if (IsKnownWord(data, run)) return false;
    // Peels punctuation off both ends and looks up what is left each time. "(e.g.)" is tried whole
    // and then as "e.g.", so an exception is found inside brackets. The mark itself is not peeled
    // off, and each pass shortens the text or ends the loop.
    for (Integer s = from, e = to;;) {
        const WideString part = UnitsOf(pos.Par, s, e);
        if (data.IsOtherException(part) || data.IsSentenceCapitalException(part)) return false;
        const bool trimStart = s < at && IsPunctuationUnit(UnitAt(pos.Par, s));
        const bool trimEnd = e > at + 1 && IsPunctuationUnit(UnitAt(pos.Par, e - 1));
        if (!trimStart && !trimEnd) break;
        if (trimStart) ++s;
        if (trimEnd) --e;
    }
    // A space is missing where neither side is one and neither forbids it. In "a,b", with the
    // comma in the no-space-before set, the boundary after the comma qualifies and the one before
    // it does not.
    auto lacksSpace = [&](Integer boundary) {
        const int left = SpacingClassBefore(data, pos.Par, boundary);
        const int right = SpacingClassAfter(data, pos.Par, boundary);
        return (left == spcClosing || left == spcOther) && (right == spcOpening || right == spcOther);
    };
    const WideChar* style = &CurlyQuotes[4 * data.QuoteStyle];
    // Both sides of the comparison below go through ClassedQuote, since the German guillemets are
    // turned round in classed.
    const WideChar classed = AsCurlyQuote(data, pos.Par, at);
    const bool opensMark = classed == ClassedQuote(data.QuoteStyle, style[0]) || c == '(' || c == '[' || c == '{';
    // No space is missing inside a word: an opening mark that the classes
    // see as a character of the word it lies in stays as it is.
    if (data.IsNoSpaceAfter(classed) && SpacingClassBefore(data, pos.Par, at + 1) == spcOther) return false;
    // A mark followed by another mark or an apostrophe gets no space, so "?!" and a closing quote
    // after a full stop stay together.
    const bool spaceAfter = after != 0 && !IsSpaceUnit(after) && after != '\t' && after != ObjectUnit &&
                            !IsPunctuationUnit(after) && !IsApostrophe(after) && lacksSpace(at + 1);
    bool spaceBefore = at > 0 && lacksSpace(at);
    // A plural ending in brackets right after its word, "word(s)", when
    // the spellchecker reads the word with the ending as one.
    if (spaceBefore && c == '(' && IsWordUnit(before)) spaceBefore = !IsPluralInBrackets(data, pos.Par, at);
    if (!spaceAfter && !spaceBefore) return false;
    const bool nonbreaking = data.NonbreakingSpaces;
    // The space after the mark goes in first: the one before it would shift the mark and make at +
    // 1 point at the wrong place.
    if (spaceAfter)
        Replace(pos, at + 1, at + 1, WideString(1, nonbreaking && opensMark ? NoBreakSpaceUnit : static_cast<WideChar>(' ')));
    if (spaceBefore) {
        // A mark that is in neither set and does not open has spaces on both sides. The one before
        // it is made nonbreaking so that the mark cannot start a line by itself.
        const bool spaced = nonbreaking && !data.IsNoSpaceAfter(classed) && !data.IsNoSpaceBefore(classed) && !opensMark;
        Replace(pos, at, at, WideString(1, spaced ? NoBreakSpaceUnit : static_cast<WideChar>(' ')));
    }
    return true;
}

// Makes the space just before the position nonbreaking when it follows an opening mark or precedes
// a closing one or a mark the language sets off with spaces. It needs the unit after the space, so
// it looks at text on both sides of the position.
bool TAutocorrectEngine::MakeSpaceNonbreaking(TDocPosition& pos) {
    const TAutocorrectLangOptions& data = LanguageData(pos);
    if (!data.NonbreakingSpaces) return false;
    const Integer space = pos.Offset - 1;
    const Integer length = doc_.GetParLength(pos.Par);
    // The stored byte is tested because UnitAt also gives ' ' for the wider spaces, which must not
    // be narrowed.
    if (space < 0 || pos.Offset >= length || doc_.Par(pos.Par)->Codes.Data()[space] != ' ') return false;
    const WideChar before = space > 0 ? UnitAt(pos.Par, space - 1) : 0;
    const WideChar at = UnitAt(pos.Par, pos.Offset);
    const WideChar* style = &CurlyQuotes[4 * data.QuoteStyle];
    const bool opensBefore = space > 0 && (before == style[0] || before == '(' || before == '[' || before == '{');
    const bool closesAt = at == style[1] || at == ')' || at == ']' || at == '}';
    bool nonbreaking = opensBefore || closesAt;
    if (!nonbreaking) {
        // Punctuation the language spaces: a separator in neither set that
        // opens nothing (a straight quote's direction is the quote rule's).
        const bool separator = at < 256 && SeparatorChars[static_cast<Byte>(at)] != 0;
        nonbreaking = separator && space > 0 && !IsSpaceUnit(before) && !IsSpaceUnit(at) && at != '\t' &&
                      at != '\r' && at != ObjectUnit && at != '"' && at != '\'' && !data.IsNoSpaceAfter(at) &&
                      !data.IsNoSpaceBefore(at) && at != style[0];
    }
    if (!nonbreaking) return false;
    return Replace(pos, space, space + 1, WideString(1, NoBreakSpaceUnit));
}

// Formats digits, one slash and digits as a fraction once a unit that may follow it stands before
// the position. For "1/2 " with the position at 4, end is 3; unit 0 is raised, unit 2 lowered and
// the slash at 1 set in italics. The text itself does not change.
bool TAutocorrectEngine::FormatFraction(TDocPosition& pos) {
    const Integer end = pos.Offset - 1;
    if (end <= 0) return false;
    const WideChar after = UnitAt(pos.Par, end);
    if (!IsSpaceUnit(after) && after != '\t' && after != '\r' && after != ')' && after != ',' && after != ']' && after != '}' &&
        !IsQuoteUnit(after))
        return false;
    Integer start = end;
    while (start > 0 && (IsDigitUnit(UnitAt(pos.Par, start - 1)) || UnitAt(pos.Par, start - 1) == '/')) --start;
    const WideString text = UnitsOf(pos.Par, start, end);
    const std::size_t slash = text.find('/');
    // Exactly one slash with digits on both sides, so a date such as 1/2/03 is not touched.
    if (slash == WideString::npos || slash == 0 || slash + 1 >= text.size() ||
        text.find('/', slash + 1) != WideString::npos)
        return false;
    if (text.substr(0, slash) == u"0") return false;
    if (start > 0) {
        const WideChar before = UnitAt(pos.Par, start - 1);
        if (!IsSpaceUnit(before) && before != '\t' && before != '(' && before != '[' && before != '{' &&
            !IsQuoteUnit(before))
            return false;
    }
    const TAutocorrectLangOptions& data = LanguageData(pos);
    if (data.IsOtherException(text)) return false;
    TCharFormat current;
    doc_.GetCharFormatAtPos(pos.Par, start, current);
    // A raised first digit means the fraction was formatted before, and nothing is reported again.
    if (current[csScript] == 1) return false;
    const Integer middle = start + static_cast<Integer>(slash);
    SetScript(pos.Par, start, middle, 1);
    SetScript(pos.Par, middle + 1, end, 2);
    TCharFormat italic = UndefinedCharFormat;
    italic[csItalic] = 1;
    TDocRange range;
    MakeDocRange(pos.Par, middle, pos.Par, middle + 1, range);
    MarkChange(pos.Par, middle, middle + 1, 1);
    doc_.FormatFont(nullptr, &range, fnNoReselect, italic);
    return true;
}

// Makes the address before the position a HYPERLINK field, or completes the looks of one that is a
// link already. The unit just before the position is the one that ended the address and is left
// out.
bool TAutocorrectEngine::FormatHyperlink(TDocPosition& pos) {
    const Integer end = pos.Offset - 1;
    if (end <= 0) return false;
    // Punctuation that ends the sentence or a bracket is not the address's.
    Integer last = end;
    static const WideString AddressTrailers = u".,;:!?)]}'\"";
    while (last > 0 && AddressTrailers.find(UnitAt(pos.Par, last - 1)) != WideString::npos) --last;
    TDocPosition at;
    MakeDocPosition(pos.Par, last, at);
    const TTextPart url = doc_.GetUrlAt(at);
    if (url.Length <= 0 || url.Par != pos.Par) return false;
    const WideString address = UnitsOf(pos.Par, url.Start, url.Start + url.Length);
    if (LanguageData(pos).IsOtherException(address)) return false;
    TDocPosition first;
    MakeDocPosition(pos.Par, url.Start, first);
    if (doc_.FindInnermostField(first, nullptr, nullptr, ftTOC, fkField)) return false;
    if (doc_.FindInnermostField(first, nullptr, nullptr, ftHYPERLINK, fkField)) {
        // A link already: the address takes only the link looks it lacks.
        TCharFormat looks = Options.Edit.HyperlinkFormat;
        bool lacks = false;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
            if (looks[slot] == UndefinedAttr) continue;
            bool everywhere = true;
            for (Integer k = url.Start; k < url.Start + url.Length && everywhere; ++k) {
                TCharFormat format;
                doc_.GetCharFormatAtPos(pos.Par, k, format);
                everywhere = format[slot] == looks[slot];
            }
            if (everywhere) looks[slot] = UndefinedAttr;
            else lacks = true;
        }
        if (!lacks) return false;
        TDocRange range;
        MakeDocRange(pos.Par, url.Start, pos.Par, url.Start + url.Length, range);
        MarkChange(pos.Par, url.Start, url.Start + url.Length, url.Length);
        doc_.FormatFont(nullptr, &range, fnNoReselect, looks);
        return true;
    }
    WideString target = address;
    const AnsiString ansi = WideToUtf8(address);
    bool scheme = false;
    // Looks for the words followed by a full stop, as in a host name that starts with "ftp."; such
    // an address is passed on without a prefix.
    for (const char* word : AddressSchemeWords)
        scheme |= StartsWithNoCase(address, (AnsiString(word) + ".").c_str());
    if (StartsWithNoCase(address, "www.")) target = u"http://" + address;
    else if (address.find('@') != WideString::npos) {
        if (!StartsLikeURL(ansi)) target = u"mailto:" + address;
    } else if (!StartsLikeURL(ansi) && !scheme) {
        target = u"http://" + address;
    }
    // Selecting the address and inserting the field use the document's caret, so it is saved here
    // and put back at the end.
    const TDocPosition caret = doc_.Caret;
    // Taken before the field goes in; the difference in paragraph length afterwards tells how much
    // the field added.
    const Integer length = doc_.GetParLength(pos.Par);
    doc_.Select(pos.Par, url.Start, pos.Par, url.Start + url.Length, slNoUIUpdate);
    doc_.InsertHyperlinkField(BuildHyperlinkInstruction(WideToUtf8(target), AnsiString(), WideString()), WideString());
    doc_.Deselect(slNoUIUpdate);
    // The field with its instruction and its result stands where the
    // address was.
    MarkChange(pos.Par, url.Start, url.Start + url.Length, url.Length + doc_.GetParLength(pos.Par) - length);
    doc_.Caret = caret;
    return true;
}

// Rules that exist for Spanish and French only; other languages leave at once. LanguageFlags
// switches them singly: bit 1 for the Spanish ordinals, bit 2 for the French grouping of digits.
// Ligatures have no bit here.
bool TAutocorrectEngine::ApplyLanguageRules(TDocPosition& pos) {
    const TAutocorrectLangOptions& data = LanguageData(pos);
    if (data.Language != AcFrenchLanguage && data.Language != AcSpanishLanguage) return false;
    Integer start = 0, end = 0;
    if (!WordBefore(pos, start, end)) return false;
    const WideString word = UnitsOf(pos.Par, start, end);
    if (data.IsOtherException(word)) return false;
    bool changed = false;
    if (data.Language == AcSpanishLanguage) {
        // 1o becomes 1º, 2a 2ª.
        const WideChar last = word.back();
        if ((data.LanguageFlags & 1) && word.size() >= 2 && (last == 'a' || last == 'o') &&
            std::all_of(word.begin(), word.end() - 1, IsDigitUnit))
            changed |= Replace(pos, end - 1, end, WideString(1, last == 'a' ? 0x00AA : 0x00BA));
        return changed;
    }
    if (!StartsLikeURL(WideToUtf8(UnitsOf(pos.Par, start, doc_.GetParLength(pos.Par))))) {
        const WideString joined = data.ApplyLigatures(word);
        if (joined != word) {
            changed |= Replace(pos, start, end, joined);
            // Joining letters may shorten the word, so its end is set again before the range is
            // used below.
            end = start + static_cast<Integer>(joined.size());
        }
    }
    // 1234567 becomes 1 234 567 with nonbreaking spaces.
    if ((data.LanguageFlags & 2) && word.size() > 4 && std::all_of(word.begin(), word.end(), IsDigitUnit)) {
        WideString grouped;
        for (std::size_t k = 0; k < word.size(); ++k) {
            // A separator goes where the number of digits left is a multiple of three: in "12345"
            // that is at k = 2, giving 12 345. The test for k > 0 keeps one from heading a number
            // of six digits. Numbers of up to four digits are not grouped.
            if (k > 0 && (word.size() - k) % 3 == 0) grouped += NoBreakSpaceUnit;
            grouped += word[k];
        }
        changed |= Replace(pos, start, end, grouped);
    }
    return changed;
}

namespace {

// The font a SYMBOL field at the paragraph's start draws its character
// in: the one its instruction names (the symbol character set's entry of a
// name the catalogue does not hold yet); UndefinedAttr without such a
// field.
Integer SymbolFieldFontAtStart(TDoc& doc, Integer par) {
    // Without a font manager no name can be turned into an index, so the answer is the same as
    // without a field.
    if (!FontManager) return UndefinedAttr;
    TDocPosition start;
    MakeDocPosition(par, 0, start);
    const TStateFlagScope inclusive(doc, sfInclusiveFieldTest);
    const TField* field = doc.FindInnermostField(start, nullptr, nullptr, ftSYMBOL, fkField);
    if (!field) return UndefinedAttr;
    Integer code = 0;
    AnsiString name;
    ParseSymbolInstruction(WideToUtf8(field->Instruction), code, name);
    if (name.empty()) return UndefinedAttr;
    const Integer known = FontManager->FindFontIndexByName(name);
    return known >= 0 ? known : FontManager->GetFontIndex(name, SYMBOL_CHARSET, false);
}

}  // namespace

// Turns a paragraph that starts with a typed bullet, a small picture or a number into an item of
// an automatic list. It first settles on a list, either one the document has or a new one, and
// only then applies it. With asYouType the next paragraph joins the list too, so there has to be
// one.
bool TAutocorrectEngine::MakeAutomaticList(Integer par, bool asYouType) {
    if (!DefaultList || doc_.IsTablePar(par) || (asYouType && par + 1 >= doc_.ParCount())) return false;
    const Integer list = doc_.Par(par)->Format[psList];
    // Paragraphs that are in a list already, or whose list comes from their style, are left alone.
    if ((list != 0 && list != UndefinedAttr) || doc_.IsParListStyleControlled(par)) return false;
    const Integer length = doc_.GetParLength(par) - 1;
    // The entries of a table of contents stay as the field made them.
    TDocPosition inside;
    // One unit into the text, or 0 in an empty paragraph, so the test is made inside the entry and
    // not at its edge.
    MakeDocPosition(par, std::min<Integer>(length, 1), inside);
    if (doc_.FindInnermostField(inside, nullptr, nullptr, ftTOC, fkField)) return false;
    const WideString text = UnitsOf(par, 0, length);
    auto blank = [](WideChar c) { return c == ' ' || c == '\t'; };
    // Holds a new list until the document takes it over. target points at the list to apply, be it
    // this one or an existing one.
    std::unique_ptr<TAutoList> made;
    TAutoList* target = nullptr;
    const WideChar first = text.empty() ? 0 : text[0];
    // The first character's own format: a symbol font's character or a
    // private-use one is a bullet drawn as typed.
    TCharFormat firstFormat = UndefinedCharFormat;
    bool symbol = false;
    if (!text.empty() && first != ObjectUnit) {
        const TStateFlagScope raw(doc_, sfRawCharFormat);
        doc_.GetCharFormatAtPos(par, 0, firstFormat);
        symbol = qrv::FontCharsetOfIndex(firstFormat[csFont]) == SYMBOL_CHARSET || IsPrivateUseChar(first);
    }
    // A SYMBOL field's character is a bullet in the field's font.
    if (!text.empty() && first != ObjectUnit) {
        if (const Integer fieldFont = SymbolFieldFontAtStart(doc_, par); fieldFont != UndefinedAttr) {
            firstFormat[csFont] = fieldFont;
            symbol = true;
        }
    }
    const bool bulletMark =
        first == '-' || first == '*' || first == '>' || first == 0x2013 || first == 0x2014 || symbol;
    // What follows the bullet has to be a letter or digit, so a row such as "- - -" does not
    // become a list.
    auto wordStart = [&](std::size_t at) { return at < text.size() && (IsDigitUnit(text[at]) || IsLetterUnit(text[at])); };
    // A small picture before the text (a blank between them or not) is a
    // picture bullet.
    TShape* picture = first == ObjectUnit ? SmallInlinePictureAtStart(par) : nullptr;
    // The offset behind the picture and the one blank that may follow it; this much is deleted
    // from the text later.
    const std::size_t pictureEnd = text.size() > 1 && blank(text[1]) ? 2 : 1;
    if (picture && !wordStart(pictureEnd)) picture = nullptr;
    // A typed bullet needs itself, a blank and a word, hence three units. Text whose later lines
    // start the same way is a list made with line breaks inside one paragraph and is not
    // converted.
    if (picture || (text.size() >= 3 && bulletMark && blank(text[1]) && wordStart(2) && !RepeatsItsStartAfterABreak(par))) {
        const TAutoList* bullets = DefaultList(false);
        if (!bullets) return false;
        made = std::make_unique<TAutoList>();
        // The gallery's list is copied, so the changes to level 0 below do not reach the default.
        made->Assign(*bullets);
        TListLevel& level = made->Levels[0];
        if (picture) {
            // The picture in the text stands in for now, so that SameAs can compare the list with
            // existing ones. A new list gets its own copy below, before the original is deleted.
            level.PictureBullet = picture;
        } else if (symbol) {
            // The character with the formats it has beyond the document's
            // default ones.
            level.LevelText = WideString(1, first);
            ClearCharAttrsEqualTo(firstFormat, doc_.DefaultFormat);
            level.CharFormat = firstFormat;
        } else if (first == '>') {
            // The arrow of the dingbat font.
            level.LevelText = WideString(1, WideChar(0xF0D8));
            if (FontManager) level.CharFormat[csFont] = FontManager->GetFontIndex("Wingdings", SYMBOL_CHARSET, false);
        } else if (first != '*') {
            // Dashes stay the bullet they were typed as; "*" takes the
            // gallery's.
            level.LevelText = WideString(1, first);
        }
        level.Follower = lfTab;
        // A list of the document made the same way before is used again.
        for (Integer i = 0; i < doc_.Lists.Count() && !target; ++i) {
            TAutoList* existing = doc_.Lists.Get(i);
            if (existing->SameAs(*made, 0) && !doc_.IsStyleListUsed(existing)) target = existing;
        }
        // An existing list is used, so the new one is dropped and is not added to the document
        // further down.
        if (target) made.reset();
        if (picture) {
            // The picture becomes the bullet: a copy of it heads the list,
            // the picture and the blank after it leave the text.
            if (made) made->Levels[0].PictureBullet = doc_.CopyShape(*picture);
            TDocPosition start, end;
            MakeDocPosition(par, 0, start);
            MakeDocPosition(par, static_cast<Integer>(pictureEnd), end);
            doc_.ReplaceRangeWithText(start, end, TMemory(), 0);
        }
    } else {
        // The number has to end at a blank within twelve units and have something after it; longer
        // starts are taken for text.
        std::size_t gap = 0;
        while (gap < text.size() && gap < 13 && !blank(text[gap])) ++gap;
        if (gap == 0 || gap >= text.size() || gap >= 13 || gap + 1 >= text.size()) return false;
        WideString label;
        std::vector<Integer> styles, starts;
        // A prefix can have more than one reading. styles and starts run in parallel, so the same
        // index gives the number format and the value of one reading.
        if (!RecognizeListNumberPrefix(WideToUtf8(text.substr(0, gap)), label, styles, starts) || styles.empty())
            return false;
        // The list of the nearest numbered paragraph before it goes on when
        // this one's number is the next of it.
        const Integer story = doc_.GetStoryOfPar(par);
        for (Integer p = par - 1; p >= 0 && doc_.GetStoryOfPar(p) == story && !target; --p) {
            const Integer handle = doc_.Par(p)->Format[psList];
            if (handle == 0 || handle == UndefinedAttr || doc_.IsParListStyleControlled(p)) continue;
            TAutoList* earlier = doc_.Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
            // The nearest listed paragraph decides alone: if its list is not numbered or its label
            // differs, the search ends without looking further back.
            if (!earlier || !earlier->IsLevelNumbered(0) || earlier->Levels[0].LevelText != label) break;
            Integer items = 0;
            for (Integer q = 0; q < par; ++q)
                if (doc_.Par(q)->Format[psList] == handle) ++items;
            // The next number is the list's start plus its items so far. With a start of 1 and two
            // items before this paragraph, "3." continues the list and "5." does not.
            for (std::size_t i = 0; i < styles.size() && !target; ++i)
                if (earlier->Levels[0].NumberFormat == styles[i] && earlier->Levels[0].Start + items == starts[i])
                    target = earlier;
            break;
        }
        if (!target) {
            // A new list is made only from a reading with the value 1, so a sentence that happens
            // to begin with "3." stays text.
            std::size_t one = 0;
            while (one < starts.size() && starts[one] != 1) ++one;
            const TAutoList* numbers = one < starts.size() ? DefaultList(true) : nullptr;
            if (!numbers) return false;
            made = std::make_unique<TAutoList>();
            made->Assign(*numbers);
            made->Levels[0].Start = 1;
            made->Levels[0].NumberFormat = styles[one];
            made->Levels[0].LevelText = label;
        }
    }
    if (made) {
        // The plain pointer is taken before the list is moved into the document's collection; made
        // is empty afterwards, while target is still needed to apply the list.
        target = made.get();
        doc_.Objects.Add(target);
        doc_.Lists.Add(std::move(made));
    }
    // The typed prefix goes; as the user types, the new paragraph is the
    // next item. The change is the paragraph's text.
    doc_.Select(par, 0, par, doc_.GetParLength(par) - 1, slNoUIUpdate);
    doc_.ApplyListToSelection(target);
    doc_.Deselect(slNoUIUpdate);
    // length is from before any edit, so the marked range covers the whole original text, a
    // removed picture included.
    MarkChange(par, 0, length, doc_.GetParLength(par) - 1);
    if (!asYouType) return true;
    // The caret moves to the paragraph after, and applying the list there makes it the next item.
    // Typed sets the caret again when it finishes.
    MakeDocPosition(par + 1, 0, doc_.Caret);
    doc_.ApplyListToSelection(target);
    return true;
}

// Returns the picture that heads a paragraph if it can serve as a bullet, otherwise null. It walks
// the stored content instead of the units, because UnitAt shows a picture as ObjectUnit like other
// objects.
TShape* TAutocorrectEngine::SmallInlinePictureAtStart(Integer par) const {
    // An inch at most, as scaled.
    constexpr Integer LargestBullet = 1440;
    const TContentStream stream(doc_.Par(par)->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        // Formats and marked objects take no place in the text.
        if (item.IsTag && (item.Code <= tcLastAttribute || item.Code >= tcOpenObject)) continue;
        // The first item that takes up a place has to be the picture; text or another object ends
        // the search.
        if (!item.IsTag || item.Code != tcShape) return nullptr;
        TShape* shape = doc_.Objects.FindAs<TShape>(item.Value);
        if (!shape || !shape->Props || shape->AnchorField || shape->IsHorizontalRule()) return nullptr;
        Integer scaleX = 100, scaleY = 100;
        shape->GetScalePercent(scaleX, scaleY);
        // Measures the picture as shown, not as stored: 2880 wide at 50 percent gives 1440 and
        // still fits.
        const bool small = MulDiv(shape->Props->Width, scaleX, 100) <= LargestBullet &&
                           MulDiv(shape->Props->Height, scaleY, 100) <= LargestBullet;
        return small ? shape : nullptr;
    }
    return nullptr;
}

// Tells whether two units after some break equal the first two of the paragraph, as in "- a", a
// line break and "- b". The bound k + 2 < size keeps both compared units inside the text.
bool TAutocorrectEngine::RepeatsItsStartAfterABreak(Integer par) const {
    const TMemory& codes = doc_.Par(par)->Codes;
    const Integer size = codes.Size();
    if (size < 2) return false;
    for (Integer k = 1; k + 2 < size; ++k) {
        const Byte c = codes.Data()[k];
        if (c != ccLineBreak && c != ccColumnBreak && c != ccPageBreak && c != ccSectionBreak) continue;
        if (UnitAt(par, k + 1) == UnitAt(par, 0) && UnitAt(par, k + 2) == UnitAt(par, 1)) return true;
    }
    return false;
}

// Draws a table of one row from a line of "+" or "|" marks with tabs between them. The line is
// read into groups of tabs, the groups are turned into right edges, and then the paragraph is
// replaced. It does not call MarkChange, and only Typed runs it, so change_ does not describe the
// table.
bool TAutocorrectEngine::MakeTableFromBorder(Integer par) {
    constexpr Integer MostBorderGroups = 63;
    // The width a column gets for each of its tabs beyond the last stop.
    constexpr Integer WidthPastTheStops = 180;
    // A paragraph has to follow, since the range deleted later reaches to its start.
    if (doc_.IsTablePar(par) || par + 1 >= doc_.ParCount()) return false;
    const Integer length = doc_.GetParLength(par) - 1;
    const WideString text = UnitsOf(par, 0, length);
    auto edge = [](WideChar c) { return c == '+' || c == '|'; };
    if (text.size() < 4 || !edge(text[0])) return false;
    // The tabs of each group; a column ends where they reach.
    std::vector<Integer> groups;
    std::size_t at = 1;
    while (at < text.size() && static_cast<Integer>(groups.size()) < MostBorderGroups) {
        const std::size_t tabs = at;
        while (at < text.size() && text[at] == '\t') ++at;
        // Each group is at least one tab closed by an edge mark; any other character makes the
        // line ordinary text. "+", two tabs, "+", one tab, "+" gives groups 2 and 1, thus two
        // columns.
        if (at == tabs || at >= text.size() || !edge(text[at])) return false;
        groups.push_back(static_cast<Integer>(at - tabs));
        ++at;
    }
    if (groups.empty()) return false;
    const Integer columns = static_cast<Integer>(groups.size());

    // The columns' right edges are the tab stops the typed tabs reached,
    // so the table stands where the border line was drawn.
    const TParFormat& format = doc_.Par(par)->Format;
    auto slot = [&](int s) { return format[s] == UndefinedAttr ? 0 : format[s]; };
    // Loads the paragraph's stops into the tab manager, which the NextTabStop calls below depend
    // on. The format is read from the paragraph and must not be used once that is deleted.
    if (TabManager) TabManager->PrepareTabs(format, doc_.DefaultTabInterval);
    std::vector<TRowRecord> rows(1);
    TRowRecord& row = rows.front();
    MakeDefaultRowRecord(columns, row);
    row.PreferredWidth = 0;
    // Indents that are not set count as 0, and a negative sum is raised to 0.
    row.Left = std::max<Integer>(slot(psLeftIndent) + slot(psFirstIndent), 0);
    Integer right = row.Left;
    for (Integer c = 0; c < columns; ++c) {
        // right runs on from column to column. With stops each 720 and a left edge of 0, groups of
        // 2 and 1 tabs give right edges of 1440 and 2160.
        for (Integer t = 0; t < groups[static_cast<std::size_t>(c)]; ++t) {
            const Integer stop = TabManager ? TabStopPosition(TabManager->NextTabStop(right, false)) : NoTabPosition;
            right = stop == NoTabPosition ? right + WidthPastTheStops : stop;
        }
        row.Cells[c].Right = right;
    }
    // The default table's looks, but for the widths.
    TTableTemplates templates;
    TDoc::LoadDefaultTableTemplates(templates);
    if (!templates.Empty()) {
        const TRowRecord& model = templates.Rows.front();
        for (int k = 0; k < 4; ++k) row.Margins[k] = model.Margins[k];
        const std::size_t modelCells = static_cast<std::size_t>(std::max<Integer>(model.UsedCells(), 0));
        for (Integer c = 0; c < columns && modelCells > 0; ++c) {
            TTableCell cell = model.Cells[TemplateIndex(c, columns, modelCells)];
            // The edge worked out above is put back into the copied cell. Merging and the format
            // references are cleared, as they belong to the template's table and not to this row.
            cell.Right = row.Cells[c].Right;
            cell.RelativeWidth = false;
            cell.MergeFirst = cell.Merged = false;
            cell.ParFormatRef = nullptr;
            cell.CharFormatRef = nullptr;
            row.Cells[c] = cell;
        }
    }

    // The border line and its paragraph go; the table takes their place.
    TDocPosition start, next;
    MakeDocPosition(par, 0, start);
    MakeDocPosition(par + 1, 0, next);
    // Deletes up to the start of the next paragraph, mark included, so no empty paragraph is left
    // beside the table.
    doc_.ReplaceRangeWithText(start, next, TMemory(), 0);
    doc_.Deselect(slNoUIUpdate);
    doc_.Caret = start;
    doc_.InsertTable(1, columns, &rows, false);
    // The cells and the row end, with no space above or below.
    TDocRange table;
    // Each cell is one paragraph and the row end another, so they run from par to par + columns.
    MakeDocRange(par, 0, par + columns, doc_.GetParLength(par + columns), table);
    TParFormat unspaced = UndefinedParFormat;
    unspaced[psSpaceBefore] = 0;
    unspaced[psSpaceAfter] = 0;
    doc_.FormatParagraphs(nullptr, &table, unspaced);
    return true;
}

// Replaces a paragraph of dashes by a horizontal line, which is pasted as RTF over the selected
// dashes.
bool TAutocorrectEngine::ReplaceDashesWithLine(Integer par) {
    const Integer length = doc_.GetParLength(par) - 1;
    // Only a paragraph of nothing but dashes: typed text is never lost.
    if (length < 2) return false;
    const WideString text = UnitsOf(par, 0, length);
    auto dash = [](WideChar c) { return c == '-' || c == 0x2013 || c == 0x2014; };
    if (!std::all_of(text.begin(), text.end(), dash)) return false;
    // Two hyphens are too common to mean a line, so hyphens need three; two en or em dashes are
    // enough.
    if (length == 2 && text[0] == '-') return false;
    doc_.Select(par, 0, par, length, slNoUIUpdate);
    // A picture without data whose properties, the saved ones plus fHorizRule, make it a rule.
    const AnsiString rtf =
        "{\\rtf1\\ansi{\\pict{\\*\\picprop" + Options.Internal.HRProps + "{\\sp{\\sn fHorizRule}{\\sv 1}}}}}";
    // paste holds only a pointer to this, so it has to live until Paste returns.
    TMemory data;
    data.AppendString(rtf);
    TPasteData paste;
    paste.Source = psRtfMemory;
    paste.CommandId = pmPaste;
    paste.RtfData = &data;
    doc_.Paste(paste);
    doc_.Deselect(slNoUIUpdate);
    // The line stands where the dashes were.
    MarkChange(par, 0, length, doc_.GetParLength(par) - 1);
    return true;
}

// Runs the rule with the given number at a position and keeps a report of it. The switch picks a
// body and its display name if the option bit allows it; a number without a case, or a rule that
// is switched off, leaves the body empty and returns false. The report fields are cleared first,
// so they describe this call alone.
bool TAutocorrectEngine::RunRule(Integer rule, TDocPosition& pos) {
    Description.clear();
    ReplacedText.clear();
    marked_ = false;
    // The position is taken to lie behind the separator, so the word has to end two units before
    // it. In "cat " with the position at 4 that is the "t" at 2. It keeps word rules from
    // correcting the same word again after each further blank.
    const bool wordEnd = pos.Offset >= 2 && IsWordUnit(UnitAt(pos.Par, pos.Offset - 2));
    std::function<bool()> body;
    const char16_t* name = u"";
    switch (rule) {
        case 0:
            if (options_ & acReplaceText) body = [&] { return ReplaceTextBefore(pos); };
            break;
        case 1:
            name = u"Correct two initial capitals";
            if ((options_ & acTwoInitialCapitals) && wordEnd) body = [&] { return FixTwoInitialCapitals(pos); };
            break;
        case 3:
            name = u"Capitalize first letter of sentence";
            if ((options_ & acSentenceCapitals) && wordEnd) body = [&] { return CapitaliseSentence(pos); };
            break;
        case 4: body = [&] { return ReplaceStraightQuotes(pos); }; break;
        case 5:
            name = u"Spare space(s) or tab(s) - Remove";
            if (options_ & acSmartSpaces) body = [&] { return RemoveSpareSpaces(pos); };
            break;
        case 6:
            name = u"Add missing space(s)";
            if (options_ & acSmartSpaces) body = [&] { return AddMissingSpaces(pos); };
            break;
        case 7:
            name = u"Replace ordinary space\rwith nonbreaking space";
            if (options_ & acSmartSpaces) body = [&] { return MakeSpaceNonbreaking(pos); };
            break;
        case 8:
            name = u"Ordinal - Format abbreviation with superscript";
            if ((options_ & acOrdinals) && wordEnd) body = [&] { return RaiseOrdinalSuffix(pos); };
            break;
        case 9:
            name = u"Fraction - Format with super/sub script (\u00BD)";
            if (options_ & acFractions) body = [&] { return FormatFraction(pos); };
            break;
        case 10:
            name = u"Format hyperlink";
            if (options_ & acHyperlinks) body = [&] { return FormatHyperlink(pos); };
            break;
        case 11:
            name = u"Replace manual bulleting or numbering with automatic";
            // The position has to be behind the paragraph mark, that is, the paragraph is
            // finished. The horizontal line asks for the same.
            if ((options_ & acAutomaticLists) && pos.Offset == doc_.GetParLength(pos.Par))
                body = [&] { return MakeAutomaticList(pos.Par, false); };
            break;
        case 12:
            name = u"Language-specific correction";
            if (wordEnd) body = [&] { return ApplyLanguageRules(pos); };
            break;
        case 16:
            name = u"Replace hyphens with horizontal line";
            if ((options_ & acHorizontalLines) && pos.Offset == doc_.GetParLength(pos.Par))
                body = [&] { return ReplaceDashesWithLine(pos.Par); };
            break;
        default: break;
    }
    if (!body) return false;
    bool changed = false;
    const TDocPosition start = pos;
    const bool recorded = doc_.RunOperation(OperationKind, false, [&] { changed = body(); });
    if (!recorded || !changed) return false;
    // Text replacement and quotes write a description with the actual text; the other rules are
    // shown by their names.
    if (Description.empty()) Description = name;
    // A rule that marked nothing still reports a place: an empty range at the position it started
    // from, which is why start is saved before the body runs.
    if (!marked_) {
        MakeDocRange(start.Par, start.Offset, start.Par, start.Offset, change_.Before);
        change_.After = change_.Before;
    }
    // After a horizontal line the next paragraph goes on; after a list
    // item, made from the paragraph without its typed prefix, its end.
    if (rule == 16) pos = start;
    if (rule == 11) MakeDocPosition(start.Par, doc_.GetParLength(start.Par), pos);
    return true;
}

// Called after a character was typed, with the caret behind it. It runs the enabled rules as one
// operation, so they are recorded together, and returns whether anything was recorded. Nothing
// happens for characters that do not trigger corrections or while there is a selection.
bool TAutocorrectEngine::Typed(WideChar typed) {
    if (!TriggersCorrection(typed) || doc_.HasSelection()) return false;
    const TDocPosition caret = doc_.Caret;
    TDocPosition pos = caret;
    // A paragraph end: the rules work on the paragraph it ended, as if
    // typed after its mark.
    const bool paragraphEnd = typed == '\r';
    if (paragraphEnd) {
        // After a paragraph end the caret has to be at the start of the new paragraph; otherwise
        // there is no ended paragraph to work on.
        if (caret.Par == 0 || caret.Offset != 0) return false;
        MakeDocPosition(caret.Par - 1, doc_.GetParLength(caret.Par - 1), pos);
    }
    if (pos.Offset <= 0) return false;
    // The edits may disturb the format set for the next typed character, so it is saved here and
    // restored once something was recorded.
    const TCharFormat typing = doc_.TypingFormat;
    const bool typingSet = doc_.TypingFormatSet;
    // Addresses become links only once a blank or a break ends them.
    const bool linkEnds = typed == '\t' || typed == ' ' || paragraphEnd || typed == 0x2013 || typed == 0x2014;
    bool changed = false;
    const bool recorded = doc_.RunOperation(AutocorrectOperationKind, false, [&] {
        // The rules use |=, which evaluates its right side whatever came before, so a change does
        // not stop later rules. The replacement runs first, and the others then see the corrected
        // word. Those that rebuild the whole paragraph run last, since the word rules need its
        // text.
        if (options_ & acReplaceText) changed |= ReplaceTextBefore(pos);
        if (options_ & acTwoInitialCapitals) changed |= FixTwoInitialCapitals(pos);
        if (options_ & acCapsLock) changed |= FixCapsLockWord(pos);
        changed |= ReplaceStraightQuotes(pos);
        if (options_ & acOrdinals) changed |= RaiseOrdinalSuffix(pos);
        if (options_ & acFractions) changed |= FormatFraction(pos);
        if (linkEnds && (options_ & acHyperlinks)) changed |= FormatHyperlink(pos);
        changed |= ApplyLanguageRules(pos);
        // Before "@" the word is the start of a mail address, not of a sentence.
        if ((options_ & acSentenceCapitals) && typed != '@') changed |= CapitaliseSentence(pos);
        if (paragraphEnd && (options_ & acHorizontalLines)) changed |= ReplaceDashesWithLine(pos.Par);
        if (paragraphEnd && (options_ & acAutomaticLists)) changed |= MakeAutomaticList(pos.Par, true);
        const bool table = paragraphEnd && (options_ & acTables) && MakeTableFromBorder(pos.Par);
        changed |= table;
        // Without a change the caret is left as it is. Otherwise it goes to the position the rules
        // carried along, which accounts for the text they added or removed.
        if (changed) {
            // After a paragraph end the caret stays in the new paragraph, or
            // goes to the first cell of a table made.
            doc_.Caret = paragraphEnd ? caret : pos;
            // The table took the place of the border paragraph, so its first cell has that
            // paragraph's number.
            if (table) MakeDocPosition(pos.Par, 0, doc_.Caret);
            doc_.GetPostActions().CaretTarget = doc_.Caret;
        }
    });
    if (recorded) {
        doc_.TypingFormat = typing;
        doc_.TypingFormatSet = typingSet;
    }
    return recorded;
}
