/*
 * Updates fields in small documents and checks the text that ends up between their markers. Many
 * tests make the fields first and then name them by number in a marked-up text, where {1 opens and
 * }1 closes field 1; after the update the paragraph is read back in the same form. Pages, boxes
 * and lines are built by hand where a result depends on places on the page. Later tests cover
 * undo: in header text shared by several pages, for a newly inserted field, and for the formats of
 * text after a result that changes its length.
 */
#include <gtest/gtest.h>

#include "document/layout/BoxPool.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/FieldResults.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/paste/DocPaste.h"
#include "foundation/text/CodePages.h"
#include "foundation/settings/Options.h"
#include "tests/document/structure/FieldTestSupport.h"
#include "tests/document/structure/PagedDocSupport.h"

using qrv::test::TFieldDoc;

namespace {

TField Field(Byte type, const std::u16string& instruction) {
    TField f(fkField, type);
    f.Instruction = instruction;
    return f;
}

void UpdateAll(TDoc& doc) {
    TDocRange all;
    doc.GetDocumentRange(all);
    doc.UpdateAllFields(nullptr, &all);
}

}  // namespace

TEST(FieldTexts, CaseSwitches) {
    struct Case {
        std::u16string instruction;
        std::u16string in;
        std::u16string out;
    };
    // FirstCap lowers the rest of the text too. Caps starts a word after a hyphen but not after a
    // digit, so 2nd-try becomes 2nd-Try.
    const Case cases[] = {
        {u"TITLE \\* Upper", u"ab Cd", u"AB CD"},
        {u"TITLE \\* Lower", u"AB Cd", u"ab cd"},
        {u"TITLE \\* FirstCap", u"hELLO wORLD", u"Hello world"},
        {u"TITLE \\* Caps", u"hELLO wORLD 2nd-try", u"Hello World 2nd-Try"},
        {u"TITLE \\* Upper \\* Lower", u"Ab", u"AB"},  // the first name in the fixed order wins
        {u"TITLE \\* upper", u"Ab", u"Ab"},            // names compare with case
        {u"TITLE", u"Ab", u"Ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyCaseFormat(Field(ftTITLE, c.instruction), c.in), c.out) << WideToUtf8(c.instruction);
}

TEST(FieldTexts, NumbersDatesNamesAndLinkSwitch) {
    EXPECT_EQ(FormatFieldNumber(Field(ftPAGE, u"PAGE \\* roman"), 14, 255), "xiv");
    EXPECT_EQ(FormatFieldNumber(Field(ftPAGE, u"PAGE \\* ALPHABETIC"), 28, 255), "BB");
    EXPECT_EQ(FormatFieldNumber(Field(ftPAGE, u"PAGE"), 4, 4), "IV");  // the section's style as default
    EXPECT_EQ(FormatFieldNumber(Field(ftPAGE, u"PAGE"), 4, 255), "4");

    const TDateTime day = EncodeDate(2024, 3, 9);
    EXPECT_EQ(FormatFieldDate(Field(ftDATE, u"DATE \\@ \"yyyy-MM-dd\""), 1033, day), "2024-03-09");
    // A date of 0 gives an empty text. Without a picture the form of a real date is left open, so
    // the next line checks just that there is some text.
    EXPECT_EQ(FormatFieldDate(Field(ftDATE, u"DATE"), 1033, 0), "");
    EXPECT_FALSE(FormatFieldDate(Field(ftDATE, u"DATE"), 1033, day).empty());

    EXPECT_EQ(GetFieldDisplayName(Field(ftNUMPAGES, u"NUMPAGES")), "Page Count");
    // Type 59 has no display name of its own, so the first word of the instruction stands in for
    // it.
    EXPECT_EQ(GetFieldDisplayName(Field(59, u"MERGEFIELD Name \\* Upper")), "MERGEFIELD");
    EXPECT_EQ(GetFieldDisplayName(Field(59, u"ADDIN")), "ADDIN");

    EXPECT_TRUE(FieldHasHyperlinkSwitch(Field(ftPAGEREF, u"PAGEREF _Toc1 \\h")));
    EXPECT_FALSE(FieldHasHyperlinkSwitch(Field(ftPAGEREF, u"PAGEREF _Toc1")));
    EXPECT_TRUE(FieldHasHyperlinkSwitch(Field(ftNOTEREF, u"NOTEREF n1 \\h")));
    // The \h of a HYPERLINK does not count, although the same switch does for the two reference
    // types above.
    EXPECT_FALSE(FieldHasHyperlinkSwitch(Field(ftHYPERLINK, u"HYPERLINK \\l x \\h")));
}

TEST(FieldResults, PropertyFieldsAreWrittenIntoTheText) {
    struct Case {
        Byte type;
        std::u16string instruction;
        std::string old;
        std::string expected;
    };
    // FILESIZE \k gives 5000 / 1024 = 4.88, cut to 4. The subject is not set below, hence (None).
    // KEYWORDS swaps three characters for three, while the other rows with old text change its
    // length.
    const Case cases[] = {
        {ftTITLE, u"TITLE", "x", "Quarterly report"},
        {ftTITLE, u"TITLE \\* Upper", "x", "QUARTERLY REPORT"},
        {ftSUBJECT, u"SUBJECT", "old", "(None)"},  // an empty result
        {ftCOMMENTS, u"COMMENTS", "x", "first"},   // cut before the line break
        {ftFILESIZE, u"FILESIZE \\k", "", "4"},    // whole kilobytes, rounded down
        {ftFILESIZE, u"FILESIZE", "", "5000"},
        {ftFILENAME, u"FILENAME", "", "b.rtf"},
        {ftFILENAME, u"FILENAME \\p", "", "/tmp/a/b.rtf"},
        {ftKEYWORDS, u"KEYWORDS", "abc", "xyz"},  // same length: overwritten in place
        {ftAUTHOR, u"AUTHOR", "x", "Ann"},
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        TDoc& doc = *t.doc;
        doc.Props.Title = u"Quarterly report";
        doc.Props.Comments = u"first\rsecond";
        doc.Props.FileSize = 5000;
        doc.Props.Keywords = u"xyz";
        doc.Props.Author = u"Ann";
        doc.FileName = "/tmp/a/b.rtf";
        t.Make(1, fkField, c.type, c.instruction);
        t.SetText({"a{1" + c.old + "}1b"});
        UpdateAll(doc);
        EXPECT_EQ(t.Text(0), "a{1" + c.expected + "}1b") << WideToUtf8(c.instruction);
    }
}

TEST(FieldResults, AuthorIsTheUserNameForTemplateDocuments) {
    TFieldDoc t;
    TDoc& doc = *t.doc;
    const AnsiString saved = Options.General.UsrName;
    Options.General.UsrName = "Bea";
    doc.Props.Author = u"Ann";
    // With flag 99 on, both fields show the user name and pass over the Author property; the
    // second update, with it off, shows the property.
    doc.SetFlag(99, true);
    t.Make(1, fkField, ftAUTHOR, u"AUTHOR");
    t.Make(2, fkField, ftLASTSAVEDBY, u"LASTSAVEDBY");
    t.SetText({"{1x}1 {2y}2"});
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "{1Bea}1 {2Bea}2");
    doc.SetFlag(99, false);
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "{1Ann}1 {2Ann}2");  // no last author: the author
    Options.General.UsrName = saved;
}

TEST(FieldResults, NestingAndNeighbouringMarkersAreKept) {
    TFieldDoc t;
    TDoc& doc = *t.doc;
    doc.Props.Title = u"Long title";
    doc.Props.Author = u"Ann";
    t.Make(1, fkField, ftTITLE, u"TITLE");
    t.Make(2, fkField, ftAUTHOR, u"AUTHOR");
    // Field 4 fills bookmark 3 completely and bookmark 5 follows at once, so the result is
    // replaced right beside other markers, which must neither vanish nor change places.
    t.Make(3, fkBookmark, 0, u"around");
    t.Make(4, fkField, ftTITLE, u"TITLE");
    t.Make(5, fkBookmark, 0, u"after");
    // A field inside another updated field is not written on its own: the
    // outer result replaces it.
    t.SetText({"{1x{2y}2}1", "{3{4t}4}3{5z}5"});
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "{1Long title}1");
    EXPECT_EQ(t.Text(1), "{3{4Long title}4}3{5z}5");
    // The index is brought up to date before the object list is read. Field 2 must be gone from
    // the list, as its markers went with the text that the outer result replaced.
    doc.UpdateFieldIndex();
    EXPECT_EQ(doc.ObjectList.IndexOf(t.fields[2]), -1);
    EXPECT_EQ(t.fields[4]->Parent, t.fields[3]);
}

TEST(FieldResults, ErrorResultsOfUnresolvedReferences) {
    struct Case {
        Byte type;
        std::u16string instruction;
        std::string expected;
    };
    // The bookmark here does exist, around b, but it has no line on a page and no note reference
    // in it, so each kind of reference ends in its own error text.
    const Case cases[] = {
        {ftPAGEREF, u"PAGEREF missing", "?"},
        {ftPAGEREF, u"PAGEREF", "?"},
        {ftPAGEREF, u"PAGEREF here", "?"},  // the bookmark's paragraph is not laid out
        {ftNOTEREF, u"NOTEREF here", "Note reference not found!"},
        {ftNOTEREF, u"NOTEREF", "Note reference not found!"},
        {ftSTYLEREF, u"STYLEREF \"No Such Style\"", "No paragraph with style \"No Such Style\" could be found!"},
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        t.Make(1, fkField, c.type, c.instruction);
        t.Make(2, fkBookmark, 0, u"here");
        t.SetText({"{2b}2 {1x}1"});
        t.doc->UpdateFields(nullptr, nullptr, TFieldTypeSet{});  // nothing to do without ranges
        TDocRange all;
        t.doc->GetDocumentRange(all);
        // Push and pop enclose just this update, so the flag does not outlast it.
        t.doc->PushStateFlagOn(96);  // per-page mode: no layout needed
        t.doc->UpdateFields(nullptr, &all, TFieldTypeSet{c.type});
        t.doc->PopStateFlag();
        EXPECT_EQ(t.Text(0), "{2b}2 {1" + c.expected + "}1") << WideToUtf8(c.instruction);
    }
}

// A PAGEREF with "\p" on the bookmark's page says whether the bookmark is
// above or below, by the lines' places on the page: here the two lines lie
// in different boxes, whose pixel places (at a small zoom) must not be
// mixed with the lines' tops in twips.
TEST(FieldResults, RelativePageRefComparesPlacesOnThePage) {
    struct Case {
        Integer markBoxTop;
        Integer markLineTop;
        Integer fieldBoxTop;
        Integer fieldLineTop;
        std::string expected;
    };
    // Heights are box top plus line top, in twips. Row 1: the mark is at 1500 + 0, the field at 0
    // + 1000, so below; taking the boxes in pixels would give 1500 / 150 = 10 against 1000 and say
    // above. Row 2: 0 + 200 against 600 + 0 is above, where pixels would give 200 against 4.
    const Case cases[] = {
        {1500, 0, 0, 1000, "below"},  // the field's line is higher on the page
        {0, 200, 600, 0, "above"},
        {300, 0, 0, 300, "above"},    // the same height: the text order decides
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        TDoc& doc = *t.doc;
        t.Make(1, fkField, ftPAGEREF, u"PAGEREF here \\p");
        t.Make(2, fkBookmark, 0, u"here");
        t.SetText({"{2b}2", "{1x}1"});
        TPage* page = AcquirePage(&doc);
        page->Rect = RECT{0, 0, 12240, 15840};
        page->Section = doc.SectionIndex.First();
        doc.Pages.Add(page);
        std::vector<TLine*> lines;
        // Puts one paragraph as a single line into a text box of its own. The line is entered in
        // both the box and the paragraph and points back to its box, which links the paragraph to
        // its place on the page.
        auto place = [&](Integer par, Integer boxTop, Integer lineTop) {
            TBox* box = AcquireBox(bkBox, page);
            box->Flags = bfText;
            box->Area = 0;
            // 96 DPI makes 15 twips a pixel, and a zoom of 10 % makes that 150; the width of 12240
            // is then 81.6 pixels, rounded up to 82.
            box->Rect = RECT{0, boxTop, 12240, boxTop + 2000};
            // Pixels at 10 % of 96 DPI: boxTop / 150.
            box->PixelRect = RECT{0, boxTop / 150, 82, (boxTop + 2000) / 150};
            page->Children.Add(box);
            TPar* p = doc.Par(par);
            if (!p->Lines) p->Lines = std::make_unique<TLineList>();
            TLine* line = AcquireLine(p);
            line->CharCount = p->Codes.Size();
            // Zero-width characters: enough for the caret the update sets.
            line->Positions.assign(static_cast<std::size_t>(line->CharCount) + 1, 0);
            line->Widths.assign(static_cast<std::size_t>(line->CharCount), 0);
            line->Top = lineTop;
            line->Box = box;
            line->BoxIndex = 0;
            box->Lines.Add(line);
            p->Lines->Add(line);
        };
        place(0, c.markBoxTop, c.markLineTop);
        place(1, c.fieldBoxTop, c.fieldLineTop);
        UpdateAll(doc);
        EXPECT_EQ(t.Text(1), "{1" + c.expected + "}1") << c.markBoxTop << " " << c.fieldBoxTop;
        doc.FreePages();
        for (TPar* p : doc.Pars) p->ResetLines();
    }
}

TEST(FieldResults, HeaderFooterFieldsShowTheirPage) {
    struct Case {
        Integer page;
        Integer restart;
        std::u16string instruction;
        std::string expected;
    };
    // Page indexes count from 0, so page 2 shows 3. With a restart at 5 the expected number for
    // page 0 is 5 + 0 + 1 = 6.
    const Case cases[] = {
        {2, ContinuePageNumbers, u"PAGE", "3"},
        {0, ContinuePageNumbers, u"PAGE \\* roman", "i"},
        {0, 5, u"PAGE", "6"},  // restarting at 5 on a section not laid out yet
        {4, ContinuePageNumbers, u"NUMPAGES", "9"},  // the cached count
    };
    for (const Case& c : cases) {
        TFieldDoc t;
        TDoc& doc = *t.doc;
        // No page is laid out in this test, so the 9 that NUMPAGES shows comes from this count.
        doc.PageCount = 9;
        doc.Sections[0]->PageNumberStart = c.restart;
        t.Make(1, fkField, c.instruction == u"NUMPAGES" ? ftNUMPAGES : ftPAGE, c.instruction);
        t.SetText({"body"});
        t.AddPar("p{1x}1", stHeadersFooters);
        const Integer par = doc.ParCount() - 1;
        doc.UpdateHeaderFooterFieldsForPage(c.page, TFieldDoc::Range(par, 0, par, doc.GetParLength(par)));
        EXPECT_EQ(t.Text(par), "p{1" + c.expected + "}1") << WideToUtf8(c.instruction);
        // Neither the current section nor flag 96 may be left set when the call returns.
        EXPECT_EQ(doc.CurrentFieldSection, nullptr);
        EXPECT_FALSE(doc.Flag(96));
    }
}

TEST(FieldResults, StoredResultsMode) {
    TFieldDoc t;
    TDoc& doc = *t.doc;
    t.Make(1, fkField, ftDATE, u"DATE");
    t.fields[1]->SavedResult = u"1 May";
    t.SetText({"{1x}1"});
    TDocRange all;
    doc.GetDocumentRange(all);
    // While flag 98 is on, the saved text is written and no date is worked out. In the expected
    // string {1 is the marker and 1 May the result.
    doc.PushStateFlagOn(98);
    doc.UpdateFields(nullptr, &all, TDoc::UpdatableFieldTypes());
    doc.PopStateFlag();
    EXPECT_EQ(t.Text(0), "{11 May}1");
}

TEST(FieldResults, UpdateIsUndoneAndRedone) {
    TFieldDoc t(false);
    TDoc& doc = *t.doc;
    doc.Props.Title = u"New title";
    doc.Props.Keywords = u"abc";
    t.Make(1, fkField, ftTITLE, u"TITLE");
    t.Make(2, fkField, ftKEYWORDS, u"KEYWORDS");
    // The title grows from 3 characters to 9 and the keywords stay at 3, so both a longer and an
    // equally long result go through undo.
    t.SetText({"a{1old}1b {2xyz}2"});
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "a{1New title}1b {2abc}2");
    doc.Undo(true);
    EXPECT_EQ(t.Text(0), "a{1old}1b {2xyz}2");
    doc.Redo();
    EXPECT_EQ(t.Text(0), "a{1New title}1b {2abc}2");
    // Nothing changes: nothing is recorded.
    const Cardinal last = doc.GetLastOperationId();
    // Had this update recorded a step, the next Undo would take back that step and the text would
    // still show the new title.
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "a{1New title}1b {2abc}2");
    doc.Undo(true);
    EXPECT_EQ(t.Text(0), "a{1old}1b {2xyz}2");
    EXPECT_NE(last, 0u);
}

// The header story is shared by the pages and shows one page's numbers at
// a time: typing after the page number of page 12 is undone and redone
// where it was made, whichever page the story showed last (another page's
// "1" is one character shorter than "12").
TEST(FieldResults, UndoInAnEditedHeaderMeetsTheNumbersOfItsPage) {
    TFieldDoc t(false);
    TDoc& doc = *t.doc;
    t.Make(1, fkField, ftPAGE, u"PAGE");
    t.Make(2, fkHeaderFooter);
    t.SetText({"body"});
    t.AddPar("{2p{1x}1 end}2", stHeadersFooters);
    const Integer par = doc.ParCount() - 1;
    // Writes one page's number into the shared header paragraph. It must leave no undo entry,
    // which the history count near the end checks.
    auto showPage = [&](Integer page) {
        doc.UpdateHeaderFooterFieldsForPage(page, TFieldDoc::Range(par, 0, par, doc.GetParLength(par)));
    };
    doc.EditedHeaderFooter = t.fields[2];
    // Counted from 0: this is page 12.
    doc.EditedHeaderFooterPage = 11;
    showPage(11);
    ASSERT_EQ(t.Text(par), "{2p{112}1 end}2");
    // Offsets pass over the markers: p is 1 character and 12 is 2, so 3 lies behind the number,
    // and the typed text lands after }1.
    doc.Caret = doc.Anchor = TFieldDoc::Pos(par, 3);
    doc.Selection->SetSingleRange(par, 3, par, 3);
    TMemory typed;
    typed.AppendString("ab");
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {&typed, &flags});
    ASSERT_EQ(t.Text(par), "{2p{112}1ab end}2");

    // The number shrinks to one character, so the text after it moves back by one and the typed ab
    // now starts at offset 2. Undo has to bring 12 back before it can take out ab at offset 3.
    showPage(0);
    ASSERT_EQ(t.Text(par), "{2p{11}1ab end}2");
    doc.Undo(true);
    EXPECT_EQ(t.Text(par), "{2p{112}1 end}2");
    showPage(0);
    doc.Redo();
    EXPECT_EQ(t.Text(par), "{2p{112}1ab end}2");
    EXPECT_FALSE(doc.Flag(sfStoredResults));
    // The typing is the one entry; the three showPage calls added none. The entry keeps the
    // field's results from before and after, and so carries the 12 it was made with.
    ASSERT_EQ(doc.UndoHistory.Count(), 1);
    const TOperation& op = *doc.UndoHistory[0];
    ASSERT_TRUE(op.FieldResultsBefore && op.FieldResultsAfter);
    ASSERT_EQ(op.FieldResultsAfter->size(), 1u);
    EXPECT_EQ(op.FieldResultsAfter->front().Field, t.fields[1]);
    EXPECT_EQ(WideToUtf8(op.FieldResultsAfter->front().Result), "12");
    doc.EditedHeaderFooter = nullptr;
}

// A field whose result the file locked keeps it; the same field unlocked
// takes the new title.
TEST(FieldResults, ALockedFieldKeepsItsResult) {
    TFieldDoc t;
    TDoc& doc = *t.doc;
    doc.Props.Title = u"New title";
    t.Make(1, fkField, ftTITLE, u"TITLE")->Flags |= ffLockedResult;
    t.Make(2, fkField, ftTITLE, u"TITLE");
    t.SetText({"{1old}1 {2old}2"});
    UpdateAll(doc);
    EXPECT_EQ(t.Text(0), "{1old}1 {2New title}2");
}

TEST(FieldResults, InsertedFieldIsUpdatedInTheSameStep) {
    TFieldDoc t(false);
    TDoc& doc = *t.doc;
    doc.Props.Subject = u"Budget";
    t.SetText({"ab"});
    doc.Caret = TFieldDoc::Pos(0, 1);
    doc.Selection->SetSingleRange(0, 1, 0, 1);
    Byte type = ftSUBJECT;
    AnsiString switches = "\\* Upper";
    doc.PerformOperation(otInsertField, {&type, &switches});
    ASSERT_GT(doc.Fields.Count(), 0);
    TField* field = doc.Fields[doc.Fields.Count() - 1];
    ASSERT_NE(field, nullptr);
    t.fields[1] = field;
    EXPECT_EQ(field->Instruction, u"SUBJECT \\* Upper");
    EXPECT_EQ(t.Text(0), "a{1BUDGET}1b");
    // One for a and six for BUDGET; the markers do not count. The caret thus stands behind the
    // result.
    EXPECT_EQ(doc.Caret.Offset, 7);
    // A single Undo must take out the field and its updated result together.
    doc.Undo(true);
    EXPECT_EQ(t.Text(0), "ab");
}

TEST(FieldResults, NoteMarkNumbers) {
    TFieldDoc t;
    TField* mark = t.Make(1, fkNoteReference);
    TSection section(t.doc.get());
    section.Footnotes.NumberFormat = 2;  // lower roman
    // The return value tells whether the mark changed: a second call with the same number gives
    // false.
    EXPECT_TRUE(UpdateNoteMark(mark, &section, 4));
    EXPECT_EQ(mark->MarkText, "iv");
    EXPECT_EQ(mark->NoteNumber, 4);
    EXPECT_FALSE(UpdateNoteMark(mark, &section, 4));
}

// Updating a field whose result changes length keeps the text after it in
// its own format, whatever starts the update: all fields with no window
// (the document's format after the caret never set) or with the caret in
// bold text, the selection over the field, the field's own update; undo
// gives the document back byte for byte.
namespace {

class FieldResultLength : public qrv::test::PagedDoc {};

std::string ContentBytes(TDoc& doc) {
    std::string all;
    for (Integer i = 0; i < doc.ParCount(); ++i) {
        doc.Par(i)->NormalizeContent();
        const TMemory& c = doc.Par(i)->Content;
        all.append(reinterpret_cast<const char*>(c.Data()), static_cast<size_t>(c.Size()));
        all += '|';
    }
    return all;
}

// The formats of the characters of " after the field".
std::vector<TCharFormat> FormatsAfter(TDoc& doc) {
    const WideString text = doc.GetTextW(TTextPart{0, 0, doc.GetParLength(0)}, 0);
    const auto at = text.find(u" after the field");
    std::vector<TCharFormat> out;
    // The test asks for 16 entries, so text that is not found fails there and does not go
    // unnoticed.
    if (at == WideString::npos) return out;
    // 16 is the length of " after the field". Each format is asked for at the offset behind its
    // character, hence the + 1.
    for (Integer i = 0; i < 16; ++i) {
        TCharFormat f;
        doc.GetCharFormatAtPos(0, static_cast<Integer>(at) + i + 1, f);
        out.push_back(f);
    }
    return out;
}

}  // namespace

TEST_F(FieldResultLength, TextAfterAFieldKeepsItsFormat) {
    enum TRoad { AllFields, AllFieldsCaretInBold, SelectionOverField, FieldsOwnUpdate };
    struct TCase {
        const char* Name;
        TRoad Road;
        const char* Instruction;
        const char* Result;  // before the update
        const char* Expected;  // the paragraph's start after it, "" for any
    };
    // NUMWORDS gives 5 for A, many, after, the and field. The date changes from day to day, so its
    // row expects nothing of the new text and leans on the check that the old result is gone.
    const TCase cases[] = {
        {"all fields, no window", AllFields, "TITLE", "X", "A TheTitle after"},
        {"all fields, the caret in bold text", AllFieldsCaretInBold, "TITLE", "X", "A TheTitle after"},
        {"the selection over the field", SelectionOverField, "NUMWORDS", "many", "A 5 after"},
        {"the field's own update", FieldsOwnUpdate, "DATE", "X", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the A is bold, so bold that leaks from the caret's format into the text after the
        // field shows up when the formats are compared.
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\info{\\title TheTitle}}"
                                            "\\f0\\fs24{\\b A} {\\field{\\*\\fldinst ") +
                                c.Instruction + "}{\\fldrslt " + c.Result + "}} after the field\\par}";
        doc = std::make_unique<TDoc>(false);
        ASSERT_TRUE(LoadScratchBytes(*doc, rtf, fiRtf));
        doc->UpdateFieldIndex();
        ASSERT_EQ(doc->Fields.Count(), 1);
        TField* field = doc->Fields[0];
        const std::string before = ContentBytes(*doc);
        const std::vector<TCharFormat> formats = FormatsAfter(*doc);
        ASSERT_EQ(formats.size(), 16u);
        const TDocRange range = doc->GetFieldRange(field);
        TFieldTypeSet types = TDoc::UpdatableFieldTypes();
        switch (c.Road) {
            case AllFields: UpdateAll(*doc); break;
            case AllFieldsCaretInBold:
                // Offset 1 is right behind the bold A, so the typing format taken from there is
                // bold when the update runs.
                doc->Caret = TFieldDoc::Pos(0, 1);
                doc->UpdateTypingFormat(doc->Caret, false);
                UpdateAll(*doc);
                break;
            case SelectionOverField:
                doc->Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, slNoUIUpdate);
                doc->PerformOperation(otUpdateFields, {doc->Selection, nullptr, &types});
                break;
            case FieldsOwnUpdate:
                types = TFieldTypeSet{field->FieldType};
                doc->PerformOperation(otUpdateFields, {nullptr, const_cast<TDocRange*>(&range), &types});
                break;
        }
        const WideString text = doc->GetTextW(TTextPart{0, 0, doc->GetParLength(0)}, 0);
        // rfind with position 0 asks whether the text starts with Expected; an empty one fits any
        // text.
        EXPECT_EQ(WideToUtf8(text).rfind(c.Expected, 0), 0u) << WideToUtf8(text);
        // Index 2 skips "A ". For the result X, 1 + 6 characters are compared with "X after",
        // which must be gone.
        EXPECT_NE(WideToUtf8(text).substr(2, std::string(c.Result).size() + 6), std::string(c.Result) + " after")
            << "the field was not updated";
        const std::vector<TCharFormat> now = FormatsAfter(*doc);
        ASSERT_EQ(now.size(), formats.size());
        for (size_t i = 0; i < now.size(); ++i)
            for (int slot = 0; slot < CharFormatSlotCount; ++slot)
                EXPECT_EQ(now[i][slot], formats[i][slot]) << "character " << i << ", slot " << slot;
        doc->Undo(true);
        EXPECT_EQ(ContentBytes(*doc), before);
    }
}
