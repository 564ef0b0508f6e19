// The "Add to Favorites" folder chooser.

#include "shell/favourites/AddToFavFrm.h"

#include <algorithm>
#include <memory>

#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "shell/favourites/Favorites.h"

TAddToFavFrm::TAddToFavFrm(const std::vector<AnsiString>& folders) : TStdDlgForm(317, 241) {
    SetCaption("Add to Favorites");
    PlaceDesigned(Lbl, *this, 8, 8, 300, 13);
    Lbl.SetCaption("Choose a &folder:");
    Lbl.FocusControl = &LstBx;
    PlaceDesigned(LstBx, *this, 8, 25, 300, 173);
    for (const AnsiString& row : FavoritesFolderRows(folders)) LstBx.AddItem(row);
    // A remembered folder that no longer exists selects row 0, the favourites folder itself.
    LstBx.SetItemIndex(FavoritesFolderIndex(folders, Options.Internal.LastFavSubfolder));
    LstBx.OnDblClick = [this](TListBox& sender) { DlgButtonClick(sender); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

bool SelectFavoritesFolder(const std::vector<AnsiString>& folders) {
    auto form = std::make_unique<TAddToFavFrm>(folders);
    // Any result but 1 counts as cancelled and leaves the remembered folder as it was.
    if (form->ShowModal() != 1) return false;
    // Rows and folders run in parallel, so the row indexes the list directly. With no row selected
    // the earlier choice stands and the answer is still true.
    const int row = form->LstBx.ItemIndex();
    if (row >= 0 && row < static_cast<int>(folders.size()))
        Options.Internal.LastFavSubfolder = folders[static_cast<std::size_t>(row)];
    return true;
}

bool ChooseFavoritesSubfolder(AnsiString& subfolder) {
    std::vector<AnsiString> folders = ListFavoritesFolders();
    if (folders.size() <= 1) {
        subfolder.clear();
        return true;
    }
    // The empty path sorts first, which FavoritesFolderRows relies on when it labels row 0 with
    // the favourites folder's name.
    std::sort(folders.begin(), folders.end());
    if (!SelectFavoritesFolder(folders)) return false;
    // The choice comes back through the option, where SelectFavoritesFolder stored it.
    subfolder = Options.Internal.LastFavSubfolder;
    return true;
}
