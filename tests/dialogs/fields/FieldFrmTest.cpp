// The Field dialog: the instruction text each field kind gives with the
// options chosen, the number list's default numbering for page numbers and
// page references, OK needing a bookmark for a page reference, and the
// chosen row offered again; opened on existing fields, the options their
// instructions show and the new instruction each gets; a double click in a
// list accepting while OK may.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/fields/FieldFrm.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// A document with the style "heading 1" and, unless bare, a bookmark
// "Intro".
std::unique_ptr<TDoc> FieldDocument(bool bare = false) {
    const std::string file = SandboxFile("fields.rtf");
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before LoadFile opens it. Every call writes the same name, which replaces the
    // file of the call before.
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
        << (bare ? "\\pard\\plain Intro text\\par}" : "{\\*\\bkmkstart Intro}Intro{\\*\\bkmkend Intro} text\\par}");
    auto doc = std::make_unique<TDoc>(true);
    TRecordedPrompts prompts;
    // EXPECT_ and not ASSERT_, here and in the other document makers: ASSERT_ returns without a
    // value on failure, which does not compile in a function that returns one.
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    return doc;
}

// Finds a row of the field list by its whole text and gives -1 when there is none. The match must
// be exact, because "Document Filename" is also the beginning of "Document Filename (including
// path)". Tests go by text so that they do not depend on the order of the rows.
int RowOf(const char* text) {
    for (std::size_t i = 0; i < TFieldForm::Choices().size(); ++i)
        if (std::string(TFieldForm::Choices()[i].Text) == text) return static_cast<int>(i);
    return -1;
}

// Each case chooses a row, sets options on a new form and compares the instruction built. The
// expected date and time pictures come from the same format object the form is given, so the test
// holds whatever the default formats are.
TEST(FieldFrm, EachFieldKindGivesItsInstruction) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    // The pictures with the system tokens expanded, as the field keeps them.
    const AnsiString datePicture = ExpandDateFormatTokens(formats.Format(formats.DefaultDateFormat));
    const AnsiString timePicture = ExpandDateFormatTokens(formats.Format(formats.DefaultTimeFormat));
    struct Case {
        const char* Row;
        // Runs after ChooseRow, and has to: choosing a row sets up the number list again with that
        // row's own length and default, so an option set earlier could be lost.
        std::function<void(TFieldForm&)> Options;
        std::string Instruction;
        Byte Type;
    };
    const auto none = [](TFieldForm&) {};
    // Makes an option step that selects one row in one list, the list being named by a pointer to
    // member because no form exists yet. Both values are captured by copy, since the parameters
    // are gone by the time the step runs.
    const auto pick = [](TListBox TFieldForm::*list, int row) {
        return [list, row](TFieldForm& f) { (f.*list).SetItemIndex(row); };
    };
    // The row numbers given to pick follow the lists. Numbers: 0 Arabic, 1 alphabetic, 2
    // ALPHABETIC, 3 roman, 4 ROMAN. Case: 0 writes nothing, 1 Upper, 2 Lower, 3 FirstCap, 4 Caps.
    // The order of the switches is part of what is compared: the variant switch or picture, then
    // case, then number, then MERGEFORMAT.
    const Case cases[] = {
        {"Document Title", none, "\\* MERGEFORMAT", ftTITLE},
        {"Document Subject", pick(&TFieldForm::CaseLstBx, 1), "\\* Upper \\* MERGEFORMAT", ftSUBJECT},
        {"Document Comments", pick(&TFieldForm::CaseLstBx, 2), "\\* Lower \\* MERGEFORMAT", ftCOMMENTS},
        {"Document Keywords", pick(&TFieldForm::CaseLstBx, 3), "\\* FirstCap \\* MERGEFORMAT", ftKEYWORDS},
        {"Document Author", pick(&TFieldForm::CaseLstBx, 4), "\\* Caps \\* MERGEFORMAT", ftAUTHOR},
        {"Last Saved By", none, "\\* MERGEFORMAT", ftLASTSAVEDBY},
        {"Document Filename", none, "\\* MERGEFORMAT", ftFILENAME},
        {"Document Filename (including path)", none, "\\p \\* MERGEFORMAT", ftFILENAME},
        {"Document File Size (in bytes)", none, "\\* Arabic \\* MERGEFORMAT", ftFILESIZE},
        {"Document File Size (in kilobytes)", pick(&TFieldForm::NumFmtLstBx, 1),
         "\\k \\* alphabetic \\* MERGEFORMAT", ftFILESIZE},
        {"Creation Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftCREATEDATE},
        {"Last Save Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftSAVEDATE},
        {"Print Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftPRINTDATE},
        {"Current Date", pick(&TFieldForm::CaseLstBx, 1), "\\@ \"" + datePicture + "\" \\* Upper \\* MERGEFORMAT",
         ftDATE},
        {"Current Time", none, "\\@ \"" + timePicture + "\" \\* MERGEFORMAT", ftTIME},
        {"Page Count", pick(&TFieldForm::NumFmtLstBx, 4), "\\* ROMAN \\* MERGEFORMAT", ftNUMPAGES},
        {"Word Count", pick(&TFieldForm::NumFmtLstBx, 2), "\\* ALPHABETIC \\* MERGEFORMAT", ftNUMWORDS},
        {"Character Count", pick(&TFieldForm::NumFmtLstBx, 3), "\\* roman \\* MERGEFORMAT", ftNUMCHARS},
        {"Current Page Number", none, "\\* MERGEFORMAT", ftPAGE},
        {"Current Page Number", pick(&TFieldForm::NumFmtLstBx, 3), "\\* roman \\* MERGEFORMAT", ftPAGE},
        {"Number of Current Section", none, "\\* Arabic \\* MERGEFORMAT", ftSECTION},
        {"Section Page Count", none, "\\* Arabic \\* MERGEFORMAT", ftSECTIONPAGES},
        {"Page Reference", none, "\"Intro\" \\* MERGEFORMAT", ftPAGEREF},
        {"Page Reference",
         [](TFieldForm& f) {
             f.HyperlinkChkBx.SetChecked(true);
             f.RelPosChkBx.SetChecked(true);
             // Arabic has to be chosen here to be written: the plain page reference case above
             // leaves the list at its default and gets no number switch at all.
             f.NumFmtLstBx.SetItemIndex(0);
         },
         "\"Intro\" \\h \\p \\* Arabic \\* MERGEFORMAT", ftPAGEREF},
        {"Style Reference (without numbering)", none, "\"heading 1\" \\* MERGEFORMAT", ftSTYLEREF},
        {"Style Reference (numbering only)", [](TFieldForm& f) { f.SearchFromBottomRadBtn.Select(); },
         "\\n \"heading 1\" \\l \\* MERGEFORMAT", ftSTYLEREF},
    };
    std::unique_ptr<TDoc> doc = FieldDocument();
    for (const Case& c : cases) {
        // The instruction is part of the trace because some rows occur in more than one case, such
        // as "Current Page Number" with the default numbering and with roman.
        SCOPED_TRACE(std::string(c.Row) + " -> " + c.Instruction);
        // The document is shared by the cases, the form is not: a new one starts without the
        // options the previous case set.
        TFieldForm form(*doc, formats);
        const int row = RowOf(c.Row);
        // Stops the test before a missing row is used as an index: -1 turned into std::size_t
        // would read far outside Choices().
        ASSERT_GE(row, 0);
        form.ChooseRow(row);
        c.Options(form);
        EXPECT_EQ(form.Instruction(), c.Instruction);
        EXPECT_EQ(TFieldForm::Choices()[static_cast<std::size_t>(row)].Type, c.Type);
        EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled());
    }
}

// One form goes through several rows in turn, so what is checked is the change from row to row and
// not just the state after the first choice.
TEST(FieldFrm, TheListsFollowTheRowChosen) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = FieldDocument();
    TFieldForm form(*doc, formats);
    form.ChooseRow(RowOf("Current Page Number"));
    // Page numbers have one row more than the other counts, the sixth at index 5, and start on it.
    // It is the row that writes no number switch.
    ASSERT_EQ(form.NumFmtLstBx.Count(), 6);
    EXPECT_EQ(form.NumFmtLstBx.ItemIndex(), 5) << "Use Default Numbering";
    EXPECT_TRUE(form.CaseLstBx.Visible());
    EXPECT_FALSE(form.StyleLstBx.Visible());
    form.ChooseRow(RowOf("Page Count"));
    // The list shrinks from six rows to five, so the selection at index 5 no longer exists and the
    // choice falls back to row 0, Arabic.
    EXPECT_EQ(form.NumFmtLstBx.Count(), 5);
    EXPECT_EQ(form.NumFmtLstBx.ItemIndex(), 0);
    form.ChooseRow(RowOf("Page Reference"));
    EXPECT_FALSE(form.CaseLstBx.Visible());
    EXPECT_TRUE(form.BookmarkLstBx.Visible());
    EXPECT_TRUE(form.HyperlinkChkBx.Visible());
    EXPECT_EQ(form.DescLbl.Caption(), "Number of the page containing the bookmark specified below.");

    std::unique_ptr<TDoc> bare = FieldDocument(true);
    TFieldForm noBookmarks(*bare, formats);
    noBookmarks.ChooseRow(RowOf("Page Reference"));
    EXPECT_FALSE(noBookmarks.Buttons->Buttons[0]->Enabled()) << "a page reference needs a bookmark";
    // The same form gets its OK button back, so the button follows the row now chosen and does not
    // stay off after a page reference without a bookmark.
    noBookmarks.ChooseRow(RowOf("Page Count"));
    EXPECT_TRUE(noBookmarks.Buttons->Buttons[0]->Enabled());
}

// Runs the whole dialog twice, cancelled and then accepted, and afterwards builds a form directly
// to see which row it starts on.
TEST(FieldFrm, OkGivesTheKindAndInstructionAndRemembersTheRow) {
    ClearModalAnswers();
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = FieldDocument();
    Byte kind = 255;
    // Empty here, which makes the dialog give the instruction of one new field.
    // EditingGivesEachFieldItsNewInstruction passes filled ones, which the dialog then edits.
    std::vector<WideString> instructions;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        // A failed ASSERT_ leaves only this lambda, not the test, so it guards the next line
        // against a null form while the dialog still runs to its queued answer.
        ASSERT_NE(form, nullptr);
        form->ChooseRow(RowOf("Word Count"));
    });
    // The answers are the standard Windows button codes: 2 is Cancel and 1 is OK. Hook and answer
    // are both set before the call, because ExecuteFieldDialog does not return until the dialog is
    // closed.
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteFieldDialog(*doc, formats, kind, instructions));
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->ChooseRow(RowOf("Page Count"));
    });
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteFieldDialog(*doc, formats, kind, instructions));
    EXPECT_EQ(kind, ftNUMPAGES);
    ASSERT_EQ(instructions.size(), 1u);
    EXPECT_EQ(WideToUtf8(instructions[0]), "\\* Arabic \\* MERGEFORMAT");
    TFieldForm again(*doc, formats);
    // The remembered row outlives the form: this one is new, and no row has been chosen on it.
    EXPECT_EQ(again.Row(), RowOf("Page Count"));
}

// Existing fields shown: the row their type and variant switch choose and
// the options their instruction names; OK then writes each field's
// instruction again, the style or bookmark the fields disagree on kept
// field by field.
TEST(FieldFrm, ExistingFieldsShowTheirOptionsAndKeepWhatTheyDisagreeOn) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    // A date picture of the language other than the default one and the
    // system's.
    const Integer otherPicture = formats.DefaultDateFormat == 2 ? 3 : 2;
    const AnsiString picture = formats.Format(otherPicture);
    // The cases put this picture into an instruction and expect it back letter for letter. That
    // works only for a picture without system tokens, which expansion leaves as it is.
    ASSERT_EQ(ExpandDateFormatTokens(picture), picture);
    // A time picture other than the default, and its row.
    AnsiString timePicture;
    int timeRow = -1;
    {
        std::unique_ptr<TDoc> probe = FieldDocument();
        TFieldForm f(*probe, formats);
        // The last row of the list. With an empty list this gives -1, which the next line catches
        // before the row is used.
        timeRow = f.TimeFmtLstBx.Count() - 1;
        ASSERT_GE(timeRow, 0);
        // The object stored with a row is the number of its format, not its position in the list,
        // so the picture has to be looked up through it.
        timePicture = formats.Format(static_cast<Integer>(f.TimeFmtLstBx.Object(timeRow)));
    }
    // Instructions and Rebuilt belong together by position: the field at index i must be rewritten
    // as Rebuilt[i]. A case with two fields tests what happens when they differ.
    struct Case {
        const char* Name;
        Byte Type;
        std::vector<std::string> Instructions;
        const char* Row;
        // Runs between showing the fields and rebuilding them, so it can also change an option, as
        // the "Original case" step does, and Rebuilt then shows the effect.
        std::function<void(TFieldForm&)> Check;
        std::vector<std::string> Rebuilt;
    };
    // Turns a list's selection into text. No selection becomes "(none)", so that a case can expect
    // it, and Item is not called with -1.
    const auto selected = [](const TListBox& list) {
        return list.ItemIndex() >= 0 ? std::string(list.Item(list.ItemIndex())) : std::string("(none)");
    };
    const Case cases[] = {
        {"the path switch chooses its row", ftFILENAME, {"FILENAME \\p \\* Upper"}, "Document Filename (including path)",
         [](TFieldForm& f) { EXPECT_EQ(f.CaseLstBx.ItemIndex(), 1); }, {"\\p \\* Upper \\* MERGEFORMAT"}},
        {"kilobytes in Roman numerals", ftFILESIZE, {"FILESIZE \\k \\* roman"}, "Document File Size (in kilobytes)",
         [](TFieldForm& f) { EXPECT_EQ(f.NumFmtLstBx.ItemIndex(), 3); }, {"\\k \\* roman \\* MERGEFORMAT"}},
        {"Caps is title case; no switch leaves Arabic", ftNUMPAGES, {"NUMPAGES \\* Caps"}, "Page Count",
         [](TFieldForm& f) {
             EXPECT_EQ(f.CaseLstBx.ItemIndex(), 4);
             // The field has no number switch, yet row 0 is shown and then written. "\* Caps"
             // therefore comes back as "\* Caps \* Arabic", unlike a page number, which stays on
             // its default numbering.
             EXPECT_EQ(f.NumFmtLstBx.ItemIndex(), 0);
         },
         {"\\* Caps \\* Arabic \\* MERGEFORMAT"}},
        {"Original case chosen writes no case switch", ftAUTHOR, {"AUTHOR \\* Caps"}, "Document Author",
         [](TFieldForm& f) { f.CaseLstBx.SetItemIndex(0); }, {"\\* MERGEFORMAT"}},
        {"a page number without a number switch uses the default numbering", ftPAGE, {"PAGE"},
         "Current Page Number", [](TFieldForm& f) { EXPECT_EQ(f.NumFmtLstBx.ItemIndex(), 5); }, {"\\* MERGEFORMAT"}},
        {"numbering only, searched from the bottom", ftSTYLEREF, {"STYLEREF \\n \"heading 1\" \\l"},
         "Style Reference (numbering only)",
         [selected](TFieldForm& f) {
             EXPECT_EQ(selected(f.StyleLstBx), "heading 1");
             EXPECT_TRUE(f.SearchFromBottomRadBtn.Checked());
         },
         {"\\n \"heading 1\" \\l \\* MERGEFORMAT"}},
        {"style references to two styles keep each its own", ftSTYLEREF,
         {"STYLEREF \"heading 1\"", "STYLEREF Normal"}, "Style Reference (without numbering)",
         [selected](TFieldForm& f) {
             // The two fields name different styles, so none is selected. Rebuilding then takes
             // "heading 1" and "Normal" from each field's old instruction.
             EXPECT_EQ(selected(f.StyleLstBx), "(none)");
             EXPECT_FALSE(f.SearchFromBottomRadBtn.Checked());
         },
         {"\"heading 1\" \\* MERGEFORMAT", "\"Normal\" \\* MERGEFORMAT"}},
        {"a page reference's link and position boxes", ftPAGEREF, {"PAGEREF Intro \\h \\p \\* ALPHABETIC"},
         "Page Reference",
         [selected](TFieldForm& f) {
             EXPECT_EQ(selected(f.BookmarkLstBx), "Intro");
             EXPECT_TRUE(f.HyperlinkChkBx.Checked());
             EXPECT_TRUE(f.RelPosChkBx.Checked());
             EXPECT_EQ(f.NumFmtLstBx.ItemIndex(), 2);
         },
         {"\"Intro\" \\h \\p \\* ALPHABETIC \\* MERGEFORMAT"}},
        {"page references to two bookmarks keep each its own, OK stays on", ftPAGEREF,
         {"PAGEREF Intro", "PAGEREF Other \\h"}, "Page Reference",
         [selected](TFieldForm& f) {
             EXPECT_EQ(selected(f.BookmarkLstBx), "(none)");
             // The boxes follow the first field even where the others differ. Here the first has
             // no "\h", so the second, which had it, is rewritten without it.
             EXPECT_FALSE(f.HyperlinkChkBx.Checked()) << "the first field's";
             EXPECT_TRUE(f.Buttons->Buttons[0]->Enabled());
         },
         {"\"Intro\" \\* MERGEFORMAT", "\"Other\" \\* MERGEFORMAT"}},
        {"a time's picture is found as the field keeps it", ftTIME,
         {"TIME \\@ \"" + std::string(ExpandDateFormatTokens(timePicture)) + "\""}, "Current Time",
         [timeRow](TFieldForm& f) { EXPECT_EQ(f.TimeFmtLstBx.ItemIndex(), timeRow); },
         {"\\@ \"" + std::string(ExpandDateFormatTokens(timePicture)) + "\" \\* MERGEFORMAT"}},
        {"a date's picture is chosen in the list", ftDATE, {"DATE \\@ \"" + std::string(picture) + "\" \\* Lower"},
         "Current Date", [](TFieldForm& f) { EXPECT_EQ(f.CaseLstBx.ItemIndex(), 2); },
         {"\\@ \"" + std::string(picture) + "\" \\* Lower \\* MERGEFORMAT"}},
    };
    std::unique_ptr<TDoc> doc = FieldDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFieldForm form(*doc, formats);
        std::vector<WideString> given;
        for (const std::string& i : c.Instructions) given.push_back(Utf8ToWide(i));
        ASSERT_TRUE(form.ShowFields(c.Type, given));
        EXPECT_EQ(form.Row(), RowOf(c.Row));
        c.Check(form);
        ASSERT_EQ(given.size(), c.Rebuilt.size());
        // The old instruction is passed in because the form alone cannot say which style or
        // bookmark a field had when nothing is selected. The size check above keeps the index
        // inside Rebuilt.
        for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(form.Instruction(given[i]), c.Rebuilt[i]);
    }
    TFieldForm form(*doc, formats);
    EXPECT_FALSE(form.ShowFields(ftHYPERLINK, {u"HYPERLINK \"x\""})) << "no row edits a link";
}

TEST(FieldFrm, EditingGivesEachFieldItsNewInstruction) {
    ClearModalAnswers();
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = FieldDocument();
    Byte kind = ftPAGEREF;
    // The two differ in bookmark and in "\h", so the result shows which parts are kept field by
    // field and which are made the same for both.
    std::vector<WideString> instructions{u"PAGEREF Intro \\h", u"PAGEREF Other"};
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        // The only change made in the dialog. It reaches both fields as "\p".
        form->RelPosChkBx.SetChecked(true);
    });
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteFieldDialog(*doc, formats, kind, instructions));
    EXPECT_EQ(kind, ftPAGEREF);
    ASSERT_EQ(instructions.size(), 2u);
    EXPECT_EQ(WideToUtf8(instructions[0]), "\"Intro\" \\h \\p \\* MERGEFORMAT");
    // "Other" keeps its bookmark but gains "\h", which it did not have: the link box was shown
    // ticked from the first field and is written to each.
    EXPECT_EQ(WideToUtf8(instructions[1]), "\"Other\" \\h \\p \\* MERGEFORMAT");
}

// A double click on a row of a list accepts the dialog, unless OK is off.
TEST(FieldFrm, ADoubleClickInAListAcceptsWhileOkIsEnabled) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    struct Case {
        const char* Name;
        bool Bookmarks;
        // The ModalResult expected after the double click: 1 means accepted, 0 that the form has
        // no result and would stay open.
        int Modal;
    } cases[] = {{"a page reference with a bookmark to point to", true, 1},
                 {"a page reference without bookmarks", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Negated because FieldDocument takes "bare", which is true for a document without the
        // bookmark.
        std::unique_ptr<TDoc> doc = FieldDocument(!c.Bookmarks);
        TFieldForm form(*doc, formats);
        form.SetBounds(0, 0, form.Width(), form.Height());
        const int row = RowOf("Page Reference");
        form.FieldLstBx.SetTopIndex(row);
        // The top row is read back, since a list near its end may not scroll as far as asked. If
        // the row is the third one visible and rows are 13 high, y is 2 * 13 + 3 = 29, three
        // pixels into the row.
        const int y = (row - form.FieldLstBx.TopIndex()) * form.FieldLstBx.ItemHeight + 3;
        InjectDoubleClick(form.FieldLstBx.Handle(), 0, 20, y);
        // The injected clicks wait in the message queue, so without this the checks below would
        // run before the list has seen them.
        ProcessQueuedMessages();
        EXPECT_EQ(form.Row(), row);
        EXPECT_EQ(form.ModalResult, c.Modal);
    }
}

// Two footnotes, the second long, and an endnote, without bookmarks; then
// a footnote with the custom mark "*" after "two", its text empty.
std::unique_ptr<TDoc> NotesDocument() {
    const std::string file = SandboxFile("notes.rtf");
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain One{\\super\\chftn}"
           "{\\footnote\\pard\\plain{\\super\\chftn} First note text} two three{\\super\\chftn}"
           "{\\footnote\\pard\\plain{\\super\\chftn} A rather long footnote text here}"
           " four{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} The endnote}\\par}";
    auto doc = std::make_unique<TDoc>(true);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    // The next document is read from the same file.
    doc->CloseFile();
    const std::u16string text = MainParagraphs(*doc).front();
    doc->Deselect(0);
    // The caret goes right behind "two". The place is searched for, so it does not depend on how
    // many characters the first note's mark takes in the paragraph.
    doc->SetCaretAt(0, static_cast<Integer>(text.find(u"two")) + 3, -1, 0);
    TInsertNote_Options custom;
    custom.CustomMark = u"*";
    // With just the mark set, the operation makes a footnote: the note reference test finds it
    // among the footnotes, not the endnotes.
    doc->PerformOperation(otInsertNote, {&custom});
    return doc;
}

std::vector<std::string> Items(const TListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Item(i));
    return out;
}

// Collects the names of the bookmarks, which are stored as the Instruction of objects of kind
// fkBookmark. The index is updated before the walk, because the tests call this right after a form
// may have added a bookmark.
std::vector<std::string> BookmarkNames(TDoc& doc) {
    doc.UpdateFieldIndex();
    std::vector<std::string> out;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkBookmark) out.push_back(WideToUtf8(f->Instruction));
    return out;
}

// The note reference lists the notes of the kind chosen, needs one chosen
// for OK, and refers to it through a bookmark around its reference mark,
// made with the lowest free "_Ref" number when the mark has none.
TEST(FieldFrm, ANoteReferenceRefersToTheChosenNoteThroughABookmark) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = NotesDocument();
    TFieldForm form(*doc, formats);
    form.ChooseRow(RowOf("Note Reference"));
    EXPECT_FALSE(form.CaseLstBx.Visible());
    EXPECT_TRUE(form.FootnoteLstBx.Visible());
    EXPECT_FALSE(form.EndnoteLstBx.Visible());
    EXPECT_EQ(form.WhichNoteLbl.Caption(), "Select foot&note:");
    // The order is that of the marks in the text, not of creation: the custom note was made last
    // but stands between the others. A row shows a custom mark in brackets, then the text, and a
    // long text is cut to 24 characters plus "...".
    EXPECT_EQ(Items(form.FootnoteLstBx),
              (std::vector<std::string>{"First note text", "[*] ", "A rather long footnote t..."}));
    EXPECT_EQ(Items(form.EndnoteLstBx), (std::vector<std::string>{"The endnote"}));
    EXPECT_TRUE(form.NoteRefInsFormattedChkBx.Checked());
    EXPECT_FALSE(form.Buttons->Buttons[0]->Enabled()) << "no note chosen yet";

    form.FootnoteLstBx.SetItemIndex(1);
    // The handler is called by hand after the index is set in code, and the state of the OK button
    // is checked after it has run.
    form.FootnoteLstBx.OnClick(form.FootnoteLstBx);
    EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled());
    // Asking for the instruction changes the document: the mark has no bookmark yet, so "_Ref1" is
    // made around it. The second call below must find that one and add no other.
    EXPECT_EQ(form.Instruction(), "\"_Ref1\" \\f \\* MERGEFORMAT");
    EXPECT_EQ(BookmarkNames(*doc), (std::vector<std::string>{"_Ref1"}));
    EXPECT_EQ(form.Instruction(), "\"_Ref1\" \\f \\* MERGEFORMAT") << "the mark's bookmark is taken again";

    form.NoteRefCmbBx.SetItemIndex(1);
    form.NoteRefCmbBx.OnChange(form.NoteRefCmbBx);
    EXPECT_TRUE(form.EndnoteLstBx.Visible());
    EXPECT_FALSE(form.FootnoteLstBx.Visible());
    EXPECT_EQ(form.WhichNoteLbl.Caption(), "Select end&note:");
    // The footnote chosen before does not count for endnotes, so OK is off until an endnote is
    // chosen as well.
    EXPECT_FALSE(form.Buttons->Buttons[0]->Enabled());
    form.EndnoteLstBx.SetItemIndex(0);
    form.EndnoteLstBx.OnClick(form.EndnoteLstBx);
    form.NoteRefInsFormattedChkBx.SetChecked(false);
    form.NoteRefInsHLinkChkBx.SetChecked(true);
    // "_Ref1" is in use by the footnote, so the endnote gets "_Ref2". The two boxes swap "\f" for
    // "\h".
    EXPECT_EQ(form.Instruction(), "\"_Ref2\" \\h \\* MERGEFORMAT");
    EXPECT_EQ(BookmarkNames(*doc).size(), 2u);
}

// Note references shown again: one names the note its bookmark lies
// around, several naming different notes choose none and keep each its own.
TEST(FieldFrm, ExistingNoteReferencesShowTheirNote) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = NotesDocument();
    AnsiString endnote, footnote;
    {
        // This form is used only to create bookmarks: each Instruction() call makes one as a side
        // effect and its text is dropped. The order matters, as it gives the footnote "_Ref1" and
        // the endnote "_Ref2".
        TFieldForm maker(*doc, formats);
        maker.ChooseRow(RowOf("Note Reference"));
        maker.FootnoteLstBx.SetItemIndex(0);
        maker.Instruction();
        maker.NoteRefCmbBx.SetItemIndex(1);
        maker.EndnoteLstBx.SetItemIndex(0);
        maker.Instruction();
    }
    ASSERT_EQ(BookmarkNames(*doc), (std::vector<std::string>{"_Ref1", "_Ref2"}));
    {
        TFieldForm form(*doc, formats);
        // The field writes "_ref2" while the bookmark is "_Ref2", so the note is found only if
        // case is ignored.
        ASSERT_TRUE(form.ShowFields(ftNOTEREF, {u"NOTEREF _ref2 \\h"}));
        EXPECT_EQ(form.NoteRefCmbBx.ItemIndex(), 1) << "the endnote's kind";
        EXPECT_EQ(form.EndnoteLstBx.ItemIndex(), 0);
        EXPECT_TRUE(form.NoteRefInsHLinkChkBx.Checked());
        EXPECT_FALSE(form.NoteRefInsFormattedChkBx.Checked());
        EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled());
    }
    TFieldForm form(*doc, formats);
    // A footnote, an endnote and a bookmark that does not exist. Only the first has "\f".
    const std::vector<WideString> given{u"NOTEREF _Ref1 \\f", u"NOTEREF _Ref2", u"NOTEREF Elsewhere"};
    ASSERT_TRUE(form.ShowFields(ftNOTEREF, given));
    EXPECT_EQ(form.FootnoteLstBx.ItemIndex(), -1);
    EXPECT_EQ(form.EndnoteLstBx.ItemIndex(), -1);
    EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled()) << "several fields keep their own notes";
    EXPECT_EQ(form.Instruction(given[0]), "\"_Ref1\" \\f \\* MERGEFORMAT");
    EXPECT_EQ(form.Instruction(given[1]), "\"_Ref2\" \\f \\* MERGEFORMAT");
    // A name that leads to no note is kept as it was, and like the second field this one takes
    // "\f" from the first.
    EXPECT_EQ(form.Instruction(given[2]), "\"Elsewhere\" \\f \\* MERGEFORMAT");
}

}  // namespace
