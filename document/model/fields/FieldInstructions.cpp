/*
 * Reads switches and arguments out of field instruction text and builds such text from options.
 * Apart from GetNumberStyle and ParseSymbolInstruction, which search the raw text, the parsers
 * work on the words SplitFieldInstruction yields by way of Tokens, the field's own keyword already
 * removed. The hyperlink and table-of-contents builders escape free text before quoting it,
 * because the splitter treats an unescaped quote as a delimiter. The remaining functions format
 * numbers and note marks and examine list number formats; no state is kept between calls.
 */
#include "document/model/fields/FieldInstructions.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/text/CodePages.h"
#include "foundation/tables/CodeTables.h"
#include "foundation/text/NumberText.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/WideStringList.h"
#include "platform/text/Locale.h"

namespace {

// Separates the words while an instruction is being split. A character with this code that is
// already in the text splits it too, even between quotes.
constexpr WideChar LineBreak = 13;

// Replaces every occurrence of what by with, searching again from the start
// after each replacement (so that runs collapse).
void ReplaceAllFromStart(WideString& s, std::u16string_view what, std::u16string_view with) {
    // The replacement must not contain the searched text, or the loop would never end. Both uses
    // turn two characters into one.
    for (std::size_t at = s.find(what); at != WideString::npos; at = s.find(what)) s.replace(at, what.size(), with);
}

// Index 0 is the first argument or switch, not the field keyword, and no word is empty.
std::vector<WideString> Tokens(const WideString& instruction) {
    const std::unique_ptr<TWideStringList> list = SplitFieldInstruction(instruction);
    std::vector<WideString> out;
    for (Integer i = 0; i < list->Count(); ++i) out.push_back(list->Get(i));
    return out;
}

std::vector<WideString> Tokens(const AnsiString& instruction) {
    return Tokens(Utf8ToWide(instruction));
}

bool StartsWith(const WideString& s, std::u16string_view prefix) {
    // A string shorter than the prefix compares unequal, so no length check is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The decimal number the whole token gives, or 0.
Integer TokenNumber(const WideString& token) {
    // Ten digits fit easily into 64 bits, so the range test can wait until the end: "2147483648"
    // gives 0, as do "12a" and a genuine "0".
    if (token.empty() || token.size() > 10) return 0;
    long long value = 0;
    for (WideChar c : token) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
    }
    return value > 0x7FFFFFFF ? 0 : static_cast<Integer>(value);
}

WideString TrimBlanks(const WideString& s) {
    const std::size_t first = s.find_first_not_of(u' ');
    // Text of blanks alone has to leave here, since substr would throw on npos. Tabs are not
    // trimmed.
    if (first == WideString::npos) return {};
    return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}

AnsiString TrimBlanks(const AnsiString& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == AnsiString::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

WideString Quoted(const WideString& s) {
    return u"\"" + s + u"\"";
}

}  // namespace

// Turns separating blanks into LineBreak, cuts there, then strips quotes and escapes. The
// instruction HYPERLINK "a b" \l "x" yields the words: a b, \l, x.
std::unique_ptr<TWideStringList> SplitFieldInstruction(const WideString& instruction) {
    WideString s = instruction;
    // Scanning backwards, a quote whose toggle opens the quoted stretch is
    // the closing quote of an argument.
    bool inQuotes = false;
    for (std::size_t n = s.size(); n-- > 0;) {
        const WideChar c = s[n];
        if (c == u' ' && !inQuotes) {
            s[n] = LineBreak;
        } else if (c == u'"' && (n == 0 || s[n - 1] != u'\\')) {
            inQuotes = !inQuotes;
            // Closing quotes directly followed by more text still end their word. Inserting behind
            // n leaves the part not yet scanned in place.
            if (inQuotes && n + 1 < s.size() && s[n + 1] != LineBreak) s.insert(n + 1, 1, LineBreak);
        }
    }
    // Has to follow the quote scan, which needs the original backslashes to recognize escaped
    // quotes.
    ReplaceAllFromStart(s, u"\\\\", u"\\");

    std::vector<WideString> tokens;
    std::size_t start = 0;
    for (std::size_t at = s.find(LineBreak); at != WideString::npos; at = s.find(LineBreak, start)) {
        tokens.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    tokens.push_back(s.substr(start));

    // Going backwards keeps the indexes of the words still to be visited valid when one is erased.
    // Runs of blanks leave empty words, which disappear here; a quoted blank remains as a word.
    for (std::size_t n = tokens.size(); n-- > 0;) {
        WideString& t = tokens[n];
        if (!t.empty() && t.front() == u'"') t.erase(0, 1);
        if (!t.empty() && t.back() == u'"') t.pop_back();
        if (t.empty())
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(n));
        else
            ReplaceAllFromStart(t, u"\\\"", u"\"");
    }
    auto list = std::make_unique<TWideStringList>();
    // Starts at 1 to leave out the field keyword.
    for (std::size_t n = 1; n < tokens.size(); ++n) list->Add(tokens[n]);
    return list;
}

// Must run before Quoted, or the enclosing quotes would be escaped as well. The text a "b" becomes
// a \"b\".
WideString EscapeFieldArgument(const WideString& text) {
    WideString out;
    out.reserve(text.size());
    for (WideChar c : text) {
        if (c == u'"' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

// The first word that is neither \l, \o nor one of their arguments becomes the target, and later
// ones are ignored. A \l or \o at the very end has no effect.
void ParseHyperlinkInstruction(const WideString& instruction, AnsiString& target, AnsiString& bookmark,
                               WideString& tooltip) {
    target.clear();
    bookmark.clear();
    tooltip.clear();
    const std::vector<WideString> tokens = Tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const WideString& t = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        if (t == u"\\l") {
            if (hasNext) bookmark = WideToUtf8(tokens[++i]);
        } else if (t == u"\\o") {
            if (hasNext) tooltip = tokens[++i];
        } else if (target.empty()) {
            target = WideToUtf8(t);
        }
    }
    // A target such as #top, without a \l bookmark, means a place in the document: bookmark
    // becomes top and target is emptied.
    if (bookmark.empty() && !target.empty() && target[0] == '#') {
        bookmark = target.substr(1);
        target.clear();
    }
}

WideString BuildHyperlinkInstruction(const AnsiString& target, const AnsiString& bookmark,
                                     const WideString& tooltip) {
    AnsiString address = target;
    // An address with an @ but no // is taken for mail and gets the scheme, unless mailto: is
    // already there.
    if (address.find('@') != AnsiString::npos && address.find("//") == AnsiString::npos &&
        address.find("mailto:") == AnsiString::npos)
        address = "mailto:" + address;
    const WideString escapedTarget = EscapeFieldArgument(Utf8ToWide(address));
    WideString out = u"HYPERLINK ";
    // With a bookmark, an empty address is left out, giving HYPERLINK \l "top"; without one, the
    // target is written even when empty.
    if (!bookmark.empty()) {
        if (!address.empty()) out += Quoted(escapedTarget) + u" ";
        out += u"\\l " + Quoted(EscapeFieldArgument(Utf8ToWide(bookmark)));
    } else {
        out += Quoted(escapedTarget);
    }
    if (!tooltip.empty()) out += u" \\o " + Quoted(EscapeFieldArgument(tooltip));
    return out;
}

// All options are set to defaults first, so switches missing from the instruction never leave the
// caller's old values behind.
void ParseTOCInstruction(const WideString& instruction, TGenerateTOC_Options& options) {
    options.PageNum = true;
    options.RightAlign = false;
    options.TabLeader = 0;
    options.Levels = 3;
    options.ShowTitle = false;
    options.Title.clear();
    const std::vector<WideString> tokens = Tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const WideString& t = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        if (t == u"\\e") {
            if (hasNext) {
                options.Title = tokens[++i];
                options.ShowTitle = true;
            }
        } else if (t == u"\\n") {
            options.PageNum = false;
        } else if (t == u"\\o") {
            if (hasNext && StartsWith(tokens[i + 1], u"1")) {
                // Takes the last character as the deepest level: 1-3 gives 3. The clamp keeps any
                // other character within 1 to 9. A range not starting with 1 leaves the default.
                const Integer digit = static_cast<Integer>(tokens[++i].back()) - u'0';
                options.Levels = std::clamp<Integer>(digit, 1, 9);
            }
        } else if (t == u"\\p") {
            if (hasNext) ++i;
        } else if (t.size() == 3 && StartsWith(t, u"\\r")) {
            options.RightAlign = true;
            // The digit is the leader plus one, as BuildTOCInstruction writes it: \r3 gives 2, and
            // \r0 gives -1.
            options.TabLeader = static_cast<signed char>(t[2] - u'1');
        }
    }
}

WideString BuildTOCInstruction(const TGenerateTOC_Options& options) {
    WideString out = u"TOC \\h \\o \"1-" + Utf8ToWide(std::to_string(options.Levels)) + u"\"";
    // Without page numbers the alignment and leader are not written, so parsing the result gives
    // RightAlign false. Leader 2 is written as \r3.
    if (!options.PageNum)
        out += u" \\n";
    else if (options.RightAlign)
        out += u" \\r" + WideString(1, static_cast<WideChar>(u'0' + (options.TabLeader + 1)));
    else
        out += u" \\p \" \"";
    if (options.ShowTitle) out += u" \\e " + Quoted(EscapeFieldArgument(options.Title));
    return out;
}

void ParseXEInstruction(const WideString& instruction, TXEOptions& options) {
    options = TXEOptions{};
    const std::vector<WideString> tokens = Tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const WideString& t = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        if (t == u"\\t") {
            if (hasNext) options.CrossReference = tokens[++i];
        } else if (t == u"\\r") {
            if (hasNext) options.Bookmark = WideToUtf8(tokens[++i]);
        } else if (t == u"\\b") {
            options.Bold = 1;
        } else if (t == u"\\i") {
            options.Italic = 1;
        } else if (t == u"\\y") {
            // The argument is skipped so that it cannot be taken for the entry text.
            if (hasNext) ++i;
        } else {
            // Unlike a hyperlink's target, the last such word wins.
            options.Text = t;
        }
    }
    options.Text = TrimBlanks(options.Text);
    options.Bookmark = TrimBlanks(options.Bookmark);
}

void ParseIndexInstruction(const WideString& instruction, TIndexOptions& options) {
    options = TIndexOptions{};
    const std::vector<WideString> tokens = Tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const WideString& t = tokens[i];
        const bool hasNext = i + 1 < tokens.size();
        if (t == u"\\c") {
            // Text that is not a number counts as 0, and 12 is limited to 4.
            if (hasNext) options.Columns = std::clamp<Integer>(TokenNumber(tokens[++i]), 0, 4);
        } else if (t == u"\\e") {
            // The argument is consumed whether or not it is a tab. A tab survives splitting
            // because only blanks separate words.
            if (hasNext && tokens[++i] == u"\t") options.TabPageNumbers = 1;
        } else if (t == u"\\h") {
            options.Headings = 1;
            if (hasNext) ++i;
        } else if (t == u"\\r") {
            options.RunIn = 1;
        } else if (t == u"\\z") {
            if (hasNext) options.Language = TokenNumber(tokens[++i]);
        } else if (t.size() == 3 && StartsWith(t, u"\\y")) {
            options.Leader = static_cast<Byte>(t[2] - u'1');
        }
    }
    // Covers a missing \z as well as one whose argument TokenNumber could not read.
    if (options.Language == 0) options.Language = GetUserDefaultLangID() & 0xFFFF;
}

Byte GetNumberStyle(const AnsiString& instruction, Byte defaultStyle) {
    static const std::pair<const char*, Byte> names[] = {
        {"alphabetic", nsLowerLetter},
        {"ALPHABETIC", nsUpperLetter},
        {"roman", nsLowerRoman},
        {"ROMAN", nsUpperRoman},
    };
    // The comparison is case-sensitive, and case selects the style: roman gives nsLowerRoman,
    // ROMAN gives nsUpperRoman, and Roman matches neither.
    for (const auto& [name, style] : names)
        if (instruction.find(name) != AnsiString::npos) return style;
    return defaultStyle == 255 ? 0 : defaultStyle;
}

AnsiString GetDatePicture(const WideString& instruction) {
    const std::vector<WideString> tokens = Tokens(instruction);
    // Runs from the last word but one down to 0, so that i + 1 exists; with several \@ switches
    // the last one having an argument wins.
    for (std::size_t i = tokens.size() >= 2 ? tokens.size() - 1 : 0; i-- > 0;)
        if (tokens[i] == u"\\@") return WideToUtf8(tokens[i + 1]);
    return {};
}

// Code 63 remains only when the instruction has no blank; a blank not followed directly by a digit
// gives 0.
void ParseSymbolInstruction(const AnsiString& instruction, Integer& code, AnsiString& fontName) {
    code = 63;
    fontName.clear();
    const std::size_t space = instruction.find(' ');
    if (space != AnsiString::npos) {
        // Digits beyond the largest code saturate instead of overflowing.
        long long value = 0;
        for (std::size_t i = space + 1; i < instruction.size() && instruction[i] >= '0' && instruction[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (instruction[i] - '0'), 0x7FFFFFFF);
        code = static_cast<Integer>(value);
    }
    const std::size_t f = instruction.find("\\f ");
    if (f == AnsiString::npos) return;
    // Four characters are skipped: the backslash, f, the blank and the opening quote. The name
    // then runs to the next quote; without one it stays empty.
    const std::size_t start = f + 4;
    if (start > instruction.size()) return;
    const std::size_t quote = instruction.find('"', start);
    if (quote != AnsiString::npos) fontName = instruction.substr(start, quote - start);
}

AnsiString BuildSymbolInstruction(Integer code, const AnsiString& fontName) {
    // The font name goes in unescaped, as ParseSymbolInstruction reads it raw. Keep the single
    // blank after \f, which that parser relies on.
    AnsiString out = "SYMBOL " + std::to_string(code) + " \\f \"" + fontName + "\"";
    if (code > 255) out += " \\u";
    return out;
}

// Returns whether \l was given, not whether the style was found: a failed lookup shows as
// styleIndex -1, with styleName still holding the name as written.
bool ParseStyleRefInstruction(const TStyleList* styles, const WideString& instruction, Integer& styleIndex,
                              bool& insertNumber, AnsiString& styleName) {
    bool fromBottom = false;
    insertNumber = false;
    styleIndex = -1;
    styleName.clear();
    bool named = false;
    const std::vector<WideString> tokens = Tokens(instruction);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const WideString& t = tokens[i];
        if (t == u"\\l") {
            fromBottom = true;
        } else if (t == u"\\n") {
            insertNumber = true;
        } else if (t == u"\\*") {
            ++i;
        } else if (!named && t[0] != u'\\') {
            // Only the part before the first comma is the name: "Heading 1,h1" gives Heading 1.
            styleName = WideToUtf8(t.substr(0, t.find(u',')));
            named = true;
        }
    }
    if (!styles || !named) return fromBottom;
    // Tries the stored name, then the display name, then the stored equivalent from
    // FrenchToStoredStyleName; a hit replaces styleName by the style's stored name.
    styleIndex = styles->IndexOfName(styleName);
    if (styleIndex < 0) styleIndex = styles->IndexOfDisplayName(styleName);
    if (styleIndex < 0) {
        AnsiString stored;
        FrenchToStoredStyleName(styleName, stored);
        if (!stored.empty()) styleIndex = styles->IndexOfName(stored);
    }
    if (styleIndex >= 0) styleName = (*styles)[styleIndex]->StoredName;
    return fromBottom;
}

// The first word other than \h and \p is the bookmark, wherever the switches stand: PAGEREF x \h
// gives x with hyperlink set.
void ParsePageRefInstruction(const WideString& instruction, bool& hyperlink, bool& relativePosition,
                             AnsiString& bookmark) {
    hyperlink = relativePosition = false;
    bookmark.clear();
    bool named = false;
    for (const WideString& t : Tokens(instruction)) {
        if (t == u"\\h") {
            hyperlink = true;
        } else if (t == u"\\p") {
            relativePosition = true;
        } else if (!named) {
            bookmark = WideToUtf8(t);
            named = true;
        }
    }
}

void ParseNoteRefInstruction(const AnsiString& instruction, bool& hyperlink, bool& formattedLikeMark,
                             AnsiString& bookmark) {
    hyperlink = formattedLikeMark = false;
    bookmark.clear();
    bool named = false;
    for (const WideString& t : Tokens(instruction)) {
        if (t == u"\\f") {
            formattedLikeMark = true;
        } else if (t == u"\\h") {
            hyperlink = true;
        } else if (!named) {
            bookmark = WideToUtf8(t);
            named = true;
        }
    }
}

AnsiString FormatNumberAsText(Integer number, Byte style) {
    switch (style) {
        case nsDecimal:
            return std::to_string(number);
        case nsLowerLetter: {
            AnsiString s = LettersNumberText(number);
            // Plain shift from capitals to small letters, so LettersNumberText must return nothing
            // but A to Z.
            for (char& c : s) c = static_cast<char>(c - 'A' + 'a');
            return s;
        }
        case nsUpperLetter:
            return LettersNumberText(number);
        case nsLowerRoman: {
            AnsiString s = RomanNumberText(number);
            for (char& c : s) c = static_cast<char>(c - 'A' + 'a');
            return s;
        }
        default:
            return RomanNumberText(number);
    }
}

// These format codes are not the ns* styles and have to be mapped; codes outside 0 to 4 select the
// symbols.
AnsiString FormatNoteNumber(Integer number, Integer numberFormat) {
    switch (numberFormat) {
        case 0:
            return FormatNumberAsText(number, nsDecimal);
        case 1:
            return FormatNumberAsText(number, nsUpperRoman);
        case 2:
            return FormatNumberAsText(number, nsLowerRoman);
        case 3:
            return FormatNumberAsText(number, nsUpperLetter);
        case 4:
            return FormatNumberAsText(number, nsLowerLetter);
        default: {
            if (number <= 0) return {};
            // Asterisk, dagger, double dagger, section sign (code page 1252).
            static const char symbols[4] = {'\x2A', '\x86', '\x87', '\xA7'};
            // The symbols repeat in cycles of four: number 6 gives index 5 % 4 = 1 and length 5 /
            // 4 + 1 = 2, two daggers.
            return AnsiString(static_cast<std::size_t>((number - 1) / 4 + 1), symbols[(number - 1) % 4]);
        }
    }
}

// The code page must match the symbol bytes in FormatNoteNumber.
WideString NoteMarkTextToWide(const AnsiString& markText) { return qrv::ToWide(markText, 1252); }

bool IsBulletNumberFormat(Integer numberFormat) {
    // 22 is a counting format and 23 a bullet; 255 is excluded and therefore passes as counting.
    return numberFormat >= 23 && numberFormat != 255;
}

bool IsCountingNumberFormat(Integer numberFormat) {
    return !IsBulletNumberFormat(numberFormat);
}

// Characters with codes 0 to 8 in the text stand for the level numbers. The result lists their
// 1-based positions by level, not by place: codes 1, '.', 0 give 3, then 1. Absent levels add
// nothing.
AnsiString ListLevelNumberPositions(const WideString& levelText) {
    AnsiString out;
    for (WideChar level = 0; level <= 8; ++level) {
        const std::size_t at = levelText.find(level);
        if (at != WideString::npos) out += static_cast<char>(at + 1);
    }
    return out;
}
