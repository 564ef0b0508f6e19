// The insert and reference commands run through the command manager, one
// row per command on a small document: what went in (text, fields,
// bookmarks, pictures), the caret, and one undo giving the document back
// exactly. Dialogs answer as they do when accepted as they open.

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/NameChecks.h"
#include "dialogs/fields/FieldFrm.h"
#include "dialogs/fields/IndexFrm.h"
#include "dialogs/fields/TOC.h"
#include "dialogs/fields/XEForm.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "panels/ClipboardManager.h"
#include "panels/board/SelectionPage.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/DateTime.h"
#include "platform/text/KeyboardLayouts.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// Everything an undo must give back: every character with its format,
// every paragraph's format, the fields and bookmarks.
struct TDocSummary {
    // Codes and formats are read in the initializer list, then the field index is brought up to
    // date, as the two counts would otherwise come from an old index.
    explicit TDocSummary(TDoc& doc) : Codes(AllCodesOf(doc)), Formats(doc) {
        doc.UpdateFieldIndex();
        Fields = doc.ObjectList.Count();
        Bookmarks = doc.BookmarkNames.Count();
    }
    std::vector<std::string> Codes;
    TFormatSnapshot Formats;
    Integer Fields = 0;
    Integer Bookmarks = 0;
    // Compares member by member. Fields and bookmarks enter as counts only, so tests about
    // instructions or bookmark names compare those separately.
    bool operator==(const TDocSummary&) const = default;
};

// A document made the target of the command manager, together with a copy of the program's
// options. The document must be declared before the target scope, which takes its pointer and so
// has to be destroyed before it.
struct TInsertDoc {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    TOptions saved = Options;

    explicit TInsertDoc(const std::vector<std::string>& pars) { SetStoryText(*doc, pars); }
    ~TInsertDoc() {
        // Answers a case did not use must not reach the dialogs of the next case.
        ClearModalAnswers();
        Options = saved;
    }
    void Caret(Integer par, Integer offset) {
        // The selection is dropped first, since commands that look for a selection would otherwise
        // work on the old one.
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
    }
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        // The caret is set to the selection's start by hand, so a test knows where both are.
        MakeDocPosition(sp, so, doc->Caret);
    }
    // The main text's first paragraph without its mark, as UTF-8.
    std::string FirstPar() const {
        TDocRange range;
        // The paragraph length counts the end mark: "some text" has length 10, and the range 0 to
        // 9 is its text.
        MakeDocRange(0, 0, 0, doc->GetParLength(0) - 1, range);
        return WideToUtf8(doc->GetRangeTextW(range, 0));
    }
    // The kinds of the document's fields in text order.
    std::vector<Integer> FieldKinds() const {
        // Refreshed at every call, because commands and undo change the fields between two calls.
        doc->UpdateFieldIndex();
        std::vector<Integer> kinds;
        // The object list holds other kinds too, such as note references, so only the entries that
        // are fields proper are taken.
        for (TField* f : doc->ObjectList)
            if (f->Kind == fkField) kinds.push_back(f->FieldType);
        return kinds;
    }
};

// The date or time text a format of the document's language gives now.
std::string DateText(Integer language, Integer index) {
    // The formats are built from the language given, so the expected text follows the document's
    // language and not that of the machine running the test.
    const TLangDateTimeFormatInfo formats(language, AnsiString(), -1, -1, -1);
    return FormatDateTimeForLanguage(formats.Format(index), language, Now());
}

// One row of the table test. Prepare runs before the first snapshot, so what it changes is not
// part of what undo must take back; Check runs after the command and before the undo.
struct TInsertCase {
    const char* Name;
    std::function<void(TInsertDoc&)> Prepare;
    Integer Id;
    std::function<void(TInsertDoc&)> Check;
};

TEST(InsertCommands, EachCommandInsertsAndUndoesAsOneStep) {
    // The picture is 4 by 3 pixels in one color. Its path is captured by reference in the cases
    // below, which is fine as they live no longer than this test.
    const std::string picture = WriteSandboxFile("dot.png", PngBytes(4, 3, [](int, int) { return 0x00FF00u; }));
    const std::string inserted = SandboxFile("inserted.rtf");
    {
        // The temporary stream is closed at the end of the statement, so the file is fully written
        // before a command reads it.
        std::ofstream(inserted, std::ios::binary) << "{\\rtf1\\ansi Inserted {\\b words}\\par}";
    }
    const std::vector<TInsertCase> cases = {
        {"page number field", [](TInsertDoc& d) { d.Caret(0, 4); }, 3570,
         [](TInsertDoc& d) { EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftPAGE}); }},
        {"number of pages field", [](TInsertDoc& d) { d.Caret(0, 4); }, 3571,
         [](TInsertDoc& d) { EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftNUMPAGES}); }},
        {"field from the dialog's first row, the document title",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             QueueModalAnswer(1);  // OK as the dialog opens
         },
         3630,
         [](TInsertDoc& d) { EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftTITLE}); }},
        {"current date as text",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             // This option decides between the two outcomes of the same command: false inserts
             // plain text, true inserts a field, as the later cases with the same ids show.
             Options.DateTime.UpdateDateTime = false;
         },
         3540,
         [](TInsertDoc& d) {
             const Integer language = d.doc->GetLanguageAt(0, 0);
             const TLangDateTimeFormatInfo formats(language, AnsiString(), -1, -1, -1);
             // The caret is at offset 0, so the date stands before the old text. FieldKinds being
             // empty then proves that it is not a field.
             EXPECT_EQ(d.FirstPar(), DateText(language, formats.DefaultDateFormat) + "some text");
             EXPECT_TRUE(d.FieldKinds().empty());
         }},
        {"the date and time dialog's preset format",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             Options.DateTime.UpdateDateTime = false;
             QueueModalAnswer(1);  // OK as the dialog opens
         },
         3520,
         [](TInsertDoc& d) {
             const Integer language = d.doc->GetLanguageAt(0, 0);
             const TLangDateTimeFormatInfo formats(language, AnsiString(), -1, -1, -1);
             // The dialog offers the last format used, whereas the direct date command takes the
             // default one.
             EXPECT_EQ(d.FirstPar(), DateText(language, formats.LastDateFormat) + "some text");
         }},
        {"current time as text",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             Options.DateTime.UpdateDateTime = false;
         },
         3560,
         [](TInsertDoc& d) {
             const Integer language = d.doc->GetLanguageAt(0, 0);
             const TLangDateTimeFormatInfo formats(language, AnsiString(), -1, -1, -1);
             EXPECT_EQ(d.FirstPar(), DateText(language, formats.DefaultTimeFormat) + "some text");
         }},
        {"a format of the list in upper case",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             Options.DateTime.UpdateDateTime = false;
             // The value 1 makes the inserted text upper case; the expected text below is raised
             // the same way.
             Options.DateTime.LastUsedCaseFormat = 1;
         },
         4262,
         [](TInsertDoc& d) {
             // The command inserts the format with index 2 of the language's list, so the expected
             // text is built from that format and then turned to upper case.
             const std::string expected = WideToUtf8(
                 qrv::LocaleUpperCase(1033, Utf8ToWide(DateText(d.doc->GetLanguageAt(0, 0), 2))));
             EXPECT_EQ(d.FirstPar(), expected + "some text");
         }},
        {"date as a field that updates itself",
         [](TInsertDoc& d) {
             d.Caret(0, 0);
             Options.DateTime.UpdateDateTime = true;
         },
         3540,
         [](TInsertDoc& d) {
             ASSERT_EQ(d.FieldKinds(), std::vector<Integer>{ftDATE});
             d.doc->UpdateFieldIndex();
             // The instruction starts with the field's name and a blank, "DATE ", which is five
             // characters, so the format switch must begin at index 5.
             EXPECT_EQ(d.doc->ObjectList[0]->Instruction.find(u"\\@ \""), 5u) << WideToUtf8(
                 d.doc->ObjectList[0]->Instruction);
         }},
        {"time as a field", [](TInsertDoc& d) {
             d.Caret(0, 0);
             Options.DateTime.UpdateDateTime = true;
         },
         3560, [](TInsertDoc& d) { EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftTIME}); }},
        {"new bookmark named after the selection, blanks as underscores",
         [](TInsertDoc& d) {
             // Offsets 0 to 9 cover "some text" without the paragraph's mark; the blank becomes
             // the underscore in the name.
             d.Select(0, 0, 0, 9);
             QueueModalAnswer(1);
         },
         4531,
         [](TInsertDoc& d) {
             EXPECT_FALSE(HasModalAnswer());
             EXPECT_TRUE(d.doc->BookmarkExists("some_text"));
         }},
        {"picture from a file",
         [&](TInsertDoc& d) {
             d.Caret(0, 4);
             // File dialogs take their answer from a call of their own, with the chosen path in
             // place of a button result.
             QueueFileDialogAnswer(picture);
         },
         3600,
         [](TInsertDoc& d) {
             EXPECT_EQ(d.doc->Shapes.Count(), 1);
             // The picture is one character in the text, and it takes the caret's place: index 4,
             // between "some" and the blank.
             EXPECT_EQ(CodesOf(*d.doc, 0)[4], char(ccShape));
         }},
        {"a document from a file",
         [&](TInsertDoc& d) {
             d.Caret(0, 0);
             // The 14 characters checked are "Inserted words", so the bold group in the file must
             // arrive as text joined to the plain part.
             QueueFileDialogAnswer(inserted);
         },
         3620, [](TInsertDoc& d) { EXPECT_EQ(CodesOf(*d.doc, 0).substr(0, 14), "Inserted words"); }},
        {"horizontal line without the dialog on a paragraph of its own",
         [](TInsertDoc& d) {
             d.Caret(0, 4);
             // This flag makes the command insert the line at once. The case queues no answer for
             // a dialog.
             Options.Internal.Flags |= 0x08;
         },
         3590,
         [](TInsertDoc& d) {
             ASSERT_EQ(d.doc->Shapes.Count(), 1);
             EXPECT_TRUE(d.doc->Shapes[0]->IsHorizontalRule());
             // The text is split at the caret, so the first paragraph ends right after "some" and
             // the line does not share it.
             EXPECT_EQ(CodesOf(*d.doc, 0), std::string("some") + char(ccParEnd));
         }},
    };
    // Every case gets its own document and its own copy of the options, so their order does not
    // matter.
    for (const TInsertCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"some text", "more"});
        c.Prepare(d);
        // Taken after Prepare and before the command: undo must lead back exactly to this state.
        const TDocSummary before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        GetCommandManager().Execute(c.Id);
        c.Check(d);
        // ASSERT ends the test here, because an undo without a new record could not be judged by
        // the checks that follow.
        ASSERT_NE(d.doc->UndoIndex, undoIndex) << "nothing was recorded";
        const TDocSummary after(*d.doc);
        GetCommandManager().Execute(3840);
        // One undo must bring the index back to where it was; a command that recorded two steps
        // would stop one short.
        EXPECT_EQ(d.doc->UndoIndex, undoIndex) << "the command took more than one undo";
        EXPECT_TRUE(TDocSummary(*d.doc) == before) << "undo does not give the document back";
        GetCommandManager().Execute(3860);
        // Compared with the state right after the command, so redo must give back formats and
        // fields too, not just the text.
        EXPECT_TRUE(TDocSummary(*d.doc) == after) << "redo does not repeat the command";
    }
}

TEST(InsertCommands, AFrenchDateGetsItsOrdinalLettersRaisedAndUndoesWithIt) {
    // The only paragraph is empty, so its length is 1 and the range 0 to 1 below is just the mark.
    TInsertDoc d({""});
    d.doc->DefaultFormat[csLanguage] = 1036;
    TDocRange mark;
    MakeDocRange(0, 0, 0, 1, mark);
    TCharFormat french = UndefinedCharFormat;
    french[csLanguage] = 1036;
    // Text put into an empty paragraph is to take its language from the mark, so the mark itself
    // has to be French as well as the default format.
    d.doc->FormatFont(nullptr, &mark, fnNoReselect, french);
    d.Caret(0, 0);
    Options.DateTime.UpdateDateTime = false;
    Options.AutocorrectFlags = 0x1BFF;
    // The user's own third format for French, with an ordinal in it.
    TDateTimeLanguage own;
    own.Lang = 1036;
    // One line for each format: the two empty lines leave the first two as they are, and the third
    // is replaced. Command 4262 uses the third, and the quoted part is literal, so in 2024 it
    // would give "le 1er 2024".
    own.Overrides = "\r\n\r\n'le 1er' yyyy";
    Options.DateTime.Languages = {own};
    const TDocSummary before(*d.doc);
    const Integer undoIndex = d.doc->UndoIndex;
    GetCommandManager().Execute(4262);
    Word year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    // ASSERT, because the loop below relies on fixed positions in this text.
    ASSERT_EQ(d.FirstPar(), "le 1er " + std::to_string(year));
    for (Integer k = 0; k < d.doc->GetParLength(0) - 1; ++k) {
        TCharFormat at;
        d.doc->GetCharFormatAtPos(0, k, at);
        // In "le 1er 2024" the digit 1 is at index 3 and the letters "er" at 4 and 5. These two
        // must be raised and every other character must not.
        EXPECT_EQ(at[csScript], k == 4 || k == 5 ? 1 : 0) << k;
    }
    // Raising the letters works behind the inserted text's end, and the caret must still be after
    // the year.
    EXPECT_EQ(d.doc->Caret.Offset, d.doc->GetParLength(0) - 1);
    EXPECT_STREQ(d.doc->UndoHistory[d.doc->UndoIndex]->Name(), "text input");
    // One undo takes back the date with the raised letters.
    GetCommandManager().Execute(3840);
    // The index is back at its start after a single undo, so raising the letters did not leave a
    // step of its own.
    EXPECT_EQ(d.doc->UndoIndex, undoIndex);
    EXPECT_TRUE(TDocSummary(*d.doc) == before);
}

// The counterpart of the table test: a command whose dialog is given up must change nothing and
// must leave no undo step, even an empty one.
TEST(InsertCommands, CancelledDialogsInsertNothing) {
    struct TCase {
        const char* Name;
        Integer Id;
        std::function<void()> Answer;
    };
    const std::vector<TCase> cases = {
        {"bookmark name cancelled", 4531, [] { QueueModalAnswer(2); }},
        {"no picture chosen", 3600, [] { QueueFileDialogAnswer(""); }},
        {"no document chosen", 3620, [] { QueueFileDialogAnswer(""); }},
        {"symbols map only opens", 3580, [] {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"some text"});
        // "some" is selected, so a command that replaced the selection before asking would be
        // caught by the comparison.
        d.Select(0, 0, 0, 4);
        c.Answer();
        const TDocSummary before(*d.doc);
        GetCommandManager().Execute(c.Id);
        // The queued result must have been taken, which shows that the bookmark dialog really
        // opened and was not skipped.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_TRUE(TDocSummary(*d.doc) == before);
        EXPECT_FALSE(d.doc->CanUndo());
    }
}

TEST(InsertCommands, BookmarkNamesAreProposedFromTheSentenceAndCutAtFortyCharacters) {
    TInsertDoc d({"A rather long sentence that goes well beyond forty characters. Next one."});
    // The caret is inside "rather" with nothing selected, so the name comes from the sentence
    // around it and stops before "Next one."
    d.Caret(0, 5);
    QueueModalAnswer(1);
    GetCommandManager().Execute(4531);
    d.doc->UpdateFieldIndex();
    ASSERT_EQ(d.doc->BookmarkNames.Count(), 1);
    const std::string name = WideToUtf8(d.doc->BookmarkNames.Get(0));
    // Blanks become underscores, and the cut after 40 characters falls inside the word "beyond",
    // leaving "be".
    EXPECT_EQ(name, "A_rather_long_sentence_that_goes_well_be");
    EXPECT_EQ(name.size(), 40u);
}

TEST(InsertCommands, PreviousAndNextBookmarkGoRoundInTextOrder) {
    TInsertDoc d({"alpha beta gamma"});
    // The bookmarks cover offsets 0 to 4 and 11 to 15. The test starts at 6, between them, so that
    // there is one on each side.
    for (auto [start, name] : {std::pair{0, "first"}, std::pair{11, "second"}}) {
        d.Select(0, start, 0, start + 4);
        // The operation takes a pointer to an AnsiString, so the name is copied from the literal
        // into a variable that lasts through the call.
        AnsiString n = name;
        d.doc->PerformOperation(otAddBookmark, {&n});
    }
    d.Caret(0, 6);
    // The first call goes from 6 forward to 11, the second finds nothing after 11 and wraps to 0;
    // the previous command then wraps from 0 back to 11.
    GetCommandManager().Execute(4511);
    EXPECT_EQ(d.doc->Caret.Offset, 11);
    GetCommandManager().Execute(4511);
    EXPECT_EQ(d.doc->Caret.Offset, 0);
    GetCommandManager().Execute(4510);
    EXPECT_EQ(d.doc->Caret.Offset, 11);
}

TEST(InsertCommands, BookmarkSortOrderAndLinkHistory) {
    TInsertDoc d({"text"});
    d.Select(0, 0, 0, 4);
    AnsiString name = "mark";
    d.doc->PerformOperation(otAddBookmark, {&name});
    d.doc->UpdateFieldIndex();
    // Cleared so that the first command has to set the bit itself; the second must then clear it
    // again.
    Options.Internal.Flags = 0;
    GetCommandManager().Execute(4534);
    EXPECT_EQ(Options.Internal.Flags & 0x20000, 0x20000);
    GetCommandManager().Execute(4535);
    EXPECT_EQ(Options.Internal.Flags & 0x20000, 0);
    // Set to a position other than the expected -1, so that the check can tell whether the command
    // reset it.
    d.doc->LinkHistoryPos = 0;
    GetCommandManager().Execute(4548);
    EXPECT_EQ(d.doc->LinkHistoryPos, -1);
    EXPECT_EQ(d.doc->LinkHistory.Count(), 0);
}

}  // namespace

namespace {

// A document with a hyperlink over "visit" and a PAGE field after "now ".
struct TMarkedDoc : TInsertDoc {
    TMarkedDoc() : TInsertDoc({"visit us now ", "end"}) {
        Select(0, 0, 0, 5);
        // The display text is left empty, so the link keeps the selected word "visit".
        WideString instruction = u"HYPERLINK \"https://example.org/\"";
        WideString display;
        doc->PerformOperation(otInsertHyperlinkField, {&instruction, &display});
        // "visit us now " has 13 characters, so this is the end of the paragraph's text, even with
        // the hyperlink already in place.
        Caret(0, 13);
        Byte page = ftPAGE;
        AnsiString none;
        doc->PerformOperation(otInsertField, {&page, &none});
        // Building the document is not part of the test. With the history empty, one undo can take
        // back only the tested command.
        doc->ClearUndo();
    }
};

TEST(ReferenceCommands, MarkedObjectsOfTheSelectionAreSelectedConvertedAndDeleted) {
    struct TCase {
        const char* Name;
        TDocPosition Caret;
        Integer Id;
        std::function<void(TMarkedDoc&)> Check;
    };
    const std::vector<TCase> cases = {
        {"select the hyperlink at the caret", {0, 2, 0, 0}, 4550,
         [](TMarkedDoc& d) {
             ASSERT_TRUE(d.doc->HasSelection());
             const TDocRange r = *d.doc->Selection->GetItem(0);
             EXPECT_EQ(r.Start.Offset, 0);
             // The selection must cover at least "visit"; its exact end is left open, as the link
             // may reach further than its text.
             EXPECT_GE(r.End.Offset, 5);
         }},
        {"delete the hyperlink with its text", {0, 2, 0, 0}, 4565,
         [](TMarkedDoc& d) {
             // Only the first eight characters are compared, because the text of the page field
             // follows them.
             EXPECT_EQ(d.FirstPar().substr(0, 8), " us now ");
             EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftPAGE});
         }},
        {"a field becomes its text", {0, 13, 0, 0}, 4920,
         [](TMarkedDoc& d) {
             EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftHYPERLINK});
             // The field is gone but its result stays as plain text, so the paragraph is longer
             // than the text typed. What the page number reads is not checked.
             EXPECT_GT(d.FirstPar().size(), std::string("visit us now ").size());
         }},
        {"delete a field with its result", {0, 13, 0, 0}, 4925,
         [](TMarkedDoc& d) {
             EXPECT_EQ(d.FieldKinds(), std::vector<Integer>{ftHYPERLINK});
             EXPECT_EQ(d.FirstPar(), "visit us now ");
         }},
        {"lock the selection", {0, 6, 0, 0}, 5350,
         [](TMarkedDoc& d) {
             d.doc->UpdateFieldIndex();
             EXPECT_EQ(d.doc->LockMarkerList.Count(), 1);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMarkedDoc d;
        // Locking needs a selection, so this case selects "us", offsets 6 to 8, and does not use
        // the caret of its row.
        if (c.Id == 5350) d.Select(0, 6, 0, 8);
        else d.Caret(c.Caret.Par, c.Caret.Offset);
        const TDocSummary before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        GetCommandManager().Execute(c.Id);
        c.Check(d);
        // Selecting the link does not change the document, so there is nothing to undo and the
        // checks below do not apply.
        if (c.Id == 4550) continue;
        ASSERT_NE(d.doc->UndoIndex, undoIndex) << "nothing was recorded";
        GetCommandManager().Execute(3840);
        EXPECT_EQ(d.doc->UndoIndex, undoIndex) << "the command took more than one undo";
        EXPECT_TRUE(TDocSummary(*d.doc) == before) << "undo does not give the document back";
    }
}

// Reference marks of notes in the document.
Integer ReferenceMarkCount(TDoc& doc) {
    doc.UpdateFieldIndex();
    Integer n = 0;
    // Counts the marks in the text rather than the footnote stories, since a mark could be left
    // behind without its note.
    for (TField* f : doc.ObjectList) n += f->Kind == fkNoteReference ? 1 : 0;
    return n;
}

TEST(ReferenceCommands, DeletingFootnotesTakesTheirReferenceMarks) {
    TInsertDoc d({"one two"});
    d.Caret(0, 3);
    // Command 5051 puts a footnote at the caret, after "one"; the next check on the story count
    // confirms it.
    GetCommandManager().Execute(5051);
    ASSERT_EQ(d.doc->StoryCounts[stFootnotes], 1);
    // The length is read after the insertion, so the selection also covers the character that the
    // note's mark added.
    d.Select(0, 0, 0, d.doc->GetParLength(0) - 1);
    // Taken with the footnote in place, so undoing the deletion must bring back the mark as well
    // as the text.
    const TDocSummary before(*d.doc);
    ASSERT_EQ(ReferenceMarkCount(*d.doc), 1);
    GetCommandManager().Execute(5063);
    EXPECT_EQ(ReferenceMarkCount(*d.doc), 0);
    EXPECT_EQ(d.FirstPar(), "one two");
    GetCommandManager().Execute(3840);
    EXPECT_EQ(ReferenceMarkCount(*d.doc), 1);
    EXPECT_TRUE(TDocSummary(*d.doc) == before);
}

}  // namespace

namespace {

// "alpha beta gamma" with "alpha" and "gamma" locked; the Selection page
// highlights the second fragment.
struct TLockedDoc : TInsertDoc {
    // "alpha" is at 0 to 5 and "gamma" at 11 to 16. The second range is added straight to the
    // selection's list, so the document has to be told by SelectionChanged before the lock uses
    // it.
    TLockedDoc() : TInsertDoc({"alpha beta gamma", "end"}) {
        doc->Select(0, 0, 0, 5, slNoUIUpdate);
        doc->Selection->InsertItem(1, TDocRange{{0, 11, 0, 0}, {0, 16, 0, 0}});
        doc->SelectionChanged();
        doc->PerformOperation(otLockSelection, {nullptr});
        // Leaves the lock out of the history, so one undo takes back only the command under test.
        doc->ClearUndo();
        // The caret waits in the second paragraph, away from both fragments, so that a command
        // which moves it is noticed.
        Caret(1, 1);
        // Rows count from 0, so row 1 stands for "gamma".
        HighlightedLockRows(*doc) = {1};
    }
    std::vector<std::string> Locked() {
        doc->UpdateFieldIndex();
        std::vector<std::string> texts;
        for (TField* f : doc->LockMarkerList) {
            const TDocRange r = doc->GetFieldRange(f);
            // The offsets are applied to the first paragraph's text, so this serves only fragments
            // that lie there, as they all do in these tests.
            texts.push_back(FirstPar().substr(r.Start.Offset, r.End.Offset - r.Start.Offset));
        }
        return texts;
    }
};

// Runs each command with "gamma" highlighted. Two of them change the document and must undo in one
// step; the other two must leave the history alone.
TEST(ReferenceCommands, LockedFragmentsHighlightedInTheSelectionPage) {
    struct TCase {
        const char* Name;
        Integer Id;
        std::string Text;                 // the first paragraph afterwards
        std::vector<std::string> Locked;  // the locked texts afterwards
        std::string Where;                // caret "p:o", or the selection "p:o-p:o"
        bool Undoable;
    };
    const std::vector<TCase> cases = {
        {"exclude from the locked selection", 5352, "alpha beta gamma", {"alpha"}, "", true},
        {"delete the fragment", 5353, "alpha beta ", {"alpha"}, "0:11", true},
        {"copy the fragment keeps the caret", 5354, "alpha beta gamma", {"alpha", "gamma"}, "1:1", false},
        {"reselect the fragment", 5355, "alpha beta gamma", {"alpha", "gamma"}, "0:11-0:16", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The clipboard is emptied first, so "gamma" can only have come from the copy command.
        WriteSystemClipboard({});
        TLockedDoc d;
        ASSERT_EQ(d.Locked(), (std::vector<std::string>{"alpha", "gamma"}));
        const TDocSummary before(*d.doc);
        const Integer undoIndex = d.doc->UndoIndex;
        // Asked before running; on a failure the manager's reason for refusing is printed with it.
        ASSERT_TRUE(GetCommandManager().IsEnabled(c.Id)) << GetCommandManager().GetDisabledReasonText();
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(d.FirstPar(), c.Text);
        EXPECT_EQ(d.Locked(), c.Locked);
        // An empty Where means that the case says nothing about the caret or selection.
        if (!c.Where.empty()) {
            auto at = [](const TDocPosition& p) { return std::to_string(p.Par) + ":" + std::to_string(p.Offset); };
            // With a selection the text has both ends, as in "0:11-0:16"; without one it is the
            // caret alone, as in "1:1".
            const std::string where = d.doc->HasSelection() ? at(d.doc->Selection->GetItem(0)->Start) + "-" +
                                                                  at(d.doc->Selection->GetItem(0)->End)
                                                            : at(d.doc->Caret);
            EXPECT_EQ(where, c.Where);
        }
        if (c.Id == 5354) {
            EXPECT_EQ(ReadSystemClipboardData(MimeText), "gamma");
        }
        if (!c.Undoable) {
            // Copying and reselecting must not add a step that the user would have to undo.
            EXPECT_EQ(d.doc->UndoIndex, undoIndex);
            continue;
        }
        ASSERT_NE(d.doc->UndoIndex, undoIndex) << "nothing was recorded";
        GetCommandManager().Execute(3840);
        EXPECT_EQ(d.doc->UndoIndex, undoIndex) << "the command took more than one undo";
        EXPECT_TRUE(TDocSummary(*d.doc) == before) << "undo does not give the document back";
        // The summary does not compare locked texts, so the fragments are compared here as well.
        EXPECT_EQ(d.Locked(), (std::vector<std::string>{"alpha", "gamma"}));
    }
}

TEST(ReferenceCommands, ASelectionInsideTheLockedFragmentsIsNotIncludedAgain) {
    TLockedDoc d;
    // Offsets 1 to 3 are inside "alpha", which is locked already, so there is nothing to include.
    d.Select(0, 1, 0, 3);
    EXPECT_FALSE(GetCommandManager().IsEnabled(5351));
    // The reason read here belongs to the command just asked about, so it has to be fetched before
    // the next IsEnabled call.
    EXPECT_EQ(GetCommandManager().GetDisabledReasonText(),
              "the current selection in the active document is already locked");
    d.Select(0, 6, 0, 10);
    EXPECT_TRUE(GetCommandManager().IsEnabled(5351));
    GetCommandManager().Execute(5351);
    // "beta" becomes a fragment of its own and is listed between the others in text order,
    // although it was locked last.
    EXPECT_EQ(d.Locked(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

TEST(ReferenceCommands, LockedFragmentCommandsWaitForAHighlightedRow) {
    TLockedDoc d;
    // Both states are set for each command, so one id never depends on what was highlighted for
    // the id before it.
    for (Integer id : {5352, 5353, 5354, 5355}) {
        SCOPED_TRACE(id);
        HighlightedLockRows(*d.doc) = {1};
        EXPECT_TRUE(GetCommandManager().IsEnabled(id));
        // A row past the fragments counts as none.
        HighlightedLockRows(*d.doc) = {2};
        EXPECT_FALSE(GetCommandManager().IsEnabled(id));
        EXPECT_EQ(GetCommandManager().GetDisabledReasonText(), "no fragment selected in the Control Board above");
    }
}

}  // namespace

namespace {

// The Mark Index Entry dialog the next command opens answers Mark as it
// opens.
void MarkAsTheDialogOffers() {
    // The hook serves one dialog only, so this has to be called again before each command that
    // opens the dialog.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TXEForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->Buttons->Buttons[0]->Click();
    });
    // The hook presses the button itself and queues 0; tests that leave the pressing of OK to the
    // queue give 1 instead.
    QueueModalAnswer(0);
}

// The XE fields of the document: their instructions in text order.
std::vector<std::string> IndexEntries(TDoc& doc) {
    // The entry list is kept by the document and has to be brought up to date first, as a command
    // or an undo may have changed it.
    doc.UpdateIndexEntryList();
    std::vector<std::string> out;
    for (TField* f : doc.IndexEntryList) out.push_back(WideToUtf8(f->Instruction));
    return out;
}

TEST(StructureCommands, NewIndexEntryMarksTheSelectionOrTheWordAtTheCaret) {
    // In the text used, "quoted" is at 5 to 11, the quote mark at 12 and "text" at 14 to 18. The
    // first case selects from 4 to 12 and so takes a blank at each end, which the entry must not
    // contain.
    struct TCase {
        const char* Name;
        TDocPosition Start, End;  // the selection; equal: the caret
        Integer Id;
        std::vector<std::string> Entries;
    } cases[] = {
        {"the selected text, without its blanks", {0, 4, 0, 0}, {0, 12, 0, 0}, 5300, {"XE \"quoted\""}},
        {"the word at the caret", {0, 16, 0, 0}, {0, 16, 0, 0}, 5300, {"XE \"text\""}},
        {"a quote in the text is escaped", {0, 12, 0, 0}, {0, 13, 0, 0}, 5301, {"XE \"\\\"\""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"some quoted \" text here"});
        // Equal positions mean a caret without selection, the case in which the command must find
        // the word by itself.
        if (CompareDocPositions(c.Start, c.End) == 0) d.Caret(c.Start.Par, c.Start.Offset);
        else d.Select(c.Start.Par, c.Start.Offset, c.End.Par, c.End.Offset);
        const TDocSummary before(*d.doc);
        MarkAsTheDialogOffers();
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(IndexEntries(*d.doc), c.Entries);
        ASSERT_TRUE(d.doc->CanUndo());
        GetCommandManager().Execute(3840);
        EXPECT_TRUE(TDocSummary(*d.doc) == before);
        // Checked after the undo through a refreshed list, so an entry that survived outside the
        // compared summary would show.
        EXPECT_TRUE(IndexEntries(*d.doc).empty());
    }
}

// Insert > Index asks the Index dialog first: OK builds the index with the
// instruction chosen, which the next new index is offered; Cancel builds
// nothing.
TEST(StructureCommands, TheIndexDialogBuildsTheIndexItWasToldTo) {
    struct TCase {
        const char* Name;
        int Button;  // 0 OK, 1 Cancel
        bool Built;
    } cases[] = {{"OK with headings", 0, true}, {"Cancel", 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"apple pie", ""});
        // The remembered instruction has a language but no heading switch, so headings in the
        // result can only come from the dialog.
        Options.Internal.IndexInstr = u"INDEX \\z \"1033\"";
        // An entry for "apple" is marked first, so that the index has something to list.
        d.Caret(0, 1);
        MarkAsTheDialogOffers();
        GetCommandManager().Execute(5300);
        // The index goes into the empty second paragraph.
        d.Caret(1, 0);
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TIndexForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->LangCmbBx.Object(form->LangCmbBx.ItemIndex()), 1033) << "the last new index's language";
            // Both cases tick the box, so the Cancel case also shows that a changed setting is not
            // remembered.
            form->HChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
        QueueModalAnswer(0);
        GetCommandManager().Execute(5295);
        d.doc->UpdateFieldIndex();
        // Stays empty when the document has no index field, which is what the Cancel case expects.
        WideString built;
        for (TField* f : d.doc->ObjectList)
            if (f->Kind == fkField && f->FieldType == ftINDEX) built = f->Instruction;
        if (c.Built) {
            // The heading switch from the dialog is joined with the language that was remembered.
            EXPECT_EQ(WideToUtf8(built), "INDEX \\h \"A\" \\z \"1033\"");
            // After OK the instruction becomes the remembered one, to be offered for the next new
            // index.
            EXPECT_EQ(Options.Internal.IndexInstr, built);
        } else {
            EXPECT_TRUE(built.empty());
            EXPECT_EQ(WideToUtf8(Options.Internal.IndexInstr), "INDEX \\z \"1033\"");
        }
    }
}

TEST(StructureCommands, IndexEntriesAreSortedByNameOrByLocation) {
    TInsertDoc d({"one two"});
    // An open document of the dispatcher's.
    struct TOpenScope {
        TDoc* Doc;
        explicit TOpenScope(TDoc* doc) : Doc(doc) { GetDocDispatcher().Docs.Add(doc); }
        ~TOpenScope() { GetDocDispatcher().Docs.Remove(Doc); }
    } open(d.doc.get());
    const Integer flags = Options.Internal.Flags;
    d.Caret(0, 1);
    MarkAsTheDialogOffers();
    GetCommandManager().Execute(5300);
    ASSERT_EQ(IndexEntries(*d.doc).size(), 1u);
    for (Integer id : {5315, 5316}) {
        SCOPED_TRACE(id);
        // The list must be valid at the start of each round, or its being invalid after the
        // command would prove nothing; the update at the end of the round prepares the next one.
        ASSERT_TRUE(d.doc->IndexEntryListValid);
        GetCommandManager().Execute(id);
        // Command 5315 sets the bit and 5316 clears it, so the order of the two ids makes each
        // round change it.
        EXPECT_EQ((Options.Internal.Flags & 0x40000) != 0, id == 5315);
        EXPECT_FALSE(d.doc->IndexEntryListValid) << "the entries are listed again";
        d.doc->UpdateIndexEntryList();
    }
    Options.Internal.Flags = flags;
}

// Modify Properties on two selected page numbers: the Field dialog shows
// their kind, the number format chosen goes into both, and one undo gives
// both their old instruction back.
TEST(InsertCommands, ModifyFieldPropertiesChangesEverySelectedField) {
    TInsertDoc d({"page  of "});
    // Offset 5 lies between the two blanks, where the first page number belongs.
    d.Caret(0, 5);
    GetCommandManager().Execute(3570);
    // The position is taken from the present length, because the first field has made the
    // paragraph longer.
    d.Caret(0, d.doc->GetParLength(0) - 1);
    GetCommandManager().Execute(3570);
    ASSERT_EQ(d.FieldKinds(), (std::vector<Integer>{ftPAGE, ftPAGE}));
    // Compares instructions as text, since the document summary counts fields but does not compare
    // what they say.
    const auto instructions = [&d] {
        d.doc->UpdateFieldIndex();
        std::vector<std::string> out;
        for (TField* f : d.doc->ObjectList)
            if (f->Kind == fkField) out.push_back(WideToUtf8(f->Instruction));
        return out;
    };
    const std::vector<std::string> before = instructions();
    d.Select(0, 0, 0, d.doc->GetParLength(0) - 1);
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        // The row the dialog opens on must be the kind of the selected fields, not its first row.
        EXPECT_EQ(std::string(form->FieldLstBx.Item(form->Row())), "Current Page Number");
        // The row with index 3 is the one that gives the lower-case roman switch expected below.
        form->NumFmtLstBx.SetItemIndex(3);
    });
    QueueModalAnswer(1);
    const Integer undo = d.doc->UndoIndex;
    GetCommandManager().Execute(4930);
    EXPECT_EQ(instructions(), (std::vector<std::string>{"PAGE \\* roman \\* MERGEFORMAT", "PAGE \\* roman \\* MERGEFORMAT"}));
    // Exactly one more step, although two fields were changed.
    EXPECT_EQ(d.doc->UndoIndex, undo + 1) << "one undo step";
    GetCommandManager().Execute(3840);
    EXPECT_EQ(instructions(), before);
}

// The field menu's Update shows for a field the program computes and
// Modify Properties for one the Field dialog edits; a list number field is
// neither, and without a document both are hidden.
TEST(InsertCommands, TheFieldMenuShowsUpdateAndModifyPropertiesForTheKindsTheyServe) {
    TInsertDoc d({"page "});
    d.Caret(0, 5);
    GetCommandManager().Execute(3570);
    ASSERT_EQ(d.FieldKinds(), (std::vector<Integer>{ftPAGE}));
    // The same field is used for all cases and its type is overwritten directly, which spares
    // building a list number field.
    TField* field = d.doc->ObjectList[0];
    struct TCase {
        const char* Name;
        Byte Type;
        bool Document;
        bool Update;
        bool Modify;
    } cases[] = {
        {"a page number", ftPAGE, true, true, true},
        {"a list number", ftLISTNUM, true, false, false},
        {"no document", ftPAGE, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        field->FieldType = c.Type;
        d.Select(0, 0, 0, d.doc->GetParLength(0) - 1);
        // A second scope inside the first replaces the command target for this round only; a null
        // pointer stands for no open document.
        TCommandTargetScope target(c.Document ? d.doc.get() : nullptr);
        TPopupMenu menu;
        LoadMenuFromResource(menu, "FIELD");
        // The menu is first tied to the manager and then updated, which is when items are shown or
        // hidden for the current target and selection.
        GetCommandManager().BindMenu(menu);
        GetCommandManager().UpdateMenu(menu, false);
        // Items are found by the command id in their tag: 4900 is Update and 4930 Modify
        // Properties.
        EXPECT_EQ(FindMenuItemByTag(menu, 4900)->Visible, c.Update);
        EXPECT_EQ(FindMenuItemByTag(menu, 4930)->Visible, c.Modify);
    }
    // The real type is put back, so the document is not destroyed with a field whose type does not
    // match its content.
    field->FieldType = ftPAGE;
}

// Modify Properties of a table of contents: the dialog opens on what the
// table's instruction says rather than on the remembered options, OK
// builds the table again in its place, and afterwards the remembered
// options are back but for the formats' source chosen in the dialog.
TEST(StructureCommands, ModifyTableOfContentsOpensOnItsOwnOptions) {
    struct TCase {
        const char* Name;
        int Button;  // 0 OK, 1 Cancel
    } cases[] = {{"OK", 0}, {"Cancel", 1}};
    // The style manager tells the headings by their styles' names.
    struct TStylesOn {
        TStyleManager Styles;
        TStylesOn() { StyleManager = &Styles; }
        ~TStylesOn() { StyleManager = nullptr; }
    } styles;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({""});
        const std::string file = SandboxFile("headings.rtf");
        // The file begins with an empty paragraph to take the table, followed by two headings of
        // the first level with a plain paragraph after each.
        std::ofstream(file, std::ios::binary)
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
               "\\pard\\plain\\par\\pard\\plain\\s1\\outlinelevel0 Alpha\\par\\pard\\plain Text\\par"
               "\\pard\\plain\\s1\\outlinelevel0 Beta\\par\\pard\\plain More\\par}";
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(*d.doc, file, prompts));
        // Starts from default options, so nothing an earlier round or test chose gets into the
        // table.
        Options.Internal.Toc = TGenerateTOC_Options{};
        Options.Internal.Toc.Levels = 2;
        Options.Internal.Toc.ShowTitle = true;
        Options.Internal.Toc.Title = u"Contents";
        d.Caret(0, 0);
        QueueModalAnswer(1);
        GetCommandManager().Execute(4600);
        const auto tocs = [&d] {
            d.doc->UpdateFieldIndex();
            std::vector<std::string> out;
            for (TField* f : d.doc->ObjectList)
                if (f->Kind == fkField && f->FieldType == ftTOC) out.push_back(WideToUtf8(f->Instruction));
            return out;
        };
        const std::vector<std::string> built = tocs();
        ASSERT_EQ(built.size(), 1u);
        // The title is kept in the field's \e switch; the checks below use it to tell the rebuilt
        // table from the old one.
        ASSERT_NE(built[0].find("\\e \"Contents\""), std::string::npos) << built[0];

        // The remembered options are now made to differ from the table's: 5 levels against 2 and
        // another title. What the dialog shows thus tells where it was read from.
        Options.Internal.Toc.Levels = 5;
        Options.Internal.Toc.Title = u"Remembered";
        // Puts the caret into the table just built, which is how the modify command finds it.
        d.Caret(1, 1);
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TTOCForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Data.Levels, 2) << "the table's levels";
            EXPECT_EQ(WideToUtf8(form->TitleEdt.WideText()), "Contents");
            // The title is switched off and a template is chosen in both cases; only OK may let
            // either of them take effect.
            form->ShowTitleChkBx.SetChecked(false);
            form->Data.Template = "Reports.dot";
            form->Buttons->Buttons[c.Button]->Click();
        });
        QueueModalAnswer(0);
        // The template chosen is not there: the build says so and goes on
        // with this document's formats.
        if (c.Button == 0) QueueModalAnswer(1);
        // Uses 4601, which modifies the table at the caret, where 4600 made a new one.
        GetCommandManager().Execute(4601);
        EXPECT_FALSE(HasModalAnswer());
        const std::vector<std::string> after = tocs();
        ASSERT_EQ(after.size(), 1u) << "the table is rebuilt in its place";
        if (c.Button == 0) {
            // The title was switched off, so its switch is gone, while the range 1-2 shows that
            // the levels came from the table and not from the remembered 5.
            EXPECT_EQ(after[0].find("\\e"), std::string::npos) << after[0];
            EXPECT_NE(after[0].find("\\o \"1-2\""), std::string::npos) << after[0];
            EXPECT_EQ(Options.Internal.Toc.Template, "Reports.dot");
        } else {
            // After Cancel the instruction must be the same text as before, and the chosen
            // template must be forgotten.
            EXPECT_EQ(after, built);
            EXPECT_TRUE(Options.Internal.Toc.Template.empty());
        }
        EXPECT_EQ(Options.Internal.Toc.Levels, 5) << "the remembered options are back";
        EXPECT_EQ(WideToUtf8(Options.Internal.Toc.Title), "Remembered");
        // The dialog had switched the title off, so the value true shows that the choice stayed
        // with the table and was not remembered.
        EXPECT_TRUE(Options.Internal.Toc.ShowTitle);
    }
}

// Table Of Contents offers the templates of the templates folder, its
// sub-folders' too, that define the first-level line style; a template
// without it is not offered.
TEST(StructureCommands, TheContentsDialogOffersTheTemplatesWithContentsStyles) {
    namespace fs = std::filesystem;
    // The folder is the one the program itself uses, so the test puts its files there and has to
    // remove them at the end.
    const fs::path folder(GetDocDispatcher().GetTemplatesFolder());
    // Creates the templates folder as well if it does not exist yet.
    fs::create_directories(folder / "Work");
    const char* withToc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s19 toc 1;}}"
                          "\\pard\\plain Text\\par}";
    const char* without = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}\\pard\\plain Text\\par}";
    std::ofstream((folder / "Report.rtf").string(), std::ios::binary) << withToc;
    std::ofstream((folder / "Work" / "Minutes.rtf").string(), std::ios::binary) << withToc;
    // The style sheet of this file lacks "toc 1", so it must be missing from the list although it
    // lies beside an accepted one.
    std::ofstream((folder / "Letter.rtf").string(), std::ios::binary) << without;
    // The style manager tells the built-in styles by their names.
    TStyleManager styles;
    StyleManager = &styles;
    TInsertDoc d({"Heading"});
    std::vector<std::string> offered;
    OnNextModalForm([&offered](HWND wnd) {
        auto* form = dynamic_cast<TTOCForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        // The rows are only copied here and compared after the command, when the dialog is already
        // gone.
        for (int i = 0; i < form->FormatCmbBx.Count(); ++i) offered.push_back(form->FormatCmbBx.Item(i));
        // Cancel is enough, as the list is filled when the dialog opens and no table is wanted.
        form->Buttons->Buttons[1]->Click();
    });
    QueueModalAnswer(0);
    GetCommandManager().Execute(4600);
    // The document itself comes first. "Minutes.rtf" is shown by its file name alone, without the
    // "Work" folder it lies in.
    EXPECT_EQ(offered, (std::vector<std::string>{"This document", "Report.rtf", "Minutes.rtf"}));
    // Only what the test wrote is removed; the templates folder stays.
    fs::remove_all(folder / "Work");
    fs::remove(folder / "Report.rtf");
    fs::remove(folder / "Letter.rtf");
    // The manager is a local variable, so the global pointer must not keep its address after the
    // test.
    StyleManager = nullptr;
}

// Insert > Index away from the document's index asks whether to modify
// that one: Yes opens the dialog on it and builds it again, No makes a
// second index at the caret from the remembered instruction, Cancel does
// nothing and leaves the caret where it was.
TEST(StructureCommands, InsertIndexAsksAboutTheIndexTheDocumentHolds) {
    // Indexes is how many index fields the document holds at the end. An empty Offered means that
    // no Index dialog may open, and the hooks and answers below are set up according to it.
    struct TCase {
        const char* Name;
        int Answer;  // the message box's result
        std::size_t Indexes;
        const char* Offered;  // what the Index dialog opened on
    } cases[] = {{"Yes", 6, 1, "headings"}, {"No", 7, 2, "none"}, {"Cancel", 2, 1, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"apple pie", "", "the end"});
        Options.Internal.IndexInstr = u"INDEX \\z \"1033\"";
        d.Caret(0, 1);
        MarkAsTheDialogOffers();
        GetCommandManager().Execute(5300);
        d.Caret(1, 0);
        OnNextModalForm([](HWND wnd) {
            auto* form = dynamic_cast<TIndexForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            // The first index is built with headings, which makes it different from the remembered
            // instruction set again below.
            form->HChkBx.SetChecked(true);
            form->Buttons->Buttons[0]->Click();
        });
        QueueModalAnswer(0);
        GetCommandManager().Execute(5295);
        const auto indexes = [&d] {
            d.doc->UpdateFieldIndex();
            std::vector<std::string> out;
            for (TField* f : d.doc->ObjectList)
                if (f->Kind == fkField && f->FieldType == ftINDEX) out.push_back(WideToUtf8(f->Instruction));
            return out;
        };
        ASSERT_EQ(indexes().size(), 1u);
        // The index built has letter headings, the one offered new has not.
        Options.Internal.IndexInstr = u"INDEX \\z \"1033\"";
        // Read after the index is built, because its lines add paragraphs before the last one.
        const Integer last = d.doc->ParCount() - 1;
        d.Caret(last, 3);
        std::string offered;
        // Notes whether the heading box was ticked when the dialog opened: ticked means that it
        // opened on the existing index, not ticked that it took the remembered instruction.
        const auto indexDialog = [&offered](HWND wnd) {
            auto* form = dynamic_cast<TIndexForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            offered = form->HChkBx.Checked() ? "headings" : "none";
            form->Buttons->Buttons[0]->Click();
        };
        // The question first, then (but for Cancel) the Index dialog.
        OnNextModalForm([&c, indexDialog](HWND) {
            // A hook serves the next form only, and that is the question. The hook for the Index
            // dialog is therefore set from inside it, when the question is already open.
            if (*c.Offered) OnNextModalForm(indexDialog);
        });
        // Answers are taken in the order queued: first the question's, then the Index dialog's if
        // one is to open.
        QueueModalAnswer(c.Answer);
        if (*c.Offered) QueueModalAnswer(0);
        GetCommandManager().Execute(5295);
        EXPECT_FALSE(HasModalAnswer()) << "every answer was asked for";
        ClearModalAnswers();
        EXPECT_EQ(indexes().size(), c.Indexes);
        if (c.Answer == 2) {
            // Offset 3 is where the caret was set before the command. Looking for the index may
            // move it, so Cancel must bring it back.
            EXPECT_EQ(d.doc->Caret.Offset, 3) << "the caret is put back";
            EXPECT_FALSE(d.doc->HasSelection());
        }
        EXPECT_EQ(offered, c.Offered);
    }
}

// A note reference from the Field dialog: the footnote's mark gets a
// "_Ref" bookmark and the field refers to it; one undo takes both away.
TEST(InsertCommands, ANoteReferenceAndItsBookmarkUndoAsOneStep) {
    TInsertDoc d({"see the note "});
    // The footnote mark goes after "see the", which is seven characters.
    d.Caret(0, 7);
    TInsertNote_Options note;
    d.doc->PerformOperation(otInsertNote, {&note});
    // The new field goes to the end of the text, found from the length because the mark has made
    // the paragraph longer.
    d.Caret(0, d.doc->GetParLength(0) - 1);
    // Taken with the footnote already in place, so a single undo must stop here and keep the note.
    const TDocSummary before(*d.doc);
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        // The row is looked up by its field type, so the test does not depend on the order of the
        // dialog's choices.
        for (std::size_t i = 0; i < TFieldForm::Choices().size(); ++i)
            if (TFieldForm::Choices()[i].Type == ftNOTEREF) form->ChooseRow(static_cast<int>(i));
        // Choosing the row fills the list of footnotes; without its one entry there would be
        // nothing to select below.
        ASSERT_EQ(form->FootnoteLstBx.Count(), 1);
        form->FootnoteLstBx.SetItemIndex(0);
    });
    QueueModalAnswer(1);
    GetCommandManager().Execute(3630);
    d.doc->UpdateFieldIndex();
    WideString reference;
    for (TField* f : d.doc->ObjectList)
        if (f->Kind == fkField && f->FieldType == ftNOTEREF) reference = f->Instruction;
    // The document holds no reference bookmark yet, so the name made for this one ends in 1.
    EXPECT_EQ(WideToUtf8(reference), "NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT");
    EXPECT_EQ(d.doc->BookmarkNames.Count(), before.Bookmarks + 1);
    GetCommandManager().Execute(3840);
    const TDocSummary after(*d.doc);
    // The counts are checked apart from the whole summary, so a failure tells whether the field or
    // the bookmark was left.
    EXPECT_EQ(after.Fields, before.Fields);
    EXPECT_EQ(after.Bookmarks, before.Bookmarks);
    EXPECT_TRUE(after == before) << "one undo takes the field and the bookmark";
}


TEST(InsertCommands, TheNewBookmarkPromptTakesOnlyNamesABookmarkCanHave) {
    // Typed is UTF-8. The literals with a guillemet or a typographic quote are split in two
    // because the letter a after a hex escape would be read as another hex digit.
    struct TCase {
        const char* Name;
        const char* Typed;
        bool Accepted;
    } cases[] = {
        {"a plain name", "chapter1", true},
        {"blanks count as underscores", "my part", true},
        {"underscores and letters beyond ASCII", "_\xC3\xA9t\xC3\xA9_2", true},
        {"nothing typed", "", false},
        {"the reserved name in any case", "_picturebullets", false},
        {"a leading digit", "2nd part", false},
        {"a full stop", "part.two", false},
        {"a hyphen", "part-two", false},
        {"an apostrophe", "it's", false},
        {"a backquote", "a`b", false},
        {"a guillemet", "\xC2\xAB" "a", false},
        {"a typographic quote", "\xE2\x80\x9C" "a", false},
        {"the name of a bookmark the document has", "taken", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInsertDoc d({"alpha taken gamma"});
        d.Select(0, 6, 0, 11);
        AnsiString existing = "taken";
        // Every case has this bookmark in its document, so the last one meets a name in use while
        // the others must not be disturbed by it.
        d.doc->PerformOperation(otAddBookmark, {&existing});
        d.Caret(0, 0);
        // A refusal shows one message.
        QueueModalAnswer(1);
        EXPECT_EQ(ValidateBookmarkName(*d.doc, c.Typed), c.Accepted);
        // The queued answer is left over exactly when no message came up, so a name must be
        // accepted silently and refused with a message. The fixture's destructor drops a leftover
        // answer.
        EXPECT_EQ(HasModalAnswer(), c.Accepted);
    }
}

TEST(InsertCommands, ANameTakenAlreadySelectsThatBookmark) {
    TInsertDoc d({"alpha taken gamma"});
    d.Select(0, 6, 0, 11);
    AnsiString existing = "taken";
    d.doc->PerformOperation(otAddBookmark, {&existing});
    // The caret is moved away and the selection dropped, so a selection found afterwards was made
    // by the check.
    d.Caret(0, 0);
    QueueModalAnswer(1);
    // A refused name is not the only effect: the bookmark that has it is selected, offsets 6 to
    // 11, to show where it is.
    EXPECT_FALSE(ValidateBookmarkName(*d.doc, "taken"));
    ASSERT_TRUE(d.doc->HasSelection());
    EXPECT_EQ(d.doc->Selection->GetItem(0)->Start.Offset, 6);
    EXPECT_EQ(d.doc->Selection->GetItem(0)->End.Offset, 11);
}

// Pictures from files: the picture dialog starts in the folder given and
// is left as it was; each chosen picture goes in.
TEST(ValueCommands, PicturesFromFilesGoInFromTheFolderGiven) {
    const std::string picture = WriteSandboxFile("dot.png", PngBytes(4, 3, [](int, int) { return 0x00FF00u; }));
    // This is the program's shared dialog and not one made for the test, so what the command sets
    // in it for its own use must be put back.
    TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
    const AnsiString savedDir = dialog.InitialDir;
    const bool savedSeveral = dialog.AllowMultiSelect;
    TInsertDoc d({"text"});
    d.Caret(0, 2);
    AnsiString folder = SandboxFile("");
    QueueFileDialogAnswer(picture);
    // The folder travels as a pointer to a string, which has to live until the command returns.
    GetCommandManager().ExecuteWithData(cmInsertPicturesValue, &folder);
    EXPECT_EQ(d.doc->Shapes.Count(), 1);
    // The picture takes the caret's place at index 2, between "te" and "xt".
    EXPECT_EQ(CodesOf(*d.doc, 0)[2], char(ccShape));
    EXPECT_EQ(dialog.InitialDir, savedDir);
    EXPECT_EQ(dialog.AllowMultiSelect, savedSeveral);
    // An empty path means that the file dialog was cancelled; the count below must stay at the one
    // picture already there.
    QueueFileDialogAnswer("");
    GetCommandManager().ExecuteWithData(cmInsertPicturesValue, &folder);
    EXPECT_EQ(d.doc->Shapes.Count(), 1) << "cancelled";
}

// Text typed on the English layout read as typed on the Russian one.
TEST(ValueCommands, TheLayoutConversionRetypesTheSelectionOnTheLayoutsGiven) {
    const char* old = std::getenv("QRV_KEYBOARD_LAYOUTS");
    // Copied at once, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string savedLayouts = old ? old : "";
    // Gives the program two layouts in a fixed order, English and then Russian, so the test does
    // not depend on the machine's own.
    setenv("QRV_KEYBOARD_LAYOUTS", "1033,1049", 1);
    {
        TInsertDoc d({"ghbdtn"});
        d.Select(0, 0, 0, 6);
        TKeyboardLayoutCommandData data;
        // The layouts are given by their positions in the list above: 0 is 1033 and 1 is 1049.
        data.SourceLayout = 0;
        data.TargetLayout = 1;
        GetCommandManager().ExecuteWithData(cmConvertLayoutValue, &data);
        // "привет" in code page 1251, in Russian.
        EXPECT_EQ(CodesOf(*d.doc, 0).substr(0, 6), "\xEF\xF0\xE8\xE2\xE5\xF2");
        TCharFormat f;
        d.doc->GetCharFormatAtPos(0, 3, f);
        // The language has to change together with the codes, as the new bytes are Cyrillic
        // letters only when read in the Russian code page.
        EXPECT_EQ(f[csLanguage], 1049);
        // Retyping the text and changing its language must make one undo step between them.
        EXPECT_EQ(d.doc->UndoHistory.Count(), 1);
    }
    // A variable that was not set before is removed and not left empty, so later tests find the
    // environment as it was.
    if (old) setenv("QRV_KEYBOARD_LAYOUTS", savedLayouts.c_str(), 1);
    else unsetenv("QRV_KEYBOARD_LAYOUTS");
    // Makes the first layout active again, after the list has been put back, in case the
    // conversion switched to another.
    ActivateKeyboardLayout(0);
}

}  // namespace
