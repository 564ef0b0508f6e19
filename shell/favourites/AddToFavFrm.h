#pragma once
// The "Add to Favorites" folder chooser: the favourites folder and its
// subfolders, indented by depth, with the folder chosen last preselected.

#include <vector>

#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/Strings.h"

class TAddToFavFrm : public TStdDlgForm {
public:
    // The folder list as ListFavoritesFolders gives it.
    explicit TAddToFavFrm(const std::vector<AnsiString>& folders);

    TLabel Lbl;
    TListBox LstBx;
};

// Runs the chooser on the folder list; on OK the chosen folder goes to
// "LastFavSubfolder" and the answer is true.
bool SelectFavoritesFolder(const std::vector<AnsiString>& folders);
// The subfolder a new favourite goes into: the favourites folder itself
// when it has no subfolders, else the one chosen in the folder chooser
// (the list sorted); false when the chooser was cancelled.
bool ChooseFavoritesSubfolder(AnsiString& subfolder);
