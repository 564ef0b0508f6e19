// The document operations of the symbols map, the page-number and
// hyphenation settings and the envelope: each performed, undone and redone
// against a snapshot; the envelope's sections, page, styles and address
// placement; the count of envelope pages; and manual hyphenation with a
// small pattern dictionary (and without one).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/printing/DocPrint.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "document/layout/lines/HyphenationService.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// What the operations change: content, formats, sections with their pages
// and numbering, styles and the hyphenation settings.
struct TDocState {
    // Codes and Formats are captured in the initializer list. The section ranges are brought up to
    // date before the sections are read.
    explicit TDocState(TDoc& doc) : Codes(AllCodesOf(doc)), Formats(doc) {
        doc.UpdateSectionRanges();
        for (Integer i = 0; i < doc.Sections.Count(); ++i) {
            const TSection* s = doc.Sections[i];
            Pages.push_back(s->PageParams.PageWidth);
            // Format and start share one number: format 2 with start 5 gives 200005. The two stay
            // distinct for starts from 0 to 99999.
            Numbering.push_back(s->PageNumberFormat * 100000 + s->PageNumberStart);
        }
        // Only the number of styles is compared, so a change inside an existing style goes
        // unnoticed here. A document without a style list counts as 0.
        Styles = doc.Styles ? doc.Styles->Count() : 0;
        Hyphenation = {doc.HyphenationOptions, doc.HyphenationZone, doc.HyphenationLimit};
    }
    std::vector<std::string> Codes;
    TFormatSnapshot Formats;
    std::vector<Integer> Pages;
    std::vector<Integer> Numbering;
    Integer Styles = 0;
    std::vector<Integer> Hyphenation;
    // The defaulted comparison covers each member, so a new member takes part at once and has to
    // be filled in by the constructor.
    bool operator==(const TDocState&) const = default;
};

// Runs each operation on a fresh document with the shared managers in place. Tests change the
// global Options and the hyphenation service freely, because the fixture keeps the old values and
// puts them back.
class DocSymbolsEnvelopes : public testing::Test {
protected:
    // The document unit and the shared managers come before the document. Options is copied after
    // the managers exist and before a test changes it.
    void SetUp() override {
        InitDocumentUnit();
        CreateSharedManagers();
        saved_ = Options;
        doc = std::make_unique<TDoc>(false);
        doc->InitNewDocument();
    }
    // Takes things down in the opposite order: the document goes while the managers still exist.
    // Unused modal answers are dropped so that they cannot answer a dialog of the next test.
    void TearDown() override {
        doc.reset();
        Options = saved_;
        ClearModalAnswers();
        HyphenateWordService = savedService_;
        FreeSharedManagers();
        FinalizeDocumentUnit();
    }
    void Text(const std::vector<std::string>& pars) { SetStoryText(*doc, pars); }
    void Caret(Integer par, Integer offset) {
        // An operation may act on a selection instead of the caret, so a selection left by an
        // earlier step is removed first.
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(par, offset, -1, 0);
    }
    // Performs, then checks undo and redo against the states before and
    // after.
    template <typename Perform>
    void PerformUndoRedo(Perform perform) {
        // The operation has to form a single undo step, because one Undo call must bring back both
        // the undo index and the old state. The document is left in the redone state, so checks a
        // test makes afterwards also cover the redo.
        const TDocState before(*doc);
        const Integer undoIndex = doc->UndoIndex;
        perform();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(doc->UndoIndex, undoIndex) << "nothing was recorded";
        const TDocState after(*doc);
        // Without a visible difference between the two snapshots, the undo and redo comparisons
        // below would pass without proving anything.
        EXPECT_FALSE(after == before);
        doc->Undo(true);
        EXPECT_EQ(doc->UndoIndex, undoIndex);
        EXPECT_TRUE(TDocState(*doc) == before) << "undo does not restore the document";
        doc->Redo();
        EXPECT_TRUE(TDocState(*doc) == after) << "redo does not repeat the change";
    }
    std::string Codes(Integer par) const { return CodesOf(*doc, par); }

    std::unique_ptr<TDoc> doc;
    TOptions saved_;
    // Initialized when the fixture is constructed, so it holds the service from before the test
    // body replaces it.
    THyphenateWordService savedService_ = HyphenateWordService;
};

TEST_F(DocSymbolsEnvelopes, SymbolsGoInAsOneCharacterInTheirFont) {
    struct TCase {
        const char* Name;
        Integer Code;
        const char* Font;
        Byte Ansi;
        Integer Selected;  // characters selected from offset 1
        // The codes without the paragraph end, which is appended at the comparison. The literals
        // in the table are split after the hex escape, since b and c would otherwise be read as
        // further hex digits.
        std::string Expected;
    } cases[] = {
        {"an 8-bit sign of the text's font", 0xA9, "", 1, 0, "a\xA9" "bc"},
        {"a sign of a named font", 0xB7, "DejaVu Sans", 1, 0, "a\xB7" "bc"},
        {"a UTF-16 character over a selection", 0x2014, "", 0, 1, std::string("a") + char(ccEmDash) + "c"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Text({"abc"});
        // With one character selected from offset 1, the b of "abc" is replaced, so the dash ends
        // up between a and c.
        if (c.Selected) doc->Select(0, 1, 0, 1 + c.Selected, slNoUIUpdate);
        else Caret(0, 1);
        // The operation receives its arguments by address, so the table's constant values are
        // first copied into variables of the types it takes.
        Integer code = c.Code;
        AnsiString font = c.Font;
        Byte ansi = c.Ansi;
        PerformUndoRedo([&] { doc->PerformOperation(otInsertSymbol, {&code, &font, &ansi}); });
        EXPECT_EQ(Codes(0), c.Expected + char(ccParEnd));
        // An empty name means the text's own font, so only the row that names a font has an index
        // to compare.
        if (*c.Font) {
            TCharFormat f;
            doc->GetCharFormatAtPos(0, 1, f);
            EXPECT_EQ(f[csFont], FontManager->GetFontIndex(c.Font, AnyCharset, false));
        }
    }
}

TEST_F(DocSymbolsEnvelopes, APrivateUseSymbolBecomesASymbolField) {
    Text({"abc"});
    Caret(0, 1);
    // In the private use area, which runs from U+E000 to U+F8FF. In decimal it is 61505, the
    // number that appears in the field's instruction.
    Integer code = 0xF041;
    AnsiString font = "DejaVu Sans";
    Byte ansi = 0;
    PerformUndoRedo([&] { doc->PerformOperation(otInsertSymbol, {&code, &font, &ansi}); });
    // The field list is refreshed before it is read, here and again after the second insertion.
    doc->UpdateFieldIndex();
    std::vector<std::string> symbols;
    for (Integer i = 0; i < doc->Fields.Count(); ++i)
        if (doc->Fields[i]->Kind == fkField && doc->Fields[i]->FieldType == ftSYMBOL)
            symbols.push_back(WideToUtf8(doc->Fields[i]->Instruction));
    EXPECT_EQ(symbols, std::vector<std::string>{"SYMBOL 61505 \\f \"DejaVu Sans\" \\u"});
    // Outside the private use area a character stays a character.
    code = 0x2014;
    // The font and the flag are the same as before, so only the code decides between a field and a
    // plain character. The count of SYMBOL fields therefore stays at 1.
    doc->PerformOperation(otInsertSymbol, {&code, &font, &ansi});
    doc->UpdateFieldIndex();
    Integer fields = 0;
    for (Integer i = 0; i < doc->Fields.Count(); ++i) fields += doc->Fields[i]->FieldType == ftSYMBOL;
    EXPECT_EQ(fields, 1);
}

TEST_F(DocSymbolsEnvelopes, CodesThatAreNoCharacterInsertNothing) {
    Text({"abc"});
    Caret(0, 1);
    // With the 8-bit flag set, 0 and 256 are the values just outside 1 to 255. Without it, 0x10000
    // no longer fits one UTF-16 unit, and -3 is negative.
    for (auto [code, ansi] : {std::pair{0, 1}, std::pair{256, 1}, std::pair{0x10000, 0}, std::pair{-3, 0}}) {
        SCOPED_TRACE(code);
        Integer c = code;
        AnsiString font;
        Byte a = static_cast<Byte>(ansi);
        doc->PerformOperation(otInsertSymbol, {&c, &font, &a});
        EXPECT_EQ(Codes(0), std::string("abc") + char(ccParEnd));
        // A refused code must not leave an empty undo step behind either.
        EXPECT_FALSE(doc->CanUndo());
    }
}

TEST_F(DocSymbolsEnvelopes, PageNumbersAndHyphenationSettingsUndoAndRedo) {
    Text({"one", "two"});
    Caret(1, 0);
    Byte format = 2;
    Integer start = 5;
    PerformUndoRedo([&] { doc->PerformOperation(otFormatPageNumbers, {&format, &start}); });
    EXPECT_EQ(doc->GetSectionOfPar(1)->PageNumberStart, 5);
    Integer options = 2, zone = 720, limit = 3;
    // The snapshots taken here already contain the page numbering set above, so undoing the
    // hyphenation settings must leave that numbering alone.
    PerformUndoRedo([&] { doc->PerformOperation(otChangeHyphOptions, {&options, &zone, &limit}); });
    EXPECT_EQ(doc->HyphenationZone, 720);
    EXPECT_EQ(doc->HyphenationLimit, 3);
}

// A new page-number format shows at once in the section's PAGE fields, in
// the same undo step.
TEST_F(DocSymbolsEnvelopes, ANewPageNumberFormatRefreshesThePageFields) {
    Text({"one", "two"});
    Caret(1, 3);
    Byte page = ftPAGE;
    AnsiString noSwitches;
    doc->PerformOperation(otInsertField, {&page, &noSwitches});
    // Forgets the insertion of the field, so that the final CanUndo check sees only the steps made
    // by the format change.
    doc->ClearUndo();
    const auto shown = [&] {
        TDocRange range;
        // The range stops one short of the paragraph's length, which leaves out the paragraph end.
        MakeDocRange(1, 0, 1, doc->GetParLength(1) - 1, range);
        return doc->GetRangeTextW(range, 0);
    };
    ASSERT_EQ(shown(), u"two1");
    Byte upperRoman = pnUpperRoman;
    Integer start = 3;
    doc->PerformOperation(otFormatPageNumbers, {&upperRoman, &start});
    // The section now starts at 3, so the field on its first page shows III instead of 1.
    EXPECT_EQ(shown(), u"twoIII");
    doc->Undo(true);
    EXPECT_EQ(shown(), u"two1") << "one undo takes the format and the new number back";
    EXPECT_FALSE(doc->CanUndo());
}

// Page numbering set over a selection that runs across a section break
// goes to every section the selection touches.
TEST_F(DocSymbolsEnvelopes, PageNumbersOverASelectionSetEverySectionItTouches) {
    Text({"one", "two"});
    Caret(0, 3);
    TMemory sectionBreak;
    // The break goes in as raw content bytes through the typed-text operation. The section count
    // asserted below confirms that they were taken as a break.
    for (const Byte b : {Byte(12), Byte(0), Byte(2)}) sectionBreak.AppendByte(b);
    Word flags = 0;
    doc->PerformOperation(otInsertTypedText, {&sectionBreak, &flags});
    doc->ClearUndo();
    doc->UpdateSectionRanges();
    ASSERT_EQ(doc->Sections.Count(), 2);
    // Runs from inside the first paragraph to offset 2 of the last one, so it touches both
    // sections without covering either of them completely.
    doc->Select(0, 1, doc->ParCount() - 1, 2, slNoUIUpdate);
    Byte format = 2;
    Integer start = 5;
    PerformUndoRedo([&] { doc->PerformOperation(otFormatPageNumbers, {&format, &start}); });
    for (Integer i = 0; i < doc->Sections.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->Sections[i]->PageNumberFormat, 2);
        EXPECT_EQ(doc->Sections[i]->PageNumberStart, 5);
    }
}

// The paragraphs from first on with their styles' built-in ids.
std::vector<Integer> BuiltInIds(const TDoc& doc, Integer first, Integer last) {
    std::vector<Integer> ids;
    // The paragraph format holds an index into the document's style list. The built-in id names
    // the style independently of its place there. Both ends of the range are included.
    for (Integer p = first; p <= last; ++p) ids.push_back(doc.Styles->Get(doc.Par(p)->Format[psStyle])->BuiltInId);
    return ids;
}

TEST_F(DocSymbolsEnvelopes, AnEnvelopeIsASectionOfItsOwnWithBothAddresses) {
    Text({"Dear reader,"});
    // The envelope's size is not an argument of the operation, which takes it from the global
    // options.
    Options.Internal.Envelopes.Width = 13680;
    Options.Internal.Envelopes.Height = 5940;
    Caret(0, 12);
    AnsiString delivery = "Ann Smith\r\n1 Main Street\r\n\r\n";
    AnsiString ret = "Bob Jones\r\n\r\n\r\n";
    Byte flag = 0;
    PerformUndoRedo([&] { doc->PerformOperation(otAddEnvelope, {&delivery, &ret, &flag}); });
    doc->UpdateSectionRanges();
    ASSERT_EQ(doc->Sections.Count(), 2);
    const TSection& envelope = *doc->Sections[1];
    EXPECT_EQ(envelope.PageParams.PageWidth, 13680);
    EXPECT_EQ(envelope.PageParams.PageHeight, 5940);
    EXPECT_EQ(envelope.PageParams.LeftMargin, 0);
    EXPECT_EQ(envelope.Format.BreakKind, 1);
    // The return address kept one line end, the delivery address none.
    const Integer first = envelope.FirstPar;
    // A difference of 2 means three paragraphs. It is asserted because the checks below index them
    // from first.
    ASSERT_EQ(envelope.LastPar - first, 2);
    EXPECT_EQ(Codes(first), std::string("Bob Jones") + char(ccParEnd));
    EXPECT_EQ(Codes(first + 1), std::string("Ann Smith") + char(ccParEnd));
    EXPECT_EQ(Codes(first + 2), std::string("1 Main Street") + char(ccParEnd));
    // Id 37 is the style of the return address, which comes first, and 36 that of both delivery
    // lines.
    EXPECT_EQ(BuiltInIds(*doc, first, first + 2), (std::vector<Integer>{37, 36, 36}));
    // Return address at a tenth of the width and height, the delivery
    // address at 40 % of the width.
    EXPECT_EQ(doc->Par(first)->Format[psLeftIndent], 1368);
    EXPECT_EQ(doc->Par(first)->Format[psSpaceBefore], 594);
    EXPECT_EQ(doc->Par(first + 1)->Format[psLeftIndent], 5472);
    EXPECT_EQ(doc->Par(first + 2)->Format[psLeftIndent], 5472);
    // Only bounds are checked: the space is positive but below 2970, half the envelope's height,
    // which is what the delivery address gets when it stands alone.
    EXPECT_GT(doc->Par(first + 1)->Format[psSpaceBefore], 0);
    EXPECT_LT(doc->Par(first + 1)->Format[psSpaceBefore], 2970);
    // Every header and footer of the envelope is its own, empty.
    for (const TField* hf : envelope.HeaderFooters) EXPECT_NE(hf, nullptr);
    // The first page is never an envelope; the last one is.
    doc->PaginateAll();
    // The letter fills page one and the envelope page two, so one page counts. The count needs a
    // paginated document.
    EXPECT_EQ(CountEnvelopePages(*doc), 1);
}

TEST_F(DocSymbolsEnvelopes, WithoutAReturnAddressTheDeliveryAddressStandsAlone) {
    Text({"Letter", ""});
    Caret(1, 0);
    AnsiString delivery = "Ann Smith";
    AnsiString ret;
    Byte flag = 1;
    doc->PerformOperation(otAddEnvelope, {&delivery, &ret, &flag});
    doc->UpdateSectionRanges();
    ASSERT_EQ(doc->Sections.Count(), 2);
    const Integer first = doc->Sections[1]->FirstPar;
    EXPECT_EQ(Codes(first), std::string("Ann Smith") + char(ccParEnd));
    // An empty return address adds no paragraph, so the delivery address comes first and starts
    // half-way down. This test sets no size, so it relies on the options holding a height of 5940.
    EXPECT_EQ(doc->Par(first)->Format[psSpaceBefore], 5940 / 2);
}

TEST_F(DocSymbolsEnvelopes, AOnePageDocumentHasNoEnvelopePages) {
    Text({"Only one page"});
    doc->PaginateAll();
    EXPECT_EQ(CountEnvelopePages(*doc), 0);
}

// A page a few words wide, so that the text wraps.
void NarrowPage(TDoc& doc, Integer textWidth) {
    doc.UpdateSectionRanges();
    TPageParams params = doc.Sections[0]->PageParams;
    // Solves page width = left margin + text width + right margin for the right margin. With a
    // 12240 page, a left margin of 1440 and 1700 of text, it becomes 9100.
    params.RightMargin = params.PageWidth - params.LeftMargin - textWidth;
    TDocRange all;
    doc.GetDocumentRange(all);
    // Goes through an operation and so may add an undo step. A caller that counts steps has to
    // read the undo index afterwards.
    doc.PerformOperation(otChangePageParams, {&params, &all});
}

TEST_F(DocSymbolsEnvelopes, ManualHyphenationSkipsParagraphsThatMayNotBeHyphenated) {
    Text({"first paragraph here", "second paragraph here"});
    // Starts from the undefined format so that only the hyphenation property is set and the others
    // are left as they are.
    TParFormat noHyphens = UndefinedParFormat;
    noHyphens[psNoHyphenation] = 1;
    TDocRange all;
    doc->GetDocumentRange(all);
    doc->FormatParagraphs(nullptr, &all, noHyphens);
    const std::vector<std::string> codes = AllCodesOf(*doc);
    // Queued for the closing message. If no dialog took it, the HasModalAnswer check below fails.
    QueueModalAnswer(1);
    HyphenateManually(*doc, 1, 360, 0);
    EXPECT_FALSE(HasModalAnswer()) << "no completion message";
    EXPECT_EQ(AllCodesOf(*doc), codes);
}

TEST_F(DocSymbolsEnvelopes, ManualHyphenationPutsAnOptionalHyphenAtTheProposedPoint) {
    // "hyphenation" breaks as hy-phen-ation; other words not at all. Checking
    // as you type is off while the words are offered, and on again after.
    Options.SpellFlags |= SpellAsYouTypeFlag;
    // Static, so that the lambda can write to it without capturing anything.
    static bool checkedAsYouType;
    HyphenateWordService = [](Integer, const WideString& word, std::vector<Integer>& breaks) {
        // Accumulates over the calls, so a single word offered with the flag still on is enough to
        // fail the check.
        checkedAsYouType = checkedAsYouType || (Options.SpellFlags & SpellAsYouTypeFlag) != 0;
        breaks.clear();
        // The breaks are character offsets: 2 is after "hy" and 6 after "hyphen". Returning true
        // with an empty list means that the word has no break, not that the dictionary is missing.
        if (word == u"hyphenation") breaks = {2, 6};
        return true;
    };
    Text({"aaaa bbbb cccc hyphenation dddd", "end"});
    NarrowPage(*doc, 1700);
    doc->EnsureParLaidOut(0);
    ASSERT_GT(doc->Par(0)->GetLineCount(), 1);
    const Integer undoIndex = doc->UndoIndex;
    // Hyphenate at the point the dialog proposes, then the closing message.
    QueueModalAnswer(IDYES);
    QueueModalAnswer(1);
    // Laying out the paragraph above may already have called the service with the flag on. Only
    // calls made by HyphenateManually should count.
    checkedAsYouType = false;
    HyphenateManually(*doc, 1, 720, 2);
    EXPECT_FALSE(checkedAsYouType) << "spelling was checked as you type while the words were offered";
    EXPECT_NE(Options.SpellFlags & SpellAsYouTypeFlag, 0) << "checking as you type did not come back";
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(doc->HyphenationZone, 720);
    const std::string text = Codes(0);
    // The dialog proposes the last point: before "ation".
    EXPECT_NE(text.find(std::string("hyphen") + char(ccOptionalHyphen) + "ation"), std::string::npos);
    // The settings change and the hyphen are one step each.
    EXPECT_EQ(doc->UndoIndex, undoIndex + 2);
    // Takes back only the hyphen, the later of the two steps.
    doc->Undo(true);
    EXPECT_EQ(Codes(0), std::string("aaaa bbbb cccc hyphenation dddd") + char(ccParEnd));
}

TEST_F(DocSymbolsEnvelopes, ManualHyphenationWithoutADictionarySaysSoAndChangesNoText) {
    // Returning false reports that there is no dictionary, unlike true with no breaks. The single
    // queued answer is for the message that says so.
    HyphenateWordService = [](Integer, const WideString&, std::vector<Integer>& breaks) {
        breaks.clear();
        return false;
    };
    Text({"aaaa bbbb cccc hyphenation dddd"});
    NarrowPage(*doc, 1700);
    const std::vector<std::string> codes = AllCodesOf(*doc);
    QueueModalAnswer(1);
    HyphenateManually(*doc, 1, 360, 0);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(AllCodesOf(*doc), codes);
}

// Addresses of a character or two, with and without line ends, go in
// whole, and the envelope comes back out with one undo.
// The built-in envelope styles carry their own font and size: a letter
// whose body is another face at another size gets its addresses in Arial,
// 12 points for the delivery and 10 for the return address.
TEST_F(DocSymbolsEnvelopes, TheAddressesTakeTheEnvelopeStylesFontWhateverTheBodysFont) {
    doc = std::make_unique<TDoc>(false);
    ASSERT_TRUE(LoadScratchBytes(*doc,
                                 "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                                 "{\\stylesheet{\\s0\\f0\\fs30 Normal;}}\\pard\\plain\\s0\\f0\\fs30 Dear reader,\\par}",
                                 fiRtf));
    // Clears the address font in the options, so that the font found below has to come from the
    // envelope styles.
    Options.Internal.Envelopes.AddrFont.clear();
    doc->UpdateSectionRanges();
    Caret(0, 12);
    AnsiString delivery = "Ann Smith";
    AnsiString ret = "Bob Jones";
    Byte flag = 0;
    doc->PerformOperation(otAddEnvelope, {&delivery, &ret, &flag});
    doc->UpdateSectionRanges();
    ASSERT_EQ(doc->Sections.Count(), 2);
    const Integer first = doc->Sections[1]->FirstPar;
    ASSERT_EQ(BuiltInIds(*doc, first, first + 1), (std::vector<Integer>{37, 36}));
    // Sizes are in half points, so 20 is 10 points and 24 is 12. The body's 30 would show up here
    // if the addresses took over its size.
    for (const auto& [par, size] : {std::pair<Integer, Integer>{first, 20}, {first + 1, 24}}) {
        SCOPED_TRACE(Codes(par));
        TCharFormat format;
        doc->GetCharFormatAtPos(par, 1, format);
        // Compares the font name that was asked for, not the face it is finally drawn with.
        EXPECT_EQ(FontManager->Entry(format[csFont]).RequestedName, "Arial");
        EXPECT_EQ(format[csSize], size);
    }
}

TEST_F(DocSymbolsEnvelopes, ShortAddressesMakeAnEnvelopeThatUndoesAsOneStep) {
    struct TCase {
        const char* Delivery;
        const char* Return;
        std::vector<std::string> Pars;  // the envelope section's paragraphs
    };
    // One line end, several or none after an address lead to the same paragraphs. A return address
    // that is just a line end still gives an empty paragraph, unlike an empty string, which gives
    // none.
    const TCase cases[] = {
        {"B", "A\r\n", {"A", "B"}},
        {"B", "A", {"A", "B"}},
        {"B\r\n", "A\r\n\r\n", {"A", "B"}},
        {"BC", "\r\n", {"", "BC"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("return \"") + c.Return + "\"");
        // PerformUndoRedo leaves the envelope in place, so each case needs a new document to end
        // up with exactly two sections.
        doc = std::make_unique<TDoc>(false);
        doc->InitNewDocument();
        Text({"Letter"});
        Caret(0, 6);
        AnsiString delivery = c.Delivery;
        AnsiString ret = c.Return;
        Byte flag = 0;
        PerformUndoRedo([&] { doc->PerformOperation(otAddEnvelope, {&delivery, &ret, &flag}); });
        doc->UpdateSectionRanges();
        ASSERT_EQ(doc->Sections.Count(), 2);
        const TSection& envelope = *doc->Sections[1];
        std::vector<std::string> pars;
        for (Integer p = envelope.FirstPar; p <= envelope.LastPar; ++p) {
            std::string codes = Codes(p);
            // Drops the paragraph end so that the table can list plain text. An empty paragraph
            // becomes an empty string.
            if (!codes.empty() && codes.back() == char(ccParEnd)) codes.pop_back();
            pars.push_back(codes);
        }
        EXPECT_EQ(pars, c.Pars);
    }
}

}  // namespace
