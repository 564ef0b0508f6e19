// The "Manual Hyphenation" dialog.

#include "dialogs/writing/ManualHyphenationForm.h"

#include <algorithm>
#include <memory>

#include "dialogs/writing/CustomizeHyphenationForm.h"
#include "foundation/app/App.h"
#include "foundation/forms/FormEx.h"
#include "foundation/text/CodePages.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/Locale.h"

namespace {

// Where the user left the dialog in this run (left and bottom).
bool placeKept = false;
// y is the bottom edge, so the constructor subtracts the dialog's height to get the top.
// Meaningful only once placeKept is set.
POINT keptPlace{};

// Centred at the bottom of the main window, raised by 15 % of its height.
void PlaceFirstTime(TForm& form) {
    RECT frame{};
    if (App != nullptr && App->MainForm != nullptr) {
        GetWindowRect(App->MainForm->Handle(), frame);
    } else {
        // Without a main window the whole screen serves as the frame.
        frame = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // For a frame from 0 to 1000 and a dialog 200 high, the top comes to 1000 - 150 - 200 = 650.
    const int height = frame.bottom - frame.top;
    form.SetBounds(frame.left + (frame.right - frame.left - form.Width()) / 2,
                   frame.bottom - height * 15 / 100 - form.Height(), form.Width(), form.Height());
}

}  // namespace

TManualHyphForm::TManualHyphForm(const WideString& word, Integer language, const std::vector<Integer>& suggested,
                                 Integer reservedStart, Integer reservedEnd)
    : TStdDlgForm(380, 150), language_(language), reservedStart_(reservedStart), reservedEnd_(reservedEnd) {
    SetHelpTopic(37520);
    // The mask keeps the primary language and the added bits select its default variant, so 0x0C07
    // is named as 0x0407.
    SetCaption(Format("Manual Hyphenation: %s",
                      GetLocaleLanguageName(static_cast<LANGID>((language & 0x3FF) | 0x400)).c_str()));
    // Cancel is the bar's only button; the answers are the dialog's own.
    Buttons->ButtonIndexes = "1";
    // The indexes must be set before this call, which makes the buttons from them.
    Buttons->CreateButtons();
    PlaceDesigned(Lbl1, *this, 10, 8, 360, 15);
    Lbl1.SetCaption("Click where you want to insert a hyphen:");
    PlaceDesigned(Box, *this, 10, 26, 360, 36);
    PlaceDesigned(Lbl2, *this, 10, 66, 360, 15);
    Lbl2.SetCaption("The red lines show hyphenation suggested by Quorvane.");
    struct {
        TButton& Button;
        const char* Caption;
        int Result;
    } buttons[] = {{YesBtn, "&Hyphenate", IDYES}, {NoBtn, "Do&n't Hyphenate", IDNO}, {CustomizeBtn, "C&ustomize...", 0}};
    int left = 10;
    for (const auto& b : buttons) {
        PlaceDesigned(b.Button, *this, left, 88, 105, 23);
        b.Button.SetCaption(b.Caption);
        // Hyphenate and Don't Hyphenate close the dialog with their result; the 0 of Customize
        // leaves it open.
        b.Button.ModalResult = b.Result;
        left += 111;
    }
    CustomizeBtn.OnClick = [this](TButton&) { CustomizeBtnClick(); };
    Box.OnChoose = [this](THyphenationBox&) { UpdateButtons(); };
    Box.SetWord(word, suggested, reservedStart, reservedEnd);
    // SetWord does not call OnChoose, so the buttons have to be brought in line by hand here and
    // after Customize.
    UpdateButtons();
    if (placeKept) {
        SetBounds(keptPlace.x, keptPlace.y - Height(), Width(), Height());
    } else {
        PlaceFirstTime(*this);
    }
}

// Stores the place however the dialog was closed, Cancel included.
TManualHyphForm::~TManualHyphForm() {
    placeKept = true;
    keptPlace = POINT{Left(), Top() + Height()};
}

void TManualHyphForm::UpdateButtons() {
    const bool chosen = Box.Chosen() != THyphenationBox::NoGap;
    YesBtn.SetEnabled(chosen);
    YesBtn.Default = chosen;
    NoBtn.Default = !chosen;
    YesBtn.Invalidate();
    NoBtn.Invalidate();
    // A red line among the reserved letters does not count: the explanation shows when an offered
    // break can really be chosen.
    Lbl2.SetVisible(Box.HasSuggestions());
}

// Offers the word to the Customize dialog as a pattern: "Notebook" with a break at 4 becomes
// "note-book". The breaks are asked for again rather than kept from the constructor, as an earlier
// Customize may have changed them.
void TManualHyphForm::CustomizeBtnClick() {
    // The word in lower case with hyphens at the offered breaks.
    const WideString lower = qrv::LocaleLowerCase(static_cast<LCID>((language_ & 0x3FF) | 0x400), Box.Word());
    std::vector<Integer> breaks;
    HyphenateWord(language_, Box.Word(), breaks);
    WideString pattern;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (std::find(breaks.begin(), breaks.end(), static_cast<Integer>(i)) != breaks.end()) pattern += u'-';
        pattern += lower[i];
    }
    if (!ShowCustomizeHyphenation(language_, pattern)) return;
    HyphenateWord(language_, Box.Word(), breaks);
    // Setting the same word again also drops the gap the user had clicked and chooses the last
    // allowed break of the new ones.
    Box.SetWord(Box.Word(), breaks, reservedStart_, reservedEnd_);
    UpdateButtons();
}

bool ShowManualHyphenation(const WideString& word, Integer language, const std::vector<Integer>& suggested,
                           Integer reservedStart, Integer reservedEnd, Integer& chosen) {
    auto form = std::make_unique<TManualHyphForm>(word, language, suggested, reservedStart, reservedEnd);
    const int result = form->ShowModal();
    if (result == IDYES && form->Box.Chosen() != THyphenationBox::NoGap) {
        chosen = form->Box.Chosen();
        return true;
    }
    // Cancel and Don't Hyphenate both leave -1 in chosen; the return value alone tells them apart.
    chosen = -1;
    return result == IDNO;
}
