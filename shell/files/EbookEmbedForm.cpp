// The Font Embedding Exceptions dialog of the eBook dialog.

#include "shell/files/EbookEmbedForm.h"

#include <algorithm>

#include "foundation/fonts/FontManager.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/TextCompare.h"

// Keeps the list of font families that are left out of embedding. The setting is one string of
// names joined by "||": the split and join functions convert it to a vector and back, and the form
// works on the vector. The constructor merges installed and stored names into one checked list,
// and the OK click writes the ticked ones back to Options.LoadSave.EbookFntEmbed. Until then the
// setting is only read, so closing the dialog another way changes nothing.
std::vector<AnsiString> SplitEbookFontExceptions(const AnsiString& setting) {
    std::vector<AnsiString> names;
    for (std::size_t at = 0; at < setting.size();) {
        std::size_t end = setting.find("||", at);
        if (end == AnsiString::npos) end = setting.size();
        if (end > at) names.push_back(setting.substr(at, end - at));
        at = end + 2;
    }
    return names;
}

// An empty vector gives an empty setting, which splits back into no names.
AnsiString JoinEbookFontExceptions(const std::vector<AnsiString>& names) {
    AnsiString setting;
    for (const AnsiString& name : names) setting += (setting.empty() ? "" : "||") + name;
    return setting;
}

TEbookEmbedForm::TEbookEmbedForm() : TStdDlgForm(330, 330) {
    SetCaption("Font Embedding Exceptions");
    PlaceDesigned(NoteLbl, *this, 10, 8, 310, 32);
    NoteLbl.SetCaption("Check the boxes for the &fonts that should never be embedded in your eBooks:");
    PlaceDesigned(LstBx, *this, 10, 44, 310, 240);
    LstBx.CheckBoxes = true;

    const std::vector<AnsiString> stored = SplitEbookFontExceptions(Options.LoadSave.EbookFntEmbed);
    // Names are compared without regard to case, so a stored "arial" ticks an installed "Arial"
    // instead of adding a second entry.
    const auto same = [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) == 0; };
    std::vector<AnsiString> names;
    if (FontManager != nullptr)
        for (const auto& family : FontManager->Families())
            if (std::none_of(names.begin(), names.end(), [&](const AnsiString& n) { return same(n, family->FaceName); }))
                names.push_back(family->FaceName);
    // Stored names go in after the installed ones, so the installed spelling wins. A font missing
    // from this machine keeps its entry and stays an exception after OK.
    for (const AnsiString& name : stored)
        if (std::none_of(names.begin(), names.end(), [&](const AnsiString& n) { return same(n, name); }))
            names.push_back(name);
    std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
    for (const AnsiString& name : names) {
        LstBx.AddItem(name);
        if (std::any_of(stored.begin(), stored.end(), [&](const AnsiString& s) { return same(s, name); }))
            LstBx.SetChecked(LstBx.Count() - 1, true);
    }
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TEbookEmbedForm::DlgButtonClick(TControl& sender) {
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    TStdDlgForm::DlgButtonClick(sender);
    // Kind 0 is the OK button; other senders leave the setting alone.
    if (button == nullptr || button->Kind != 0) return;
    std::vector<AnsiString> checked;
    for (int i = 0; i < LstBx.Count(); ++i)
        if (LstBx.Checked(i)) checked.push_back(LstBx.Item(i));
    Options.LoadSave.EbookFntEmbed = JoinEbookFontExceptions(checked);
}
