// The Paste Special dialog.

#include "dialogs/fields/PasteSpecial.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The setting's value before any format was chosen: RTF is preselected.
constexpr Integer kNoFormatChosen = static_cast<Integer>(0x80000000u);

}  // namespace

const std::vector<TPasteSpecialForm::TPasteFormat>& TPasteSpecialForm::Table() {
    static const std::vector<TPasteFormat> table = {{"Plain Text", cfText},       {"Plain UNICODE Text", cfUnicodeText},
                                                    {"Rich Text Format", cfRtf}, {"Metafile", cfEnhMetafile},
                                                    {"Bitmap", cfBitmap},        {"Files", cfFiles}};
    return table;
}

TPasteSpecialForm::TPasteSpecialForm(const std::vector<Integer>& offered, Integer remembered, bool pasteable)
    : TStdDlgForm(260, 170) {
    SetCaption("Paste Special");
    FmtLbl.SetParent(this);
    FmtLbl.SetBounds(ScaleDesign(10), ScaleDesign(8), ScaleDesign(240), ScaleDesign(16));
    FmtLbl.SetCaption("Paste contents of clipboard &as:");
    FmtLstBx.SetParent(this);
    FmtLstBx.SetBounds(ScaleDesign(10), ScaleDesign(26), ScaleDesign(240), ScaleDesign(100));
    if (remembered == kNoFormatChosen) remembered = cfRtf;
    int chosen = 0;
    for (const TPasteFormat& f : Table()) {
        if (std::find(offered.begin(), offered.end(), f.Format) == offered.end()) continue;
        if (f.Format == remembered) chosen = FmtLstBx.Count();
        FmtLstBx.AddItem(f.Name, f.Format);
    }
    if (FmtLstBx.Count() > 0) FmtLstBx.SetItemIndex(chosen);
    // Without a format to return OK stays off; a double click on a format
    // is OK.
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetEnabled(pasteable && FmtLstBx.Count() > 0);
    FmtLstBx.OnDblClick = [this](TListBox& sender) {
        if (Buttons->Buttons[0] && Buttons->Buttons[0]->Enabled()) DlgButtonClick(sender);
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

Integer TPasteSpecialForm::Chosen() const {
    const int row = FmtLstBx.ItemIndex();
    return row >= 0 ? static_cast<Integer>(FmtLstBx.Object(row)) : -1;
}

bool ExecutePasteSpecialDialog(Integer& format) {
    TClipboardManager& clipboard = GetClipboardManager();
    std::vector<Integer> offered;
    bool pasteable = false;
    // A clipboard that cannot be opened offers nothing.
    if (clipboard.Open()) {
        for (const TPasteSpecialForm::TPasteFormat& f : TPasteSpecialForm::Table())
            if (clipboard.HasFormat(f.Format)) offered.push_back(f.Format);
        pasteable = clipboard.CanPaste();
        clipboard.Close();
    }
    auto form = std::make_unique<TPasteSpecialForm>(offered, Options.Internal.PasteSpecFmt, pasteable);
    if (form->ShowModal() != 1 || form->Chosen() < 0) return false;
    format = Options.Internal.PasteSpecFmt = form->Chosen();
    return true;
}
