// The two-sided printing options wizard.

#include "document/layout/printing/TwoSidePrnOptions.h"

#include <iterator>
#include <memory>

#include "document/layout/printing/DuplexPictures.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The overlays of the pictures of the first six options: a sheet printed on
// its front, on both sides, on its front, on its back; the output tray
// with the printed side up, and down.
constexpr Word OptionOverlays[6] = {
    DuplexOverlay(doFrontPrinted),
    DuplexOverlay(doFrontPrinted) | DuplexOverlay(doReversePrinted),
    DuplexOverlay(doFrontPrinted),
    DuplexOverlay(doReversePrinted),
    DuplexOverlay(doOutputFaceUp) | DuplexOverlay(doOutputTray),
    DuplexOverlay(doOutputTray),
};

// The options in page order: two a page (main, non-duplex 1 and 2, duplex).
const char* const OptionTexts[8] = {
    "This is not a duplex printer, ie it cannot print on both sides of a paper sheet automatically.\rOr this is a "
    "duplex printer but you want to print in single-sided mode.",
    "This is a duplex printer, ie it has full support for automatic double-sided printing (please check in your "
    "printer's manual).",
    "This printer prints on the front side of sheets from the input tray",
    "This printer prints on the reverse side of sheets from the input tray",
    "This printer sends sheets to the output tray with the printed side facing UP",
    "This printer sends sheets to the output tray with the printed side facing DOWN",
    "Binding or stapling can be done either along the short or long edge of pages. With Quorvane, the choice of short "
    "or long-edge book binding is actually determined by the page orientation.",
    "You want to print tablets with the binding along the short edge of the pages. This option reverses the back side "
    "of the page so that the pages can be read calendar-style.",
};

// Its two outcomes, a) and b), correspond to the two choices on the first non-duplex page, the
// only page where Refresh shows the Help button.
const char* const HelpText =
    "To determine which way your printer works, you might want to conduct this little printing test:\r\r1) place a "
    "sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface of that "
    "sheet.\r2) create a new document in Quorvane, and type a few words.\r3) call the Quorvane Print dialog up (File | "
    "Print...)\r4) print the document.\r\rNow take a look at the resulting page.\r\ra) Did the document text get printed "
    "on the same side as the pencilled cross or mark? Then this printer prints on the front side of sheets from the "
    "input tray.\r\rb) Did the document text get printed on the blank side of the sheet (no pencilled cross or mark)? "
    "This printer prints on the reverse side of sheets from the input tray.";

}  // namespace

// Creates the controls of all four pages at once, two options per page at the same two positions.
// The form isn't ready to show after this: RunDuplexWizard must still supply the pictures and
// answers and call Refresh, which sets the Back and Next captions and hides the options of the
// other pages.
TTwoSidePrnOptFrm::TTwoSidePrnOptFrm(const AnsiString& printer) {
    SetCaption(Format("Two-sided Printing Options for \"%s\"", printer.c_str()));
    ReadState(361, 398);
    MainLbl.SetParent(this);
    MainLbl.SetBounds(ScaleDesign(12), ScaleDesign(10), ScaleDesign(337), ScaleDesign(50));
    for (int i = 0; i < 8; ++i) {
        // Even options take the upper place and odd ones the lower, so options 2 and 3 cover the
        // same spots as 0 and 1. Only one pair may be visible at a time.
        const int top = i % 2 == 0 ? 80 : 220;
        // The picture on the left, the button and the text beside it.
        const int left = 12 + DuplexPictureWidth + 8;
        {
            TPaintBox& image = OptionImgs[static_cast<std::size_t>(i)];
            image.SetParent(this);
            image.SetBounds(ScaleDesign(12), ScaleDesign(top), ScaleDesign(DuplexPictureWidth),
                            ScaleDesign(DuplexPictureHeight));
            image.OnPaint = [this, i](TPaintBox&, HDC dc, const RECT&) {
                TCanvas canvas(dc);
                // The constructor leaves the bitmaps to RunDuplexWizard, so an entry may still be
                // null when a form is painted without them.
                if (Pictures[static_cast<std::size_t>(i)]) canvas.Draw(0, 0, *Pictures[static_cast<std::size_t>(i)]);
            };
            // A click on the picture acts through the radio button, so the answer is stored by the
            // same OnClick handler as a direct click.
            image.OnClick = [this, i](TPaintBox&) { OptionRads[static_cast<std::size_t>(i)].SetChecked(true); };
        }
        OptionRads[i].SetParent(this);
        OptionRads[i].SetBounds(ScaleDesign(left), ScaleDesign(top), ScaleDesign(20), ScaleDesign(20));
        OptionLbls[i].SetParent(this);
        OptionLbls[i].SetCaption(OptionTexts[i]);
        OptionLbls[i].SetBounds(ScaleDesign(left + 28), ScaleDesign(top), ScaleDesign(349 - left - 28), ScaleDesign(110));
        // Only the button being switched on stores an answer; one being switched off must not call
        // Choose, or it would write back the old choice.
        OptionRads[i].OnClick = [this, i](TCheckBox& box) {
            if (box.Checked()) Choose(i);
        };
    }
    HelpBtn.SetParent(this);
    HelpBtn.SetCaption("&Help...");
    HelpBtn.SetBounds(ScaleDesign(12), ScaleDesign(340), ScaleDesign(80), ScaleDesign(25));
    HelpBtn.OnClick = [](TButton&) { ShowInfoMessage(HelpText); };
    BackBtn.SetParent(this);
    BackBtn.SetBounds(ScaleDesign(110), ScaleDesign(365), ScaleDesign(75), ScaleDesign(25));
    BackBtn.OnClick = [this](TButton&) { Back(); };
    NextBtn.SetParent(this);
    NextBtn.Default = true;
    NextBtn.SetBounds(ScaleDesign(190), ScaleDesign(365), ScaleDesign(75), ScaleDesign(25));
    NextBtn.OnClick = [this](TButton&) { Next(); };
    CancelBtn.SetParent(this);
    CancelBtn.SetCaption("Cancel");
    // Any result other than 1 makes RunDuplexWizard drop the edited answers.
    CancelBtn.ModalResult = 2;
    CancelBtn.Cancel = true;
    // Each page asks one question: its two buttons are a group.
    for (int i = 0; i < 8; ++i) {
        // Integer division pairs the options: 0 and 1 go to group 0, and 6 and 7 to group 3.
        // Without separate groups, a choice on one page could clear the answer on another.
        optionGroups_[static_cast<std::size_t>(i / 2)].push_back(&OptionRads[i]);
        OptionRads[i].SetGroup(&optionGroups_[static_cast<std::size_t>(i / 2)]);
    }
    CancelBtn.SetBounds(ScaleDesign(274), ScaleDesign(365), ScaleDesign(75), ScaleDesign(25));
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

TTwoSidePrnOptFrm::~TTwoSidePrnOptFrm() = default;

// Stores one option in Answers and redraws the page from it. The face code holds two independent
// answers: bit 0 is set for printing on the front side, bit 1 for output with the printed side up.
// Each case changes only its own bit, so options 2 and 5 together give 1, and options 3 and 4 give
// 2.
void TTwoSidePrnOptFrm::Choose(int option) {
    switch (option) {
        case 0: Answers.Duplex = 0; break;
        case 1: Answers.Duplex = 1; break;
        case 2: Answers.FaceCode |= 1; break;
        case 3: Answers.FaceCode &= static_cast<Byte>(~1); break;
        case 4: Answers.FaceCode |= 2; break;
        case 5: Answers.FaceCode &= static_cast<Byte>(~2); break;
        case 6: Answers.Binding = 0; break;
        case 7: Answers.Binding = 1; break;
        default: break;
    }
    Refresh();
}

// The duplex answer picks the branch: a duplex printer goes straight to the binding question,
// while others go through two pages about paper handling. On the last page of either branch the
// modal result 1 ends the dialog, and returning early skips a needless Refresh.
void TTwoSidePrnOptFrm::Next() {
    switch (Page) {
        case MainPage: Page = Answers.Duplex == 1 ? DuplexPage : NonDuplexPage1; break;
        case NonDuplexPage1: Page = NonDuplexPage2; break;
        default: ModalResult = 1; return;
    }
    Refresh();
}

// The second non-duplex page goes back to the first; both the first one and the duplex page go
// back to the main page. Answers given so far are kept.
void TTwoSidePrnOptFrm::Back() {
    Page = Page == NonDuplexPage2 ? NonDuplexPage1 : MainPage;
    Refresh();
}

// Brings all controls in line with Page and Answers. It must run after each change to either of
// them, as Choose, Next and Back do.
void TTwoSidePrnOptFrm::Refresh() {
    MainLbl.SetCaption(Page == DuplexPage
                           ? "Duplex printers allow to print double-sided documents in two ways. Please select the "
                             "appropriate radio button below."
                           : "In order to print the document pages in the correct order, Quorvane requires the "
                             "following information about your printer (please click on the appropriate radio button "
                             "below).");
    // The order must match the option numbers in Choose. Each pair tests opposite values of one
    // answer; face code 1, for example, checks options 2 and 5.
    const bool on[8] = {Answers.Duplex == 0, Answers.Duplex == 1, (Answers.FaceCode & 1) != 0, (Answers.FaceCode & 1) == 0,
                        (Answers.FaceCode & 2) != 0, (Answers.FaceCode & 2) == 0, Answers.Binding == 0, Answers.Binding == 1};
    for (int i = 0; i < 8; ++i) {
        // Relies on the page values following the option order: main 0, non-duplex 1 and 2, duplex
        // 3. Reordering them would show the wrong pair.
        const bool shown = i / 2 == static_cast<int>(Page);
        // Setting the state must not count as the user's click.
        auto click = std::move(OptionRads[i].OnClick);
        // With the handler still attached, checking a button here could call Choose, which calls
        // Refresh again.
        OptionRads[i].SetChecked(on[i]);
        OptionRads[i].OnClick = std::move(click);
        OptionRads[i].SetVisible(shown);
        OptionLbls[i].SetVisible(shown);
        OptionImgs[static_cast<std::size_t>(i)].SetVisible(shown);
    }
    HelpBtn.SetVisible(Page == NonDuplexPage1);
    BackBtn.SetCaption("< &Back");
    BackBtn.SetEnabled(Page != MainPage);
    // The main page and the first non-duplex page have a successor; on the other two the same
    // button finishes the wizard, matching the default case in Next.
    NextBtn.SetCaption(Page == MainPage || Page == NonDuplexPage1 ? "&Next >" : "OK");
}

// Edits a copy of the answers, so the caller's own are replaced only when the user finishes with
// OK. After Cancel they are unchanged and the result is false.
bool RunDuplexWizard(TDuplexAnswers& answers, const AnsiString& printer) {
    auto form = std::make_unique<TTwoSidePrnOptFrm>(printer);
    for (std::size_t i = 0; i < form->Pictures.size(); ++i) {
        form->Pictures[i] = std::make_unique<TBitmap>();
        // Options 0 to 5 are composed from overlays. The last two have no entry in that table and
        // get binding pictures instead, with the flag true for option 7, the short-edge tablet
        // binding.
        if (i < std::size(OptionOverlays)) ComposeDuplexPicture(*form->Pictures[i], OptionOverlays[i]);
        else DrawBindingPicture(*form->Pictures[i], i == 7);
    }
    form->Answers = answers;
    // Must follow the copy above, so that the first page opens with the stored answers checked.
    form->Refresh();
    if (form->ShowModal() != 1) return false;
    answers = form->Answers;
    return true;
}
