// The "Spotlight Settings" dialog.

#include "dialogs/windows/SpotlightFrm.h"

#include <algorithm>

#include "document/layout/Page.h"
#include "document/layout/PaintSupport.h"
#include "document/model/DocPosition.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"

namespace {

constexpr Integer SpotlightHelpTopic = 37700;
constexpr Integer SpotlightDefaultHeight = 72;
constexpr Integer MinSpotlightHeight = 16;
// Posted to itself once the dialog is active for the first time.
constexpr UINT SpotlightFirstUseMessage = WM_USER + 163;
// The index of a name is the dimming level, which WithSpotlightDimming uses as a shift, so the
// order must follow the dimming bits.
const char* const SpotlightDimLevels[] = {"light", "moderate", "strong", "heavy"};
constexpr int SpotlightStrongDimming = 2;
constexpr UINT SpotlightBlinkTime = 500;
// The preview's text size (half-points), and its caret's place: the
// second line of the current paragraph.
constexpr Integer SpotlightPreviewFontSize = 22;
// Counted from 0 in SpotlightPreviewText: the previous paragraph is 0, the empty one 1, the
// current one 2.
constexpr Integer SpotlightPreviewCaretPar = 2;
// The first line takes 30 characters and its break one, so the second line starts at 31. Its 35
// characters end at offset 65, which lies in that line whether or not the caret bar follows.
// Changing the sample text means recounting this.
constexpr Integer SpotlightPreviewCaretOffset = 65;

Integer SpotlightWorkAreaHeight() {
    RECT area{};
    if (GetWorkArea(area) && area.bottom > area.top) return area.bottom - area.top;
    // Used when the work area cannot be read or is empty.
    return GetSystemMetrics(SM_CYSCREEN);
}

// The preview's caret is an ordinary "|" character in the text. "\r" ends a paragraph, while "\v"
// breaks a line within it.
WideString SpotlightPreviewText(bool caret) {
    const WideString previous = u"This is the previous paragraph.";
    const WideString current = u"This is the current paragraph.";
    const WideString next = u"This is the next paragraph.";
    return previous + previous + previous + u"\r\r" + current + u"\v" + u"This is the current paragraph line." +
           (caret ? u"|" : u"") + u"\v" + current + u"\r\r" + next + next + next;
}

}  // namespace

// At most one dimming bit is left set. A level outside 0 to 3, such as -1 from a list without a
// choice, switches dimming off just as on = false does.
Word WithSpotlightDimming(Word flags, bool on, int level) {
    flags = static_cast<Word>(flags & ~sbDimMask);
    if (on && level >= 0 && level <= 3) flags = static_cast<Word>(flags | (sbDimLight << level));
    return flags;
}

// Builds the controls with their handlers, then lets Refresh set them from the copies. After that
// ControlChange moves each user change into Flags or MinHeight, and the caller reads those two
// once the dialog closes.
TSpotlightForm::TSpotlightForm(Word flags, Integer height)
    : TStdDlgForm(520, 416), Flags(flags), MinHeight(height), blink_(std::make_unique<TTimer>()) {
    SetCaption("Spotlight Settings");
    SetHelpTopic(SpotlightHelpTopic);
    // Held until every control has its first value, so that a handler run by such a setting cannot
    // change the copies.
    refreshing_ = true;
    const auto changed = [this](TCheckBox& sender) { ControlChange(sender); };
    PlaceDesigned(SpotLbl, *this, 10, 10, 190, 16);
    SpotLbl.SetCaption("Spotlight");
    PlaceDesigned(LineBtn, *this, 20, 28, 180, 18);
    LineBtn.SetCaption("current &line");
    PlaceDesigned(ParBtn, *this, 20, 48, 180, 18);
    ParBtn.SetCaption("current &paragraph");
    group_ = {&LineBtn, &ParBtn};
    for (TRadioButton* b : group_) {
        b->SetGroup(&group_);
        b->OnClick = [this](TCheckBox& sender) {
            // Choosing one button also clears the other; only the one switched on reports, so a
            // choice is handled once.
            if (sender.Checked()) ControlChange(sender);
        };
    }
    PlaceDesigned(BlurBox, *this, 10, 76, 200, 18);
    BlurBox.SetCaption("&Blurring outside the spotlight");
    BlurBox.OnClick = changed;
    PlaceDesigned(DimBox, *this, 10, 100, 200, 18);
    DimBox.SetCaption("&Dimming outside the spotlight:");
    DimBox.OnClick = changed;
    PlaceDesigned(DimBox2, *this, 26, 120, 120, 21);
    DimBox2.Style = TComboBoxStyle::csDropDownList;
    for (const char* level : SpotlightDimLevels) DimBox2.AddItem(level);
    // With no dimming in the flags this choice stays, so ticking the dimming box first gives
    // "strong".
    DimBox2.SetItemIndex(SpotlightStrongDimming);
    DimBox2.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    PlaceDesigned(CenterBox, *this, 10, 150, 200, 18);
    CenterBox.SetCaption("&Center spotlight vertically");
    CenterBox.OnClick = changed;
    PlaceDesigned(HBox, *this, 10, 176, 200, 18);
    HBox.SetCaption("Spotlight must be at l&east");
    HBox.OnClick = changed;
    PlaceDesigned(HEdit, *this, 26, 196, 60, 21);
    HEdit.SetNrOfDigitsAfterSeparator(0);
    HEdit.Min = MinSpotlightHeight;
    // Keeps the upper limit from falling below the lower one on a very small work area.
    HEdit.Max = std::max<Integer>(MinSpotlightHeight, SpotlightWorkAreaHeight());
    HEdit.Increment = 2;
    HEdit.Loaded();
    // Stays in the edit while the minimum height is 0, and becomes the height when the box is
    // ticked.
    HEdit.SetValue(ScaleByDpi(SpotlightDefaultHeight));
    HEdit.OnValueChanged = [this](TValidationEdit& sender) { ControlChange(sender); };
    PlaceDesigned(HLbl, *this, 110, 199, 90, 16);
    HLbl.SetCaption("pixels tall");
    PlaceDesigned(CursorBox, *this, 10, 226, 200, 18);
    CursorBox.SetCaption("&Hide the text cursor");
    CursorBox.OnClick = changed;
    PlaceDesigned(PreviewLbl, *this, 210, 10, 300, 16);
    PreviewLbl.SetCaption("Preview:");
    PlaceDesigned(PreviewImg, *this, 210, 28, 300, 350);
    PreviewImg.OnPaint = [this](TPaintBox&, HDC dc, const RECT& client) { PaintPreview(dc, client); };
    // Windows returns 0 when the blink time cannot be read, and then the fixed interval applies.
    const UINT blink = GetCaretBlinkTime();
    blink_->SetInterval(blink == 0 ? SpotlightBlinkTime : blink);
    blink_->SetOnTimer([this](TTimer&) { BlinkCaret(); });
    blink_->SetEnabled(true);
    refreshing_ = false;
    Refresh();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

// Stops the ticks before the members that BlinkCaret uses are destroyed.
TSpotlightForm::~TSpotlightForm() { blink_->SetEnabled(false); }

// Writes the copies into the controls under refreshing_, so ControlChange ignores any events this
// raises. The earlier value is put back at the end, so a call made while the guard is already held
// does not release it.
void TSpotlightForm::Refresh() {
    const bool was = refreshing_;
    refreshing_ = true;
    ((Flags & sbParagraph) ? ParBtn : LineBtn).Select();
    BlurBox.SetChecked((Flags & sbBlur) != 0);
    const int level = SpotlightDimLevel(Flags);
    DimBox.SetChecked(level >= 0);
    // When dimming is off the list keeps its last choice, so ticking the box again brings the same
    // level back.
    if (level >= 0) DimBox2.SetItemIndex(level);
    DimBox2.SetEnabled(level >= 0);
    CenterBox.SetChecked((Flags & sbCentred) != 0);
    HBox.SetChecked(MinHeight > 0);
    HEdit.SetEnabled(MinHeight > 0);
    // The number is written only when it differs or is invalid, so Refresh does not rewrite what
    // the user is typing. A height of 0 leaves the edit's number alone for a later tick of the
    // box.
    if (MinHeight > 0 && (HEdit.Value() != MinHeight || !HEdit.IsValueValid())) HEdit.SetValue(MinHeight);
    CursorBox.SetChecked((Flags & sbHideCursor) != 0);
    if (Flags & sbHideCursor) CaretShown = false;
    refreshing_ = was;
}

void TSpotlightForm::ControlChange(TControl& sender) {
    if (refreshing_) return;
    // Sets or clears one flag bit and leaves the others, including sbFirstUse, as they are.
    const auto bit = [this](Word mask, bool on) { Flags = static_cast<Word>(on ? Flags | mask : Flags & ~mask); };
    if (&sender == &LineBtn || &sender == &ParBtn) bit(sbParagraph, ParBtn.Checked());
    else if (&sender == &BlurBox) bit(sbBlur, BlurBox.Checked());
    else if (&sender == &DimBox || &sender == &DimBox2)
        Flags = WithSpotlightDimming(Flags, DimBox.Checked(), DimBox2.ItemIndex());
    else if (&sender == &CenterBox) bit(sbCentred, CenterBox.Checked());
    else if (&sender == &CursorBox) bit(sbHideCursor, CursorBox.Checked());
    else if (&sender == &HBox)
        MinHeight = !HBox.Checked() ? 0 : HEdit.IsValueValid() ? HEdit.Value() : ScaleByDpi(SpotlightDefaultHeight);
    else if (&sender == &HEdit) {
        // A half-typed number leaves MinHeight at its last valid value. Returning before Refresh
        // matters, since Refresh would replace the invalid text with that value.
        if (!HEdit.IsValueValid()) return;
        MinHeight = HEdit.Value();
    }
    // Shows the caret at once instead of at the next timer tick.
    if (&sender == &CursorBox && !CursorBox.Checked()) CaretShown = true;
    Refresh();
    PreviewImg.Invalidate();
}

void TSpotlightForm::BlinkCaret() {
    if (Flags & sbHideCursor) return;
    CaretShown = !CaretShown;
    // The caret is part of the sample text, so each blink needs a full repaint of the preview.
    PreviewImg.Invalidate();
}

// Builds a temporary document on every paint, lays it out at 100 percent and draws its first page
// through the back buffer. The steps depend on each other: text and font size come before
// pagination, and the caret is placed on the finished layout because it decides what the spotlight
// leaves clear.
void TSpotlightForm::PaintPreview(HDC dc, const RECT& client) {
    qrv::FillSolid(dc, client, qrv::PaletteColor(3));
    TDoc doc(true);
    doc.InitNewDocument();
    doc.UpdateSectionRanges();
    // Leaves 7 pixels free on each side, matching the origin given to PaintPage: a client 300 wide
    // gives a page of 286.
    const Integer width = std::max<Integer>(1, client.right - client.left - 14);
    if (TSection* section = doc.GetSectionOfPar(0)) {
        TPageParams& page = section->PageParams;
        // The page is as wide as the space in the preview and has no margins, so the text wraps
        // inside the picture.
        page.PageWidth = doc.PixelsToTwips(width);
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    }
    doc.RunOperation(0, false, [&] {
        TMemory stream;
        stream.AppendWideString(SpotlightPreviewText(CaretShown && (Flags & sbHideCursor) == 0));
        TDocPosition start;
        MakeDocPosition(0, 0, start);
        doc.UpdateTypingFormat(start, true);
        doc.InsertPlainText(stream, start, TDoc::iptWideText);
        TDocRange whole;
        MakeDocRange(0, 0, doc.ParCount() - 1, doc.GetParLength(doc.ParCount() - 1) - 1, whole);
        TCharFormat size = UndefinedCharFormat;
        // Only the size entry is set; the rest stay undefined, so the formatting changes nothing
        // but the size.
        size[csSize] = SpotlightPreviewFontSize;
        doc.FormatFont(nullptr, &whole, 0, size);
    });
    doc.SetZoomValues(100, zmPercent);
    doc.SetZoom(100);
    doc.Paginate(0, 0);
    doc.SetCaretAt(SpotlightPreviewCaretPar, SpotlightPreviewCaretOffset, -1, 0);
    doc.SpotlightMode = true;
    if (doc.Pages.Count() > 0) {
        // The sample is painted with the settings being edited and without
        // formatting marks; the program's own come back afterwards.
        TViewOptions& view = Options.View;
        const Word savedSpotlight = view.Spotlight, savedFlags = view.Flags;
        const Integer savedHeight = view.SpotlightHeight;
        // These options are shared by the whole program, so no return may be added between here
        // and the lines that put them back.
        view.Spotlight = Flags;
        view.SpotlightHeight = MinHeight;
        view.Flags = static_cast<Word>(view.Flags & ~qrv::SpecialSymbolsFlag);
        // Drawn in the back buffer, where the spotlight's greying works,
        // then copied.
        const Integer w = client.right - client.left, h = client.bottom - client.top;
        HDC buffer = qrv::BackBuffer().DC;
        // The back buffer is shared, so the clip region and background mode set below are undone
        // by RestoreDC.
        const int saved = SaveDC(buffer);
        qrv::FillSolid(buffer, RECT{0, 0, w, h}, qrv::PaletteColor(3));
        IntersectClipRect(buffer, 0, 0, w, h);
        SetBkMode(buffer, TRANSPARENT);
        doc.PaintPage(buffer, 0, 7, 7);
        // The last argument shifts the page's top to the 7 pixels where it was painted: a top of
        // 20 gives -13, and 20 - 13 is 7.
        doc.DimOutsideFocus(buffer, RECT{1, 1, w - 1, h - 1}, 7 - doc.Pages[0]->PixelRect.top);
        RestoreDC(buffer, saved);
        BitBlt(dc, client.left, client.top, w, h, buffer, 0, 0, SRCCOPY);
        view.Spotlight = savedSpotlight;
        view.SpotlightHeight = savedHeight;
        view.Flags = savedFlags;
    }
    HBRUSH frame = CreateSolidBrush(qrv::PaletteColor(6));
    // Drawn last, since the copied picture covers the whole client area.
    FrameRect(dc, client, frame);
    DeleteObject(frame);
}

void TSpotlightForm::WndProc(TMessage& message) {
    // The low word is nonzero when the window is being activated and 0 when it loses activation.
    if (message.Msg == WM_ACTIVATE && (message.WParam & 0xFFFF) != 0 && (Flags & sbFirstUse) != 0) {
        // Cleared before posting, so later activations, such as the one after the message box
        // closes, do not post again.
        Flags = static_cast<Word>(Flags & ~sbFirstUse);
        // Posted rather than shown here, so that the activation finishes before the message box
        // opens.
        PostMessage(Handle(), SpotlightFirstUseMessage, 0, 0);
    } else if (message.Msg == SpotlightFirstUseMessage) {
        ShowInfoMessage(
            "Before using it for the first time, please choose your desired settings for the Spotlight mode.");
        return;
    }
    TStdDlgForm::WndProc(message);
}

void TSpotlightForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // The base class runs first because it sets ModalResult. The number is checked only on OK with
    // the box ticked, so cancelling never reports it; setting the result back to 0 keeps the
    // dialog open.
    if (ModalResult == 1 && HBox.Checked() && !HEdit.ReportInvalidValue()) ModalResult = 0;
}

bool ShowSpotlightSettings(Word& flags, Integer& height) {
    auto form = std::make_unique<TSpotlightForm>(flags, height);
    // The documents show no spotlight while its settings are edited; the
    // preview shows the settings being edited.
    const bool suspended = TDoc::SpotlightSuspended;
    // The earlier value is kept and put back after the dialog, so a suspension already in force
    // stays.
    TDoc::SpotlightSuspended = true;
    const bool ok = form->ShowModal() == 1;
    TDoc::SpotlightSuspended = suspended;
    if (ok) {
        flags = form->Flags;
        height = form->MinHeight;
    }
    // Done after the copy back and outside the test for OK, so a cancelled dialog also clears the
    // bit in the caller's flags.
    flags = static_cast<Word>(flags & ~sbFirstUse);
    return ok;
}
