// Text access, words and sentences of a document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/text/CharSets.h"

namespace {

// Fills a paragraph from a text in which bytes below 0x20 stand for special
// characters (tag 23 with that code) and "\x11" for the UTF-16 character
// given separately; the paragraph mark is added at the end.
void SetParText(TPar* par, const std::string& text, std::vector<WideChar> wide = {}) {
    par->Content.Clear();
    par->Codes.Clear();
    par->Flags = 0;
    size_t w = 0;
    for (char ch : text) {
        Byte c = Byte(ch);
        if (c == ccWideChar) AppendContentTag(par->Content, tcWideChar, wide.at(w++));
        else if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
        else par->Content.AppendByte(c);
        par->Codes.AppendByte(c);
    }
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
}

// A headless document whose main story holds the given paragraphs.
struct TTextDoc {
    TDoc doc{true};
    explicit TTextDoc(const std::vector<std::string>& pars) {
        SetParText(doc.Par(0), pars.at(0));
        for (size_t i = 1; i < pars.size(); ++i) {
            TPar* par = AcquirePar(&doc);
            par->Format = DefaultParFormat;
            SetParText(par, pars[i]);
            doc.Pars.Add(par);
            ++doc.StoryCounts[stMain];
            par->Index = Integer(i);
        }
    }
    TDocPosition At(Integer par, Integer offset) const {
        TDocPosition p;
        MakeDocPosition(par, offset, p);
        return p;
    }
    AnsiString Text(const TTextPart& part) const { return doc.GetParTextPart(part); }
};

// Turns the edit option that treats addresses as words on for a test.
struct TLinkWords {
    Integer saved = Options.Edit.Flags;
    TLinkWords() { Options.Edit.Flags |= 0x000100; }
    ~TLinkWords() { Options.Edit.Flags = saved; }
};

struct TFileExts {
    std::vector<AnsiString> saved = GetOptionsHolder().FileExts;
    TFileExts() { GetOptionsHolder().FileExts = {"doc", "rtf", "txt"}; }
    ~TFileExts() { GetOptionsHolder().FileExts = saved; }
};

std::string Utf8(const WideString& w) {
    std::string s;
    for (WideChar c : w) s += c < 0x80 ? char(c) : '?';
    return s;
}

TEST(DocText, ParTextPartMapsSpecialCharacters) {
    // tab, line break, non-breaking hyphen, em and en dash, optional hyphen,
    // a UTF-16 character and an en space.
    TTextDoc t({""});
    SetParText(t.doc.Par(0), "a\tb\x07" "c\x0C" "d\x0D" "e\x0E" "f\x0Fg\x11h\x12i", {0x0416});
    TTextPart all{0, 0, t.doc.Par(0)->Codes.Size()};
    EXPECT_EQ(t.doc.GetParTextPart(all), "a b c-d\x97" "e\x96" "fgh i");
    EXPECT_EQ(t.doc.GetParTextPart(TTextPart{0, 2, 3}), "b c");
}

TEST(DocText, TextWFlags) {
    TTextDoc t({"x^y\tz\x08w\x0Bv\x0D"});
    const TTextPart all{0, 0, t.doc.Par(0)->Codes.Size()};
    struct Case {
        Byte flags;
        const char16_t* expected;
    } cases[] = {
        {0, u"x^y\tz\fw v\u2014\r\n"},
        {gtBlanks, u"x^y z w v\u2014 "},
        {gtFindEscapes, u"x^^y^tz^mw v^+^p"},
        {gtReadableNames, u"x^y<tab character>z<page break>w v\u2014\r\n"},
        {gtBlanks | gtReadableNames, u"x^y<tab character>z<page break>w v\u2014"},
        {gtKeepNoBreakSpace, u"x^y\tz\fw\u00A0v\u2014\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.doc.GetTextW(all, c.flags), WideString(c.expected)) << int(c.flags);
    // A part that stops before the paragraph end leaves the mark out.
    EXPECT_EQ(t.doc.GetTextW(TTextPart{0, 0, 3}, gtFindEscapes), u"x^^y");

    TTextDoc empty({""});
    EXPECT_EQ(empty.doc.GetTextW(TTextPart{0, 0, 1}, gtBlanks | gtReadableNames), u"<paragraph end mark>");
    TTextDoc breaks({"a\x06" "b\x07"});
    EXPECT_EQ(breaks.doc.GetTextW(TTextPart{0, 0, 4}, gtReadableNames), u"a<column break>b<line break>");
    EXPECT_EQ(breaks.doc.GetTextW(TTextPart{0, 0, 4}, gtFindEscapes), u"a^nb^l");
}

TEST(DocText, RangeTextsOverParagraphs) {
    TTextDoc t({"first", "middle", "last one"});
    TDocRange range;
    MakeDocRange(0, 2, 2, 4, range);
    EXPECT_EQ(t.doc.GetRangeTextAllW(range, 0), u"rst\r\nmiddle\r\nlast");
    EXPECT_EQ(t.doc.GetRangeTextW(range, 0), u"rst");
    EXPECT_EQ(t.doc.GetRangeTextPart(range), "rst");
    MakeDocRange(2, 1, 2, 4, range);
    EXPECT_EQ(t.doc.GetRangeTextAllW(range, 0), u"ast");
    EXPECT_EQ(t.doc.GetRangeTextPart(range), "ast");
}

TEST(DocText, WordMovementWithinAndAcrossParagraphs) {
    TTextDoc t({"end. Next", "(a) b"});
    struct Case {
        Integer par, offset;
        bool right;
        Integer wantPar, wantOffset;
    } cases[] = {
        {0, 1, true, 0, 3},   // inside "end" stops at the full stop
        {0, 3, true, 0, 5},   // from the full stop to "Next"
        {0, 5, false, 0, 3},  // back from "Next" onto the full stop
        {0, 3, false, 0, 0},  // and from there onto "end"
        {0, 7, false, 0, 5},  // from inside a word to its start
        {0, 0, false, 0, 0},  // the navigation range's start stays
        {1, 0, false, 0, 9},  // a paragraph start goes before the previous mark
        {0, 9, true, 1, 0},   // the mark goes to the next paragraph
        {1, 5, true, 1, 6},   // the last mark goes to its far side
        {1, 6, true, 1, 6},   // the range end stays
        {1, 0, true, 1, 1},   // punctuation ends at the word
        {1, 1, true, 1, 2},   // a word ends at the punctuation after it
        {1, 2, true, 1, 4},   // punctuation and the blank after it
    };
    for (const Case& c : cases) {
        TDocPosition p = t.At(c.par, c.offset);
        TDocPosition r = c.right ? t.doc.GetNextWordStart(p) : t.doc.GetPrevWordStart(p);
        EXPECT_EQ(r.Par, c.wantPar) << c.par << ":" << c.offset << (c.right ? " right" : " left");
        EXPECT_EQ(r.Offset, c.wantOffset) << c.par << ":" << c.offset << (c.right ? " right" : " left");
    }
}

TEST(DocText, WordAt) {
    struct Case {
        const char* text;
        Integer offset;
        const char* word;
    } cases[] = {
        {"don't stop", 2, "don't"},
        {"well-known", 1, "well"},
        {"well-known", 6, "known"},
        {"pi 3.14 here", 4, "3"},
        {"\xA7" "abc def", 2, "abc"},  // a leading non-letter at 0x80 and up is dropped
        {"\xE9t\xE9 x", 1, "\xE9t\xE9"},
        {"a  b", 2, ""},
        {"end", 3, "end"},  // the caret right after a word
    };
    for (const Case& c : cases) {
        TTextDoc t({c.text});
        EXPECT_EQ(t.Text(t.doc.GetWordAt(t.At(0, c.offset))), c.word) << c.text << " @" << c.offset;
    }
    // The leading character dropped leaves the position before the word.
    TTextDoc t({"\xA7" "abc"});
    TTextPart w = t.doc.GetWordAt(t.At(0, 0));
    EXPECT_EQ(w.Start, 0);
    EXPECT_EQ(w.Length, 0);
}

TEST(DocText, WordsAroundFieldsAndSymbolCharacters) {
    // Field markers are no characters: a word runs through them. A UTF-16
    // character and the character of a SYMBOL field separate words.
    TDoc doc(true);
    TField link(fkField, ftHYPERLINK), symbol(fkField, ftSYMBOL);
    const Cardinal hl = doc.Objects.Add(&link), sy = doc.Objects.Add(&symbol);
    TPar* p = doc.Par(0);
    p->Content.AppendString("ab");
    AppendContentTag(p->Content, tcOpenObject, hl);
    p->Content.AppendString("cd");
    AppendContentTag(p->Content, tcCloseObject, hl);
    p->Content.AppendString("e f");
    AppendContentTag(p->Content, tcWideChar, 0x0416);
    p->Content.AppendString("g h");
    AppendContentTag(p->Content, tcOpenObject, sy);
    p->Content.AppendString("x");
    AppendContentTag(p->Content, tcCloseObject, sy);
    p->Content.AppendString("i");
    AppendContentTag(p->Content, tcSpecialChar, ccParEnd);
    p->Codes.AppendString("abcde f");
    p->Codes.AppendByte(ccWideChar);
    p->Codes.AppendString("g hxi");
    p->Codes.AppendByte(ccParEnd);
    struct Case {
        Integer offset, start, length;
    } cases[] = {{1, 0, 5}, {6, 6, 1}, {8, 8, 1}, {10, 10, 1}, {11, 10, 1}, {12, 12, 1}};
    for (const Case& c : cases) {
        TDocPosition pos;
        MakeDocPosition(0, c.offset, pos);
        TTextPart w = doc.GetWordAt(pos);
        EXPECT_EQ(w.Start, c.start) << c.offset;
        EXPECT_EQ(w.Length, c.length) << c.offset;
    }
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, 7}, 0), u"abcde f");
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 6, 3}, 0), u"f\u0416g");
}

TEST(DocText, TableAndSectionTags) {
    TTextDoc t({"", ""});
    TPar* cell = t.doc.Par(0);
    cell->Content.Clear();
    cell->Codes.Clear();
    cell->Content.AppendString("c");
    AppendContentTag(cell->Content, tcCellEnd, 0);
    cell->Codes.AppendString("c");
    cell->Codes.AppendByte(ccCellEnd);
    TPar* row = t.doc.Par(1);
    row->Content.Clear();
    row->Codes.Clear();
    AppendContentTag(row->Content, tcRowEnd, 0);
    row->Codes.AppendByte(ccRowEnd);
    const TTextPart cellPart{0, 0, 2}, rowPart{1, 0, 1};
    EXPECT_EQ(t.doc.GetTextW(cellPart, 0), u"c\r\n");
    EXPECT_EQ(t.doc.GetTextW(cellPart, gtBlanks), u"c ");
    EXPECT_EQ(t.doc.GetTextW(rowPart, 0), u"\r\n");
    // The plain-text writer: a cell before the row end ends the line, the
    // row end itself adds nothing.
    t.doc.SetFlag(sfPlainTextWriting, true);
    EXPECT_EQ(t.doc.GetTextW(cellPart, 0), u"c\r\n");
    EXPECT_EQ(t.doc.GetTextW(rowPart, 0), u"");
    row->Content.Clear();
    row->Codes.Clear();
    row->Flags = 0;
    row->Content.AppendString("d");
    AppendContentTag(row->Content, tcCellEnd, 0);
    row->Codes.AppendString("d");
    row->Codes.AppendByte(ccCellEnd);
    EXPECT_EQ(t.doc.GetTextW(cellPart, 0), u"c\t");

    TTextDoc s({""});
    TPar* p = s.doc.Par(0);
    p->Content.Clear();
    p->Codes.Clear();
    p->Content.AppendString("a");
    AppendContentTag(p->Content, tcShape, 0);
    AppendContentTag(p->Content, tcSectionBreak, 0);
    p->Codes.AppendString("a");
    p->Codes.AppendByte(ccShape);
    p->Codes.AppendByte(ccSectionBreak);
    const TTextPart all{0, 0, 3};
    EXPECT_EQ(s.doc.GetTextW(all, 0), u"a \r\n");
    EXPECT_EQ(s.doc.GetTextW(all, gtFindEscapes), u"a^g^b");
    EXPECT_EQ(s.doc.GetTextW(all, gtReadableNames), u"a<picture><section break>");
    EXPECT_EQ(s.doc.GetParTextPart(all), "a");
}

TEST(DocText, AddressesAndLinkDetection) {
    TTextDoc t({"see www.example.com. now"});
    TTextPart url = t.doc.GetUrlAt(t.At(0, 10));
    EXPECT_EQ(t.Text(url), "www.example.com");
    EXPECT_EQ(t.Text(t.doc.GetUrlAt(t.At(0, 1))), "");
    EXPECT_EQ(t.Text(t.doc.GetWordAt(t.At(0, 10))), "example");
    {
        TLinkWords links;
        EXPECT_EQ(t.Text(t.doc.GetWordAt(t.At(0, 10))), "www.example.com");
        EXPECT_EQ(t.doc.GetPrevWordStart(t.At(0, 12)).Offset, 4);
        EXPECT_EQ(t.doc.GetNextWordStart(t.At(0, 5)).Offset, 21);
    }
    TTextDoc mail({"(mail me@host.org)"});
    EXPECT_EQ(mail.Text(mail.doc.GetUrlAt(mail.At(0, 8))), "me@host.org");
    TTextDoc version({"version 1.2 out"});
    EXPECT_EQ(version.Text(version.doc.GetUrlAt(version.At(0, 9))), "");
}

TEST(DocText, FilePaths) {
    TFileExts exts;
    struct Case {
        const char* text;
        bool path;
    } cases[] = {
        {"C:", true},
        {"\\\\server\\share", true},
        {"notes.txt", true},
        {"dir/notes.DOC", true},
        {"notes.", false},
        {"notes.xyz", false},
        {"notes", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFilePathText(c.text), c.path) << c.text;

    // Characters a file name may hold stay in the word; trailers go.
    TTextDoc t({"see (my notes.txt), now"});
    EXPECT_EQ(t.Text(t.doc.GetFilePathAt(t.At(0, 10))), "notes.txt");
    EXPECT_EQ(t.Text(t.doc.GetFilePathAt(t.At(0, 6))), "");
    TTextDoc u({"open \"report.txt\", please"});
    EXPECT_EQ(u.Text(u.doc.GetFilePathAt(u.At(0, 8))), "report.txt");
    EXPECT_EQ(u.Text(u.doc.GetLinkAt(u.At(0, 8))), "report.txt");
    EXPECT_EQ(u.Text(u.doc.GetLinkOrWordAt(u.At(0, 19))), "please");
}

TEST(DocText, SentenceStarts) {
    struct Case {
        const char* text;
        Integer offset;
        bool start;
    } cases[] = {
        {"end. This", 5, true},
        {"e.g. this", 5, false},
        {"so. this", 4, true},
        {"so this", 3, false},
        {"wait... more", 8, false},
        {"and . . . more", 10, false},
        {"Hi! \"There", 5, true},          // quotes before the position are stepped over
        {"said \"Stop!\" Then", 13, false},  // a quote after "!" keeps the sentence open
        {"said \"Stop.\" Then", 13, true},
        {"1. Item", 3, true},
        {"b) Item", 3, true},
        {"*\tItem", 2, true},
        {"x\tItem", 2, false},
        {"Item", 0, true},
    };
    for (const Case& c : cases) {
        TTextDoc t({c.text});
        EXPECT_EQ(t.doc.IsSentenceStart(t.At(0, c.offset)), c.start) << c.text << " @" << c.offset;
    }
    TTextDoc bullet({""});
    SetParText(bullet.doc.Par(0), "\x11\tItem", {0xF0B7});
    EXPECT_TRUE(bullet.doc.IsSentenceStart(bullet.At(0, 2)));
}

TEST(DocText, SentenceRanges) {
    struct Case {
        const char* text;
        Integer offset;
        Integer start, end;
    } cases[] = {
        {"One two. Three four.", 10, 9, 20},
        {"One two. Three four.", 1, 0, 8},
        {"1. Item one. Next", 4, 0, 12},
        {"See e.g. this one. Then", 10, 0, 18},
        {"Hi. \"Quoted here.\" After", 7, 4, 18},
    };
    for (const Case& c : cases) {
        TTextDoc t({c.text});
        TDocRange r = t.doc.GetSentenceAt(t.At(0, c.offset));
        EXPECT_EQ(r.Start.Offset, c.start) << c.text << " @" << c.offset;
        EXPECT_EQ(r.End.Offset, c.end) << c.text << " @" << c.offset;
        EXPECT_EQ(r.Start.Par, 0);
        EXPECT_EQ(r.End.Par, 0);
    }
}

TEST(DocText, ListNumberWords) {
    TTextDoc t({"iv. Roman x) letter 12. more"});
    EXPECT_TRUE(t.doc.IsListNumberWord(TTextPart{0, 0, 2}, "iv"));
    // Not at the paragraph start or after a break.
    EXPECT_FALSE(t.doc.IsListNumberWord(TTextPart{0, 10, 1}, "x"));
    TTextDoc u({"a\x07" "12. b"});
    EXPECT_TRUE(u.doc.IsListNumberWord(TTextPart{0, 2, 2}, "12"));
    TTextDoc v({"word. b"});
    EXPECT_FALSE(v.doc.IsListNumberWord(TTextPart{0, 0, 4}, "word"));
}

TEST(DocText, DisplayTextAndCharacters) {
    TTextDoc t({"  A\tHeading\x0C" "x  "});
    EXPECT_EQ(t.doc.GetParDisplayText(0), u"A Heading-x");
    TCharFormat caps = DefaultCharFormat;
    TPar* p = t.doc.Par(0);
    p->Content.Clear();
    p->Codes.Clear();
    p->Flags = 0;
    AppendContentTag(p->Content, csAllCaps, 1);
    p->Content.AppendString("caps");
    p->Codes.AppendString("caps");
    AppendContentTag(p->Content, tcSpecialChar, ccParEnd);
    p->Codes.AppendByte(ccParEnd);
    EXPECT_EQ(t.doc.GetParDisplayText(0), u"CAPS");
    t.doc.GetCharFormatAtPos(0, 1, caps);
    EXPECT_EQ(caps[csAllCaps], 1);
    EXPECT_EQ(t.doc.GetCharW(0, 0), u'c');

    TTextDoc e({"\x80" "5"});
    EXPECT_EQ(e.doc.GetCharW(0, 0), u'\u20AC');
    EXPECT_EQ(Utf8(e.doc.GetTextW(TTextPart{0, 0, 2}, 0)), "?5");
}

TEST(DocText, ParagraphWithoutCharacters) {
    // A new document's paragraph holds no codes at all yet.
    TDoc doc(true);
    TDocPosition start;
    MakeDocPosition(0, 0, start);
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, 1}, 0), u"");
    EXPECT_EQ(doc.GetParTextPart(TTextPart{0, 0, 1}), "");
    EXPECT_EQ(doc.GetWordAt(start).Length, 0);
    EXPECT_EQ(doc.GetPrevWordStart(start).Offset, 0);
    EXPECT_EQ(doc.GetNextWordStart(start).Offset, 0);
    EXPECT_TRUE(doc.IsSentenceStart(start));
    EXPECT_TRUE(IsDocRangeEmpty(doc.GetSentenceAt(start)));
    EXPECT_EQ(doc.GetParDisplayText(0), u"");
    doc.Par(0)->BuildWordList(0);
    EXPECT_EQ(doc.Par(0)->Words->Count(), 0);
}

TEST(DocText, NavigationRangeFollowsTheCaretsStory) {
    TTextDoc t({"main", "note"});
    t.doc.StoryCounts[stMain] = 1;
    t.doc.StoryCounts[stFootnotes] = 1;
    t.doc.Caret = t.At(1, 0);
    TDocRange r = t.doc.GetNavigationRange();
    EXPECT_EQ(r.Start.Par, 1);
    EXPECT_EQ(r.End.Par, 1);
    EXPECT_EQ(r.End.Offset, 5);
    // Word left from the footnote's start stays in the footnote.
    EXPECT_EQ(t.doc.GetPrevWordStart(t.At(1, 0)).Par, 1);
    t.doc.SetFlag(sfNavigateTextAndNotes, true);
    r = t.doc.GetNavigationRange();
    EXPECT_EQ(r.Start.Par, 0);
    EXPECT_EQ(r.End.Par, 1);
}

// Documents whose text uses fonts of other character sets.
class DocTextFonts : public testing::Test {
protected:
    void SetUp() override { FontManager = &Fonts; }
    void TearDown() override { FontManager = nullptr; }

    // par 0: runs of font by font, then the paragraph mark.
    void Fill(TDoc& doc, const std::vector<std::pair<Integer, std::string>>& runs) {
        TPar* p = doc.Par(0);
        for (const auto& [font, text] : runs) {
            AppendContentTag(p->Content, csFont, LongWord(font));
            p->Content.AppendString(text);
            p->Codes.AppendString(text);
        }
        AppendContentTag(p->Content, tcSpecialChar, ccParEnd);
        p->Codes.AppendByte(ccParEnd);
    }
    TDocPosition At(Integer offset) {
        TDocPosition p;
        MakeDocPosition(0, offset, p);
        return p;
    }

    TFontManager Fonts{ANSI_CHARSET};
};

TEST_F(DocTextFonts, CharactersDecodeInTheirOwnFont) {
    TDoc doc(true);
    const Integer cyrillic = Fonts.GetFontIndex("Arial", RUSSIAN_CHARSET, false);
    Fill(doc, {{0, "\xC0"}, {cyrillic, "\xC0\xE1"}});
    EXPECT_EQ(doc.GetCharW(0, 0), u'\u00C0');
    EXPECT_EQ(doc.GetCharW(0, 1), u'\u0410');
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 1, 2}, 0), u"\u0410\u0431");
    // Letters above 0x80 count as letters by their UTF-16 form.
    EXPECT_EQ(doc.GetPrevWordStart(At(3)).Offset, 0);
}

TEST_F(DocTextFonts, SymbolFontText) {
    TDoc doc(true);
    Fill(doc, {{0, "ab"}, {Fonts.SymbolIndex(), "cd"}, {0, "ef. Next."}});
    // Symbol characters separate words.
    TTextPart w = doc.GetWordAt(At(1));
    EXPECT_EQ(w.Start, 0);
    EXPECT_EQ(w.Length, 2);
    EXPECT_EQ(doc.GetParDisplayText(0), u"ab  ef. Next.");
    // They contribute no words to the word list.
    doc.Par(0)->BuildWordList(0);
    std::vector<AnsiString> keys;
    for (Integer i = 0; i < doc.Par(0)->Words->Count(); ++i) keys.push_back(doc.Par(0)->Words->Get(i));
    EXPECT_EQ(keys, (std::vector<AnsiString>{"ab", "ab ef", "ef", "Next"}));

    // A bullet typed in a symbol font starts a sentence after its tab.
    TDoc bullet(true);
    TPar* p = bullet.Par(0);
    AppendContentTag(p->Content, csFont, LongWord(Fonts.SymbolIndex()));
    p->Content.AppendString("\xB7");
    p->Codes.AppendString("\xB7");
    AppendContentTag(p->Content, csFont, 0);
    AppendContentTag(p->Content, tcSpecialChar, ccTab);
    p->Codes.AppendByte(ccTab);
    p->Content.AppendString("Item");
    p->Codes.AppendString("Item");
    AppendContentTag(p->Content, tcSpecialChar, ccParEnd);
    p->Codes.AppendByte(ccParEnd);
    EXPECT_TRUE(bullet.IsSentenceStart(At(2)));
}

}  // namespace
