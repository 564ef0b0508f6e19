// Command hints built from the hint resource: short hints with hot key and
// category, aliases and computed hints, the extended hint with its state
// notes and the reason a command is unavailable, captions, categories; and
// the program's menus built from their readable source.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/IdTables.h"
#include "foundation/tables/MenuResources.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// The size is compared first because the subtraction is unsigned: for the text "ab" and the end
// "abc", 2 - 3 would wrap round and compare would throw out_of_range.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// No document open, none pushed: the state of a fresh program.
struct TNoDocument {
    // This initializer runs before the constructor's body, so it still sees the document that the
    // body then clears.
    TDoc* saved = GetDocDispatcher().ActiveDoc;
    TNoDocument() { GetDocDispatcher().ActiveDoc = nullptr; }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~TNoDocument() { GetDocDispatcher().ActiveDoc = saved; }
};

TEST(CommandHints, ShortHintsWithHotKeyCategoryAndAliases) {
    TCommandManager& m = GetCommandManager();
    // The key is read from the manager, not written into the table, so the test holds whatever key
    // Copy is assigned. An empty key is ruled out next, since the table would then expect "Copy
    // ()".
    const AnsiString copyKey = m.GetHotKeyText(cmCopy);
    ASSERT_FALSE(copyKey.empty());
    struct TCase {
        Integer Id;
        bool HotKey;
        bool Category;
        // Decides what an id without a hint gives. The separator is asked twice: without Quiet it
        // yields "Unknown command", with Quiet an empty string, to which neither a key nor a
        // category is appended although both are asked for.
        bool Quiet;
        std::string Expected;
    } cases[] = {
        {cmNewDocument, false, false, false, "Create a new document"},
        {cmCopy, true, false, false, "Copy (" + copyKey + ")"},
        {3510, false, true, false, "Copy all formatting (Category: Font)"},
        {1313, false, true, false, "Save document project (Category: Document Project)"},
        {4537, false, false, false, "New bookmark"},
        {cmToolbarSeparator, false, false, false, "Unknown command"},
        {cmToolbarSeparator, true, true, true, ""},
        {90107, false, false, false, "Activate document #3"},
        // The toolbars' value boxes show a hint of their own.
        {206100, false, false, true, "Zoom"},
        {209050, false, false, true, "Style"},
        {209150, false, false, true, "Outline level"},
        {212100, false, false, true, "Font"},
        {212200, false, false, true, "Font size"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(m.GetCommandHint(c.Id, c.HotKey, c.Category, c.Quiet), c.Expected);
    }
}

// The noun in these hints is looked up at the time of the call: the same option set to 4 gives
// "page", set to 11 "overlong sentence".
TEST(CommandHints, BrowseHintsFollowTheBrowseObject) {
    const Byte saved = Options.Internal.NavObjType;
    Options.Internal.NavObjType = 4;
    EXPECT_EQ(GetCommandManager().GetCommandHint(4225, false, false, false), "Previous page");
    Options.Internal.NavObjType = 11;
    EXPECT_EQ(GetCommandManager().GetCommandHint(4226, false, false, false), "Next overlong sentence");
    // Options is shared by the whole test program. The checks above are EXPECTs, so a failed one
    // still reaches this line.
    Options.Internal.NavObjType = saved;
}

TEST(CommandHints, TwinCommandsShowTheKeysOfTheirPlainCommand) {
    TCommandManager& m = GetCommandManager();
    // The first element spells out std::pair, and the list's element type is deduced from it; the
    // bare braces after it are converted to that type and could not be deduced alone.
    for (auto [twin, plain] : {std::pair{cmSetZoom, 6160}, {cmClosePrintPreview, cmPrintPreview}, {212100, 12060}}) {
        SCOPED_TRACE(twin);
        EXPECT_EQ(m.GetHotKeyText(twin), m.GetHotKeyText(plain));
    }
    // Two empty texts would also compare equal above, so this makes sure that the manager returns
    // key texts at all.
    EXPECT_FALSE(m.GetHotKeyText(cmBold).empty());
}

TEST(CommandHints, AnUnavailableCommandsExtendedHintSaysWhy) {
    TNoDocument none;
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    Integer topic = -1;
    const std::string hint = GetCommandManager().GetExtendedHint(cmCopy, topic);
    // rfind from position 0 can match at the very start only, so a result of 0 means "begins
    // with".
    EXPECT_EQ(hint.rfind("^bCopy^d", 0), 0u) << hint;
    EXPECT_NE(hint.find("     ^b^C" + GetCommandManager().GetHotKeyText(cmCopy) + "^d"), std::string::npos);
    // The reason must be the last paragraph, after the title and the key; what stands between them
    // is left open.
    EXPECT_TRUE(EndsWith(hint, "^p^pThis command is currently unavailable because there is no active document."))
        << hint;
    EXPECT_EQ(topic, 0);
}

// An extended hint's own text follows the short hint and the hot key in a
// paragraph of its own; the size box's "%" becomes the decimal separator.
TEST(CommandHints, AnExtendedHintsOwnTextFollowsTheShortHintAndTheKey) {
    TNoDocument none;
    TCommandManager& m = GetCommandManager();
    Integer topic = -1;
    const std::string bold = m.GetExtendedHint(cmBold, topic);
    // One prefix fixes the order: title, five blanks, key, paragraph break, own text. The own text
    // is compared by its opening words only, so its ending and any state notes may vary.
    EXPECT_EQ(bold.rfind("^bBold^d     ^b^C" + m.GetHotKeyText(cmBold) + "^d^p^pMakes the selected text bold", 0), 0u)
        << bold;
    EXPECT_EQ(topic, 0) << "no help topic is named";
    const std::string size = m.GetExtendedHint(212200, topic);
    // The std::string is needed: adding a char to a bare literal would move the pointer instead of
    // appending. With "." as separator the text sought is "^b10.5^d".
    EXPECT_NE(size.find(std::string("^b10") + FormatSettings.DecimalSeparator + "5^d"), std::string::npos) << size;
    EXPECT_EQ(size.find('%'), std::string::npos) << size;
}

// Every command that has a short hint also has an extended text of its own,
// shown as the second paragraph of its extended hint (under the short hint
// and the hot key), not only the commands of the default toolbars.
TEST(CommandHints, EveryCommandWithAShortHintHasItsOwnExtendedText) {
    TNoDocument none;
    TCommandManager& m = GetCommandManager();
    TResourceData shortTable, extendedTable;
    // The two tables share their second name and differ in the first. Both must be found, as the
    // loop below reads from each of them.
    ASSERT_TRUE(FindProgramResource("COMMANDHINTS", "COMMANDHINTS", shortTable));
    ASSERT_TRUE(FindProgramResource("COMMANDEXTHINTS", "COMMANDHINTS", extendedTable));
    TStringList commands;
    LoadIdTable(shortTable, commands);
    // With an empty table the loop would check nothing and the test would pass.
    ASSERT_GT(commands.Count(), 0);
    // Collects the failing ids, so that one run lists them all instead of stopping at the first.
    std::vector<Integer> without;
    for (int i = 0; i < commands.Count(); ++i) {
        // The list holds each hint as its string and the command id as the object beside it.
        const Integer id = Integer(IntFromObject(commands.GetObject(i)));
        AnsiString own;
        LookupIdString(extendedTable, Cardinal(id), own);
        Integer topic = 0;
        const std::string hint = m.GetExtendedHint(id, topic);
        const AnsiString key = m.GetHotKeyText(id);
        // The blanks and the key are left out together when a command has no key: the head is then
        // "^bTitle^d^p^p", otherwise "^bTitle^d     ^b^CKey^d^p^p".
        const std::string head =
            "^b" + commands.Strings(i) + "^d" + (key.empty() ? std::string() : "     ^b^C" + key + "^d") + "^p^p";
        // The stored text counts up to its first "#"; "Text#12" would give "Text". Without a "#",
        // find returns npos and substr keeps the whole text.
        std::string ownShown = own.substr(0, own.find('#'));
        // The font size's example shows the decimal separator in place of "%".
        if (id == 212200) std::replace(ownShown.begin(), ownShown.end(), '%', FormatSettings.DecimalSeparator);
        // The order of the tests matters. An empty own text would match any hint, so it is caught
        // first; the head is tested before compare, which would throw if the hint were shorter
        // than the head. Whatever follows the own text, such as the note about the missing
        // document, is ignored.
        if (own.empty() || hint.rfind(head, 0) != 0 || hint.compare(head.size(), ownShown.size(), ownShown) != 0)
            without.push_back(id);
    }
    EXPECT_TRUE(without.empty()) << ::testing::PrintToString(without);
}

// Save and Save All, with the Rizuda Zida as the document they act on, say
// when it is saved by itself: every "Safeguard every" minutes and on close,
// or on close only when that option is off. Other documents say nothing.
TEST(CommandHints, SavingTheRizudaZidaSaysWhenItSavesItself) {
    const Integer savedInterval = Options.LoadSave.AutoSave;
    auto bankDoc = std::make_unique<TDoc>(true);
    bankDoc->SetFlag(sfRizudaZida, true);
    TDoc& bank = *bankDoc;
    auto plain = std::make_unique<TDoc>(false);
    // The 7 in this text has to agree with the Minutes of the rows that expect it.
    const std::string everyFew = "^p^pThe Rizuda Zida is automatically saved to file every 7 minute(s) and on Quorvane close.";
    // Breaks off inside the second sentence, so the rest of the advice can be reworded freely.
    const std::string onClose = "^p^pThe Rizuda Zida is automatically saved to file on Quorvane close. If you enable";
    struct TCase {
        Integer Id;
        TDoc* Target;
        Integer Minutes;
        std::string Expected;  // empty: neither note
    } cases[] = {
        {cmSave, &bank, 7, everyFew},
        {220, &bank, 7, everyFew},
        {220, &bank, 0, onClose},
        {cmSave, plain.get(), 7, ""},
        {cmSaveAs, &bank, 7, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // Set before the hint is asked for, since the note is composed from the interval in force
        // at that moment: 7 selects the first text, 0 the second.
        Options.LoadSave.AutoSave = c.Minutes;
        // Lives for one turn of the loop, so each row's target is popped before the next is
        // pushed.
        TCommandTargetScope target(c.Target);
        Integer topic = 0;
        const std::string hint = GetCommandManager().GetExtendedHint(c.Id, topic);
        // The words sought occur in both notes, so finding either of them fails the row.
        if (c.Expected.empty()) EXPECT_EQ(hint.find("Rizuda Zida is automatically saved"), std::string::npos) << hint;
        else EXPECT_NE(hint.find(c.Expected), std::string::npos) << hint;
    }
    Options.LoadSave.AutoSave = savedInterval;
}

TEST(CommandHints, StateNotesOfFormattingCommands) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha beta"});
    doc->SetFlag(sfSectionRangesStale, true);
    TCommandTargetScope target(doc.get());
    // Starting from the undefined format leaves bold as the one attribute given a value here.
    TCharFormat bold = UndefinedCharFormat;
    bold[csBold] = 1;
    TDocRange part{};
    MakeDocRange(0, 0, 0, 2, part);
    doc->FormatFont(nullptr, &part, 0, bold);
    // The selection covers "alpha" while only "al" was made bold, which gives the mixed state that
    // the note describes.
    doc->Select(0, 0, 0, 5, slNoUIUpdate);
    Integer topic = 0;
    TCommandManager& m = GetCommandManager();
    const std::string mixed = m.GetExtendedHint(cmBold, topic);
    EXPECT_TRUE(EndsWith(mixed, "^p^pWould be applied to the current selection.^p^pThe selected text contains both "
                                "bold and non-bold fragments."))
        << mixed;
    // The mode belongs to the shared manager, so it is set for this one call and put back before
    // the result is checked. The test puts nothing on the brush; the "excluded" note relies on the
    // brush being without bold at this point.
    m.MouseMode = mmFormatBrush;
    const std::string brush = m.GetExtendedHint(cmBold, topic);
    m.MouseMode = mmEditing;
    EXPECT_NE(brush.find("Since the Format Brush mode is on, this command changes the formatting borne by the "
                         "Format Brush.^p^pThis formatting attribute is currently excluded from the Format Brush."),
              std::string::npos)
        << brush;
    // Start and end are equal, so this is a caret inside "beta". With nothing selected, the
    // paragraph command names the current paragraph as what it acts on.
    doc->Select(0, 7, 0, 7, slNoUIUpdate);
    const std::string caret = m.GetExtendedHint(9080, topic);
    EXPECT_TRUE(EndsWith(caret, "^p^pWould be applied to the current paragraph.")) << caret;
}

// The first argument picks the kind of value, and the pair carries either a name or a number.
// Sizes are in half points: 17 reads as 8.5 pt and 24 as 12 pt. AutoColor is worded by kind,
// "Auto" for the font color and "(None)" for the highlight, hence the doubled parentheses.
TEST(CommandHints, CaptionsOfComplexAndClipboardCommands) {
    TCommandManager& m = GetCommandManager();
    EXPECT_EQ(m.GetComplexCommandCaption(0, {"Arial", 0}), "Font (Arial)");
    EXPECT_EQ(m.GetComplexCommandCaption(1, {"", 17}), "Font size (8.5 pt)");
    EXPECT_EQ(m.GetComplexCommandCaption(1, {"", 24}), "Font size (12 pt)");
    EXPECT_EQ(m.GetComplexCommandCaption(2, {"", AutoColor}), "Font color (Auto)");
    EXPECT_EQ(m.GetComplexCommandCaption(3, {"", AutoColor}), "Highlight color ((None))");
    struct TCase {
        Integer Id;
        const char* Caption;
    } cases[] = {{cmClear, "&Delete"}, {cmCopy, "&Copy"}, {3381, "Paste As New Rows"}, {3382, "Paste As New Columns"},
                 {3383, "Paste Cells"}, {cmCut, "C&ut"}, {cmPaste, "&Paste"}, {3380, "&Paste"}};
    for (const TCase& c : cases) EXPECT_EQ(TCommandManager::GetClipboardCommandCaption(c.Id), c.Caption) << c.Id;
}

TEST(CommandCategories, TableAndPickLists) {
    // Valid indexes are 0 to 30. The checks below include 30, a category that exists but is empty,
    // and 31, one past the end, whose name is an empty string.
    ASSERT_EQ(CommandCategoryCount(), 31);
    EXPECT_EQ(CommandCategoryName(15), "Header &\rFooter");
    EXPECT_EQ(CommandCategoryIds(0).size(), 41u);
    EXPECT_EQ(CommandCategoryIds(1).size(), 65u);
    EXPECT_TRUE(CommandCategoryIds(30).empty());
    EXPECT_EQ(CommandCategoryName(31), "");

    TStringList list;
    // Bit n of the mask selects category n, so this asks for category 28 alone.
    GetCommandManager().AddCategoryCommands(list, 1u << 28);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(IntFromObject(list.GetObject(0)), 703);
    EXPECT_EQ(list.Strings(1), "Close Print Preview");
    // The View category holds 703 too: it is not added twice.
    GetCommandManager().AddCategoryCommands(list, (1u << 28) | (1u << 5));
    // The second call repeats category 28, whose two commands are already listed, and adds
    // category 5 less the shared 703. If category 5 held 10 commands, the count would be 2 + 10 -
    // 1 = 11.
    EXPECT_EQ(list.Count(), 2 + Integer(CommandCategoryIds(5).size()) - 1);
}

// Takes the direct children in their order, with the "&" of the access keys left in; deeper
// submenus are not entered.
std::vector<std::string> MenuCaptions(const TMenuItem& item) {
    std::vector<std::string> captions;
    for (Integer i = 0; i < item.Count(); ++i) captions.push_back(item.Item(i)->Caption);
    return captions;
}

TEST(ProgramMenus, TheMainMenuAndItsSharedSubmenus) {
    TMainMenu menu;
    LoadMenuFromResource(menu, "MAIN");
    EXPECT_EQ(MenuCaptions(menu.Items()),
              (std::vector<std::string>{"&File", "&Edit", "F&ormat", "&Insert", "&View", "&Tools", "&Help"}));
    const TMenuItem* paste = FindMenuItemByTag(menu, 3370);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->Count(), 6);
    // The search goes down into submenus: this item lies below "Recent Documents", not at the top
    // level.
    const TMenuItem* recent = FindMenuItemByTag(menu, cmRecentDocsHead);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->Caption, "?");
    EXPECT_EQ(recent->Parent()->Caption, "Recent &Documents");

    TPopupMenu table;
    LoadMenuFromResource(table, "TABLE");
    // The id just below the first one looked for next: an absent tag must give null, not a
    // neighbouring item.
    const TMenuItem* cells = FindMenuItemByTag(table, 16119);
    EXPECT_EQ(cells, nullptr);
    const TMenuItem* align = FindMenuItemByTag(table, 16120);
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->Parent()->Caption, "Cell Alignment");
    EXPECT_EQ(align->Parent()->Count(), 9);
}

TEST(ProgramMenus, EveryMenuOfTheSourceLoads) {
    const char* names[] = {"AUTOCORRECT", "BLIST", "CASE", "CBOARD", "CELLALIGN", "CLIPBRD", "CLIPPYBANKCOLLECTSDATA",
                           "DBLDWRD", "DOCBAR", "DOCMAP", "EMAIL", "ENDNOTE", "FAVORITES", "FIELD", "FINDPANEL",
                           "FMTPALEDIT", "FOOTENDNOTE", "FOOTNOTE", "HEADING", "HELP", "HLINK", "HR", "HSCRLBAR",
                           "HYPERBOX", "INDEX", "INSERTTABLEITEM", "INSFILE", "INSPIC", "INSSECTBREAK", "LNGHIST",
                           "MAIN", "MSPLTWRD", "MSPLTWRD_NOSUGG", "NEW", "NLIST", "NOSPELLCHECKER", "OPEN",
                           "PASTEOPTIONS", "PIC", "PICLAYOUT", "REDUCEPICTUREQUALITY", "RULER", "SAVEDOCAS",
                           "SECTBREAK", "SELECT", "SELINSTANCES", "SETTINGS", "SPACEBEFOREAFTER", "SPLITSETTINGS",
                           "STATBAR", "STATBAR_SPLCHCK", "STATBAR_WRITINGDATA", "SYMBOL", "TABLE", "TABLESELECT",
                           "TBAR", "TOC", "TXTFMT", "VRULER", "VSCRLBAR", "WEB"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A fresh menu for each name, so items left from the menu before cannot satisfy the count.
        TPopupMenu menu;
        EXPECT_NO_THROW(LoadMenuFromResource(menu, name));
        EXPECT_GT(menu.Items().Count(), 0);
    }
    TPopupMenu symbol;
    LoadMenuFromResource(symbol, "SYMBOL");
    // The escaped character checks that a sign outside ASCII comes through the loading intact.
    EXPECT_EQ(FindMenuItemByTag(symbol, 3006)->Caption, "Trademark (\u2122)");
}

}  // namespace
