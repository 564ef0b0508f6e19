// The "Go To" window.

#include "dialogs/windows/GoToFrm.h"

#include <algorithm>

#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/windows/GoToTargets.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BookmarkPage.h"
#include "platform/gui/User.h"

namespace {

// Moves the caret to a page, section, bookmark or other numbered target of the current document,
// from one window that stays open beside it. Refresh is the centre: it fits the list of kinds, the
// visible input and the buttons to the document and the typed text, and runs after each change or
// jump. The button handlers build a fresh TGoToTargets, find a position and pass it to MoveCaret;
// bookmarks go by name instead. The flag ready_ is off while code changes the controls, so their
// handlers do not call back into Refresh.
constexpr Integer GoToHelpTopic = 6100;
// The window's client size in design pixels.
constexpr int GoToClientWidth = 346;
constexpr int GoToClientHeight = 170;

bool GoToBookmarksByName() { return (Options.Internal.Flags & BookmarksByNameFlag) != 0; }

}  // namespace

namespace {

// Made on first use and kept until the process ends: the window is only
// ever hidden.
TGoToForm* goToForm = nullptr;

}  // namespace

TGoToForm& GetGoToForm() {
    if (goToForm == nullptr) goToForm = new TGoToForm;
    return *goToForm;
}

TGoToForm* ExistingGoToForm() { return goToForm; }

// Does nothing while the window is hidden or not yet made; Open refreshes it before showing it.
void RefreshShownGoToForm() {
    if (goToForm != nullptr && goToForm->Visible()) goToForm->Refresh();
}

TGoToForm::TGoToForm() {
    SetCaption("Go To");
    SetHelpTopic(GoToHelpTopic);
    PlaceDesigned(GoToLbl, *this, 8, 8, 110, 16);
    GoToLbl.SetCaption("G&o to:");
    // Tall enough for the eight kinds without scrolling.
    PlaceDesigned(GoToLstBx, *this, 8, 26, 110, 136);
    GoToLstBx.ItemHeight = ScaleDesign(16);
    GoToLbl.FocusControl = &GoToLstBx;
    GoToLstBx.OnClick = [this](TListBox&) {
        if (!ready_) return;
        // A number typed for the old kind means nothing for the new one. The flag is off while it
        // is cleared, so the edit's OnChange does not add a second Refresh.
        ready_ = false;
        NumUpDnEdt.SetText(AnsiString());
        ready_ = true;
        Refresh();
    };
    PlaceDesigned(NumLbl, *this, 130, 8, 208, 16);
    PlaceDesigned(NumUpDnEdt, *this, 130, 26, 110, 21);
    NumUpDnEdt.SetNrOfDigitsAfterSeparator(0);
    NumUpDnEdt.Min = 1;
    // A placeholder until Refresh puts in the number of targets.
    NumUpDnEdt.Max = 1;
    NumUpDnEdt.Increment = 1;
    NumUpDnEdt.Loaded();
    NumUpDnEdt.SetText(AnsiString());
    NumUpDnEdt.OnChange = [this](TEdit&) {
        if (ready_) Refresh();
    };
    // Stands in the same place as the number edit; Refresh shows one of the two.
    PlaceDesigned(NameCmbBx, *this, 130, 26, 208, 21);
    NameCmbBx.Style = TComboBoxStyle::csDropDownList;
    NameCmbBx.DropDownCount = 12;
    PlaceDesigned(SortByLbl, *this, 130, 58, 208, 16);
    SortByLbl.SetCaption("&Sort bookmarks by:");
    sortGroup_ = {&SortByNameRadBtn, &SortByLocatRadBtn};
    PlaceDesigned(SortByNameRadBtn, *this, 130, 76, 80, 18);
    SortByNameRadBtn.SetCaption("Na&me");
    PlaceDesigned(SortByLocatRadBtn, *this, 215, 76, 100, 18);
    SortByLocatRadBtn.SetCaption("&Location");
    for (TRadioButton* button : sortGroup_) {
        button->SetGroup(&sortGroup_);
        // A radio button's OnClick runs for the one unchecked too.
        button->OnClick = [this](TCheckBox& sender) {
            if (!ready_ || !sender.Checked()) return;
            // The order is kept in the shared options rather than in this window, so the document
            // is asked to update its interface too.
            if (&sender == &SortByNameRadBtn) Options.Internal.Flags |= BookmarksByNameFlag;
            else Options.Internal.Flags &= ~BookmarksByNameFlag;
            if (TDoc* doc = CommandTargetDoc()) doc->RequestUIUpdate();
            Refresh();
        };
    }
    // The buttons stand in the right-hand column, clear of the list.
    PlaceDesigned(PrevBtn, *this, 130, 139, 68, 23);
    PrevBtn.SetCaption("&Previous");
    PrevBtn.OnClick = [this](TButton&) { PrevBtnClick(); };
    PlaceDesigned(GoToBtn, *this, 202, 139, 68, 23);
    GoToBtn.SetCaption("&Go");
    GoToBtn.Default = true;
    GoToBtn.OnClick = [this](TButton&) { GoToBtnClick(); };
    PlaceDesigned(CloseBtn, *this, 274, 139, 64, 23);
    CloseBtn.SetCaption("Close");
    CloseBtn.Cancel = true;
    CloseBtn.OnClick = [this](TButton&) { Close(); };
    // The list must have rows before one can be selected.
    FillKinds(true);
    GoToLstBx.SetItemIndex(0);
    SetBounds(Left(), Top(), ScaleDesign(GoToClientWidth), ScaleDesign(GoToClientHeight));
    // At the horizontal centre of the main window, just above its status
    // bar.
    PlaceOnMainWindow(*this);
    ready_ = true;
}

void TGoToForm::CreateParams(TCreateParams& params) {
    TFormEx::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
}

void TGoToForm::FillKinds(bool withPages) {
    const bool hasPages = GoToLstBx.Count() > 0 && GoToLstBx.Object(0) == gkPage;
    // An already fitting list is left alone, which keeps its selection.
    if (hasPages == withPages && GoToLstBx.Count() > 0) return;
    // Read before Clear, which removes the row it is taken from.
    const Byte kind = GoToLstBx.Count() > 0 ? Kind() : Byte{gkPage};
    GoToLstBx.Clear();
    for (Byte k = withPages ? Byte{gkPage} : Byte{gkSection}; k < GoToKindCount; ++k)
        GoToLstBx.AddItem(GoToKindName(k), k);
    // Stays 0 when the old kind is no longer listed: with pages selected and then removed, the
    // selection falls to sections.
    int row = 0;
    for (int i = 0; i < GoToLstBx.Count(); ++i)
        if (GoToLstBx.Object(i) == kind) row = i;
    GoToLstBx.SetItemIndex(row);
}

Byte TGoToForm::Kind() const {
    const int row = GoToLstBx.ItemIndex();
    // Sections are the fallback because they are listed with or without pages.
    return row >= 0 && row < GoToLstBx.Count() ? static_cast<Byte>(GoToLstBx.Object(row)) : Byte{gkSection};
}

void TGoToForm::SelectKind(Byte kind) {
    int row = 0;
    for (int i = 0; i < GoToLstBx.Count(); ++i)
        if (GoToLstBx.Object(i) == kind) row = i;
    GoToLstBx.SetItemIndex(row);
    Refresh();
}

void TGoToForm::Open() {
    if (TDoc* doc = CommandTargetDoc()) {
        // Headers and footers are left for the main text first.
        if (doc->EditedHeaderFooter) CommandRunner().Execute(cmHeaderFooter);
    }
    Refresh();
    Show();
    // Puts the window on top again without moving or resizing it.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    (Kind() == gkBookmark ? static_cast<TWinControl&>(NameCmbBx) : NumUpDnEdt).SetFocus();
}

void TGoToForm::RefreshBookmarks(TDoc& doc) {
    // Brought up to date before the name lists are read.
    doc.UpdateFieldIndex();
    const TWideStringList& names = GoToBookmarksByName() ? doc.SortedBookmarkNames : doc.BookmarkNames;
    // The box is refilled only when count, order or a name differs, since refilling puts the
    // selection back on the first bookmark.
    bool same = names.Count() == NameCmbBx.Count();
    for (Integer i = 0; same && i < names.Count(); ++i) same = NameCmbBx.Item(i) == WideToUtf8(names.Get(i));
    if (same) return;
    NameCmbBx.Clear();
    for (Integer i = 0; i < names.Count(); ++i) NameCmbBx.AddItem(WideToUtf8(names.Get(i)));
    NameCmbBx.SetItemIndex(names.Count() > 0 ? 0 : -1);
}

void TGoToForm::Refresh() {
    // Saved rather than simply set to true at the end, because the constructor or a handler may
    // have it off for a longer stretch.
    const bool wasReady = ready_;
    ready_ = false;
    TDoc* doc = CommandTargetDoc();
    // Pages are offered in print layout, and also while there is no document.
    FillKinds(doc == nullptr || doc->ViewMode == vmPrintLayout);
    // Read after FillKinds, which may have changed the selected row.
    const Byte kind = Kind();
    NumLbl.SetCaption(GoToKindPrompt(kind));
    const bool bookmarks = kind == gkBookmark;
    NumUpDnEdt.SetVisible(!bookmarks);
    NameCmbBx.SetVisible(bookmarks);
    SortByLbl.SetVisible(bookmarks);
    SortByNameRadBtn.SetVisible(bookmarks);
    SortByLocatRadBtn.SetVisible(bookmarks);
    NumLbl.FocusControl = bookmarks ? static_cast<TWinControl*>(&NameCmbBx) : &NumUpDnEdt;
    (GoToBookmarksByName() ? SortByNameRadBtn : SortByLocatRadBtn).Select();
    if (doc == nullptr) {
        for (TButton* b : {&PrevBtn, &GoToBtn}) b->SetEnabled(false);
        ready_ = wasReady;
        return;
    }
    if (bookmarks) {
        RefreshBookmarks(*doc);
        current_ = NameCmbBx.ItemIndex();
        PrevBtn.SetEnabled(false);
        GoToBtn.SetCaption("&Go");
        GoToBtn.SetEnabled(NameCmbBx.Count() > 0);
        ready_ = wasReady;
        return;
    }
    const TGoToTargets targets(*doc, kind);
    current_ = targets.Current();
    // At least 1, so that the range starting at Min 1 stays valid when there are no targets.
    NumUpDnEdt.Max = std::max<Integer>(1, targets.Maximum());
    NumUpDnEdt.ParseText();
    const bool typed = !NumUpDnEdt.Text().empty();
    // Previous works from the caret's place, so a typed number turns it off.
    PrevBtn.SetEnabled(current_ >= 1 && !typed);
    const bool countedOnly = kind == gkFootnote || kind == gkEndnote || kind == gkTable;
    if (typed) {
        // With no footnotes, endnotes or tables at all, a typed number cannot lead anywhere, and
        // the button shows a disabled "Next".
        const bool none = countedOnly && targets.Maximum() == 0;
        GoToBtn.SetCaption(none ? "&Next" : "&Go");
        GoToBtn.SetEnabled(!none);
    } else {
        GoToBtn.SetCaption("&Next");
        // current_ counts from 0: with 5 targets it is 4 at the last one, and "Next" is enabled up
        // to 3.
        GoToBtn.SetEnabled(current_ < targets.Maximum() - 1);
    }
    ready_ = wasReady;
}

void TGoToForm::MoveCaret(TDoc& doc, const TDocPosition& place) {
    // The drawn caret is removed at its old place before anything moves, and drawn again at the
    // new one at the end.
    EraseInactiveCaret();
    doc.Deselect(slNoUIUpdate);
    {
        // Holds back scrolling while the caret is set. The inner block ends the flag before
        // ScrollCaretIntoView, which has to be free to scroll.
        const TStateFlagScope noScroll(doc, sfNoScrollToCaret);
        doc.SetCaretAt(place.Par, place.Offset, -1, 4);
    }
    doc.ScrollCaretIntoView(1);
    doc.InvalidateWindow();
    doc.RequestUIUpdate();
    DrawInactiveCaret();
}

void TGoToForm::GoToBtnClick() {
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr) return;
    // Off during the jump; each way out below turns it on again.
    ready_ = false;
    const Byte kind = Kind();
    if (kind == gkBookmark) {
        if (NameCmbBx.ItemIndex() >= 0) {
            EraseInactiveCaret();
            doc->GoToBookmark(NameCmbBx.Item(NameCmbBx.ItemIndex()), true, nullptr);
            doc->InvalidateWindow();
            doc->RequestUIUpdate();
            DrawInactiveCaret();
        }
        ready_ = true;
        Refresh();
        NameCmbBx.SetFocus();
        return;
    }
    const TGoToTargets targets(*doc, kind);
    const AnsiString text = NumUpDnEdt.Text();
    const Integer target = ResolveGoToNumber(text, targets.Current(), targets.Maximum());
    TDocPosition place;
    // A number that cannot be resolved, or a target without a position, leaves the caret where it
    // is.
    if (target < 0 || !targets.PositionOf(target, place)) {
        ready_ = true;
        if (!text.empty()) {
            // The edit judges the number without its sign, then shows the
            // sign again.
            const char sign = text[0] == '+' || text[0] == '-' ? text[0] : 0;
            // For "+5" the edit briefly holds "5" for the check and then "+5" again; with the flag
            // off, these changes do not refresh the window.
            ready_ = false;
            if (sign) NumUpDnEdt.SetText(text.substr(1));
            NumUpDnEdt.ReportInvalidValue();
            if (sign) NumUpDnEdt.SetText(text);
            ready_ = true;
        }
        NumUpDnEdt.SetFocus();
        return;
    }
    MoveCaret(*doc, place);
    ready_ = true;
    // Reads the current target again from the new caret place, so a further "Next" continues from
    // there.
    Refresh();
    NumUpDnEdt.SetFocus();
}

void TGoToForm::PrevBtnClick() {
    TDoc* doc = CommandTargetDoc();
    if (doc == nullptr || Kind() == gkBookmark) return;
    // Built anew at each click, because the document can be edited while this window stays open.
    const TGoToTargets targets(*doc, Kind());
    TDocPosition place;
    if (targets.PreviousPosition(place)) MoveCaret(*doc, place);
    Refresh();
    NumUpDnEdt.SetFocus();
}

void TGoToForm::SetVisible(bool visible) {
    // Hidden while it is the active window (Close, Esc), the window hands
    // the keys back to the document.
    const bool handBack = !visible && Visible() && HandleAllocated() && GetActiveWindow() == Handle();
    // Erased while the window still counts as shown; once it is hidden, no deactivation should be
    // relied on to do it.
    if (!visible) EraseInactiveCaret();
    // The test for handing back comes before this call, since hiding changes both the visibility
    // and the active window.
    TFormEx::SetVisible(visible);
    if (handBack) {
        if (TDoc* doc = CommandTargetDoc()) doc->ActivateWindow();
    }
}

void TGoToForm::WndProc(TMessage& message) {
    // While the window has the focus the document shows where its caret
    // is.
    if (message.Msg == WM_ACTIVATE && ready_) {
        // The low word of WParam is the activation state, 0 when the window loses it; the high
        // word tells whether it is minimised and is masked off.
        if ((message.WParam & 0xFFFF) != 0) {
            // Catches up with edits and caret moves made while the document was active.
            Refresh();
            DrawInactiveCaret();
        } else {
            EraseInactiveCaret();
        }
    }
    TFormEx::WndProc(message);
}
