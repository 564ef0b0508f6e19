/*
 * Runs typing, Enter, range deletion, spacing, typing language and break changes against a real
 * TDoc and compares text, codes, formats and story counts with expected values. A test fills the
 * main story, places caret and selection, and sends the edit through RunOperation so that it lands
 * in the undo history. Snapshots taken before and after the edit are then compared with what Undo
 * and Redo give back. The fixture makes a new document for each test and switches undo grouping
 * off, so one Undo takes back one operation unless a test turns grouping on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/document/model/UndoTestSupport.h"

using namespace qrv::test;

namespace {

// Kind for steps that insert typed text. Formatting, spacing and break changes in these tests run
// under kind 0 instead.
constexpr Byte TypingKind = 15;
constexpr Byte DeleteKind = 20;

// Every paragraph's normalised content, codes and format.
struct TSnapshot {
    // Taking a snapshot changes the document's stored form: each paragraph is normalised first, so
    // that two documents with the same text are not told apart by how their content happens to be
    // stored.
    explicit TSnapshot(TDoc& doc) {
        for (Integer i = 0; i < doc.ParCount(); ++i) {
            doc.Par(i)->NormalizeContent();
            Content.push_back(ContentOf(doc, i));
            Codes.push_back(CodesOf(doc, i));
            Formats.push_back(doc.Par(i)->Format);
        }
        // Copied along with the text, because an undo could bring every paragraph back and still
        // leave the story counts wrong.
        Stories.assign(std::begin(doc.StoryCounts), std::end(doc.StoryCounts));
    }
    std::vector<std::string> Content;
    std::vector<std::string> Codes;
    std::vector<TParFormat> Formats;
    std::vector<Integer> Stories;
    // The defaulted comparison takes in all four vectors, and a field added later is compared
    // without further work.
    bool operator==(const TSnapshot&) const = default;
};

// The assertions end only this function, not the test that called it, so a caller that goes on
// editing must look at HasFatalFailure itself. It suits documents without tables only, since every
// paragraph has to end in ccParEnd.
void CheckInvariants(TDoc& doc) {
    Integer sum = 0;
    for (Integer n : doc.StoryCounts) sum += n;
    ASSERT_EQ(sum, doc.ParCount());
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        TPar* par = doc.Par(i);
        ASSERT_EQ(par->Index, i);
        TMemory codes;
        // Content and Codes describe the same paragraph twice. The codes are derived again from
        // the content stream here, so an edit that updated one and forgot the other is caught.
        StreamToCharCodes(par->Content.Data(), par->Content.Size(), codes);
        ASSERT_EQ(CodesOf(doc, i), std::string(reinterpret_cast<const char*>(codes.Data()), size_t(codes.Size())));
        // Guards the read of the last code below, which would index -1 on an empty paragraph.
        ASSERT_GT(par->Codes.Size(), 0);
        ASSERT_EQ(par->Codes.Data()[par->Codes.Size() - 1], ccParEnd) << "paragraph " << i;
    }
}

// The caller owns the buffer. In a call such as InsertTypedText(*Bytes(text), 0) the temporary
// lives until the full expression ends, which covers the whole insertion.
std::unique_ptr<TMemory> Bytes(const std::string& text) {
    auto m = std::make_unique<TMemory>();
    m->AppendString(text);
    return m;
}

TDocPosition At(Integer par, Integer offset) {
    TDocPosition p;
    MakeDocPosition(par, offset, p);
    return p;
}

class Typing : public ::testing::Test {
protected:
    void SetUp() override {
        // Options is shared by all tests in the process, so the flags are saved here and put back
        // in TearDown.
        savedFlags_ = Options.Edit.Flags;
        Options.Edit.Flags &= ~efGroupUndo;
        doc = std::make_unique<TDoc>(false);
    }
    void TearDown() override {
        // The document goes before the flags are restored, so it is destroyed under the same
        // options it was used with.
        doc.reset();
        Options.Edit.Flags = savedFlags_;
    }

    // Drops the last code, the paragraph's end mark: a paragraph of "abc" has four codes and gives
    // "abc". The paragraph must have at least that one code, as pop_back needs a non-empty string.
    std::string Text(Integer par) const {
        std::string codes = CodesOf(*doc, par);
        codes.pop_back();
        return codes;
    }
    // Covers the main story only, whose paragraphs are taken to start at index 0. Text in other
    // stories would not show up here.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) out.push_back(Text(i));
        return out;
    }

    // Selection and caret are separate state, so both are set. An empty selection at the caret
    // means that typing inserts without replacing anything.
    void PutCaret(Integer par, Integer offset) {
        doc->Select(par, offset, par, offset, slNoUIUpdate);
        doc->Caret = At(par, offset);
    }
    // The caret goes to the end of the range, as after selecting forwards.
    void SelectRange(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        doc->Caret = At(ep, eo);
    }
    // One typing step as the document window makes it: an operation of
    // its own, the post actions applied, the step marked for grouping.
    void TypeKey(const std::string& text) {
        TOperation* op = RunOperation(*doc, TypingKind, [&] { doc->InsertTypedText(*Bytes(text), 0); });
        doc->ApplyPostActions();
        // An operation that recorded no change is not kept, so op may no longer be valid. Its
        // address is compared with the current history entry before anything is written through
        // it.
        if (doc->UndoHistory.Count() > 0 && doc->UndoHistory.Get(doc->UndoIndex) == op) {
            (text == " " ? op->SeparatorStep : op->CharStep) = 1;
        }
    }
    // With a null fragment the two positions give the range to delete. Post actions are not
    // applied here, unlike in TypeKey; a caller that needs them applies them afterwards.
    void Delete(Integer sp, Integer so, Integer ep, Integer eo, Word flags = 0) {
        RunOperation(*doc, DeleteKind, [&] { doc->DeleteRanges(nullptr, At(sp, so), At(ep, eo), flags); });
    }
    // The edit under test must be exactly one undo step, and the snapshot passed in must come from
    // just before it. The document is left in its redone state, and that is the state whose
    // invariants are checked.
    void ExpectUndoRedo(const TSnapshot& before) {
        const TSnapshot after(*doc);
        doc->Undo(true);
        EXPECT_TRUE(TSnapshot(*doc) == before) << "undo does not restore the text";
        doc->Redo();
        EXPECT_TRUE(TSnapshot(*doc) == after) << "redo does not restore the changed text";
        CheckInvariants(*doc);
    }

    // Tests that loop over a table of cases replace this with a new document for each case.
    std::unique_ptr<TDoc> doc;

private:
    Integer savedFlags_ = 0;
};

TEST_F(Typing, KeysTypedOneByOneUndoAsWords) {
    Options.Edit.Flags |= efGroupUndo;
    SetStoryText(*doc, {""});
    PutCaret(0, 0);
    for (const char* key : {"a", "b", " ", "c", "d"}) TypeKey(key);
    EXPECT_EQ(Text(0), "ab cd");
    // Grouping does not merge entries: five keys leave five operations, and only Undo and Redo
    // take several at once.
    EXPECT_EQ(doc->UndoHistory.Count(), 5);
    // Each key is a step of its own, and a word goes back as one.
    doc->Undo(true);
    // Both "ab" and "ab " pass, so the test does not fix on which side the space goes. The second
    // word has to be gone and the first one whole.
    EXPECT_EQ(Text(0).substr(0, 2), "ab");
    EXPECT_LE(Text(0).size(), 3u);
    doc->UndoAll();
    EXPECT_EQ(Text(0), "");
    doc->RedoAll();
    EXPECT_EQ(Text(0), "ab cd");
}

TEST_F(Typing, TypingOverASelectionReplacesItInTheReplacedLook) {
    SetStoryText(*doc, {"one two three"});
    // "two" is bold.
    TDocRange two;
    MakeDocRange(0, 4, 0, 7, two);
    RunOperation(*doc, 0, [&] {
        // Only bold is given a value; the other attributes stay at their undefined setting, so the
        // call asks for no other change.
        TCharFormat bold = UndefinedCharFormat;
        bold[csBold] = 1;
        doc->FormatFont(nullptr, &two, fnNoReselect, bold);
    });
    // The formatting step leaves the history and the snapshot is taken with "two" already bold, so
    // a single undo must bring back the bold word, not just its letters.
    doc->ClearUndo();
    const TSnapshot before(*doc);
    SelectRange(0, 4, 0, 7);
    TypeKey("2");
    EXPECT_EQ(Text(0), "one 2 three");
    TCharFormat f;
    // In "one 2 three" offset 4 is the typed "2" and offset 6 the "t" of "three". The first must
    // have taken over the bold of the replaced word, and the second must not have caught it.
    doc->GetCharFormatAtPos(0, 4, f);
    EXPECT_EQ(f[csBold], 1);
    doc->GetCharFormatAtPos(0, 6, f);
    EXPECT_EQ(f[csBold], 0);
    ExpectUndoRedo(before);
}

TEST_F(Typing, EnterGivesTheNextStyleAndEndsAnEmptyListItem) {
    auto addStyle = [&](const char* name, Integer next) {
        auto style = std::make_unique<TStyle>(doc->Styles.get());
        style->StoredName = name;
        style->DisplayName = name;
        style->NextStyle = next;
        style->ParFormat = DefaultParFormat;
        // A style's own index is the count before it is added, so this line has to come before
        // Add. The tests rely on the resulting order: Normal is 0 and heading 1 is 1.
        style->ParFormat[psStyle] = doc->Styles->Count();
        style->CharFormat = DefaultCharFormat;
        doc->Styles->Add(std::move(style));
    };
    addStyle("Normal", 0);
    addStyle("heading 1", 0);
    SetStoryText(*doc, {"Title", "", "x"});
    doc->Par(0)->Format[psStyle] = 1;
    // Paragraph 1 becomes an empty list item with a hanging indent. These formats are written
    // directly, outside any operation, so the history knows nothing of them.
    doc->Par(1)->Format[psList] = 7;
    doc->Par(1)->Format[psListLevel] = 1;
    doc->Par(1)->Format[psLeftIndent] = 720;
    doc->Par(1)->Format[psFirstIndent] = -360;

    // Offset 5 is the end of "Title". Enter there leaves the heading its style 1, and the new
    // paragraph after it gets NextStyle, which is 0.
    PutCaret(0, 5);
    TypeKey("\r");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Title", "", "", "x"}));
    EXPECT_EQ(doc->Par(0)->Format[psStyle], 1);
    EXPECT_EQ(doc->Par(1)->Format[psStyle], 0);

    // The first Enter pushed the empty list item from index 1 down to 2.
    PutCaret(2, 0);
    TypeKey("\r");
    EXPECT_EQ(doc->Par(2)->Format[psList], 0);
    EXPECT_EQ(doc->Par(3)->Format[psList], 0);
    // Out of the list, they take the indents of the text before it.
    for (Integer p : {2, 3}) {
        EXPECT_EQ(doc->Par(p)->Format[psLeftIndent], 0) << p;
        EXPECT_EQ(doc->Par(p)->Format[psFirstIndent], 0) << p;
    }
    CheckInvariants(*doc);
}

// Enter before the text of a paragraph makes the new, empty paragraph
// above it: that one takes the next style, the text keeps its own; a list
// item keeps its list, and the empty item above it is one too.
TEST_F(Typing, EnterBeforeAParagraphsTextKeepsItsStyle) {
    auto addStyle = [&](const char* name, Integer next) {
        auto style = std::make_unique<TStyle>(doc->Styles.get());
        style->StoredName = name;
        style->DisplayName = name;
        style->NextStyle = next;
        style->ParFormat = DefaultParFormat;
        style->ParFormat[psStyle] = doc->Styles->Count();
        style->CharFormat = DefaultCharFormat;
        doc->Styles->Add(std::move(style));
    };
    addStyle("Normal", 0);
    addStyle("heading 1", 0);
    SetStoryText(*doc, {"Curriculum Vitae", "item"});
    doc->Par(0)->Format[psStyle] = 1;
    doc->Par(1)->Format[psList] = 7;
    doc->Par(1)->Format[psListLevel] = 1;
    doc->ClearUndo();
    // Taken after the formats were set by hand, as this is the state that the two undos at the end
    // have to reach.
    const TSnapshot before(*doc);

    PutCaret(0, 0);
    TypeKey("\r");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "Curriculum Vitae", "item"}));
    EXPECT_EQ(doc->Par(0)->Format[psStyle], 0);
    EXPECT_EQ(doc->Par(1)->Format[psStyle], 1);
    // The caret stays with the text: it was before "Curriculum Vitae" in paragraph 0 and is still
    // before it in paragraph 1.
    EXPECT_EQ(doc->Caret.Par, 1);
    EXPECT_EQ(doc->Caret.Offset, 0);

    // The list item was paragraph 1 until the first Enter moved it down.
    PutCaret(2, 0);
    TypeKey("\r");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "Curriculum Vitae", "", "item"}));
    for (Integer p : {2, 3}) EXPECT_EQ(doc->Par(p)->Format[psList], 7) << p;
    // Two keys made two operations, and with grouping off each needs its own undo.
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_TRUE(TSnapshot(*doc) == before);
    CheckInvariants(*doc);
}

// Deletions by their rules: the story's last mark stays, a paragraph is never
// joined with a table after it, table joints and cell marks are not
// deleted, and the joined paragraph keeps the first one's format.
TEST_F(Typing, DeletingRangesFollowsTheParagraphMarkRules) {
    // Sp and So are the paragraph and offset where the deletion starts, Ep and Eo where it ends.
    // After lists the main story's paragraphs without their end marks.
    struct TCase {
        const char* Name;
        std::vector<std::string> Before;
        Integer TablePar;  // -1: none
        Integer Sp, So, Ep, Eo;
        Word Flags;
        std::vector<std::string> After;
    };
    // The end mark counts as one position, so 1,0 to 1,4 takes "def" with its mark and the
    // paragraph disappears. From 0,1 to 2,1 leaves "a" and "hi", joined as "ahi". Deleting the
    // whole story still leaves one empty paragraph, while replace mode over the whole last
    // paragraph removes it and leaves "ab". The last two rows, which run into a table or out of a
    // cell, expect no change at all.
    const TCase cases[] = {
        {"inside a paragraph", {"abcdef"}, -1, 0, 1, 0, 4, 0, {"aef"}},
        {"across paragraphs", {"abc", "def", "ghi"}, -1, 0, 1, 2, 1, 0, {"ahi"}},
        {"whole paragraph takes its mark", {"abc", "def", "ghi"}, -1, 1, 0, 1, 4, 0, {"abc", "ghi"}},
        {"story's last mark stays", {"ab", "cd"}, -1, 0, 0, 1, 3, 0, {""}},
        {"replace mode over the whole last paragraph", {"ab", "cd"}, -1, 1, 0, 1, 3, TDoc::dfReplaceMode, {"ab"}},
        {"replace mode inside the last paragraph", {"ab", "cd"}, -1, 1, 1, 1, 3, TDoc::dfReplaceMode, {"ab", "c"}},
        {"end before a table keeps its mark", {"ab", "cd", "x"}, 2, 0, 1, 1, 3, 0, {"a", "x"}},
        {"from text into a table", {"ab", "x"}, 1, 0, 1, 1, 1, 0, {"ab", "x"}},
        {"cell end to the next paragraph", {"x", "ab"}, 0, 0, 1, 1, 0, 0, {"x", "ab"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, c.Before);
        if (c.TablePar >= 0) {
            // A one-cell table: the paragraph ends its cell.
            TPar* cell = doc->Par(c.TablePar);
            // The level, the closing tag in Content and the last code all have to say that this is
            // a cell; the tail of Content is cut by one tag and a cell end put in its place.
            cell->Format[psTableLevel] = 1;
            cell->Content.SetSize(cell->Content.Size() - ContentTagSize);
            AppendContentTag(cell->Content, tcCellEnd, 0);
            cell->Codes.Data()[cell->Codes.Size() - 1] = ccCellEnd;
        }
        // Marks the first paragraph, so that the joined paragraph shows whose format it kept.
        doc->Par(0)->Format[psAlignment] = 2;
        const TSnapshot before(*doc);
        PutCaret(c.Sp, c.So);
        Delete(c.Sp, c.So, c.Ep, c.Eo, c.Flags);
        std::vector<std::string> texts;
        for (Integer i = 0; i < doc->StoryCounts[stMain]; ++i) {
            std::string codes = CodesOf(*doc, i);
            codes.pop_back();
            texts.push_back(codes);
        }
        EXPECT_EQ(texts, c.After);
        // From inside a paragraph the joined one keeps the first's format.
        if (c.So > 0) {
            EXPECT_EQ(doc->Par(0)->Format[psAlignment], 2);
        }
        // A refused deletion may leave the history empty, and then there is nothing to undo.
        // CheckInvariants is not used in this test, because a cell does not end in ccParEnd.
        if (doc->UndoHistory.Count() > 0) {
            const TSnapshot after(*doc);
            doc->Undo(true);
            EXPECT_TRUE(TSnapshot(*doc) == before);
            doc->Redo();
            EXPECT_TRUE(TSnapshot(*doc) == after);
        }
    }
}

TEST_F(Typing, DeletingSeveralRangesLastFirst) {
    SetStoryText(*doc, {"one two three", "four five"});
    const TSnapshot before(*doc);
    TCompoundFragment* fragment = AcquireCompoundFragment();
    // The ranges are "two " in the first paragraph and "four " in the second, which leaves "one
    // three" and "five".
    fragment->SetSingleRange(0, 4, 0, 8);
    TDocRange second;
    MakeDocRange(1, 0, 1, 5, second);
    fragment->InsertItem(1, second);
    PutCaret(1, 5);
    // Both positions are the same, an empty range, so the text that goes must come from the
    // fragment's ranges. The fragment is released only after the operation has used it.
    RunOperation(*doc, DeleteKind, [&] { doc->DeleteRanges(fragment, At(0, 0), At(0, 0), 0); });
    ReleaseCompoundFragment(fragment);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one three", "five"}));
    ExpectUndoRedo(before);
}

TEST_F(Typing, ReplacingAcrossParagraphsKeepsTheirFormatsOnRequest) {
    SetStoryText(*doc, {"abc", "def", "ghi"});
    // Two different alignments show which old paragraph each new one took its format from.
    doc->Par(0)->Format[psAlignment] = 1;
    doc->Par(1)->Format[psAlignment] = 2;
    const TSnapshot before(*doc);
    // Selects from after "a" to before "f". Typing "X\rY" over it puts X behind the "a" and Y
    // before the "f", so the paragraph count stays at three.
    SelectRange(0, 1, 1, 2);
    // The flag has to be on while the text is inserted, and each push needs its pop.
    doc->PushStateFlagOn(TDoc::sfReplaceKeepsParFormats);
    RunOperation(*doc, TypingKind, [&] { doc->InsertTypedText(*Bytes("X\rY"), 0); });
    doc->PopStateFlag();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"aX", "Yf", "ghi"}));
    EXPECT_EQ(doc->Par(0)->Format[psAlignment], 1);
    EXPECT_EQ(doc->Par(1)->Format[psAlignment], 2);
    ExpectUndoRedo(before);
}

// Smart spacing at the joint of a deletion: one space between words, none
// beside opening or closing punctuation.
TEST_F(Typing, SmartSpacingAtTheJoint) {
    struct TCase {
        const char* Before;
        Integer From, To;
        const char* After;
    };
    // Only the first row needs a correction: cutting 4 to 7 leaves "one  three" with two spaces,
    // and one must go. In the other rows the plain cut is already right and must stay as it is,
    // with no space put into "()" or before the full stop. The last row deletes nothing, so its
    // double space remains.
    const TCase cases[] = {
        {"one two three", 4, 7, "one three"},
        {"one two three", 3, 7, "one three"},
        {"one (two) three", 5, 8, "one () three"},
        {"one two.", 3, 7, "one."},
        {"onetwo three", 3, 6, "one three"},
        {"a  b", 1, 1, "a  b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Before);
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {c.Before});
        const TSnapshot before(*doc);
        PutCaret(0, c.From);
        Delete(0, c.From, 0, c.To, TDoc::dfSmartSpacing);
        EXPECT_EQ(Text(0), c.After);
        // The empty range may record no operation, so undo is tried only when there is one.
        if (doc->UndoHistory.Count() > 0) {
            doc->Undo(true);
            EXPECT_TRUE(TSnapshot(*doc) == before);
        }
    }
}

TEST_F(Typing, AdjustingSpacesReportsWhatChanged) {
    struct TCase {
        const char* Before;
        Integer At;
        const char* After;
        Integer RemovedBefore, RemovedAfter;
        Byte Inserted;
    };
    // At is the boundary that the two removal counts refer to. In "one   two" offset 4 has one
    // space before it and two after it, so the two after go; offset 6 has all three before it, and
    // two of those go. Beside a bracket no space is kept: "(  two" at 1 loses both.
    const TCase cases[] = {
        {"onetwo", 3, "one two", 0, 0, 1},
        {"one   two", 4, "one two", 0, 2, 0},
        {"one   two", 6, "one two", 2, 0, 0},
        {"(  two", 1, "(two", 0, 2, 0},
        {"two  )", 3, "two)", 0, 2, 0},
        {"one two", 3, "one two", 0, 0, 0},
        {"one. Two", 4, "one. Two", 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + " at " + std::to_string(c.At));
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {c.Before});
        TDoc::TSpaceAdjustment result;
        RunOperation(*doc, 0, [&] { doc->AdjustSpacesAtBoundary(At(0, c.At), result); });
        EXPECT_EQ(Text(0), c.After);
        EXPECT_EQ(result.RemovedBefore, c.RemovedBefore);
        EXPECT_EQ(result.RemovedAfter, c.RemovedAfter);
        EXPECT_EQ(result.Inserted, c.Inserted);
    }
}

TEST_F(Typing, BoundaryClassesResolveQuotesAndTimes) {
    struct TCase {
        const char* Text;
        Integer At;
        Byte Before, After;
    };
    // In these rows a letter or digit gives 3 and a space 0. The start of the text, an opening
    // mark and the colon seen from its right give 1; the end, a closing mark and the colon seen
    // from its left give 2. The same quote character therefore counts as opening at offset 5 and
    // closing at offset 6, and the colon in "10:30" sticks to the digits on both sides.
    const TCase cases[] = {
        {"ab", 0, 1, 3},
        {"ab", 2, 3, 2},
        {"a b", 2, 0, 3},
        {"(a)", 1, 1, 3},
        {"(a)", 2, 3, 2},
        {"say \"a\"", 5, 1, 3},
        {"say \"a\"", 6, 3, 2},
        {"10:30", 3, 1, 3},
        {"10:30", 2, 3, 2},
    };
    SetStoryText(*doc, {""});
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.At));
        SetStoryText(*doc, {c.Text});
        TDoc::TBoundaryInfo info;
        doc->ClassifyBoundary(0, c.At, info);
        EXPECT_EQ(info.Before, c.Before);
        EXPECT_EQ(info.After, c.After);
        // AfterPlain must be the opposite of the other two flags: 1 only when the character after
        // the boundary neither opens nor closes.
        EXPECT_EQ(info.AfterPlain, info.AfterOpens || info.AfterCloses ? 0 : 1);
    }
}

TEST_F(Typing, TypingLanguageByItsSources) {
    struct TCase {
        const char* Keyboard;
        Byte Flag;  // 0: none
        Integer Common;
        Integer Expected;
    };
    const TCase cases[] = {
        {"1049", 0, 1033, 1049},                        // Cyrillic keyboard: its language
        {"1033", 0, 2057, 2057},                        // both in code page 1252: the selection's
        {"1033", 0, UndefinedAttr, 1033},               // mixed selection: the keyboard's
        {"1033", TDoc::sfDocumentLanguageTyping, 2057, 1031},
        {"1033", sfUntouched, 2057, 1033},              // a new document follows the keyboard
    };
    const char* saved = std::getenv("QRV_KEYBOARD_LAYOUT");
    // The value is copied because setenv may invalidate the pointer getenv returned. After that
    // the pointer only tells whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    // A language that no keyboard or selection in the table has, so 1031 can only come from the
    // document default.
    doc->DefaultFormat[csLanguage] = 1031;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        setenv("QRV_KEYBOARD_LAYOUT", c.Keyboard, 1);
        doc->CommonCharFormat[csLanguage] = c.Common;
        // Cleared for every row, so that only the row that pushes this flag is tested as a new
        // document.
        doc->SetFlag(sfUntouched, false);
        if (c.Flag) doc->PushStateFlagOn(c.Flag);
        Integer language = 0;
        Integer font = -1;
        doc->GetTypingLanguageAndFont(-1, language, font);
        // Popped before the check, so the flag of one row cannot reach the next.
        if (c.Flag) doc->PopStateFlag();
        EXPECT_EQ(language, c.Expected);
    }
    // Text the program types itself leaves both outputs alone.
    doc->PushStateFlagOn(TDoc::sfProgramTyping);
    // Arbitrary starting values that the call must leave untouched.
    Integer language = 5;
    Integer font = 6;
    doc->GetTypingLanguageAndFont(0, language, font);
    doc->PopStateFlag();
    EXPECT_EQ(language, 5);
    EXPECT_EQ(font, 6);
    // The environment belongs to the whole process: the old value is put back, or the variable
    // removed if there was none.
    if (saved) setenv("QRV_KEYBOARD_LAYOUT", savedValue.c_str(), 1);
    else unsetenv("QRV_KEYBOARD_LAYOUT");
}

TEST_F(Typing, ChangingABreakKindIsUndone) {
    SetStoryText(*doc, {"ab"});
    RunOperation(*doc, 0, [&] {
        doc->InsertPlainText(*Bytes("\x0b"), At(0, 1), 0);
    });
    // Asserted, because the next step needs a break at offset 1 to change.
    ASSERT_EQ(CodesOf(*doc, 0)[1], char(ccLineBreak));
    RunOperation(*doc, 0, [&] { doc->ChangeBreakKind(0, 1, ccPageBreak); });
    EXPECT_EQ(CodesOf(*doc, 0)[1], char(ccPageBreak));
    // Takes back only the change of kind; inserting the break was an operation of its own and
    // stays.
    doc->Undo(true);
    EXPECT_EQ(CodesOf(*doc, 0)[1], char(ccLineBreak));
}

// Random typing, typing over selections and deleting, with the model's
// invariants checked after every step; undoing everything gives the first
// text back and redoing everything the last.
TEST_F(Typing, RandomTypingAndDeletingKeepTheModelConsistent) {
    SetStoryText(*doc, {"one two", "three", "four five six"});
    const TSnapshot first(*doc);
    // A fixed seed repeats the same run, so a failing step can be reached again.
    std::mt19937 random(20261217);
    const std::string keys[] = {"a", " ", "\r", "bc", "\t", "x y"};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const Integer count = doc->StoryCounts[stMain];
        const Integer par = Integer(random() % uint32_t(count));
        // The length includes the end mark, so it is at least 1, the remainder is defined, and the
        // offset never lies behind the mark.
        const Integer len = doc->Par(par)->Codes.Size();
        const Integer offset = Integer(random() % uint32_t(len));
        // The range ends in the same paragraph or the next one, and in the last paragraph it
        // cannot run on.
        const Integer endPar = std::min<Integer>(count - 1, par + Integer(random() % 2));
        // In the same paragraph the end is neither before the start nor behind the mark: with
        // length 6 and offset 4 it is 4 or 5.
        const Integer endOffset = endPar == par ? offset + Integer(random() % uint32_t(len - offset))
                                                : Integer(random() % uint32_t(doc->Par(endPar)->Codes.Size()));
        switch (random() % 3) {
            case 0:
                PutCaret(par, offset);
                TypeKey(keys[random() % std::size(keys)]);
                break;
            case 1:
                SelectRange(par, offset, endPar, endOffset);
                TypeKey(keys[random() % std::size(keys)]);
                break;
            default:
                PutCaret(par, offset);
                Delete(par, offset, endPar, endOffset, random() % 2 ? TDoc::dfSmartSpacing : 0);
                // TypeKey applies the post actions itself, but Delete does not.
                doc->ApplyPostActions();
                break;
        }
        CheckInvariants(*doc);
        // Stops here, because a failed assertion in CheckInvariants returns only from that
        // function and the later steps would run on a broken model.
        if (HasFatalFailure()) return;
    }
    const TSnapshot last(*doc);
    doc->UndoAll();
    EXPECT_TRUE(TSnapshot(*doc) == first);
    CheckInvariants(*doc);
    doc->RedoAll();
    EXPECT_TRUE(TSnapshot(*doc) == last);
}

}  // namespace
