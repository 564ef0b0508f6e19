// The character grid and the Symbols & Characters window: moving through
// a font's characters with keys and mouse, keeping the code across fonts,
// the code edit in either base, and what Insert does with a code the font
// has, lacks or that is no number; the current symbol's hot key changed
// through the Hot Key dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "commands/CommandManager.h"
#include "dialogs/HotKeyServices.h"
#include "dialogs/format/CharMap.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/format/SymbolLargePreviewForm.h"
#include "document/model/ContentStream.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/tables/ResConst.h"
#include "foundation/text/KeyCodes.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/sys/Files.h"
#include "platform/text/CharSets.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

struct TSymbolFonts {
    TSymbolFonts() : previous(FontManager) { FontManager = &fonts; }
    ~TSymbolFonts() { FontManager = previous; }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previous;
};

int IndexOf(const TCharMap& map, Integer code) {
    const auto& c = map.Characters();
    return static_cast<int>(std::find(c.begin(), c.end(), code) - c.begin());
}

TEST(CharMap, KeysAndClicksMoveTheSelectionWithinTheCharacters) {
    TSymbolFonts fonts;
    TCharMap map;
    map.SetFontName("Arial");
    ASSERT_TRUE(map.HasUnicodeMap());
    ASSERT_GT(map.Characters().size(), 200u);
    EXPECT_EQ(map.SelectedIndex(), 0) << "the first character to begin with";
    const int last = static_cast<int>(map.Characters().size()) - 1;
    struct Case {
        const char* What;
        int From;
        int Key;
        int Expected;
        int Top;  // the top row afterwards, -1: not checked
    };
    const Case cases[] = {
        {"Right", 0, VK_RIGHT, 1, 0},
        {"Left at the first stays", 0, VK_LEFT, 0, 0},
        {"Down one row", 3, VK_DOWN, 19, 0},
        {"Up in the first row stays", 3, VK_UP, 3, 0},
        {"End", 0, VK_END, last, -1},
        {"Home", 40, VK_HOME, 0, 0},
        {"Page Down scrolls four rows and takes the first of the row", 5, VK_NEXT, 64, 4},
        {"Down below the last row brings it into view", 79, VK_DOWN, 95, 1},
    };
    HWND wnd = map.Handle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        map.Select(map.Characters()[0]);
        map.Select(map.Characters()[static_cast<std::size_t>(c.From)]);
        InjectKey(c.Key, 0, wnd);
        ProcessQueuedMessages();
        EXPECT_EQ(map.SelectedIndex(), c.Expected);
        if (c.Top >= 0) {
            EXPECT_EQ(map.TopRow(), c.Top);
        }
    }
    // Page Down on the last page and Down in the last row do nothing.
    map.Select(map.Characters()[static_cast<std::size_t>(last)]);
    const int top = map.TopRow();
    InjectKey(VK_NEXT, 0, wnd);
    InjectKey(VK_DOWN, 0, wnd);
    ProcessQueuedMessages();
    EXPECT_EQ(map.SelectedIndex(), last);
    EXPECT_EQ(map.TopRow(), top);
    // A click past the last character of the last row takes the nearest
    // in columns plus rows, the upper one of two as near: right of the
    // last character the one above the click, at the row's end the end of
    // the row above.
    const int lastColumn = last % map.Columns;
    if (lastColumn < map.Columns - 2) {
        const int y = (map.VisibleRows - 1) * map.CellHeight + 2;
        const POINT next{(lastColumn + 1) * map.CellWidth + 2, y};
        const POINT end{(map.Columns - 1) * map.CellWidth + 2, y};
        EXPECT_EQ(map.CellAt(next, false), -1);
        EXPECT_EQ(map.CellAt(next, true), last + 1 - map.Columns);
        EXPECT_EQ(map.CellAt(end, true), last - lastColumn - 1);
    }
    // A click chooses, a double click asks for the character.
    map.Select(map.Characters()[0]);
    int asked = 0;
    map.OnDblClick = [&](TCharMap&) { ++asked; };
    InjectMouseDown(wnd, 0, map.CellWidth * 2 + 3, map.CellHeight + 3);
    InjectMouseUp(wnd, 0, map.CellWidth * 2 + 3, map.CellHeight + 3);
    InjectDoubleClick(wnd, 0, map.CellWidth * 2 + 3, map.CellHeight + 3);
    ProcessQueuedMessages();
    EXPECT_EQ(map.SelectedIndex(), 18);
    EXPECT_EQ(asked, 1);
}

TEST(CharMap, AnotherFontKeepsTheCodeWhenItHasIt) {
    TSymbolFonts fonts;
    TCharMap map;
    map.SetFontName("Arial");
    map.Select(0x0416);
    ASSERT_EQ(map.SelectedCode(), 0x0416);
    map.SetFontName("DejaVu Sans");
    EXPECT_EQ(map.SelectedCode(), 0x0416);
    EXPECT_EQ(map.SelectedIndex(), IndexOf(map, 0x0416));
    // A font without a Unicode map shows the 8-bit range.
    map.SetFontName("No Such Font At All");
    EXPECT_FALSE(map.Characters().empty());
}

// The large preview magnifies the chosen character over its cell while the
// button is held or the keys move; a press on it is the grid's.
TEST(InsertSymbol, TheLargePreviewFollowsTheKeysAndTheHeldButton) {
    TSymbolFonts fonts;
    TInsertSymbolForm form;
    form.SelectFontAndChar("Arial", 65);
    form.Open();
    ProcessQueuedMessages();
    TCharMap& map = form.CharMap;
    TSymbolLargePreviewForm& preview = form.LargePreview;
    HWND wnd = map.Handle();
    const auto expectOver = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(preview.Showing());
        EXPECT_EQ(preview.Code(), map.SelectedCode());
        EXPECT_EQ(preview.FontName(), "Arial");
        const int row = map.SelectedIndex() / map.Columns - map.TopRow();
        const POINT cell = map.ClientToScreen(
            POINT{(map.SelectedIndex() % map.Columns) * map.CellWidth, row * map.CellHeight});
        EXPECT_EQ(preview.Left(), cell.x - map.CellWidth / 3);
        EXPECT_EQ(preview.Top(), cell.y - map.CellHeight / 3);
        EXPECT_EQ(preview.Width(), map.CellWidth * 5 / 3);
        EXPECT_EQ(preview.Height(), map.CellHeight * 5 / 3);
    };
    map.Select(map.Characters()[0]);
    EXPECT_FALSE(preview.Showing()) << "a selection by the program shows none";
    InjectKey(VK_RIGHT, 0, wnd);
    ProcessQueuedMessages();
    expectOver("a key");
    form.SetBounds(form.Left() + 30, form.Top() + 20, form.Width(), form.Height());
    ProcessQueuedMessages();
    expectOver("the window moved");
    // A press on the preview's right part is one on the next cell.
    HWND over = preview.Handle();
    InjectMouseDown(over, 0, map.CellWidth * 4 / 3 + 2, map.CellHeight / 2);
    ProcessQueuedMessages();
    EXPECT_EQ(map.SelectedIndex(), 2);
    expectOver("the button held");
    InjectMouseUp(wnd, 0, 2 * map.CellWidth + 3, 3);
    ProcessQueuedMessages();
    EXPECT_FALSE(preview.Showing()) << "the button let go";
    struct Case {
        const char* What;
        std::function<void()> Hide;
    };
    const Case cases[] = {
        {"a code typed", [&] { form.CodeEdt.SetText("66"); }},
        {"a subset chosen",
         [&] {
             form.SubsetCmbBx.SetItemIndex(form.SubsetCmbBx.Count() - 1);
             form.SubsetCmbBx.OnChange(form.SubsetCmbBx);
         }},
        {"the other page", [&] { form.PageControl.SetActivePageIndex(1); }},
        {"the window closed", [&] { form.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form.PageControl.SetActivePageIndex(0);
        form.Open();
        ProcessQueuedMessages();
        InjectKey(VK_HOME, 0, wnd);
        ProcessQueuedMessages();
        ASSERT_TRUE(preview.Showing());
        c.Hide();
        ProcessQueuedMessages();
        EXPECT_FALSE(preview.Showing());
    }
}

TEST(InsertSymbol, TheCodeEditFollowsTheGridInEitherBase) {
    TSymbolFonts fonts;
    const Integer flags = Options.Internal.Flags;
    Options.Internal.Flags &= ~HexSymbolCodesFlag;
    TInsertSymbolForm form;
    form.SelectFontAndChar("Arial", 169);
    EXPECT_EQ(form.CodeEdt.Text(), "169");
    EXPECT_EQ(Options.Internal.InsertSymbol.Font, "Arial");
    EXPECT_EQ(Options.Internal.InsertSymbol.Symbol, 169);
    form.HexRadBtn.Select();
    EXPECT_EQ(form.CodeEdt.Text(), "a9");
    EXPECT_NE(Options.Internal.Flags & HexSymbolCodesFlag, 0);
    // A code typed selects its character; below a space it stays as typed.
    form.CodeEdt.SetText("3b1");
    EXPECT_EQ(form.CharMap.SelectedCode(), 0x3B1);
    form.CodeEdt.SetText("14");
    form.DecRadBtn.Select();
    EXPECT_EQ(form.CodeEdt.Text(), "14");
    EXPECT_EQ(form.CodeEditValue(), 14);
    form.CodeEdt.SetText("x1");
    EXPECT_EQ(form.CodeEditValue(), static_cast<Integer>(0x80000000u));
    Options.Internal.Flags = flags;
}

TEST(InsertSymbol, ACodeTheFontLacksOrNoNumberIsReported) {
    TSymbolFonts fonts;
    ClearModalAnswers();
    TInsertSymbolForm form;
    form.SelectFontAndChar("Arial", 65);
    form.DecRadBtn.Select();
    form.CodeEdt.SetText("abc");
    QueueModalAnswer(1);  // "The specified number is invalid."
    form.InsertSymbol();
    EXPECT_FALSE(HasModalAnswer());
    // A code Arial lacks: the offer to search is declined.
    form.CodeEdt.SetText("12");
    QueueModalAnswer(IDNO);
    form.InsertSymbol();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(form.CharMap.FontName(), "Arial");
}

TEST(InsertSymbol, FavouritesAreReadWithTheirFontsAndSkipOtherEntries) {
    struct Case {
        const char* What;
        AnsiString Text;
        std::vector<Integer> Codes;
        std::vector<AnsiString> Fonts;
    };
    const Case cases[] = {
        {"lines of font, tab and code", "Arial\t945\r\nSymbol\t183", {945, 183}, {"Arial", "Symbol"}},
        {"the settings' bars between lines", "Arial\t945||Wingdings\t74", {945, 74}, {"Arial", "Wingdings"}},
        {"a hot key entry has three parts", "Arial\t945\t1234||Arial\t65", {65}, {"Arial"}},
        {"codes outside 32 to 65535 and empty fonts", "Arial\t31||Arial\t65536||\t65||Arial\tx", {}, {}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<Integer> codes;
        std::vector<AnsiString> fonts;
        TInsertSymbolForm::ParseFavourites(c.Text, codes, fonts);
        EXPECT_EQ(codes, c.Codes);
        EXPECT_EQ(fonts, c.Fonts);
    }
    EXPECT_EQ(TInsertSymbolForm::JoinFavourites({945, 74}, {"Arial", "Wingdings"}), "Arial\t945\r\nWingdings\t74");
}

TEST(InsertSymbol, AFavouriteIsAddedOncePerFontAndDeletedInPlace) {
    TSymbolFonts fonts;
    AnsiString& stored = GetOptionsHolder().FavSymbols;
    const AnsiString saved = stored;
    stored = "DejaVu Sans\t937";
    TInsertSymbolForm form;
    ASSERT_EQ(form.FavCharMap.Characters(), std::vector<Integer>{937});
    EXPECT_TRUE(form.DelFavBtn.Enabled());
    form.SelectFontAndChar("Arial", 945);
    form.AddFavourite();
    form.AddFavourite();  // the same pair: chosen, not added again
    form.SelectFontAndChar("DejaVu Sans", 945);
    form.AddFavourite();  // the same code in another font
    EXPECT_EQ(form.FavCharMap.Characters(), (std::vector<Integer>{937, 945, 945}));
    EXPECT_EQ(form.FavCharMap.Fonts(), (std::vector<AnsiString>{"DejaVu Sans", "Arial", "DejaVu Sans"}));
    EXPECT_EQ(stored, "DejaVu Sans\t937\r\nArial\t945\r\nDejaVu Sans\t945");
    EXPECT_EQ(form.FavCharMap.SelectedIndex(), 2);
    EXPECT_EQ(form.CodeEdt.Text(), "945");
    // Insert takes the chosen favourite in its own font.
    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"x"});
    doc.SetCaretAt(0, 1, -1, 0);
    PushCommandTargetDoc(&doc);
    form.FavCharMap.SelectIndex(1);
    form.InsertSymbol();
    PopCommandTargetDoc();
    EXPECT_EQ(qrv::test::MainParagraphs(doc).front(), u"x\u03B1");
    TCharFormat f;
    doc.GetCharFormatAtPos(0, 1, f);
    EXPECT_EQ(FontManager->Entry(f[csFont]).GetName(FontManager->Families()), "Arial");
    form.FavCharMap.SelectIndex(2);
    // Deleting the last takes the one before it; the middle one the next.
    form.DeleteFavourite();
    EXPECT_EQ(form.FavCharMap.SelectedIndex(), 1);
    form.FavCharMap.SelectIndex(0);
    form.DeleteFavourite();
    EXPECT_EQ(form.FavCharMap.Characters(), std::vector<Integer>{945});
    EXPECT_EQ(form.FavCharMap.SelectedFont(), "Arial");
    form.DeleteFavourite();
    EXPECT_TRUE(form.FavCharMap.Characters().empty());
    EXPECT_FALSE(form.DelFavBtn.Enabled());
    EXPECT_EQ(stored, "");
    stored = saved;
}

int SubsetItem(const TComboBox& box, const AnsiString& name) {
    for (int i = 0; i < box.Count(); ++i)
        if (box.Item(i) == name) return i;
    return -1;
}

// The subset list names the Unicode blocks of the font in the order of its
// characters, "Specials" last for those in none; choosing one brings the
// block into view from its first row with its first character chosen, and
// the list follows the grid.
TEST(InsertSymbol, TheSubsetListNamesTheFontsBlocksAndFollowsTheGrid) {
    TSymbolFonts fonts;
    TInsertSymbolForm form;
    form.SelectFontAndChar("DejaVu Sans", 65);
    TComboBox& box = form.SubsetCmbBx;
    ASSERT_GT(box.Count(), 10);
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(box.Item(0), "Basic Latin");
    EXPECT_EQ(box.Item(box.ItemIndex()), "Basic Latin");
    const int cyrillic = SubsetItem(box, "Cyrillic");
    const int greek = SubsetItem(box, "Greek and Coptic");
    ASSERT_GE(cyrillic, 0);
    ASSERT_GE(greek, 0);
    EXPECT_LT(greek, cyrillic) << "in the order of the characters";
    struct Case {
        const char* What;
        int Item;
    };
    const Case cases[] = {{"a block far below", cyrillic}, {"a block above", greek}, {"the first block", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        box.SetItemIndex(c.Item);
        box.OnChange(box);
        const Integer subset = static_cast<Integer>(box.Object(c.Item));
        const TCharMap& map = form.CharMap;
        EXPECT_EQ(map.SelectedIndex(), map.FirstIndexInSubset(subset));
        EXPECT_EQ(FindUnicodeRange(static_cast<LongWord>(map.SelectedCode())), subset);
        EXPECT_EQ(map.TopRow(), std::min(map.SelectedIndex() / map.Columns, map.TotalRows() - map.VisibleRows));
        EXPECT_EQ(form.CodeEdt.Text(), std::to_string(map.SelectedCode()));
        EXPECT_EQ(box.ItemIndex(), c.Item);
    }
    // The list follows the grid and the code edit.
    form.CharMap.Select(0x3B1);
    EXPECT_EQ(box.ItemIndex(), greek);
    form.DecRadBtn.Select();
    form.CodeEdt.SetText("1046");
    EXPECT_EQ(box.ItemIndex(), cyrillic);
    // Characters in no block come last as "Specials".
    // (DejaVu Sans has Latin Extended-C, which the table leaves out.)
    const int specials = SubsetItem(box, "Specials");
    ASSERT_EQ(specials, box.Count() - 1);
    box.SetItemIndex(specials);
    box.OnChange(box);
    EXPECT_EQ(FindUnicodeRange(static_cast<LongWord>(form.CharMap.SelectedCode())), NoUnicodeSubset);
    EXPECT_EQ(box.ItemIndex(), specials);
}

// The "Special Characters" page lists the 22 characters by name; Insert
// and a double click run the chosen row's command on the document.
TEST(InsertSymbol, TheSpecialCharactersPageRunsTheRowsCommand) {
    TSymbolFonts fonts;
    TInsertSymbolForm form;
    ASSERT_EQ(form.PageControl.PageCount(), 2);
    EXPECT_FALSE(form.SpecSymbLstBx.Visible());
    form.PageControl.SetActivePageIndex(1);
    ASSERT_TRUE(form.SpecialPageActive());
    EXPECT_TRUE(form.SpecSymbLstBx.Visible());
    EXPECT_FALSE(form.CharMap.Visible());
    EXPECT_FALSE(form.SubsetCmbBx.Visible());
    ASSERT_EQ(form.SpecSymbLstBx.Count(), SpecSymbolCount);
    EXPECT_EQ(form.SpecSymbLstBx.Item(7), "1/4 Em Space");
    EXPECT_EQ(form.SpecSymbLstBx.ItemIndex(), 0);

    TDoc doc(true);
    qrv::test::SetStoryText(doc, {"x"});
    doc.SetCaretAt(0, 1, -1, 0);
    PushCommandTargetDoc(&doc);
    form.InsertSymbol();  // the long dash, the first row
    form.SpecSymbLstBx.SetItemIndex(8);
    form.InsertSymbol();  // the copyright sign
    // A double click on the nonbreaking space's row.
    form.SetBounds(0, 0, form.Width(), form.Height());
    const int y = 4 * form.SpecSymbLstBx.ItemHeight + 3;
    InjectMouseDown(form.SpecSymbLstBx.Handle(), 0, 20, y);
    InjectMouseUp(form.SpecSymbLstBx.Handle(), 0, 20, y);
    InjectDoubleClick(form.SpecSymbLstBx.Handle(), 0, 20, y);
    ProcessQueuedMessages();
    EXPECT_EQ(form.SpecSymbLstBx.ItemIndex(), 4);
    PopCommandTargetDoc();
    TDoc expected(true);
    qrv::test::SetStoryText(expected, {"x"});
    expected.SetCaretAt(0, 1, -1, 0);
    PushCommandTargetDoc(&expected);
    for (Integer command : {3011, 3004, 3007}) GetCommandManager().Execute(command);
    PopCommandTargetDoc();
    EXPECT_EQ(qrv::test::MainParagraphs(doc), qrv::test::MainParagraphs(expected));
    EXPECT_EQ(qrv::test::MainParagraphs(doc).front().size(), 4u);
    // Back on the first page the grid shows again.
    form.PageControl.SetActivePageIndex(0);
    EXPECT_TRUE(form.CharMap.Visible());
    EXPECT_FALSE(form.SpecSymbLstBx.Visible());
}

// "Send to Clipboard" copies the character of the code edit in its font, or
// what the chosen special character's command inserts; a code the font
// lacks is reported and copies nothing.
TEST(InsertSymbol, SendToClipboardCopiesTheSymbolInItsFont) {
    TSymbolFonts fonts;
    ClearModalAnswers();
    const Integer flags = Options.Internal.Flags;
    Options.Internal.Flags &= ~HexSymbolCodesFlag;
    TInsertSymbolForm form;
    form.SelectFontAndChar("Liberation Serif", 0x3B1);
    WriteClipboardText(u"before");
    form.CopyBtn.Click();
    EXPECT_EQ(ReadClipboardText(), u"\u03B1");
    EXPECT_NE(ReadSystemClipboardData("text/rtf").find("Liberation Serif"), AnsiString::npos);

    form.CodeEdt.SetText("12");
    WriteClipboardText(u"kept");
    QueueModalAnswer(IDNO);  // no search for another font
    form.CopyBtn.Click();
    EXPECT_FALSE(HasModalAnswer()) << "the missing code is reported";
    EXPECT_EQ(ReadClipboardText(), u"kept");

    form.PageControl.SetActivePageIndex(1);
    form.SpecSymbLstBx.SetItemIndex(8);
    form.CopyBtn.Click();
    EXPECT_EQ(ReadClipboardText(), u"\u00A9") << "the copyright sign";
    Options.Internal.Flags = flags;
}

// "Add to Clip Library" saves the symbol in its font, or what a special
// character's row inserts, as a clip of the library's "Symbols" folder
// (made when missing) named after it, and makes it the recent clip; a code
// the font lacks is reported and saves nothing.
TEST(InsertSymbol, AddToClipLibrarySavesTheSymbolAsAClipNamedAfterIt) {
    TSymbolFonts fonts;
    ClearModalAnswers();
    const Integer flags = Options.Internal.Flags;
    const AnsiString folder = Options.ClipLib.Folder;
    const AnsiString recent = Options.ClipLib.RecentClip;
    Options.Internal.Flags &= ~HexSymbolCodesFlag;
    Options.ClipLib.Folder = qrv::test::SandboxFile("Clip Library");
    const AnsiString symbols = Options.ClipLib.Folder + "/Symbols/";
    TInsertSymbolForm form;
    form.SelectFontAndChar("DejaVu Sans", 0x263A);
    form.ClipBtn.Click();
    const AnsiString smiley = symbols + "DejaVu Sans (#09786).rtf";
    ASSERT_TRUE(FileExists(smiley));
    EXPECT_EQ(Options.ClipLib.RecentClip, smiley);
    TDoc clip(true);
    qrv::test::TRecordedPrompts prompts;
    ASSERT_TRUE(qrv::test::LoadFile(clip, smiley, prompts));
    EXPECT_EQ(qrv::test::MainParagraphs(clip).front(), u"\u263A");
    TCharFormat f;
    clip.GetCharFormatAtPos(0, 0, f);
    EXPECT_EQ(fonts.fonts.Entry(f[csFont]).GetName(fonts.fonts.Families()), "DejaVu Sans");

    form.CodeEdt.SetText("12");
    QueueModalAnswer(IDNO);  // no search for another font
    form.ClipBtn.Click();
    EXPECT_FALSE(HasModalAnswer()) << "the missing code is reported";
    EXPECT_EQ(Options.ClipLib.RecentClip, smiley) << "no clip for a code the font lacks";

    form.PageControl.SetActivePageIndex(1);
    form.SpecSymbLstBx.SetItemIndex(7);
    form.ClipBtn.Click();
    const AnsiString quarter = symbols + "1_4 Em Space.rtf";
    ASSERT_TRUE(FileExists(quarter));
    EXPECT_EQ(Options.ClipLib.RecentClip, quarter);
    TDoc special(true);
    ASSERT_TRUE(qrv::test::LoadFile(special, quarter, prompts));
    EXPECT_EQ(qrv::test::MainText(special), "^" + std::to_string(ccQuarterEmSpace) + "\n");

    Options.ClipLib.Folder = folder;
    Options.ClipLib.RecentClip = recent;
    Options.Internal.Flags = flags;
}

// The font list follows the installed fonts: told of a change it fills
// again, the favourite fonts first, and still shows the grid's font.
TEST(InsertSymbol, TheFontListFillsAgainWhenTheFontsChange) {
    TSymbolFonts fonts;
    {
        TInsertSymbolForm form;
        form.SelectFontAndChar("DejaVu Sans", 0x263A);
        ASSERT_GT(form.FontCmbBx.Count(), 2);
        fonts.fonts.FavouriteFonts = {"Liberation Serif"};
        BroadcastFontChange();
        EXPECT_EQ(form.FontCmbBx.Item(0), "Liberation Serif");
        ASSERT_GE(form.FontCmbBx.ItemIndex(), 0);
        EXPECT_EQ(form.FontCmbBx.Item(form.FontCmbBx.ItemIndex()), "DejaVu Sans");
        EXPECT_EQ(form.CharMap.FontName(), "DejaVu Sans");
    }
    // The window is gone: its listener with it.
    BroadcastFontChange();
}

// A symbol of the document opens the window on the map page with its font
// and character chosen and magnified; an 8-bit code of a symbol font drawn
// through a code table (or that code at 0xF000 up) is the character it
// stands for. The chooser opens on such a character the same way.
TEST(InsertSymbol, ASymbolOfTheDocumentOpensTheWindowOnItsCharacter) {
    TSymbolFonts fonts;
    TInsertSymbolForm form;
    struct Case {
        const char* Font;
        Integer Code;
        Integer Shown;
    };
    const Case cases[] = {{"Liberation Serif", 0x3B1, 0x3B1}, {"Symbol", 0xB7, 0x2022}, {"Symbol", 0xF0B7, 0x2022}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        form.PageControl.SetActivePageIndex(1);
        form.OpenOnSymbol(c.Font, c.Code);
        EXPECT_TRUE(form.Visible());
        EXPECT_FALSE(form.SpecialPageActive());
        EXPECT_EQ(form.CharMap.FontName(), c.Font);
        EXPECT_EQ(form.CharMap.SelectedCode(), c.Shown);
        EXPECT_TRUE(form.CharMap.Focused());
        EXPECT_TRUE(form.CharMap.PreviewShown());
        form.CharMap.HidePreview();
    }
    form.Hide();
    Integer opened = 0;
    OnNextModalForm([&opened](HWND wnd) {
        opened = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd))->CharMap.SelectedCode();
    });
    QueueModalAnswer(2);
    AnsiString font = "Symbol";
    EXPECT_EQ(ChooseSymbol(font, 0xF0B7, nullptr, smChooser), 0);
    EXPECT_EQ(opened, 0x2022) << "the chooser opens on the bullet";
}

// As a chooser for another dialog the window runs modally with OK and
// Cancel and no favourites, on the preset characters when given, and
// keeps no options.
TEST(InsertSymbol, TheChooserGivesTheChosenCodeAndItsFont) {
    TSymbolFonts fonts;
    ClearModalAnswers();
    const TInsertSymbolFormState saved = Options.Internal.InsertSymbol;
    struct Case {
        const char* What;
        Byte Mode;
        std::vector<Integer> Preset;
        int Answer;
        Integer Expected;
    };
    const Case cases[] = {
        {"the next character chosen", smChooser, {}, 1, 946},
        {"cancelled", smChooser, {}, 2, 0},
        {"only the preset characters", smRestrictedChooser, {65, 945, 8364}, 1, 8364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->InsertBtn.Caption(), "OK");
            EXPECT_EQ(form->CloseBtn.Caption(), "Cancel");
            EXPECT_FALSE(form->FavCharMap.Visible());
            EXPECT_EQ(form->PageControl.PageCount(), 1) << "no special characters";
            EXPECT_EQ(form->SubsetCmbBx.Visible(), c.Preset.empty()) << "preset characters have no blocks";
            EXPECT_EQ(form->FontCmbBx.Visible(), c.Mode == smChooser);
            if (!c.Preset.empty()) {
                EXPECT_EQ(form->CharMap.Characters(), c.Preset);
            }
            EXPECT_EQ(form->CharMap.SelectedCode(), 945);
            form->CharMap.SelectIndex(form->CharMap.SelectedIndex() + 1);
        });
        QueueModalAnswer(c.Answer);
        AnsiString font = "Arial";
        const std::vector<Integer>* preset = c.Preset.empty() ? nullptr : &c.Preset;
        EXPECT_EQ(ChooseSymbol(font, 945, preset, c.Mode), c.Expected);
        EXPECT_EQ(font, "Arial");
    }
    EXPECT_EQ(Options.Internal.InsertSymbol.Font, saved.Font);
    EXPECT_EQ(Options.Internal.InsertSymbol.Symbol, saved.Symbol);
}

// The program's hot keys as the window sees them, replaced for a test by a
// table of symbol keys and a Hot Key dialog that answers with a key.
struct TFakeSymbolKeys {
    TFakeSymbolKeys() : saved(HotKeyServices()) {
        THotKeyServices& keys = HotKeyServices();
        keys.FindSymbolHotKey = [this](Integer code, const AnsiString& font) {
            const auto found = table.find({font, code});
            return found == table.end() ? 0 : found->second;
        };
        keys.SetSymbolHotKey = [this](Integer code, const AnsiString& font, Integer key) {
            if (key == 0) table.erase({font, code});
            else table[{font, code}] = key;
        };
        keys.ExecuteHotKeyDialog = [this](Integer& key, const AnsiString& caption, bool chords) {
            captions.push_back(caption);
            shownKey = key;
            allowedChords = chords;
            key = answer;
            return accept;
        };
    }
    ~TFakeSymbolKeys() { HotKeyServices() = saved; }
    THotKeyServices saved;
    std::map<std::pair<AnsiString, Integer>, Integer> table;
    std::vector<AnsiString> captions;
    Integer shownKey = -1;
    bool allowedChords = false;
    Integer answer = 0;
    bool accept = true;
};

TEST(InsertSymbol, ChangeGivesTheCurrentSymbolAHotKeyThroughTheHotKeyDialog) {
    TSymbolFonts fonts;
    TFakeSymbolKeys keys;
    const Integer ctrlAltJ = MakeKeyCode(hkCtrl | hkAlt, 'J');
    TInsertSymbolForm form;
    form.SelectFontAndChar("Arial", 169);
    form.DecRadBtn.Select();
    EXPECT_EQ(form.HotKeyEdt.Text(), "(None)");
    EXPECT_TRUE(form.HotKeyBtn.Enabled());
    keys.answer = ctrlAltJ;
    form.HotKeyBtn.Click();
    EXPECT_EQ(keys.captions, std::vector<AnsiString>{"'Arial' symbol #169"});
    EXPECT_EQ(keys.shownKey, 0);
    EXPECT_TRUE(keys.allowedChords);
    EXPECT_EQ((keys.table[{"Arial", 169}]), ctrlAltJ);
    EXPECT_EQ(form.HotKeyEdt.Text(), "Ctrl+Alt+J");
    // Cancel changes nothing; OK with no key takes it away.
    keys.accept = false;
    keys.answer = 0;
    form.HotKeyBtn.Click();
    EXPECT_EQ(keys.shownKey, ctrlAltJ);
    EXPECT_EQ(form.HotKeyEdt.Text(), "Ctrl+Alt+J");
    keys.accept = true;
    form.HotKeyBtn.Click();
    EXPECT_TRUE(keys.table.empty());
    EXPECT_EQ(form.HotKeyEdt.Text(), "(None)");
    // A code the font lacks names no symbol.
    form.CodeEdt.SetText("12");
    EXPECT_EQ(form.HotKeyEdt.Text(), "");
    EXPECT_FALSE(form.HotKeyBtn.Enabled());
}

}  // namespace
