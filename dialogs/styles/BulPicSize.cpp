// The Bullet Picture Size dialog.

#include "dialogs/styles/BulPicSize.h"

#include <cstdlib>
#include <memory>

#include "document/model/AutoList.h"
#include "document/model/shapes/Shape.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/MulDiv.h"

// Edits one number, the font size slot of a list level's label format, which lets a picture bullet
// follow the paragraph mark (UndefinedAttr) or holds a fixed size in half-points. The constructor
// reads the slot into the controls, ControlChange keeps points_ in step with them, and the
// preview's paint handler borrows the slot to draw the pending choice. The list changes for good
// only when OK passes its check in DlgButtonClick.
Integer NaturalBulletPointSize(Integer pictureHeightTwips) {
    const Integer pixels = TwipsToPixels(pictureHeightTwips);
    // The arithmetic is in whole half-points: 12 points give 24 * 85 / 100 = 20. The sign of the
    // font height does not matter here, and the first size that fits is the smallest.
    for (Integer n = 2; n <= 2000; ++n)
        if (std::abs(HalfPointsToFontHeight(2 * n * 85 / 100)) >= pixels) return n;
    return 2000;
}

TBulPicSizeFrm::TBulPicSizeFrm(TAutoList& list, Integer level, const TDoc& doc,
                               const TGenerateListPreviewOptions* options, Byte mode)
    : TStdDlgForm(214, 279), list_(list), level_(level), doc_(doc), options_(options), mode_(mode) {
    SetCaption("Bullet Picture Size");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(VarSizeRadBtn, 10, 8, 194, 44);
    VarSizeRadBtn.SetCaption("&Variable size (relative to font size of corresponding paragraph end mark)");
    place(FixedSizeRadBtn, 10, 58, 100, 18);
    FixedSizeRadBtn.SetCaption("&Fixed size:");
    place(SizeUpDnEdt, 112, 56, 80, 21);
    place(PreviewLbl, 10, 88, 100, 16);
    PreviewLbl.SetCaption("Preview:");
    place(PreviewPntBx, 10, 106, 194, 130);
    group_ = {&VarSizeRadBtn, &FixedSizeRadBtn};
    for (TRadioButton* b : group_) b->SetGroup(&group_);
    SizeUpDnEdt.Min = 2;
    SizeUpDnEdt.Max = 2000;
    SizeUpDnEdt.Increment = 1;
    SizeUpDnEdt.SetTailString(" pt");
    SizeUpDnEdt.Loaded();

    const Integer size = SizeSlot();
    const TShape* picture = list_.UsedLevel(level_).PictureBullet;
    if (size == UndefinedAttr) {
        // Without a picture the height of 240 twips, 12 points, stands in, so the box still has a
        // number to offer if the user turns to a fixed size.
        points_ = NaturalBulletPointSize(picture && picture->Props ? picture->Props->Height : 240);
        VarSizeRadBtn.Select();
    } else {
        points_ = size / 2;
        FixedSizeRadBtn.Select();
    }
    // The value is set before the handlers are attached, so filling the controls does not run
    // ControlChange.
    SizeUpDnEdt.SetValue(points_);
    SizeUpDnEdt.SetEnabled(FixedSizeRadBtn.Checked());
    VarSizeRadBtn.OnClick = FixedSizeRadBtn.OnClick = [this](TCheckBox&) { ControlChange(); };
    SizeUpDnEdt.OnValueChanged = [this](TValidationEdit&) { ControlChange(); };
    PreviewPntBx.OnPaint = [this](TListPreviewBox&, HDC dc, const RECT& client) {
        // The list is the caller's own, so the pending size is in it only while the preview draws;
        // the slot must be put back before the handler returns.
        Integer& slot = SizeSlot();
        const Integer kept = slot;
        slot = VarSizeRadBtn.Checked() ? UndefinedAttr : points_ * 2;
        RenderListPreview(&list_, level_, doc_, RGB(255, 255, 255), nullptr, options_, mode_, AllFittingLevels,
                          {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, dc);
        slot = kept;
        HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, client, frame);
        DeleteObject(frame);
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

Integer& TBulPicSizeFrm::SizeSlot() {
    // A single-level list keeps its format in entry 0 whatever level was asked for.
    return list_.Levels[list_.SingleLevel ? 0 : level_].CharFormat[csSize];
}

void TBulPicSizeFrm::ControlChange() {
    SizeUpDnEdt.SetEnabled(!VarSizeRadBtn.Checked());
    // While the typed text is invalid, points_ keeps the last good value and the preview goes on
    // showing that.
    if (SizeUpDnEdt.IsValueValid()) points_ = SizeUpDnEdt.Value();
    PreviewPntBx.Invalidate();
}

void TBulPicSizeFrm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    if (FixedSizeRadBtn.Checked() && !SizeUpDnEdt.IsValueValid()) {
        ModalResult = 0;
        SizeUpDnEdt.ReportInvalidValue();
        SizeUpDnEdt.SetFocus();
        return;
    }
    SizeSlot() = FixedSizeRadBtn.Checked() ? SizeUpDnEdt.Value() * 2 : UndefinedAttr;
}

bool ExecuteBulletPictureSizeDialog(TAutoList& list, Integer level, const TDoc& doc,
                                    const TGenerateListPreviewOptions* options, Byte mode) {
    auto form = std::make_unique<TBulPicSizeFrm>(list, level, doc, options, mode);
    return form->ShowModal() == 1;
}
