// The "Quorvane System Folders" question.

#include "shell/settings/ChangeSysFolderForm.h"

#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Asks what becomes of the files of a system folder that is about to move and hands back the
// answer; it touches no files itself. The constructor lays out the three choices and the overwrite
// box, and a click on a choice runs ActionChanged, which enables the box for copy and move only.
// Action reads the answer from the radio buttons whenever it is needed, so no second copy of it is
// kept.
TChangeSysFolderFrm::TChangeSysFolderFrm() : TStdDlgForm(420, 220) {
    SetCaption("Quorvane System Folders");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(Lbl, 12, 10, 396, 80);
    Lbl.SetCaption("You are changing the location of one of the system folders of Quorvane.\r\rFiles present in the "
                   "current Quorvane system folder can be either ignored, copied, or moved to the new folder. Please "
                   "specify which action should be taken:");
    int y = 96;
    for (auto [button, caption] : {std::pair{&IgnoreRdBtn, "&Ignore files from the current folder"},
                                   std::pair{&CopyRdBtn, "&Copy files to the new folder"},
                                   std::pair{&MoveRdBtn, "&Move files to the new folder"}}) {
        place(*button, 24, y, 360, 18);
        button->SetCaption(caption);
        button->OnClick = [this](TCheckBox&) { ActionChanged(); };
        y += 22;
    }
    // Set before ActionChanged runs below, so the dialog opens on ignore with the overwrite box
    // disabled.
    IgnoreRdBtn.SetChecked(true);
    place(OverwriteChkBx, 24, y + 6, 360, 18);
    OverwriteChkBx.SetCaption("Over&write files in the new folder (if any)");
    ActionChanged();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

int TChangeSysFolderFrm::Action() const {
    return MoveRdBtn.Checked() ? faMove : CopyRdBtn.Checked() ? faCopy : faIgnore;
}

void TChangeSysFolderFrm::ActionChanged() { OverwriteChkBx.SetEnabled(Action() != faIgnore); }

bool ExecuteChangeSysFolderDialog(int& action, bool& overwrite) {
    auto form = std::make_unique<TChangeSysFolderFrm>();
    // Any result but OK leaves both of the caller's variables as they were.
    if (form->ShowModal() != 1) return false;
    action = form->Action();
    // Read even when the box is disabled, so overwrite has a meaning only with faCopy or faMove.
    overwrite = form->OverwriteChkBx.Checked();
    return true;
}
