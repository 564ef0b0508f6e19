/*
 * Tests how a document divides its main text into sections and what builds on that: page groups,
 * header and footer stories, section formatting and page numbers, together with new documents,
 * file names and titles. Small documents are built by hand through AddMainPar or from strings
 * through TSectionDoc, and a section's extent follows from the paragraph whose break names it.
 * Section ranges are derived data, so code that changes paragraphs or the section list directly
 * has to set sfSectionRangesStale before it asks for them again. Tests of undoable commands
 * compare snapshots of the whole document around Undo and Redo. Several globals, such as
 * StyleManager, TabManager, Options and the dispatcher's document list, are shared by the tests,
 * so pointers to local objects have to be taken out again before those objects die.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleManager.h"
#include "shell/dispatcher/DocDisp.h"
#include "document/model/undo/Operation.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/TabManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/UndoTestSupport.h"
#include "tests/document/structure/SectionTestSupport.h"

namespace {

// Appends a main-text paragraph "text" ended by a paragraph mark, or by the
// break of section when one is given.
void AddMainPar(TDoc& doc, const char* text, TSection* section = nullptr) {
    TPar* par = AcquirePar(&doc);
    par->Format = DefaultParFormat;
    // Content holds the text with its tags and Codes one byte per character, so both have to grow
    // together. The closing mark is a tag in the first and a single code in the second.
    par->Content.AppendString(text);
    par->Codes.AppendString(text);
    if (section) {
        // The tag carries the section's handle, which is how a paragraph names the section it
        // ends.
        AppendContentTag(par->Content, tcSectionBreak, section->Handle());
        par->Codes.AppendByte(ccSectionBreak);
    } else {
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
    }
    // The main story lies first in Pars, so its count is also the index just behind its last
    // paragraph. Inserting there keeps the paragraphs of the other stories after it.
    const Integer at = doc.StoryCounts[stMain];
    doc.Pars.Insert(at, par);
    ++doc.StoryCounts[stMain];
    // Each paragraph stores its own index, and an insertion shifts the ones behind it, so all are
    // numbered again.
    for (Integer i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Index = i;
    doc.SetFlag(sfSectionRangesStale, true);
}

TSection* AddSection(TDoc& doc) {
    auto owned = std::make_unique<TSection>(&doc);
    owned->SetDefaults();
    TSection* s = owned.get();
    // The section is registered twice: in Objects, where its handle is looked up, and in Sections,
    // which takes ownership. The raw pointer is taken first because owned is empty after the move.
    doc.Objects.Add(s);
    doc.Sections.Add(std::move(owned));
    return s;
}

// Main text: "a" "b|A" "c" "d|B" "e", where |X ends section X; the last
// section C takes "e". Paragraph 0 is the document's own first one.
struct ThreeSections {
    ThreeSections() {
        // The sections are made before the text, since AddMainPar writes the handles of a and b
        // into the break tags.
        a = doc.Sections[0];
        b = AddSection(doc);
        c = AddSection(doc);
        // The document's own paragraph is released, its slot deleted and the count set to 0, so
        // that the first AddMainPar inserts at index 0. With the old count the insertion point
        // would lie one place too far.
        ReleasePar(doc.Par(0));
        doc.Pars.Delete(0);
        doc.StoryCounts[stMain] = 0;
        AddMainPar(doc, "a");
        AddMainPar(doc, "b", a);
        AddMainPar(doc, "c");
        AddMainPar(doc, "d", b);
        AddMainPar(doc, "e");
    }
    TDoc doc{true};
    TSection* a;
    TSection* b;
    TSection* c;
};

// Lends each test a style manager of its own through the global pointer. TearDown runs before the
// member is destroyed, so the global is not left pointing at a dead object.
class HeaderFooter : public testing::Test {
protected:
    void SetUp() override { StyleManager = &manager_; }
    void TearDown() override { StyleManager = nullptr; }
    TStyleManager manager_;
};

TEST(DocSections, ThreeSectionsSpanTheMainText) {
    ThreeSections t;
    const TSection* expected[] = {t.a, t.a, t.b, t.b, t.c};
    for (Integer i = 0; i < 5; ++i) EXPECT_EQ(t.doc.GetSectionOfPar(i), expected[i]) << i;
    EXPECT_EQ(t.a->Index, 0);
    EXPECT_EQ(t.b->Index, 1);
    EXPECT_EQ(t.c->Index, 2);
    EXPECT_EQ(t.b->FirstPar, 2);
    EXPECT_EQ(t.b->LastPar, 3);
    EXPECT_EQ(t.c->FirstPar, 4);
    EXPECT_EQ(t.c->LastPar, 4);
    // The first query above brought the ranges up to date and cleared the flag, so the later ones
    // could use them as they were.
    EXPECT_FALSE(t.doc.Flag(sfSectionRangesStale));
    EXPECT_FALSE(t.doc.Flag(sfFitColumnWidths));

    // A section that undo puts back goes to the front of the list; the
    // index stays in text order.
    auto moved = t.doc.Sections.Extract(t.c);
    t.doc.Sections.Insert(0, std::move(moved));
    t.doc.SetFlag(sfSectionRangesStale, true);
    EXPECT_EQ(t.doc.GetSectionOfPar(4), t.c);
    EXPECT_EQ(t.doc.GetSectionOfPar(0), t.a);
    // The list now reads c, a, b. SectionIndex still reads a, b, c, because it follows the breaks
    // in the text and not the places in the list.
    EXPECT_EQ(t.doc.SectionIndex[0], t.a);
    EXPECT_EQ(t.doc.SectionIndex[2], t.c);
}

TEST(DocSections, PageGroupsJoinSectionsAtContinuousBreaks) {
    ThreeSections t;
    struct Case {
        Integer breakA, breakB;
        const TSection* groupOfC;
        const TSection* groupOfB;
    };
    // The break that ends a section decides whether the next one joins its pages. With a
    // continuous break after a and a new page after b, b belongs to the group of a while c starts
    // its own; with both continuous, all three belong to a.
    const Case cases[] = {
        {sbNewPage, sbNewPage, t.c, t.b},
        {sbContinuous, sbNewPage, t.c, t.a},
        {sbNewPage, sbContinuous, t.b, t.b},
        {sbContinuous, sbContinuous, t.a, t.a},
    };
    for (const Case& c : cases) {
        t.a->Format.BreakKind = c.breakA;
        t.b->Format.BreakKind = c.breakB;
        EXPECT_EQ(t.doc.GetPageGroupSection(4), c.groupOfC) << c.breakA << c.breakB;
        EXPECT_EQ(t.doc.GetPageGroupSection(2), c.groupOfB) << c.breakA << c.breakB;
        EXPECT_EQ(t.doc.GetPageGroupSection(0), t.a);
    }

    // The page extents are the maxima over the first sections of the
    // groups: a wider page in a joined section does not count.
    t.a->Format.BreakKind = sbContinuous;
    t.b->Format.BreakKind = sbNewPage;
    t.b->PageParams.PageWidth = 20000;
    t.c->PageParams.PageHeight = 20000;
    t.doc.SetFlag(sfSectionRangesStale, true);
    TPageExtents e;
    t.doc.GetPageExtents(e);
    // The groups start at a and c, so the width of 20000 set on b is ignored and the height of
    // 20000 set on c counts. The text width 9360 is 12240 less twice 1440, and 20000 / 15 gives
    // 1333 pixels.
    EXPECT_EQ(e.PageWidth, 12240);
    EXPECT_EQ(e.PageHeight, 20000);
    EXPECT_EQ(e.TextWidth, 9360);
    EXPECT_EQ(e.PixelPageHeight, 1333);
}

TEST(DocSections, Stories) {
    TDoc doc(true);
    doc.StoryCounts[stMain] = 3;
    doc.StoryCounts[stFootnotes] = 2;
    doc.StoryCounts[stEndnotes] = 0;
    doc.StoryCounts[stHeadersFooters] = 4;
    struct Case {
        Integer par, story;
    };
    // Counts of 3, 2, 0 and 4 put paragraphs 0-2 in the main text, 3-4 in the footnotes and 5-8 in
    // the headers and footers. Indexes outside the document, here 9 and -1, are reported as story
    // 3 too.
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 3}, Case{8, 3}, Case{9, 3},
                          Case{-1, 3}}) {
        EXPECT_EQ(doc.GetStoryOfPar(c.par), c.story) << c.par;
    }
    // An empty story starts where the next one does and its last paragraph is one less, 5 and 4
    // here, so a loop from first to last runs no times.
    EXPECT_EQ(doc.GetStoryFirstPar(stEndnotes), 5);
    EXPECT_EQ(doc.GetStoryLastPar(stEndnotes), 4);
    EXPECT_EQ(doc.GetStoryFirstPar(stHeadersFooters), 5);
    EXPECT_EQ(doc.GetStoryLastPar(stHeadersFooters), 8);
    EXPECT_EQ(doc.GetStoryLastPar(stFootnotes), 4);
    // The counts above claim nine paragraphs where the document has one. They are made to match
    // again before the document is destroyed.
    doc.StoryCounts[stMain] = 1;
    doc.StoryCounts[stFootnotes] = 0;
    doc.StoryCounts[stHeadersFooters] = 0;
}

TEST_F(HeaderFooter, StoryIsCreatedEditedAndRemoved) {
    TDoc doc(true);
    doc.InitNewDocument();
    TSection* section = doc.Sections[0];
    TField* header = doc.AddHeaderFooterStory(section, hfOddHeader);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Kind, fkHeaderFooter);
    // Asking for a header that exists returns the same field, and the story count below stays at
    // 1.
    EXPECT_EQ(doc.AddHeaderFooterStory(section, hfOddHeader), header);
    EXPECT_EQ(section->HeaderFooters[hfOddHeader], header);
    EXPECT_EQ(doc.StoryCounts[stHeadersFooters], 1);
    ASSERT_EQ(doc.ParCount(), 2);
    const TPar& par = *doc.Par(1);
    EXPECT_EQ(doc.GetStoryOfPar(1), stHeadersFooters);
    EXPECT_EQ(doc.Styles->Get(par.Format[psStyle])->BuiltInId, bsHeader);
    // A new header is one empty paragraph. The mark is its only character, as the tags that open
    // and close the object stand in Content alone.
    EXPECT_EQ(par.Codes.Size(), 1);
    Integer first = 0;
    Integer last = 0;
    ASSERT_TRUE(doc.GetHeaderFooterSpan(header, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    // With one section, header paragraphs belong to it too.
    EXPECT_EQ(doc.GetSectionOfPar(1), section);

    // Whichever part is not being edited is dimmed, so the two answers swap once the header is
    // entered.
    EXPECT_TRUE(doc.IsParDimmed(1));
    EXPECT_FALSE(doc.IsParDimmed(0));
    // Offset 1 differs from the offset 0 at which header editing starts, so finding it again after
    // leaving shows that the old place was remembered.
    doc.Caret = TDocPosition{0, 1};
    doc.ToggleHeaderFooterEditing(header, 0, nullptr);
    EXPECT_EQ(doc.EditedHeaderFooter, header);
    EXPECT_EQ(doc.Caret.Par, 1);  // at the start of the header's text
    EXPECT_EQ(doc.Caret.Offset, 0);
    EXPECT_TRUE(doc.Selection->IsEmpty());
    EXPECT_EQ(doc.StoryCounts[stHeadersFooters], 6);  // the other five were created
    for (int hf = 0; hf < HeaderFooterCount; ++hf) ASSERT_NE(section->HeaderFooters[hf], nullptr);
    const TField* footer = section->HeaderFooters[hfEvenFooter];
    ASSERT_TRUE(doc.GetHeaderFooterSpan(footer, first, last));
    EXPECT_EQ(doc.Styles->Get(doc.Par(first)->Format[psStyle])->BuiltInId, bsFooter);
    EXPECT_FALSE(doc.IsParDimmed(1));
    EXPECT_TRUE(doc.IsParDimmed(0));
    // The global nesting counter and the document's stack of state flags have to be balanced again
    // when the toggle returns.
    EXPECT_EQ(SensitiveNesting, 0);
    EXPECT_EQ(doc.StateFlagDepth(), 0);

    // Text typed into the header stays in its story.
    TPar& edited = *doc.Par(1);
    // Emptying Content also removes the header's own tags, so they are written again around the
    // text and the mark. They carry the header's handle, which ties the paragraph to its object
    // when the span is looked up.
    edited.Content.SetSize(0);
    AppendContentTag(edited.Content, tcOpenObject, header->Handle());
    edited.Content.AppendString("Page");
    AppendContentTag(edited.Content, tcSpecialChar, ccParEnd);
    AppendContentTag(edited.Content, tcCloseObject, header->Handle());
    ASSERT_TRUE(doc.GetHeaderFooterSpan(header, first, last));
    EXPECT_EQ(first, 1);

    doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    EXPECT_EQ(doc.EditedHeaderFooter, nullptr);
    EXPECT_TRUE(doc.IsParDimmed(1));
    EXPECT_EQ(doc.Caret.Par, 0);  // back where it was
    EXPECT_EQ(doc.Caret.Offset, 1);

    // Without an object the header shown on the page is edited; leaving
    // may name the caret's new place.
    doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    EXPECT_EQ(doc.EditedHeaderFooter, header);
    const TDocPosition back{0, 0};
    doc.ToggleHeaderFooterEditing(nullptr, 0, &back);
    // The place passed in wins over the remembered 0:1. The anchor moves along with the caret, so
    // no stretch of text is left between them.
    EXPECT_EQ(doc.Caret.Offset, 0);
    EXPECT_EQ(doc.Anchor.Offset, 0);

    doc.RunOperation(42, false, [&] { doc.RemoveHeaderFooterStory(section, hfOddHeader); });
    EXPECT_EQ(section->HeaderFooters[hfOddHeader], nullptr);
    EXPECT_EQ(doc.StoryCounts[stHeadersFooters], 5);
    // One body paragraph and five headers and footers of one paragraph each are left. The even
    // footer now starts at 2, so its span has to follow the renumbered paragraphs.
    ASSERT_EQ(doc.ParCount(), 6);
    for (Integer i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i);
    ASSERT_TRUE(doc.GetHeaderFooterSpan(footer, first, last));
    EXPECT_EQ(first, 2);
}

// Entering header editing makes the first section's missing headers and
// footers to edit in; a document saved as it is stays unmodified, one
// with changes stays modified.
TEST(DocSections, EnteringHeaderEditingLeavesADocumentWithoutChangesUnmodified) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "with changes" : "as saved");
        TDoc doc(true);
        doc.InitNewDocument();
        // Makes the present undo position the saved one, so that the first round starts with
        // nothing to save. Creating the six stories must then leave Modified as SetModified put
        // it, false or true.
        doc.SavedUndoIndex = doc.UndoIndex;
        doc.SetModified(changed);
        doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
        ASSERT_NE(doc.EditedHeaderFooter, nullptr);
        EXPECT_EQ(doc.StoryCounts[stHeadersFooters], HeaderFooterCount);
        EXPECT_EQ(doc.Modified, changed);
        doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
        EXPECT_EQ(doc.EditedHeaderFooter, nullptr);
        EXPECT_EQ(doc.Modified, changed);
    }
}

// What the toolbars show (the formats at the caret) follows the caret into
// the header and back into the text: the style box read "Normal" in the
// header and "Header" after it was left.
TEST_F(HeaderFooter, TheFormatsAtTheCaretFollowItIntoTheHeaderAndBack) {
    TDoc doc(true);
    doc.InitNewDocument();
    // Loads the formats at the caret once by hand. From here on the test makes no such call, so
    // the changes checked below have to come from the toggles themselves.
    doc.TakeCaretCommonFormats();
    const Integer bodyStyle = doc.Par(0)->Format[psStyle];
    ASSERT_EQ(doc.CommonParFormat[psStyle], bodyStyle);
    doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_NE(doc.EditedHeaderFooter, nullptr);
    // The style is looked up only after the header was entered, since a new document starts with
    // the Normal style alone.
    const Integer headerStyle = doc.Styles->IndexOfBuiltIn(bsHeader);
    ASSERT_NE(headerStyle, bodyStyle);
    EXPECT_EQ(doc.CommonParFormat[psStyle], headerStyle);
    doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_EQ(doc.EditedHeaderFooter, nullptr);
    EXPECT_EQ(doc.CommonParFormat[psStyle], bodyStyle);
}

TEST_F(HeaderFooter, NewDocumentSetUp) {
    Options.General.UsrName = "Ada";
    TDoc doc(true);
    doc.InitNewDocument();
    EXPECT_EQ(doc.Props.Author, u"Ada");
    EXPECT_EQ(doc.Props.LastAuthor, u"Ada");
    EXPECT_EQ(doc.Props.ModificationTime, doc.Props.CreationTime);
    const TPar& par = *doc.Par(0);
    // Even an empty first paragraph carries a size tag in front of its mark. Codes has no entry
    // for that tag, so its size is 1 while Content holds two tags.
    TMemory expected;
    AppendContentTag(expected, csSize, 20);
    AppendContentTag(expected, tcSpecialChar, ccParEnd);
    ASSERT_EQ(par.Content.Size(), expected.Size());
    EXPECT_EQ(std::memcmp(par.Content.Data(), expected.Data(), expected.Size()), 0);
    ASSERT_EQ(par.Codes.Size(), 1);
    EXPECT_EQ(par.Codes.Data()[0], ccParEnd);
    ASSERT_EQ(doc.Styles->Count(), 1);
    EXPECT_EQ(doc.Styles->Get(0)->BuiltInId, bsNormal);
    for (Byte n : std::initializer_list<Byte>{sfInitialised, sfRecreateCaret, sfUntitled}) EXPECT_TRUE(doc.Flag(n));
    for (Byte n : std::initializer_list<Byte>{sfStoreScrollOnly, sfNoWindowWork, sfNoScrollToCaret}) {
        EXPECT_FALSE(doc.Flag(n));
    }
    EXPECT_TRUE(doc.NeedsSaving());  // untitled
}

TEST(DocSections, NewDocumentNames) {
    const AnsiString folder = qrv::test::SandboxFile("Docs/");
    Options.LoadSave.Flags |= 0x80;
    Options.LoadSave.DocFolder = folder;
    TDoc doc(true);
    Options.Internal.NewDocIndex = 98;
    // The number has two digits with a leading zero and starts again at 01 after 99.
    EXPECT_EQ(doc.MakeNewDocumentName(), folder + "Doc98.rtf");
    EXPECT_EQ(doc.MakeNewDocumentName(), folder + "Doc99.rtf");
    EXPECT_EQ(doc.MakeNewDocumentName(), folder + "Doc01.rtf");

    // Names of existing files and of open documents are skipped.
    std::ofstream(folder + "Doc02.docx") << "x";
    TDoc open(true);
    open.FileName = folder + "Doc03.docx";
    GetDocDispatcher().Docs.Add(&open);
    doc.FormatIndex = 2;
    // The index stands at 2 after Doc01. Doc02 exists on disk and Doc03 is only open in the
    // dispatcher, so both are passed over, 4 is used and the index is left at 5.
    EXPECT_EQ(doc.MakeNewDocumentName(), folder + "Doc04.docx");
    EXPECT_EQ(Options.Internal.NewDocIndex, 5);
    // The dispatcher outlives this test, so the local document has to leave its list before it is
    // destroyed.
    GetDocDispatcher().Docs.Remove(&open);

    // When every two-digit name is taken, the attempt number is used.
    for (int n = 1; n <= 99; ++n) {
        std::ofstream(folder + "Doc" + (n < 10 ? "0" : "") + std::to_string(n) + ".txt") << "x";
    }
    doc.FormatIndex = 6;
    // The numbers 1 to 99 all exist on disk, so the hundredth attempt is the first to find a free
    // name, and its number has three digits.
    EXPECT_EQ(doc.MakeNewDocumentName(), folder + "Doc100.txt");
}

TEST(DocSections, TemplatesAndSaving) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    dispatcher.TemplatesFolder = "/data/Templates/";
    TDoc doc(true);
    // Lying in the templates folder makes the file a template, and a template needs saving even
    // without changes. The same unmodified document at /data/Letter.rtf does not, and the untitled
    // flag ends the template state whatever the path.
    doc.FileName = "/data/Templates/Letter.rtf";
    EXPECT_TRUE(doc.IsTemplateFile());
    EXPECT_TRUE(doc.NeedsSaving());
    doc.SetFlag(sfUntitled, true);
    EXPECT_FALSE(doc.IsTemplateFile());
    doc.SetFlag(sfUntitled, false);
    doc.FileName = "/data/Letter.rtf";
    EXPECT_FALSE(doc.NeedsSaving());
    doc.SetModified(true);
    EXPECT_TRUE(doc.NeedsSaving());
    // The folder belongs to the shared dispatcher and would otherwise stay set for the tests that
    // follow.
    dispatcher.TemplatesFolder.clear();
}

TEST(DocSections, SanitizeTitleText) {
    struct Case {
        const char* in;
        bool allow;
        const char* out;
    };
    // Without allow, characters such as / : and ? turn into blanks and the ends are trimmed, so
    // "a/b:c?" gives "a b c". With allow they stay, but control characters still become blanks one
    // for one, which is why a carriage return and line feed leave two.
    const Case cases[] = {
        {"  Plain title \t", false, "Plain title"},
        {"a/b:c?", false, "a b c"},
        {"a/b:c?", true, "a/b:c?"},
        {"line\r\nbreak", true, "line  break"},
        {"\x01\x02", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        AnsiString text = c.in;
        SanitizeTitleText(text, c.allow);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(DocSections, TitleFromText) {
    struct Case {
        std::vector<const char*> pars;
        bool forTitle;
        const char* expected;
    };
    const std::string longWord(120, 'x');
    // The title is the first sentence of the first paragraph that has any words, without its
    // closing mark. For a file name the colon in "Report: Q1/Q2?" becomes a blank beside the one
    // already there, hence two blanks. When no words are found, the fallback text comes back as it
    // was given.
    const Case cases[] = {
        {{"Dear Sir. The rest follows."}, true, "Dear Sir"},
        {{"", "   ", "Second paragraph wins!"}, true, "Second paragraph wins"},
        {{"Report: Q1/Q2?"}, true, "Report: Q1/Q2"},
        {{"Report: Q1/Q2?"}, false, "Report  Q1 Q2.rtf"},
        {{"..."}, true, "Untitled"},
        {{"", ""}, false, "Untitled.rtf"},
        {{longWord.c_str()}, false, nullptr},
    };
    for (const Case& c : cases) {
        TDoc doc(true);
        ReleasePar(doc.Par(0));
        doc.Pars.Delete(0);
        doc.StoryCounts[stMain] = 0;
        for (const char* text : c.pars) AddMainPar(doc, text);
        const AnsiString title = doc.GetTitleFromText(c.forTitle ? "Untitled" : "Untitled.rtf", c.forTitle);
        if (c.expected) {
            EXPECT_EQ(title, c.expected) << c.pars.back();
        } else {
            // The limit of 100 characters applies to the text alone, and the extension is added
            // after the cut.
            EXPECT_EQ(title, std::string(100, 'x') + ".rtf");
        }
    }
}

TEST(DocSections, IndexEntryTextsCompareSegmentBySegment) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // Segments between colons are compared one after another, at first without regard to case.
    // Comparing whole strings would put "fruit ripe" before "fruit:apple", since a blank sorts
    // before a colon; by segments "fruit ripe" is longer than "fruit" and comes after it.
    const Case cases[] = {
        {u"apple", u"Banana", -1},
        {u"apple", u"Apple", -1},  // case breaks the tie only
        {u"apple", u"apple", 0},
        {u"fruit", u"fruit:apple", -1},  // the main entry before its subentries
        {u"fruit:pear", u"fruit:Apple", 1},
        {u"fruit ripe", u"fruit:apple", 1},
        {u"a:b:c", u"a:b", 1},
    };
    for (const Case& c : cases) {
        const int r = CompareIndexEntryTexts(c.a, c.b);
        // Only the sign of the result is relied on, so it is reduced to -1, 0 or 1. Swapping the
        // texts must give the opposite sign, which a sort needs for a consistent order.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = CompareIndexEntryTexts(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(DocSections, SectionsOfRangesAndPageGroups) {
    ThreeSections t;
    struct Case {
        Integer startPar, endPar;
        std::vector<TSection*> sections;
    };
    // The section of the end paragraph counts even when the range stops at offset 0: 1:0 to 2:0
    // holds no character of b, and b is still returned.
    const Case cases[] = {
        {1, 2, {t.a, t.b}},
        {4, 4, {t.c}},
        {0, 4, {t.a, t.b, t.c}},
        {2, 3, {t.b}},
    };
    for (const Case& c : cases) {
        TDocRange range;
        MakeDocRange(c.startPar, 0, c.endPar, 0, range);
        EXPECT_EQ(t.doc.GetSectionsInRange(range), c.sections) << c.startPar << " " << c.endPar;
    }
    TCompoundFragment* fragment = AcquireCompoundFragment();
    // The ranges are added out of order and one of them twice. The result still lists a before b
    // and each section once.
    fragment->SetSingleRange(3, 0, 3, 1);
    TDocRange first;
    MakeDocRange(0, 0, 0, 1, first);
    fragment->InsertItem(1, first);
    fragment->InsertItem(2, first);
    EXPECT_EQ(t.doc.GetSectionsOfFragment(*fragment), (std::vector<TSection*>{t.a, t.b}));
    ReleaseCompoundFragment(fragment);

    struct Group {
        Integer breakA, breakB, startPar, endPar, firstPar, lastPar;
    };
    // Both ends grow to whole page groups. With a continuous break after a, a range inside
    // paragraph 2 becomes paragraphs 0 to 3, from offset 0 to behind the last mark.
    const Group groups[] = {
        {sbContinuous, sbNewPage, 2, 2, 0, 3},
        {sbContinuous, sbNewPage, 0, 0, 0, 3},
        {sbContinuous, sbContinuous, 1, 1, 0, 4},
        {sbNewPage, sbNewPage, 2, 3, 2, 3},
        {sbNewPage, sbContinuous, 4, 4, 2, 4},
    };
    for (const Group& g : groups) {
        t.a->Format.BreakKind = g.breakA;
        t.b->Format.BreakKind = g.breakB;
        TDocRange range;
        TDocRange out;
        MakeDocRange(g.startPar, 1, g.endPar, 1, range);
        t.doc.ExpandRangeToPageGroups(range, out);
        EXPECT_EQ(out.Start.Par, g.firstPar);
        EXPECT_EQ(out.Start.Offset, 0);
        EXPECT_EQ(out.End.Par, g.lastPar);
        EXPECT_EQ(out.End.Offset, t.doc.Par(g.lastPar)->Codes.Size());
    }

    // The caret's page group starts at b, which joins c.
    TPageParams params;
    // The breaks are still those of the last group case, a new page after a and a continuous break
    // after b. Reordering the cases above would change the result here. The height 777 only marks
    // b.
    t.b->PageParams.PageHeight = 777;
    t.doc.Caret.Par = 4;
    t.doc.GetCaretPageParams(params);
    EXPECT_EQ(params.PageHeight, 777);
}

TEST(DocSections, ApplyToChoices) {
    ThreeSections three;
    TDoc one(true);
    ReleasePar(one.Par(0));
    one.Pars.Delete(0);
    one.StoryCounts[stMain] = 0;
    AddMainPar(one, "abc");
    struct Case {
        TDoc* doc;
        Byte kind;
        std::vector<TDocRange> selection;  // empty: none
        TDocPosition caret;
        bool editingHeader;
        Byte choiceIn;
        std::vector<Integer> offered;
        Byte choiceOut;
    };
    const auto r = [](Integer sp, Integer so, Integer ep, Integer eo) { return TDocRange{{sp, so}, {ep, eo}}; };
    TField header(fkHeaderFooter, 0);
    // In the offered lists 3 stands for "This section", 0 for "Whole document" and 1 for "This
    // point forward". In each case the resulting choice is the first one offered, whatever was
    // passed in. The same two separate ranges give 4, 2 and 0 for kind 1 but only 0 for kind 0.
    const Case cases[] = {
        // One section: the caret at the very start offers only the whole
        // document; inside the text also "This point forward".
        {&one, 0, {}, {0, 0}, false, 255, {0}, 0},
        {&one, 0, {}, {0, 1}, false, 0, {0, 1}, 0},
        {&one, 0, {}, {0, 3}, false, 0, {0}, 0},  // at the end of the main text
        {&one, 0, {r(0, 0, 0, 2)}, {0, 2}, false, 0, {2, 0}, 2},
        {&one, 0, {r(0, 0, 0, 3)}, {0, 3}, false, 0, {0}, 0},  // the whole main text
        // Three sections.
        {&three.doc, 0, {}, {2, 0}, false, 0, {3, 0, 1}, 3},
        {&three.doc, 0, {}, {2, 0}, true, 255, {3, 0}, 3},
        {&three.doc, 0, {r(2, 0, 3, 1)}, {3, 1}, false, 0, {2, 3, 0}, 2},
        {&three.doc, 1, {r(1, 0, 2, 1)}, {2, 1}, false, 4, {4, 2, 0}, 4},
        {&three.doc, 0, {r(0, 0, 4, 1)}, {4, 1}, false, 0, {4, 0}, 4},
        {&three.doc, 1, {r(0, 0, 0, 1), r(2, 0, 2, 1)}, {2, 1}, false, 0, {4, 2, 0}, 4},
        {&three.doc, 0, {r(0, 0, 0, 1), r(2, 0, 2, 1)}, {2, 1}, false, 0, {0}, 0},
        {&three.doc, 2, {r(2, 0, 2, 1)}, {2, 1}, true, 0, {3, 0}, 3},
    };
    for (const Case& c : cases) {
        TDoc& doc = *c.doc;
        if (c.selection.empty()) {
            doc.Selection->Clear();
        } else {
            doc.Selection->SetCount(static_cast<Integer>(c.selection.size()));
            for (size_t i = 0; i < c.selection.size(); ++i) *doc.Selection->GetItem(static_cast<Integer>(i)) = c.selection[i];
        }
        doc.Caret = c.caret;
        doc.EditedHeaderFooter = c.editingHeader ? &header : nullptr;
        TStringList strings;
        Byte choice = c.choiceIn;
        doc.GetApplyToChoices(c.kind, strings, choice);
        std::vector<Integer> offered;
        for (Integer i = 0; i < strings.Count(); ++i) {
            // The list's object slots hold plain numbers cast to pointers. They must be cast back
            // and not dereferenced.
            offered.push_back(static_cast<Integer>(reinterpret_cast<std::intptr_t>(strings.GetObject(i))));
        }
        const size_t index = &c - cases;
        EXPECT_EQ(offered, c.offered) << index;
        EXPECT_EQ(choice, c.choiceOut) << index;
        // The field is a local declared after both documents and dies before them, so neither may
        // keep pointing at it.
        doc.EditedHeaderFooter = nullptr;
    }
    TStringList strings;
    Byte choice = 0;
    // The caret is still in section b from the last case, so clearing the selection is enough to
    // get "This section" as the first text.
    three.doc.Selection->Clear();
    three.doc.GetApplyToChoices(0, strings, choice);
    EXPECT_EQ(strings.Get(0), "This section");
    EXPECT_EQ(strings.Get(1), "Whole document");
}

TEST(DocSections, SelectionSectionFormat) {
    ThreeSections t;
    t.b->Format.ColumnCount = 2;
    t.b->Format.Columns[0].Width = 3000;
    t.c->Format.LineBetween = 1;
    t.c->Format.EqualColumns = 0;
    struct Case {
        std::vector<TDocRange> selection;
        TDocPosition caret;
        Integer columns, lineBetween, equal;
    };
    const Integer U = UndefinedAttr;
    // Each value is kept where the sections agree and becomes undefined where they differ.
    // Sections a and c both have one column, so the last case gives 1 for the columns but no value
    // for the line or the equal widths. Without a selection the caret's section answers alone.
    const Case cases[] = {
        {{}, {2, 0}, 2, 0, 1},
        {{{{0, 0}, {0, 1}}}, {0, 1}, 1, 0, 1},
        {{{{0, 0}, {2, 1}}}, {2, 1}, U, 0, 1},
        {{{{2, 0}, {2, 1}}, {{4, 0}, {4, 1}}}, {4, 1}, U, U, U},
        {{{{0, 0}, {0, 1}}, {{4, 0}, {4, 1}}}, {4, 1}, 1, U, U},
    };
    for (const Case& c : cases) {
        if (c.selection.empty()) {
            t.doc.Selection->Clear();
        } else {
            t.doc.Selection->SetCount(static_cast<Integer>(c.selection.size()));
            for (size_t i = 0; i < c.selection.size(); ++i) {
                *t.doc.Selection->GetItem(static_cast<Integer>(i)) = c.selection[i];
            }
        }
        t.doc.Caret = c.caret;
        TSectionFormat f;
        t.doc.GetSelectionSectFormat(f);
        const size_t index = &c - cases;
        EXPECT_EQ(f.ColumnCount, c.columns) << index;
        EXPECT_EQ(f.LineBetween, c.lineBetween) << index;
        EXPECT_EQ(f.EqualColumns, c.equal) << index;
    }
}

using qrv::test::TDocSnapshot;
using qrv::test::TSectionDoc;

// The paragraph's style as a built-in id.
Integer BuiltInStyleOf(const TDoc& doc, Integer par) {
    // The paragraph stores an index into its own document's style list. The built-in id does not
    // depend on the order of that list, so tests can compare it with a constant.
    return doc.Styles->Get(doc.Par(par)->Format[psStyle])->BuiltInId;
}

// The tab stops of a style's own tab table.
std::vector<Cardinal> StyleTabs(const TDoc& doc, Integer builtIn) {
    // The style stores only an index, and the table comes from the global TabManager, so a TTabsOn
    // has to be alive here. A style without a table gives an empty list.
    const TTabTable* table = TabManager->Table(doc.Styles->Get(doc.Styles->IndexOfBuiltIn(builtIn))->ParFormat[psTabTable]);
    return table ? table->Stops() : std::vector<Cardinal>{};
}

// Provides the global tab table store for one scope. The tests declare it before their documents,
// so it is destroyed after them and the documents never outlive the tables their styles refer to.
struct TTabsOn {
    TTabsOn() { TabManager = &tabs; }
    ~TTabsOn() { TabManager = nullptr; }
    TTabManager tabs;
};

TEST(HeaderFooterCreation, IsOneOperationThatUndoLeavesNothingOf) {
    TTabsOn tabs;
    TSectionDoc t({"a", "b"});
    TDoc& d = *t.doc;
    const TDocSnapshot before(d);
    const Integer styleCount = d.Styles->Count();
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    ASSERT_TRUE(d.CanUndo());
    EXPECT_EQ(d.UndoHistory.Last()->Kind, 51);
    // The six stories and the styles they needed form a single entry, so one undo takes all of
    // them back.
    EXPECT_EQ(d.UndoHistory.Count(), 1);
    EXPECT_EQ(d.StoryCounts[stHeadersFooters], 6);
    EXPECT_EQ(SensitiveNesting, 0);
    TSection* first = d.SectionIndex.First();
    // Handles are kept instead of pointers, because the objects are expected to be gone at the end
    // and only a lookup by handle can show that.
    std::vector<Cardinal> handles;
    for (int hf = 0; hf < HeaderFooterCount; ++hf) {
        ASSERT_NE(first->HeaderFooters[hf], nullptr) << hf;
        handles.push_back(first->HeaderFooters[hf]->Handle());
        Integer p0 = 0;
        Integer p1 = 0;
        ASSERT_TRUE(d.GetHeaderFooterSpan(first->HeaderFooters[hf], p0, p1));
        const bool footer = hf == hfEvenFooter || hf == hfOddFooter || hf == hfFirstFooter;
        EXPECT_EQ(BuiltInStyleOf(d, p0), footer ? bsFooter : bsHeader) << hf;
    }
    EXPECT_EQ(d.EditedHeaderFooter, first->HeaderFooters[hfOddHeader]);
    // The styles came from the defaults: a centre tab at half and a right
    // tab at the full text width.
    const std::vector<Cardinal> expected = {MakeTabStop(4680, tkCentre, 0), MakeTabStop(9360, tkRight, 0)};
    EXPECT_EQ(StyleTabs(d, bsHeader), expected);
    EXPECT_EQ(StyleTabs(d, bsFooter), expected);
    const TDocSnapshot after(d);

    // Entering again creates nothing.
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    // Editing is still on at this point, so the three calls leave, enter and leave again. The
    // count is checked after the second entry.
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    EXPECT_EQ(d.UndoHistory.Count(), 1);
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);

    d.Undo(true);
    EXPECT_TRUE(TDocSnapshot(d) == before);
    EXPECT_EQ(d.Styles->Count(), styleCount);
    // ObjectList is brought up to date first, so that the loop sees the fields as they are after
    // the undo.
    d.UpdateFieldIndex();
    for (TField* f : d.ObjectList) EXPECT_NE(f->Kind, fkHeaderFooter);
    d.Redo();
    EXPECT_TRUE(TDocSnapshot(d) == after);
    d.Undo(true);
    // Redo needs the removed objects, so they may go only when the redo history is dropped. After
    // that none of the handles may be found.
    d.ClearRedo();
    for (Cardinal h : handles) EXPECT_EQ(d.Objects.Find(h), nullptr);
}

TEST(HeaderFooterCreation, StylesFromTheTemplateKeepTheirTabs) {
    TTabsOn tabs;
    TSectionDoc t({"a"});
    TDoc& d = *t.doc;
    TSectionDoc templ({"x"}, true);
    // The template's "Header" has a right tab only; it has no "Footer".
    const TStyleList& defaults = t.styles.DefaultStyles();
    TImportStylesInfo info(&defaults);
    info.Chosen = {defaults.IndexOfBuiltIn(bsHeader)};
    ASSERT_TRUE(templ.doc->Styles->ImportStyles(info, false));
    TTabTable own;
    own.AddTab(MakeTabStop(5000, tkRight, 1));
    // Styles refer to a tab table by its index in the shared store, so the table is registered
    // there first and the index then replaces the one that came with the imported style.
    const Integer ownIndex = tabs.tabs.GetTableIndex(own);
    templ.doc->Styles->Get(templ.doc->Styles->IndexOfBuiltIn(bsHeader))->ParFormat[psTabTable] = ownIndex;
    // The template is open in a window under the templates folder's
    // "Normal.rtf", which documents of d's format use.
    TDocDispatcher& dispatcher = GetDocDispatcher();
    templ.doc->FileName = dispatcher.GetTemplatesFolder() + "Normal.rtf";
    dispatcher.Docs.Add(templ.doc.get());
    d.EnsureHeaderFooterStyles();
    // The header style takes the template's single right tab. The template has no footer style, so
    // that one comes from the defaults with its two tabs.
    EXPECT_EQ(StyleTabs(d, bsHeader), own.Stops());
    EXPECT_EQ(StyleTabs(d, bsFooter).size(), 2u);
    // Asking again changes nothing.
    const Integer count = d.Styles->Count();
    d.EnsureHeaderFooterStyles();
    d.EnsureBuiltInStyle(bsHeader);
    EXPECT_EQ(d.Styles->Count(), count);
    // The template document is local, and the dispatcher would otherwise keep a pointer to it
    // after the test.
    dispatcher.Docs.Remove(templ.doc.get());
}

TEST(ApplySectionFormat, SelectedTextBecomesItsOwnSection) {
    TSectionDoc t({"a", "b", "c", "d", "e"});
    TDoc& d = *t.doc;
    d.Select(1, 0, 2, 1, slNoUIUpdate);
    d.Caret = TDocPosition{2, 1};
    const TDocSnapshot before(d);
    TSectionFormatChange change;
    change.Part = scSectionFormat;
    change.Format = d.Sections[0]->Format;
    change.Format.ColumnCount = 2;
    change.Format.EqualColumns = 1;
    change.Format.BreakKind = 0xFF;
    ASSERT_TRUE(d.ApplySectionFormat(atSelectedText, nullptr, change));
    // The selection covers b and c, so a break paragraph goes in front of b and another behind c,
    // which makes seven paragraphs out of five. A break belongs to the section it ends: index 1
    // still has one column, index 4 already two.
    EXPECT_EQ(t.MainText(), (std::vector<std::string>{"a", "|0", "b", "c", "|0", "d", "e"}));
    const Integer columns[] = {1, 1, 2, 2, 2, 1, 1};
    for (Integer i = 0; i < 7; ++i) EXPECT_EQ(d.GetSectionOfPar(i)->Format.ColumnCount, columns[i]) << i;
    EXPECT_EQ(d.UndoHistory.Last()->Kind, 42);
    // The selection stays on the same text.
    ASSERT_EQ(d.Selection->GetCount(), 1);
    EXPECT_EQ(d.Selection->GetItem(0)->Start.Par, 2);
    EXPECT_EQ(d.Selection->GetItem(0)->End.Par, 3);
    EXPECT_EQ(d.Caret.Par, 3);
    const TDocSnapshot after(d);
    d.Undo(true);
    EXPECT_TRUE(TDocSnapshot(d) == before);
    EXPECT_EQ(d.Sections.Count(), 1);
    d.Redo();
    EXPECT_TRUE(TDocSnapshot(d) == after);
}

TEST(ApplySectionFormat, NewPageParametersStartNewPagesAroundTheRange) {
    TSectionDoc t({"a", "b", "c", "d", "e"});
    TDoc& d = *t.doc;
    d.Select(1, 0, 2, 1, slNoUIUpdate);
    TSectionFormatChange change;
    change.Part = scPageParams;
    change.PageParams = d.Sections[0]->PageParams;
    change.PageParams.LeftMargin = 2000;
    ASSERT_TRUE(d.ApplySectionFormat(atSelectedText, nullptr, change));
    // Here the breaks read |1, where the column change in the test above gave |0. Page parameters
    // take effect only from a section that starts a page group, so the range needs new pages
    // around it.
    EXPECT_EQ(t.MainText(), (std::vector<std::string>{"a", "|1", "b", "c", "|1", "d", "e"}));
    EXPECT_EQ(d.UndoHistory.Last()->Kind, 1);
    const Integer margins[] = {1440, 1440, 2000, 2000, 2000, 1440, 1440};
    // The margins are read through the page group, because a section that joins the pages of an
    // earlier one does not use its own.
    for (Integer i = 0; i < 7; ++i) EXPECT_EQ(d.GetPageGroupSection(i)->PageParams.LeftMargin, margins[i]) << i;

    // The same parameters again differ from no section: the breaks stay.
    TSectionDoc u({"a|0", "b|0", "c"});
    u.doc->Select(1, 0, 1, 1, slNoUIUpdate);
    u.doc->Caret = TDocPosition{1, 1};
    change.PageParams.LeftMargin = 1440;
    ASSERT_TRUE(u.doc->ApplySectionFormat(atThisSection, nullptr, change));
    // The margin of 1440 is the one the sections already have, so the |0 after a and b is not
    // turned into |1.
    EXPECT_EQ(u.MainText(), (std::vector<std::string>{"a|0", "b|0", "c"}));
}

TEST(ApplySectionFormat, ThisPointForwardAndHeadlessDocuments) {
    TSectionDoc t({"a", "b", "c"});
    TDoc& d = *t.doc;
    d.Caret = TDocPosition{1, 1};
    TSectionFormatChange change;
    change.Part = scNotes;
    // Only the footnote number format differs from what the document has. The other values are
    // copied from it so that they bring no change of their own.
    change.Footnotes = d.Sections[0]->Footnotes;
    change.Footnotes.NumberFormat = nfLowerLetter;
    change.Endnotes = d.Sections[0]->Endnotes;
    change.FootnoteMarkFormat = d.FootnoteRefFormat;
    change.EndnoteMarkFormat = d.EndnoteRefFormat;
    ASSERT_TRUE(d.ApplySectionFormat(atThisPointForward, nullptr, change));
    // The caret stands behind the b at 1:1, yet the break goes in front of the whole paragraph.
    // The b thus belongs to the new section and is not split, and the caret moves to paragraph 2.
    EXPECT_EQ(t.MainText(), (std::vector<std::string>{"a", "|0", "b", "c"}));
    EXPECT_EQ(d.GetSectionOfPar(0)->Footnotes.NumberFormat, nfDecimal);
    EXPECT_EQ(d.GetSectionOfPar(2)->Footnotes.NumberFormat, nfLowerLetter);
    EXPECT_EQ(d.UndoHistory.Last()->Kind, 60);
    EXPECT_EQ(d.Caret.Par, 2);

    // A headless document keeps the change and no history; a change that
    // changes nothing is not kept.
    TSectionDoc h({"a|1", "b"}, true);
    change.Part = scSectionFormat;
    change.Format = h.doc->Sections[0]->Format;
    change.Format.LineBetween = 1;
    change.Format.BreakKind = 0xFF;
    EXPECT_TRUE(h.doc->ApplySectionFormat(atWholeDocument, nullptr, change));
    EXPECT_EQ(h.doc->GetSectionOfPar(0)->Format.LineBetween, 1);
    EXPECT_FALSE(h.doc->CanUndo());
    change.Part = scNotes;
    // The caret is now in the second section, so its footnote settings are the ones to copy. Those
    // of the first section would still differ and count as a change.
    change.Footnotes = d.GetSectionOfPar(d.Caret.Par)->Footnotes;
    const Integer history = d.UndoHistory.Count();
    EXPECT_FALSE(d.ApplySectionFormat(atThisSection, nullptr, change));
    EXPECT_EQ(d.UndoHistory.Count(), history);
}

// Plays the page number dialog for as long as it lives: the answer writes the chosen settings into
// Options and returns true to accept. The lambda captures by value, since it runs after the
// constructor's parameters are gone. commands refers to the list inside recorder, so it has to be
// declared after it.
struct TPageNumberRun {
    explicit TPageNumberRun(Byte pos, Byte align, bool firstPage) {
        answers.PageNumbers = [=](TDoc&) {
            Options.PageNumPos = pos;
            Options.PageNumAlign = align;
            Options.PageNumFirstPage = firstPage;
            return true;
        };
    }
    qrv::test::TDialogAnswers answers;
    // The commands the document runs, noted on their way to the handlers.
    qrv::test::TCommandRecorder recorder;
    const std::vector<Integer>& commands = recorder.Ids;
};

// Whether the object's first paragraph holds one PAGE field before its
// mark, and its alignment.
bool HoldsPageField(TDoc& d, TField* object, Integer* alignment) {
    Integer first = 0;
    Integer last = 0;
    // Without a span the function stops here and leaves alignment untouched, so a caller may rely
    // on that value only after a true result.
    if (!d.GetHeaderFooterSpan(object, first, last)) return false;
    *alignment = d.Par(first)->Format[psAlignment];
    TCompoundFragment* f = AcquireCompoundFragment();
    f->SetSingleRange(first, 0, last, d.Par(last)->Codes.Size());
    TList<TField> fields;
    d.CollectFieldsInFragments(*f, fkField, fields, ftPAGE);
    ReleaseCompoundFragment(f);
    // The field has no entry of its own in Codes, so a size of 1 means that nothing but the
    // paragraph mark stands beside it. Typed text would make the size larger.
    return fields.Count() == 1 && last == first && d.Par(first)->Codes.Size() == 1;
}

// Centred numbers at the bottom: the footer holds them, the header stays
// empty.
TEST(InsertPageNumbers, CentredNumbersGoIntoTheFooter) {
    TSectionDoc t({"a", "b"});
    TDoc& d = *t.doc;
    TPageNumberRun run(1, 1, false);  // bottom, centre, not on the first page
    d.InsertPageNumbers();
    TSection* s = d.SectionIndex.First();
    // A centred number looks the same on odd and even pages, so the section needs no separate
    // headers and footers for them.
    EXPECT_EQ(s->PageParams.DifferentOddEven, 0);
    Integer alignment = -1;
    EXPECT_TRUE(HoldsPageField(d, s->HeaderFooters[hfOddFooter], &alignment));
    EXPECT_EQ(alignment, 1);
    EXPECT_FALSE(HoldsPageField(d, s->HeaderFooters[hfOddHeader], &alignment));
}

TEST(InsertPageNumbers, FillsTheHeadersAndUndoesWithTheirCreation) {
    TSectionDoc t({"a", "b"});
    TDoc& d = *t.doc;
    const TDocSnapshot before(d);
    TPageNumberRun run(0, 3, false);  // top, inside, not on the first page
    d.InsertPageNumbers();
    EXPECT_EQ(run.commands, std::vector<Integer>{7200});
    TSection* s = d.SectionIndex.First();
    // An inside number changes sides from page to page, so odd and even pages get their own
    // headers, with alignment 0 on the odd one and 2 on the even one. Leaving out the first page
    // likewise needs a first header of its own, which stays without a number.
    EXPECT_EQ(s->PageParams.DifferentOddEven, 1);
    EXPECT_EQ(s->PageParams.DifferentFirstPage, 1);
    Integer alignment = -1;
    EXPECT_TRUE(HoldsPageField(d, s->HeaderFooters[hfOddHeader], &alignment));
    EXPECT_EQ(alignment, 0);
    EXPECT_TRUE(HoldsPageField(d, s->HeaderFooters[hfEvenHeader], &alignment));
    EXPECT_EQ(alignment, 2);
    EXPECT_FALSE(HoldsPageField(d, s->HeaderFooters[hfFirstHeader], &alignment));
    EXPECT_FALSE(HoldsPageField(d, s->HeaderFooters[hfOddFooter], &alignment));
    // One insertion leaves three entries in the history, yet a single Undo(true) below takes back
    // all that belongs to it: two such calls undo both insertions and reach the empty history.
    ASSERT_EQ(d.UndoHistory.Count(), 3);
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(d.UndoHistory[i]->Kind, 53) << i;
    const TDocSnapshot after(d);

    // A header that holds only a PAGE field is no reason to refuse: the
    // footers at the bottom, centred, also on the first page.
    TPageNumberRun second(1, 1, true);
    d.InsertPageNumbers();
    EXPECT_TRUE(HoldsPageField(d, s->HeaderFooters[hfOddFooter], &alignment));
    EXPECT_EQ(alignment, 1);
    EXPECT_TRUE(HoldsPageField(d, s->HeaderFooters[hfFirstFooter], &alignment));
    EXPECT_EQ(second.commands, std::vector<Integer>{7350});  // from the edited header to the footer
    // InsertPageNumbers leaves header or footer editing on, so it is ended before the undo.
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    d.Undo(true);
    EXPECT_TRUE(TDocSnapshot(d) == after);
    d.Undo(true);
    EXPECT_TRUE(TDocSnapshot(d) == before);
    EXPECT_FALSE(d.CanUndo());
}

TEST(InsertPageNumbers, RefusesWhenAHeaderHoldsText) {
    TSectionDoc t({"a"});
    TDoc& d = *t.doc;
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    const TDocPosition start{d.Caret.Par, 0};
    TMemory text;
    text.AppendString("Draft");
    // Typing goes through an operation and so adds to the history. The count taken after it is the
    // base for the checks below.
    qrv::test::RunOperation(d, 15, [&] { d.InsertPlainText(text, start, 0); });
    d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    const Integer history = d.UndoHistory.Count();
    struct Case {
        Byte pos;
        bool refused;
    };
    // The text stands in a header, so only numbers at the top are refused; the footers are still
    // empty. The refused case comes first, because the other one adds two entries to the history.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        TPageNumberRun run(c.pos, 0, true);
        MessageDlgInfo.Text.clear();
        ClearModalAnswers();
        // The answer is queued only where a message is expected. One left unused would be taken by
        // the next modal dialog.
        if (c.refused) QueueModalAnswer(1);
        d.InsertPageNumbers();
        EXPECT_EQ(MessageDlgInfo.Text.find("This document contains one or more nonempty headers or footers.") == 0,
                  c.refused);
        EXPECT_EQ(d.UndoHistory.Count(), c.refused ? history : history + 2) << int(c.pos);
        if (d.EditedHeaderFooter) d.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    }
    // Cancelled dialog: nothing happens.
    {
        qrv::test::TDialogAnswers cancelled;
        // Returning false stands for a cancelled dialog. The history must then stay at the two
        // entries that the accepted case added.
        cancelled.PageNumbers = [](TDoc&) { return false; };
        d.InsertPageNumbers();
    }
    EXPECT_EQ(d.UndoHistory.Count(), history + 2);
}

}  // namespace
