// The "AutoCorrect - Additional Options" dialog.

#include "dialogs/writing/AutocorrectAdditionalOptionsForm.h"

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/User.h"

namespace {

constexpr int FlagRowHeight = 24;

}  // namespace

// The height follows the number of texts: three options give 16 + 24 * 3 + 34 = 122 design units.
TAutocorrectAdditionalOptionsForm::TAutocorrectAdditionalOptionsForm(const AnsiString& caption, const std::vector<AnsiString>& texts,
                                               Integer flags)
    : TStdDlgForm(420, 16 + FlagRowHeight * static_cast<int>(texts.size()) + 34) {
    SetCaption(caption);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto box = std::make_unique<TCheckBox>();
        PlaceDesigned(*box, *this, 10, 10 + FlagRowHeight * static_cast<int>(i), 400, 18);
        box->SetCaption(texts[i]);
        // Flags of 5 tick the first and the third box.
        box->SetChecked((flags & (1 << i)) != 0);
        // The boxes are held by pointer, so the controls keep their addresses while the vector
        // grows.
        Boxes.push_back(std::move(box));
    }
}

// Starts from the given word and rewrites one bit per box. With two boxes, the first ticked and
// the second not, 0x0A becomes 0x09: bit 0 set, bit 1 cleared, bit 3 kept.
Integer TAutocorrectAdditionalOptionsForm::Flags(Integer flags) const {
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        const Integer bit = 1 << i;
        flags = Boxes[i]->Checked() ? (flags | bit) : (flags & ~bit);
    }
    return flags;
}

bool ShowAutocorrectAdditionalOptions(const AnsiString& caption, const std::vector<AnsiString>& texts, Integer& flags,
                                 const std::function<void(TAutocorrectAdditionalOptionsForm&)>& beforeShowing) {
    auto form = std::make_unique<TAutocorrectAdditionalOptionsForm>(caption, texts, flags);
    if (beforeShowing) beforeShowing(*form);
    // Any result but OK leaves the caller's flags untouched.
    if (form->ShowModal() != 1) return false;
    flags = form->Flags(flags);
    return true;
}
