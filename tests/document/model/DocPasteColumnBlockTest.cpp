// Column blocks through the clipboard: a block copied one range a line
// offers "Column Block" and carries every line (an empty one too) in its
// RTF; pasted, each line goes under the one before at the caret's place,
// paragraph ends are added when the story or the cell has too few lines,
// and one undo takes it all back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"
#include "panels/ClipboardManager.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Offered next to RTF or plain text, this form makes the paste put the lines under one another
// instead of inserting them as running text.
constexpr const char* MimeColumnBlock = "application/x-qrv-column-block";

class PasteColumnBlock : public ::testing::Test {
protected:
    // The lines' places need the fonts measured.
    void SetUp() override {
        InitDocumentUnit();
        CreateSharedManagers();
        // Options is global, so it is copied before the bit is cleared and put back in TearDown;
        // otherwise the change would reach later tests.
        saved = Options;
        Options.Edit.Flags &= ~0x20;
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the document goes first, while the shared
        // managers it was made with still exist.
        doc.reset();
        Options = saved;
        FreeSharedManagers();
        FinalizeDocumentUnit();
    }

    // Takes the document as a parameter because the tests also read scratch and target documents,
    // not just the fixture's own.
    std::vector<std::string> Texts(const TDoc& d) const {
        std::vector<std::string> out;
        for (Integer i = 0; i < d.StoryCounts[stMain]; ++i) {
            std::string codes = CodesOf(d, i);
            codes.pop_back();
            out.push_back(codes);
        }
        return out;
    }
    void CaretAt(TDoc& d, Integer par, Integer offset) {
        d.Select(par, offset, par, offset, 0);
        MakeDocPosition(par, offset, d.Caret);
    }
    // The paste data keeps its defaults, so the source is the system clipboard and no particular
    // mode is asked for.
    void Paste(TDoc& d) {
        TPasteData data;
        d.PerformOperation(otPaste, {&data});
    }
    // A block of one range a line, as the document window makes it.
    void SelectBlock(TDoc& d, const std::vector<std::pair<Integer, Integer>>& columns) {
        // Entry i covers paragraph i, so a block starts at the document's first paragraph. Equal
        // columns such as 1 and 1 give an empty range, which still counts as a line. The column
        // block flag is set on the selection after Assign, since the block built here does not
        // have it.
        TCompoundFragment block;
        block.SetCount(static_cast<Integer>(columns.size()));
        for (size_t i = 0; i < columns.size(); ++i)
            MakeDocRange(Integer(i), columns[i].first, Integer(i), columns[i].second, *block.GetItem(Integer(i)));
        d.Selection->Assign(block);
        d.Selection->ColumnBlock = true;
    }

    std::unique_ptr<TDoc> doc;
    TOptions saved;
};

TEST_F(PasteColumnBlock, LinesGoUnderEachOtherAtTheCaretsPlace) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        Integer Par, Offset;
        AnsiString Rtf;
        std::vector<std::string> After;
    };
    // With the caret at offset 2, "XX" goes between "ab" and "cdef" in both lines. An added
    // paragraph gets no padding, so "ZZ" starts at its beginning, and the closing \par makes no
    // fourth line. In the last case offset 5 is past "ab", so "Y" goes to its end.
    const std::vector<TCase> cases = {
        {"as many lines as the block", {"abcdef", "abcdef"}, 0, 2, "{\\rtf1\\ansi XX\\par YY}",
         {"abXXcdef", "abYYcdef"}},
        {"the story runs out: paragraphs are added", {"abcdef", "abcdef"}, 0, 2,
         "{\\rtf1\\ansi XX\\par YY\\par ZZ\\par}", {"abXXcdef", "abYYcdef", "ZZ"}},
        {"from the second line on", {"top", "abcdef", "abcdef"}, 1, 4, "{\\rtf1\\ansi 1\\par 2}",
         {"top", "abcd1ef", "abcd2ef"}},
        {"an empty line of the block leaves its line alone", {"abc", "abc", "abc"}, 0, 1,
         "{\\rtf1\\ansi X\\par\\par Z}", {"aXbc", "abc", "aZbc"}},
        {"past a short line's end the line's end", {"abcdef", "ab"}, 0, 5, "{\\rtf1\\ansi X\\par Y}",
         {"abcdeXf", "abY"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, c.Before);
        // Empties the undo list, so the Undo below can only concern the paste.
        doc->ClearUndo();
        CaretAt(*doc, c.Par, c.Offset);
        WriteSystemClipboard({{MimeRtf, c.Rtf}, {MimeColumnBlock, "1"}});
        Paste(*doc);
        EXPECT_EQ(Texts(*doc), c.After);
        doc->Undo(true);
        // Compares the number of paragraphs too, so paragraphs added by the paste have to be gone
        // after this one step.
        EXPECT_EQ(Texts(*doc), c.Before);
    }
}

TEST_F(PasteColumnBlock, PlainTextOfABlockGoesInLineUnderLine) {
    SetStoryText(*doc, {"abcdef", "abcdef"});
    CaretAt(*doc, 0, 3);
    // Without RTF the lines come from splitting the text at its line ends: "1" goes to offset 3 of
    // the first paragraph and "2" to the same offset of the second.
    WriteSystemClipboard({{MimeText, "1\r\n2"}, {MimeColumnBlock, "1"}});
    Paste(*doc);
    EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"abc1def", "abc2def"}));
}

TEST_F(PasteColumnBlock, ACopiedBlockOffersItsFormAndPastesBackAsABlock) {
    SetStoryText(*doc, {"abcdef", "ghijkl", "mnopqr"});
    // Picks "bc" from the first line, nothing from the second and "no" from the third. As UTF-16
    // with two line ends that is eight units, the 16 bytes compared below.
    SelectBlock(*doc, {{1, 3}, {1, 1}, {1, 3}});
    TClipboardManager& clipboard = GetClipboardManager();
    ASSERT_TRUE(clipboard.CopySelection(*doc));
    EXPECT_TRUE(clipboard.HasFormat(cfColumnBlock));
    EXPECT_TRUE(clipboard.HasFormat(cfNonWholeWords));
    // Every line, the empty one too, is a line of the text and of the RTF.
    EXPECT_EQ(clipboard.GetFormatData(cfUnicodeText), AnsiString(reinterpret_cast<const char*>(u"bc\r\n\r\nno"), 16));
    // Loading the RTF into a scratch document shows how many paragraphs it really holds, without
    // relying on how the RTF is written.
    TDoc other(false);
    ASSERT_TRUE(LoadScratchBytes(other, clipboard.GetFormatData(cfRtf), fiRtf));
    EXPECT_EQ(Texts(other), (std::vector<std::string>{"bc", "", "no"}));

    TDoc target(false);
    SetStoryText(target, {"123456", "123456"});
    // Offset 4 puts "bc" between "1234" and "56". The empty line leaves the second paragraph
    // alone, and the third has no paragraph to go to, so one is added.
    CaretAt(target, 0, 4);
    Paste(target);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"1234bc56", "123456", "no"}));
}

TEST_F(PasteColumnBlock, InACellTheCellGetsTheLines) {
    SetStoryText(*doc, {"after"});
    doc->Select(0, 0, 0, 0, 0);
    Integer rows = 2, columns = 2;
    doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
    const std::vector<TTableRowSpan> spans = GetTableRowSpans(*doc, 0);
    ASSERT_EQ(spans.size(), 2u);
    const Integer cell = spans[0].Cells[0].First;
    CaretAt(*doc, cell, 0);
    WriteSystemClipboard({{MimeRtf, "{\\rtf1\\ansi A\\par B}"}, {MimeColumnBlock, "1"}});
    Paste(*doc);
    // The spans are read again because the paste adds a paragraph to the first cell, which shifts
    // the indices of the cells behind it.
    const std::vector<TTableRowSpan> after = GetTableRowSpans(*doc, 0);
    ASSERT_EQ(after.size(), 2u);
    // Both lines in the first cell, the cell beside it untouched.
    EXPECT_EQ(after[0].Cells[0].Last - after[0].Cells[0].First, 1);
    EXPECT_EQ(CodesOf(*doc, after[0].Cells[0].First).substr(0, 1), "A");
    EXPECT_EQ(CodesOf(*doc, after[0].Cells[0].Last).substr(0, 1), "B");
    // One code is the cell's end alone, so the neighbour is still empty.
    EXPECT_EQ(CodesOf(*doc, after[0].Cells[1].First).size(), 1u);
}

}  // namespace
