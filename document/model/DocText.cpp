// TDoc: the text of the document as callers read it: characters, parts of
// paragraphs as 8-bit or wide text, and the words, addresses, file paths and
// sentences around a position.

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/NumberText.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// The edit option that makes word operations treat an address as one word.
constexpr Integer eoLinksAreWords = 0x000100;

// The option is read at each call, so changing it affects the next word operation without any
// notice to the document.
bool LinkDetectionOn() { return (Options.Edit.Flags & eoLinksAreWords) != 0; }

// Gives the code page for turning 8-bit runs in this font into wide text. An invalid code page
// falls back to 1252, and so does UTF-8, because the runs count one byte as one character.
unsigned FontCodePage(Integer fontIndex) {
    int charset = qrv::FontCharsetOfIndex(fontIndex);
    if (charset == SYMBOL_CHARSET) return 1252;
    unsigned cp = unsigned(CharsetToCodePage(charset));
    return IsValidCodePage(cp) && cp != CP_UTF8 ? cp : 1252;
}

bool IsSymbolFont(Integer fontIndex) { return qrv::FontCharsetOfIndex(fontIndex) == SYMBOL_CHARSET; }

// Decides how far an address may stretch around a position. Controls, the blank, brackets, braces
// and the double quotation marks of code page 1252 end it; other codes from 0x80 up are accepted.
bool IsAddressChar(Byte c) {
    if (c >= 0x80) return c != 0x84 && c != 0x93 && c != 0x94 && c != 0xAB && c != 0xBB;
    if (c <= 0x20 || c == 0x7F) return false;
    return c != '[' && c != ']' && c != '^' && c != 0x60 && c != '{' && c != '|' && c != '}';
}

bool IsAddressTrailer(Byte c) {
    return std::string_view("\"!%&()+,-.:;<>?@\x82").find(char(c)) != std::string_view::npos;
}

// A wider set than for addresses, with brackets and single quotes too. Slash and backslash are
// left out, so the leading "\\" of a network path survives the trimming.
bool IsPathTrailer(Byte c) {
    if (c == 0x84 || (c >= 0x91 && c <= 0x94) || c == 0xAB || c == 0xBB) return true;
    return std::string_view("\"'`!#$%&()*+,-.:;<=>?@[]^{|}").find(char(c)) != std::string_view::npos;
}

bool IsSpecialSpaceCode(Byte c) { return c == ' ' || c == ccNoBreakSpace || (c >= ccEnSpace && c <= ccQuarterEmSpace); }

// The casts to Byte matter: std::tolower is undefined for the negative values a plain char can
// have.
bool StartsWithNoCase(const AnsiString& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(Byte(text[i])) != std::tolower(Byte(prefix[i]))) return false;
    return true;
}

// Stand-in for the shell's address test until the shell utilities have it:
// a dot followed by two letters or a digit, and a scheme, "www", an "@" or
// a known domain ending.
bool LooksLikeAddress(const AnsiString& text) {
    if (text.empty()) return false;
    bool dotted = false;
    // The dot must be followed by a digit or two letters: "a.co" passes at its dot, while "e.g."
    // fails because "g" is followed by another dot.
    for (size_t i = 0; i + 1 < text.size() && !dotted; ++i) {
        if (text[i] != '.') continue;
        Byte a = Byte(text[i + 1]);
        if (std::isdigit(a)) dotted = true;
        else if (i + 2 < text.size() && std::isalpha(a) && std::isalpha(Byte(text[i + 2]))) dotted = true;
    }
    if (!dotted) return false;
    if (StartsWithNoCase(text, "www")) return true;
    for (const char* scheme : WebAddressSchemes)
        if (StartsWithNoCase(text, AnsiString(scheme) + ":")) return true;
    if (text.find('@') != AnsiString::npos) return true;
    // What is left has no scheme, "www" or "@", so the decision rests on the text after the last
    // dot. A backslash or colon there rules an address out.
    size_t dot = text.rfind('.');
    if (dot == AnsiString::npos || text.find_first_of("\\:", dot) != AnsiString::npos || dot + 1 >= text.size())
        return false;
    AnsiString ending = text.substr(dot + 1);
    // One capital followed by no other suggests a sentence begun without a blank: "end.The" is
    // refused, while "SITE.COM" goes on and is looked up as "com".
    bool capitalised = std::isupper(Byte(ending[0])) &&
                       std::none_of(ending.begin() + 1, ending.end(), [](char c) { return std::isupper(Byte(c)); });
    if (capitalised) return false;
    std::transform(ending.begin(), ending.end(), ending.begin(), [](char c) { return char(std::tolower(Byte(c))); });
    // The binary search needs WebDomains sorted, in lower case and without the leading dot.
    const auto& domains = GetOptionsHolder().WebDomains;
    return std::binary_search(domains.begin(), domains.end(), ending);
}

// One paragraph as the word finders look at it: its codes and the
// characters that need the symbol path (which count as delimiters).
class TParView {
public:
    // The content is normalised before the codes or symbol indexes are read. The view keeps a bare
    // pointer to the paragraph and its own copy of the indexes, so it must not be used after the
    // paragraph changes.
    TParView(const TDoc& doc, Integer par) : doc_(doc), par_(par), p_(doc.Par(par)) {
        p_->NormalizeContent();
        if (p_->Flags & pfNeedsUnicode) symbols_ = p_->GetSymbolCharIndexes();
    }
    Integer Len() const { return p_->Codes.Size(); }
    // There is no range check; callers keep i from 0 to Len() - 1.
    Byte Code(Integer i) const { return p_->Codes.Data()[i]; }
    // The search relies on GetSymbolCharIndexes giving its indexes in ascending order.
    bool IsSymbol(Integer i) const { return std::binary_search(symbols_.begin(), symbols_.end(), i); }
    bool IsDelim(Integer i, const TCharTable& table) const { return table[Code(i)] || IsSymbol(i); }
    // A delimiter other than the blank.
    bool IsPunct(Integer i, const TCharTable& table) const {
        return (table[Code(i)] && Code(i) != ' ') || IsSymbol(i);
    }
    // Codes from 0x80 up depend on the font's code page and ccWideChar merely marks a wide
    // character, so both are judged by their Unicode value. The rest are judged as plain 8-bit
    // characters.
    bool IsAlnum(Integer i) const {
        Byte c = Code(i);
        if (c >= 0x80 || c == ccWideChar) return u_isalnum(UChar32(doc_.GetCharW(par_, i))) != 0;
        return std::isalnum(c) != 0;
    }

private:
    const TDoc& doc_;
    Integer par_;
    TPar* p_;
    std::vector<Integer> symbols_;
};

// An end before the start gives length 0, never a negative one.
TTextPart MakePart(Integer par, Integer start, Integer end) { return TTextPart{par, start, std::max(0, end - start)}; }

// Works on a copy, so the shared separator table keeps its dots and hyphens. IsSentenceStart uses
// the result to read "e.g." as one word.
TCharTable WordTableWithDotsAndHyphens() {
    TCharTable table = SeparatorChars;
    table['-'] = 0;
    table['.'] = 0;
    table[ccNoBreakHyphen] = 0;
    return table;
}

// The word finder with a chosen delimiter table and link detection.
TTextPart WordAt(const TDoc& doc, const TDocPosition& pos, const TCharTable& table, bool links) {
    // An address around the position takes precedence over the word, which would otherwise be just
    // one piece of it.
    if (links) {
        TTextPart url = doc.GetUrlAt(pos);
        if (url.Length > 0) return url;
    }
    TParView v(doc, pos.Par);
    Integer i = std::clamp(pos.Offset, 0, v.Len());
    // The search runs right and then left from the same offset, so a position just behind a word
    // still finds it: in "one two", offset 3 gives the part from 0 to 3.
    Integer end = i;
    while (end < v.Len() && !v.IsDelim(end, table)) ++end;
    Integer start = i;
    while (start > 0 && !v.IsDelim(start - 1, table)) --start;
    while (start < end && v.Code(start) >= 0x80 && !v.IsAlnum(start)) ++start;
    // The last loop dropped leading codes from 0x80 up that are neither letter nor digit, such as
    // an opening quote. A position in front of the remaining word gets an empty part.
    if (i < start) return TTextPart{pos.Par, i, 0};
    return MakePart(pos.Par, start, end);
}

TDocPosition NextWordStart(const TDoc& doc, const TDocPosition& pos, bool links);

// Steps left over blanks, then over either a run of punctuation or a word. From offset 7 in "one
// two" it gives 4, and from 4 it gives 0.
TDocPosition PrevWordStart(const TDoc& doc, const TDocPosition& pos, bool links) {
    TDocRange nav = doc.GetNavigationRange();
    TDocPosition out = pos;
    // At the start of a paragraph the step goes to the last code of the one before, but not out of
    // the navigation range.
    if (pos.Offset <= 0) {
        if (pos.Par <= nav.Start.Par) return pos;
        MakeDocPosition(pos.Par - 1, std::max(0, doc.Par(pos.Par - 1)->Codes.Size() - 1), out);
        return out;
    }
    TParView v(doc, pos.Par);
    const TCharTable& table = SeparatorChars;
    Integer start = std::min(pos.Offset, v.Len());
    // The character to the left of the position is the first one looked at.
    Integer off = start - 1;
    while (off > 0 && v.Code(off) == ' ') --off;
    bool moved = false;
    // Both this code and the one before must be punctuation, so the step ends on the first code of
    // the run. An object code ends the run at once and is thus a stop of its own.
    while (off > 0 && v.IsPunct(off, table) && v.IsPunct(off - 1, table)) {
        --off;
        moved = true;
        if (ObjectCodeChars[v.Code(off)]) break;
    }
    // A word is walked only when no punctuation was passed, so one call does not cross both.
    if (!moved)
        while (off > 0 && !v.IsDelim(off, table) && v.IsAlnum(off - 1)) --off;
    // If the walk ended on a delimiter with a word character right behind it, the word begins one
    // code further on.
    if (off < start - 1 && v.IsDelim(off, table) && off + 1 < v.Len() && !v.IsDelim(off + 1, table)) ++off;
    if (links) {
        TDocPosition at;
        MakeDocPosition(pos.Par, off, at);
        // Landing inside an address, or right at its end, moves on to its start, so that the
        // address is crossed in one step.
        TTextPart url = doc.GetUrlAt(at);
        if (url.Length > 0 && url.Start < off && off <= url.Start + url.Length) off = url.Start;
    }
    MakeDocPosition(pos.Par, off, out);
    return out;
}

TDocPosition NextWordStart(const TDoc& doc, const TDocPosition& pos, bool links) {
    TDocRange nav = doc.GetNavigationRange();
    TDocPosition out = pos;
    if (CompareDocPositions(pos, nav.End) >= 0) return pos;
    Integer par = pos.Par;
    Integer off = pos.Offset;
    Integer len = doc.Par(par)->Codes.Size();
    // From the paragraph's last code the step goes to the start of the next paragraph, or behind
    // that code in the last one. From beyond it, the search goes on at offset 0 of the next
    // paragraph.
    if (off >= len - 1) {
        bool last = par >= nav.End.Par || par + 1 >= doc.ParCount();
        if (off == len - 1 || last) {
            MakeDocPosition(last ? par : par + 1, last ? len : 0, out);
            return out;
        }
        ++par;
        off = 0;
    }
    TParView v(doc, par);
    const TCharTable& table = SeparatorChars;
    // The loops below stop at the paragraph's last code and do not run past it.
    Integer lastChar = v.Len() - 1;
    bool moved = false;
    // Letters and digits are passed together, but a word character that is neither is passed and
    // ends the walk.
    while (off < lastChar && !v.IsDelim(off, table)) {
        bool alnum = v.IsAlnum(off);
        ++off;
        moved = true;
        if (!alnum) break;
    }
    if (!moved) {
        bool passed = false;
        while (off < lastChar && v.IsPunct(off, table)) {
            // An object code is passed alone: as the first code it is stepped over, and after
            // other punctuation the run stops in front of it.
            if (ObjectCodeChars[v.Code(off)]) {
                if (!passed) ++off;
                break;
            }
            ++off;
            passed = true;
        }
    }
    while (off < lastChar && v.Code(off) == ' ') ++off;
    // The address is looked up at the original position, which is meaningful only if the search
    // stayed in that paragraph. The second call starts at the address's end with links off, so the
    // recursion goes one level deep.
    if (links && par == pos.Par) {
        TTextPart url = doc.GetUrlAt(pos);
        Integer urlEnd = url.Start + url.Length;
        if (url.Length > 0 && urlEnd > off) {
            TDocPosition after;
            MakeDocPosition(par, urlEnd, after);
            return NextWordStart(doc, after, false);
        }
    }
    MakeDocPosition(par, off, out);
    return out;
}

// The language in effect at a character, and whether it is Spanish.
Word LanguageAt(const TDoc& doc, Integer par, Integer index) {
    TCharFormat f;
    doc.GetCharFormatAtPos(par, index, f);
    return Word(f[csLanguage]);
}
// Only the primary language is compared, so regional variants of Spanish count too.
bool IsSpanish(Word lang) { return PRIMARYLANGID(lang) == 10; }

bool IsQuoteOrOpeningMark(Byte c, bool spanish) { return IsQuotationChar(c) || (spanish && IsSpanishOpeningMark(c)); }

// e.g. and the like: at least two characters other than digits and ".",
// each followed by ".".
bool IsDottedAbbreviation(const AnsiString& text) {
    // The text is read in pairs of a character and a dot: "e.g." passes, "e.g" has an odd length,
    // and "3.5." fails on its digits.
    if (text.size() < 4 || text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (text[i] == '.' || std::isdigit(Byte(text[i])) || text[i + 1] != '.') return false;
    return true;
}

}  // namespace

// A drive letter with a colon or a leading "\\" is enough by itself. Otherwise the extension of
// the last path component decides: "docs/readme.TXT" is looked up as "txt", which needs FileExts
// sorted and in lower case.
bool IsFilePathText(const AnsiString& text) {
    if (text.size() >= 2 && std::isalpha(Byte(text[0])) && text[1] == ':') return true;
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return true;
    size_t slash = text.find_last_of("\\/");
    AnsiString name = slash == AnsiString::npos ? text : text.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (name.empty() || dot == AnsiString::npos || dot + 1 >= name.size()) return false;
    AnsiString ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return char(std::tolower(Byte(c))); });
    const auto& exts = GetOptionsHolder().FileExts;
    return std::binary_search(exts.begin(), exts.end(), ext);
}

// Replays the content from its start, since the format of a character is the sum of the attribute
// tags before it. The cost grows with the index, and an index past the end gives the format in
// effect at the end.
void TDoc::GetCharFormatAtPos(Integer par, Integer index, TCharFormat& out) const {
    out = DefaultCharFormat;
    TPar* p = Par(par);
    TContentStream stream(p->Content);
    TContentItem item;
    Integer chars = 0;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (item.IsTag && item.Code <= tcLastAttribute) {
            out[item.Code] = Integer(item.Value);
            continue;
        }
        if (item.IsTag && item.Code >= tcOpenObject) continue;
        // Text counts by its length and a remaining tag as one character. After a run of five,
        // index 4 returns here, while index 5 reads on and takes in the attributes that follow the
        // run.
        chars += item.IsTag ? 1 : item.Length;
        if (chars > index) return;
    }
}

// An index outside the paragraph gives 0. The wide text is indexed like Codes, one wide character
// for each code.
WideChar TDoc::GetCharW(Integer par, Integer index) const {
    TPar* p = Par(par);
    if (index < 0 || index >= p->Codes.Size()) return 0;
    p->BuildUnicodeText();
    return reinterpret_cast<const WideChar*>(p->UnicodeText->Data())[index];
}

// Codes without a branch below are dropped, so the result can be shorter than the part and its
// indexes need not match offsets in the paragraph. The dashes are written with their codes in code
// page 1252.
AnsiString TDoc::GetParTextPart(const TTextPart& part) const {
    TPar* p = Par(part.Par);
    AnsiString out;
    Integer end = std::min(part.Start + part.Length, p->Codes.Size());
    for (Integer i = std::max(0, part.Start); i < end; ++i) {
        Byte c = p->Codes.Data()[i];
        if (c >= 32) out += char(c);
        else if ((c >= ccColumnBreak && c <= ccTab) || c == ccNoBreakSpace || (c >= ccEnSpace && c <= ccQuarterEmSpace))
            out += ' ';
        else if (c == ccNoBreakHyphen) out += '-';
        else if (c == ccEmDash) out += '\x97';
        else if (c == ccEnDash) out += '\x96';
    }
    return out;
}

// Walks the content stream instead of the codes, because it needs the font tags and the tag
// values. Where flags are combined, the order of the tests in each case decides which form is
// written.
WideString TDoc::GetTextW(const TTextPart& part, Byte flags) const {
    TPar* p = Par(part.Par);
    p->NormalizeContent();
    const Integer len = p->Codes.Size();
    WideString out;
    if (len == 0 || part.Length <= 0) return out;
    const bool blanks = flags & gtBlanks, escapes = flags & gtFindEscapes, names = flags & gtReadableNames;
    TCharFormat format;
    // The part may begin in the middle of the content, so the font in effect there has to be found
    // first; later font tags change the code page as they are met.
    GetCharFormatAtPos(part.Par, part.Start, format);
    unsigned cp = FontCodePage(format[csFont]);
    Integer from = p->StreamOffsetOfChar(part.Start);
    // A part that reaches the paragraph's end takes in the whole rest of the content, as no
    // character follows whose offset could be looked up.
    Integer to = part.Start + part.Length >= len ? p->Content.Size() : p->StreamOffsetOfChar(part.Start + part.Length);
    TContentStream stream(p->Content);
    TContentItem item;
    for (Integer offset = from; offset < to && stream.ItemAt(offset, item); offset += item.Length) {
        if (!item.IsTag) {
            // The last run may reach beyond the part and is cut at its end.
            Integer n = std::min(item.Length, to - offset);
            WideString run = qrv::ToWide(std::string_view(reinterpret_cast<const char*>(p->Content.Data() + offset), size_t(n)), cp);
            for (WideChar c : run) {
                out += c;
                // A caret of the text is doubled to tell it apart from the escapes written below,
                // such as "^p".
                if (escapes && c == u'^') out += u'^';
            }
            continue;
        }
        Cardinal v = item.Value;
        switch (item.Code) {
        case csFont:
            cp = FontCodePage(Integer(v));
            break;
        case tcSpecialChar:
            switch (v) {
            case ccParEnd:
            case ccColumnBreak:
            case ccLineBreak:
                // Search escapes come first. A paragraph end has no readable name unless blanks
                // are asked for too, and then it is named only if nothing has been written before
                // it.
                if (escapes) out += v == ccParEnd ? u"^p" : v == ccColumnBreak ? u"^n" : u"^l";
                else if (names && v != ccParEnd) out += v == ccColumnBreak ? u"<column break>" : u"<line break>";
                else if (!blanks) out += u"\r\n";
                else if (names) {
                    if (out.empty()) out = u"<paragraph end mark>";
                } else out += u' ';
                break;
            case ccPageBreak:
                out += names ? u"<page break>" : escapes ? u"^m" : blanks ? u" " : u"\f";
                break;
            case ccTab:
                out += names ? u"<tab character>" : escapes ? u"^t" : blanks ? u" " : u"\t";
                break;
            case ccNoBreakSpace:
                out += (flags & gtKeepNoBreakSpace) ? u'\u00A0' : u' ';
                break;
            case ccNoBreakHyphen:
                out += u'-';
                break;
            case ccEmDash:
                out += escapes ? u"^+" : u"\u2014";
                break;
            case ccEnDash:
                out += escapes ? u"^=" : u"\u2013";
                break;
            case ccEnSpace:
                out += blanks ? u' ' : u'\u2002';
                break;
            case ccEmSpace:
                out += blanks ? u' ' : u'\u2003';
                break;
            case ccQuarterEmSpace:
                out += blanks ? u' ' : u'\u2005';
                break;
            default:
                break;
            }
            break;
        case tcWideChar:
            out += WideChar(v);
            break;
        case tcSectionBreak:
            out += escapes ? u"^b" : blanks ? u" " : names ? u"<section break>" : u"\r\n";
            break;
        case tcCellEnd:
            // In plain text, cells are parted by tabs, and the last one, known by the row end that
            // opens the next paragraph, gets the line break. A row of "a" and "b" becomes "a",
            // tab, "b", line break.
            if (blanks) out += u' ';
            else if (Flag(sfPlainTextWriting) &&
                     !(part.Par + 1 < ParCount() && Par(part.Par + 1)->Codes.Size() > 0 &&
                       Par(part.Par + 1)->Codes.Data()[0] == ccRowEnd))
                out += u'\t';
            else out += u"\r\n";
            break;
        case tcRowEnd:
            if (blanks) out += u' ';
            else if (!Flag(sfPlainTextWriting)) out += u"\r\n";
            break;
        case tcShape:
            out += escapes ? u"^g" : names ? u"<picture>" : u" ";
            break;
        default:
            break;
        }
    }
    return out;
}

namespace {

// A range over several paragraphs is cut to its first one, without that paragraph's last code.
// Within one paragraph the end offset is taken as it is.
TTextPart FirstPartOfRange(const TDoc& doc, const TDocRange& range) {
    Integer end = range.End.Par == range.Start.Par ? range.End.Offset
                                                   : doc.Par(range.Start.Par)->Codes.Size() - 1;
    return MakePart(range.Start.Par, range.Start.Offset, end);
}

}  // namespace

AnsiString TDoc::GetRangeTextPart(const TDocRange& range) const { return GetParTextPart(FirstPartOfRange(*this, range)); }

WideString TDoc::GetRangeTextW(const TDocRange& range, Byte flags) const {
    return GetTextW(FirstPartOfRange(*this, range), flags);
}

WideString TDoc::GetRangeTextAllW(const TDocRange& range, Byte flags) const {
    if (range.Start.Par == range.End.Par) return GetTextW(MakePart(range.Start.Par, range.Start.Offset, range.End.Offset), flags);
    WideString out;
    // Here whole paragraphs are taken with their end marks, which GetTextW turns into the breaks
    // between them. The test against ParCount() guards a range that ends beyond the document.
    for (Integer par = range.Start.Par; par <= range.End.Par && par < ParCount(); ++par) {
        Integer start = par == range.Start.Par ? range.Start.Offset : 0;
        Integer end = par == range.End.Par ? range.End.Offset : Par(par)->Codes.Size();
        out += GetTextW(MakePart(par, start, end), flags);
    }
    return out;
}

WideString TDoc::GetParDisplayText(Integer par) const {
    TPar* p = Par(par);
    p->NormalizeContent();
    TCharFormat format = DefaultCharFormat;
    WideString out;
    // Capitals are decided for the paragraph as a whole: one character with neither all caps nor
    // small caps leaves the text as typed. The second flag keeps an empty paragraph from counting
    // as capitals.
    bool allCaps = true;
    bool anyChar = false;
    auto noteCaps = [&] {
        anyChar = true;
        if (!format[csAllCaps] && !format[csSmallCaps]) allCaps = false;
    };
    TContentStream stream(p->Content);
    TContentItem item;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (!item.IsTag) {
            noteCaps();
            // Codes of a symbol font stand for pictures and not letters, so each becomes a blank.
            if (IsSymbolFont(format[csFont])) out.append(size_t(item.Length), u' ');
            else
                out += qrv::ToWide(std::string_view(reinterpret_cast<const char*>(p->Content.Data() + offset), size_t(item.Length)),
                              FontCodePage(format[csFont]));
            continue;
        }
        if (item.Code <= tcLastAttribute) {
            format[item.Code] = Integer(item.Value);
            continue;
        }
        if (item.Code >= tcOpenObject) continue;
        // The end mark is passed over before noteCaps, so its format cannot undo the capitals of
        // the text.
        if (item.Code == tcSpecialChar && item.Value == ccParEnd) continue;
        noteCaps();
        if (item.Code == tcWideChar) out += WideChar(item.Value);
        else if (item.Code == tcSpecialChar && item.Value >= ccNoBreakHyphen && item.Value <= ccEnDash) out += u'-';
        else out += u' ';
    }
    // This happens before the list label is put in front, so the label keeps its own case.
    if (anyChar && allCaps) out = qrv::LocaleUpperCase(GetUserDefaultLangID(), out);
    out = p->GetListLabelText() + out;
    size_t first = out.find_first_not_of(u" \t\r\n");
    if (first == WideString::npos) return WideString();
    size_t last = out.find_last_not_of(u" \t\r\n");
    return out.substr(first, last - first + 1);
}

// The range is the main text with its notes, the header or footer being edited, or the story the
// caret is in, tried in that order. The word steps do not leave it.
TDocRange TDoc::GetNavigationRange() const {
    Integer first = 0, last = 0;
    if (Flag(sfNavigateTextAndNotes)) {
        // The three stories are counted from paragraph 0: with 10, 2 and 1 paragraphs the last one
        // is 12.
        last = StoryCounts[stMain] + StoryCounts[stFootnotes] + StoryCounts[stEndnotes] - 1;
    } else if (EditedHeaderFooter && GetHeaderFooterSpan(EditedHeaderFooter, first, last)) {
    } else {
        Integer story = GetStoryOfPar(Caret.Par);
        first = GetStoryFirstPar(story);
        last = GetStoryLastPar(story);
    }
    // Keeps the end from lying before the start or behind the document's last paragraph, which is
    // read two lines below.
    last = std::clamp(last, first, ParCount() - 1);
    TDocRange range;
    MakeDocRange(first, 0, last, Par(last)->Codes.Size(), range);
    return range;
}

TDocPosition TDoc::GetPrevWordStart(const TDocPosition& pos) const { return PrevWordStart(*this, pos, LinkDetectionOn()); }

TDocPosition TDoc::GetNextWordStart(const TDocPosition& pos) const { return NextWordStart(*this, pos, LinkDetectionOn()); }

// With apostrophesAsLetters an apostrophe holds the word together whatever
// the separator table says, as elided words ("l'homme") are read.
TTextPart TDoc::GetWordAt(const TDocPosition& pos, bool apostrophesAsLetters) const {
    if (!apostrophesAsLetters) return WordAt(*this, pos, SeparatorChars, LinkDetectionOn());
    // The change is made in a copy, so other users of the separator table are not affected.
    TCharTable table = SeparatorChars;
    for (int c = 0; c < 256; ++c)
        if (IsApostropheCode(static_cast<Byte>(c))) table[c] = 0;
    return WordAt(*this, pos, table, LinkDetectionOn());
}

TTextPart TDoc::GetUrlAt(const TDocPosition& pos) const {
    TParView v(*this, pos.Par);
    Integer i = std::clamp(pos.Offset, 0, v.Len());
    Integer start = i, end = i;
    while (start > 0 && IsAddressChar(v.Code(start - 1))) --start;
    while (end < v.Len() && IsAddressChar(v.Code(end))) ++end;
    while (end > start && IsAddressTrailer(v.Code(end - 1))) --end;
    while (start < end && IsAddressTrailer(v.Code(start)) && v.Code(start) != '+') ++start;
    TTextPart part = MakePart(pos.Par, start, end);
    // Trimming can leave the position outside, for instance on a dropped bracket, and then no
    // address is reported. A position right behind the last character still counts.
    if (part.Length == 0 || i < start || i > end || !LooksLikeAddress(GetParTextPart(part))) return TTextPart{pos.Par, i, 0};
    return part;
}

TTextPart TDoc::GetFilePathAt(const TDocPosition& pos) const {
    TCharTable table = SeparatorChars;
    // From code 33 up the file name table decides, while the blank and the codes below it keep
    // their role as separators.
    for (int c = 33; c < 256; ++c) table[c] = FileNameUnsafeChars[c];
    // Links are off here, as WordAt would otherwise return an address instead of the path.
    TTextPart word = WordAt(*this, pos, table, false);
    TParView v(*this, pos.Par);
    Integer start = word.Start, end = word.Start + word.Length;
    while (end > start && IsPathTrailer(v.Code(end - 1))) --end;
    while (start < end && IsPathTrailer(v.Code(start))) ++start;
    TTextPart part = MakePart(pos.Par, start, end);
    if (part.Length == 0 || pos.Offset < start || pos.Offset > end || !IsFilePathText(GetParTextPart(part)))
        return TTextPart{pos.Par, pos.Offset, 0};
    return part;
}

// A file path is looked for only when there is no address, so text that fits both is taken as an
// address.
TTextPart TDoc::GetLinkAt(const TDocPosition& pos) const {
    TTextPart url = GetUrlAt(pos);
    return url.Length > 0 ? url : GetFilePathAt(pos);
}

TTextPart TDoc::GetLinkOrWordAt(const TDocPosition& pos) const {
    TTextPart link = GetLinkAt(pos);
    return link.Length > 0 ? link : GetWordAt(pos);
}

// Accepts a single letter, digits or a Roman numeral that stands at the paragraph's start or after
// an object code and is followed by ")" or ".". At a paragraph's start, "12." and "iv)" both
// qualify.
bool TDoc::IsListNumberWord(const TTextPart& part, const AnsiString& text) const {
    TPar* p = Par(part.Par);
    const Byte* codes = p->Codes.Data();
    Integer after = part.Start + part.Length;
    // The code behind the part is read below, so it has to exist.
    if (text.empty() || part.Length <= 0 || after >= p->Codes.Size()) return false;
    if (part.Start > 0 && !ObjectCodeChars[codes[part.Start - 1]]) return false;
    if (codes[after] != ')' && codes[after] != '.') return false;
    if (text.size() == 1 && std::isalpha(Byte(text[0]))) return true;
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(Byte(c)) != 0; })) return true;
    // The numeral is tried in capitals, so "iv" is read as "IV"; a value above 0 makes it a list
    // number.
    AnsiString upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(Byte(c))); });
    return RomanToInt(upper, 0) > 0;
}

// Looks back from the position: the paragraph's start, a bullet, a list number or a note mark
// makes a start at once. Otherwise the previous word must end in a terminator that is not part of
// an ellipsis or abbreviation.
bool TDoc::IsSentenceStart(const TDocPosition& pos) const {
    TParView v(*this, pos.Par);
    const Integer len = v.Len();
    Integer i = std::clamp(pos.Offset, 0, len);
    // The language decides whether Spanish opening marks are skipped along with quotation marks.
    const Word lang = LanguageAt(*this, pos.Par, i);
    const bool spanish = IsSpanish(lang);
    while (i > 0 && IsQuoteOrOpeningMark(v.Code(i - 1), spanish)) --i;
    if (i == 0) return true;
    // A first character followed by a tab or space may be a bullet typed by hand: one in a symbol
    // font, an asterisk, or a wide character from Unicode's private use area. The text behind it
    // then starts a sentence.
    if (i == 2 && len > 2) {
        Byte second = v.Code(1);
        if (second == ccTab || IsSpecialSpaceCode(second)) {
            TCharFormat f;
            GetCharFormatAtPos(pos.Par, 0, f);
            WideChar w = v.Code(0) == ccWideChar ? GetCharW(pos.Par, 0) : 0;
            if (IsSymbolFont(f[csFont]) || v.Code(0) == '*' || (w >= 0xE000 && w <= 0xF8FF)) return true;
        }
    }
    // Without a blank in front, the position lies inside running text: after the dot in "3.5" no
    // sentence starts.
    if (!BlankChars[v.Code(i - 1)]) return false;
    // After the loop, j - 1 is the last code that is neither blank nor quotation mark; the
    // terminator is expected there.
    Integer j = i;
    while (j > 0 && (BlankChars[v.Code(j - 1)] || IsQuotationChar(v.Code(j - 1)))) --j;
    if (j == 0) return true;

    TDocPosition at;
    MakeDocPosition(pos.Par, i, at);
    TDocPosition prev = GetPrevWordStart(at);
    if (prev.Par != pos.Par || prev.Offset >= i) return true;
    // Read with the plain separators, "1." gives the word "1", so the text behind a list number
    // starts a sentence.
    TTextPart plain = WordAt(*this, prev, SeparatorChars, false);
    if (IsListNumberWord(plain, GetParTextPart(plain))) return true;
    // Now dots and hyphens hold the word together, and the loops below extend it up to and over
    // the terminators behind it.
    TTextPart word = WordAt(*this, prev, WordTableWithDotsAndHyphens(), false);
    Integer e = word.Start + word.Length;
    while (e < len && !BlankChars[v.Code(e)] && !SentenceEndChars[v.Code(e)]) ++e;
    while (e < len && SentenceEndChars[v.Code(e)]) ++e;
    TTextPart extended = MakePart(pos.Par, word.Start, e);
    AnsiString text = GetParTextPart(extended);
    if (text.empty()) return true;
    if (word.Start <= 1 && len > 0 && v.Code(0) == ccAutoNoteMark) return true;

    if (!SentenceEndChars[v.Code(j - 1)]) return false;
    // The last run of terminators in the extended word, and what follows it.
    Integer runEnd = e;
    while (runEnd > word.Start && !SentenceEndChars[v.Code(runEnd - 1)]) --runEnd;
    if (runEnd == word.Start) return false;
    Byte lastTerm = v.Code(runEnd - 1);
    // With a quotation mark after "!" or "?" the sentence may go on: in "Stop!" he said, the word
    // "he" is not a start. A dot before the mark does end it.
    if (runEnd < len && IsQuotationChar(v.Code(runEnd)) && lastTerm != '.') return false;
    auto dotAt = [&](Integer k) { return k >= 0 && v.Code(k) == '.'; };
    // Three dots in a row are an ellipsis, so "maybe" in "Well... maybe" does not start a
    // sentence.
    if (dotAt(runEnd - 1) && dotAt(runEnd - 2) && dotAt(runEnd - 3)) return false;
    // In English text the same holds for three dots with single spaces between them, looked for at
    // the run's last five codes.
    if (PRIMARYLANGID(LanguageAt(*this, pos.Par, word.Start)) == 9 && runEnd - 5 >= 0 && dotAt(runEnd - 1) &&
        IsSpecialSpaceCode(v.Code(runEnd - 2)) && dotAt(runEnd - 3) && IsSpecialSpaceCode(v.Code(runEnd - 4)) &&
        dotAt(runEnd - 5))
        return false;
    if (IsDottedAbbreviation(text)) return false;
    return true;
}

// Finds a word to begin from, walks back by words to a sentence start and forward to the next one.
// In "One two. Three." a position in "two" gives the range from 0 to 8. The result stays within
// the paragraph.
TDocRange TDoc::GetSentenceAt(const TDocPosition& pos) const {
    TParView v(*this, pos.Par);
    const Integer par = pos.Par;
    const Integer len = v.Len();
    const Integer mark = std::max(0, len - 1);
    const bool spanish = IsSpanish(LanguageAt(*this, par, pos.Offset));
    auto at = [par](Integer offset) {
        TDocPosition p;
        MakeDocPosition(par, offset, p);
        return p;
    };
    // The result is either beyond the given offset or the paragraph's last code, so the forward
    // loop below comes to an end.
    auto nextStart = [&](Integer offset) {
        TDocPosition n = GetNextWordStart(at(offset));
        return n.Par != par || n.Offset <= offset ? mark : std::min(n.Offset, mark);
    };

    TTextPart word = GetWordAt(pos);
    // From a list number the search begins at the word behind it; the number itself is taken in
    // again further down.
    if (word.Length > 0 && IsListNumberWord(word, GetParTextPart(word))) word = GetWordAt(at(nextStart(word.Start)));
    Integer start, end;
    if (word.Par != par || word.Length == 0) {
        start = nextStart(pos.Offset);
        end = start + 1;
    } else {
        start = word.Start;
        end = word.Start + word.Length + 1;
    }
    while (start > 0 && !IsSentenceStart(at(start))) {
        TDocPosition prev = GetPrevWordStart(at(start));
        // Leaving the paragraph or making no progress ends the walk, which could otherwise run
        // forever.
        if (prev.Par != par || prev.Offset >= start) break;
        start = prev.Offset;
    }
    // A list number in front belongs to the sentence, although IsSentenceStart reports a start
    // behind it.
    if (start > 0) {
        TDocPosition prev = GetPrevWordStart(at(start));
        if (prev.Par == par && prev.Offset < start) {
            TTextPart before = WordAt(*this, prev, SeparatorChars, false);
            if (before.Length > 0 && IsListNumberWord(before, GetParTextPart(before))) start = before.Start;
        }
    }
    // The range must hold at least one character before the loops below, which read the code at
    // end - 1.
    end = std::max(end, start + 1);
    while (start > 0 && IsQuoteOrOpeningMark(v.Code(start - 1), spanish)) --start;
    while (end < len && IsQuoteOrOpeningMark(v.Code(end - 1), spanish)) ++end;
    while (end < mark && !IsSentenceStart(at(end))) {
        Integer n = nextStart(end);
        end = n > end ? n : mark;
    }
    // The first guess for the end added one for a terminator and may lie beyond the paragraph.
    // After the cut, trailing blanks are dropped, but the first character is kept.
    end = std::min(end, len);
    while (end > start + 1 && BlankChars[v.Code(end - 1)]) --end;
    TDocRange range;
    MakeDocRange(par, start, par, end, range);
    return range;
}
