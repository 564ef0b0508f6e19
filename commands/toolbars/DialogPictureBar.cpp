#include "commands/toolbars/DialogPictureBar.h"

#include <functional>

#include "commands/toolbars/ToolbarImages.h"

namespace {

// At 96 dpi: the buttons' side, and the cell of a 16-pixel picture (the
// strips draw each picture with a margin of an eighth of the cell around
// it).
constexpr int DialogButtonSide = 22;
constexpr int DialogPictureCell = 20;

}  // namespace

TDialogPictureBar::TDialogPictureBar(const std::vector<TItem>& items, int spacing) : items_(items) {
    // A strip drawn at the cell's size, as it is: a scaled one blurs.
    images_.Load(DrawnImageSizeAtMost(ScaleToolbarPixels(DialogPictureCell)));
    side_ = ScaleToolbarPixels(DialogButtonSide);
    // Odd or even as the picture, which then centres exactly.
    if ((side_ - images_.ImageSize()) % 2 != 0) ++side_;
    std::vector<Integer> pictures;
    for (const TItem& item : items_) pictures.push_back(item.Picture);
    BuildPictureRow(pictures, side_, spacing, images_, true);
    HintOf = [this](Integer picture) { return ButtonHint(picture); };
    OnButtonClick = [this](Integer picture) {
        // The click may close the dialog and free the bar: run a copy.
        const TItem* item = Item(picture);
        if (item == nullptr || !item->OnClick) return;
        const std::function<void()> click = item->OnClick;
        click();
    };
}

const TPictureButtonBar::TItem* TDialogPictureBar::Item(Integer picture) const {
    for (const TItem& item : items_)
        if (item.Picture == picture) return &item;
    return nullptr;
}

void TDialogPictureBar::SetButtonVisible(Integer picture, bool visible) {
    TCommandBarButton* button = FindButton(picture);
    if (button == nullptr || button->Visible() == visible) return;
    button->SetVisible(visible);
    Invalidate();
}

bool TDialogPictureBar::ButtonVisible(Integer picture) const {
    const TCommandBarButton* button = FindButton(picture);
    return button != nullptr && button->Visible();
}

AnsiString TDialogPictureBar::ButtonHint(Integer picture) const {
    const TItem* item = Item(picture);
    return item != nullptr ? item->Hint : AnsiString();
}

void TDialogPictureBar::SetButtonHint(Integer picture, const AnsiString& hint) {
    for (TItem& item : items_)
        if (item.Picture == picture) item.Hint = hint;
}

void TDialogPictureBar::SetButtonDown(Integer picture, bool down) {
    TCommandBarButton* button = FindButton(picture);
    const Byte state = down ? TCommandBarButton::bsDown : TCommandBarButton::bsUp;
    if (button == nullptr || button->State == state) return;
    button->State = state;
    Invalidate();
}

bool TDialogPictureBar::ButtonDown(Integer picture) const {
    const TCommandBarButton* button = FindButton(picture);
    return button != nullptr && button->State == TCommandBarButton::bsDown;
}

RECT TDialogPictureBar::ButtonRect(Integer picture) const {
    const TCommandBarButton* button = FindButton(picture);
    if (button == nullptr) return RECT{0, 0, 0, 0};
    return RECT{button->Left(), button->Top(), button->Left() + button->Width(), button->Top() + button->Height()};
}
