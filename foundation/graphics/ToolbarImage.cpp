/*
 * Forwards picture requests to two replaceable function pointers and answers 0 or false while they
 * are null, so callers need no check of their own.
 */
#include "foundation/graphics/ToolbarImage.h"

#include <memory>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"

TToolbarImageService ToolbarImageService = nullptr;
TToolbarImageSizeService ToolbarImageSizeService = nullptr;

int ToolbarImageSizeAtMost(int most) { return ToolbarImageSizeService != nullptr ? ToolbarImageSizeService(most) : 0; }

bool GetToolbarImage(Integer id, int size, TBitmap& picture) {
    return ToolbarImageService != nullptr && ToolbarImageService(id, size, picture);
}

bool SetButtonToolbarImage(TButton& button, Integer id, int side) {
    // The picture is made in a separate bitmap, so a failed request never reaches the button.
    auto picture = std::make_unique<TBitmap>();
    if (!GetToolbarImage(id, side, *picture)) return false;
    button.SetPicture(std::move(picture));
    return true;
}
