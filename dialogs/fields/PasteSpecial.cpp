// The Paste Special dialog.

#include "dialogs/fields/PasteSpecial.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The setting's value before any format was chosen: RTF is preselected.
constexpr Integer kNoFormatChosen = static_cast<Integer>(0x80000000u);

// How often the shown dialog looks whether the clipboard changed.
constexpr UINT kClipboardLookMs = 250;

// The table's formats the clipboard offers and whether its content can be
// pasted; a clipboard that cannot be opened offers nothing.
void ReadOffer(std::vector<Integer>& offered, bool& pasteable) {
    offered.clear();
    pasteable = false;
    TClipboardManager& clipboard = GetClipboardManager();
    // The early return leaves the empty list and false set above, and Close is skipped because
    // nothing was opened.
    if (!clipboard.Open()) return;
    for (const TPasteSpecialForm::TPasteFormat& f : TPasteSpecialForm::Table())
        if (clipboard.HasFormat(f.Format)) offered.push_back(f.Format);
    pasteable = clipboard.CanPaste();
    clipboard.Close();
}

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
    // The sentinel becomes RTF here, before Fill reads remembered_ for a list that has no selected
    // row yet.
    remembered_ = remembered == kNoFormatChosen ? cfRtf : remembered;
    sequence_ = SystemClipboardSequence();
    Fill(offered, pasteable);
    clipboardTimer_.SetInterval(kClipboardLookMs);
    clipboardTimer_.SetOnTimer([this](TTimer&) { FollowClipboard(); });
    // A double click on a format is OK.
    FmtLstBx.OnDblClick = [this](TListBox& sender) {
        // A double click obeys the OK button's state, so it cannot accept the dialog while Fill
        // has turned OK off.
        if (Buttons->Buttons[0] && Buttons->Buttons[0]->Enabled()) DlgButtonClick(sender);
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TPasteSpecialForm::Fill(const std::vector<Integer>& offered, bool pasteable) {
    // Read before Clear empties the list and its selection. A row chosen in this dialog outranks
    // the remembered format, so a refill keeps the user's choice while that format is still
    // offered.
    const Integer keep = Chosen() >= 0 ? Chosen() : remembered_;
    FmtLstBx.Clear();
    int chosen = 0;
    for (const TPasteFormat& f : Table()) {
        if (std::find(offered.begin(), offered.end(), f.Format) == offered.end()) continue;
        // The count before AddItem is the row this format is about to get. With plain text, RTF
        // and bitmap offered and bitmap to keep, the count is 2 when bitmap comes up, so row 2 is
        // selected. A format no longer offered leaves row 0.
        if (f.Format == keep) chosen = FmtLstBx.Count();
        FmtLstBx.AddItem(f.Name, f.Format);
    }
    if (FmtLstBx.Count() > 0) FmtLstBx.SetItemIndex(chosen);
    // Without a format to return OK stays off.
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetEnabled(pasteable && FmtLstBx.Count() > 0);
}

void TPasteSpecialForm::FollowClipboard() {
    const Cardinal sequence = SystemClipboardSequence();
    if (sequence == sequence_) return;
    // Stored before the clipboard is read, so a change during the read gives another number and
    // the next tick fills the list again.
    sequence_ = sequence;
    std::vector<Integer> offered;
    bool pasteable = false;
    ReadOffer(offered, pasteable);
    Fill(offered, pasteable);
}

Integer TPasteSpecialForm::Chosen() const {
    const int row = FmtLstBx.ItemIndex();
    // The format travels as the item's object, so a row number need not match a row of Table(),
    // whose formats not on offer are skipped.
    return row >= 0 ? static_cast<Integer>(FmtLstBx.Object(row)) : -1;
}

bool ExecutePasteSpecialDialog(Integer& format) {
    std::vector<Integer> offered;
    bool pasteable = false;
    ReadOffer(offered, pasteable);
    auto form = std::make_unique<TPasteSpecialForm>(offered, Options.Internal.PasteSpecFmt, pasteable);
    // On any way out but OK, both the caller's format and the remembered setting stay as they
    // were.
    if (form->ShowModal() != 1 || form->Chosen() < 0) return false;
    format = Options.Internal.PasteSpecFmt = form->Chosen();
    return true;
}
