// The "Hyphenation" dialog.

#include "dialogs/writing/HyphenationOptionsForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/writing/CustomizeHyphenationForm.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/text/CodePages.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/TextCompare.h"
#include "platform/text/Locale.h"

namespace {

// Shows the hyphenation settings in a modal dialog and hands them back after OK or Manual. The
// constructor fills the controls from the settings, Settings reads them out again, and
// ShowHyphenationOptions runs the dialog and turns its modal result into the caller's code. The
// zone is held in twips outside the dialog and in hundredths of the user's unit inside it, so it
// is converted and clamped on both ways. Customize changes the language's shared word list at
// once, which is why Cancel has to restore a copy.
constexpr Integer SmallestZone = 144;
constexpr Integer LargestZone = 31680;
constexpr Integer LargestLimit = 32767;
// Has to differ from 1, the result of OK, since ShowHyphenationOptions tells the two apart by it.
constexpr int ManualResult = 3;
constexpr Byte ManualAndAutomaticMessage = 28;
// Both shown in the edit and recognised when typed, so the two uses must share one text.
const char* const NoLimitText = "No limit";

}  // namespace

THyphOptForm::THyphOptForm(const THyphenationSettings& settings, Integer language) : TStdDlgForm(340, 170) {
    SetHelpTopic(37510);
    SetCaption(Format("Hyphenation: %s", GetLocaleLanguageName(static_cast<LANGID>(language)).c_str()));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(AutoChkBx, *this, 10, 10, 225, 18);
    AutoChkBx.SetCaption("&Automatically hyphenate document");
    PlaceDesigned(CapsChkBx, *this, 10, 32, 280, 18);
    CapsChkBx.SetCaption("Hyphenate words in &CAPS");
    PlaceDesigned(ZoneLbl, *this, 10, 62, 170, 15);
    ZoneLbl.SetCaption("Hyphenation &zone:");
    ZoneLbl.FocusControl = &HyphZoneUpDnEdt;
    PlaceDesigned(HyphZoneUpDnEdt, *this, 190, 59, 80, 21);
    PlaceDesigned(LimitLbl, *this, 10, 90, 170, 15);
    LimitLbl.SetCaption("&Limit consecutive hyphens to:");
    LimitLbl.FocusControl = &ConsecHyphLimitUpDnEdt;
    PlaceDesigned(ConsecHyphLimitUpDnEdt, *this, 190, 87, 80, 21);
    PlaceDesigned(ManualBtn, *this, 10, 120, 95, 22);
    ManualBtn.SetCaption("&Manual...");
    ManualBtn.OnClick = [this](TButton&) { ManualBtnClick(); };
    PlaceDesigned(CustomizeBtn, *this, 240, 8, 90, 22);
    CustomizeBtn.SetCaption("C&ustomize...");
    // The language is captured by value because the constructor's parameter is gone by the time
    // the button is clicked.
    CustomizeBtn.OnClick = [language](TButton&) { ShowCustomizeHyphenation(language); };

    AnsiString suffix;
    GetUnitSuffix(suffix);
    HyphZoneUpDnEdt.SetNrOfDigitsAfterSeparator(2);
    HyphZoneUpDnEdt.SetTailString(suffix);
    // The edit counts in hundredths to match its two decimals: with inches, 360 twips are 0.25 and
    // the value is 25.
    HyphZoneUpDnEdt.Min = TwipsToUnitHundredths(SmallestZone);
    HyphZoneUpDnEdt.Max = TwipsToUnitHundredths(LargestZone);
    HyphZoneUpDnEdt.Loaded();
    HyphZoneUpDnEdt.AttachUpDown();
    HyphZoneUpDnEdt.SetValue(TwipsToUnitHundredths(std::clamp(settings.Zone, SmallestZone, LargestZone)));

    ConsecHyphLimitUpDnEdt.Min = 0;
    ConsecHyphLimitUpDnEdt.Max = LargestLimit;
    ConsecHyphLimitUpDnEdt.Increment = 1;
    // "No limit" is 0, typed or shown.
    ConsecHyphLimitUpDnEdt.OnParseText = [](const AnsiString& text, Integer& value) {
        if (!SameText(text, NoLimitText)) return false;
        value = 0;
        return true;
    };
    ConsecHyphLimitUpDnEdt.OnValueChanged = [](TValidationEdit& edit) {
        // Just the bare text "0" is replaced, so the handler leaves its own "No limit" alone if it
        // is called again.
        if (edit.Value() == 0 && edit.Text() == "0") edit.SetText(NoLimitText);
    };
    ConsecHyphLimitUpDnEdt.Loaded();
    ConsecHyphLimitUpDnEdt.AttachUpDown();
    ConsecHyphLimitUpDnEdt.SetValue(std::clamp<Integer>(settings.Limit, 0, LargestLimit));
    if (settings.Limit <= 0) ConsecHyphLimitUpDnEdt.SetText(NoLimitText);

    AutoChkBx.SetChecked((settings.Options & HyphenateAutomaticallyBit) != 0);
    CapsChkBx.SetChecked((settings.Options & HyphenateCapitalsBit) != 0);
}

THyphenationSettings THyphOptForm::Settings() const {
    THyphenationSettings s;
    s.Options = (AutoChkBx.Checked() ? HyphenateAutomaticallyBit : 0) | (CapsChkBx.Checked() ? HyphenateCapitalsBit : 0);
    // Clamped again in twips because two decimals lose some of the value: 144 twips are 0.254 cm,
    // and 0.25 cm comes back as about 142.
    s.Zone = std::clamp(UnitHundredthsToTwips(HyphZoneUpDnEdt.Value()), SmallestZone, LargestZone);
    s.Limit = ConsecHyphLimitUpDnEdt.Value();
    return s;
}

void THyphOptForm::ManualBtnClick() {
    if (AutoChkBx.Checked()) {
        if (ShowOptionalMessageDlg(OptionalMessageTable[ManualAndAutomaticMessage].Text, mtConfirmation,
                                   ManualAndAutomaticMessage) != 6) {
            // A result of 0 keeps the dialog open, with automatic hyphenation still ticked.
            ModalResult = 0;
            return;
        }
        AutoChkBx.SetChecked(false);
    }
    ModalResult = ManualResult;
}

int ShowHyphenationOptions(THyphenationSettings& settings, Integer language,
                           const std::function<void(THyphOptForm&)>& beforeShowing) {
    // Cancel also takes back what Customize changed in the user's words.
    TLangHyphData& words = GetHyphManager().GetLangData(language);
    // A copy, taken before the form exists, because Customize works on the same language data that
    // words refers to.
    const std::vector<WideString> savedWords = words.UserWords();
    const bool savedModified = words.Modified;
    auto form = std::make_unique<THyphOptForm>(settings, language);
    if (beforeShowing) beforeShowing(*form);
    const int result = form->ShowModal();
    if (result != 1 && result != ManualResult) {
        words.SetUserWords(savedWords);
        words.Modified = savedModified;
        return 1;
    }
    // The caller's settings are written here and nowhere else, so after Cancel they are as they
    // were passed in.
    settings = form->Settings();
    return result == ManualResult ? 2 : 0;
}
