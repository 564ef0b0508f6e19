// The Insert Page Numbers dialog.

#include "dialogs/pages/PageNumFrm.h"

#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Builds and runs a modal form that edits its own copy of a page-number placement. Each change of
// a control goes through a handler that writes the copy and then redraws the preview from it. The
// combo boxes depend on their item order, since the item index is stored directly as the position
// or alignment code. The caller's placement is written only when the modal result is 1. The Format
// button is the exception: it runs the caller's command at once, whichever way the form is closed
// later.
TPageNumForm::TPageNumForm(const TPageNumberPlacement& placement, const TPageParams& page,
                           std::function<bool()> format)
    : TStdDlgForm(340, 196), Data(placement), page_(page), format_(std::move(format)) {
    SetCaption("Insert Page Numbers");
    SetHelpTopic(21000);
    const auto place = [](TControl& c, TWinControl& parent, int x, int y, int w, int h) { PlaceDesigned(c, parent, x, y, w, h); };
    // Each label stands just before its control, so its key reaches it.
    place(PosLbl, *this, 10, 10, 190, 16);
    PosLbl.SetCaption("&Position:");
    place(PosCmbBx, *this, 10, 28, 190, 21);
    place(AlignLbl, *this, 10, 58, 190, 16);
    AlignLbl.SetCaption("&Alignment:");
    place(AlignCmbBx, *this, 10, 76, 190, 21);
    place(FirstPageChkBx, *this, 10, 108, 190, 18);
    FirstPageChkBx.SetCaption("&Show number on first page");
    place(FormatBtn, *this, 10, 138, 90, 23);
    FormatBtn.SetCaption("&Format...");
    place(PreviewGrpBx, *this, 214, 6, 116, 156);
    PreviewGrpBx.SetCaption("Preview");
    place(PreviewImg, PreviewGrpBx, 8, 28, 100, 120);
    PreviewImg.ExtendUp = 10;

    for (const char* item : {"Top of page (Header)", "Bottom of page (Footer)"}) PosCmbBx.AddItem(item);
    for (const char* item : {"Left", "Center", "Right", "Inside", "Outside"}) AlignCmbBx.AddItem(item);
    for (TComboBox* box : {&PosCmbBx, &AlignCmbBx}) box->Style = TComboBoxStyle::csDropDownList;
    // A code beyond the last item, such as alignment 7, selects item 0, so the box opens with a
    // choice shown; Data itself is not changed here.
    PosCmbBx.SetItemIndex(Data.Position <= 1 ? Data.Position : 0);
    AlignCmbBx.SetItemIndex(Data.Alignment <= 4 ? Data.Alignment : 0);
    FirstPageChkBx.SetChecked(Data.FirstPage);
    PosCmbBx.OnChange = [this](TComboBox& box) {
        // A negative index means that no item is chosen. It is skipped, as the cast to Byte would
        // turn -1 into 255.
        if (box.ItemIndex() >= 0) Data.Position = static_cast<Byte>(box.ItemIndex());
        ShowPreview();
    };
    AlignCmbBx.OnChange = [this](TComboBox& box) {
        if (box.ItemIndex() >= 0) Data.Alignment = static_cast<Byte>(box.ItemIndex());
        ShowPreview();
    };
    FirstPageChkBx.OnClick = [this](TCheckBox& box) {
        Data.FirstPage = box.Checked();
        ShowPreview();
    };
    FormatBtn.OnClick = [this](TButton&) { RunFormat(); };
    // Without a command the button is disabled; RunFormat tests for one again because it can also
    // be called directly.
    FormatBtn.SetEnabled(static_cast<bool>(format_));
    ShowPreview();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TPageParams TPageNumForm::PreviewPage() const {
    TPageParams page = page_;
    // Inside and outside only differ on facing pages, so these two codes turn mirrored margins on.
    // The change is made to a copy: going back to Left shows the page with its own margin setting.
    if (Data.Alignment == 3 || Data.Alignment == 4) page.MirrorMargins = 1;
    return page;
}

void TPageNumForm::ShowPreview() {
    PreviewImg.SetPageNumber(TPageNumberInfo{Data.Position, Data.Alignment});
    PreviewImg.Show(PreviewPage());
}

void TPageNumForm::RunFormat() {
    // With no command, or one that reports no change, the second button keeps its caption.
    if (!format_ || !format_()) return;
    // A change made meanwhile stays: Cancel only closes.
    if (TDlgButton* cancel = Buttons->Buttons[1]) cancel->SetCaption("Close");
}

bool ExecuteInsertPageNumbersDialog(TPageNumberPlacement& placement, const TPageParams& page,
                                    std::function<bool()> format) {
    auto form = std::make_unique<TPageNumForm>(placement, page, std::move(format));
    if (form->ShowModal() != 1) return false;
    placement = form->Data;
    return true;
}
