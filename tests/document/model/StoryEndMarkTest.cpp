// A story ends with a paragraph mark after every operation: typing,
// pasting, dropping and moving paragraphs at the end of the document, or
// past a story's last mark, put the text before that mark (past another
// paragraph's mark, at the start of the next paragraph); one undo gives
// back the document as it was and a redo the result again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// The places where a paragraph may end.
bool IsParEnd(Byte code) { return code == ccParEnd || code == ccCellEnd || code == ccRowEnd || code == ccSectionBreak; }

// Every paragraph ends with its mark and holds no other; every story's
// paragraphs are there. Empty when sound, else what is wrong.
std::string Unsound(const TDoc& doc) {
    Integer total = 0;
    for (Integer n : doc.StoryCounts) total += n;
    if (total != doc.ParCount()) return "the stories count " + std::to_string(total) + " paragraphs";
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        const std::string codes = CodesOf(doc, p);
        if (codes.empty() || !IsParEnd(static_cast<Byte>(codes.back())))
            return "paragraph " + std::to_string(p) + " has no mark at its end";
        for (std::size_t i = 0; i + 1 < codes.size(); ++i)
            if (static_cast<Byte>(codes[i]) == ccParEnd) return "paragraph " + std::to_string(p) + " holds a mark";
    }
    return std::string();
}

class StoryEndMark : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Options;
        Options.Edit.Flags |= 0x20;  // smart cut and paste, as the program starts
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override { Options = saved; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->ParCount(); ++i) {
            std::string codes = CodesOf(*doc, i);
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    void CaretAt(Integer par, Integer offset) {
        doc->Deselect(0);
        MakeDocPosition(par, offset, doc->Caret);
    }
    void Type(const std::string& text) {
        TMemory bytes;
        bytes.AppendString(text);
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&bytes, &flags});
    }
    void PasteRtf(const std::string& rtf) {
        TMemory bytes;
        bytes.AppendString(rtf);
        TPasteData data;
        data.Source = psRtfMemory;
        data.RtfData = &bytes;
        doc->PerformOperation(otPaste, {&data});
    }
    // The range dragged to (par, offset) with the flags the window gives a
    // drop of whole words.
    void Drop(Integer sp, Integer so, Integer ep, Integer eo, Integer dp, Integer dOffset, bool move) {
        TCompoundFragment* ranges = AcquireCompoundFragment();
        ranges->SetSingleRange(sp, so, ep, eo);
        TDocPosition start{}, end{}, drop{};
        MakeDocPosition(sp, so, start);
        MakeDocPosition(ep, eo, end);
        MakeDocPosition(dp, dOffset, drop);
        Word flags = static_cast<Word>(130 | mfSmartSpacing | (move ? mfMove : 0));
        doc->PerformOperation(otMoveOrCopyFragment, {ranges, &start, &end, &drop, &flags});
        ReleaseCompoundFragment(ranges);
    }
    void MoveParagraphs(Integer direction) { doc->PerformOperation(otMoveParagraphs, {&direction}); }

    std::unique_ptr<TDoc> doc;
    TOptions saved;
};

TEST_F(StoryEndMark, OperationsAtTheEndOfAStoryKeepItsLastMark) {
    const std::vector<std::string> line{"alpha beta gamma"};
    const std::vector<std::string> two{"alpha", "beta"};
    struct TCase {
        const char* Name;
        std::vector<std::string> Main, Notes;
        std::function<void()> Do;
        std::vector<std::string> After;
    } cases[] = {
        {"typing after the last mark", line, {}, [this] { CaretAt(0, 17); Type("x"); },
         {"alpha beta gammax"}},
        {"typing a line end after the last mark", line, {}, [this] { CaretAt(0, 17); Type("x\ry"); },
         {"alpha beta gammax", "y"}},
        {"typing after the mark of a paragraph before the last", two, {},
         [this] { CaretAt(0, 6); Type("x"); }, {"alpha", "xbeta"}},
        {"typing after the last mark of the notes", {"main"}, {"note"},
         [this] { CaretAt(1, 5); Type("x"); }, {"main", "notex"}},
        {"pasting a word after the last mark", line, {},
         [this] { CaretAt(0, 17); PasteRtf("{\\rtf1\\ansi delta}"); }, {"alpha beta gamma delta"}},
        {"pasting two paragraphs after the last mark", line, {},
         [this] { CaretAt(0, 17); PasteRtf("{\\rtf1\\ansi one\\par two}"); },
         {"alpha beta gamma one", "two"}},
        {"a word moved to the line end", line, {}, [this] { Drop(0, 0, 0, 5, 0, 16, true); },
         {"beta gamma alpha"}},
        {"a word moved after the last mark", line, {}, [this] { Drop(0, 0, 0, 5, 0, 17, true); },
         {"beta gamma alpha"}},
        {"a word and its blank moved to the line end", line, {},
         [this] { Drop(0, 0, 0, 6, 0, 16, true); }, {"beta gamma alpha"}},
        {"a word moved before the last word", line, {}, [this] { Drop(0, 0, 0, 5, 0, 11, true); },
         {"beta alpha gamma"}},
        {"a word moved to the end of the next paragraph", two, {},
         [this] { Drop(0, 0, 0, 5, 1, 5, true); }, {"", "beta alpha"}},
        {"a word copied after the last mark", line, {}, [this] { Drop(0, 6, 0, 10, 0, 17, false); },
         {"alpha beta gamma beta"}},
        {"the first paragraph moved below the last", two, {}, [this] {
             CaretAt(0, 2);
             MoveParagraphs(1);
         },
         {"beta", "alpha"}},
        {"the last paragraph moved above the first", two, {}, [this] {
             CaretAt(1, 4);
             MoveParagraphs(-1);
         },
         {"beta", "alpha"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, c.Main, c.Notes);
        const std::vector<std::string> before = Texts();
        c.Do();
        EXPECT_EQ(Texts(), c.After);
        EXPECT_EQ(Unsound(*doc), "");
        doc->Undo(true);
        EXPECT_EQ(Texts(), before);
        EXPECT_EQ(Unsound(*doc), "");
        doc->Redo();
        EXPECT_EQ(Texts(), c.After);
        EXPECT_EQ(Unsound(*doc), "");
    }
}

TEST_F(StoryEndMark, TheInsertionPointIsNeverPastAMark) {
    SetStoryText(*doc, {"ab", "cd"}, {"note"});
    struct TCase {
        Integer Par, Offset, WantPar, WantOffset;
    } cases[] = {
        {0, 1, 0, 1},  // inside a paragraph: itself
        {0, 2, 0, 2},  // before a mark
        {0, 3, 1, 0},  // past a mark: the next paragraph's start
        {1, 3, 1, 2},  // past the main text's last mark: before it
        {1, 9, 1, 2},
        {2, 5, 2, 4},  // past the notes' last mark
        {3, 0, 3, 0},  // past the last paragraph, where paragraphs are appended
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Par) + ":" + std::to_string(c.Offset));
        TDocPosition at{};
        MakeDocPosition(c.Par, c.Offset, at);
        const TDocPosition got = doc->InsertionPoint(at);
        EXPECT_EQ(got.Par, c.WantPar);
        EXPECT_EQ(got.Offset, c.WantOffset);
    }
}

}  // namespace
