// Footnotes and endnotes: inserting them at the caret or over a selection,
// their order in the note stories, their numbers by the section's note
// settings once laid out, custom marks, converting one kind into the
// other, and undo.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/Page.h"
#include "document/layout/lines/Line.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "document/model/paste/PasteData.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/structure/PagedDocSupport.h"

using namespace qrv::test;

namespace {

constexpr Integer FootnoteText = 29;
constexpr Integer EndnoteText = 43;

class Notes : public PagedDoc {
protected:
    void Insert(Integer par, Integer offset, Byte story = stFootnotes, const std::u16string& mark = u"") {
        PutCaret(par, offset);
        TInsertNote_Options options;
        options.Story = story;
        options.CustomMark = mark;
        doc->PerformOperation(otInsertNote, {&options});
    }
    // The reference marks of the main text in text order.
    std::vector<TField*> References() {
        doc->UpdateFieldIndex();
        std::vector<TField*> out;
        for (TField* f : doc->ObjectList)
            if (f->Kind == fkNoteReference) out.push_back(f);
        return out;
    }
    std::vector<std::string> MarkTexts() {
        doc->ResetPagination();
        doc->PaginateAll();
        std::vector<std::string> out;
        for (TField* f : References()) out.push_back(f->MarkText);
        return out;
    }
    // The text of each note of the story after its own mark and blank.
    std::vector<std::string> NoteTexts(Integer story) {
        std::vector<std::string> out;
        for (const std::string& t : Texts(story)) {
            const std::size_t blank = t.find(' ');
            out.push_back(blank == std::string::npos ? t : t.substr(blank + 1));
        }
        return out;
    }
    void TypeText(const std::string& text) {
        TMemory bytes;
        bytes.AppendString(text);
        Word flags = 0;
        doc->PerformOperation(otInsertTypedText, {&bytes, &flags});
    }
};

TEST_F(Notes, InsertedNotesFollowTheirMarksAndAreNumbered) {
    Add("first sentence");
    Add("second sentence");
    Layout();
    Insert(1, 6);
    // The caret stands behind the note's mark and blank.
    const Integer note = doc->GetStoryFirstPar(stFootnotes);
    EXPECT_EQ(doc->Caret.Par, note);
    EXPECT_EQ(doc->Caret.Offset, 2);
    EXPECT_EQ(StyleId(note), FootnoteText);
    TypeText("later");
    Insert(0, 5);
    TypeText("earlier");
    EXPECT_EQ(NoteTexts(stFootnotes), (std::vector<std::string>{"earlier", "later"}));
    EXPECT_EQ(MarkTexts(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(doc->StoryCounts[stMain], 2);

    // The numbers follow the section's note settings.
    doc->Sections[0]->Footnotes.NumberFormat = 2;
    EXPECT_EQ(MarkTexts(), (std::vector<std::string>{"i", "ii"}));
    doc->Sections[0]->Footnotes.NumberFormat = 0;
    doc->Sections[0]->Footnotes.StartNumber = 5;
    EXPECT_EQ(MarkTexts(), (std::vector<std::string>{"5", "6"}));

    // Each insertion and its typing undo back to the plain text.
    while (doc->CanUndo()) doc->Undo(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first sentence", "second sentence"}));
    EXPECT_EQ(doc->StoryCounts[stFootnotes], 0);
    EXPECT_TRUE(References().empty());
}

// A footnote inserted into a laid-out page stands at the foot of that page
// at once, with what is typed into it, also where the document has headers
// and footers (they were made by opening the header for editing): there the
// note was laid out only when the document was opened again, its mark read
// "?" and its text was typed unseen.
TEST_F(Notes, ANoteInsertedIntoALaidOutPageShowsAtItsFootAtOnce) {
    for (const bool headers : {false, true}) {
        SCOPED_TRACE(headers ? "with headers and footers" : "without headers and footers");
        if (headers) {
            TearDown();
            SetUp();
        }
        Add("first sentence");
        Add("second sentence");
        Layout();
        if (headers) {
            doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
            doc->ToggleHeaderFooterEditing(nullptr, 0, nullptr);
            ASSERT_GT(doc->StoryCounts[stHeadersFooters], 0);
        }
        Insert(1, 6);
        const Integer note = doc->GetStoryFirstPar(stFootnotes);
        const auto onFirstPage = [&] {
            const TPar* par = doc->Par(note);
            const TLine* line = par->Lines && par->Lines->Count() > 0 ? par->Lines->First() : nullptr;
            return line != nullptr && line->Box != nullptr && doc->Pages.Count() > 0 &&
                   line->Box->Page == doc->Pages[0];
        };
        EXPECT_TRUE(onFirstPage()) << "the note is not on the page";
        const std::vector<TField*> references = References();
        ASSERT_EQ(references.size(), 1u);
        EXPECT_EQ(references[0]->MarkText, "1");
        TypeText("typed");
        EXPECT_TRUE(onFirstPage()) << "the note left the page as it was typed into";
    }
}

// A note's mark, its blank and the text typed after them are in the
// language typed at its reference, as the rest of the text. (They were in
// no language, which no spellchecker serves: a new document's note showed
// the "no spellchecker" marks and raised the wrong-language question.)
TEST_F(Notes, ANoteIsInTheLanguageTypedAtItsReference) {
    Add("first sentence");
    Layout();
    const Word language = doc->GetLanguageAt(0, 3);
    ASSERT_NE(language, 0);
    for (const Byte story : {stFootnotes, stEndnotes}) {
        Insert(0, 5, story);
        TypeText("word");
        const Integer note = doc->GetStoryFirstPar(story);
        for (Integer offset = 0; offset + 1 < doc->GetParLength(note); ++offset)
            EXPECT_EQ(doc->GetLanguageAt(note, offset + 1), language) << "story " << int(story) << ", offset " << offset;
    }
}

// Each note's body ends before its own last paragraph mark, also where the
// next note of the story follows it.
TEST_F(Notes, ThePlaceBeforeEachNotesLastMarkIsItsEnd) {
    Add("first sentence");
    Layout();
    Insert(0, 14);
    TypeText("second");
    Insert(0, 5);
    TypeText("first");
    const Integer first = doc->GetStoryFirstPar(stFootnotes);
    const Integer second = doc->GetStoryLastPar(stFootnotes);
    ASSERT_EQ(second, first + 1);
    struct Case {
        const char* where;
        Integer par;
        Integer offset;
        bool end;
    };
    const Integer firstEnd = doc->GetParLength(first) - 1;
    const Integer secondEnd = doc->GetParLength(second) - 1;
    for (const Case& c : {Case{"the first note's end, before the next note", first, firstEnd, true},
                          Case{"inside the first note", first, firstEnd - 1, false},
                          Case{"after the first note's last mark", first, firstEnd + 1, false},
                          Case{"the start of the second note", second, 0, false},
                          Case{"the story's last note's end", second, secondEnd, true},
                          Case{"the main text's paragraph end", 0, doc->GetParLength(0) - 1, false}})
        EXPECT_EQ(doc->IsAtNoteEnd(TDocPosition{c.par, c.offset}), c.end) << c.where;
}

TEST_F(Notes, APasteOverANotesLastMarkIsRefused) {
    Add("first sentence");
    Layout();
    Insert(0, 5);
    TypeText("note text");
    const Integer note = doc->GetStoryFirstPar(stFootnotes);
    const std::vector<std::string> before = Texts(stFootnotes);
    WriteSystemClipboard({{MimeText, "pasted"}});
    TPasteData data;
    // Up to the body's last mark: refused with a message, nothing changed.
    doc->Select(note, 2, note, doc->GetParLength(note), slNoUIUpdate);
    QueueModalAnswer(1);
    doc->PerformOperation(otPaste, {&data});
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Texts(stFootnotes), before);
    // Inside the body the paste goes in.
    doc->Select(note, 2, note, 6, slNoUIUpdate);
    doc->PerformOperation(otPaste, {&data});
    EXPECT_EQ(NoteTexts(stFootnotes), std::vector<std::string>{"pasted text"});
    ClearModalAnswers();
}

TEST_F(Notes, ANoteOverASelectionReplacesTheText) {
    Add("keep this away");
    Layout();
    doc->Select(0, 5, 0, 9, slNoUIUpdate);
    MakeDocPosition(0, 9, doc->Caret);
    TInsertNote_Options options;
    options.Story = stEndnotes;
    doc->PerformOperation(otInsertNote, {&options});
    const std::vector<TField*> refs = References();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->Note->NoteKind, nkEndnote);
    EXPECT_EQ(doc->StoryCounts[stEndnotes], 1);
    EXPECT_EQ(StyleId(doc->GetStoryFirstPar(stEndnotes)), EndnoteText);
    // The reference mark stands where the selected text was.
    EXPECT_EQ(refs[0]->Range.Start.Par, 0);
    EXPECT_EQ(refs[0]->Range.Start.Offset, 5);
    EXPECT_EQ(Codes(0), std::string("keep ") + char(ccAutoNoteMark) + " away");
}

TEST_F(Notes, CustomMarksAreText) {
    Add("text");
    Layout();
    Insert(0, 4, stFootnotes, u"**");
    const std::vector<TField*> refs = References();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->Flags & ffAutoNumbered, 0);
    EXPECT_EQ(Text(0), "text**");
    const Integer note = doc->GetStoryFirstPar(stFootnotes);
    EXPECT_EQ(Text(note), "** ");
    EXPECT_EQ(doc->Caret.Offset, 3);
}

TEST_F(Notes, ConvertingMovesTheNoteIntoTheOtherStoryAndBack) {
    Add("one two three");
    Layout();
    Insert(0, 3);
    TypeText("a");
    Insert(0, 8, stEndnotes);
    TypeText("b");
    Insert(0, 13);
    TypeText("c");
    ASSERT_EQ(NoteTexts(stFootnotes), (std::vector<std::string>{"a", "c"}));
    const std::vector<std::string> before = Texts(stFootnotes);

    // The last footnote becomes an endnote behind the existing one.
    std::vector<TField*> notes{References()[2]->Note};
    doc->PerformOperation(otConvertNotes, {&notes});
    EXPECT_EQ(NoteTexts(stFootnotes), (std::vector<std::string>{"a"}));
    EXPECT_EQ(NoteTexts(stEndnotes), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(notes[0]->NoteKind, nkEndnote);
    EXPECT_EQ(StyleId(doc->GetStoryFirstPar(stEndnotes) + 1), EndnoteText);
    EXPECT_EQ(MarkTexts()[2], "ii");  // endnotes count in lower roman by default

    doc->Undo(true);
    EXPECT_EQ(Texts(stFootnotes), before);
    EXPECT_EQ(notes[0]->NoteKind, nkFootnote);
    EXPECT_EQ(StyleId(doc->GetStoryFirstPar(stFootnotes) + 1), FootnoteText);
    doc->Redo();
    EXPECT_EQ(NoteTexts(stEndnotes), (std::vector<std::string>{"b", "c"}));
}

}  // namespace

namespace {

// Seeded runs of note insertions, conversions and undo steps: after each
// step every note stands in the story of its kind, the notes of a story
// follow the order of their reference marks, and undoing everything gives
// the plain text back.
TEST_F(Notes, SeededRunsKeepNotesInReferenceOrder) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        TearDown();
        SetUp();
        std::mt19937 random(seed);
        const std::vector<std::string> plain = {"alpha beta gamma", "delta epsilon", "zeta eta theta iota"};
        for (const std::string& t : plain) Add(t);
        Layout();
        for (int step = 0; step < 30; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            const int action = int(random() % 4);
            const std::vector<TField*> refs = References();
            if (action <= 1 || refs.empty()) {
                const Integer par = Integer(random() % plain.size());
                const Integer offset = Integer(random() % std::size_t(doc->GetParLength(par)));
                Insert(par, offset, action == 0 ? stFootnotes : stEndnotes);
            } else if (action == 2) {
                std::vector<TField*> notes{refs[random() % refs.size()]->Note};
                doc->PerformOperation(otConvertNotes, {&notes});
            } else if (doc->CanUndo()) {
                doc->Undo(true);
            }
            for (TField* ref : References()) {
                ASSERT_NE(ref->Note, nullptr);
                const Integer story = ref->Note->NoteKind == nkFootnote ? stFootnotes : stEndnotes;
                EXPECT_EQ(doc->GetStoryOfPar(doc->GetFieldRange(ref->Note).Start.Par), story);
            }
            for (Integer story : {stFootnotes, stEndnotes}) {
                TDocPosition previous{};
                bool first = true;
                for (TField* ref : References()) {
                    if (doc->GetStoryOfPar(doc->GetFieldRange(ref->Note).Start.Par) != story) continue;
                    const TDocRange text = doc->GetFieldRange(ref->Note);
                    if (!first) {
                        EXPECT_GT(text.Start.Par, previous.Par) << "notes out of order in story " << story;
                    }
                    previous = text.Start;
                    first = false;
                }
            }
            EXPECT_EQ(doc->StoryCounts[stMain], Integer(plain.size()));
        }
        while (doc->CanUndo()) doc->Undo(true);
        EXPECT_EQ(Texts(), plain) << "seed " << seed;
        EXPECT_EQ(doc->StoryCounts[stFootnotes] + doc->StoryCounts[stEndnotes], 0) << "seed " << seed;
    }
}

}  // namespace
