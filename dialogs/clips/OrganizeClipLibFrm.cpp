/*
 * Shows a modal dialog for the clip library's global options: the folder path with a button that
 * opens it, and a switch for replacing clip names while typing. The constructor fills the controls
 * from Options; afterwards a click on the check box writes its flag straight back, and
 * RunClipLibOptions does not look at how the dialog was closed.
 */
#include "dialogs/clips/OrganizeClipLibFrm.h"

#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/User.h"
#include "platform/sys/ShellOpen.h"

namespace {

constexpr Integer ClipLibOptionsHelpTopic = 37200;

}  // namespace

TOrganizeClipLibForm::TOrganizeClipLibForm() : TStdDlgForm(378, 96) {
    SetCaption("Clip Library Options");
    SetHelpTopic(ClipLibOptionsHelpTopic);
    // Button 1 is the only one requested, and it exists only after CreateButtons, so its caption
    // is set last.
    Buttons->ButtonIndexes = "1";
    Buttons->CreateButtons();
    if (Buttons->Buttons[1]) Buttons->Buttons[1]->SetCaption("Close");
    PlaceDesigned(LocatLbl, *this, 10, 8, 280, 16);
    LocatLbl.SetCaption("Clip Library &Folder:");
    PlaceDesigned(LocatEdt, *this, 10, 26, 270, 21);
    LocatEdt.ReadOnly = true;
    LocatEdt.SetText(Options.ClipLib.Folder);
    // The box shows the start of a long path: the hint gives all of it.
    LocatEdt.Hint = Options.ClipLib.Folder;
    LocatLbl.FocusControl = &LocatEdt;
    PlaceDesigned(B, *this, 290, 25, 80, 23);
    B.SetCaption("&View...");
    B.OnClick = [this](TButton&) { ViewFldrBtnClick(); };
    PlaceDesigned(RplcChkBx, *this, 10, 62, 260, 18);
    RplcChkBx.SetCaption("&Replace clip names As-You-Type");
    RplcChkBx.SetChecked((Options.ClipLib.Flags & ClipLibReplaceNamesFlag) != 0);
    // Attached after the initial state is set, so filling the box cannot run the handler.
    RplcChkBx.OnClick = [this](TCheckBox&) { RplcChkBxClick(); };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TOrganizeClipLibForm::ViewFldrBtnClick() {
    // Created first so that the shell has a folder to open.
    CreateFolderPath(Options.ClipLib.Folder);
    ShellOpen(Options.ClipLib.Folder);
}

void TOrganizeClipLibForm::RplcChkBxClick() {
    if (RplcChkBx.Checked()) Options.ClipLib.Flags |= ClipLibReplaceNamesFlag;
    else Options.ClipLib.Flags &= static_cast<Byte>(~ClipLibReplaceNamesFlag);
}

void RunClipLibOptions() {
    auto form = std::make_unique<TOrganizeClipLibForm>();
    form->ShowModal();
}
