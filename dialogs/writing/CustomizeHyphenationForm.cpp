// The "Customize Hyphenation" dialog.

#include "dialogs/writing/CustomizeHyphenationForm.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// The word itself, which serves as the key for sorting and lookup: "com-bi-na-tion" gives
// "combination". Case is kept, so callers fold it themselves.
WideString PlainPattern(const WideString& pattern) {
    WideString plain;
    for (const WideChar c : pattern)
        if (c != u'-') plain += c;
    return plain;
}

}  // namespace

// Leaves single hyphens between letters only: " -com - -bi-" becomes "com-bi", and a text of just
// hyphens and spaces becomes empty. Spaces are skipped before the hyphen test, so hyphens parted
// by spaces still count as doubled.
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

// Edits a copy of the words; the language's data is untouched until ShowCustomizeHyphenation
// writes the result back.
TCustomizeHyphForm::TCustomizeHyphForm(const std::vector<WideString>& words, Integer language)
    : TStdDlgForm(348, 317),
      OpenDlg(TFileDialogKind::fdOpen),
      SaveDlg(TFileDialogKind::fdSave),
      words_(words),
      language_(language) {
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
    PlaceDesigned(LoadBtn, *this, 246, 200, 92, 22);
    LoadBtn.SetCaption("&Load from File...");
    PlaceDesigned(SaveBtn, *this, 246, 226, 92, 22);
    SaveBtn.SetCaption("&Save to File...");
    OpenDlg.DefaultExt = "txt";
    OpenDlg.Filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    OpenDlg.Options = TFileDialog::ofPathMustExist | TFileDialog::ofFileMustExist;
    OpenDlg.Title = "Load Hyphenation Patterns";
    SaveDlg.DefaultExt = "txt";
    SaveDlg.Filter = "Text Files (*.txt)|*.txt";
    SaveDlg.Options = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly | TFileDialog::ofPathMustExist;
    SaveDlg.Title = "Save Hyphenation Patterns";
    LoadBtn.OnClick = [this](TButton&) {
        OpenDlg.InitialDir = GetDefaultDocFolder(Options);
        OpenDlg.FileName.clear();
        if (OpenDlg.Execute()) LoadFromFile(OpenDlg.FileName);
    };
    SaveBtn.OnClick = [this](TButton&) {
        SaveDlg.InitialDir = AppExeFolder();
        SaveDlg.FileName = NewPatternFileName(AppExeFolder());
        if (SaveDlg.Execute()) SaveToFile(SaveDlg.FileName);
    };
    PatternEdt.OnChange = [this](TEdit&) { PatternChange(); };
    PatternLstBx.OnClick = [this](TListBox&) { ListClick(); };
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    // Sorting comes before filling the list, since a row's index is used directly as an index into
    // words_. PatternChange goes last because it sets the buttons from the finished list.
    SortWords();
    ShowWords(-1);
    PatternChange();
}

// Orders by the word without its hyphens, in the language's lower case. Patterns of the same word,
// such as "re-cord" and "rec-ord", compare equal and keep their order.
void TCustomizeHyphForm::SortWords() {
    const LCID locale = static_cast<LCID>(language_);
    std::stable_sort(words_.begin(), words_.end(), [&](const WideString& a, const WideString& b) {
        return qrv::LocaleLowerCase(locale, PlainPattern(a)) < qrv::LocaleLowerCase(locale, PlainPattern(b));
    });
}

// Replaces the whole list instead of adding to it. A file that cannot be opened returns false
// before anything is changed.
bool TCustomizeHyphForm::LoadFromFile(const AnsiString& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const AnsiString text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    words_.clear();
    // Skips the UTF-8 byte order mark, which would otherwise become part of the first word.
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which the empty test
        // below drops.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == AnsiString::npos) end = text.size();
        const WideString word = NormalizeHyphenationPattern(qrv::ToWide(text.substr(at, end - at), CP_UTF8));
        // Only an identical pattern counts as a repeat; the same word with other hyphens is kept.
        if (!word.empty() && std::find(words_.begin(), words_.end(), word) == words_.end()) words_.push_back(word);
        at = end + 1;
    }
    SortWords();
    // At this point words_ is new while the list box still has the old rows, so PatternChange must
    // not run from the edit's change event. It is called once both agree.
    filling_ = true;
    PatternEdt.SetWideText(WideString());
    filling_ = false;
    ShowWords(-1);
    PatternChange();
    return true;
}

// Writes UTF-8 without a byte order mark, one pattern to a line, which LoadFromFile reads back.
void TCustomizeHyphForm::SaveToFile(const AnsiString& path) const {
    AnsiString text;
    for (const WideString& word : words_) text += qrv::FromWide(word, CP_UTF8) + "\r\n";
    TSafeFileStream::WriteFile(path, text.data(), text.size());
}

// The folder must end with its separator, as the name is appended directly. Numbers are tried from
// 1, so with 1 and 2 taken the result ends in 3.
AnsiString TCustomizeHyphForm::NewPatternFileName(const AnsiString& folder) {
    for (Integer n = 1;; ++n) {
        const AnsiString path = folder + "Hyphenation Patterns " + std::to_string(n) + ".txt";
        if (!FileExists(path)) return path;
    }
}

// Ignores hyphens and case: "Comb-ination" finds "com-bi-na-tion". Returns the first match, or -1.
int TCustomizeHyphForm::IndexOfPlain(const WideString& plain) const {
    const LCID locale = static_cast<LCID>(language_);
    const WideString folded = qrv::LocaleLowerCase(locale, plain);
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (qrv::LocaleLowerCase(locale, PlainPattern(words_[i])) == folded) return static_cast<int>(i);
    return -1;
}

void TCustomizeHyphForm::ShowWords(int selected) {
    PatternLstBx.Clear();
    // The rows are only for display in the ANSI code page, which may lose characters; the full
    // text is always read from words_.
    for (const WideString& w : words_) PatternLstBx.AddItem(qrv::FromWide(w, CP_ACP));
    PatternLstBx.SetItemIndex(selected);
}

// Brings the selection and the buttons in line with the typed text. If no word starts with it, the
// selection stays as it was.
void TCustomizeHyphForm::PatternChange() {
    if (filling_) return;
    const WideString pattern = NormalizeHyphenationPattern(PatternEdt.GetWideText());
    const WideString plain = PlainPattern(pattern);
    // The first word starting with the typed one is selected.
    if (!plain.empty()) {
        const LCID locale = static_cast<LCID>(language_);
        const WideString folded = qrv::LocaleLowerCase(locale, plain);
        for (std::size_t i = 0; i < words_.size(); ++i) {
            // A word shorter than the typed text compares unequal here. In sorted order a word
            // precedes longer ones that start with it, so typing a listed word in full selects
            // that word and not an extension of it.
            if (qrv::LocaleLowerCase(locale, PlainPattern(words_[i])).compare(0, folded.size(), folded) == 0) {
                PatternLstBx.SetItemIndex(static_cast<int>(i));
                break;
            }
        }
    }
    const int selected = PatternLstBx.ItemIndex();
    // A mere beginning is not enough: with "com-bi-na-tion" selected, "com" still offers Add,
    // while "comb-ination" offers Replace.
    const bool replaces = selected >= 0 && !plain.empty() && IndexOfPlain(plain) == selected;
    AddBtn.SetCaption(replaces ? "&Replace" : "&Add");
    // Disabled for a pattern already listed exactly. DlgButtonClick reads this state as the sign
    // that a typed pattern has not been added.
    AddBtn.SetEnabled(!pattern.empty() && std::find(words_.begin(), words_.end(), pattern) == words_.end());
    DelBtn.SetEnabled(selected >= 0);
}

void TCustomizeHyphForm::ListClick() {
    const int index = PatternLstBx.ItemIndex();
    if (index < 0 || index >= static_cast<int>(words_.size())) return;
    // The flag holds back PatternChange during the assignment, so it runs once, explicitly, below.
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
        // The sort key is the same apart from the hyphens and case it ignores, so the word can
        // stay in its place.
        words_[static_cast<std::size_t>(same)] = pattern;
    } else {
        const LCID locale = static_cast<LCID>(language_);
        const WideString folded = qrv::LocaleLowerCase(locale, PlainPattern(pattern));
        // Inserting before the first greater key keeps the list sorted without a new sort:
        // "ban-ner" goes between "ap-ple" and "com-bi-na-tion". With no greater key it goes to the
        // end.
        auto place = std::find_if(words_.begin(), words_.end(), [&](const WideString& w) {
            return qrv::LocaleLowerCase(locale, PlainPattern(w)) > folded;
        });
        // Taken before the insertion, which invalidates the iterator.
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
    // Selects the word that moved up into the gap, or the new last one: deleting index 4 of 5
    // words selects 3. PatternChange may then move the selection to match the text still in the
    // edit.
    ShowWords(words_.empty() ? -1 : std::min(index, static_cast<int>(words_.size()) - 1));
    PatternChange();
}

void TCustomizeHyphForm::DlgButtonClick(TControl& sender) {
    // The base class goes first, so that the reset of ModalResult at the end has the last word and
    // keeps the dialog open.
    TStdDlgForm::DlgButtonClick(sender);
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // Asks only for the button of kind 0, and only while Add is enabled; otherwise what the base
    // class did stands.
    if (button == nullptr || button->Kind != 0 || !AddBtn.Enabled()) return;
    const AnsiString typed = qrv::FromWide(NormalizeHyphenationPattern(PatternEdt.GetWideText()), CP_UI);
    if (ShowMessageDlg(
            Format("Are you sure that you want to close this dialog without adding the \"%s\" pattern?", typed),
            mtConfirmation, mbYes | mbNo) != MessageDlgButtonResult(0))
        ModalResult = 0;
}

bool ShowCustomizeHyphenation(Integer language, const WideString& initial) {
    TLangHyphData& data = GetHyphManager().GetLangData(language);
    auto form = std::make_unique<TCustomizeHyphForm>(data.UserWords(), language);
    // The initial text is only put into the edit; it joins the list when the user adds it.
    if (!initial.empty()) form->PatternEdt.SetWideText(initial);
    // With any result other than 1 the form's copy is dropped, and neither the language's words
    // nor its Modified flag changes.
    if (form->ShowModal() != 1) return false;
    data.SetUserWords(form->Words());
    data.Modified = true;
    return true;
}
