// What a paste brings along from the copied document besides its text:
// the texts of its footnotes (in the order of their marks among the notes
// already there), its lists (numbered after the paste, joining a matching
// list next to them), its section breaks with their sections and the
// sections' headers, and the styles carrying lists. The copy is made from
// a document of its own and pasted through the paste operation the paste
// command runs; one undo gives back the document as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/paste/PasteData.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "tests/document/structure/PagedDocSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

using namespace qrv::test;

namespace {

// A footnote in the first paragraph, a numbered list of two items, and a
// section of two columns with a header of its own ended by a section
// break.
const char* const CopiedRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
    "{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
    "\\sectd\\cols2{\\header\\pard\\plain copied header\\par}"
    "\\pard\\plain noted{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} copied note\\par} text\\par"
    "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 alpha\\par"
    "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 beta\\sect"
    "\\sectd\\pard\\plain after\\par}";

class PasteStories : public PagedDoc {
protected:
    void SetUp() override {
        PagedDoc::SetUp();
        saved_ = Options;
        Options.Edit.Flags &= ~0x20;  // no smart spacing
    }
    void TearDown() override {
        Options = saved_;
        if (source_) {
            source_->FreePages();
            source_.reset();
        }
        PagedDoc::TearDown();
    }

    // Reads the RTF into a document of its own and copies all its text.
    void Copy(const std::string& rtf) {
        source_ = std::make_unique<TDoc>(false);
        ASSERT_TRUE(LoadScratchBytes(*source_, rtf, fiRtf));
        const Integer last = source_->StoryCounts[stMain] - 1;
        source_->Select(0, 0, last, source_->GetParLength(last), 0);
        ASSERT_TRUE(GetClipboardManager().CopySelection(*source_));
    }
    void Paste(Integer par, Integer offset) {
        PutCaret(par, offset);
        TPasteData data;
        data.CommandId = pmPaste;
        data.Source = psClipboard;
        doc->PerformOperation(otPaste, {&data});
    }
    void InsertFootnote(Integer par, Integer offset, const std::string& text) {
        PutCaret(par, offset);
        TInsertNote_Options options;
        options.Story = stFootnotes;
        doc->PerformOperation(otInsertNote, {&options});
        TMemory bytes;
        bytes.AppendString(text);
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&bytes, &flags});
    }
    // The text of each footnote after its own mark and blank.
    std::vector<std::string> NoteTexts() {
        std::vector<std::string> out;
        for (const std::string& t : Texts(stFootnotes)) {
            const std::size_t blank = t.find(' ');
            out.push_back(blank == std::string::npos ? t : t.substr(blank + 1));
        }
        return out;
    }
    std::string Label(Integer par) const { return WideToUtf8(doc->Par(par)->GetListLabelText()); }
    // Everything that a save keeps, and the stories apart.
    struct TState {
        std::string Rtf;
        std::vector<std::vector<std::string>> Stories;
        Integer Sections = 0;
        Integer Styles = 0;
        bool operator==(const TState&) const = default;
    };
    TState State() {
        TState state;
        state.Rtf = WriteRtfToMemory(*doc);
        for (Integer story = stMain; story < StoryCount; ++story) state.Stories.push_back(Texts(story));
        state.Sections = doc->Sections.Count();
        state.Styles = doc->Styles->Count();
        return state;
    }

    std::unique_ptr<TDoc> source_;

private:
    TOptions saved_;
};

TEST_F(PasteStories, NotesListsAndSectionsComeAlongAndOneUndoTakesThemBack) {
    Add("start here");
    Add("zeta end");
    InsertFootnote(1, 4, "own note");
    InsertFootnote(0, 2, "early note");
    doc->ClearUndo();
    const TState before = State();
    Copy(CopiedRtf);

    // Between the two notes (behind the first one's mark).
    Paste(0, 7);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"start noted text", "alpha", "beta", "after", "here", "zeta end"}));
    // The copied note's text stands between the texts of the notes before
    // and after it.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"early note", "copied note", "own note"}));
    Layout();
    EXPECT_EQ(Label(1), "1. ");
    EXPECT_EQ(Label(2), "2. ");
    EXPECT_EQ(doc->Par(1)->Format[psList], doc->Par(2)->Format[psList]);
    // The section break keeps its section: two columns and its header.
    ASSERT_EQ(doc->Sections.Count(), 2);
    EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 2);
    EXPECT_EQ(doc->Sections[0]->LastPar, 2);
    const TField* header = doc->Sections[0]->HeaderFooters[hfOddHeader];
    ASSERT_NE(header, nullptr);
    Integer first = 0, last = 0;
    ASSERT_TRUE(doc->GetHeaderFooterSpan(header, first, last));
    EXPECT_EQ(Text(first), "copied header");
    EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfOddHeader], nullptr);

    doc->Undo(true);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(State(), before);
    doc->Redo();
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"early note", "copied note", "own note"}));
    EXPECT_EQ(doc->Sections.Count(), 2);
}

TEST_F(PasteStories, ACopiedListItemContinuesTheListItJoins) {
    Copy("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
         "{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 one\\par"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 two\\par\\pard\\plain}");
    Add("top");
    Add("end");
    Paste(1, 0);
    Copy("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
         "{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 three\\par\\pard\\plain}");
    const Integer lists = doc->Lists.Count();
    Paste(3, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"top", "one", "two", "three", "end"}));
    Layout();
    EXPECT_EQ(Label(1), "1. ");
    EXPECT_EQ(Label(2), "2. ");
    EXPECT_EQ(Label(3), "3. ");
    EXPECT_EQ(doc->Par(3)->Format[psList], doc->Par(1)->Format[psList]);
    // The copied list is not left among the lists in use.
    std::vector<Integer> used;
    for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p)
        if (doc->Par(p)->Format[psList] != 0) used.push_back(doc->Par(p)->Format[psList]);
    EXPECT_EQ(std::count(used.begin(), used.end(), used.front()), Integer(used.size()));
    EXPECT_GE(doc->Lists.Count(), lists);
}

// A paste that brings notes along puts their bodies before the header
// story; undone after the pages were laid out, the header is found again
// in its new place (the layout read its old one and failed).
TEST_F(PasteStories, APasteWithANoteUndoneAfterLayoutKeepsTheHeaderInPlace) {
    doc = std::make_unique<TDoc>(false);
    ASSERT_TRUE(LoadScratchBytes(*doc,
                                 "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
                                 "{\\header\\pard\\plain header words\\par}"
                                 "\\pard\\plain noted{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} a note\\par}\\par"
                                 "\\pard\\plain last\\par}",
                                 fiRtf));
    doc->Select(0, 0, 0, doc->GetParLength(0) - 1, 0);
    ASSERT_TRUE(GetClipboardManager().CopySelection(*doc));
    Paste(1, 4);
    Layout();
    const TState pasted = State();
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"a note", "a note"}));
    doc->Undo(true);
    Layout();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"noted", "last"}));
    EXPECT_EQ(Texts(stHeadersFooters), (std::vector<std::string>{"header words"}));
    doc->Redo();
    Layout();
    EXPECT_EQ(State(), pasted);
}

}  // namespace
