// Menus bound to the commands: states and captions refreshed from the
// target document, free access keys, surplus separators, the recent
// documents and the window list of the main menu, and the main window's
// menu bar run with the mouse (with a screenshot of the open File menu).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/MenuBar.h"
#include "commands/ProgramMenu.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MenuResources.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Drives the process-wide command manager over menus and checks what the items then show and do.
// Most tests that need a document follow one path: a TCommandTargetScope makes the document the
// commands' target, LoadMenuFromResource fills a menu, BindMenu and then UpdateMenu join its items
// to the commands, and items are found again by Tag. The recent documents and window list tests
// call the manager's rebuild methods instead, and the last two tests work a real main window with
// injected input and messages. The dispatcher, options, clipboard and main form outlive a test, so
// what a test changes there is put back or emptied at its end.
std::vector<std::string> Captions(const TMenuItem& level, bool visibleOnly = true) {
    std::vector<std::string> out;
    for (Integer i = 0; i < level.Count(); ++i) {
        if (!visibleOnly || level.Item(i)->Visible) out.push_back(level.Item(i)->Caption);
    }
    return out;
}

// Returns an owning pointer so that the result can go straight into TMenuItem::Add, which takes
// the item over.
std::unique_ptr<TMenuItem> Item(const char* caption, Integer tag = 0, bool visible = true) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->Tag = tag;
    item->Visible = visible;
    return item;
}

TEST(CommandMenus, ItemsFollowTheTargetDocument) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha beta"});
    doc->SetFlag(sfSectionRangesStale, true);
    TCommandTargetScope target(doc.get());
    TMainMenu menu;
    LoadMenuFromResource(menu, "MAIN");
    TCommandManager& m = GetCommandManager();
    m.BindMenu(menu);
    m.UpdateMenu(menu, true);
    TMenuItem* undo = FindMenuItemByTag(menu, 3840);
    TMenuItem* save = FindMenuItemByTag(menu, cmSave);
    TMenuItem* preview = FindMenuItemByTag(menu, cmPrintPreview);
    ASSERT_TRUE(undo && save && preview);
    EXPECT_FALSE(undo->Enabled);
    // The hot key text follows a tab, so only the part before it is compared. When there is no
    // tab, find gives npos and substr keeps the whole caption.
    EXPECT_EQ(undo->Caption.substr(0, undo->Caption.find('\t')), "&Undo");
    EXPECT_FALSE(save->Enabled);
    // Here the whole caption counts. The expected key text is asked from the manager, so the test
    // holds whatever key is bound to Save.
    EXPECT_EQ(save->Caption, "&Save\t" + m.GetHotKeyText(cmSave));
    EXPECT_FALSE(preview->Checked);
    EXPECT_FALSE(FindMenuItemByTag(menu, cmRecentDocsHead)->Visible);

    doc->Select(0, 0, 0, 5, slNoUIUpdate);
    // Bold on the first five characters, "alpha", gives the document one operation to undo and
    // something to save; both Undo and Save were disabled before it.
    m.Execute(cmBold);
    doc->SetPrintPreview(true);
    // The states checked below are those of this second UpdateMenu, which has to replace the ones
    // the first call left in the same items.
    m.UpdateMenu(menu, true);
    EXPECT_TRUE(undo->Enabled);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(undo->Caption.rfind("&Undo ", 0), 0u) << undo->Caption;
    // "&Undo " fills positions 0 to 5, so a tab at 6 would mean an empty operation name; beyond 6
    // there is at least one character of it.
    EXPECT_GT(undo->Caption.find('\t'), 6u) << "the operation's name follows";
    EXPECT_TRUE(save->Enabled);
    EXPECT_TRUE(preview->Checked);

    // A click runs the command with the item's tag.
    preview->Click();
    // Print preview was switched on above, so the command toggles it off.
    EXPECT_FALSE(doc->PrintPreview);
}

TEST(CommandMenus, TheContextGroupsCaptionsNameWhatIsSelected) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha beta"});
    TCommandTargetScope target(doc.get());
    struct TCase {
        const char* Menu;
        Integer Tag;
        const char* Caption;
    };
    // The document holds plain text only, with no picture, note, list or table selected, so these
    // are the captions without any detail: the notes item counts 0 of each kind. A doubled
    // ampersand stands for a literal one, a single one marks the access key.
    const TCase cases[] = {
        {"PIC", 150200, "Pic&ture"},
        {"HR", 150201, "Horizon&tal Line"},
        {"BLIST", 150210, "Bulleted Outline &List"},
        {"NLIST", 150211, "Numbered Outline &List"},
        {"HLINK", 150222, "&Hyperlink"},
        {"FOOTNOTE", 150224, "&Footnote"},
        {"ENDNOTE", 150225, "&Endnote"},
        {"FOOTENDNOTE", 150226, "&Footnotes (0) && Endnotes (0)"},
        {"TABLE", 16150, "Delete Cells..."},
        {"FOOTNOTE", 5075, "&Go To Footnote"},
        {"FOOTNOTE", 5063, "&Delete Footnote"},
        {"ENDNOTE", 5057, "&Convert To Footnote"},
        {"FOOTENDNOTE", 5085, "Se&lect Footnote"},
        {"FIELD", 150220, "&Field"},
    };
    TCommandManager& m = GetCommandManager();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Menu);
        // A new menu for each row keeps captions set for one case from showing up in the next,
        // which matters as several rows load the same resource.
        TPopupMenu menu;
        LoadMenuFromResource(menu, c.Menu);
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        TMenuItem* head = FindMenuItemByTag(menu, c.Tag);
        // An assertion that ends the test, because head is dereferenced on the next line.
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->Caption.substr(0, head->Caption.find('\t')), c.Caption);
    }
}

// The field group's head names the fields' kind, and their count when
// there are several.
TEST(CommandMenus, TheFieldGroupsCaptionNamesTheFieldsKind) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha beta"});
    TCommandTargetScope target(doc.get());
    // These fields live on the stack and are not part of the document's text; only pointers to
    // them go into the selection list below.
    TField first(fkField, ftPAGE), second(fkField, ftPAGE);
    TField pageRef(fkField, ftPAGEREF), styleRef(fkField, ftSTYLEREF), ref(fkField, ftREF);
    // The instructions carry a switch, quotes and an ampersand to show what the caption makes of
    // them: the switch is left out, an argument already in quotes is not quoted twice, and
    // "Tom&Jerry" becomes "Tom&&Jerry" so that the menu shows the ampersand instead of taking J as
    // the access key.
    pageRef.Instruction = u"PAGEREF _Toc12 \\h";
    styleRef.Instruction = u"STYLEREF \"Heading 1\" \\n";
    ref.Instruction = u"REF Tom&Jerry";
    TCommandManager& m = GetCommandManager();
    // With one field the caption gives the kind and, if there is one, its argument. With several
    // it gives the kind of the first and the count, without an argument: PAGEREF followed by REF
    // reads "&Fields (PAGEREF) (2)".
    for (const auto& [fields, caption] : std::vector<std::pair<std::vector<TField*>, std::string>>{
             {{&first}, "&Field (PAGE)"},
             {{&first, &second}, "&Fields (PAGE) (2)"},
             {{&pageRef}, "&Field (PAGEREF - \"_Toc12\")"},
             {{&styleRef}, "&Field (STYLEREF - \"Heading 1\")"},
             {{&ref}, "&Field (REF - \"Tom&&Jerry\")"},
             {{&pageRef, &ref}, "&Fields (PAGEREF) (2)"}}) {
        SCOPED_TRACE(caption);
        // The list keeps what earlier rows added, so it is emptied first; otherwise the counts
        // would grow from row to row.
        doc->SelectionFieldLists[sflAskedType].Clear();
        for (TField* f : fields) doc->SelectionFieldLists[sflAskedType].Add(f);
        TPopupMenu menu;
        LoadMenuFromResource(menu, "FIELD");
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        TMenuItem* head = FindMenuItemByTag(menu, 150220);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->Caption.substr(0, head->Caption.find('\t')), caption);
    }
    // The document is declared before the fields and so is destroyed after them; emptying the list
    // keeps it from holding pointers to fields that are gone.
    doc->SelectionFieldLists[sflAskedType].Clear();
}

// The heading group's head counts the headings; the picture positions and
// cell alignments, pictures in the resources, are named by their place.
TEST(CommandMenus, HeadingPositionAndCellAlignmentItemsHaveTheirCaptions) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha", "beta"});
    TCommandTargetScope target(doc.get());
    TCommandManager& m = GetCommandManager();
    for (const auto& [pars, caption] :
         std::vector<std::pair<std::vector<Integer>, std::string>>{{{0}, "Heading"}, {{0, 1}, "Headings (2)"}}) {
        // The paragraph indexes are put in directly, without giving the paragraphs a heading
        // style; the caption's count comes from the length of this list, so {0, 1} reads "Headings
        // (2)".
        doc->SelectionHeadingPars = pars;
        TPopupMenu menu;
        LoadMenuFromResource(menu, "HEADING");
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        TMenuItem* head = FindMenuItemByTag(menu, 150350);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->Caption.substr(0, head->Caption.find('\t')), caption);
    }
    doc->SelectionHeadingPars.clear();
    // The two groups number their places differently. The picture ids go down the columns, so
    // 15098 after Top Left is Center Left and 15100 is Top Center; the cell ids go along the rows,
    // so 16121 after Top Left is Top Center and 16123 is Center Left.
    const std::vector<std::pair<Integer, std::string>> places = {
        {15097, "Top Left"},     {15098, "Center Left"}, {15100, "Top Center"}, {15101, "Center"},
        {15105, "Bottom Right"}, {16120, "Top Left"},    {16121, "Top Center"}, {16123, "Center Left"},
        {16124, "Center"},       {16128, "Bottom Right"}};
    std::size_t found = 0;
    for (const char* name : {"PIC", "TABLE"}) {
        TPopupMenu menu;
        LoadMenuFromResource(menu, name);
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        for (const auto& [id, caption] : places) {
            TMenuItem* item = FindMenuItemByTag(menu, id);
            // An id may belong to the other of the two menus, so a miss here is no failure in
            // itself; the total after the loops catches an id found in neither.
            if (!item) continue;
            ++found;
            EXPECT_EQ(item->Caption.substr(0, item->Caption.find('\t')), caption) << id;
        }
    }
    EXPECT_EQ(found, places.size());
}

// The spacing items add 12 points or take them away, by what the
// paragraphs have; the item for both shows only when it means one thing.
TEST(CommandMenus, TheSpacingItemsSayWhetherTheyAddOrRemove) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha"});
    TCommandTargetScope target(doc.get());
    TCommandManager& m = GetCommandManager();
    // Before and After are in twips, 20 to the point, so 240 is the 12 points that the items add
    // or remove. The last row shows that smaller spacing, 120 and 60, still counts as having none
    // to remove: all the items offer to add.
    struct TCase {
        Integer Before, After;
        const char* BeforeItem;
        const char* AfterItem;
        const char* BothItem;  // nullptr: hidden
    } cases[] = {
        {0, 0, "Add Spacing &Before", "Add Spacing &After", "Add &Spacing Before && After"},
        {240, 0, "Remove Spacing &Before", "Add Spacing &After", nullptr},
        {0, 240, "Add Spacing &Before", "Remove Spacing &After", nullptr},
        {240, 240, "Remove Spacing &Before", "Remove Spacing &After", "Remove &Spacing Before && After"},
        {120, 60, "Add Spacing &Before", "Add Spacing &After", "Add &Spacing Before && After"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Before << " " << c.After);
        // The common format is written directly instead of formatting the paragraph, and the
        // captions are worked out from these two values.
        doc->CommonParFormat[psSpaceBefore] = c.Before;
        doc->CommonParFormat[psSpaceAfter] = c.After;
        TPopupMenu menu;
        LoadMenuFromResource(menu, "SPACEBEFOREAFTER");
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        // The lambda returns a value, so it cannot use an ASSERT macro, which returns from a void
        // function. A missing item is reported by EXPECT_NE and gives an empty caption instead of
        // a null dereference.
        const auto caption = [&](Integer id) {
            const TMenuItem* item = FindMenuItemByTag(menu, id);
            EXPECT_NE(item, nullptr) << id;
            return item ? item->Caption.substr(0, item->Caption.find('\t')) : AnsiString();
        };
        EXPECT_EQ(caption(9240), c.BeforeItem);
        EXPECT_EQ(caption(9243), c.AfterItem);
        // With 240 before and 0 after, one item would have to remove on one side and add on the
        // other, so it is hidden, and its caption is then not compared.
        EXPECT_EQ(FindMenuItemByTag(menu, 9246)->Visible, c.BothItem != nullptr);
        if (c.BothItem) {
            EXPECT_EQ(caption(9246), c.BothItem);
        }
    }
}

// Some items stand out as the one a double click or Enter would run:
// highlighting instances, the default format among the new kinds.
TEST(CommandMenus, DefaultItemsAreShownBold) {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"alpha"});
    TCommandTargetScope target(doc.get());
    TCommandManager& m = GetCommandManager();
    // Gathers the tags of all default items in the menu and its submenus. Comparing the whole
    // vector proves that the expected item is bold and also that no other one is.
    const auto defaults = [&](const char* resource) {
        TPopupMenu menu;
        LoadMenuFromResource(menu, resource);
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        std::vector<Integer> ids;
        // A std::function, since the lambda has to call itself by name to go down into submenus.
        std::function<void(const TMenuItem&)> walk = [&](const TMenuItem& level) {
            for (Integer i = 0; i < level.Count(); ++i) {
                if (level.Item(i)->Default) ids.push_back(level.Item(i)->Tag);
                walk(*level.Item(i));
            }
        };
        walk(menu.Items());
        return ids;
    };
    EXPECT_EQ(defaults("SELINSTANCES"), std::vector<Integer>{5800});
    // The items for new kinds have the tag 1000 plus the format, so the expected tag follows the
    // default format in force.
    EXPECT_EQ(defaults("NEW"), std::vector<Integer>{1000 + DefaultNewDocFormat()});
}

// A 2x2 table before a paragraph "after", made as the table command makes
// it, as the target document.
std::unique_ptr<TDoc> EffectivePasteTableDoc() {
    auto doc = std::make_unique<TDoc>(false);
    SetStoryText(*doc, {"after"});
    // The caret goes to the start of "after", so the table is inserted before that paragraph and
    // begins at paragraph 0, where the test looks for its rows.
    doc->Select(0, 0, 0, 0, slNoUIUpdate);
    Integer rows = 2, columns = 2;
    // The operation gets its arguments as addresses, so rows and columns must stay alive during
    // the call.
    doc->PerformOperation(otInsertTable, {&rows, &columns, nullptr});
    doc->ClearUndo();
    return doc;
}

// Paste stands for the table mode the copied cells take at the caret: the
// Edit menu's Paste is named after it, the Paste Options item of that mode
// is the bold one, and Paste pastes as that item does.
TEST(CommandMenus, ThePasteItemIsNamedAfterAndRunsTheTablePasteItStandsFor) {
    // The caret places in the 2x2 table: the first cell of either row, the end mark of the first
    // row, or the paragraph behind the table.
    enum TPlace { FirstRowCell, SecondRowCell, FirstRowEnd, AfterTable };
    struct TCase {
        const char* Name;
        int Kind;  // the copied table selection's kind, -1 none
        TPlace Place;
        // The command Paste should stand for: one of the table modes, or cmPaste itself when no
        // mode applies.
        Integer Effective;
        const char* Caption;
    } cases[] = {
        {"cells over the cells", TDoc::tskCells, SecondRowCell, 3383, "Paste Cells"},
        {"columns at the first row", TDoc::tskColumns, FirstRowCell, 3382, "Paste As New Columns"},
        {"columns below the first row", TDoc::tskColumns, SecondRowCell, 3383, "Paste Cells"},
        {"rows before the caret's row", TDoc::tskRows, SecondRowCell, 3381, "Paste As New Rows"},
        {"a table at a row end", TDoc::tskTable, FirstRowEnd, 3383, "Paste Cells"},
        {"a table from another program", -1, FirstRowCell, cmPaste, "&Paste"},
        {"cells outside a table", TDoc::tskCells, AfterTable, cmPaste, "&Paste"},
    };
    TCommandManager& m = GetCommandManager();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The clipboard text is the same 2x2 table, X Y over Z W, in every case; only the
        // selection kind beside it and the caret's place vary, so these two alone decide the
        // outcome.
        TClipboardEntries entries{{MimeRtf, "{\\rtf1\\ansi \\trowd\\cellx1000\\cellx2000\\pard\\intbl X\\cell Y\\cell "
                                            "\\row \\trowd\\cellx1000\\cellx2000\\pard\\intbl Z\\cell W\\cell \\row \\pard\\par}"}};
        // The kind travels as a single byte. For -1 the entry is left out, as when another program
        // had copied the table.
        if (c.Kind >= 0) entries.push_back({"application/x-qrv-table-selection-type", AnsiString(1, char(c.Kind))});
        WriteSystemClipboard(entries);
        // Used for both documents of a case, so that they are pasted into at the same place. The
        // ASSERT inside leaves only the lambda, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const auto placeCaret = [&](TDoc& doc) {
            const std::vector<TTableRowSpan> rows = GetTableRowSpans(doc, 0);
            ASSERT_EQ(rows.size(), 2u);
            // EndPar is the paragraph that ends a row, so the one after the last row's EndPar is
            // "after", the first paragraph outside the table.
            const Integer par = c.Place == FirstRowCell    ? rows[0].Cells[0].First
                                : c.Place == SecondRowCell ? rows[1].Cells[0].First
                                : c.Place == FirstRowEnd   ? rows[0].EndPar
                                                           : rows[1].EndPar + 1;
            doc.Select(par, 0, par, 0, slNoUIUpdate);
            doc.SetCaretAt(par, 0, -1, 0);
        };
        std::unique_ptr<TDoc> doc = EffectivePasteTableDoc();
        ASSERT_NO_FATAL_FAILURE(placeCaret(*doc));
        TCommandTargetScope target(doc.get());
        EXPECT_EQ(m.GetEffectivePasteCommand(), c.Effective);
        TPopupMenu menu;
        LoadMenuFromResource(menu, "CLIPBRD");
        m.BindMenu(menu);
        m.UpdateMenu(menu, false);
        const TMenuItem* paste = FindMenuItemByTag(menu, cmPaste);
        ASSERT_NE(paste, nullptr);
        EXPECT_EQ(paste->Caption.substr(0, paste->Caption.find('\t')), c.Caption);
        for (Integer id = 3381; id <= 3384; ++id) {
            const TMenuItem* option = FindMenuItemByTag(menu, id);
            ASSERT_NE(option, nullptr) << id;
            // Checks all four modes, so the bold mark must be on the mode in effect and absent
            // from the others.
            EXPECT_EQ(option->Default, id == c.Effective) << id;
        }
        m.Execute(cmPaste);
        // The same paste through the mode's own command.
        std::unique_ptr<TDoc> byMode = EffectivePasteTableDoc();
        ASSERT_NO_FATAL_FAILURE(placeCaret(*byMode));
        {
            // The inner scope makes the second document the target just for this command; the
            // block ends it before the comparison.
            TCommandTargetScope modeTarget(byMode.get());
            m.Execute(c.Effective);
        }
        // Without this check two pastes that both did nothing would compare equal below. A fresh
        // table document serves as the state before pasting.
        EXPECT_NE(AllCodesOf(*doc), AllCodesOf(*EffectivePasteTableDoc())) << "Paste pasted nothing";
        EXPECT_EQ(AllCodesOf(*doc), AllCodesOf(*byMode));
    }
    // The clipboard is shared beyond this test, so the copied table is not left in it for later
    // ones.
    WriteSystemClipboard({});
}

TEST(CommandMenus, ClashingAccessKeysGetTheNextFreeLetter) {
    // A clash is settled in favour of the earlier item, and the later one moves its mark to the
    // next free letter. With "&Save", "&Sort", "&Search" S is taken, so Sort gets O and Search
    // gets E. "Tom && Jerry" keeps its literal ampersand, and "Window", which asks for no key, is
    // given none.
    struct TCase {
        std::vector<const char*> In;
        std::vector<std::string> Out;
    } cases[] = {
        {{"&File", "&Edit", "&Format"}, {"&File", "&Edit", "F&ormat"}},
        {{"&File", "&Find"}, {"&File", "F&ind"}},
        {{"&Save", "&Sort", "&Search"}, {"&Save", "S&ort", "S&earch"}},
        {{"&Tools", "&Tom && Jerry"}, {"&Tools", "T&om && Jerry"}},
        {{"&Help", "Window"}, {"&Help", "Window"}},
    };
    for (const TCase& c : cases) {
        TMenuItem top;
        for (const char* caption : c.In) top.Add(Item(caption));
        AssignMenuAccelerators(top);
        EXPECT_EQ(Captions(top), c.Out) << c.In.back();
    }
}

TEST(CommandMenus, SurplusSeparatorsGo) {
    // The level holds each kind of surplus: separators at the top with a hidden item between them,
    // two in a row, and one at the end with only a hidden item below. Hidden items thus do not
    // count as something to separate.
    TMenuItem level;
    level.Add(Item("-"));
    level.Add(Item("", cmRecentDocsHead, false));
    level.Add(Item("-"));
    level.Add(Item("Open", 120));
    level.Add(Item("-"));
    level.Add(Item("-"));
    level.Add(Item("Exit", 360));
    level.Add(Item("-"));
    level.Add(Item("", 90300, false));
    RemoveSurplusSeparators(level);
    // Hidden items are listed too. This shows that the surplus separators are removed and not
    // merely hidden, and that the hidden items stay; other tests find the menu parts to rebuild by
    // the same two tags.
    EXPECT_EQ(Captions(level, false), (std::vector<std::string>{"", "Open", "-", "Exit", ""}));
}

// Gives the menu tests an empty recent list, room for ten names and no window client, whatever ran
// before. TearDown also runs after a failed assertion, so documents left open and changed options
// do not reach the next test.
struct TMenuFixture : ::testing::Test {
    void SetUp() override {
        savedFlags = Options.General.Flags;
        savedKeep = Options.General.DocsToKeep;
        Options.General.Flags |= 8;  // full paths in lists
        Options.General.DocsToKeep = 10;
        GetDocDispatcher().RecentDocuments().Names.clear();
        GetDocDispatcher().WindowClient = nullptr;
    }
    void TearDown() override {
        GetDocDispatcher().CloseAll();
        GetDocDispatcher().RecentDocuments().Names.clear();
        Options.General.Flags = savedFlags;
        Options.General.DocsToKeep = savedKeep;
    }
    Byte savedFlags = 0;
    Integer savedKeep = 0;
};

TEST_F(TMenuFixture, RecentDocumentsAreListedShortenedAndEscaped) {
    TMainMenu menu;
    LoadMenuFromResource(menu, "MAIN");
    TCommandManager& m = GetCommandManager();
    const std::string longPath =
        "/home/user/Documents/Projects/2026/Quarterly reports/Drafts/Final versions/Report for the board.rtf";
    // The names are set directly, not through AddRecentDocument, so the flag that tells the
    // manager of the change has to be set by hand.
    GetDocDispatcher().RecentDocuments().Names = {longPath, "/tmp/Tom & Jerry.rtf"};
    m.State |= TCommandManager::sbRecentChanged;
    m.RebuildRecentDocsMenu(menu);
    EXPECT_FALSE(m.State & TCommandManager::sbRecentChanged);
    // The head is a hidden item that marks where the list goes; its parent is the submenu holding
    // both the list and the fixed backup items.
    const TMenuItem& recent = *FindMenuItemByTag(menu, cmRecentDocsHead)->Parent();
    const std::vector<std::string> shown = Captions(recent);
    // Two documents, a separator, the two Remove items, another separator and the two backup items
    // make eight.
    ASSERT_EQ(shown.size(), 8u);
    // The separator before the list has only the hidden marker above it.
    EXPECT_NE(shown[0].find("..."), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].rfind("/home", 0), 0u) << "shortened in the middle: " << shown[0];
    EXPECT_NE(shown[0].find("board.rtf"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1], "/tmp/Tom && Jerry.rtf");
    EXPECT_EQ((std::vector<std::string>(shown.begin() + 2, shown.begin() + 5)),
              (std::vector<std::string>{"-", "Remove Obsolete", "Remove All"}));
    EXPECT_EQ(shown.back(), "&Backup Options...");

    // Remove All empties the list; the part goes with its separators.
    FindMenuItemByTag(menu, cmRemoveAllRecent)->Click();
    EXPECT_TRUE(GetDocDispatcher().RecentDocuments().Names.empty());
    // State is not touched by hand this time: the click on Remove All has to be enough for the
    // rebuild to drop the old entries.
    m.RebuildRecentDocsMenu(menu);
    EXPECT_EQ(Captions(recent), (std::vector<std::string>{"&View Backups...", "&Backup Options..."}));
}

TEST_F(TMenuFixture, TheWindowListNumbersNineDocumentsAndOffersTheRest) {
    TMainMenu menu;
    LoadMenuFromResource(menu, "MAIN");
    TDocDispatcher& d = GetDocDispatcher();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(d.NewDocument());
        // NewDocument leaves the new document active, so the name goes to the one just made; the
        // loop gives Doc1.rtf to Doc12.rtf.
        d.ActiveDoc->FileName = "Doc" + std::to_string(i + 1) + ".rtf";
    }
    // Index 10 is Doc11.rtf, beyond the nine numbered entries, so the check mark must fall on the
    // item that offers the rest, 90100, and on no number.
    d.ActiveDoc = d.Docs[10];
    TCommandManager& m = GetCommandManager();
    m.State |= TCommandManager::sbDocumentsChanged;
    m.RebuildWindowListMenu(menu);
    const TMenuItem& view = *FindMenuItemByTag(menu, 90300)->Parent();
    std::vector<Integer> tags;
    for (Integer i = 0; i < view.Count(); ++i) {
        const TMenuItem& item = *view.Item(i);
        // Keeps the nine numbered entries, 90105 to 90113, and the item for the rest, and passes
        // over whatever else the menu holds. The tags are taken in menu order, so 90100 has to
        // come last although its number is the lowest.
        if (item.Visible && ((item.Tag >= 90105 && item.Tag <= 90113) || item.Tag == 90100)) tags.push_back(item.Tag);
    }
    EXPECT_EQ(tags, (std::vector<Integer>{90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113, 90100}));
    EXPECT_EQ(FindMenuItemByTag(menu, 90105)->Caption, "&1 Doc1.rtf");
    EXPECT_TRUE(FindMenuItemByTag(menu, 90100)->Checked);
    EXPECT_FALSE(FindMenuItemByTag(menu, 90105)->Checked);
}

// Handles the posted input.
void PumpMessages() {
    // The peek takes a message off the queue and does not wait for one, so the loop ends as soon
    // as the queue is empty, including messages posted by the handlers meanwhile.
    MSG msg;
    while (PeekMessageA(msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(msg);
}

std::string ArtefactPath(const std::string& name) {
    std::array<char, 4096> exe{};
    // readlink adds no terminating zero, so the path is built from the length it returns; a
    // failure returns -1 and is treated as an empty path.
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    // The folder lies beside the test program: /build/tests/run gives /build/tests/artefacts. The
    // result of mkdir is not looked at, since the folder is there already after the first run.
    const std::string folder = path.substr(0, path.find_last_of('/')) + "/artefacts";
    ::mkdir(folder.c_str(), 0755);
    return folder + "/" + name;
}

TEST_F(TMenuFixture, TheMainWindowsMenuBarOpensMenusAndRunsCommands) {
    TMainForm main;
    // The program keeps a pointer to this local form, so it must be reset before the form goes out
    // of scope.
    SetMainForm(&main);
    main.SetBounds(0, 0, 800, 560);
    main.Show();
    main.ArrangeControls();
    ASSERT_NE(ProgramMenuOf(&main), nullptr);
    TDocDispatcher& d = GetDocDispatcher();
    d.WindowClient = main.Client();
    ASSERT_TRUE(d.NewDocument());
    TDoc* doc = d.ActiveDoc;
    SetStoryText(*doc, {"Some text"});
    // The most recently added document comes first, so Short.rtf, added second, is expected at the
    // top of the submenu.
    d.AddRecentDocument("/home/user/Documents/Projects/2026/Quarterly reports/Drafts/Report for the board.rtf");
    d.AddRecentDocument("/home/user/Letters/Short.rtf");
    main.UpdateUI();

    TMenuBar& bar = ProgramMenuOf(&main)->Bar();
    EXPECT_GT(bar.BarHeight(), 10);
    const RECT file = bar.CaptionRect(0);
    InjectMouseDown(bar.Handle(), 0, file.left + 5, file.top + 5);
    InjectMouseUp(bar.Handle(), 0, file.left + 5, file.top + 5);
    PumpMessages();
    ASSERT_EQ(bar.OpenMenuIndex(), 0);
    ASSERT_EQ(bar.DropDowns().size(), 1u);

    // Over "Recent Documents" its submenu opens beside it.
    const TMenuDropDown& list = *bar.DropDowns()[0];
    Integer recent = -1;
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        if (list.Items()[i]->Caption == "Recent &Documents") recent = Integer(i);
    }
    ASSERT_GE(recent, 0);
    const RECT item = list.ItemRect(std::size_t(recent));
    // The mouse is injected into the bar even while it is over a list, so the middle of the item
    // is converted from the list's coordinates to the screen's and then to the bar's.
    const POINT at = bar.ScreenToClient(list.ClientToScreen(POINT{item.left + 10, (item.top + item.bottom) / 2}));
    InjectMouseMove(bar.Handle(), at.x, at.y);
    PumpMessages();
    ASSERT_EQ(bar.DropDowns().size(), 2u);
    const std::vector<TMenuItem*>& entries = bar.DropDowns()[1]->Items();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0]->Caption, "/home/user/Letters/Short.rtf");
    EXPECT_NE(entries[1]->Caption.find("..."), std::string::npos) << entries[1]->Caption;
    const std::string shot = ArtefactPath("main-window-file-menu.png");
    EXPECT_TRUE(DumpWindowTreeToPng(main.Handle(), shot)) << shot;

    // Esc closes the submenu, then the menu; a click on "Print Preview"
    // runs the command.
    TMessage esc{WM_KEYDOWN, VK_ESCAPE, 0, 0};
    // The key message goes straight to the bar's window procedure, so the test does not depend on
    // which window has the focus.
    bar.WndProc(esc);
    PumpMessages();
    EXPECT_EQ(bar.DropDowns().size(), 1u);
    bar.WndProc(esc);
    PumpMessages();
    EXPECT_EQ(bar.OpenMenuIndex(), -1);
    InjectMouseDown(bar.Handle(), 0, file.left + 5, file.top + 5);
    InjectMouseUp(bar.Handle(), 0, file.left + 5, file.top + 5);
    PumpMessages();
    ASSERT_EQ(bar.DropDowns().size(), 1u);
    // Reopening the menu is a new opening after Esc closed the first, so the list is fetched
    // afresh and the earlier reference is not used again.
    const TMenuDropDown& again = *bar.DropDowns()[0];
    Integer previewIndex = -1;
    for (std::size_t i = 0; i < again.Items().size(); ++i) {
        if (again.Items()[i]->Tag == cmPrintPreview) previewIndex = Integer(i);
    }
    ASSERT_GE(previewIndex, 0);
    const RECT previewRect = again.ItemRect(std::size_t(previewIndex));
    const POINT p =
        bar.ScreenToClient(again.ClientToScreen(POINT{previewRect.left + 10, (previewRect.top + previewRect.bottom) / 2}));
    InjectMouseMove(bar.Handle(), p.x, p.y);
    PumpMessages();
    InjectMouseDown(bar.Handle(), 0, p.x, p.y);
    InjectMouseUp(bar.Handle(), 0, p.x, p.y);
    PumpMessages();
    EXPECT_EQ(bar.OpenMenuIndex(), -1);
    EXPECT_TRUE(doc->PrintPreview);

    // The fixture's TearDown comes too late for this: it runs after the test body, when the main
    // form is already destroyed. The documents are closed while their client window exists, and
    // only then are the pointers to the client and the form dropped.
    d.CloseAll();
    d.WindowClient = nullptr;
    SetMainForm(nullptr);
}

// Menus entered with Alt underline the access keys in the bar and in the
// open list; menus opened with the mouse do not, nor does the bar once
// the menus are left.
TEST_F(TMenuFixture, MenusEnteredWithAltUnderlineTheirAccessKeys) {
    TMainForm main;
    SetMainForm(&main);
    main.SetBounds(0, 0, 800, 560);
    main.Show();
    main.ArrangeControls();
    ASSERT_NE(ProgramMenuOf(&main), nullptr);
    TMenuBar& bar = ProgramMenuOf(&main)->Bar();
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
    // The pixels of the window in the text colour itself (the letters are
    // smoothed; an underline is not), from the rows of the rectangle.
    const auto solidTextPixels = [&](HWND wnd, RECT r) {
        // Works on a picture of the window: it is dumped to a PNG in the sandbox, read back and
        // decoded, and the pixels that match the colour exactly are counted.
        const std::string shot = qrv::test::SandboxFile("menu.png");
        EXPECT_TRUE(DumpWindowToPng(wnd, shot));
        const std::string bytes = qrv::test::ReadWholeFile(shot);
        TBitmap picture;
        EXPECT_TRUE(DecodePngToBitmap(bytes.data(), bytes.size(), picture));
        Integer n = 0;
        // The rectangle is clipped to the picture, so one that reaches past the window does not
        // read outside the bitmap's rows.
        for (int y = std::max(0, int(r.top)); y < std::min(picture.Height(), int(r.bottom)); ++y) {
            // A pixel takes four bytes, with blue first, then green and red, so the indexes run
            // backwards to suit RGB.
            const auto* row = static_cast<const Byte*>(picture.ScanLine(y));
            for (int x = std::max(0, int(r.left)); x < std::min(picture.Width(), int(r.right)); ++x)
                n += RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]) == text ? 1 : 0;
        }
        return n;
    };
    // The second caption is measured because the first one belongs to the opened menu and may be
    // drawn highlighted, in other colours.
    const RECT edit = bar.CaptionRect(1);
    // The list's items below the first (the keyboard highlights the first).
    const auto listPixels = [&] {
        TMenuDropDown& list = *bar.DropDowns()[0];
        RECT below = list.ClientRect();
        below.top = list.ItemRect(1).top;
        return solidTextPixels(list.Handle(), below);
    };

    const RECT file = bar.CaptionRect(0);
    InjectMouseDown(bar.Handle(), 0, file.left + 5, file.top + 5);
    InjectMouseUp(bar.Handle(), 0, file.left + 5, file.top + 5);
    PumpMessages();
    ASSERT_EQ(bar.DropDowns().size(), 1u);
    EXPECT_FALSE(bar.ShowsAccessKeys());
    // The counts with the menu opened by mouse are the base. Letters may hold some solid pixels of
    // their own, so underlines are recognised by the increase over these numbers, not by an
    // absolute count.
    const Integer mouseBar = solidTextPixels(bar.Handle(), edit);
    const Integer mouseList = listPixels();
    bar.CloseMenus();
    PumpMessages();

    // Alt alone: the bar shows its keys; Alt+F opens the list with them.
    SendMessage(main.Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    PumpMessages();
    EXPECT_TRUE(bar.ShowsAccessKeys());
    // More than two extra pixels are asked for, as an underline adds a whole run of solid ones.
    EXPECT_GT(solidTextPixels(bar.Handle(), edit), mouseBar + 2);
    // The same message again leaves the menus, and the bar must return to exactly the base count.
    SendMessage(main.Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    PumpMessages();
    EXPECT_FALSE(bar.ShowsAccessKeys());
    EXPECT_EQ(solidTextPixels(bar.Handle(), edit), mouseBar);
    // With a character the message stands for Alt and that letter, so F opens the File list at
    // once and its items carry the underlines too.
    SendMessage(main.Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
    PumpMessages();
    ASSERT_EQ(bar.DropDowns().size(), 1u);
    EXPECT_TRUE(bar.ShowsAccessKeys());
    EXPECT_GT(listPixels(), mouseList + 2);
    bar.CloseMenus();
    PumpMessages();
    EXPECT_FALSE(bar.ShowsAccessKeys());
    // Reset while the form still exists, as the program would otherwise keep a pointer to a
    // destroyed local.
    SetMainForm(nullptr);
}

}  // namespace
