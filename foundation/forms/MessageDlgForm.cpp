/*
 * Builds a message box from the global MessageDlgInfo and handles its clicks. The constructor does
 * the layout in one pass: it measures the text, derives the dialog's size from text, icon, check
 * box and button row, then creates the buttons and, for optional messages with a choice, an
 * explanation below the visible area. Ticking the box grows the dialog to uncover that
 * explanation, and clicking a button with the box ticked stores the answer. The request is shared
 * state, so the caption, default button and last button are reset only after they are used.
 */
#include "foundation/forms/MessageDlgForm.h"

#include <algorithm>
#include <bit>

#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/RichViewer.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/Button.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/SystemIcon.h"
#include "platform/gui/User.h"

namespace {

// This table and the icon table are indexed by message kind 0 to 3. mtCustom (4) has no entry, so
// each use is guarded by a kind < 4 test.
constexpr const char* kKindCaptions[4] = {"Warning", "Error", "Information", "Confirm"};
constexpr TSystemIconKind kKindIcons[4] = {TSystemIconKind::Exclamation, TSystemIconKind::Hand,
                                           TSystemIconKind::Asterisk, TSystemIconKind::Question};
// Bit positions of the mb constants, so 1 << kRetry is mbRetry (32). The same numbers serve as
// button Tags and in kept answers.
constexpr int kYes = 0, kNo = 1, kOK = 2, kCancel = 3, kRetry = 5;

constexpr const char* kExplanation =
    "By checking the \"Do not ask again\" box in this dialog, you have instructed Quorvane not to ask this "
    "question again in the future. Even so, Quorvane still needs to know what course of action to take. Please "
    "click on the relevant button above (%s) and Quorvane will record your choice of action. Subsequently, the "
    "current dialog will not be shown any more, and in the future Quorvane will automatically behave according "
    "to these recorded instructions. Please be careful. Your choice of answer will become the default answer. "
    "This question will not be asked any more.^p^p^b^RCaution!^d ^BIf you have changed your mind and want "
    "Quorvane to ask this question whenever necessary^A, it is absolutely imperative that you clear the \"Do not "
    "ask again\" check box before pressing %s in this dialog.^p^pIn the future you might want to reactivate this "
    "prompt. This is done through the Quorvane \"Tools | Options > General > Optional Messages\" dialog. Note "
    "that the \"Optional Messages\" dialog can also be used to change the default behaviour associated with any "
    "of the Quorvane optional dialogs.";

constexpr const char* kReenableInfo =
    "You have just disabled an optional message.\r\rTo re-enable it, choose the \"Tools | Options...\" menu "
    "command, and click the \"Optional Messages...\" button on the \"General\" tab.";

bool Has(Word buttons, int index) { return (buttons & (1 << index)) != 0; }

// "&Yes" becomes "Yes" and "A&&B" becomes "A&B"; a lone & at the very end is kept.
AnsiString WithoutAccelerators(const AnsiString& caption) {
    AnsiString out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// The button names in bold, joined as "A or B", "A, B, or C", ...
AnsiString JoinButtonNames(const std::vector<AnsiString>& names) {
    AnsiString out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += names.size() == 2 ? " or " : (i + 1 == names.size() ? ", or " : ", ");
        out += "^b" + names[i] + "^d";
    }
    return out;
}

}  // namespace

TMessageDlgForm::TMessageDlgForm() {
    DialogNavigation = true;
    TMessageDlgInfo& info = MessageDlgInfo;
    optionalIndex_ = info.OptionalIndex;
    buttons_ = info.Buttons;
    const Byte kind = info.Kind;

    SetCaption(!info.Caption.empty() ? info.Caption : kind < 4 ? AnsiString(kKindCaptions[kind]) : AnsiString());
    info.Caption.clear();

    const int margin = ScaleByDpi(15);
    const int gap = ScaleByDpi(13);
    const int buttonWidth = ScaleByDpi(MessageDlgWideButtons ? 166 : 83);
    const int buttonHeight = ScaleByDpi(23);
    const int buttonGap = ScaleByDpi(6);

    // Bits above the eleven known buttons are dropped, so the count and the row width match the
    // buttons created below.
    const Word shownButtons = buttons_ & ((1 << MessageDlgButtonCount) - 1);
    const int n = std::popcount(static_cast<unsigned>(shownButtons));
    const int rowWidth = n * buttonWidth + std::max(n - 1, 0) * buttonGap;

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const SIZE textSize = TLabel::MeasureText(info.Text, std::min(ScaleByDpi(450), screenWidth / 2));
    RECT textRect{0, 0, textSize.cx, textSize.cy};
    int blockHeight = textSize.cy;
    if (kind < 4) {
        const int iconSize = GetSystemMetrics(SM_CXICON);
        Icon = std::make_unique<TSystemIcon>(kKindIcons[kind]);
        Icon->SetBounds(margin, gap, iconSize, iconSize);
        Icon->SetParent(this);
        textRect.left += iconSize + margin;
        textRect.right += iconSize + margin;
        blockHeight = std::max(blockHeight, iconSize);
    }
    textRect.left += margin;
    textRect.right += margin;
    textRect.top += gap;
    textRect.bottom += gap;
    // Three gaps: above the text block, between block and buttons, and below the buttons. With a
    // block of 40, buttons of 23 and a gap of 13 the height is 102 and the buttons span 66 to 89.
    int clientHeight = blockHeight + buttonHeight + 3 * gap;

    const bool okOnly = buttons_ == mbOK;
    int boxWidth = 0;
    const int buttonTop = blockHeight + 2 * gap;
    if (optionalIndex_ != 255) {
        DontAskBox = std::make_unique<TCheckBox>();
        DontAskBox->SetCaption(OptionalMessageCheckBoxes[okOnly ? 1 : 0]);
        boxWidth = ScaleByDpi(okOnly ? 180 : 110);
        const int boxHeight = ScaleByDpi(17);
        DontAskBox->SetBounds(margin / 2, buttonTop + buttonHeight - boxHeight, boxWidth, boxHeight);
        DontAskBox->SetParent(this);
        DontAskBox->OnClick = [this](TCheckBox&) { UpdateExplanation(); };
        // With OK alone there is no choice to explain, so no explanation is made; ButtonClick
        // shows a notice afterwards instead.
        if (!okOnly) {
            Explanation = std::make_unique<TRichViewer>();
            Explanation->SetVisible(false);
            ExplanationBevel = std::make_unique<TBevel>();
            ExplanationBevel->SetVisible(false);
        }
    }

    const int boxPart = DontAskBox ? boxWidth + 2 * margin : 0;
    const int clientWidth = std::max<int>(textRect.right, boxPart + rowWidth) + 2 * margin;
    SetBounds(screenWidth / 2 - clientWidth / 2, screenHeight / 2 - clientHeight / 2, clientWidth, clientHeight);

    TextLabel = std::make_unique<TLabel>();
    TextLabel->SetCaption(info.Text);
    TextLabel->SetBounds(textRect.left, textRect.top, textRect.right - textRect.left,
                         textRect.bottom - textRect.top);
    TextLabel->SetParent(this);

    // 255 picks OK, Yes, Retry, then Cancel, in that order. If the result is not in the set, no
    // button becomes the default and focus stays null.
    int defaultButton = info.DefaultButton;
    if (defaultButton == 255)
        defaultButton = Has(buttons_, kOK) ? kOK : Has(buttons_, kYes) ? kYes : Has(buttons_, kRetry) ? kRetry : kCancel;
    // Escape falls back from Cancel to No to OK; -1 matches no index, so then no button is marked
    // for it.
    const int escButton = Has(buttons_, kCancel) ? kCancel : Has(buttons_, kNo) ? kNo : Has(buttons_, kOK) ? kOK : -1;

    // Beside a check box the row starts after a quarter of the spare width. With a box of 110,
    // margins of 15, a row of 261 and a client width of 431, that is 140 + 30 / 4 = 147.
    int left = DontAskBox ? boxPart + (clientWidth - boxWidth - 2 * margin - rowWidth) / 4
                          : (clientWidth - rowWidth) / 2;
    // Index order, with LastButton moved to the end: Yes, No, Cancel with LastButton 0 gives No,
    // Cancel, Yes.
    std::vector<int> order;
    for (int i = 0; i < MessageDlgButtonCount; ++i)
        if (Has(shownButtons, i) && i != info.LastButton) order.push_back(i);
    if (info.LastButton < MessageDlgButtonCount && Has(shownButtons, info.LastButton))
        order.push_back(info.LastButton);
    std::vector<AnsiString> names;
    TButton* focus = nullptr;
    for (int i : order) {
        auto b = std::make_unique<TButton>();
        b->SetCaption(MessageDlgButtonCaptions[i]);
        b->ModalResult = MessageDlgButtonResult(i);
        b->Tag = i;
        b->OnClick = [this](TButton& sender) { ButtonClick(sender); };
        b->SetBounds(left, buttonTop, buttonWidth, buttonHeight);
        b->SetParent(this);
        if (i == defaultButton) {
            b->Default = true;
            focus = b.get();
        }
        b->Cancel = i == escButton;
        // Cancel (result 2) is left out of the explanation because ButtonClick does not keep it as
        // an answer.
        if (b->ModalResult != 2 && names.size() < 5) names.push_back(WithoutAccelerators(MessageDlgButtonCaptions[i]));
        left += buttonWidth + buttonGap;
        ButtonList.push_back(std::move(b));
    }
    info.DefaultButton = 255;
    info.LastButton = 255;

    if (Explanation) {
        Explanation->Margin = 4;
        Explanation->BackColor = GetSysColor(COLOR_INFOBK);
        Explanation->FontSize = 8;
        const int explanationLeft = margin / 2 + 2;
        explanationTop_ = clientHeight;
        const int width = clientWidth - margin - 4;
        // Wrapping needs only the width, so the height starts at 0 and is then derived from the
        // line count: 12 lines of 14 plus two margins of 4 give 176. The top is the dialog's
        // bottom edge, out of sight until the box is ticked.
        Explanation->SetBounds(explanationLeft, explanationTop_, width, 0);
        Explanation->SetText(ReplaceAll(kExplanation, "%s", JoinButtonNames(names)));
        const int height =
            static_cast<int>(Explanation->Lines.size()) * Explanation->LineHeight + 2 * Explanation->Margin;
        Explanation->SetBounds(explanationLeft, explanationTop_, width, height);
        // The frame first, so that the explanation lies in front of it.
        ExplanationBevel->SetBounds(explanationLeft - 2, explanationTop_ - 2, width + 4, height + 4);
        ExplanationBevel->SetParent(this);
        Explanation->SetParent(this);
    }
    if (focus != nullptr) focus->SetFocus();
}

// Defined here because the header only forward-declares the controls, and unique_ptr needs their
// full types to delete them.
TMessageDlgForm::~TMessageDlgForm() = default;

void TMessageDlgForm::UpdateExplanation() {
    if (!Explanation) return;
    const bool ticked = DontAskBox->Checked();
    const int clientHeight = ticked ? explanationTop_ + Explanation->Height() + ScaleByDpi(8) : explanationTop_;
    Explanation->SetVisible(ticked);
    ExplanationBevel->SetVisible(ticked);
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWorkArea(work);
    // Moves the dialog up just enough to keep its bottom in the work area: at top 700 with height
    // 400 and a work bottom of 1040 it goes to 640. Clearing the box does not move it back down.
    const int top = std::min(Top(), static_cast<int>(work.bottom) - clientHeight);
    SetBounds(Left(), top, Width(), clientHeight);
}

void TMessageDlgForm::ButtonClick(TButton& button) {
    if (!DontAskBox || !DontAskBox->Checked() || optionalIndex_ == 255) return;
    // Cancel is not kept as an answer, and neither is Escape, even where it presses No or OK in
    // place of Cancel.
    if (button.Tag == kCancel || (button.Cancel && button.ClickedByEscape())) return;
    // Bit 7 makes even Yes (index 0) a nonzero value, 0x80, distinct from the 0 that means no kept
    // answer; No becomes 0x81.
    SetOptionalMessageAnswer(optionalIndex_, static_cast<Byte>(button.Tag | 0x80));
    if (buttons_ == mbOK) {
        // The notice is an ordinary message: the request of this dialog is
        // kept aside while it shows.
        const TMessageDlgInfo saved = MessageDlgInfo;
        MessageDlgInfo.OptionalIndex = 255;
        ShowInfoMessage(kReenableInfo);
        MessageDlgInfo = saved;
    }
}

void TMessageDlgForm::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN && TButton::DialogKey(*this, static_cast<int>(message.WParam))) {
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_PAINT) {
        // The dialog face behind the controls.
        PaintMessage(message, [this](HDC dc) { FillSysColor(dc, ClientRect(), COLOR_BTNFACE); });
        return;
    }
    TForm::WndProc(message);
}
