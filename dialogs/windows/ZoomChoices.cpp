// The zoom choices of the Zoom and Default Zoom dialogs.

#include "dialogs/windows/ZoomChoices.h"

#include "document/model/Document.h"

namespace {

struct TZoomChoiceRow {
    const char* Caption;
    Integer Percent;  // 0 for a fit mode
    Byte Mode;
};

// The rows must stand in the order of the zc* constants, since a choice number is used directly as
// the index here.
constexpr TZoomChoiceRow ZoomChoices[ZoomChoiceCount] = {
    {"&200%", 200, zmPercent},          {"&100%", 100, zmPercent},          {"&75%", 75, zmPercent},
    {"&Page width", 0, zmPageWidth},    {"&Text width", 0, zmTextWidth},    {"&Whole pages", 0, zmWholePage},
    {"Tw&o pages", 0, zmTwoPages},
};

bool IsZoomChoice(int choice) { return choice >= 0 && choice < ZoomChoiceCount; }

}  // namespace

const char* ZoomChoiceCaption(int choice) { return IsZoomChoice(choice) ? ZoomChoices[choice].Caption : ""; }

int ZoomChoiceFor(Integer percent, Byte mode) {
    for (int c = 0; c < ZoomChoiceCount; ++c) {
        const TZoomChoiceRow& z = ZoomChoices[c];
        // A percent row needs both mode and percent to match, while a fit row matches on mode
        // alone. So 150 with zmPercent finds nothing and gives NoZoomChoice.
        if (mode == zmPercent ? z.Mode == zmPercent && z.Percent == percent : z.Mode == mode) return c;
    }
    return NoZoomChoice;
}

void ApplyZoomChoice(int choice, Integer& percent, Byte& mode) {
    if (!IsZoomChoice(choice)) return;
    mode = ZoomChoices[choice].Mode;
    // A fit mode leaves the caller's percent as it was, as its row holds just a 0.
    if (mode == zmPercent) percent = ZoomChoices[choice].Percent;
}

bool ZoomChoiceEnabled(int choice, Byte viewMode) {
    if (!IsZoomChoice(choice)) return false;
    const Byte mode = ZoomChoices[choice].Mode;
    if (viewMode == vmPrintLayout || mode == zmPercent) return true;
    return viewMode == vmDraft && mode == zmTextWidth;
}

Integer DefaultZoomOfChoice(int choice) {
    if (!IsZoomChoice(choice)) return 0;
    const TZoomChoiceRow& z = ZoomChoices[choice];
    // Fit modes are negated so that one integer can hold either kind of zoom without a clash.
    return z.Mode == zmPercent ? z.Percent : -static_cast<Integer>(z.Mode);
}

int DefaultZoomChoice(Integer defZoom) {
    // The reverse of DefaultZoomOfChoice: -2 becomes mode 2, and the 0 passed as percent plays no
    // part for a fit mode.
    if (defZoom < 0) return ZoomChoiceFor(0, static_cast<Byte>(-defZoom));
    return defZoom > 0 ? ZoomChoiceFor(defZoom, zmPercent) : NoZoomChoice;
}
