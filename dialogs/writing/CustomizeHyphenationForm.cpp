// The "Customize Hyphenation" dialog.

#include "dialogs/writing/CustomizeHyphenationForm.h"

#include <algorithm>
#include <memory>

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

WideString PlainPattern(const WideString& pattern) {
    WideString plain;
    for (const WideChar c : pattern)
        if (c != u'-') plain += c;
    return plain;
}

}  // namespace

WideString NormalizeHyphenationPattern(const WideString& text) {
    WideString out;
    for (const WideChar c : text) {
        if (c == u' ') continue;
        if (c == u'-' && (out.empty() || out.back() == u'-')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == u'-') out.pop_back();
    return out;
}

TCustomizeHyphForm::TCustomizeHyphForm(const std::vector<WideString>& words, Integer language)
    : TStdDlgForm(348, 317), words_(words), language_(language) {
    SetHelpTopic(37500);
    SetCaption(Format("Customize Hyphenation: %s", GetLocaleLanguageName(static_cast<LANGID>(language)).c_str()));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
    PlaceDesigned(InfoLbl, *this, 10, 8, 328, 56);
    InfoLbl.SetCaption("Use this dialog to create custom lists of hyphenation patterns for specific words. The custom "
                       "patterns found in the current list will substitute for the default patterns normally used or "
                       "suggested by Automatic Hyphenation.");
    PlaceDesigned(ExampleLbl, *this, 10, 66, 328, 15);
    ExampleLbl.SetCaption("Examples: com-bi-na-tion, draught.");
    PlaceDesigned(PatternLbl, *this, 10, 88, 220, 15);
    PatternLbl.SetCaption("Hyphenation &pattern:");
    PatternLbl.CaptionFont = GetBoldDialogFont();
    PatternLbl.FocusControl = &PatternEdt;
    PlaceDesigned(PatternEdt, *this, 10, 105, 228, 21);
    PlaceDesigned(PatternLstBx, *this, 10, 130, 228, 145);
    PlaceDesigned(AddBtn, *this, 246, 105, 92, 22);
    AddBtn.SetCaption("&Add");
    AddBtn.Default = true;
    PlaceDesigned(DelBtn, *this, 246, 130, 92, 22);
    DelBtn.SetCaption("&Delete");
    PatternEdt.OnChange = [this](TEdit&) { PatternChange(); };
    PatternLstBx.OnClick = [this](TListBox&) { ListClick(); };
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    const LCID locale = static_cast<LCID>(language_);
    std::stable_sort(words_.begin(), words_.end(), [&](const WideString& a, const WideString& b) {
        return qrv::LocaleLowerCase(locale, PlainPattern(a)) < qrv::LocaleLowerCase(locale, PlainPattern(b));
    });
    ShowWords(-1);
    PatternChange();
}

int TCustomizeHyphForm::IndexOfPlain(const WideString& plain) const {
    const LCID locale = static_cast<LCID>(language_);
    const WideString folded = qrv::LocaleLowerCase(locale, plain);
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (qrv::LocaleLowerCase(locale, PlainPattern(words_[i])) == folded) return static_cast<int>(i);
    return -1;
}

void TCustomizeHyphForm::ShowWords(int selected) {
    PatternLstBx.Clear();
    for (const WideString& w : words_) PatternLstBx.AddItem(qrv::FromWide(w, CP_ACP));
    PatternLstBx.SetItemIndex(selected);
}

void TCustomizeHyphForm::PatternChange() {
    if (filling_) return;
    const WideString pattern = NormalizeHyphenationPattern(PatternEdt.GetWideText());
    const WideString plain = PlainPattern(pattern);
    // The first word starting with the typed one is selected.
    if (!plain.empty()) {
        const LCID locale = static_cast<LCID>(language_);
        const WideString folded = qrv::LocaleLowerCase(locale, plain);
        for (std::size_t i = 0; i < words_.size(); ++i) {
            if (qrv::LocaleLowerCase(locale, PlainPattern(words_[i])).compare(0, folded.size(), folded) == 0) {
                PatternLstBx.SetItemIndex(static_cast<int>(i));
                break;
            }
        }
    }
    const int selected = PatternLstBx.ItemIndex();
    const bool replaces = selected >= 0 && !plain.empty() && IndexOfPlain(plain) == selected;
    AddBtn.SetCaption(replaces ? "&Replace" : "&Add");
    AddBtn.SetEnabled(!pattern.empty() && std::find(words_.begin(), words_.end(), pattern) == words_.end());
    DelBtn.SetEnabled(selected >= 0);
}

void TCustomizeHyphForm::ListClick() {
    const int index = PatternLstBx.ItemIndex();
    if (index < 0 || index >= static_cast<int>(words_.size())) return;
    filling_ = true;
    PatternEdt.SetWideText(words_[static_cast<std::size_t>(index)]);
    filling_ = false;
    PatternChange();
}

void TCustomizeHyphForm::AddBtnClick() {
    const WideString pattern = NormalizeHyphenationPattern(PatternEdt.GetWideText());
    if (pattern.empty()) return;
    const int same = IndexOfPlain(PlainPattern(pattern));
    int at = same;
    if (same >= 0) {
        words_[static_cast<std::size_t>(same)] = pattern;
    } else {
        const LCID locale = static_cast<LCID>(language_);
        const WideString folded = qrv::LocaleLowerCase(locale, PlainPattern(pattern));
        auto place = std::find_if(words_.begin(), words_.end(), [&](const WideString& w) {
            return qrv::LocaleLowerCase(locale, PlainPattern(w)) > folded;
        });
        at = static_cast<int>(place - words_.begin());
        words_.insert(place, pattern);
    }
    ShowWords(at);
    PatternChange();
}

void TCustomizeHyphForm::DelBtnClick() {
    const int index = PatternLstBx.ItemIndex();
    if (index < 0 || index >= static_cast<int>(words_.size())) return;
    words_.erase(words_.begin() + index);
    ShowWords(words_.empty() ? -1 : std::min(index, static_cast<int>(words_.size()) - 1));
    PatternChange();
}

bool ShowCustomizeHyphenation(Integer language, const WideString& initial) {
    TLangHyphData& data = GetHyphManager().GetLangData(language);
    auto form = std::make_unique<TCustomizeHyphForm>(data.UserWords(), language);
    if (!initial.empty()) form->PatternEdt.SetWideText(initial);
    if (form->ShowModal() != 1) return false;
    data.SetUserWords(form->Words());
    data.Modified = true;
    return true;
}
