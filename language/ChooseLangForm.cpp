// The Choose Language dialog.

#include "language/ChooseLangForm.h"

#include "foundation/app/SharedManagers.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/DlgButtons.h"
#include "foundation/forms/FormEx.h"
#include "foundation/text/LangManager.h"
#include "language/LangPickers.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/text/Locale.h"

// Fills the list in a fixed order and stores each language number as the entry's object, so
// selection, drawing and Chosen all work from that number and not from the text. A recent language
// can appear twice, once at the top and once among the names. The dialog opens centred on the
// screen. Drawing goes to the language manager, and a double click is passed on to the first
// button.
TChooseLangForm::TChooseLangForm(Cardinal language, Byte options, Integer helpTopic) : TStdDlgForm(320, 199) {
    SetHelpTopic(helpTopic);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(LangLstBx, *this, 10, 10, 300, 148);
    const TLangManager& langs = GetLangManager();
    auto add = [this, &langs](Cardinal lang) { LangLstBx.AddItem(langs.GetLanguageName(lang), static_cast<std::intptr_t>(lang)); };
    for (const LANGID lang : langs.History()) add(lang);
    // Taken right after the history is added, so it is both the count of recent entries and the
    // index of the first entry after them.
    recent_ = LangLstBx.Count();
    if ((options & clOfferNone) != 0) add(LANG_NO_PROOFING);
    for (Integer i = 0; i < langs.Names().Count(); ++i) add(TLangManager::LangOfEntry(langs.Names(), i));
    int selected = -1;
    for (int i = 0; i < LangLstBx.Count() && selected < 0; ++i) {
        if (static_cast<Cardinal>(LangLstBx.Object(i)) == language) selected = i;
    }
    // Without this entry an unlisted language would open the dialog with nothing selected.
    // NoLanguageChosen is left out, so index -1 then stands for no selection.
    if (selected < 0 && language != NoLanguageChosen) {
        add(language);
        selected = LangLstBx.Count() - 1;
    }
    LangLstBx.SetItemIndex(selected);
    LangLstBx.OnDrawItem = [this](TListBox& list, HDC dc, int index, const RECT& rect, bool isSelected) {
        TCanvas canvas(dc);
        canvas.Brush.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        canvas.Font.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        // With no recent languages recent_ - 1 is -1, which no row matches, so no row gets the
        // line.
        GetLangManager().DrawLanguageItem(static_cast<Cardinal>(list.Object(index)), canvas, index == recent_ - 1, rect);
    };
    LangLstBx.OnDblClick = [this](TListBox&) {
        if (Buttons->Buttons[0] != nullptr) Buttons->Buttons[0]->Click();
    };
}

Cardinal TChooseLangForm::Chosen() const {
    const int index = LangLstBx.ItemIndex();
    return index < 0 ? NoLanguageChosen : static_cast<Cardinal>(LangLstBx.Object(index));
}
