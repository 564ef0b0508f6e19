#pragma once
// The "Organize Favorites" dialog: shows where the favourites folder is and
// opens it in the desktop's file manager (where favourites are renamed,
// moved into subfolders or deleted), adds documents chosen in the Open
// Document dialog, and removes the favourites whose documents are gone.

#include "foundation/controls/EditW.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/Button.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Label.h"

class TOrgFavForm : public TFormEx {
public:
    TOrgFavForm();

    TLabel FldrLbl, NoteLbl;
    TEditW FldrEdt;
    TButton ViewBtn, AddBtn, RmvBtn, CloseBtn;
    TBevel Bevel;

    // Creates the favourites folder when missing and opens it.
    void ViewFldrBtnClick();
    // The Open Document dialog, titled "Add Documents To Favorites": each
    // chosen file becomes a favourite in the folder the user picks.
    void AddBtnClick();
    // Deletes the favourites whose targets are gone; once per opening.
    void RmvBtnClick();
};

// Shows the dialog; the favourites menu is rebuilt afterwards, since the
// folder may have been changed in the file manager.
void ShowOrganizeFavorites();
