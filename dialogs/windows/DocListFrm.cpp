// The document list.

#include "dialogs/windows/DocListFrm.h"

#include <algorithm>
#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

// Lets the user pick one document from a list of captions. The constructor measures the captions
// with the dialog font, has DocListSize turn the result into a list size bounded by the work area,
// and builds the dialog around that list. List rows and rows_ share the same order, which is how
// Chosen gets from the selected index to a document. ChooseDocument runs the dialog and returns
// that document on OK.
Integer DocListCaptionWidth(HDC dc, const AnsiString& text) {
    SIZE size{0, 0};
    return GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size) ? size.cx : 0;
}

// Falls back to the whole screen when the work area cannot be read or is empty, so the size limits
// never come out as zero for that reason.
RECT DocListWorkArea() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT work{};
    if (GetWorkArea(work) && work.right > work.left && work.bottom > work.top) area = work;
    return area;
}

}  // namespace

SIZE DocListSize(Integer widestCaption, Integer rowsHeight, Integer scrollBarWidth, const RECT& workArea) {
    const Integer areaWidth = workArea.right - workArea.left;
    const Integer areaHeight = workArea.bottom - workArea.top;
    // The upper limit is applied last and wins over the minimum on a small screen. Unscaled, a
    // caption of 400 and a scroll bar of 17 give 427, within the 1536 allowed by an area 1920
    // wide.
    const Integer width = std::min<Integer>(std::max<Integer>(widestCaption + ScaleByDpi(10) + scrollBarWidth,
                                                              ScaleByDpi(300)),
                                            areaWidth * 4 / 5);
    // Unscaled, 40 rows of 16 need 650, which an area 900 high cuts to 600; the list then scrolls.
    const Integer height =
        std::min<Integer>(std::max<Integer>(rowsHeight + ScaleByDpi(10), ScaleByDpi(250)), areaHeight * 2 / 3);
    return SIZE{width, height};
}

TDocListForm::TDocListForm(const AnsiString& caption, const std::vector<TDocListRow>& rows, const TDoc* active,
                           Integer helpTopic)
    : TStdDlgForm(320, 300), rows_(rows) {
    SetCaption(caption);
    if (helpTopic != 0) SetHelpTopic(helpTopic);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    Integer widest = 0;
    for (const TDocListRow& row : rows_) widest = std::max<Integer>(widest, DocListCaptionWidth(dc, row.Caption));
    const SIZE size = DocListSize(widest, static_cast<Integer>(rows_.size()) * List.ItemHeight,
                                  GetSystemMetrics(SM_CXVSCROLL), DocListWorkArea());
    int selected = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Only the displayed text is shortened. Every row is added, even when two look alike, so
        // that list indexes keep matching rows_.
        List.AddItem(ShortenPathForDisplay(rows_[i].Caption, dc, size.cx - ScaleByDpi(10)));
        if (rows_[i].Doc == active) selected = static_cast<int>(i);
    }
    // The shortening above still measures with this device context, so it goes after the loop.
    DeleteDC(dc);
    List.SetParent(this);
    List.SetBounds(ScaleByDpi(10), ScaleByDpi(10), size.cx, size.cy);
    List.SetItemIndex(rows_.empty() ? -1 : selected);
    List.OnDblClick = [this](TListBox& sender) {
        if (sender.ItemIndex() >= 0) ModalResult = 1;
    };
    SetBounds(Left(), Top(), size.cx + ScaleByDpi(20), size.cy + ScaleByDpi(50));
    // The buttons go to the new bottom right corner.
    Buttons->CreateButtons();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

TDoc* TDocListForm::Chosen() const {
    const int row = List.ItemIndex();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].Doc : nullptr;
}

TDoc* ChooseDocument(const AnsiString& caption, const std::vector<TDocListRow>& rows, const TDoc* active,
                     Integer helpTopic) {
    auto form = std::make_unique<TDocListForm>(caption, rows, active, helpTopic);
    // The document pointer is read while the form still exists; the form does not own the
    // document, so the pointer outlives it.
    return form->ShowModal() == 1 ? form->Chosen() : nullptr;
}
