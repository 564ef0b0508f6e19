// The keys of typing as the document window sends them (characters, Enter,
// Backspace, Delete, typing over a selection), each one operation of the
// document with its post actions: the re-break of the edited paragraph and
// the repagination. A table of small cases, each undone and redone back and
// forth, and a seeded random run against a plain model of the text. The
// layout runs on the test fonts.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/operations/FastReplaceTextOperation.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

namespace {

// Operation kinds of the typing and deleting keys ("text input", "delete
// text") and of a font change.
constexpr Byte TypingKeysKind = 15;
constexpr Byte DeleteKeysKind = 20;
constexpr Byte FontKind = 9;

using Texts = std::vector<std::u16string>;

std::u16string Utf16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The keys as the document window and the delete commands send them to a
// document: text through typing, Backspace and Delete as deletions of the
// character before or after the caret (the paragraph mark at a paragraph's
// edge), or of the selection.
class TKeyboard {
public:
    explicit TKeyboard(TDoc& doc) : doc_(doc) {}

    void Type(const std::u16string& text) {
        TMemory bytes;
        bool wide = false;
        for (char16_t c : text) wide = wide || c > 0x7F;
        for (char16_t c : text) {
            if (wide) bytes.AppendData(&c, 2);
            else bytes.AppendByte(static_cast<Byte>(c));
        }
        const Word flags = wide ? TDoc::iptWideText : 0;
        doc_.RunOperation(TypingKeysKind, false, [&] { doc_.InsertTypedText(bytes, flags); });
    }
    void Enter() { Type(u"\r"); }
    void Backspace() {
        if (DeleteSelection(0)) return;
        const TDocPosition caret = doc_.Caret;
        if (caret.Offset == 0 && caret.Par == 0) return;
        TDocPosition start;
        if (caret.Offset > 0) MakeDocPosition(caret.Par, caret.Offset - 1, start);
        else MakeDocPosition(caret.Par - 1, doc_.GetParLength(caret.Par - 1) - 1, start);
        Delete(start, caret, TDoc::dfListJoinFormat);
    }
    void Delete() {
        if (DeleteSelection(TDoc::dfShapes)) return;
        const TDocPosition caret = doc_.Caret;
        TDocPosition end;
        MakeDocPosition(caret.Par, caret.Offset + 1, end);
        Delete(caret, end, TDoc::dfReplaceMode);
    }
    void PutCaret(Integer par, Integer offset) {
        doc_.Select(par, offset, par, offset, slNoUIUpdate);
        MakeDocPosition(par, offset, doc_.Caret);
    }
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc_.Select(sp, so, ep, eo, slNoUIUpdate);
        MakeDocPosition(ep, eo, doc_.Caret);
    }
    void Bold(Integer sp, Integer so, Integer ep, Integer eo, Integer on) {
        TDocRange range;
        MakeDocRange(sp, so, ep, eo, range);
        TCharFormat format = UndefinedCharFormat;
        format[csBold] = on;
        doc_.RunOperation(FontKind, false, [&] { doc_.FormatFont(nullptr, &range, fnNoReselect, format); });
    }

private:
    bool DeleteSelection(Word forward) {
        if (!doc_.HasSelection()) return false;
        const Word flags = static_cast<Word>(TDoc::dfReplaceMode | forward);
        doc_.RunOperation(DeleteKeysKind, false,
                          [&] { doc_.DeleteRanges(doc_.Selection, doc_.Caret, doc_.Caret, flags); });
        return true;
    }
    void Delete(const TDocPosition& s, const TDocPosition& e, Word flags) {
        doc_.RunOperation(DeleteKeysKind, false, [&] { doc_.DeleteRanges(nullptr, s, e, flags); });
    }

    TDoc& doc_;
};

// Every line of the paragraph stands in its box, and the lines cover the
// paragraph from its first character through its mark.
testing::AssertionResult IsLaidOut(const TDoc& doc, Integer index) {
    const TPar* par = doc.Par(index);
    if (!par->Lines || par->Lines->Count() == 0) return testing::AssertionFailure() << "paragraph " << index << " has no lines";
    Integer next = 0;
    for (const TLine* line : *par->Lines) {
        if (!line->Box) return testing::AssertionFailure() << "paragraph " << index << " has a line on no page";
        const TLineList& slots = line->Box->Lines;
        if (line->BoxIndex < 0 || line->BoxIndex >= slots.Count() || slots[line->BoxIndex] != line)
            return testing::AssertionFailure() << "paragraph " << index << " has a line its box does not hold";
        if (line->FirstChar != next) return testing::AssertionFailure() << "paragraph " << index << " has a gap at " << next;
        next = line->FirstChar + line->CharCount;
    }
    if (next != par->Codes.Size())
        return testing::AssertionFailure() << "paragraph " << index << " is laid out up to " << next << " of "
                                           << par->Codes.Size();
    return testing::AssertionSuccess();
}

class TypingKeys : public testing::Test {
protected:
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~efGroupUndo;
    }
    void TearDown() override {
        if (doc) {
            doc->FreePages();
            for (TPar* par : doc->Pars) par->ResetLines();
            doc.reset();
        }
        Options.Edit.Flags = savedFlags_;
        FontManager = nullptr;
        TabManager = nullptr;
    }

    // A document of the paragraphs in a test font that also has Greek and
    // Cyrillic letters, on small pages (text for six 12-point lines), laid
    // out and paginated.
    void Open(const std::vector<std::string>& pars) {
        if (doc) TearDownDoc();
        doc = std::make_unique<TDoc>(false);
        TPageParams& page = doc->Sections[0]->PageParams;
        page.TopMargin = page.BottomMargin = 1440;
        page.PageHeight = 2 * 1440 + 6 * 276;
        SetStoryText(*doc, pars);
        TMemory font;
        AppendContentTag(font, csFont, LongWord(fonts_.GetFontIndex("Liberation Serif", ANSI_CHARSET, false)));
        for (TPar* par : doc->Pars) par->Content.InsertData(font.Data(), 0, font.Size());
        doc->ResetPagination();
        doc->PaginateAll();
        keys = std::make_unique<TKeyboard>(*doc);
    }
    void TearDownDoc() {
        doc->FreePages();
        for (TPar* par : doc->Pars) par->ResetLines();
        keys.reset();
        doc.reset();
    }

    Texts Text() const {
        Texts out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) out.push_back(TextW(doc->Par(i)));
        return out;
    }

    // The edited paragraph (the caret's) is laid out after the key's own
    // repagination; once the pagination has run to its end every paragraph
    // is placed and it counts as complete.
    void ExpectLaidOut() {
        EXPECT_TRUE(IsLaidOut(*doc, doc->Caret.Par));
        doc->PaginateAll();
        EXPECT_TRUE(doc->PaginationComplete);
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) EXPECT_TRUE(IsLaidOut(*doc, i));
    }

    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    std::unique_ptr<TDoc> doc;
    std::unique_ptr<TKeyboard> keys;

private:
    Integer savedFlags_ = 0;
};

Texts T(std::initializer_list<const char*> pars) {
    Texts out;
    for (const char* p : pars) out.push_back(Utf16(p));
    return out;
}

// What people do with the keys, each undone and redone twice: the text is
// the one before and after every time, and the edited paragraph is laid out.
TEST_F(TypingKeys, SmallCasesUndoAndRedoBackAndForth) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        Integer Sp, So, Ep, Eo;  // the caret, or the selection when it is not empty
        enum { Type, Enter, Backspace, Delete } Key;
        const char16_t* Typed;
        Texts After;
    };
    const TCase cases[] = {
        {"Backspace after a paragraph's last character", {"ab", "cd"}, 0, 2, 0, 2, TCase::Backspace, u"", T({"a", "cd"})},
        {"Backspace at a paragraph's start joins it", {"ab", "cd"}, 1, 0, 1, 0, TCase::Backspace, u"", T({"abcd"})},
        {"Backspace in an empty paragraph", {"ab", "", "cd"}, 1, 0, 1, 0, TCase::Backspace, u"", T({"ab", "cd"})},
        {"Backspace at the story's start", {"ab"}, 0, 0, 0, 0, TCase::Backspace, u"", T({"ab"})},
        {"typing over the last word", {"one two", "three"}, 0, 4, 0, 7, TCase::Type, u"2", T({"one 2", "three"})},
        {"typing over a word of the last paragraph", {"one", "two three"}, 1, 4, 1, 9, TCase::Type, u"3",
         T({"one", "two 3"})},
        {"Delete on a paragraph's last character", {"ab", "cd"}, 0, 1, 0, 1, TCase::Delete, u"", T({"a", "cd"})},
        {"Delete at a paragraph's end joins", {"ab", "cd"}, 0, 2, 0, 2, TCase::Delete, u"", T({"abcd"})},
        {"Delete on the only character of the last paragraph", {"ab", "c"}, 1, 0, 1, 0, TCase::Delete, u"",
         T({"ab", ""})},
        {"Delete at the end of the text", {"ab", "cd"}, 1, 2, 1, 2, TCase::Delete, u"", T({"ab", "cd"})},
        {"Delete of a selection up to a mark", {"ab", "cd"}, 0, 1, 0, 2, TCase::Delete, u"", T({"a", "cd"})},
        {"Backspace over a selection across a mark", {"ab", "cd"}, 0, 1, 1, 1, TCase::Backspace, u"", T({"ad"})},
        {"Enter over the last word", {"one two", "three"}, 0, 4, 0, 7, TCase::Enter, u"", T({"one ", "", "three"})},
        {"Enter at a paragraph's end", {"ab", "cd"}, 0, 2, 0, 2, TCase::Enter, u"", T({"ab", "", "cd"})},
        {"Enter inside a word", {"abcd"}, 0, 2, 0, 2, TCase::Enter, u"", T({"ab", "cd"})},
        {"Greek after a paragraph end in one text", {"a"}, 0, 1, 0, 1, TCase::Type, u"\rΩα", {u"a", u"Ωα"}},
        {"Cyrillic after a tab", {"a"}, 0, 1, 0, 1, TCase::Type, u"\tЖ", {u"a\tЖ"}},
        {"Greek after an em dash and a no-break space", {"a"}, 0, 1, 0, 1, TCase::Type, u"—\u00A0β",
         {std::u16string(u"a") + char16_t(ccEmDash) + char16_t(ccNoBreakSpace) + u"β"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Before);
        const Texts before = Text();
        if (c.Sp == c.Ep && c.So == c.Eo) keys->PutCaret(c.Sp, c.So);
        else keys->Select(c.Sp, c.So, c.Ep, c.Eo);
        switch (c.Key) {
            case TCase::Type: keys->Type(c.Typed); break;
            case TCase::Enter: keys->Enter(); break;
            case TCase::Backspace: keys->Backspace(); break;
            case TCase::Delete: keys->Delete(); break;
        }
        EXPECT_EQ(Text(), c.After);
        ExpectLaidOut();
        if (c.After == before) {
            EXPECT_FALSE(doc->CanUndo()) << "a key that changes nothing leaves no undo step";
            continue;
        }
        for (int round = 0; round < 2; ++round) {
            doc->Undo(true);
            EXPECT_EQ(Text(), before) << "undo " << round;
            ExpectLaidOut();
            doc->Redo();
            EXPECT_EQ(Text(), c.After) << "redo " << round;
            ExpectLaidOut();
        }
    }
}

// Redo puts the caret where the key left it, with no selection: the next
// key goes on from there.
TEST_F(TypingKeys, RedoRestoresTheCaretAfterTheKey) {
    Open({"one two three"});
    keys->Select(0, 4, 0, 7);
    keys->Type(u"2");
    doc->Undo(true);
    EXPECT_TRUE(doc->HasSelection());
    doc->Redo();
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->Caret.Par, 0);
    EXPECT_EQ(doc->Caret.Offset, 5);
    keys->Type(u"x");
    EXPECT_EQ(Text(), T({"one 2x three"}));

    // A selection over paragraph marks that the key removes: redo must not
    // bring back a selection of paragraphs that are gone.
    Open({"a", "b", "", "c", "d"});
    keys->Select(2, 0, 4, 0);
    keys->Type(u" ");
    EXPECT_EQ(Text(), T({"a", "b", " d"}));
    doc->Undo(true);
    EXPECT_EQ(Text(), T({"a", "b", "", "c", "d"}));
    doc->Redo();
    EXPECT_EQ(Text(), T({"a", "b", " d"}));
    EXPECT_FALSE(doc->HasSelection());
    keys->Type(u"x");
    EXPECT_EQ(Text(), T({"a", "b", " xd"}));
    ExpectLaidOut();
}

// Enter in a numbered list gives the new item its number and moves the
// numbers after it; undo and redo renumber again.
TEST_F(TypingKeys, EnterInANumberedListRenumbersIt) {
    Open({"one", "two"});
    const TAutoList* list = AddList(*doc);
    for (Integer p = 0; p < 2; ++p) PutInList(*doc, p, list, 0);
    doc->RenumberLists();
    auto labels = [&] {
        std::vector<WideString> out;
        for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p) out.push_back(LabelOf(doc->Par(p)));
        return out;
    };
    const std::vector<WideString> two{u"1.\t", u"2.\t"};
    const std::vector<WideString> three{u"1.\t", u"2.\t", u"3.\t"};
    ASSERT_EQ(labels(), two);
    keys->PutCaret(0, 3);
    keys->Enter();
    EXPECT_EQ(Text(), T({"one", "", "two"}));
    EXPECT_EQ(labels(), three);
    EXPECT_EQ(doc->Caret.Par, 1);
    doc->Undo(true);
    EXPECT_EQ(labels(), two);
    doc->Redo();
    EXPECT_EQ(labels(), three);
    ExpectLaidOut();
}

// The in-place exchanges re-break their paragraph too: a same-length text
// keeps the lines' places, a break kind that becomes a page break moves the
// text after it to the next page, and undo brings it back.
TEST_F(TypingKeys, InPlaceExchangesLayTheirParagraphOut) {
    Open({"one", "twothree", "four"});
    keys->PutCaret(1, 3);
    keys->Type(u"\x0b");
    doc->RunOperation(0, false, [&] {
        auto sub = std::make_unique<TFastReplaceTextOperation>(doc.get(), 0, 0, "ONE");
        sub->Redo();
        doc->AddSubOperation(std::move(sub));
    });
    EXPECT_EQ(Text()[0], u"ONE");
    EXPECT_TRUE(IsLaidOut(*doc, 0));
    EXPECT_TRUE(doc->PaginationComplete);

    ASSERT_EQ(doc->Par(1)->Codes.Data()[3], ccLineBreak);
    EXPECT_EQ(doc->GetParPage(2), 0);
    doc->RunOperation(0, false, [&] { doc->ChangeBreakKind(1, 3, ccPageBreak); });
    EXPECT_TRUE(IsLaidOut(*doc, 1));
    EXPECT_EQ(doc->GetParPage(2), 1);
    doc->Undo(true);
    EXPECT_TRUE(IsLaidOut(*doc, 1));
    EXPECT_EQ(doc->GetParPage(2), 0);
    ExpectLaidOut();
}

// A plain model of the main text: paragraphs of UTF-16 characters, special
// characters as their codes.
struct TShadow {
    Texts Pars;

    void Delete(Integer sp, Integer so, Integer ep, Integer eo) {
        Pars[std::size_t(sp)] = Pars[std::size_t(sp)].substr(0, std::size_t(so)) + Pars[std::size_t(ep)].substr(std::size_t(eo));
        Pars.erase(Pars.begin() + sp + 1, Pars.begin() + ep + 1);
    }
    // Inserts text at the position; returns the caret after it.
    std::pair<Integer, Integer> Insert(Integer par, Integer offset, const std::u16string& text) {
        std::u16string& p = Pars[std::size_t(par)];
        const std::u16string tail = p.substr(std::size_t(offset));
        p.resize(std::size_t(offset));
        Integer at = par;
        for (char16_t c : text) {
            if (c == u'\r') {
                Pars.insert(Pars.begin() + at + 1, std::u16string());
                ++at;
                continue;
            }
            Pars[std::size_t(at)] += c == u'—' ? char16_t(ccEmDash) : c == u'\u00A0' ? char16_t(ccNoBreakSpace) : c;
        }
        const Integer caret = Integer(Pars[std::size_t(at)].size());
        Pars[std::size_t(at)] += tail;
        return {at, caret};
    }
};

// Seeded random keys (typing, text in other code pages, Enter, Backspace
// and Delete across paragraph ends, typing over selections, bold, undo and
// redo): after every step the text equals the model, the edited paragraph
// is laid out and the pagination completes. Undoing everything gives the
// first text back and redoing everything the last.
TEST_F(TypingKeys, RandomKeysKeepTextAndLayout) {
    Open({"one two", "three", "", "four five six"});
    std::mt19937 random(20261217);
    auto pick = [&](Integer n) { return Integer(random() % std::uint32_t(n)); };
    const std::u16string words[] = {u"a", u"b", u" ", u"xy", u"\t", u"Ωμέγα", u"Жук", u"—", u"\u00A0", u"a\rb",
                                    u"word ", u"ß", u"a few more words to fill the line ", u"Ελληνικά και русский "};
    TShadow shadow{Text()};
    // The text after each number of operations in the history.
    std::vector<Texts> states{shadow.Pars};
    const Texts first = shadow.Pars;
    for (int step = 0; step < 5000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const Integer parCount = Integer(shadow.Pars.size());
        const Integer par = pick(parCount);
        const Integer offset = pick(Integer(shadow.Pars[std::size_t(par)].size()) + 1);
        const Integer undoBefore = doc->UndoIndex;
        bool edit = true;
        switch (pick(12)) {
            case 0:
            case 1:
            case 2: {
                keys->PutCaret(par, offset);
                const std::u16string text = words[pick(Integer(std::size(words)))];
                keys->Type(text);
                shadow.Insert(par, offset, text);
                break;
            }
            case 3: {
                keys->PutCaret(par, offset);
                keys->Enter();
                shadow.Insert(par, offset, u"\r");
                break;
            }
            case 4: {
                keys->PutCaret(par, offset);
                keys->Backspace();
                if (offset > 0) shadow.Delete(par, offset - 1, par, offset);
                else if (par > 0) shadow.Delete(par - 1, Integer(shadow.Pars[std::size_t(par - 1)].size()), par, 0);
                break;
            }
            case 5: {
                keys->PutCaret(par, offset);
                keys->Delete();
                const Integer length = Integer(shadow.Pars[std::size_t(par)].size());
                if (offset < length) shadow.Delete(par, offset, par, offset + 1);
                else if (par + 1 < parCount) shadow.Delete(par, offset, par + 1, 0);
                else if (length == 0 && par > 0) shadow.Delete(par - 1, Integer(shadow.Pars[std::size_t(par - 1)].size()), par, 0);
                break;
            }
            case 6:
            case 7: {
                // A selection ending before a paragraph mark, then a key.
                const Integer endPar = std::min(parCount - 1, par + pick(2));
                Integer endOffset = pick(Integer(shadow.Pars[std::size_t(endPar)].size()) + 1);
                if (endPar == par && endOffset <= offset) endOffset = std::min(offset + 1, Integer(shadow.Pars[std::size_t(par)].size()));
                if (endPar == par && endOffset <= offset) {
                    edit = false;
                    break;
                }
                keys->Select(par, offset, endPar, endOffset);
                const Integer key = pick(3);
                if (key == 0) {
                    const std::u16string text = words[pick(Integer(std::size(words)))];
                    keys->Type(text);
                    shadow.Delete(par, offset, endPar, endOffset);
                    shadow.Insert(par, offset, text);
                } else {
                    if (key == 1) keys->Backspace();
                    else keys->Delete();
                    shadow.Delete(par, offset, endPar, endOffset);
                }
                break;
            }
            case 8: {
                const Integer endPar = std::min(parCount - 1, par + pick(2));
                const Integer endOffset = pick(Integer(shadow.Pars[std::size_t(endPar)].size()) + 1);
                if (endPar == par && endOffset <= offset) {
                    edit = false;
                    break;
                }
                keys->Bold(par, offset, endPar, endOffset, pick(2));
                break;
            }
            case 9:
            case 10:
                edit = false;
                if (doc->CanUndo()) {
                    doc->Undo(true);
                    shadow.Pars = states[std::size_t(doc->UndoIndex + 1)];
                }
                break;
            default:
                edit = false;
                if (doc->CanRedo()) {
                    doc->Redo();
                    shadow.Pars = states[std::size_t(doc->UndoIndex + 1)];
                }
                break;
        }
        if (edit && doc->UndoIndex != undoBefore) {
            states.resize(std::size_t(doc->UndoIndex + 1));
            states.push_back(shadow.Pars);
        }
        ASSERT_EQ(Text(), shadow.Pars);
        ASSERT_TRUE(IsLaidOut(*doc, doc->Caret.Par));
        // The key's own pagination runs five pages beyond the change.
        if (doc->PaginationComplete) {
            for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) ASSERT_TRUE(IsLaidOut(*doc, i));
        } else {
            ASSERT_GE(doc->Pages.Count(), 6) << "the pagination after the key stopped short";
        }
        doc->PaginateAll();
        ASSERT_TRUE(doc->PaginationComplete);
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) ASSERT_TRUE(IsLaidOut(*doc, i));
    }
    const Texts last = Text();
    doc->UndoAll();
    EXPECT_EQ(Text(), first);
    ExpectLaidOut();
    doc->RedoAll();
    EXPECT_EQ(Text(), last);
    ExpectLaidOut();
}

}  // namespace
