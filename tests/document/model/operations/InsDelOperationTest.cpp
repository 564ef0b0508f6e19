/*
 * Drives insertion and deletion of text in a document with a real undo history. The fixture builds
 * paragraphs by hand, runs each edit as one operation and compares full snapshots of the text
 * before and after it. CheckStructure tests the model's own consistency after the edits. The cases
 * go from single edits over markers, section breaks and formats to a long random run against a
 * plain string model. A derived fixture adds fonts for UTF-16 text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/settings/Options.h"
#include "platform/text/CharSets.h"
#include "tests/document/model/UndoTestSupport.h"

using qrv::test::RunOperation;

namespace {

// The normalised content, codes and format of every paragraph, the story
// counts and the section list: what an exchange must give back exactly.
struct TParState {
    std::string Content;
    std::string Codes;
    TParFormat Format;
    bool operator==(const TParState&) const = default;
};

struct TTextState {
    // Takes a non-const document because it normalises each paragraph first. The content is then
    // compared byte for byte, so equal text must have equal tags.
    explicit TTextState(TDoc& doc) {
        for (Integer i = 0; i < doc.ParCount(); ++i) {
            TPar* par = doc.Par(i);
            par->NormalizeContent();
            Pars.push_back({std::string(reinterpret_cast<const char*>(par->Content.Data()), size_t(par->Content.Size())),
                            std::string(reinterpret_cast<const char*>(par->Codes.Data()), size_t(par->Codes.Size())),
                            par->Format});
        }
        Stories.assign(std::begin(doc.StoryCounts), std::end(doc.StoryCounts));
        // Undo puts a section back at the front of the list: the list is
        // compared as a set.
        for (Integer i = 0; i < doc.Sections.Count(); ++i) Sections.push_back(doc.Sections[i]);
        // The pointers themselves are compared: undo has to bring back the same section objects,
        // not equal ones.
        std::sort(Sections.begin(), Sections.end());
    }
    std::vector<TParState> Pars;
    std::vector<Integer> Stories;
    std::vector<const TSection*> Sections;
    bool operator==(const TTextState&) const = default;
};

std::string Codes(const TPar* par) {
    return std::string(reinterpret_cast<const char*>(par->Codes.Data()), size_t(par->Codes.Size()));
}

// The model's invariants after any change of text.
void CheckStructure(TDoc& doc) {
    // The stories share one paragraph list, so their counts must add up to its length.
    Integer sum = 0;
    for (Integer n : doc.StoryCounts) sum += n;
    ASSERT_EQ(sum, doc.ParCount());
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        TPar* par = doc.Par(i);
        ASSERT_EQ(par->Index, i);
        TMemory codes;
        // The codes are worked out afresh from the content; the stored array must be exactly this.
        StreamToCharCodes(par->Content.Data(), par->Content.Size(), codes);
        ASSERT_EQ(Codes(par), std::string(reinterpret_cast<const char*>(codes.Data()), size_t(codes.Size())))
            << "paragraph " << i;
        // Checked first, because the next line reads the last byte.
        ASSERT_GT(par->Codes.Size(), 0);
        const Byte last = par->Codes.Data()[par->Codes.Size() - 1];
        ASSERT_TRUE(last == ccParEnd || last == ccSectionBreak) << "paragraph " << i;
        // Normalising may drop tags but must not lose characters.
        par->NormalizeContent();
        ASSERT_EQ(TContentStream(par->Content).CharacterCount(), par->Codes.Size());
    }
    // Forces the ranges to be worked out anew, so that the loop below does not read values from
    // before the edit.
    doc.SetFlag(sfSectionRangesStale, true);
    doc.UpdateSectionRanges();
    // The sections must cover the main text without gap or overlap: the first starts at 0 and each
    // next one right after the last paragraph of the one before.
    Integer next = 0;
    for (Integer k = 0; k < doc.SectionIndex.Count(); ++k) {
        const TSection* s = doc.SectionIndex[k];
        ASSERT_EQ(s->FirstPar, next);
        ASSERT_GE(s->LastPar, s->FirstPar);
        next = s->LastPar + 1;
    }
    ASSERT_EQ(next, doc.StoryCounts[stMain]);
}

// A document with a history whose main text is the given paragraphs; a
// paragraph text may hold "|" to end it with a break of a new section.
class InsDel : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are global, so the flags are saved here and put back in TearDown.
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~0x2;
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        doc.reset();
        Options.Edit.Flags = savedFlags_;
    }

    void SetText(const std::vector<std::string>& texts) {
        // Runs backwards so that deleting a paragraph does not shift the ones still to be visited.
        for (Integer i = doc->ParCount() - 1; i >= 0; --i) {
            ReleasePar(doc->Par(i));
            doc->Pars.Delete(i);
        }
        doc->StoryCounts[stMain] = 0;
        for (const std::string& t : texts) {
            TPar* par = AcquirePar(doc.get());
            par->Format = DefaultParFormat;
            const bool breaks = !t.empty() && t.back() == '|';
            const std::string text = breaks ? t.substr(0, t.size() - 1) : t;
            par->Content.AppendString(text);
            par->Codes.AppendString(text);
            if (breaks) {
                auto owned = std::make_unique<TSection>(doc.get());
                owned->SetDefaults();
                // The tag refers to the section by the handle that Objects gives it, so the
                // section is registered before its ownership moves to the list.
                AppendContentTag(par->Content, tcSectionBreak, doc->Objects.Add(owned.get()));
                par->Codes.AppendByte(ccSectionBreak);
                // Goes in front of the last section, which has no break and covers the text after
                // the final one.
                doc->Sections.Insert(doc->Sections.Count() - 1, std::move(owned));
            } else {
                AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
                par->Codes.AppendByte(ccParEnd);
            }
            // Set before Add, while the count still equals the new paragraph's index.
            par->Index = doc->ParCount();
            doc->Pars.Add(par);
            ++doc->StoryCounts[stMain];
        }
        doc->SetFlag(sfSectionRangesStale, true);
    }

    std::string Text(Integer par) const {
        std::string codes = Codes(doc->Par(par));
        // Drops the code of the paragraph end or section break, which each paragraph built here
        // has.
        codes.pop_back();
        return codes;
    }

    TDocPosition At(Integer par, Integer offset) const {
        TDocPosition p;
        MakeDocPosition(par, offset, p);
        return p;
    }

    // Types text at the position as one operation, with the caret's format.
    void Type(const std::string& text, Integer par, Integer offset, Word flags = 0) {
        RunOperation(*doc, 0, [&] {
            // The typing format is taken at the caret before the text goes in there.
            doc->UpdateTypingFormat(At(par, offset), true);
            TMemory m;
            m.AppendString(text);
            doc->InsertPlainText(m, At(par, offset), flags);
        });
    }

    // Deletes the span as one operation; returns the sub-operation.
    TInsDelOperation* Delete(Integer startPar, Integer startOffset, Integer endPar, Integer endOffset) {
        TInsDelOperation* raw = nullptr;
        RunOperation(*doc, 0, [&] {
            auto sub = std::make_unique<TInsDelOperation>(doc.get(), true);
            sub->StartPar = startPar;
            sub->StartOffset = startOffset;
            sub->EndPar = endPar;
            sub->EndOffset = endOffset;
            // The number of paragraph ends that the span removes: from paragraph 0 to 2 it is 2.
            sub->ParCount = endPar - startPar;
            sub->Story = static_cast<Byte>(doc->GetStoryOfPar(startPar));
            // Kept for the tests to look into. The pointer is good for as long as the history
            // holds the sub-operation.
            raw = sub.get();
            sub->Redo();
            doc->AddSubOperation(std::move(sub));
        });
        return raw;
    }

    // Undoes the newest operation and redoes it, expecting the state before
    // and after it each time.
    void ExpectRoundTrip(const TTextState& before) {
        // Ends with the change redone, so a caller can call Undo again to look at the old state.
        const TTextState after(*doc);
        doc->Undo(true);
        EXPECT_TRUE(TTextState(*doc) == before) << "undo does not restore the text";
        CheckStructure(*doc);
        doc->Redo();
        EXPECT_TRUE(TTextState(*doc) == after) << "redo does not restore the changed text";
        CheckStructure(*doc);
    }

    std::unique_ptr<TDoc> doc;

private:
    Integer savedFlags_ = 0;
};

TEST_F(InsDel, TypingInsideAParagraphRoundTrips) {
    SetText({"abc", "def"});
    const TTextState before(*doc);
    Type("XY", 0, 1);
    EXPECT_EQ(Text(0), "aXYbc");
    // Offset 1 plus the two typed characters.
    EXPECT_EQ(doc->GetPostActions().CaretTarget.Offset, 3);
    CheckStructure(*doc);
    ExpectRoundTrip(before);
}

struct TPlainCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Pars;  // texts of the paragraphs the insertion makes of "ab"
};

TEST_F(InsDel, PlainTextLineEndsAndControlCharacters) {
    // A mixed pair of CR and LF counts as one paragraph end, two equal ones as two. A form feed
    // becomes code 8, and 0x01 vanishes.
    const TPlainCase cases[] = {
        {"crlf", "x\r\ny", {"ax", "yb"}},
        {"lfcr", "x\n\ry", {"ax", "yb"}},
        {"crcr", "x\r\ry", {"ax", "", "yb"}},
        {"lf at end", "x\n", {"ax", "b"}},
        {"tab", "x\ty", {"ax\ty", }},
        {"dropped control", std::string("x\x01y"), {"axy"}},
        {"form feed", "x\x0Cy", {"ax\x08y"}},
        {"trailing form feed and zero", std::string("x\x0C\0", 3), {"ax\x08"}},
    };
    for (const TPlainCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({"ab"});
        const TTextState before(*doc);
        Type(c.Input, 0, 1);
        ASSERT_EQ(doc->ParCount(), Integer(c.Pars.size()));
        std::vector<std::string> texts;
        for (Integer i = 0; i < doc->ParCount(); ++i) texts.push_back(Text(i));
        std::vector<std::string> expected = c.Pars;
        // Rows with one paragraph leave out the "b" that follows the insertion; rows with several
        // already contain it.
        if (expected.size() == 1) expected[0] += "b";
        EXPECT_EQ(texts, expected);
        CheckStructure(*doc);
        ExpectRoundTrip(before);
    }
}

TEST_F(InsDel, BreaksInsideATableBecomeLineBreaksUnlessKept) {
    SetText({"ab"});
    // A table level above 0 makes the paragraph part of a table.
    doc->Par(0)->Format[psTableLevel] = 1;
    Type("\x0C", 0, 1);
    // The literal is split because "b" is a hex digit and would otherwise join the escape.
    EXPECT_EQ(Text(0), "a\x07" "b");
    Type("\x0C", 0, 1, TDoc::iptKeepBreaksInTables);
    // The second break went in at offset 1 too, so it stands in front of the first.
    EXPECT_EQ(Text(0), "a\x08\x07" "b");
}

TEST_F(InsDel, SectionBreakInTextMakesASectionWithTheHeaders) {
    SetText({"ab"});
    TField header(fkHeaderFooter, 0);
    TSection* base = doc->Sections[0];
    base->HeaderFooters[hfOddHeader] = &header;
    const TTextState before(*doc);
    // A form feed followed by a zero byte and a kind makes a section break, here of kind 2. The
    // length is given because the text contains a zero.
    Type(std::string("x\x0C\0\x02y", 5), 0, 1);
    ASSERT_EQ(doc->ParCount(), 2);
    EXPECT_EQ(Text(0), "ax");
    EXPECT_EQ(Codes(doc->Par(0)).back(), char(ccSectionBreak));
    ASSERT_EQ(doc->Sections.Count(), 2);
    // The new section covers the text before the break, so it comes first and takes over the
    // headers; the old section goes on after it without them.
    TSection* made = doc->Sections[0];
    EXPECT_EQ(made->Format.BreakKind, 2);
    EXPECT_EQ(made->HeaderFooters[hfOddHeader], &header);
    EXPECT_EQ(base->HeaderFooters[hfOddHeader], nullptr);
    CheckStructure(*doc);
    ExpectRoundTrip(before);
    EXPECT_EQ(base->HeaderFooters[hfOddHeader], nullptr);
    doc->Undo(true);
    EXPECT_EQ(base->HeaderFooters[hfOddHeader], &header);
    // The header lives on this function's stack, while the document is destroyed later in
    // TearDown, so the pointer must not stay behind.
    base->HeaderFooters[hfOddHeader] = nullptr;
}

// Typing right after an object's start marker: text goes inside a
// bookmark, in front of a field; undo leaves the marker where it was.
TEST_F(InsDel, TypingAtAStartMarker) {
    struct TCase {
        Byte Kind;
        Integer MarkerAt;  // stream offset of the start marker afterwards
    };
    const TCase cases[] = {{fkBookmark, 1}, {fkField, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        SetText({"ab"});
        TField* mark = doc->AddField(std::make_unique<TField>(c.Kind, ftPAGE));
        const Cardinal handle = mark->Handle();
        TPar* par = doc->Par(0);
        InsertContentTag(par->Content, 1, tcOpenObject, handle);
        // The open tag at 1 takes 8 bytes and "b" one more, so the close tag goes in at 10.
        InsertContentTag(par->Content, 1 + 8 + 1, tcCloseObject, handle);
        // The content was changed behind the document's back, so the lines and the field index
        // have to be brought up to date before typing.
        par->ResetLines();
        doc->SetFlag(sfFieldIndexStale, true);
        const TTextState before(*doc);
        Type("X", 0, 1);
        EXPECT_EQ(Text(0), "aXb");
        TContentItem item;
        doc->Par(0)->NormalizeContent();
        // In a bookmark the marker stays at 1 with "X" after it. For a field "X" lands in front
        // and pushes the marker to 2.
        ASSERT_TRUE(TContentStream(doc->Par(0)->Content).ItemAt(c.MarkerAt, item));
        EXPECT_TRUE(item.IsTag);
        EXPECT_EQ(item.Code, tcOpenObject);
        ExpectRoundTrip(before);
    }
}

TEST_F(InsDel, DeletingAcrossParagraphsKeepsFormatsForUndo) {
    SetText({"abc", "def", "ghi", "jkl"});
    doc->Par(0)->Format[psAlignment] = 1;
    doc->Par(1)->Format[psAlignment] = 2;
    doc->Par(2)->Format[psAlignment] = 3;
    const TTextState before(*doc);
    // Removes "bc", all of "def" and "gh", which leaves "a" joined with "i".
    TInsDelOperation* sub = Delete(0, 1, 2, 2);
    ASSERT_EQ(doc->ParCount(), 2);
    EXPECT_EQ(Text(0), "ai");
    // The paragraph end that survives is that of "ghi", and the format goes with it.
    EXPECT_EQ(doc->Par(0)->Format[psAlignment], 3);
    EXPECT_EQ(sub->InText, 0);
    TDocPosition caret;
    sub->GetCaretAfter(caret);
    EXPECT_EQ(caret.Par, 0);
    EXPECT_EQ(caret.Offset, 1);
    CheckStructure(*doc);
    ExpectRoundTrip(before);
}

// The 0x1E blocks of a saved stream (outside tags).
int FormatBlocks(const TMemory& m) {
    int n = 0;
    for (Integer i = 0; i < m.Size();) {
        // A zero byte starts a tag of fixed size. It is skipped whole, so that a byte in its value
        // is not taken for a block.
        if (m.Data()[i] == 0) i += ContentTagSize;
        else if (m.Data()[i] == StreamParFormat) {
            ++n;
            i += StreamParFormatSize;
        } else ++i;
    }
    return n;
}

TEST_F(InsDel, DeletingTheLastParagraphsStoresOnlyChangedFormats) {
    SetText({"abc", "def", "ghi", "jkl"});
    doc->Par(3)->Format[psAlignment] = 2;
    const TTextState before(*doc);
    // "def" and "ghi" have the format of "abc"; "jkl" differs.
    TInsDelOperation* sub = Delete(1, 0, 4, 0);
    ASSERT_EQ(doc->ParCount(), 1);
    EXPECT_EQ(doc->StoryCounts[stMain], 1);
    EXPECT_EQ(FormatBlocks(sub->SavedStream), 1);
    ExpectRoundTrip(before);
    // The round trip ended with the redo, so the text is taken back once more to look at the
    // formats.
    doc->Undo(true);
    EXPECT_EQ(doc->Par(2)->Format[psAlignment], 0);
    EXPECT_EQ(doc->Par(3)->Format[psAlignment], 2);
}

TEST_F(InsDel, DeletingASectionBreakHoldsTheSectionUntilFreed) {
    SetText({"a", "b|", "c"});
    // The section that ends with the break. The document's last section comes after it in the
    // list.
    TSection* broken = doc->Sections[0];
    const Cardinal handle = broken->Handle();
    const TTextState before(*doc);
    // The span holds just the break, so "b" and "c" join and the text falls to the last section.
    TInsDelOperation* sub = Delete(1, 1, 2, 0);
    EXPECT_EQ(doc->Sections.Count(), 1);
    // The sub-operation keeps the removed section alive, because Undo has to return the same
    // object.
    EXPECT_EQ(sub->HeldSections.size(), 1u);
    EXPECT_EQ(Text(1), "bc");
    CheckStructure(*doc);
    // Undo puts the section back at the front of the list.
    ExpectRoundTrip(before);
    // The break is deleted again at this point, yet the handle still finds the held section.
    EXPECT_EQ(doc->Objects.Find(handle), broken);
    // Freeing the history while the section is out of the text frees it.
    doc->ClearUndo();
    EXPECT_EQ(doc->Sections.Count(), 1);
    // Looked up by handle because the section no longer exists and its pointer must not be used.
    EXPECT_EQ(doc->Objects.Find(handle), nullptr);
}

TEST_F(InsDel, DeletingABoldFirstCharacterLeavesTheRestPlain) {
    SetText({"abc"});
    InsertContentTag(doc->Par(0)->Content, 0, csBold, 1);
    // The bold tag takes 8 bytes and "a" one, so the end of bold goes in at 9, before "bc".
    InsertContentTag(doc->Par(0)->Content, 9, csBold, 0);
    doc->Par(0)->ResetLines();
    const TTextState before(*doc);
    Delete(0, 0, 0, 1);
    TCharFormat f;
    doc->GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(Text(0), "bc");
    // With "a" gone, no bold may be left over for the text that moved to the start.
    EXPECT_EQ(f[csBold], 0);
    ExpectRoundTrip(before);
    doc->Undo(true);
    doc->GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(f[csBold], 1);
    doc->GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(f[csBold], 0);
}

TEST_F(InsDel, DeletingFromTheMiddleOfAFormattedRunKeepsTheFollowingFormat) {
    // "a" plain, "bc" italic, "d" plain: deleting "ab" leaves "c" italic.
    SetText({"abcd"});
    InsertContentTag(doc->Par(0)->Content, 1, csItalic, 1);
    // One byte for "a", 8 for the tag and 2 for "bc" give 11, right before "d".
    InsertContentTag(doc->Par(0)->Content, 11, csItalic, 0);
    doc->Par(0)->ResetLines();
    const TTextState before(*doc);
    Delete(0, 0, 0, 2);
    TCharFormat f;
    doc->GetCharFormatAtPos(0, 0, f);
    // The tag that turned italic on lay inside the deleted span, so its effect has to be kept for
    // "c".
    EXPECT_EQ(f[csItalic], 1);
    doc->GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(f[csItalic], 0);
    ExpectRoundTrip(before);
}

TEST_F(InsDel, InsertingParagraphsIntoAStreamWithTrailingPart) {
    SetText({"abc"});
    doc->Par(0)->Format[psAlignment] = 1;
    const TTextState before(*doc);
    RunOperation(*doc, 0, [&] {
        TMemory s;
        s.AppendString("X");
        AppendContentTag(s, tcSpecialChar, ccParEnd);
        // In an inserted stream a paragraph consists of its text, the end tag and this byte. A
        // format block may follow and belongs to the paragraph just ended.
        s.AppendByte(StreamParEnd);
        TParFormat centred = DefaultParFormat;
        centred[psAlignment] = 2;
        s.AppendByte(StreamParFormat);
        // The format is stored as the raw bytes of the structure.
        s.AppendData(&centred, sizeof centred);
        s.AppendString("Y");
        AppendContentTag(s, tcSpecialChar, ccParEnd);
        s.AppendByte(StreamParEnd);
        s.AppendString("Z");
        doc->UpdateTypingFormat(At(0, 1), true);
        // The 2 is the number of paragraph ends in the stream; "Z" after them is the open part
        // that joins the text behind the caret.
        doc->InsertContent(s, At(0, 1), 2, stMain, TDoc::icSelectInserted);
    });
    ASSERT_EQ(doc->ParCount(), 3);
    EXPECT_EQ(Text(0), "aX");
    EXPECT_EQ(Text(1), "Y");
    EXPECT_EQ(Text(2), "Zbc");
    EXPECT_EQ(doc->Par(0)->Format[psAlignment], 2);
    // No 0x1E after "Y": it takes the format of the paragraph before it.
    EXPECT_EQ(doc->Par(1)->Format[psAlignment], 2);
    // The last part keeps the format of the paragraph inserted into.
    EXPECT_EQ(doc->Par(2)->Format[psAlignment], 1);
    EXPECT_EQ(doc->GetPostActions().CaretTarget.Par, 2);
    // The caret stands after "Z", between the inserted text and "bc".
    EXPECT_EQ(doc->GetPostActions().CaretTarget.Offset, 1);
    CheckStructure(*doc);
    ExpectRoundTrip(before);
}

// The code arrays of all paragraphs.
std::vector<std::string> AllCodes(const TDoc& doc) {
    std::vector<std::string> out;
    for (Integer i = 0; i < doc.ParCount(); ++i) out.push_back(Codes(doc.Par(i)));
    return out;
}

// Random typing and deleting, checking the invariants and the text against
// a plain model after every step; undoing everything gives the first text
// back and redoing everything the last.
TEST_F(InsDel, RandomEditsKeepTheModelConsistent) {
    SetText({"one", "two|", "three", "four|", "five"});
    // "hre" of "three" is bold.
    InsertContentTag(doc->Par(2)->Content, 1, csBold, 1);
    // The tag at 1 takes 8 bytes and "hre" three, so bold ends at 12.
    InsertContentTag(doc->Par(2)->Content, 12, csBold, 0);
    doc->Par(2)->ResetLines();
    const TTextState first(*doc);
    std::vector<std::string> model = AllCodes(*doc);
    // The fixed seed gives the same edits on each run, so a failing step can be repeated.
    std::mt19937 random(20261216);
    const std::string pieces[] = {"a", "bc", "d\re", "\r", "f\rg\rh", "\t", "xyz"};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const Integer count = doc->StoryCounts[stMain];
        const Integer par = Integer(random() % uint32_t(count));
        const Integer len = doc->Par(par)->Codes.Size();
        if (random() % 2 == 0) {
            const std::string& piece = pieces[random() % std::size(pieces)];
            // The length includes the end code, so the largest offset is right before it and
            // typing never lands behind a paragraph end.
            const Integer offset = Integer(random() % uint32_t(len));
            Type(piece, par, offset);
            std::string& at = model[size_t(par)];
            const std::string tail = at.substr(size_t(offset));
            at.resize(size_t(offset));
            // The model splits the typed piece at its carriage returns, so "d\re" yields "d" with
            // an end code and "e".
            std::vector<std::string> made{""};
            for (char c : piece) {
                if (c == '\r') {
                    made.back() += char(ccParEnd);
                    made.emplace_back();
                } else {
                    made.back() += c;
                }
            }
            // The first part gets the text before the caret and the last part the rest, which
            // still has the old end code. Together they replace the one paragraph.
            made.front() = at + made.front();
            made.back() += tail;
            model.erase(model.begin() + par);
            model.insert(model.begin() + par, made.begin(), made.end());
        } else {
            // Never the last paragraph end, nor a span ending past it.
            const Integer endPar = std::min<Integer>(count - 1, par + Integer(random() % 3));
            const Integer endLen = doc->Par(endPar)->Codes.Size();
            Integer start = Integer(random() % uint32_t(len));
            Integer end = Integer(random() % uint32_t(endLen));
            // Within one paragraph the ends must be in order; across paragraphs any two offsets
            // are valid.
            if (endPar == par && end < start) std::swap(start, end);
            // An empty span is not an edit. Such steps add no history entry, which is why the
            // count after the loop is checked against 250 and not 300.
            if (endPar == par && end == start) continue;
            Delete(par, start, endPar, end);
            // Joins the head of the first paragraph with the tail of the last, then drops the
            // paragraphs from par + 1 to endPar.
            model[size_t(par)] = model[size_t(par)].substr(0, size_t(start)) + model[size_t(endPar)].substr(size_t(end));
            model.erase(model.begin() + par + 1, model.begin() + endPar + 1);
        }
        ASSERT_EQ(AllCodes(*doc), model);
        CheckStructure(*doc);
        // A failed ASSERT in CheckStructure leaves just that function, so the loop has to be
        // stopped here.
        if (HasFatalFailure()) return;
    }
    // Every step is one history entry.
    EXPECT_GT(doc->UndoHistory.Count(), 250);
    const TTextState last(*doc);
    doc->UndoAll();
    EXPECT_TRUE(TTextState(*doc) == first);
    CheckStructure(*doc);
    doc->RedoAll();
    EXPECT_TRUE(TTextState(*doc) == last);
    CheckStructure(*doc);
}

}  // namespace

namespace {

// UTF-16 insertion with the test fonts (Liberation and DejaVu).
class InsDelFonts : public InsDel {
protected:
    void SetUp() override {
        InsDel::SetUp();
        // Points the global manager at the fixture's fonts; TearDown clears it again while fonts_
        // still exists.
        FontManager = &fonts_;
    }
    void TearDown() override {
        FontManager = nullptr;
        InsDel::TearDown();
    }
    void TypeWide(const std::u16string& text, Integer par, Integer offset) {
        RunOperation(*doc, 0, [&] {
            doc->UpdateTypingFormat(At(par, offset), true);
            TMemory m;
            m.AppendWideString(text);
            // The flag makes the buffer count as UTF-16 units instead of single bytes.
            doc->InsertPlainText(m, At(par, offset), TDoc::iptWideText);
        });
    }
    TFontManager fonts_{ANSI_CHARSET};
};

TEST_F(InsDelFonts, FindsAFontForEachCharacter) {
    SetText({"ab"});
    struct TCase {
        WideChar Ch;
        const char* Font;
    };
    const TCase cases[] = {
        {u'A', "Times New Roman"},
        {u'\u2654', "Arial Unicode MS"},  // the test set has it only in DejaVu Sans, its stand-in
        {u'\uA000', ""},  // no font covers it
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Font);
        // An empty name means that no font was found.
        EXPECT_EQ(doc->FindFontForChar(c.Ch, DefaultCharFormat), c.Font);
    }
}

TEST_F(InsDelFonts, WideTextTakesSpecialCodesAndFallbackFonts) {
    SetText({"ab"});
    const TTextState before(*doc);
    TypeWide(u"x\u2013\u2654\uA000y", 0, 1);
    // Each wide character takes one code: the dash has its own, 0x0E, while the king and the
    // character without a font both show as 0x11.
    EXPECT_EQ(Text(0), std::string("ax\x0E\x11\x11yb"));
    TCharFormat king;
    doc->GetCharFormatAtPos(0, 3, king);
    EXPECT_EQ(fonts_.Entry(king[csFont]).GetName(fonts_.Families()), "Arial Unicode MS");
    TCharFormat after;
    // Offset 6 is "b" behind the insertion; the fallback font must not run on into it.
    doc->GetCharFormatAtPos(0, 6, after);
    EXPECT_EQ(after[csFont], DefaultCharFormat[csFont]);
    CheckStructure(*doc);
    ExpectRoundTrip(before);
}

}  // namespace

namespace {

// Typing inside a hyperlink whose text is its address changes the address;
// a link with other text keeps it.
TEST_F(InsDel, TypingInsideAHyperlinkFollowsItsOwnAddress) {
    struct TCase {
        const char* Text;
        const char16_t* Instruction;
        const char16_t* After;
    };
    const TCase cases[] = {
        {"a.com", u"HYPERLINK \"a.com\"", u"HYPERLINK \"a.Xcom\""},
        {"a.com", u"HYPERLINK \"b.org\"", u"HYPERLINK \"b.org\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The "x" and "y" stay outside the link, so offset 3 lies inside it, after "a.".
        SetText({std::string("x") + c.Text + "y"});
        auto owned = std::make_unique<TField>(fkField, ftHYPERLINK);
        owned->Instruction = c.Instruction;
        TField* link = doc->AddField(std::move(owned));
        TPar* par = doc->Par(0);
        InsertContentTag(par->Content, 1, tcOpenObject, link->Handle());
        // The open tag at 1 ends at 9, and the address takes 5 more bytes.
        InsertContentTag(par->Content, 9 + 5, tcCloseObject, link->Handle());
        par->ResetLines();
        doc->SetFlag(sfFieldIndexStale, true);
        Type("X", 0, 3);
        EXPECT_EQ(Text(0), "xa.Xcomy");
        EXPECT_EQ(link->Instruction, c.After);
        doc->Undo(true);
        // The address is restored together with the text, so its change belongs to the same
        // operation.
        EXPECT_EQ(link->Instruction, c.Instruction);
    }
}

}  // namespace
