// The edit commands run through the command manager as menus and keys run
// them, one row per command on a small document: the text afterwards, the
// selection or caret, and one undo giving the document back exactly (every
// character and every format).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "document/model/TableRow.h"
#include "find/FindFormat.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SharedManagersScope.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// The paragraphs' codes joined by "|", the special codes by name and the
// paragraph marks left out.
std::string Text(const TDoc& doc) {
    // The bar goes in before each paragraph but the first, so an empty paragraph shows as nothing
    // between two bars: "before", "" and "after" give "before||after".
    std::string out;
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        if (p > 0) out += '|';
        for (char c : CodesOf(doc, p)) {
            // Without the cast a code above 127 is negative where char is signed and would not
            // match its named constant.
            switch (static_cast<Byte>(c)) {
                case ccParEnd: break;
                // A section break ends its paragraph itself, so the expected text has the bar
                // straight after it: "one<sect>| two three".
                case ccSectionBreak: out += "<sect>"; break;
                case ccColumnBreak: out += "<col>"; break;
                case ccLineBreak: out += "<br>"; break;
                case ccPageBreak: out += "<page>"; break;
                case ccTab: out += "<tab>"; break;
                case ccNoBreakSpace: out += "<nbsp>"; break;
                case ccNoBreakHyphen: out += "<nbhy>"; break;
                case ccEmDash: out += "<emdash>"; break;
                case ccEnDash: out += "<endash>"; break;
                case ccOptionalHyphen: out += "<opthy>"; break;
                case ccEnSpace: out += "<ensp>"; break;
                case ccEmSpace: out += "<emsp>"; break;
                case ccQuarterEmSpace: out += "<qsp>"; break;
                default: out += c; break;
            }
        }
    }
    return out;
}

// "p:o" for the caret, "p:o-p:o" for a one-range selection.
std::string Where(const TDoc& doc) {
    auto at = [](const TDocPosition& p) { return std::to_string(p.Par) + ":" + std::to_string(p.Offset); };
    // The caret is reported only without a selection. With one, the caret's place goes unchecked,
    // and of several ranges just the first is shown.
    if (!doc.HasSelection()) return at(doc.Caret);
    const TDocRange r = *doc.Selection->GetItem(0);
    return at(r.Start) + "-" + at(r.End);
}

// Everything an undo must give back: every character with its format and
// every paragraph's format (how the content stream spells the formats out
// may differ), and the sections.
struct TDocContent {
    // Of the sections only their number is kept, so a change inside a section's format has to be
    // checked by the test itself. The caret and the selection are not part of the comparison
    // either.
    explicit TDocContent(const TDoc& doc) : Codes(AllCodesOf(doc)), Formats(doc) { Sections = doc.Sections.Count(); }
    std::vector<std::string> Codes;
    TFormatSnapshot Formats;
    Integer Sections = 0;
    bool operator==(const TDocContent&) const = default;
};

// A document with an undo history, the target of every command.
struct TEditDoc {
    // Declared before target, so that the document exists when the scope takes its raw pointer and
    // is destroyed only after the scope has ended.
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};

    explicit TEditDoc(const std::vector<std::string>& pars) { SetStoryText(*doc, pars); }
    // An answer that no message used up must not reach the next test, where it would answer the
    // wrong message or fail the check for leftovers.
    ~TEditDoc() { ClearModalAnswers(); }
    // The selection is dropped first because Where reports a selection in preference to the caret.
    void Caret(Integer par, Integer offset) {
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
    }
    // The end offset is not included: 0:4 to 0:7 in "one two three" is "two". The caret is put at
    // the selection's start, not at its end.
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        MakeDocPosition(sp, so, doc->Caret);
    }
};

// A command run while a range is previewed as the selection (the pointer
// resting on a section of the Control Board) ends the preview first: the
// selection it saved is put back before the command changes the text, not
// after, when it would point past the shortened paragraph.
TEST(EditCommands, ACommandEndsTheSelectionPreviewBeforeItRuns) {
    TEditDoc d({"alpha beta gamma"});
    // Offsets 6 to 16 are "beta gamma", the real selection; the preview below shows 0 to 5,
    // "alpha". The two do not overlap, so the remaining text tells which one the command deleted.
    d.Select(0, 6, 0, 16);
    TDocRange previewed;
    MakeDocRange(0, 0, 0, 5, previewed);
    d.doc->BeginSelectionPreview(nullptr, previewed, false);
    ASSERT_TRUE(d.doc->PreviewActive);
    GetCommandManager().Execute(cmClear);
    EXPECT_FALSE(d.doc->PreviewActive) << "the preview outlived the command";
    // The pointer leaving the Control Board cancels a preview that has already ended. This must
    // change nothing: putting back the saved range 6 to 16 now would point past a paragraph that
    // has only "alpha " left.
    d.doc->CancelSelectionPreview();
    EXPECT_EQ(Text(*d.doc), "alpha ");
    EXPECT_EQ(Where(*d.doc), "0:6");
}

// A copied or dragged web link pastes as a HYPERLINK field showing its
// address, also from the clipboard history; the paste undoes in one step.
TEST(EditCommands, APastedWebLinkBecomesAHyperlinkField) {
    constexpr Integer cmPaste = 3360;
    constexpr Integer cmPasteAsEnvironment = 3380;
    const AnsiString link = "https://example.org/page?x=1";
    struct TCase {
        const char* Name;
        Integer Id;
        bool FromHistory;
    } cases[] = {
        {"paste", cmPaste, false},
        {"paste as plain text", cmPasteAsEnvironment, false},
        {"a history entry", cmPaste, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // There are two blanks, and the caret goes to offset 4 between them, so the field has a
        // blank on either side and "see " must still stand at offset 0 afterwards.
        TEditDoc d({"see  now"});
        d.Caret(0, 4);
        const TDocContent before(*d.doc);
        // An entry in a URI list ends with a line break; the field's target is compared with the
        // bare link, so the break must not get into it.
        WriteSystemClipboard({{MimeUriList, link + "\r\n"}});
        TClipboardManager& clipboard = GetClipboardManager();
        TClipHistoryItem item;
        item.Format = cfInternetShortcut;
        item.DataFileName = SandboxFile("link.dat");
        if (c.FromHistory) {
            TMemory bytes;
            bytes.AppendString(link);
            bytes.SaveToFile(item.DataFileName);
            // The clipboard now holds other text, so a paste that read it instead of the history
            // item would produce no link and fail.
            WriteSystemClipboard({{MimeText, "something else"}});
            clipboard.PastingHistoryItem = &item;
        }
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id));
        GetCommandManager().Execute(c.Id);
        // The manager holds a plain pointer to this round's local item, so it is cleared before
        // the item goes out of scope and before the next round pastes.
        clipboard.PastingHistoryItem = nullptr;
        EXPECT_EQ(CodesOf(*d.doc, 0).find("see "), 0u);
        // All the document's fields are searched, not only those at the caret, so a paste that
        // made two links would be caught as well.
        std::vector<TField*> links;
        for (Integer i = 0; i < d.doc->Fields.Count(); ++i)
            if (TField* f = d.doc->Fields[i]; f->Kind == fkField && f->FieldType == ftHYPERLINK) links.push_back(f);
        ASSERT_EQ(links.size(), 1u);
        AnsiString target, bookmark;
        WideString tooltip;
        ParseHyperlinkInstruction(links[0]->Instruction, target, bookmark, tooltip);
        EXPECT_EQ(target, link);
        // The instruction gave the target; this is the text the field shows. Both must be the
        // address, without the line break.
        EXPECT_EQ(WideToUtf8(d.doc->GetRangeTextAllW(d.doc->GetFieldRange(links[0]), 0)), link);
        d.doc->Undo(true);
        EXPECT_EQ(TDocContent(*d.doc), before);
    }
}

// One row: Prepare places the caret or the selection in a document made of Pars, then the command
// Id runs once.
struct TEditCase {
    const char* Name;
    std::vector<std::string> Pars;
    std::function<void(TEditDoc&)> Prepare;
    Integer Id;
    std::string Text;   // afterwards
    std::string Where;  // caret or selection afterwards; empty: not checked
};

// Each row gets a document of its own, so rows cannot affect each other through the text or the
// history. The state is taken after Prepare, then the command runs, the result is compared, and
// undo (3840) and redo (3860) must lead back to exactly the states before and after it.
void RunCases(const std::vector<TEditCase>& cases) {
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDoc d(c.Pars);
        c.Prepare(d);
        const TDocContent before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(Text(*d.doc), c.Text);
        if (!c.Where.empty()) {
            EXPECT_EQ(Where(*d.doc), c.Where);
        }
        // An answer queued by Prepare is used up by the message it is meant for; one still waiting
        // means that the message never came.
        EXPECT_FALSE(HasModalAnswer()) << "an expected message did not show";
        // An unmoved history index is accepted for commands that only select or have nothing to
        // do, such as Delete at the story's end. The document must then be untouched, and undo is
        // not tried since there is no entry to take back.
        if (d.doc->UndoIndex == undoIndex) {
            EXPECT_TRUE(TDocContent(*d.doc) == before) << "the document changed without a history entry";
            continue;
        }
        const TDocContent after(*d.doc);
        GetCommandManager().Execute(3840);
        // One undo must bring the index back to its old value; a command that made two entries
        // would stop one short here.
        EXPECT_EQ(d.doc->UndoIndex, undoIndex) << "the command took more than one undo";
        EXPECT_TRUE(TDocContent(*d.doc) == before) << "undo does not give the document back";
        GetCommandManager().Execute(3860);
        EXPECT_TRUE(TDocContent(*d.doc) == after) << "redo does not repeat the command";
    }
}

// The first paragraph has 13 characters and the second 9, so 0:13 and 1:9 are the places just
// before the paragraph marks. The offsets in the rows below depend on these texts.
const std::vector<std::string> TwoPars = {"one two three", "four five"};

// The values are captured by copy because the returned function runs later, in RunCases, when
// these parameters no longer exist.
auto CaretAt(Integer par, Integer offset) {
    return [=](TEditDoc& d) { d.Caret(par, offset); };
}
auto Selecting(Integer sp, Integer so, Integer ep, Integer eo) {
    return [=](TEditDoc& d) { d.Select(sp, so, ep, eo); };
}

TEST(EditCommands, BreaksAndSpecialCharacters) {
    // A plain special character is one code and moves the caret from 0:3 to 0:4. A page break
    // stands in a paragraph of its own, so inside a paragraph the caret ends two paragraphs on, at
    // 2:0. A column break stays at the head of the text after it, which puts the caret behind it
    // at 1:1.
    RunCases({
        {"Enter splits the paragraph", TwoPars, CaretAt(0, 3), 3000, "one| two three|four five", "1:0"},
        {"Enter over a selection replaces it", TwoPars, Selecting(0, 3, 0, 7), 3000, "one| three|four five", "1:0"},
        {"line break", TwoPars, CaretAt(0, 3), 3001, "one<br> two three|four five", "0:4"},
        {"page break inside a paragraph gets a paragraph end before and after", TwoPars, CaretAt(0, 3), 3002,
         "one|<page>| two three|four five", "2:0"},
        {"page break at a paragraph's start only one after", TwoPars, CaretAt(1, 0), 3002,
         "one two three|<page>|four five", "2:0"},
        {"column break inside a paragraph gets a paragraph end before", TwoPars, CaretAt(0, 3), 3022,
         "one|<col> two three|four five", "1:1"},
        {"tab", TwoPars, CaretAt(0, 3), 3003, "one<tab> two three|four five", "0:4"},
        {"copyright sign", TwoPars, CaretAt(0, 3), 3004, "one\xA9 two three|four five", "0:4"},
        {"nonbreaking space", TwoPars, CaretAt(0, 3), 3007, "one<nbsp> two three|four five", "0:4"},
        {"nonbreaking hyphen", TwoPars, CaretAt(0, 3), 3008, "one<nbhy> two three|four five", "0:4"},
        {"optional hyphen", TwoPars, CaretAt(0, 3), 3009, "one<opthy> two three|four five", "0:4"},
        {"ellipsis", TwoPars, CaretAt(0, 3), 3010, "one\x85 two three|four five", "0:4"},
        {"long dash", TwoPars, CaretAt(0, 3), 3011, "one<emdash> two three|four five", "0:4"},
        {"short dash over a selection", TwoPars, Selecting(0, 3, 0, 4), 3012, "one<endash>two three|four five",
         "0:4"},
        {"apostrophe (no menu entry)", TwoPars, CaretAt(0, 3), 3013, "one' two three|four five", "0:4"},
        {"left French quote", TwoPars, CaretAt(0, 0), 3018, "\xABone two three|four five", "0:1"},
        {"em space", TwoPars, CaretAt(0, 3), 3025, "one<emsp> two three|four five", "0:4"},
        {"en space", TwoPars, CaretAt(0, 3), 3026, "one<ensp> two three|four five", "0:4"},
        {"quarter em space", TwoPars, CaretAt(0, 3), 3027, "one<qsp> two three|four five", "0:4"},
        {"section break (next page)", TwoPars, CaretAt(0, 3), 3081, "one<sect>| two three|four five", "1:0"},
    });
}

TEST(EditCommands, SectionBreaksStartSectionsOfTheirKind) {
    for (Integer kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        TEditDoc d(TwoPars);
        d.Caret(1, 0);
        // The four commands 3080 to 3083 follow the order of the kinds 0 to 3, so the kind is
        // simply added to the first number.
        GetCommandManager().Execute(3080 + kind);
        // The section ranges are brought up to date before a section is looked up by paragraph,
        // and again after the undo.
        d.doc->UpdateSectionRanges();
        ASSERT_EQ(d.doc->Sections.Count(), 2);
        // The kind is read from the section of paragraph 0, the one that ends at the new break,
        // not from the section that begins after it.
        EXPECT_EQ(d.doc->GetSectionOfPar(0)->Format.BreakKind, kind);
        GetCommandManager().Execute(3840);
        d.doc->UpdateSectionRanges();
        EXPECT_EQ(d.doc->Sections.Count(), 1);
    }
}

TEST(EditCommands, Deletions) {
    // Delete at 0:13 and Backspace at 1:0 remove the same paragraph mark and so give the same text
    // and caret. Deleting a previous word takes only what lies before the caret: from 0:6, inside
    // "two", it removes "tw" and leaves "one o three". From 0:7 both blanks stay, "one  three";
    // the smart spacing test below expects one of them to go.
    RunCases({
        {"Delete takes the character after the caret", TwoPars, CaretAt(0, 3), 3200, "onetwo three|four five", "0:3"},
        {"Delete at a paragraph's end joins the next one", TwoPars, CaretAt(0, 13), 3200,
         "one two threefour five", "0:13"},
        {"Delete at the story's end does nothing", TwoPars, CaretAt(1, 9), 3200, "one two three|four five", "1:9"},
        {"Delete takes the selection", TwoPars, Selecting(0, 3, 0, 7), 3200, "one three|four five", "0:3"},
        {"Backspace takes the character before the caret", TwoPars, CaretAt(0, 3), 3220,
         "on two three|four five", "0:2"},
        {"Backspace at a paragraph's start joins it to the one before", TwoPars, CaretAt(1, 0), 3220,
         "one two threefour five", "0:13"},
        {"Backspace at the story's start does nothing", TwoPars, CaretAt(0, 0), 3220, "one two three|four five",
         "0:0"},
        {"delete previous word", TwoPars, CaretAt(0, 7), 3240, "one  three|four five", "0:4"},
        {"delete previous word from inside it", TwoPars, CaretAt(0, 6), 3240, "one o three|four five", "0:4"},
        {"delete next word with its blank", TwoPars, CaretAt(0, 4), 3260, "one three|four five", "0:4"},
        {"delete next word from a selection's start", TwoPars, Selecting(0, 4, 0, 6), 3260,
         "one three|four five", "0:4"},
        {"delete the line keeps the paragraph mark", TwoPars, CaretAt(0, 5), 3280, "|four five", "0:0"},
        {"delete to the line's start", TwoPars, CaretAt(0, 7), 3300, " three|four five", "0:0"},
        {"delete to the line's end", TwoPars, CaretAt(0, 4), 3320, "one |four five", "0:4"},
        {"delete to the line's end at its end does nothing", TwoPars, CaretAt(0, 13), 3320,
         "one two three|four five", "0:13"},
    });
}

// With smart cut and paste on, the spaces around a deleted word are mended,
// but a character deleted by a key, a piece of a word or a selected blank
// is deleted alone: no space comes in for it, none comes back.
TEST(EditCommands, SmartSpacingMendsTheSpacesOfDeletedWordsOnly) {
    const Integer saved = Options.Edit.Flags;
    // The whole flag word is replaced, not just this bit added, so no other edit option can
    // influence the rows. The options are global, hence the restore at the end.
    Options.Edit.Flags = efSmartSpaces;
    // Removing the selected "two" (4 to 7) would leave two blanks, so one goes as well: "one
    // three". Removing the selected blank (3 to 4) joins the words, "onetwo three", and none is
    // put back.
    RunCases({
        {"Backspace inside a word", TwoPars, CaretAt(0, 6), 3220, "one to three|four five", "0:5"},
        {"Delete inside a word", TwoPars, CaretAt(0, 5), 3200, "one to three|four five", "0:5"},
        {"Backspace of the blank between two words", TwoPars, CaretAt(0, 4), 3220, "onetwo three|four five",
         "0:3"},
        {"Delete of the blank between two words", TwoPars, CaretAt(0, 3), 3200, "onetwo three|four five", "0:3"},
        {"Backspace at the end of a one-letter word keeps the blank before it", {"is a"}, CaretAt(0, 4), 3220,
         "is ", "0:3"},
        {"a selected piece of a word", TwoPars, Selecting(0, 5, 0, 6), 3200, "one to three|four five", "0:5"},
        {"a selected blank", TwoPars, Selecting(0, 3, 0, 4), 3200, "onetwo three|four five", "0:3"},
        {"a selected word loses one of its blanks", TwoPars, Selecting(0, 4, 0, 7), 3200, "one three|four five",
         "0:4"},
        {"delete next word from inside a word", TwoPars, CaretAt(0, 5), 3260, "one tthree|four five", "0:5"},
        {"delete previous word mends the blanks", TwoPars, CaretAt(0, 7), 3240, "one three|four five", "0:4"},
    });
    Options.Edit.Flags = saved;
}

TEST(EditCommands, DeleteAtTheEndOfANoteExplainsAndKeepsTheMark) {
    TEditDoc d({"main"});
    // The text is set again, this time with a note. The main story has one paragraph, so the note
    // is paragraph 1, and offset 4 is the end of "note", before its mark.
    SetStoryText(*d.doc, {"main"}, {"note"});
    d.Caret(1, 4);
    const TDocContent before(*d.doc);
    // The queued answer serves as the detector: the message takes it, so HasModalAnswer being
    // false afterwards proves that the message was shown.
    QueueModalAnswer(1);
    GetCommandManager().Execute(3200);
    EXPECT_FALSE(HasModalAnswer()) << "no message about the note's last mark";
    EXPECT_TRUE(TDocContent(*d.doc) == before);
}

// Between two notes of a story the first note's last mark stays too:
// Delete at its end and Backspace at the second note's start explain
// instead of joining the two notes' texts.
TEST(EditCommands, DeletingBetweenTwoNotesExplainsAndKeepsBoth) {
    TEditDoc d({"first second"});
    // The later place comes first: a note inserted at 12, the end of the text, does not shift
    // offset 5, the end of "first". The other way round the reference at 5 would move the end on.
    for (const Integer at : {12, 5}) {
        d.Caret(0, at);
        TInsertNote_Options note;
        d.doc->PerformOperation(otInsertNote, {&note});
        TMemory text;
        text.AppendString("body");
        Word flags = 0;
        d.doc->PerformOperation(otInsertTypedText, {&text, &flags});
    }
    const Integer first = d.doc->GetStoryFirstPar(stFootnotes);
    // Each note has a single paragraph, so the second note begins directly after the first one;
    // both cases below rely on it.
    ASSERT_EQ(d.doc->GetStoryLastPar(stFootnotes), first + 1);
    const TDocContent before(*d.doc);
    struct Case {
        const char* key;
        Integer par;
        Integer offset;
        Integer command;
    };
    // A paragraph's length counts its mark, so length minus one is the place just before the mark,
    // where Delete would otherwise join the next note.
    for (const Case& c : {Case{"Delete at the first note's end", first, d.doc->GetParLength(first) - 1, 3200},
                          Case{"Backspace at the second note's start", first + 1, 0, 3220}}) {
        d.Caret(c.par, c.offset);
        QueueModalAnswer(1);
        GetCommandManager().Execute(c.command);
        EXPECT_FALSE(HasModalAnswer()) << c.key << ": no message about the note's last mark";
        // Without this an answer left by the first case would still be waiting after the second,
        // and one missing message would be reported for both.
        ClearModalAnswers();
        EXPECT_TRUE(TDocContent(*d.doc) == before) << c.key;
    }
}

TEST(EditCommands, SelectionCommands) {
    // Ends at 1:10 and 0:14 include the paragraph mark (9 + 1 and 13 + 1), while a word or a
    // sentence stops before it, as at 0:13. In the sentence row "One two. " takes offsets 0 to 8
    // with its blank, so the second sentence runs from 9 to 20. No row changes the text, which
    // RunCases checks where no history entry is made.
    RunCases({
        {"select all takes the caret's story", TwoPars, CaretAt(0, 5), 3740, "one two three|four five",
         "0:0-1:10"},
        {"select word", TwoPars, CaretAt(0, 5), 3760, "one two three|four five", "0:4-0:7"},
        {"select word at a paragraph's end takes the word before", TwoPars, CaretAt(0, 13), 3760,
         "one two three|four five", "0:8-0:13"},
        {"select line", TwoPars, CaretAt(1, 2), 3780, "one two three|four five", "1:0-1:10"},
        {"select sentence", {"One two. Three four.", "x"}, CaretAt(0, 12), 3785, "One two. Three four.|x",
         "0:9-0:20"},
        {"select paragraph", TwoPars, CaretAt(0, 5), 3800, "one two three|four five", "0:0-0:14"},
        {"select section", TwoPars, CaretAt(1, 3), 3810, "one two three|four five", "0:0-1:10"},
        {"invert selection", TwoPars, Selecting(0, 0, 0, 4), 3745, "one two three|four five", "0:4-1:10"},
    });
}

TEST(EditCommands, ParagraphCommands) {
    // An empty place at a row's end leaves the caret and selection unchecked. The duplicated last
    // paragraph is selected without its mark (1:0 to 1:9) and still becomes a paragraph of its
    // own, whereas the duplicated word joins on directly as "twotwo". Joining puts a blank where
    // the mark was.
    RunCases({
        {"duplicate a word after itself", TwoPars, Selecting(0, 4, 0, 7), 3500, "one twotwo three|four five", ""},
        {"duplicate a whole paragraph", TwoPars, Selecting(0, 0, 1, 0), 3500,
         "one two three|one two three|four five", ""},
        {"duplicate the story's last paragraph", TwoPars, Selecting(1, 0, 1, 9), 3500,
         "one two three|four five|four five", "1:0-1:9"},
        {"join paragraphs", TwoPars, Selecting(0, 2, 1, 2), 3920, "one two three four five", ""},
        {"sort ascending", {"pear", "apple", "fig"}, Selecting(0, 0, 2, 3), 3930, "apple|fig|pear", ""},
        {"sort descending", {"pear", "apple", "fig"}, Selecting(0, 0, 2, 3), 3931, "pear|fig|apple", ""},
        {"move paragraph down", {"a", "b", "c"}, CaretAt(0, 0), 3936, "b|a|c", ""},
        {"move paragraph up", {"a", "b", "c"}, CaretAt(2, 0), 3935, "a|c|b", ""},
        {"upper case", TwoPars, Selecting(0, 4, 0, 7), 3980, "one TWO three|four five", "0:4-0:7"},
        {"lower case", {"ONE TWO"}, Selecting(0, 0, 0, 3), 4000, "one TWO", "0:0-0:3"},
        {"invert case", {"One"}, Selecting(0, 0, 0, 3), 4020, "oNE", "0:0-0:3"},
        {"sentence case", {"ONE TWO. THREE"}, Selecting(0, 0, 0, 14), 4025, "One two. Three", "0:0-0:14"},
    });
}

TEST(EditCommands, SplitParagraphsMakesEachLaidOutLineAParagraph) {
    TSharedManagersScope fonts;
    TEditDoc d({"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda", "end"});
    // A page three words wide.
    TPageParams params = d.doc->Sections[0]->PageParams;
    // The right margin takes up whatever the left margin and the text leave, so that the margins
    // and the text width add up to the page width. On a page 12000 wide with a left margin of 1000
    // it would be 9400.
    params.RightMargin = params.PageWidth - params.LeftMargin - 1600;
    params.TextWidth = 1600;
    TDocRange all;
    d.doc->GetDocumentRange(all);
    // The changed copy is applied through an operation over the whole document. The state to
    // return to is taken only after this, so the undo below must restore the text on the narrow
    // page.
    d.doc->PerformOperation(otChangePageParams, {&params, &all});
    d.Caret(0, 3);
    // The line count read below exists only once the paragraph has been laid out at the new width.
    d.doc->EnsureParLaidOut(1);
    const TDocContent before(*d.doc);
    const Integer lines = d.doc->Par(0)->GetLineCount();
    // With a single line there would be nothing to split and the checks below would prove nothing.
    ASSERT_GT(lines, 2);
    GetCommandManager().Execute(3925);
    // One paragraph for each former line, plus the untouched "end".
    EXPECT_EQ(d.doc->ParCount(), lines + 1);
    std::string joined;
    for (Integer p = 0; p < lines; ++p) {
        EXPECT_EQ(d.doc->Par(p)->GetLineCount(), 1) << p;
        // The last code of each paragraph, its mark, is cut off. The pieces must then add up to
        // the old text exactly, so the blanks at the line ends may be neither lost nor doubled.
        joined += CodesOf(*d.doc, p).substr(0, CodesOf(*d.doc, p).size() - 1);
    }
    EXPECT_EQ(joined, "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    // The new paragraphs are left selected, up to and including the mark of the last one, because
    // GetParLength counts the mark.
    EXPECT_EQ(Where(*d.doc), "0:0-" + std::to_string(lines - 1) + ":" +
                                 std::to_string(d.doc->GetParLength(lines - 1)));
    GetCommandManager().Execute(3840);
    EXPECT_TRUE(TDocContent(*d.doc) == before);
}

TEST(EditCommands, UndoAllAndRedoAll) {
    TEditDoc d(TwoPars);
    d.Caret(0, 3);
    const TDocContent start(*d.doc);
    // A tab, an Enter and a line break, so undo all (3880) and redo all (3900) have several
    // entries to go through.
    for (Integer id : {3003, 3000, 3001}) GetCommandManager().Execute(id);
    const TDocContent end(*d.doc);
    GetCommandManager().Execute(3880);
    EXPECT_TRUE(TDocContent(*d.doc) == start);
    // Filling the document in the constructor must not have left an entry either, or something
    // could still be undone here.
    EXPECT_FALSE(d.doc->CanUndo());
    GetCommandManager().Execute(3900);
    EXPECT_TRUE(TDocContent(*d.doc) == end);
    EXPECT_FALSE(d.doc->CanRedo());
}

TEST(EditCommands, InsertKeyTogglesOverwriteMode) {
    TEditDoc d(TwoPars);
    TCommandManager& m = GetCommandManager();
    m.Execute(3720);
    EXPECT_TRUE(m.OverwriteMode);
    // The command manager is shared with the other tests, so the second run also leaves the mode
    // off for those that type text.
    m.Execute(3720);
    EXPECT_FALSE(m.OverwriteMode);
}

TEST(EditCommands, OptionSwitchesFlipTheirEditFlags) {
    TEditDoc d(TwoPars);
    const Integer saved = Options.Edit.Flags;
    struct TCase {
        Integer Id;
        Integer Flag;
    } cases[] = {{3486, 0x200}, {3675, 0x200000}, {5801, 0x20000}, {5802, 0x40000}, {5803, 0x80000}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // Starting from no flags, the result must equal the one expected bit, which also catches a
        // command that changes a neighbouring one.
        Options.Edit.Flags = 0;
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(Options.Edit.Flags, c.Flag);
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(Options.Edit.Flags, 0);
    }
    // Highlighting instances goes off with a word about where it comes back.
    Options.Edit.Flags = 0;
    // One answer is queued for the first run, which sets the bit and shows the message. The second
    // run clears the bit and has no answer waiting.
    QueueModalAnswer(1);
    GetCommandManager().Execute(5800);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Options.Edit.Flags, 0x10000);
    GetCommandManager().Execute(5800);
    EXPECT_EQ(Options.Edit.Flags, 0);
    Options.Edit.Flags = saved;
}

// The Find page's options menu: each item flips its find option and shows
// it checked; whole words is off and unavailable under wildcards.
TEST(EditCommands, FindOptionCommandsFlipTheirOptionsAndShowThemChecked) {
    TEditDoc d(TwoPars);
    const Byte saved = FindTextFlags;
    TCommandManager& m = GetCommandManager();
    struct TCase {
        Integer Id;
        Byte Bit;
    } cases[] = {{3670, foWholeWords}, {3671, foExactMatch}, {3672, foWildcards}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // A flag the commands do not own is set beforehand: a command that wrote the whole byte
        // instead of flipping its own bit would lose it.
        FindTextFlags = foBackward;
        m.Execute(c.Id);
        EXPECT_EQ(FindTextFlags, foBackward | c.Bit);
        EXPECT_EQ(m.GetCheckState(c.Id), TCommandManager::csChecked);
        m.Execute(c.Id);
        EXPECT_EQ(FindTextFlags, foBackward);
        EXPECT_EQ(m.GetCheckState(c.Id), TCommandManager::csUnchecked);
    }
    // Both bits are set, yet whole words must show unchecked, so its check state cannot be taken
    // from its bit alone. Once the wildcards bit is gone the command is available again.
    FindTextFlags = foWholeWords | foWildcards;
    EXPECT_FALSE(m.IsEnabled(3670));
    EXPECT_EQ(m.GetCheckState(3670), TCommandManager::csUnchecked) << "whole words shown checked under wildcards";
    FindTextFlags = 0;
    EXPECT_TRUE(m.IsEnabled(3670));
    FindTextFlags = saved;
}

}  // namespace

namespace {

// Where the document's tables start (their first paragraphs).
std::vector<Integer> TableStarts(const TDoc& doc) {
    // A start is a table paragraph with no table paragraph before it. Two tables with nothing
    // between them therefore count as one, which the tests below use to see whether tables were
    // split or joined.
    std::vector<Integer> starts;
    for (Integer p = 0; p < doc.ParCount(); ++p)
        if (doc.IsTablePar(p) && (p == 0 || !doc.IsTablePar(p - 1))) starts.push_back(p);
    return starts;
}

TEST(EditCommands, BreaksAtTablesSplitTheTableFirstAndUndoWithTheSplit) {
    struct TCase {
        const char* Name;
        Integer Row;  // the table row of the caret (its first cell)
        Integer Id;
        Integer Tables;
    } cases[] = {
        {"Enter at the very start of a table splits it off the text before", 0, 3000, 1},
        {"a page break in a table's second row splits the table there", 1, 3002, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDoc d({"before", "after"});
        d.Caret(1, 0);
        Integer rows = 2, columns = 2;
        // The table goes in before "after" and takes paragraphs 1 to 6: two rows of two cells and
        // a row end. The second row therefore begins at 1 + 3 * 1 = 4.
        d.doc->PerformOperation(otInsertTable, {&rows, &columns});
        ASSERT_EQ(TableStarts(*d.doc), std::vector<Integer>{1});
        // Each row: two cell paragraphs and the row end.
        d.Caret(1 + 3 * c.Row, 0);
        const TDocContent before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        GetCommandManager().Execute(c.Id);
        // Enter at the table's start only puts a paragraph before it, so one table remains. The
        // page break comes between the two rows and leaves a table on either side.
        EXPECT_EQ(static_cast<Integer>(TableStarts(*d.doc).size()), c.Tables);
        EXPECT_NE(d.doc->UndoIndex, undoIndex);
        GetCommandManager().Execute(3840);
        EXPECT_TRUE(TDocContent(*d.doc) == before) << "one undo does not take the split back";
    }
}

}  // namespace

namespace {

// The whole string goes in as one operation at the caret, so one undo takes it back. Its bytes are
// used as 8-bit codes without conversion.
void Type(TDoc& doc, const std::string& s) {
    TMemory text;
    for (char c : s) text.AppendByte(static_cast<Byte>(c));
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {&text, &flags});
}

Integer BoldAt(const TDoc& doc, Integer par, Integer offset) {
    TCharFormat f;
    doc.GetCharFormatAtPos(par, offset, f);
    return f[csBold];
}

// What the user sees after Enter: the format of what is typed into the new
// paragraph, also after the caret left it and came back, and one undo
// taking the Enter back.
TEST(EditCommands, EnterCarriesTheCharacterFormatIntoTheNewParagraph) {
    struct TCase {
        const char* Name;
        std::function<void(TEditDoc&)> Prepare;  // on "abc" in a non-bold paragraph
        std::string Text;                        // after Enter and typing "d"
        Integer Bold;                            // of "d"
    };
    const std::vector<TCase> cases = {
        {"bold switched on at the end goes on in the new paragraph",
         [](TEditDoc& d) {
             // Nothing is selected here, so the command changes no existing character, only the
             // format for what is typed next at this place.
             d.Caret(0, 3);
             GetCommandManager().Execute(12120);
         },
         "abc|d", 1},
        {"bold switched off at the end of a bold paragraph stays off",
         [](TEditDoc& d) {
             // Four codes are selected, "abc" and the paragraph mark, so the mark is bold too.
             // Switching bold off at the caret afterwards has to win over it.
             d.Select(0, 0, 0, 4);
             GetCommandManager().Execute(12120);
             d.Caret(0, 3);
             GetCommandManager().Execute(12120);
         },
         "abc|d", 0},
        {"Enter over a selection to the end carries the format at its start",
         [](TEditDoc& d) {
             d.Select(0, 0, 0, 3);
             GetCommandManager().Execute(12120);
             // The selection runs from behind the bold "a" over "bc" and the mark, so Enter
             // removes the text whose format it would otherwise stand next to.
             d.Select(0, 1, 0, 4);
         },
         "a|d", 1},
        {"a paragraph split in its middle keeps the moved text's format",
         [](TEditDoc& d) {
             // Only "a" is made bold. The caret stands right behind it, but "bc" moves to the new
             // paragraph and its plain format must decide, not that of the "a".
             d.Select(0, 0, 0, 1);
             GetCommandManager().Execute(12120);
             d.Caret(0, 1);
         },
         "a|dbc", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDoc d({"abc"});
        c.Prepare(d);
        const TDocContent before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        GetCommandManager().Execute(3000);
        // Taken between Enter and typing, so that the two undos below can be checked one by one:
        // the first takes back only the "d", the second the Enter.
        const TDocContent afterEnter(*d.doc);
        // The caret leaves the new paragraph and comes back.
        d.Caret(0, 0);
        // Moving away and back drops a format held only for the caret, so the new paragraph itself
        // must have kept it.
        d.Caret(1, 0);
        Type(*d.doc, "d");
        EXPECT_EQ(Text(*d.doc), c.Text);
        EXPECT_EQ(BoldAt(*d.doc, 1, 1), c.Bold);
        GetCommandManager().Execute(3840);
        EXPECT_TRUE(TDocContent(*d.doc) == afterEnter);
        GetCommandManager().Execute(3840);
        EXPECT_EQ(d.doc->UndoIndex, undoIndex) << "Enter took more than one undo";
        EXPECT_TRUE(TDocContent(*d.doc) == before);
    }
}

TEST(EditCommands, EnterIntoTheNextStyleCarriesNoFormat) {
    TEditDoc d({"Title"});
    // A style followed by the default style, as headings are.
    for (const char* name : {"Normal", "Heading"}) {
        // The order of the names matters: "Normal" gets index 0 and "Heading" index 1, the numbers
        // used by NextStyle here and by the paragraph's format below.
        auto style = std::make_unique<TStyle>(d.doc->Styles.get());
        style->StoredName = style->DisplayName = name;
        style->NextStyle = 0;
        d.doc->Styles->Add(std::move(style));
    }
    d.doc->Par(0)->Format[psStyle] = 1;
    d.Caret(0, 5);
    // Bold is switched on at the end of the text just as in the first row of the test above, where
    // it does carry over. The change of style is what makes the difference here.
    GetCommandManager().Execute(12120);
    GetCommandManager().Execute(3000);
    // If the new paragraph did not have the next style, the check for bold below would test the
    // wrong case.
    ASSERT_EQ(d.doc->Par(1)->Format[psStyle], 0);
    d.Caret(0, 0);
    d.Caret(1, 0);
    Type(*d.doc, "x");
    EXPECT_EQ(BoldAt(*d.doc, 1, 0), 0);
}

}  // namespace

namespace {

// Two 2x2 tables with an empty paragraph between them; the lower table's
// cells are 100 twips narrower than the upper one's.
struct TTwoTablesDoc : TEditDoc {
    // The number of the empty paragraph, found by the constructor once both tables are in. Smaller
    // paragraph numbers belong to the upper table's side, larger ones to the lower table's.
    Integer Between = -1;
    TTwoTablesDoc() : TEditDoc({"before", "", "after"}) {
        Integer rows = 2, columns = 2;
        // The lower table is inserted first, because the upper one would move the place for it. In
        // the end paragraph 0 is "before", 1 to 6 are the upper table, 7 is the empty paragraph, 8
        // to 13 are the lower table and 14 is "after".
        Caret(2, 0);
        doc->PerformOperation(otInsertTable, {&rows, &columns});
        Caret(1, 0);
        doc->PerformOperation(otInsertTable, {&rows, &columns});
        const std::vector<Integer> starts = TableStarts(*doc);
        // EXPECT and not ASSERT, since the ASSERT macros return from the function with a
        // value-less return, which a constructor does not allow.
        EXPECT_EQ(starts.size(), 2u);
        Between = starts.back() - 1;
        EXPECT_EQ(doc->GetParLength(Between), 1);
        for (Integer p = starts.front(); p < doc->ParCount(); ++p) {
            // The row's record is reached through its row end paragraph, so the cell paragraphs
            // are passed over.
            if (!doc->IsTablePar(p) || !doc->IsRowEndPar(p)) continue;
            TRowRecord& record = doc->GetTableRow(p)->Record;
            record.Left = 0;
            // The upper rows have their edges at 3000 and 6000 and the lower ones at 2900 and
            // 5900, so the first edge alone tells whether a lower row was aligned to the upper
            // table.
            record.Cells[0].Right = p < Between ? 3000 : 2900;
            record.Cells[1].Right = p < Between ? 6000 : 5900;
        }
        // The table insertions are dropped from the history, so that after a single undo of the
        // tested command CanUndo must be false.
        doc->ClearUndo();
    }
    // The first cell's right edge of every row.
    std::vector<Integer> FirstEdges() const {
        std::vector<Integer> edges;
        for (Integer p = 0; p < doc->ParCount(); ++p)
            if (doc->IsTablePar(p) && doc->IsRowEndPar(p)) edges.push_back(doc->GetTableRow(p)->Record.Cells[0].Right);
        return edges;
    }
};

TEST(EditCommands, DeletingTheParagraphBetweenTwoTablesJoinsThem) {
    struct TCase {
        const char* Name;
        bool JoinOption;  // "join tables after a deletion"
        Integer Id;
        bool CaretAfter;  // the caret at the lower table's start, else in the empty paragraph
        bool Select;      // the empty paragraph selected
        bool Aligned;
    } cases[] = {
        {"Delete in the empty paragraph", true, 3200, false, false, true},
        {"Backspace at the lower table's start", true, 3220, true, false, true},
        {"Delete of the selected paragraph", true, 3200, false, true, true},
        {"without the option the rows keep their edges", false, 3200, false, false, false},
    };
    const Word saved = Options.AutocorrectFlags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTwoTablesDoc d;
        // Only the bit 0x800 is set or cleared and the other flags stay as they were. The casts
        // are there because the bit operations yield an int.
        Options.AutocorrectFlags = c.JoinOption ? Word(saved | 0x800) : Word(saved & ~0x800);
        // The empty paragraph consists of its mark alone, so the range from 0 to 1 selects all of
        // it.
        if (c.Select) d.Select(d.Between, 0, d.Between, 1);
        else d.Caret(c.CaretAfter ? d.Between + 1 : d.Between, 0);
        const std::vector<Integer> edges = d.FirstEdges();
        ASSERT_EQ(edges, (std::vector<Integer>{3000, 3000, 2900, 2900}));
        const TDocContent before(*d.doc);
        GetCommandManager().Execute(c.Id);
        // One start means that the two tables now touch. Whether the rows were also aligned shows
        // only in the edges below.
        EXPECT_EQ(TableStarts(*d.doc).size(), 1u) << "the paragraph between stays";
        EXPECT_EQ(Text(*d.doc).substr(0, 7), "before|");
        const std::vector<Integer> after = d.FirstEdges();
        // Joined with the option on, the lower rows move from 2900 to the upper table's 3000; with
        // it off they stay at 2900 though the tables touch.
        const Integer lower = c.Aligned ? 3000 : 2900;
        EXPECT_EQ(after, (std::vector<Integer>{3000, 3000, lower, lower}));
        GetCommandManager().Execute(3840);
        EXPECT_FALSE(d.doc->CanUndo()) << "the deletion and the join are one undo";
        EXPECT_TRUE(TDocContent(*d.doc) == before);
        // The edges come from the row records and are compared on their own, to show that the undo
        // takes back the alignment along with the deletion.
        EXPECT_EQ(d.FirstEdges(), edges);
    }
    Options.AutocorrectFlags = saved;
}

}  // namespace
