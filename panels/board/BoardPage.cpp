/*
 * Lays out captioned board pages and shows places in the document, as a real selection or a
 * passing preview. A hovered row goes through PreviewMarkedObject, which asks HoverPreviewsWanted
 * before it starts a spotlight and otherwise cancels a running one. These helpers keep no state of
 * their own; whether a preview is running is read from the document.
 */
#include "panels/board/BoardPage.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

// The caption line's height, in design pixels.
constexpr int BoardCaptionHeight = 20;
// The "View" flag of the board's "Mouse Hover Previews".

}  // namespace

void TBoardPage::PaintCaption(HDC dc, const AnsiString& caption, bool dimmed, bool bold) const {
    const TGuiColors& colors = GuiColors();
    FillRectColor(dc, ClientRect(), colors.PanelFace);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, dimmed ? colors.FaceGrayText : colors.Text);
    SelectObject(dc, bold ? GetBoldDialogFont() : GetDialogFont());
    ExtTextOut(dc, ScaleByDpi(2), ScaleByDpi(3), 0, nullptr, caption.data(), static_cast<int>(caption.size()), nullptr);
}

// At a scale of 1, a page of 200 by 300 gives the control 196 by 278 at (2, 20). The clamps keep a
// tiny page from producing negative sizes.
void TBoardPage::PlaceUnderCaption(TControl& control) const {
    const int m = ScaleByDpi(2);
    const int top = ScaleByDpi(BoardCaptionHeight);
    control.SetBounds(m, top, std::max(0, Width() - 2 * m), std::max(0, Height() - top - m));
}

void TBoardPage::SelectRanges(TDoc& doc, const TCompoundFragment& ranges) {
    // The old selection is dropped before the caret moves; the new one is assigned once the caret
    // stands at its start.
    if (doc.HasSelection()) doc.Deselect(0);
    const TDocRange& first = *ranges.GetItem(0);
    doc.SetCaretAt(first.Start.Par, first.Start.Offset, -1, 0);
    doc.Selection->Assign(ranges);
    doc.SelectionChanged();
    doc.ScrollCaretIntoView(1);
    doc.RepaintNow();
}

bool TBoardPage::HoverPreviewsWanted() {
    // A lone board without the application object counts as active.
    return (Options.View.Flags & vfBoardHoverPreviews) != 0 && GetCapture() == 0 && (!App || App->Active);
}

void TBoardPage::PreviewRange(TDoc& doc, const TDocRange& range) {
    doc.BeginSelectionPreview(nullptr, range, false);
    const TDocPosition keep = doc.Caret;
    // The caret moves only because scrolling follows it, and is put back before the repaint.
    doc.Caret = range.Start;
    doc.ScrollCaretIntoView(1);
    doc.Caret = keep;
    doc.InvalidateWindow();
}

void TBoardPage::PreviewMarkedObject(TDoc& doc, TField* object, bool listEnabled, bool widenAlways) {
    if (!object || !listEnabled || doc.EditedHeaderFooter || !HoverPreviewsWanted()) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        return;
    }
    const TDocRange marked = doc.GetFieldRange(object);
    TDocRange range = marked;
    // In a paragraph of length 10, an empty range at 4 becomes 3 to 5, one at 0 becomes 0 to 1,
    // and an end at 9 stays.
    if (widenAlways || CompareDocPositions(range.Start, range.End) == 0) {
        if (range.Start.Offset > 0) --range.Start.Offset;
        if (range.End.Offset < doc.GetParLength(range.End.Par) - 1) ++range.End.Offset;
    }
    // During a preview the saved caret counts, and it is compared with the start before widening.
    const TDocPosition caret = doc.PreviewActive ? doc.PreviewSavedCaret : doc.Caret;
    if (CompareDocPositions(caret, marked.Start) == 0) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        return;
    }
    doc.BeginSelectionPreview(nullptr, range, true);
}
