// The "Organize Favorites" dialog.

#include "shell/favourites/OrgFavForm.h"

#include <memory>

#include "dialogs/CommandRunner.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/ShellOpen.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "shell/favourites/AddToFavFrm.h"
#include "shell/favourites/Favorites.h"

namespace {

// Builds and runs the modal dialog that manages the folder of favourite links. The constructor
// lays out the controls and binds the buttons to their click methods; Close ends the modal loop by
// setting ModalResult to 1. Changes are announced through this function, which sets the
// sbFavouritesChanged bit in the command runner's State and asks the main window, if there is one,
// for a UI update. Removing obsolete links announces at once, and ShowOrganizeFavorites does so
// again once the dialog has closed.
void FavoritesChanged() {
    CommandRunner().State |= TCommandRunner::sbFavouritesChanged;
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

}  // namespace

TOrgFavForm::TOrgFavForm() {
    SetCaption("Organize Favorites");
    ReadState(379, 113);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(FldrLbl, 10, 13, 84, 13);
    FldrLbl.SetCaption("Favorites &folder:");
    FldrLbl.FocusControl = &FldrEdt;
    place(FldrEdt, 95, 10, 210, 21);
    FldrEdt.ReadOnly = true;
    FldrEdt.SetText(FavoritesFolder());
    SetHintIfTextTruncated(FldrEdt);
    place(ViewBtn, 309, 10, 61, 21);
    ViewBtn.SetCaption("&View...");
    ViewBtn.OnClick = [this](TButton&) { ViewFldrBtnClick(); };
    place(NoteLbl, 11, 38, 362, 26);
    NoteLbl.SetCaption("Note: the Quorvane Favorites folder does not contain actual documents but only links to "
                       "your favorite documents.");
    place(Bevel, 10, 72, 359, 2);
    place(AddBtn, 10, 83, 110, 22);
    AddBtn.SetCaption("&Add Documents...");
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    place(RmvBtn, 125, 83, 110, 22);
    RmvBtn.SetCaption("&Remove Obsolete");
    RmvBtn.OnClick = [this](TButton&) { RmvBtnClick(); };
    place(CloseBtn, 295, 83, 75, 22);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    CloseBtn.OnClick = [this](TButton&) { ModalResult = 1; };
    SetHelpTopic(2700);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TOrgFavForm::ViewFldrBtnClick() {
    CreateFolderPath(FavoritesFolder());
    ShellOpen(FavoritesFolder());
}

void TOrgFavForm::AddBtnClick() {
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    // The dialog object comes from GetMainDialogs and is not owned here, so its title is kept and
    // put back at the end, also when the user cancels.
    const AnsiString title = dialog.Title;
    dialog.Title = "Add Documents To Favorites";
    dialog.FileName.clear();
    AnsiString subfolder;
    // The subfolder is asked for once, after the files were accepted, and applies to the whole
    // selection; cancelling either step adds nothing.
    if (dialog.Execute() && ChooseFavoritesSubfolder(subfolder)) {
        const std::vector<AnsiString> files = dialog.Files;
        for (const AnsiString& file : files) {
            const TAddToFavorites_Options data{file, subfolder};
            CommandRunner().ExecuteWithData(cmAddFavoriteValue, &data);
        }
    }
    dialog.Title = title;
}

void TOrgFavForm::RmvBtnClick() {
    RemoveObsoleteFavorites(ListFavorites());
    FavoritesChanged();
    // ShowOrganizeFavorites creates a new form for each showing, so the button starts out enabled
    // again next time.
    RmvBtn.SetEnabled(false);
}

void ShowOrganizeFavorites() {
    auto form = std::make_unique<TOrgFavForm>();
    form->ShowModal();
    FavoritesChanged();
}
