// The operation dispatcher: every type with a body performed on a small
// document, undone and redone, with the text and formats checked after
// each step; types without a body and out-of-range types record nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/TableRow.h"
#include "foundation/fonts/FontManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/text/CharSets.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/StyleList.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/document/structure/ListTestSupport.h"

using namespace qrv::test;

namespace {

// A paragraph's characters without its mark.
std::string TextOf(const TDoc& doc, Integer par) {
    // CodesOf returns the paragraph's codes with the closing mark last, and exactly one code is
    // dropped here. The string must not be empty, since pop_back on an empty string is undefined.
    std::string codes = CodesOf(doc, par);
    codes.pop_back();
    return codes;
}

// What the whole document holds: every paragraph's content stream and the
// formats, and the document settings some types change.
struct TWholeDocState {
    // Takes the document by non-const reference because reading the sections first brings their
    // ranges up to date. Building a snapshot can therefore refresh derived data, but it is not
    // meant to alter content.
    explicit TWholeDocState(TDoc& doc) : Formats(doc) {
        for (Integer p = 0; p < doc.ParCount(); ++p) Contents.push_back(ContentOf(doc, p));
        Title = doc.Props.Title;
        // Must come before the reads of Sections[0] below: the fixture leaves the section ranges
        // marked stale after it fills in the text.
        doc.UpdateSectionRanges();
        Margin = doc.Sections[0]->PageParams.LeftMargin;
        Columns = doc.Sections[0]->Format.ColumnCount;
        BreakKind = doc.Sections[0]->Format.BreakKind;
        TabInterval = doc.DefaultTabInterval;
        NoteSeparators = doc.NoteSeparatorFlags;
        for (Integer i = 0; i < doc.Fields.Count(); ++i) Instructions.push_back(doc.Fields[i]->Instruction);
        for (Integer i = 0; i < doc.Styles->Count(); ++i) {
            StyleNames.push_back(doc.Styles->Get(i)->StoredName);
            StyleChars.push_back(doc.Styles->Get(i)->CharFormat);
        }
        // Only the label size of the first level is kept, which is what the case that resizes
        // label fonts is compared by.
        for (Integer i = 0; i < doc.Lists.Count(); ++i) LabelSizes.push_back(doc.Lists[i]->Levels[0].CharFormat[csSize]);
        // Keeps the address of each graphic, not its pixels. A comparison therefore succeeds only
        // if undo puts the very same graphic object back; an equal copy would count as a
        // difference.
        for (Integer i = 0; i < doc.Shapes.Count(); ++i) Pictures.push_back(doc.Shapes[i]->Graphic.get());
        for (Integer p = 0; p < doc.ParCount(); ++p) {
            const TMemory& codes = doc.Par(p)->Codes;
            // The size test guards the index: with no codes, Size() - 1 would point outside the
            // data. Heights are collected only from paragraphs that end in a row end and have a
            // row.
            if (codes.Size() > 0 && codes.Data()[codes.Size() - 1] == ccRowEnd)
                if (const TTableRow* row = doc.GetTableRow(p)) RowHeights.push_back(row->Record.Height);
        }
    }
    std::vector<std::string> Contents;
    TFormatSnapshot Formats;
    WideString Title;
    Integer Margin = 0;
    Integer Columns = 0;
    Integer BreakKind = 0;
    Integer TabInterval = 0;
    Byte NoteSeparators = 0;
    std::vector<WideString> Instructions;
    std::vector<AnsiString> StyleNames;
    std::vector<TCharFormat> StyleChars;
    std::vector<Integer> LabelSizes;
    std::vector<const TDocGraphic*> Pictures;
    std::vector<Integer> RowHeights;
    // The defaulted comparison covers each member, so a member added for a new operation type
    // takes part by itself. Its type needs an equality of its own, and the constructor must fill
    // it in.
    bool operator==(const TWholeDocState&) const = default;
};

// Gives each test a document of three paragraphs, "alpha beta" (offsets 0 to 10), "gamma" and
// "delta" (0 to 5 each). The paragraph numbers, ranges and expected texts in the tests are worked
// out from these strings, so changing one means recalculating them.
class PerformOperation : public ::testing::Test {
protected:
    // Also called by hand inside the loops below to start over. Assigning the new document
    // destroys the previous one, so a list, field, row or shape pointer obtained earlier must not
    // be used afterwards.
    void SetUp() override {
        // The argument is false for a document that keeps undo history; the headless test below
        // passes true and expects no history.
        doc = std::make_unique<TDoc>(false);
        SetStoryText(*doc, {"alpha beta", "gamma", "delta"});
        // The text was put in directly and not through an operation, so the ranges are marked for
        // the next UpdateSectionRanges to work out again.
        doc->SetFlag(sfSectionRangesStale, true);
        doc->Caret = Pos(0, 0);
    }
    static TDocPosition Pos(Integer par, Integer offset) {
        TDocPosition p;
        MakeDocPosition(par, offset, p);
        return p;
    }
    // Sets the caret after the selection and to its start, so operations that work from the caret
    // and those that work from the selection begin at the same place.
    void Select(Integer sp, Integer so, Integer ep, Integer eo) {
        doc->Select(sp, so, ep, eo, slNoUIUpdate);
        doc->Caret = Pos(sp, so);
    }
    std::unique_ptr<TDoc> doc;
};

// Runs a table of cases through one loop. Each case prepares a fresh document, supplies the
// parameters and checks the result; the loop takes whole-document snapshots around perform, undo
// and redo and compares them. A new type with a body needs a new case here, and perhaps a new
// member in TWholeDocState if it changes something not yet recorded there.
TEST_F(PerformOperation, EveryTypeWithABodyUndoesAndRedoes) {
    // Values the parameters point to, alive for the whole test.
    TDocRange firstWord = Range(0, 0, 0, 5);
    TDocRange firstPar = Range(0, 0, 0, 10);
    // Starting from the undefined format and filling one slot makes this a request about the left
    // indent alone. The bold request below is built the same way.
    TParFormat indent = UndefinedParFormat;
    indent[psLeftIndent] = 720;
    TCharFormat bold = UndefinedCharFormat;
    bold[csBold] = 1;
    // Parameters travel as void pointers, which carry no type. The width of each variable must
    // therefore match what the body reads, which is why there is a Byte and a Word version of
    // empty flags.
    Byte noFlags = 0;
    Word noWordFlags = 0;
    Integer slotSize = csSize;
    // This value and the next two are shared by several cases as step amounts, paragraph indexes
    // and table arguments. Changing one affects every case that points to it.
    Integer two = 2;
    Integer one = 1;
    Integer zero = 0;
    // Index of "delta". Sorting paragraphs 0 to 2 gives "alpha beta", "delta", "gamma", so the
    // sort case looks for "delta" in paragraph 1.
    Integer lastPar = 2;
    Byte leftIndentMode = spmLeftIndent;
    TMemory typed;
    typed.AppendString("xy");
    TDoc clip(true);
    SetStoryText(clip, {"xy"});
    TDocPosition from = Pos(0, 0);
    // Offset 6 lies just after "alpha " with its space. Deleting from 0 to 6 leaves "beta", and
    // replacing the same range with the typed "xy" gives "xybeta".
    TDocPosition to = Pos(0, 6);
    AnsiString bookmark = "mark";
    WideString entry = u"XE \"alpha\"";
    std::vector<WideString> texts{u"gamma"};
    std::vector<WideString> instructions{u"XE \"gamma\""};
    TDocProps props;
    props.Title = u"Report";
    TPageParams margins;
    TSectionFormat twoColumns;
    Byte pageBreak = 3;
    TFormatBrush brush;
    TTabSettings tabs{360, UndefinedAttr};
    Byte characterFormats = 1;
    Integer quote = 0;
    TList<TField> fields;
    Byte pageField = ftPAGE;
    Byte endnoteSeparatorOnly = 2;
    AnsiString noSwitches;
    // Null until a case's prepare function sets it. The lambdas capture it by reference and so see
    // the pointer into the current document; the same goes for the field below.
    TAutoList* list = nullptr;
    TField* field = nullptr;
    WideString romanPages = u"PAGE \\* roman";
    // The style list case passes the address of this smart pointer, not of the object it holds, so
    // a body has to read the parameter as a pointer to the owner.
    std::unique_ptr<TFormatStyleListInfo> styleList;
    Integer pagesBefore = 0;
    // A choice code and not a number of colours: with the value 2 the check expects at most 8
    // colours.
    Byte eightColours = 2;
    Byte grow = 1;
    TFormatRowsRequest rows;
    // Declared outside the cases so that it outlives the one that points the global FontManager at
    // it. The end of each round clears that global again.
    TFontManager fonts{ANSI_CHARSET};
    TTabManager tabManager;
    // Looks up the format at a position and returns a single slot of it, for checks that are about
    // one attribute.
    auto CharSlot = [&](Integer par, Integer offset, int slot) {
        TCharFormat f;
        doc->GetCharFormatAtPos(par, offset, f);
        return f[slot];
    };
    // The document's styles: "Normal" first (the paragraphs' style), then
    // the one asked for.
    auto AddStyle = [&](const char* name) {
        // "Normal" is added only while the list is empty, so it takes index 0. On a fresh document
        // the asked-for style then becomes index 1: two styles are present and the function
        // returns 2 - 1.
        if (doc->Styles->Count() == 0) {
            auto normal = std::make_unique<TStyle>(doc->Styles.get());
            normal->StoredName = normal->DisplayName = "Normal";
            doc->Styles->Add(std::move(normal));
        }
        auto style = std::make_unique<TStyle>(doc->Styles.get());
        style->StoredName = name;
        style->DisplayName = name;
        doc->Styles->Add(std::move(style));
        return doc->Styles->Count() - 1;
    };

    // The parameters are a function rather than a ready vector because some of them, such as a
    // list or a field, exist only after prepare has run on the new document.
    struct Case {
        const char* name;
        Byte type;
        std::function<void()> prepare;  // caret, selection and looked-up values
        std::function<std::vector<void*>()> params;
        std::function<void()> check;    // the state after the operation
        // Entries are counted from after prepare, so operations performed there do not matter.
        // Inserting a field sets this to 2 because it is followed by a chained entry.
        int entries = 1;                // history entries made (a chained follow-up adds one)
    };
    const std::vector<Case> cases = {
        {"page parameters", otChangePageParams,
         [&] {
             // The margins are copied from the section as it stands, so the request differs from
             // the current page parameters in the left margin alone. A default-built TPageParams
             // could change other values as well.
             doc->UpdateSectionRanges();
             margins = doc->Sections[0]->PageParams;
             margins.LeftMargin += 360;
         },
         [&] { return std::vector<void*>{&margins, &firstPar}; },
         [&] { EXPECT_EQ(doc->Sections[0]->PageParams.LeftMargin, margins.LeftMargin); }},
        {"paragraph format", otFormatParagraphs, [] {},
         [&] { return std::vector<void*>{nullptr, &firstPar, &indent}; },
         [&] { EXPECT_EQ(doc->Par(0)->Format[psLeftIndent], 720); }},
        {"font", otFormatFont, [] {},
         [&] { return std::vector<void*>{nullptr, &firstWord, &bold, &noFlags}; },
         [&] {
             // Offset 1 lies inside the formatted word, which runs from 0 to 5, and so avoids any
             // question of which side a boundary belongs to.
             TCharFormat f;
             doc->GetCharFormatAtPos(0, 1, f);
             EXPECT_EQ(f[csBold], 1);
         }},
        {"step font attribute", otStepFontAttribute, [&] { Select(0, 0, 0, 5); },
         [&] { return std::vector<void*>{&slotSize, &two}; },
         [&] {
             TCharFormat f;
             doc->GetCharFormatAtPos(0, 1, f);
             EXPECT_EQ(f[csSize], DefaultCharFormat[csSize] + 2);
         }},
        {"step paragraph format", otStepParagraphFormat, [] {},
         [&] { return std::vector<void*>{nullptr, &firstPar, &leftIndentMode, &one}; },
         [&] { EXPECT_GT(doc->Par(0)->Format[psLeftIndent], 0); }},
        {"typed content", otInsertTypedContent,
         [&] {
             // With no selection the content goes in at the caret, in front of "gamma", which
             // gives "xygamma".
             doc->Caret = Pos(1, 0);
             doc->Deselect(0);
         },
         [&] { return std::vector<void*>{&typed, &zero, &noWordFlags}; },
         [&] { EXPECT_EQ(TextOf(*doc, 1), "xygamma"); }},
        {"typed text", otInsertTypedText,
         [&] {
             // Offset 5 is after the last letter of "delta" and before its mark, so the text is
             // appended within the same paragraph.
             doc->Caret = Pos(2, 5);
             doc->Deselect(0);
         },
         [&] { return std::vector<void*>{&typed, &noWordFlags}; },
         [&] { EXPECT_EQ(TextOf(*doc, 2), "deltaxy"); }},
        {"paste a clip document", otPasteClipBank,
         [&] {
             // The clip holds the single paragraph "xy". Its text is expected to join "delta" at
             // the caret instead of starting a paragraph of its own.
             doc->Caret = Pos(2, 5);
             doc->Deselect(0);
         },
         [&] { return std::vector<void*>{&clip}; },
         [&] { EXPECT_EQ(TextOf(*doc, 2), "deltaxy"); }},
        {"delete ranges", otDeleteRanges, [] {},
         [&] { return std::vector<void*>{nullptr, &from, &to, &noWordFlags}; },
         [&] { EXPECT_EQ(TextOf(*doc, 0), "beta"); }},
        {"replace range with text", otReplaceRangeWithText, [] {},
         [&] { return std::vector<void*>{&from, &to, &typed, &noWordFlags}; },
         [&] { EXPECT_EQ(TextOf(*doc, 0), "xybeta"); }},
        {"join paragraphs", otJoinParagraphs, [&] { Select(0, 0, 1, 6); },
         [&] { return std::vector<void*>{&zero, &one}; },
         [&] { EXPECT_EQ(TextOf(*doc, 0), "alpha beta gamma"); }},
        {"sort paragraphs", otSortParagraphs, [] {},
         [&] { return std::vector<void*>{&zero, &lastPar, &noFlags}; },
         [&] { EXPECT_EQ(TextOf(*doc, 1), "delta"); }},
        {"move paragraphs", otMoveParagraphs, [&] { doc->Caret = Pos(0, 0); },
         [&] { return std::vector<void*>{&one}; },
         [&] { EXPECT_EQ(TextOf(*doc, 1), "alpha beta"); }},
        {"format sections", otFormatSections,
         [&] {
             doc->UpdateSectionRanges();
             // Copies the current format first so that the number of columns is the only
             // difference requested.
             twoColumns = doc->Sections[0]->Format;
             twoColumns.ColumnCount = 2;
         },
         [&] { return std::vector<void*>{&firstPar, &twoColumns}; },
         [&] { EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 2); }},
        {"add bookmark", otAddBookmark, [&] { Select(0, 0, 0, 5); },
         [&] { return std::vector<void*>{&bookmark}; },
         [&] { EXPECT_TRUE(doc->BookmarkExists("mark")); }},
        {"mark index entry", otMarkIndexEntry, [&] { Select(0, 0, 0, 5); },
         [&] { return std::vector<void*>{&entry}; },
         [&] {
             doc->UpdateIndexEntryList();
             EXPECT_EQ(doc->IndexEntryList.Count(), 1);
         }},
        {"mark index entries", otMarkIndexEntries, [] {},
         [&] { return std::vector<void*>{&texts, &instructions}; },
         [&] {
             // The entry list has to be refreshed before it is counted. "gamma" occurs once in the
             // document, so marking every occurrence gives one entry.
             doc->UpdateIndexEntryList();
             EXPECT_EQ(doc->IndexEntryList.Count(), 1);
         }},
        {"change section break", otChangeSectionBreak, [] {},
         [&] { return std::vector<void*>{&zero, &pageBreak}; },
         [&] { EXPECT_EQ(doc->Sections[0]->Format.BreakKind, pageBreak); }},
        {"document properties", otChangeDocProps, [] {},
         [&] { return std::vector<void*>{&props}; },
         [&] { EXPECT_EQ(doc->Props.Title, u"Report"); }},
        {"format brush", otApplyFormatBrush,
         [&] {
             brush.CharFormat[csBold] = 1;
             Select(0, 0, 0, 5);
         },
         [&] { return std::vector<void*>{&brush}; }, [&] { EXPECT_EQ(CharSlot(0, 1, csBold), 1); }},
        {"tabs", otFormatTabs, [] {}, [&] { return std::vector<void*>{&tabs}; },
         [&] { EXPECT_EQ(doc->DefaultTabInterval, 360); }},
        {"reapply style formats", otReapplyStyleFormats,
         [&] {
             // The styles must exist before there is a style format to go back to. The bold
             // applied next gives the operation direct formatting to remove, and the check expects
             // it to be 0 again.
             AddStyle("Quote");
             doc->PerformOperation(otFormatFont, {nullptr, &firstWord, &bold, &noFlags});
         },
         [&] { return std::vector<void*>{nullptr, &firstPar, &characterFormats}; },
         [&] { EXPECT_EQ(CharSlot(0, 1, csBold), 0); }},
        {"apply style", otApplyStyle,
         [&] {
             // Only part of the paragraph is selected, yet the check expects the style on the
             // paragraph itself.
             quote = AddStyle("Quote");
             Select(0, 0, 0, 5);
         },
         [&] { return std::vector<void*>{&quote, &noFlags}; },
         [&] { EXPECT_EQ(doc->Par(0)->Format[psStyle], quote); }},
        {"remove bookmark", otRemoveBookmark,
         [&] {
             Select(0, 0, 0, 5);
             doc->PerformOperation(otAddBookmark, {&bookmark});
         },
         [&] { return std::vector<void*>{&bookmark}; }, [&] { EXPECT_FALSE(doc->BookmarkExists("mark")); }},
        {"remove fields", otRemoveFields,
         [&] {
             Select(0, 0, 0, 5);
             doc->PerformOperation(otAddBookmark, {&bookmark});
             // The bookmark names are read from the field index, so it is brought up to date
             // before the new bookmark's field is looked up.
             doc->UpdateFieldIndex();
             // The list is shared by the whole test; clearing it keeps out pointers into an
             // earlier document.
             fields.Clear();
             fields.Add(static_cast<TField*>(doc->BookmarkNames.GetObject(0)));
         },
         [&] { return std::vector<void*>{&fields}; }, [&] { EXPECT_FALSE(doc->BookmarkExists("mark")); }},
        {"insert field", otInsertField, [&] { Select(1, 0, 1, 0); },
         [&] { return std::vector<void*>{&pageField, &noSwitches}; },
         [&] {
             doc->UpdateFieldIndex();
             EXPECT_EQ(doc->ObjectList.Count(), 1);
         },
         2},
        {"insert field object", otInsertFieldObject,
         [&] {
             doc->Caret = Pos(1, 2);
             doc->Deselect(0);
             // The document takes ownership through AddField, and the raw pointer it returns is
             // kept for the parameter and the check. The field is therefore already in the
             // document when the first snapshot is taken; the operation only gives it a place in
             // the text.
             auto spot = std::make_unique<TField>(fkBookmark, 0);
             spot->Instruction = u"spot";
             field = doc->AddField(std::move(spot));
         },
         [&] { return std::vector<void*>{field}; },
         [&] {
             // The range is empty, starting and ending at offset 2 between "ga" and "mma", and the
             // caret stays there. The same pointer is used again after redo, so the field object
             // has to survive the undo.
             const TDocRange range = doc->GetFieldRange(field);
             EXPECT_EQ(range.Start.Par, 1);
             EXPECT_EQ(range.Start.Offset, 2);
             EXPECT_EQ(range.End.Offset, 2);
             EXPECT_EQ(doc->Caret.Par, 1);
             EXPECT_EQ(doc->Caret.Offset, 2);
         }},
        {"note separator flags", otSetNoteSeparatorFlags, [] {},
         [&] { return std::vector<void*>{&endnoteSeparatorOnly}; },
         [&] { EXPECT_EQ(doc->NoteSeparatorFlags, 2); }},
        {"apply list", otApplyListToSelection,
         [&] {
             list = AddList(*doc);
             Select(0, 0, 1, 5);
         },
         [&] { return std::vector<void*>{list}; },
         [&] { EXPECT_EQ(doc->Par(1)->Format[psList], Integer(list->Handle())); }},
        {"remove list", otRemoveListFromSelection,
         [&] {
             list = AddList(*doc);
             PutInList(*doc, 0, list, 0);
             Select(0, 0, 0, 5);
         },
         [] { return std::vector<void*>{}; }, [&] { EXPECT_EQ(doc->Par(0)->Format[psList], 0); }},
        {"remove a list definition", otRemoveListDefinition,
         [&] {
             // Paragraphs 0 and 2 are in the list while the selection sits in paragraph 1, which
             // is not. Paragraphs found through the selection alone would leave both list members
             // behind.
             list = AddList(*doc);
             PutInList(*doc, 0, list, 0);
             PutInList(*doc, 2, list, 0);
             Select(1, 0, 1, 0);
         },
         [&] { return std::vector<void*>{list}; },
         [&] {
             EXPECT_EQ(doc->Par(0)->Format[psList], 0);
             EXPECT_EQ(doc->Par(2)->Format[psList], 0) << "every paragraph, not only the selected ones";
         }},
        {"lock selection", otLockSelection, [&] { Select(0, 0, 0, 5); }, [] { return std::vector<void*>{nullptr}; },
         [&] {
             doc->UpdateFieldIndex();
             EXPECT_EQ(doc->LockMarkerList.Count(), 1);
         }},
        {"field instruction", otSetFieldInstruction,
         [&] {
             Select(1, 0, 1, 0);
             doc->PerformOperation(otInsertField, {&pageField, &noSwitches});
             // Without this refresh ObjectList would not yet show the field just inserted, and
             // index 0 could not be relied on.
             doc->UpdateFieldIndex();
             field = doc->ObjectList[0];
         },
         [&] { return std::vector<void*>{field, &romanPages}; },
         [&] { EXPECT_EQ(field->Instruction, romanPages); }},
        {"update style from selection", otUpdateStyleFromSelection,
         [&] {
             // The style is applied first and bold is added on top, so paragraph and style differ
             // when the operation runs. Selecting again at the end makes the selection certain
             // whatever the two operations did to it.
             quote = AddStyle("Quote");
             Select(0, 0, 0, 10);
             doc->PerformOperation(otApplyStyle, {&quote, &noFlags});
             doc->PerformOperation(otFormatFont, {nullptr, &firstPar, &bold, &noFlags});
             Select(0, 0, 0, 10);
         },
         [&] { return std::vector<void*>{&quote}; },
         [&] { EXPECT_EQ(doc->Styles->Get(quote)->CharFormat[csBold], 1); }},
        {"change style list", otChangeStyleList,
         [&] {
             quote = AddStyle("Quote");
             styleList = std::make_unique<TFormatStyleListInfo>();
             styleList->NewStyles = std::make_unique<TStyleList>(doc.get());
             // Copies each style in order, so an index means the same style in both lists. That
             // lets the check find the renamed style under its old index.
             for (Integer i = 0; i < doc->Styles->Count(); ++i)
                 styleList->NewStyles->Add(std::make_unique<TStyle>(styleList->NewStyles.get(), *doc->Styles->Get(i)));
             styleList->NewStyles->Get(quote)->StoredName = "Citation";
         },
         [&] { return std::vector<void*>{&styleList}; },
         [&] { EXPECT_EQ(doc->Styles->Get(quote)->StoredName, "Citation"); }},
        {"shrink one page", otShrinkOnePage,
         [&] {
             // Pages need the fonts to measure lines.
             FontManager = &fonts;
             TabManager = &tabManager;
             std::vector<std::string> lines;
             for (int i = 0; i < 50; ++i) lines.push_back("line " + std::to_string(i));
             SetStoryText(*doc, lines);
             // SetStoryText has replaced the fixture's text, so the ranges need marking again
             // before the pages are laid out.
             doc->SetFlag(sfSectionRangesStale, true);
             doc->Paginate(0, 0x7FFFFFFF);
             pagesBefore = doc->Pages.Count();
             // Fixes the starting point: the fifty short paragraphs must fill exactly two pages,
             // or fewer pages afterwards would prove nothing about the second one.
             ASSERT_EQ(pagesBefore, 2);
         },
         [] { return std::vector<void*>{}; },
         [&] {
             // The page count is read from a new layout, because this check also runs after redo.
             doc->Paginate(0, 0x7FFFFFFF);
             EXPECT_LT(doc->Pages.Count(), pagesBefore);
         }},
        {"reduce picture colours", otReducePictureColors,
         [&] {
             // The colours form a grid: x * 8 fills the lowest byte and y * 8 the next. With x and
             // y from 0 to 31 the largest value is 248, so nothing spills over and the picture has
             // 32 * 32 = 1024 colours to reduce.
             TShape* shape = doc->CreateShapeFromFile(
                 WriteSandboxFile("rich.png", PngBytes(32, 32, [](int x, int y) { return unsigned(x * 8) | unsigned(y * 8) << 8; })),
                 pkDetect, cfSilent);
             ASSERT_NE(shape, nullptr);
             // The operation receives only the colour choice, so the shape has to be reached
             // through SelectedShapes. The anchor ties it to the first paragraph.
             shape->AnchorPar = doc->Par(0);
             doc->SelectedShapes.Add(shape);
         },
         [&] { return std::vector<void*>{&eightColours}; },
         [&] { EXPECT_LE(doc->Shapes[0]->Graphic->GetColorCount(), 8); }},
        {"resize list label fonts", otResizeListLabelFonts,
         [&] {
             list = AddList(*doc);
             PutInList(*doc, 0, list, 0);
             Select(0, 0, 0, 5);
         },
         [&] { return std::vector<void*>{&grow}; },
         [&] { EXPECT_GT(list->Levels[0].CharFormat[csSize], 20); }},
        {"set table properties", otSetTableProperties,
         [&] {
             Select(1, 0, 1, 0);
             doc->PerformOperation(otInsertTable, {&two, &two, nullptr});
             // Walks to the first paragraph whose last code is a row end. The bound is tested
             // first, so no paragraph past the end is read; each paragraph visited needs at least
             // one code.
             Integer rowEnd = 0;
             while (rowEnd < doc->ParCount() && doc->Par(rowEnd)->Codes.Data()[doc->Par(rowEnd)->Codes.Size() - 1] != ccRowEnd)
                 ++rowEnd;
             TTableRow* row = doc->GetTableRow(rowEnd);
             ASSERT_NE(row, nullptr);
             // Rows and Records run in parallel: Records[0] is the record wanted for Rows[0]. It
             // starts as a copy of the current one, so only the height is changed.
             rows.Rows = {row};
             rows.Records = {row->Record};
             rows.Records[0].Height = -720;
             rows.TablePar = rowEnd;
         },
         [&] { return std::vector<void*>{&rows}; },
         [&] { EXPECT_EQ(rows.Rows[0]->Record.Height, -720); }},
        {"overtype a multiple selection", otBeginOvertypeMulSelection, [&] { Select(0, 0, 0, 5); },
         [] { return std::vector<void*>{}; },
         [&] {
             doc->UpdateFieldIndex();
             EXPECT_GE(doc->Fields.Count(), 1);
         }},
        {"insert table", otInsertTable, [&] { Select(1, 0, 1, 0); },
         [&] { return std::vector<void*>{&two, &two, nullptr}; },
         [&] { EXPECT_GT(doc->ParCount(), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from its own document, so a failure or leftover history in one cannot
        // affect the next.
        SetUp();
        c.prepare();
        // Taken after prepare, so undo is expected to return to the prepared state and not to the
        // bare fixture.
        const TWholeDocState before(*doc);
        const Integer entries = doc->UndoHistory.Count();
        const std::vector<void*> p = c.params();
        // The parameters go in as a braced list, whose length is fixed when the code is written,
        // so each size has its own call. The default branch passes four; a case with five would
        // need another branch.
        switch (p.size()) {
            case 1: doc->PerformOperation(c.type, {p[0]}); break;
            case 2: doc->PerformOperation(c.type, {p[0], p[1]}); break;
            case 0: doc->PerformOperation(c.type); break;
            case 3: doc->PerformOperation(c.type, {p[0], p[1], p[2]}); break;
            default: doc->PerformOperation(c.type, {p[0], p[1], p[2], p[3]}); break;
        }
        EXPECT_TRUE(doc->Flag(sfOperationCommitted));
        EXPECT_EQ(doc->UndoHistory.Count(), entries + c.entries);
        // State flags pushed during the operation must all have been popped again.
        EXPECT_EQ(doc->StateFlagDepth(), 0);
        EXPECT_FALSE(doc->Flag(sfOperationRunning));
        c.check();
        const TWholeDocState after(*doc);
        // Without this, an operation that did nothing would pass every undo and redo comparison
        // below.
        EXPECT_FALSE(after == before) << "nothing changed";
        // One call has to take back everything the case did, including a chained entry: inserting
        // a field makes two entries and still returns to the first snapshot here.
        doc->Undo(true);
        EXPECT_TRUE(TWholeDocState(*doc) == before) << "undo does not restore the document";
        doc->Redo();
        EXPECT_TRUE(TWholeDocState(*doc) == after) << "redo does not restore the change";
        c.check();
        // Shows that redo left the history entry fit to be undone again.
        doc->Undo(true);
        EXPECT_TRUE(TWholeDocState(*doc) == before) << "a second undo does not restore the document";
        // The pages go while the font and tab managers are still set. The globals are then cleared
        // because they point to locals of this test, and so that the other cases run without them.
        doc->FreePages();
        FontManager = nullptr;
        TabManager = nullptr;
    }
}

// A body that throws after changing the document (here a list naming one
// bookmark twice: its second removal finds no markers) closes its bracket:
// the change so far is one step that undo takes back, and the sensitive
// count stays raised for the handler that closes the document.
TEST_F(PerformOperation, ABodyThatThrowsLeavesItsChangeAsOneUndoableStep) {
    AnsiString bookmark = "mark";
    Select(0, 0, 0, 5);
    doc->PerformOperation(otAddBookmark, {&bookmark});
    doc->UpdateFieldIndex();
    TList<TField> fields;
    TField* mark = static_cast<TField*>(doc->BookmarkNames.GetObject(0));
    fields.Add(mark);
    fields.Add(mark);
    const TWholeDocState before(*doc);
    const Integer entries = doc->UndoHistory.Count();
    // Compared with its value at the start and not with zero, since the count stays raised after
    // this test and later tests begin from the higher value.
    const Integer nesting = SensitiveNesting;
    EXPECT_THROW(doc->PerformOperation(otRemoveFields, {&fields}), Exception);
    EXPECT_EQ(SensitiveNesting, nesting + 1);
    EXPECT_TRUE(doc->OpenOperations.empty());
    EXPECT_EQ(doc->CurrentOperation, nullptr);
    EXPECT_FALSE(doc->Flag(sfOperationRunning));
    EXPECT_FALSE(doc->BookmarkExists("mark"));
    // Exactly one more entry than before, on top of the one made by adding the bookmark. The undo
    // below relies on it, so the test stops here if it is not there.
    ASSERT_EQ(doc->UndoHistory.Count(), entries + 1);
    doc->Undo(true);
    EXPECT_TRUE(doc->BookmarkExists("mark"));
    EXPECT_TRUE(TWholeDocState(*doc) == before);
}

TEST_F(PerformOperation, TypesWithoutABodyRecordNothing) {
    // The counter is an Integer because a Byte would wrap from 255 to 0 and the loop would never
    // end. It covers every value that a type can have.
    for (Integer type = 0; type < 256; ++type) {
        if (TDoc::IsOperationTypeAvailable(Byte(type))) continue;
        SCOPED_TRACE(type);
        SetUp();
        const TWholeDocState before(*doc);
        // Called without parameters, which suits only types without a body; those with one were
        // skipped above because they may read theirs.
        doc->PerformOperation(Byte(type));
        EXPECT_EQ(doc->UndoHistory.Count(), 0);
        EXPECT_FALSE(doc->Flag(sfOperationCommitted));
        EXPECT_FALSE(doc->Flag(sfOperationRunning));
        EXPECT_TRUE(TWholeDocState(*doc) == before);
        EXPECT_TRUE(doc->OpenOperations.empty());
    }
}

TEST_F(PerformOperation, NextKindNamesTheOperationAndIsUsedOnce) {
    TMemory text;
    text.AppendString("z");
    Word flags = 0;
    // A kind set here overrides the one an operation would record by itself. It is used up by the
    // next operation, after which the field reads 255 again.
    doc->NextOperationKind = 16;
    doc->PerformOperation(otInsertTypedText, {&text, &flags});
    ASSERT_EQ(doc->UndoHistory.Count(), 1);
    EXPECT_EQ(doc->UndoHistory[0]->Kind, 16);
    EXPECT_EQ(doc->NextOperationKind, 255);
    doc->PerformOperation(otInsertTypedText, {&text, &flags});
    // The second operation is the same call, but with no kind waiting it is recorded under 15, the
    // kind typed text gets by default here.
    EXPECT_EQ(doc->UndoHistory[1]->Kind, 15);
}

TEST_F(PerformOperation, AChainedFollowUpUndoesWithTheOperationBefore) {
    TMemory text;
    text.AppendString("z");
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&text, &flags});
    // Inserting "z" makes the paragraph "zalpha beta", which is 11 characters long, so this range
    // covers all of it.
    TDocRange all = Range(0, 0, 0, 11);
    TCharFormat bold = UndefinedCharFormat;
    bold[csBold] = 1;
    Byte noFlags = 0;
    doc->PerformOperation(otFormatFont, {nullptr, &all, &bold, &noFlags});
    // Marks the latest entry, the bold formatting, as belonging to the one before it. It has to be
    // called after that operation has been recorded.
    doc->ChainFollowUp();
    ASSERT_EQ(doc->UndoHistory.Count(), 2);
    EXPECT_TRUE(doc->UndoHistory[1]->Chained);
    doc->Undo(true);
    EXPECT_EQ(TextOf(*doc, 0), "alpha beta");
    // With both entries undone, no applied entry remains for the index to point to.
    EXPECT_EQ(doc->UndoIndex, -1);
}

TEST_F(PerformOperation, AHeadlessDocumentKeepsTheChangeWithoutHistory) {
    TDoc headless(true);
    SetStoryText(headless, {"abc"});
    TMemory text;
    text.AppendString("z");
    Word flags = 0;
    // The insertion happens at the caret, so "z" lands in front of "abc".
    headless.Caret = Pos(0, 0);
    headless.PerformOperation(otInsertTypedText, {&text, &flags});
    EXPECT_EQ(TextOf(headless, 0), "zabc");
    EXPECT_EQ(headless.UndoHistory.Count(), 0);
    EXPECT_FALSE(headless.Flag(sfOperationCommitted));
}

// Applying a list as a template gives the selection a list of its own made
// from it: the template's paragraphs keep theirs, undo takes the new list
// off the selection in one step.
TEST_F(PerformOperation, AListTemplateGivesTheSelectionACopyOfTheList) {
    TAutoList* list = AddList(*doc);
    PutInList(*doc, 0, list, 0);
    Select(2, 0, 2, 5);
    // Taken after the first paragraph was put in the list, so undo must leave that paragraph's
    // membership alone.
    const TFormatSnapshot before(*doc);
    doc->PerformOperation(otApplyListTemplate, {list});
    ASSERT_EQ(doc->UndoHistory.Count(), 1);
    const Integer copy = doc->Par(2)->Format[psList];
    EXPECT_NE(copy, 0);
    EXPECT_NE(copy, Integer(list->Handle())) << "a new list, not the template";
    // A paragraph stores its list as a handle number. Looking that number up gives the new list
    // object, whose contents are then compared with the template's.
    const TAutoList* made = doc->Objects.FindAs<TAutoList>(Cardinal(copy));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->SameAs(*list, 0));
    EXPECT_EQ(doc->Par(0)->Format[psList], Integer(list->Handle()));
    EXPECT_EQ(doc->Par(1)->Format[psList], 0);
    doc->Undo(true);
    // Only formats are compared, so this shows that the paragraphs are back as they were but says
    // nothing about whether the new list is still held by the document.
    EXPECT_TRUE(TFormatSnapshot(*doc) == before);
}

}  // namespace
