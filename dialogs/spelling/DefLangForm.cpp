// The Default Language dialog.

#include "dialogs/spelling/DefLangForm.h"

#include <memory>

#include "dialogs/format/DefaultTemplateHook.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/FormEx.h"
#include "foundation/text/LangManager.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/text/Locale.h"

namespace {

// Lets the user choose the language a document gives to new text, or none. The constructor fills
// the combo and selects the document's present default; ChosenLanguage reads the check box and
// combo back as one number, 0 standing for no default. Apply and MakeDefault hand that number to
// the same operation, one on the document, the other on the template the hook supplies. Apply
// waits for OK, while the Default button calls MakeDefault directly.
constexpr Integer DefaultLanguageHelpTopic = 16000;
constexpr Cardinal NoProofingLanguage = 1024;

}  // namespace

TDefLangForm::TDefLangForm(TDoc& doc) : TStdDlgForm(292, 107) {
    SetCaption("Default Language");
    SetHelpTopic(DefaultLanguageHelpTopic);
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(DefLangChkBx, *this, 10, 10, 272, 18);
    DefLangChkBx.SetCaption("Associate all new text with the following &language:");
    PlaceDesigned(LangCmbBx, *this, 26, 34, 256, 21);
    LangCmbBx.Style = TComboBoxStyle::csDropDownList;
    LangCmbBx.DropDownCount = 12;
    PlaceDesigned(DefaultBtn, *this, 10, 80, 80, 22);
    DefaultBtn.SetCaption("&Default...");
    DefaultBtn.SetEnabled(static_cast<bool>(ChangeDefaultTemplateHook));
    DefaultBtn.OnClick = [this](TButton&) { MakeDefault(); };

    const TLangManager& langs = GetLangManager();
    auto add = [this, &langs](Cardinal lang) {
        // The language travels as the item's object, so selecting, drawing and reading back don't
        // depend on the text or position of the entry.
        LangCmbBx.AddItem(langs.GetLanguageName(lang), static_cast<std::intptr_t>(lang));
    };
    for (const LANGID lang : langs.History()) add(lang);
    // Taken right after the history is added, so recent_ - 1 is the last recent entry, where the
    // separator is drawn. With no history that is -1, which no list entry has.
    recent_ = LangCmbBx.Count();
    add(NoProofingLanguage);
    for (Integer i = 0; i < langs.Names().Count(); ++i) add(TLangManager::LangOfEntry(langs.Names(), i));
    const auto current = static_cast<Cardinal>(doc.DefaultFormat[csLanguage]);
    // Both 0 and UndefinedAttr mean no default. The user's own language is then preselected, but
    // the box stays clear and the combo disabled.
    const bool hasDefault = current != 0 && current != static_cast<Cardinal>(UndefinedAttr);
    const Cardinal shown = hasDefault ? current : GetUserDefaultLangID();
    int selected = -1;
    // Stops at the first match, so a language in both the history and the full list is selected at
    // its recent entry.
    for (int i = 0; i < LangCmbBx.Count() && selected < 0; ++i) {
        if (static_cast<Cardinal>(LangCmbBx.Object(i)) == shown) selected = i;
    }
    // A language missing from the lists gets its own entry, so that pressing OK without a change
    // keeps it.
    if (selected < 0) {
        add(shown);
        selected = LangCmbBx.Count() - 1;
    }
    LangCmbBx.SetItemIndex(selected);
    LangCmbBx.OnDrawItem = [this](TComboBox& box, HDC dc, int index, const RECT& rect, bool isSelected) {
        TCanvas canvas(dc);
        canvas.Brush.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        canvas.Font.Color = GetSysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        const bool separator = index == recent_ - 1 && box.DroppedDown();
        GetLangManager().DrawLanguageItem(static_cast<Cardinal>(box.Object(index)), canvas, separator, rect);
    };
    DefLangChkBx.SetChecked(hasDefault);
    LangCmbBx.SetEnabled(hasDefault);
    DefLangChkBx.OnClick = [this](TCheckBox& box) { LangCmbBx.SetEnabled(box.Checked()); };
}

Integer TDefLangForm::ChosenLanguage() const {
    if (!DefLangChkBx.Checked() || LangCmbBx.ItemIndex() < 0) return 0;
    return static_cast<Integer>(LangCmbBx.Object(LangCmbBx.ItemIndex()));
}

void TDefLangForm::Apply(TDoc& doc) const {
    Integer language = ChosenLanguage();
    // Runs for 0 as well, which is how clearing the box removes the default; only a real language
    // enters the history.
    doc.PerformOperation(otChangeDefaultLanguage, {&language});
    if (language != 0) GetLangManager().AddToHistory(static_cast<LANGID>(language));
}

void TDefLangForm::MakeDefault() const {
    if (!ChangeDefaultTemplateHook) return;
    const Integer language = ChosenLanguage();
    ChangeDefaultTemplateHook("Do you want the current default language to become that of your default document "
                              "template?",
                              [language](TDoc& templateDoc) {
                                  // The operation takes a pointer to a modifiable value, so the
                                  // captured constant is copied to a local first.
                                  Integer chosen = language;
                                  templateDoc.PerformOperation(otChangeDefaultLanguage, {&chosen});
                              });
}

void ShowDefaultLanguageDialog(TDoc& doc) {
    auto form = std::make_unique<TDefLangForm>(doc);
    if (form->ShowModal() == 1) form->Apply(doc);
}
