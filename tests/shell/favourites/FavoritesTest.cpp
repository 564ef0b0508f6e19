// Favourites: the folders a favourite can go into and how the chooser
// shows them, the shortcuts Add to Favorites writes (into the folder chosen
// last, or the favourites folder itself when it has no subfolders), the
// File > Favorites menu built from them, opening one from it, and Remove
// Obsolete.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/toolbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/tables/MenuResources.h"
#include "platform/gui/Menus.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Files.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/favourites/OrgFavForm.h"
#include "shell/favourites/Favorites.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

constexpr Integer FavoritesMarker = 1250;

std::string WriteFile(const std::string& relative, const std::string& text = "{\\rtf1 x\\par}") {
    const std::string path = SandboxFile(relative);
    CreateFolderPath(path.substr(0, path.rfind('/')));
    std::ofstream(path) << text;
    return path;
}

void MakeFolders(const std::vector<std::string>& relative) {
    for (const std::string& folder : relative) CreateFolderPath(FavoritesFolder() + "/" + folder);
}

std::vector<std::string> Captions(const TMenuItem& level) {
    std::vector<std::string> out;
    for (Integer i = 0; i < level.Count(); ++i) {
        if (level.Item(i)->Visible) out.push_back(level.Item(i)->Caption);
    }
    return out;
}

struct TFavorites : ::testing::Test {
    void SetUp() override { saved = Options.Internal.LastFavSubfolder; }
    void TearDown() override {
        Options.Internal.LastFavSubfolder = saved;
        ClearModalAnswers();
        GetDocDispatcher().CloseAll();
    }
    AnsiString saved;
};

TEST_F(TFavorites, FoldersAreListedDepthFirstShownIndentedAndTheLastOnePreselected) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Folders;
        std::vector<std::string> Rows;  // the chooser's rows for the sorted list
        const char* Last;               // "LastFavSubfolder"
        Integer Preselected;
    } cases[] = {
        {"no subfolders", {}, {"Favorites"}, "", 0},
        {"one level", {"Reports", "Letters"}, {"Favorites", "     Letters", "     Reports"}, "Reports", 2},
        {"nested",
         {"Letters/Old/1999", "Reports"},
         {"Favorites", "     Letters", "          Old", "               1999", "     Reports"},
         "Letters/Old",
         2},
        {"the last one deleted", {"Letters"}, {"Favorites", "     Letters"}, "Gone", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DeleteFolderTree(FavoritesFolder());
        MakeFolders(c.Folders);
        std::vector<AnsiString> folders = ListFavoritesFolders();
        ASSERT_FALSE(folders.empty());
        EXPECT_EQ(folders.front(), "");
        // Depth-first: every folder comes after its parent, and a parent's
        // subfolders come before the next folder of the parent's level.
        for (std::size_t i = 1; i < folders.size(); ++i) {
            const std::size_t slash = folders[i].rfind('/');
            if (slash == AnsiString::npos) continue;
            const AnsiString parent = folders[i].substr(0, slash);
            const auto at = std::find(folders.begin(), folders.begin() + i, parent);
            ASSERT_NE(at, folders.begin() + i) << folders[i];
            for (auto between = at + 1; between != folders.begin() + i; ++between)
                EXPECT_EQ(between->rfind(parent + "/", 0), 0u) << *between << " between " << parent << " and "
                                                               << folders[i];
        }
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(FavoritesFolderRows(folders), c.Rows);
        EXPECT_EQ(FavoritesFolderIndex(folders, c.Last), c.Preselected);
    }
}

TEST_F(TFavorites, AddToFavoritesWritesTheShortcutWhereTheUserChose) {
    const std::string file = WriteFile("docs/Report & plan.rtf");
    auto doc = std::make_unique<TDoc>(false);
    doc->FileName = file;
    TCommandTargetScope target(doc.get());
    TCommandManager& manager = GetCommandManager();

    // No subfolders: no question, the shortcut goes into the folder itself.
    manager.State &= ~TCommandManager::sbFavouritesChanged;
    manager.Execute(1260);
    const AnsiString root = FavoritesFolder() + "/Report & plan.rtf.desktop";
    ASSERT_TRUE(FileExists(root));
    EXPECT_EQ(GetShortcutTarget(root), file);
    EXPECT_TRUE(manager.State & TCommandManager::sbFavouritesChanged);

    // With subfolders the chooser asks; OK takes the folder chosen last.
    MakeFolders({"Letters/Old", "Work"});
    Options.Internal.LastFavSubfolder = "Letters/Old";
    QueueModalAnswer(1);
    manager.Execute(1260);
    EXPECT_TRUE(FileExists(FavoritesFolder() + "/Letters/Old/Report & plan.rtf.desktop"));
    EXPECT_FALSE(HasModalAnswer()) << "the chooser did not show";

    // The folder chosen last was deleted: the chooser offers the root.
    DeleteFolderTree(FavoritesFolder() + "/Letters");
    DeleteFile(root);
    QueueModalAnswer(1);
    manager.Execute(1260);
    EXPECT_TRUE(FileExists(root));
    EXPECT_EQ(Options.Internal.LastFavSubfolder, "");

    // Cancel adds nothing.
    DeleteFile(root);
    QueueModalAnswer(2);
    manager.Execute(1260);
    EXPECT_FALSE(FileExists(root));

    // With a project open the question decides: Yes links the project,
    // No the document, Cancel nothing (the chooser then takes the root,
    // the folder chosen last).
    CurrentDocProject = std::make_unique<TDocProject>();
    CurrentDocProject->ProjectFileName = WriteFile("docs/Book.qdpr", "*%docs/Report & plan.rtf\r\n");
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    manager.Execute(1260);
    EXPECT_TRUE(FileExists(FavoritesFolder() + "/Book.qdpr.desktop"));
    QueueModalAnswer(7);
    QueueModalAnswer(1);
    manager.Execute(1260);
    EXPECT_TRUE(FileExists(root));
    DeleteFile(root);
    QueueModalAnswer(2);
    manager.Execute(1260);
    EXPECT_FALSE(FileExists(root));
    EXPECT_FALSE(HasModalAnswer());

    // A new document has no file to link to: with the project open the
    // command still runs, and No is refused with a message.
    doc->SetFlag(sfUntitled, true);
    QueueModalAnswer(7);
    QueueModalAnswer(1);
    manager.Execute(1260);
    EXPECT_FALSE(HasModalAnswer()) << "no refusal shown";
    EXPECT_FALSE(FileExists(root));
    CurrentDocProject.reset();
    EXPECT_FALSE(manager.IsEnabled(1260));
}

TEST_F(TFavorites, TheMenuListsTheFavouritesByFolderAndOpensThem) {
    TMainMenu menu;
    LoadMenuFromResource(menu, "MAIN");
    TCommandManager& manager = GetCommandManager();
    const TMenuItem& favorites = *FindMenuItemByTag(menu, FavoritesMarker)->Parent();

    // None: the part shows no separators.
    manager.State |= TCommandManager::sbFavouritesChanged;
    manager.RebuildFavoritesMenu(menu);
    EXPECT_EQ(Captions(favorites), (std::vector<std::string>{"&Add to Favorites", "&Organize Favorites..."}));

    const std::string zeta = WriteFile("docs/zeta.rtf");
    const std::string alpha = WriteFile("docs/Alpha & Co.rtf");
    const std::string letter = WriteFile("docs/letter.rtf", "{\\rtf1 Dear friend\\par}");
    AddFavorite(zeta, "");
    AddFavorite(alpha, "");
    AddFavorite(letter, "Letters");
    MakeFolders({"Empty"});
    manager.State |= TCommandManager::sbFavouritesChanged;
    manager.RebuildFavoritesMenu(menu);
    EXPECT_FALSE(manager.State & TCommandManager::sbFavouritesChanged);
    // Folders first, then by caption without regard to case; the separator
    // after the list goes, as the menu ends there.
    EXPECT_EQ(Captions(favorites), (std::vector<std::string>{"&Add to Favorites", "&Organize Favorites...", "-",
                                                             "Empty", "Letters", "Alpha && Co.rtf", "zeta.rtf"}));
    const TMenuItem* empty = favorites.Item(4);
    ASSERT_EQ(empty->Count(), 1);
    EXPECT_EQ(empty->Item(0)->Caption, "(Empty)");
    EXPECT_FALSE(empty->Item(0)->Enabled);
    TMenuItem* letters = favorites.Item(5);
    ASSERT_EQ(Captions(*letters), (std::vector<std::string>{"letter.rtf"}));

    // A second rebuild replaces the part, it does not add to it.
    manager.State |= TCommandManager::sbFavouritesChanged;
    manager.RebuildFavoritesMenu(menu);
    EXPECT_EQ(Captions(favorites).size(), 7u);

    // The Add to Favorites button's drop-down lists them too.
    TPopupMenu dropDown;
    GetToolbarManager().FillDropDownMenu(1260, dropDown);
    EXPECT_EQ(Captions(dropDown.Items()), (std::vector<std::string>{"&Organize Favorites...", "-", "Empty",
                                                                    "Letters", "Alpha && Co.rtf", "zeta.rtf"}));

    // Choosing the favourite opens its document.
    letters = favorites.Item(5);
    letters->Item(0)->Click();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_NE(dispatcher.ActiveDoc, nullptr);
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, letter);
}

TEST_F(TFavorites, RemoveObsoleteDeletesOnlyTheShortcutsWhoseTargetsAreGone) {
    const std::string kept = WriteFile("docs/kept.rtf");
    const std::string gone = WriteFile("docs/gone.rtf");
    const AnsiString keptLink = AddFavorite(kept, "Work");
    const AnsiString goneLink = AddFavorite(gone, "");
    const AnsiString folderLink = AddFavorite(SandboxFile("docs"), "");
    MakeFolders({"Empty"});
    DeleteFile(gone);
    EXPECT_EQ(RemoveObsoleteFavorites(ListFavorites()), 1);
    EXPECT_TRUE(FileExists(keptLink));
    EXPECT_TRUE(FileExists(folderLink)) << "a link to a folder that exists stays";
    EXPECT_FALSE(FileExists(goneLink));
    EXPECT_TRUE(DirectoryExists(FavoritesFolder() + "/Empty"));
}

TEST_F(TFavorites, OrganizeFavoritesShowsTheFolderAddsDocumentsAndRemovesObsoleteOnce) {
    TOrgFavForm form;
    EXPECT_EQ(form.FldrEdt.Text(), FavoritesFolder());
    // The sandbox's folder path is longer than the box: the hint shows it.
    EXPECT_EQ(form.FldrEdt.Hint, FavoritesFolder());

    // View on a first run makes the folder, then hands it to the desktop.
    DeleteFolderTree(FavoritesFolder());
    form.ViewFldrBtnClick();
    EXPECT_TRUE(DirectoryExists(FavoritesFolder()));
    const std::vector<AnsiString> log = ReadShellLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "open " + FavoritesFolder());

    // Add Documents: two files, no subfolders, so no folder question; the
    // Open Document dialog keeps its own title, also when cancelled.
    TExOpenDialog& open = GetMainDialogs().OpenDocDlg;
    const AnsiString title = open.Title;
    const std::string one = WriteFile("docs/one.rtf");
    const std::string two = WriteFile("docs/two.rtf");
    QueueFileDialogAnswer(one + "\n" + two);
    form.AddBtnClick();
    EXPECT_TRUE(FileExists(FavoritesFolder() + "/one.rtf.desktop"));
    EXPECT_TRUE(FileExists(FavoritesFolder() + "/two.rtf.desktop"));
    EXPECT_EQ(open.Title, title);
    QueueFileDialogAnswer("");
    form.AddBtnClick();
    EXPECT_EQ(open.Title, title);

    // Remove Obsolete takes the link whose document is gone, then is spent.
    DeleteFile(two);
    GetCommandManager().State &= ~TCommandManager::sbFavouritesChanged;
    form.RmvBtnClick();
    EXPECT_TRUE(FileExists(FavoritesFolder() + "/one.rtf.desktop"));
    EXPECT_FALSE(FileExists(FavoritesFolder() + "/two.rtf.desktop"));
    EXPECT_FALSE(form.RmvBtn.Enabled());
    EXPECT_TRUE(GetCommandManager().State & TCommandManager::sbFavouritesChanged);
}

}  // namespace
