/*
 * Keeps a row or column of buttons, one per document, in step with the dispatcher's list, and
 * turns mouse input on them into activating, selecting, reordering, saving and closing.
 * RebuildButtons makes the buttons from the list, Layout gives them places by the bar's position,
 * and PaintBar and the hit tests use only buttons that Layout marked visible. Embedded in a
 * toolbar band, the bar fills its slot and hands the remaining documents to a second bar that it
 * owns; the two reach each other through PartnerBar. Drop positions are indices into the
 * dispatcher's document list, not into the buttons. PlaceDocBar reserves the bar's strip of the
 * main window and returns what is left.
 */
#include "shell/mainwindow/DocBar.h"

#include <algorithm>
#include <cmath>

#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/tables/MenuResources.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/FileIcon.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/TextCompare.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/docwindow/DocHitInfo.h"
#include "shell/mainwindow/Main.h"
#include "shell/dragdrop/DocDropTarget.h"
#include "foundation/graphics/DrawUtils.h"

namespace {

// "View" flags: file extensions on the buttons; buttons sorted by name.
constexpr Word ShowExtensionsFlag = 0x80;
// While this is set, RebuildButtons sorts the dispatcher's own list and a dragged button cannot be
// moved to another place.
constexpr Word SortButtonsFlag = 0x400;
// Captions stay horizontal on a left or right bar (else they are turned).
constexpr Word HorizontalCaptionsFlag = 0x800;
// Design pixels of a button that its caption cannot use. A caption that does not fit is cut to the
// smaller room that CaptionCut leaves, and the 10 pixels between the two take the "...".
constexpr int CaptionMargin = 35;
constexpr int CaptionCut = 45;
// How far the pointer moves before a press becomes a drag, and how far off
// the bar a dropped button closes its document.
constexpr int ButtonDragThreshold = 4;
// In real pixels, not scaled by S, like the drag threshold.
constexpr int FarOutside = 10;
// A COLORREF holds red in its lowest byte, so this is pure red.
constexpr COLORREF ModifiedColor = 0x0000FF;
// The context menu's submenu of the commands on the selected documents.
constexpr Integer SelectedDocumentsMenu = 150340;
// The bar's own command: shows or hides it.
constexpr Integer cmShowDocBar = 6100;
// The window list ("More..." of the overflow bar of an embedded bar).
constexpr Integer ActivateDocumentCommand = 90100;
// The toolbar picture of the Rizuda Zida's button.
constexpr Integer ClipBankPicture = 1000000022;

// Design pixels at 96 dpi on this screen.
int S(int pixels) {
    // Multiplied before it is divided, and truncated: 35 design pixels at 144 dpi give 35 * 144 /
    // 96 = 52.
    return static_cast<int>(static_cast<Integer>(pixels) * ScreenPixelsPerInch() / 96);
}

void RequestUIUpdate() {
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

// The documents that have a button: the open documents in their order,
// then the Rizuda Zida while its window is shown.
std::vector<TDoc*> BarDocuments() {
    const TDocDispatcher& d = GetDocDispatcher();
    std::vector<TDoc*> docs(d.Docs.begin(), d.Docs.end());
    // Its document is not in d.Docs, so looking it up there gives a negative index. ClickButton
    // and DropButton test for that before they select, move or close.
    if (IsClippyBankWindowShown()) docs.push_back(&GetClipboardManager().GetClippyBank().ClipDoc());
    return docs;
}

bool IsClippyBank(const TDoc* doc) { return GetClipboardManager().IsClippyBankDoc(doc); }

}  // namespace

TDocBar::TDocBar() = default;

TDocBar::~TDocBar() {
    // The registration is tied to the window handle and points at dropTarget_, so it is withdrawn
    // while both still exist.
    if (HandleAllocated()) RevokeDropTarget(Handle());
}

void TDocBar::CreateWnd() {
    TCVControl::CreateWnd();
    // The window can be made again when the bar changes its parent. The target object is kept
    // across that, and each new handle is registered with it.
    if (!dropTarget_) dropTarget_ = std::make_unique<TDocBarDropTarget>(*this);
    RegisterDropTarget(Handle(), dropTarget_.get());
}

void TDocBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TDocBar";
    // A double click on a button saves its document.
    params.ClassStyle |= CS_DBLCLKS;
}

Byte TDocBar::Position() {
    const Byte position = Options.View.DocBarAlign;
    // A stored value beyond dpRight falls back to the bottom.
    return position > dpRight ? Byte(dpBottom) : position;
}

Integer TDocBar::Rows() {
    // Whatever the settings hold, the layout and the division by rows work with 1 to 5.
    return std::clamp<Integer>(Options.View.DocBarRows, 1, 5);
}

bool TDocBar::IsHorizontal() {
    // Every position except left and right counts as horizontal, the embedded one included.
    return Position() != dpLeft && Position() != dpRight;
}

bool TDocBar::IsRotated() {
    return !IsHorizontal() && (Options.View.Flags & HorizontalCaptionsFlag) == 0;
}

// The size of the bar across its length. For rows, and for columns of turned captions, it follows
// from their number; a side bar with upright captions has a free width from the settings, but at
// least one minimum button. ResizeByEdge turns a dragged distance back into these same settings.
int TDocBar::Thickness() {
    if (IsHorizontal() || IsRotated()) return Rows() * S(RowHeight) + 2 * S(Margin) + 1;
    return std::max(S(MinButtonWidth), static_cast<int>(Options.View.DocBarWidth));
}

int TDocBar::TextWidth(const AnsiString& text) {
    if (text.empty()) return 0;
    // Measured in a memory DC, so it works before the bar has a window. The dialog font has to be
    // selected first, because PaintBar draws with it and another font would give other widths.
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    const int width = UiTextWidth(dc, text);
    DeleteDC(dc);
    return width;
}

// On a button 150 pixels wide at 96 dpi a caption of up to 115 pixels stays whole. A longer one
// loses characters from its end until it takes at most 105, then gets "...". If nothing fits, the
// dots stand alone.
AnsiString TDocBar::FitCaption(const AnsiString& full, int width) {
    if (TextWidth(full) <= width - S(CaptionMargin)) return full;
    // A file name is UTF-8: it is cut between whole characters.
    const unsigned cp = qrv::UiCodePageOf(full);
    AnsiString cut = full;
    const auto dropLast = [&] {
        // Takes one whole character off the end. UTF-8 continuation bytes have the form 10xxxxxx,
        // so for "é" (C3 A9) A9 goes first, the loop continues because it is such a byte, and C3
        // ends it.
        Byte last = 0;
        do {
            last = static_cast<Byte>(cut.back());
            cut.pop_back();
        } while (cp == CP_UTF8 && !cut.empty() && (last & 0xC0) == 0x80);
    };
    while (!cut.empty() && TextWidth(cut) > width - S(CaptionCut)) dropLast();
    return cut + "...";
}

// Makes the buttons anew from the dispatcher's list and lays them out in the size last given.
// Indices into the old buttons mean nothing afterwards, so callers look their button up again.
void TDocBar::RebuildButtons() {
    TDocDispatcher& d = GetDocDispatcher();
    if ((Options.View.Flags & SortButtonsFlag) != 0) {
        // This reorders the dispatcher's list itself, not a copy. Equal names are ordered by
        // address, so that two different documents never compare as equal.
        d.Docs.Sort([](const TDoc* a, const TDoc* b) {
            const int order = CompareText(PathFileName(a->FileName), PathFileName(b->FileName));
            return order != 0 ? order < 0 : a < b;
        });
    }
    // The overflow bar's buttons are the embedded bar's to make.
    if (IsOverflowBar && PartnerBar != nullptr) {
        // The main bar decides which documents drop out of the slot, so it has to fill both bars
        // together.
        PartnerBar->RebuildButtons();
        return;
    }
    if (Embedded()) {
        FillEmbedded();
        return;
    }
    const std::vector<TDoc*> docs = BarDocuments();
    MakeButtons(docs, 0, docs.size());
    ActiveIndex = FindButton(d.ActiveDoc);
    Layout(width_, height_, true);
    Invalidate();
}

// Replaces the buttons by those for up to count documents from index first on. They have no places
// yet and ActiveIndex is not touched: the caller has to set it and run a layout.
void TDocBar::MakeButtons(const std::vector<TDoc*>& docs, std::size_t first, std::size_t count) {
    const bool extensions = (Options.View.Flags & ShowExtensionsFlag) != 0;
    buttons_.clear();
    // The hovered index belonged to the buttons just cleared.
    HoveredButton = -1;
    for (std::size_t i = first; i < docs.size() && i - first < count; ++i) {
        TButton button;
        button.Document = docs[i];
        const AnsiString name = PathFileName(docs[i]->FileName);
        button.FullCaption = extensions ? name : StripFileExt(name);
        // The full file name also serves Refresh, which finds a renamed document by comparing it.
        button.Hint = docs[i]->FileName;
        buttons_.push_back(button);
    }
}

void TDocBar::MoveInto(TWinControl& parent) {
    // Setting the same parent again would mean a new window for nothing.
    if (Parent() == &parent) return;
    SetParent(&parent);
    // A new parent means a new window.
    if (Visible() && parent.HandleAllocated()) HandleNeeded();
}

// May be called again with the same data: the buttons are filled only if the slot, its measures or
// the bar's size changed. The 6 is the 3 pixel border that FillEmbedded leaves on each side.
void TDocBar::Embed(const TEmbedding& embedding) {
    if (embedding.Slot == nullptr || embedding.Container == nullptr) return;
    const TWinControl& slot = *embedding.Slot;
    const bool same = embedding == embedding_ && Parent() == embedding.Slot &&
                      Width() == std::max(0, slot.Width() - 6) && Height() == std::max(0, slot.Height() - 6);
    embedding_ = embedding;
    if (!same) FillEmbedded();
}

void TDocBar::Unembed() {
    if (!Embedded() || home_ == nullptr) return;
    // Cleared before RebuildButtons, so that the buttons are laid out for a bar standing on its
    // own. The second bar is hidden and emptied but kept for the next embedding.
    embedding_ = TEmbedding{};
    if (overflow_) {
        overflow_->SetVisible(false);
        overflow_->buttons_.clear();
        overflow_->MoreVisible = false;
    }
    MoveInto(*home_);
    RebuildButtons();
}

// Shares the documents between the slot and the overflow bar. The slot takes the first ones, as
// many as its rows hold; the overflow bar takes the following ones, and what does not fit there
// either is reached through "More...".
void TDocBar::FillEmbedded() {
    const TEmbedding& e = embedding_;
    if (!IsOverflowBar && Parent() != e.Slot) home_ = Parent();
    MoveInto(*e.Slot);
    SetBounds(3, 3, std::max(0, e.Slot->Width() - 6), std::max(0, e.Slot->Height() - 6));
    width_ = Width();
    height_ = Height();
    // A slot narrower than one button still gets one per row, which also keeps the later divisions
    // from dividing by zero.
    ButtonsPerRow = std::max(1, width_ / S(EmbeddedButtonWidth));
    const std::vector<TDoc*> docs = BarDocuments();
    // Two rows of four buttons with 11 documents show 8 and leave 3 for the overflow bar; with 5
    // documents all 5 are shown.
    const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(std::max(e.Rows, 1) * ButtonsPerRow), docs.size());
    MakeButtons(docs, 0, shown);
    const TDoc* active = GetDocDispatcher().ActiveDoc;
    ActiveIndex = FindButton(active);
    LayoutEmbedded(width_);
    Invalidate();
    TWinControl& container = *e.Container;
    if (shown == docs.size()) {
        // All fit: nothing drops out of the slot.
        if (overflow_) {
            overflow_->buttons_.clear();
            overflow_->MoreVisible = false;
            overflow_->SetVisible(false);
            overflow_->SetBounds(0, 0, overflow_->Width(), 0);
        }
        // With no height the container has nothing to drop out.
        container.SetBounds(container.Left(), container.Top(), container.Width(), 0);
        return;
    }
    if (!overflow_) {
        // Made on first need and owned by this bar. PartnerBar points both ways, so either bar can
        // find the other's buttons.
        overflow_ = std::make_unique<TDocBar>();
        overflow_->IsOverflowBar = true;
        overflow_->PartnerBar = this;
        PartnerBar = overflow_.get();
    }
    TDocBar& over = *overflow_;
    // The second bar gets the same embedding, so its layout uses the same button size and spacing.
    over.embedding_ = e;
    over.MoveInto(container);
    over.ButtonsPerRow = ButtonsPerRow;
    int width = std::max(0, e.Slot->Width() - 6);
    const std::size_t remaining = docs.size() - shown;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Beside a column many documents take two columns of buttons.
    if (e.Vertical && remaining >= 2 * shown && width < screenWidth / 3) {
        // Width and buttons per row are doubled together, so each button keeps its width. With 4
        // documents in the column this starts at 8 remaining ones.
        width *= 2;
        over.ButtonsPerRow *= 2;
    }
    const int pitch = std::max(1, e.ButtonSize + e.Spacing);
    // At most half the screen's height and 15 rows: on a screen of 1080 a pitch of 28 gives 540 /
    // 28 = 19, cut to 15. A pitch larger than half the screen still gives one row.
    const int rows = std::min(15, std::max(1, screenHeight / 2 / pitch));
    const std::size_t count = std::min<std::size_t>(remaining, static_cast<std::size_t>(rows * over.ButtonsPerRow));
    over.MakeButtons(docs, shown, count);
    over.MoreVisible = shown + count < docs.size();
    over.ActiveIndex = over.FindButton(active);
    // Rounded up: 7 buttons at 3 per row need (7 + 2) / 3 = 3 rows, and the "More..." button adds
    // one of its own.
    const int usedRows = static_cast<int>((count + over.ButtonsPerRow - 1) / over.ButtonsPerRow) + (over.MoreVisible ? 1 : 0);
    const int height = usedRows * pitch + (e.Vertical ? e.Spacing - 2 : 0) - 2;
    over.SetBounds(3, e.Vertical ? 3 : 0, width, height);
    over.width_ = width;
    over.height_ = height;
    over.LayoutEmbedded(width);
    // The container ends 2 pixels below the bar in both cases: beside a column the bar starts at
    // 3, so height + 5; otherwise it starts at 0, so height + 2.
    container.SetBounds(container.Left(), container.Top(), width + 6, height + 5 - (e.Vertical ? 0 : 3));
    over.SetVisible(true);
    over.Invalidate();
}

// Buttons as high as the toolbar buttons, the row's width shared out.
void TDocBar::LayoutEmbedded(int width) {
    const TEmbedding& e = embedding_;
    const Integer perRow = std::max<Integer>(1, ButtonsPerRow);
    // Both ends keep a border of Spacing - 2. A width of 400 with spacing 6 and 3 buttons leaves
    // 400 - 12 + 4 = 392, so each is 130 wide.
    const int b = (width - 2 * e.Spacing + 4) / static_cast<int>(perRow);
    // An overflow bar below a horizontal band starts at the very top; the others keep the border.
    const int top = (IsOverflowBar && !e.Vertical ? 0 : 1) * (e.Spacing - 2);
    const int pitch = e.ButtonSize + e.Spacing;
    EmptyRows = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        TButton& button = buttons_[i];
        const int x = static_cast<int>(static_cast<Integer>(i) % perRow) * b + e.Spacing - 2;
        const int y = top + static_cast<int>(static_cast<Integer>(i) / perRow) * pitch;
        button.Rect = RECT{x, y, x + b, y + e.ButtonSize};
        button.Caption = FitCaption(button.FullCaption, b);
        button.Visible = true;
    }
    if (MoreVisible) {
        // Rounded up, so the "More..." button goes below a last row that is only partly filled. It
        // spans the whole row.
        const int rows = static_cast<int>((static_cast<Integer>(buttons_.size()) + perRow - 1) / perRow);
        const int y = top + rows * pitch;
        MoreRect = RECT{e.Spacing - 2, y, e.Spacing - 2 + width - 2 * e.Spacing + 4, y + e.ButtonSize};
    }
}

// Brings the bar up to date at little cost: the buttons are remade only if the documents, their
// order or their file names differ from those held, or if sorting is on.
void TDocBar::Refresh() {
    const TDocDispatcher& d = GetDocDispatcher();
    const std::vector<TDoc*> docs = BarDocuments();
    // Embedded, the overflow bar holds the documents after this bar's, and
    // with its "More..." button not all of the rest.
    std::vector<const TButton*> held;
    for (const TButton& b : buttons_) held.push_back(&b);
    const TDocBar* over = Embedded() && overflow_ ? overflow_.get() : nullptr;
    if (over != nullptr)
        for (const TButton& b : over->buttons_) held.push_back(&b);
    // With "More..." showing, fewer buttons than documents is the normal state. The comparison
    // then covers just the documents that have a button.
    bool same = held.size() == docs.size() || (over != nullptr && over->MoreVisible && held.size() < docs.size());
    for (std::size_t i = 0; same && i < held.size(); ++i)
        same = held[i]->Document == docs[i] && held[i]->Hint == docs[i]->FileName;
    if (!same || (Options.View.Flags & SortButtonsFlag) != 0) RebuildButtons();
    SelectDocument(d.ActiveDoc, true);
    Invalidate();
}

// -1 is an ordinary answer: the active document may have its button in the other bar of a pair, or
// none.
Integer TDocBar::FindButton(const TDoc* doc) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Document == doc) return static_cast<Integer>(i);
    }
    return -1;
}

// Takes out one button without remaking the rest. The later ones move down by one, so the hover is
// dropped and the active button is looked up again.
void TDocBar::RemoveButton(Integer index) {
    if (index < 0 || index >= static_cast<Integer>(buttons_.size())) return;
    buttons_.erase(buttons_.begin() + index);
    HoveredButton = -1;
    ActiveIndex = FindButton(GetDocDispatcher().ActiveDoc);
    Layout(width_, height_, false);
}

void TDocBar::SelectDocument(const TDoc* doc, bool scrollIntoView) {
    ActiveIndex = FindButton(doc);
    Layout(width_, height_, scrollIntoView);
    if (Embedded() && PartnerBar != nullptr) {
        // The document has its button in at most one of the two bars; the other gets -1 and stops
        // marking its old active button.
        PartnerBar->ActiveIndex = PartnerBar->FindButton(doc);
        PartnerBar->Invalidate();
    }
}

// Gives the buttons their places for a bar of this size. All start invisible, and only those that
// get a rectangle are turned visible, so a rectangle left from an earlier layout is neither drawn
// nor hit.
void TDocBar::Layout(int width, int height, bool scrollIntoView) {
    width_ = width;
    height_ = height;
    ScrollButtonsVisible = false;
    ScrollBackEnabled = false;
    ScrollForwardEnabled = false;
    for (TButton& b : buttons_) b.Visible = false;
    // The overflow bar may pass with no height, because LayoutEmbedded needs only the width.
    if (width <= 0 || (height <= 0 && !IsOverflowBar)) return;
    if (Embedded()) {
        LayoutEmbedded(width);
        return;
    }
    if (IsHorizontal()) LayoutRows(width, height, scrollIntoView);
    else if (IsRotated()) LayoutRotated(width, height, scrollIntoView);
    else LayoutColumn(width, height, scrollIntoView);
}

// Shares the buttons out over the rows of a top or bottom bar. If all fit at the default width
// they are widened up to the maximum; otherwise scroll buttons take both ends and a window of
// shown buttons starting at FirstVisible is laid out.
void TDocBar::LayoutRows(int width, int height, bool scrollIntoView) {
    const Integer rows = Rows();
    const Integer n = static_cast<Integer>(buttons_.size());
    const int row = S(RowHeight);
    const int inner = width - 2 * S(Margin);
    // The buttons per row, rounded up: 7 buttons in 2 rows give 8 / 2 = 4. With no buttons it is
    // 1, not 0.
    const Integer columns = std::max<Integer>(rows, (n + rows - 1) / rows * rows) / rows;
    int b = 0;
    Integer shown = n;
    if (columns * S(DefaultButtonWidth) < inner) {
        // With 4 columns in 1000 pixels each could take 250. Capped at, say, 150, the next line
        // then puts up to 1000 / 150 = 6 in a row.
        b = std::min<int>(S(MaxButtonWidth), inner / std::max<Integer>(1, columns));
        ButtonsPerRow = std::max<Integer>(1, std::min<Integer>(n, inner / std::max(1, b)));
        if (ButtonsPerRow * rows < n) b = inner / static_cast<int>(ButtonsPerRow);
        FirstVisible = 0;
    } else {
        const int room = inner - 2 * S(ScrollButtonWidth);
        // The minimum width is used only when the default one would need three times the bar's
        // width or more.
        const int each = (columns * S(DefaultButtonWidth) + 4) / std::max(1, width) >= 3 ? S(MinButtonWidth)
                                                                                          : S(DefaultButtonWidth);
        const Integer perRow = std::max(1, room / each);
        shown = std::min<Integer>(n, rows * perRow);
        ButtonsPerRow = std::max<Integer>(1, (shown + rows - 1) / rows);
        // The room is divided again by the buttons really shown per row, so they fill the space
        // between the scroll buttons.
        b = room / static_cast<int>(ButtonsPerRow);
        // Documents may have been closed since the last layout, so the old start is pulled back
        // into the range that still fills the bar.
        FirstVisible = std::clamp<Integer>(FirstVisible, 0, n - shown);
        if (scrollIntoView && ActiveIndex >= 0) {
            if (ActiveIndex < FirstVisible) FirstVisible = ActiveIndex;
            // Scrolls no further than needed: with 6 shown from 0 and button 9 active, the start
            // becomes 9 - 6 + 1 = 4 and buttons 4 to 9 are visible.
            if (ActiveIndex >= FirstVisible + shown) FirstVisible = ActiveIndex - shown + 1;
        }
        ScrollButtonsVisible = true;
        ScrollBackRect = RECT{S(Margin), 3, S(Margin) + S(ScrollButtonWidth), 3 + static_cast<int>(rows) * row};
        ScrollForwardRect = RECT{width - S(Margin) - S(ScrollButtonWidth), 3, width - S(Margin),
                                 3 + static_cast<int>(rows) * row};
        ScrollBackEnabled = FirstVisible > 0;
        ScrollForwardEnabled = FirstVisible + shown < n;
    }
    // Whole rows left unused, which go above the buttons. Three rows of 4 with 7 buttons leave (12
    // - 7) / 4 = 1, so the buttons fill the lower two.
    EmptyRows = std::max<Integer>(0, rows * ButtonsPerRow - n) / ButtonsPerRow;
    const int left = (ScrollButtonsVisible ? S(ScrollButtonWidth) : 0) + S(Margin);
    for (Integer i = 0; i < n; ++i) {
        TButton& button = buttons_[static_cast<std::size_t>(i)];
        const Integer j = i - FirstVisible;
        // Buttons scrolled out on either side keep Visible false from Layout.
        if (j < 0 || j >= std::min(shown, rows * ButtonsPerRow)) continue;
        const int x = left + static_cast<int>(j % ButtonsPerRow) * b;
        const int y = static_cast<int>(j / ButtonsPerRow + EmptyRows) * row + 3;
        button.Rect = RECT{x, y, x + b, std::min(y + row, height)};
        button.Caption = FitCaption(button.FullCaption, b);
        button.Visible = true;
    }
}

// A left or right bar with turned captions: the rows' scheme turned by
// 90 degrees, the buttons' lengths running down the bar in columns.
void TDocBar::LayoutRotated(int width, int height, bool scrollIntoView) {
    (void)width;
    // Here the rows of the settings are columns standing side by side; the bar's width is not
    // consulted.
    const Integer rows = Rows();
    const Integer n = static_cast<Integer>(buttons_.size());
    const int row = S(RowHeight);
    const Integer columns = std::max<Integer>(rows, (n + rows - 1) / rows * rows) / rows;
    int length = 0;
    Integer shown = n;
    if (columns * S(DefaultButtonWidth) < (height - 2 * S(Margin)) * rows) {
        length = std::min<int>(S(MaxButtonWidth), (height - 2 * S(Margin)) / static_cast<int>(std::max<Integer>(1, columns)));
        ButtonsPerRow = std::max<Integer>(1, std::min<Integer>(n, (height - S(Margin)) / std::max(1, length)));
        if (ButtonsPerRow < n) length = (height - S(Margin)) / static_cast<int>(ButtonsPerRow);
        FirstVisible = 0;
    } else {
        const int room = height - 2 * S(Margin) - 2 * S(ScrollButtonWidth);
        const int each = (columns * S(DefaultButtonWidth) + 4) / std::max(1, height) >= 3 ? S(MinButtonWidth)
                                                                                           : S(DefaultButtonWidth);
        const Integer perColumn = std::max(1, room / each);
        shown = std::min<Integer>(n, rows * perColumn);
        ButtonsPerRow = std::max<Integer>(1, (shown + rows - 1) / rows);
        length = room / static_cast<int>(ButtonsPerRow);
        // The same window of shown buttons as in LayoutRows, only counted down the bar.
        FirstVisible = std::clamp<Integer>(FirstVisible, 0, n - shown);
        if (scrollIntoView && ActiveIndex >= 0) {
            if (ActiveIndex < FirstVisible) FirstVisible = ActiveIndex;
            if (ActiveIndex >= FirstVisible + shown) FirstVisible = ActiveIndex - shown + 1;
        }
        ScrollButtonsVisible = true;
        const int across = static_cast<int>(rows) * row;
        // The scroll buttons lie across all the columns, one at the top and one at the bottom.
        ScrollBackRect = RECT{S(Margin), S(Margin), S(Margin) + across, S(Margin) + S(ScrollButtonWidth)};
        ScrollForwardRect = RECT{S(Margin), height - S(Margin) - S(ScrollButtonWidth), S(Margin) + across,
                                 height - S(Margin)};
        ScrollBackEnabled = FirstVisible > 0;
        ScrollForwardEnabled = FirstVisible + shown < n;
    }
    // Counts whole unused columns, which are left free on the left side.
    EmptyRows = std::max<Integer>(0, rows * ButtonsPerRow - n) / ButtonsPerRow;
    const int left = (Position() == dpRight ? 1 : 0) + S(Margin);
    const int top = (ScrollButtonsVisible ? S(ScrollButtonWidth) : 0) + S(Margin);
    for (Integer i = 0; i < n; ++i) {
        TButton& button = buttons_[static_cast<std::size_t>(i)];
        const Integer j = i - FirstVisible;
        if (j < 0 || j >= std::min(shown, rows * ButtonsPerRow)) continue;
        // Filled column by column: with 4 per column, button 5 has 5 / 4 = 1 and 5 % 4 = 1, so it
        // is the second one in the second column.
        const int x = left + static_cast<int>(j / ButtonsPerRow + EmptyRows) * row;
        const int y = top + static_cast<int>(j % ButtonsPerRow) * length;
        button.Rect = RECT{x, y, x + row, std::min(y + length, height)};
        // The caption runs down the button, so its room is the length, not the width.
        button.Caption = FitCaption(button.FullCaption, length);
        button.Visible = true;
    }
}

// One button per row of a left or right bar, scrolling when they do not
// fit.
void TDocBar::LayoutColumn(int width, int height, bool scrollIntoView) {
    const Integer n = static_cast<Integer>(buttons_.size());
    const int row = S(RowHeight);
    Integer perColumn;
    if (n * row + 5 < height) {
        perColumn = std::max(1, (height - 5) / row);
        FirstVisible = 0;
    } else {
        perColumn = std::max(1, (height - 5 - 2 * S(ScrollButtonWidth)) / row);
        // With fewer buttons than places the difference is negative, and std::clamp needs an upper
        // bound that is not below the lower one.
        FirstVisible = std::clamp<Integer>(FirstVisible, 0, std::max<Integer>(0, n - perColumn));
        if (scrollIntoView && ActiveIndex >= 0) {
            if (ActiveIndex < FirstVisible) FirstVisible = ActiveIndex;
            if (ActiveIndex >= FirstVisible + perColumn) FirstVisible = ActiveIndex - perColumn + 1;
        }
        ScrollButtonsVisible = true;
        const int backHeight = S(ScrollButtonWidth);
        ScrollBackRect = RECT{S(Margin), 3, width - S(Margin), 3 + backHeight};
        // Where the last full button ends. The forward button takes everything from there to the
        // bottom, including the rest too small for another row.
        const int lastBottom = 3 + backHeight + S(Margin) + static_cast<int>(perColumn) * row;
        ScrollForwardRect = RECT{S(Margin), lastBottom, width - S(Margin), height - S(Margin)};
        ScrollBackEnabled = FirstVisible > 0;
        ScrollForwardEnabled = FirstVisible + perColumn < n;
    }
    // Scroll reads this as its step, so one press moves an upright side bar by one button.
    ButtonsPerRow = 1;
    EmptyRows = 0;
    const int top = (ScrollButtonsVisible ? 3 + S(ScrollButtonWidth) : 0) + S(Margin);
    const int right = width - S(Margin) - (Position() == dpLeft ? 1 : 0);
    for (Integer i = FirstVisible; i < n && i - FirstVisible < perColumn; ++i) {
        TButton& button = buttons_[static_cast<std::size_t>(i)];
        const int y = top + static_cast<int>(i - FirstVisible) * row;
        button.Rect = RECT{S(Margin), y, right, y + row};
        button.Caption = FitCaption(button.FullCaption, right - S(Margin));
        button.Visible = true;
    }
}

// Moves a horizontal bar by one button less than it shows, so that one stays as a landmark. With 2
// rows of 5 and 25 buttons the start goes from 0 to 9, then to 15 instead of 18, because 25 - 10
// is the last start that fills the bar.
void TDocBar::Scroll(int direction) {
    const Integer n = static_cast<Integer>(buttons_.size());
    const Integer step = IsHorizontal() ? Rows() * ButtonsPerRow : std::max<Integer>(1, ButtonsPerRow);
    FirstVisible = std::min<Integer>(n - step, std::max<Integer>(0, FirstVisible + std::max<Integer>(1, step - 1) * direction));
    // If there are fewer buttons than one step, the limit above was negative.
    FirstVisible = std::max<Integer>(0, FirstVisible);
    // Without scrolling into view, since that would pull the bar straight back to the active
    // button.
    Layout(width_, height_, false);
    Invalidate();
}

// Only visible buttons count; the rectangle of a hidden one may be left from an earlier layout.
Integer TDocBar::ButtonAt(POINT point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].Visible && PtInRect(buttons_[i].Rect, point)) return static_cast<Integer>(i);
    }
    return -1;
}

// Looks in this bar first and then, for an embedded pair, in the other one. The point has to go
// through screen coordinates, because each bar has its own client area.
TDoc* TDocBar::DocumentAt(POINT point) const {
    const Integer here = ButtonAt(point);
    if (here >= 0) return buttons_[static_cast<std::size_t>(here)].Document;
    const TDocBar* partner = Embedded() ? PartnerBar : nullptr;
    if (partner == nullptr || !partner->Visible() || !partner->HandleAllocated() || !HandleAllocated()) return nullptr;
    const Integer there = partner->ButtonAt(partner->ScreenToClient(ClientToScreen(point)));
    return there >= 0 ? partner->buttons_[static_cast<std::size_t>(there)].Document : nullptr;
}

// The index in the dispatcher's list before which a button dropped at the point would go, or -1
// for no place. farOutside tells the two meanings of -1 apart: merely beside the buttons, or far
// enough away to close the document.
Integer TDocBar::FindDropPosition(POINT point, bool& farOutside) const {
    const Integer here = DropPositionHere(point, farOutside);
    // Embedded, the other bar of the pair takes the button too.
    const TDocBar* partner = Embedded() ? PartnerBar : nullptr;
    if (here >= 0 || partner == nullptr || !partner->Visible() || !partner->HandleAllocated() || !HandleAllocated())
        return here;
    bool partnerFar = false;
    const Integer there = partner->DropPositionHere(partner->ScreenToClient(ClientToScreen(point)), partnerFar);
    // Far from one bar of a pair may still be on or near the other, so both have to agree.
    farOutside = farOutside && partnerFar;
    return there;
}

Integer TDocBar::DropPositionHere(POINT point, bool& farOutside) const {
    const RECT bar{0, 0, width_, height_};
    farOutside = false;
    if (!PtInRect(bar, point)) {
        // A belt of 10 pixels around the bar does nothing: x = -5 is off the bar but not far, x =
        // -11 is far.
        const RECT grown{-FarOutside, -FarOutside, width_ + FarOutside, height_ + FarOutside};
        farOutside = !PtInRect(grown, point);
        return -1;
    }
    const TDocDispatcher& d = GetDocDispatcher();
    // The visible buttons of the row (column) under the point: the first
    // whose middle lies past the point takes the dropped one before it.
    Integer last = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const TButton& b = buttons_[i];
        if (!b.Visible) continue;
        if (!OnLineOf(b, point)) continue;
        // The middle of a button decides. On one from 100 to 200 a point at 140 drops before it,
        // while 160 passes on to the next button of the line.
        const bool before = IsHorizontal() ? point.x < (b.Rect.left + b.Rect.right) / 2
                                           : point.y < (b.Rect.top + b.Rect.bottom) / 2;
        if (before) return d.Docs.IndexOf(b.Document);
        last = static_cast<Integer>(i);
    }
    return last < 0 ? -1 : d.Docs.IndexOf(buttons_[static_cast<std::size_t>(last)].Document) + 1;
}

// Activates the document; with Shift or Ctrl it first changes the selection. Shift adds the run
// from the active document to the clicked one, Ctrl adds or removes the clicked one alone.
void TDocBar::ClickButton(Integer index, bool shift, bool ctrl) {
    if (index < 0 || index >= static_cast<Integer>(buttons_.size())) return;
    TDocDispatcher& d = GetDocDispatcher();
    TDoc* clicked = buttons_[static_cast<std::size_t>(index)].Document;
    // The Rizuda Zida is no open document: the commands on selected
    // documents never take it.
    if ((shift || ctrl) && !IsClippyBank(clicked)) {
        TList<TDoc>& selected = d.SelectedDocuments;
        if (shift) {
            const Integer from = d.Docs.IndexOf(d.ActiveDoc);
            const Integer to = d.Docs.IndexOf(clicked);
            // One index is negative when the active document is not in the list, as with the
            // Rizuda Zida in front; then no run is added.
            if (from >= 0 && to >= 0) {
                for (Integer i = std::min(from, to); i <= std::max(from, to); ++i) {
                    if (selected.IndexOf(d.Docs[i]) < 0) selected.Add(d.Docs[i]);
                }
            }
        } else {
            // The first Ctrl click takes the active document along: with A active, a click on B
            // selects A and B. A second click on B leaves A alone, and the next step clears that
            // too.
            if (selected.Count() == 0 && d.ActiveDoc != nullptr) selected.Add(d.ActiveDoc);
            if (selected.Remove(clicked) < 0) selected.Add(clicked);
        }
        // One document is no selection of its own; the context menu's item also needs more than
        // one.
        if (selected.Count() == 1) selected.Clear();
        RequestUIUpdate();
        Invalidate();
    }
    d.Activate(clicked);
    SelectDocument(clicked, true);
}

// Finishes a drag: on the bar the document moves within the dispatcher's list, far off it is
// closed, and in between nothing happens.
void TDocBar::DropButton(Integer index, POINT point) {
    if (index < 0 || index >= static_cast<Integer>(buttons_.size())) return;
    TDocDispatcher& d = GetDocDispatcher();
    TDoc* doc = buttons_[static_cast<std::size_t>(index)].Document;
    bool farOutside = false;
    Integer target = FindDropPosition(point, farOutside);
    if (target < 0) {
        // The document must be in the list, which keeps the Rizuda Zida from being closed this
        // way.
        if (farOutside && d.Docs.IndexOf(doc) >= 0) {
            // Dropped far off the bar: closed, with its save question.
            d.Activate(doc);
            if (d.QueryCloseDocument(doc)) d.CloseDocument(doc, true);
            RebuildButtons();
        }
        return;
    }
    if ((Options.View.Flags & SortButtonsFlag) != 0) return;
    const Integer at = d.Docs.IndexOf(doc);
    // Before itself and after itself are the same place: for a document at 2, targets 2 and 3
    // change nothing.
    if (at < 0 || target == at || target == at + 1) return;
    // Taking the document out moves the later ones down. From 1 to before 4 the final index is
    // therefore 3.
    if (at < target) --target;
    d.Docs.Move(at, target);
    CommandRunner().State |= TCommandRunner::sbDocumentsChanged;
    RebuildButtons();
    RequestUIUpdate();
}

// Tells whether the point is level with the button, so that drops in a bar of several rows or
// columns look at one line only. An upright side bar has a single column, so all its buttons take
// part.
bool TDocBar::OnLineOf(const TButton& button, POINT point) {
    if (IsHorizontal()) return point.y >= button.Rect.top && point.y < button.Rect.bottom;
    if (IsRotated()) return point.x >= button.Rect.left && point.x < button.Rect.right;
    return true;
}

// Works out the cursor and the mark for the present point of a drag without changing anything. It
// uses the same target and the same tests for sorting and unchanged places as DropButton, so a
// change to those rules belongs in both.
TDocBar::TDropFeedback TDocBar::DropFeedbackAt(Integer dragged, POINT point) const {
    TDropFeedback feedback;
    feedback.Cursor = dcNo;
    if (dragged < 0 || dragged >= static_cast<Integer>(buttons_.size())) return feedback;
    bool farOutside = false;
    const Integer target = FindDropPosition(point, farOutside);
    if (target < 0) {
        if (farOutside) feedback.Cursor = dcDragRemove;
        return feedback;
    }
    const Integer at = GetDocDispatcher().Docs.IndexOf(buttons_[static_cast<std::size_t>(dragged)].Document);
    if ((Options.View.Flags & SortButtonsFlag) != 0 || at < 0 || target == at || target == at + 1) return feedback;
    feedback.Cursor = dcDragText;
    if (PtInRect(RECT{0, 0, width_, height_}, point)) {
        feedback.MarkShown = MarkAt(target, point, feedback.Mark);
    } else if (Embedded() && PartnerBar != nullptr) {
        // Over the other bar of an embedded pair: the mark goes there.
        feedback.OnPartner = true;
        // The target is an index into the shared list and holds for both bars; only the point has
        // to be converted.
        feedback.MarkShown =
            PartnerBar->MarkAt(target, PartnerBar->ScreenToClient(ClientToScreen(point)), feedback.Mark);
    }
    return feedback;
}

bool TDocBar::MarkAt(Integer target, POINT point, RECT& mark) const {
    // The gap: the left (top) edge of the button the target names, or the
    // right (bottom) edge of the last one of the line.
    const TDocDispatcher& d = GetDocDispatcher();
    const TButton* next = nullptr;
    const TButton* last = nullptr;
    for (const TButton& b : buttons_) {
        if (!b.Visible) continue;
        if (!OnLineOf(b, point)) continue;
        // At the end of a row the target names the first button of the next one, which is not on
        // this line. next then stays null and the mark goes to the right edge of the last button
        // here.
        if (d.Docs.IndexOf(b.Document) == target) next = &b;
        last = &b;
    }
    if (next == nullptr && last == nullptr) return false;
    const RECT& r = next != nullptr ? next->Rect : last->Rect;
    if (IsHorizontal()) {
        const int x = next != nullptr ? r.left : r.right;
        // Two pixels wide, centred on the gap: an edge at 120 gives 119 to 121.
        mark = RECT{x - 1, r.top, x + 1, r.bottom};
    } else {
        const int y = next != nullptr ? r.top : r.bottom;
        mark = RECT{r.left, y - 1, r.right, y + 1};
    }
    return true;
}

void TDocBar::ShowDropMark(bool shown, const RECT& mark) {
    // Called for every mouse move of a drag, so an unchanged mark causes no repaint. When hidden,
    // the old rectangle does not matter.
    if (shown == markShown_ && (!shown || mark == mark_)) return;
    markShown_ = shown;
    mark_ = shown ? mark : RECT{0, 0, 0, 0};
    Invalidate();
}

void TDocBar::ShowDragFeedback(const TDropFeedback& feedback) {
    // Both bars of a pair lose their marks; the one under the pointer
    // shows it.
    ShowDropMark(feedback.MarkShown && !feedback.OnPartner, feedback.Mark);
    if (Embedded() && PartnerBar != nullptr) PartnerBar->ShowDropMark(feedback.MarkShown && feedback.OnPartner, feedback.Mark);
}

void TDocBar::PaintDropMark(HDC dc, HBRUSH brush) const {
    if (!markShown_) return;
    const RECT& m = mark_;
    FillRect(dc, m, brush);
    if (IsHorizontal()) {
        // Ends 6 pixels wide, 2 high.
        const int x = (m.left + m.right) / 2;
        FillRect(dc, RECT{x - 3, m.top, x + 3, m.top + 2}, brush);
        FillRect(dc, RECT{x - 3, m.bottom - 2, x + 3, m.bottom}, brush);
    } else {
        // Ends 4 pixels high, 2 wide.
        const int y = (m.top + m.bottom) / 2;
        FillRect(dc, RECT{m.left, y - 2, m.left + 2, y + 2}, brush);
        FillRect(dc, RECT{m.right - 2, y - 2, m.right, y + 2}, brush);
    }
}

// The rectangle is empty when no visible button is hovered. PressCloseButton and PaintBar both
// rely on that: an empty one is neither hit nor drawn, so a hit means that HoveredButton is a
// valid index.
RECT TDocBar::CloseButtonRect() const {
    if (HoveredButton < 0 || HoveredButton >= static_cast<Integer>(buttons_.size())) return RECT{0, 0, 0, 0};
    const TButton& b = buttons_[static_cast<std::size_t>(HoveredButton)];
    if (!b.Visible) return RECT{0, 0, 0, 0};
    const int size = S(CloseButtonSize);
    const int right = b.Rect.right - S(Margin);
    // Turned captions read downwards: the close button ends the button.
    if (IsRotated()) return RECT{right - size, b.Rect.bottom - S(Margin) - size, right, b.Rect.bottom - S(Margin)};
    return RECT{right - size, b.Rect.top + S(Margin), right, b.Rect.top + S(Margin) + size};
}

void TDocBar::HoverAt(POINT point, bool leftHeld) {
    // With the left button held no close button is shown, so it does not follow the pointer during
    // a drag.
    Integer hovered = leftHeld ? -1 : ButtonAt(point);
    // The Rizuda Zida's button closes nothing.
    if (hovered >= 0 && IsClippyBank(buttons_[static_cast<std::size_t>(hovered)].Document)) hovered = -1;
    if (hovered == HoveredButton) return;
    HoveredButton = hovered;
    Invalidate();
}

// Drops the hover when the pointer is no longer on the hovered button, for instance after it left
// the bar and moves stopped arriving. The test for IsOverflowBar keeps the two bars of a pair from
// calling each other without end.
void TDocBar::CheckHover() {
    if (Embedded() && !IsOverflowBar && PartnerBar != nullptr) PartnerBar->CheckHover();
    if (HoveredButton < 0 || !HandleAllocated()) return;
    POINT p{0, 0};
    GetCursorPos(p);
    ::ScreenToClient(Handle(), p);
    // The point (-1, -1) lies on no button, so HoverAt clears the hover.
    if (ButtonAt(p) != HoveredButton) HoverAt(POINT{-1, -1}, false);
}

// True means that the press was used up, even if the user then chose to keep the document. The
// caller starts no click or drag in that case.
bool TDocBar::PressCloseButton(POINT point) {
    if (!PtInRect(CloseButtonRect(), point)) return false;
    TDocDispatcher& d = GetDocDispatcher();
    // Taken before Activate, which may lead to other buttons under the same index.
    TDoc* doc = buttons_[static_cast<std::size_t>(HoveredButton)].Document;
    HoveredButton = -1;
    d.Activate(doc);
    if (d.QueryCloseDocument(doc)) d.CloseDocument(doc, true);
    RebuildButtons();
    RequestUIUpdate();
    return true;
}

// Handed to ShowCommandPopup to adjust the menu: the caption shows how many documents are
// selected, and the item is usable from two on.
void TDocBar::ShowSelectedDocumentsItem(TPopupMenu& menu) {
    if (TMenuItem* selected = FindMenuItemByTag(menu, SelectedDocumentsMenu)) {
        const Integer count = GetDocDispatcher().SelectedDocuments.Count();
        selected->Caption = "Se&lected Documents (" + std::to_string(count) + ")";
        selected->Enabled = count > 1;
    }
}

void TDocBar::ShowContextMenu(POINT screen) {
    const TPopupMenu* menu = LoadPopupMenu("DOCBAR");
    if (menu == nullptr) return;
    const Integer chosen = ShowCommandPopup(screen, {&menu->Items()}, nullptr, false, &ShowSelectedDocumentsItem);
    // The submenu's own number is not a command, so only a choice inside it is run.
    if (chosen != 0 && chosen != SelectedDocumentsMenu) CommandRunner().HandleClick(chosen, true);
}

// The edge facing the documents, opposite the one that stays put. On a top bar 30 high these are
// the pixel rows 28 and 29; an embedded bar has none.
bool TDocBar::OnInnerEdge(POINT point) const {
    constexpr int reach = 2;
    switch (Position()) {
        case dpTop: return point.y >= height_ - reach && point.y < height_;
        case dpBottom: return point.y >= 0 && point.y < reach;
        case dpLeft: return point.x >= width_ - reach && point.x < width_;
        case dpRight: return point.x >= 0 && point.x < reach;
        default: return false;
    }
}

bool TDocBar::ResizeByEdge(int distance) {
    if (Position() == dpEmbedded) return false;
    if (IsHorizontal() || IsRotated()) {
        // The reverse of Thickness, rounded to the nearest row: with margins of 2 and rows of 22,
        // a distance of 59 gives 55 / 22 = 2.5, so 3 rows.
        const Integer rows = std::clamp<Integer>(
            static_cast<Integer>(std::lround((distance - 2.0 * S(Margin)) / S(RowHeight))), 1, 5);
        // The bar is arranged again only when the number of rows really changes, not for each
        // pixel moved.
        if (rows == Rows()) return false;
        Options.View.DocBarRows = rows;
    } else {
        // On a very narrow screen a third of it could be below the minimum, which would turn the
        // bounds of the clamp round.
        const int most = std::max(S(MinButtonWidth), GetSystemMetrics(SM_CXSCREEN) / 3);
        const Integer width = std::clamp(distance, S(MinButtonWidth), most);
        if (width == Options.View.DocBarWidth) return false;
        Options.View.DocBarWidth = width;
    }
    if (OnEdgeResized) OnEdgeResized();
    return true;
}

// Measured in screen coordinates from the fixed outer edge. A bottom or right bar moves its client
// origin as it grows, so client coordinates would shift under the pointer.
int TDocBar::EdgeDistance(POINT client) {
    POINT screen = client;
    if (HandleAllocated()) ::ClientToScreen(Handle(), screen);
    switch (Position()) {
        case dpBottom: return outerEdge_ - screen.y;
        case dpLeft: return screen.x - outerEdge_;
        case dpRight: return outerEdge_ - screen.x;
        default: return screen.y - outerEdge_;
    }
}

void TDocBar::WndProc(TMessage& message) {
    if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_MOUSEMOVE || message.Msg == WM_LBUTTONUP ||
        message.Msg == WM_LBUTTONDBLCLK) {
        const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // A running edge drag keeps the mouse even away from the edge, while a button already
        // pressed may cross the edge without starting one.
        const bool onEdge = edgeDrag_ || (pressed_ < 0 && OnInnerEdge(p));
        if (onEdge) {
            SetCursor(LoadSystemCursor(IsHorizontal() ? IDC_SIZENS : IDC_SIZEWE));
            if (message.Msg == WM_LBUTTONDOWN) {
                // The outer edge stays where it is while the bar is sized.
                RECT r = ClientRect();
                // The corner on the outer side: for a bottom bar its lower edge, for a right bar
                // its right edge, otherwise the origin.
                POINT far{Position() == dpRight ? r.right : 0, Position() == dpBottom ? r.bottom : 0};
                if (HandleAllocated()) ::ClientToScreen(Handle(), far);
                outerEdge_ = IsHorizontal() ? far.y : far.x;
                edgeDrag_ = true;
                if (HandleAllocated()) SetCapture(Handle());
            } else if (message.Msg == WM_MOUSEMOVE && edgeDrag_) {
                ResizeByEdge(EdgeDistance(p));
            } else if (message.Msg == WM_LBUTTONUP && edgeDrag_) {
                edgeDrag_ = false;
                if (HandleAllocated()) ReleaseCapture();
            } else if (message.Msg == WM_LBUTTONDBLCLK && IsHorizontal()) {
                edgeDrag_ = false;
                CommandRunner().Execute(cmShowDocBar);
            }
            message.Result = 0;
            return;
        }
    }
    switch (message.Msg) {
        case WM_PAINT:
            PaintBar();
            message.Result = 0;
            return;
        case WM_SIZE:
            TWinControl::WndProc(message);
            // After the base class has handled the size, so that ClientRect gives the new one.
            Layout(static_cast<int>(ClientRect().right), static_cast<int>(ClientRect().bottom), true);
            return;
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            if (Embedded() && CommandRunner().CustomizingToolbars && Parent() != nullptr) {
                // While the toolbars are customised a press selects the
                // band's bar that holds this one.
                SendMessage(Parent()->Handle(), WM_LBUTTONDOWN, message.WParam, MAKELPARAM(p.x + Left(), p.y + Top()));
                message.Result = 0;
                return;
            }
            // The special areas are tried before the buttons. The close button in particular lies
            // on top of its document's button and would otherwise start a click.
            if (MoreVisible && PtInRect(MoreRect, p)) {
                CommandRunner().HandleClick(ActivateDocumentCommand, false);
            } else if (ScrollButtonsVisible && PtInRect(ScrollBackRect, p)) {
                // A press on a greyed scroll button is used up and does nothing.
                if (ScrollBackEnabled) Scroll(-1);
            } else if (ScrollButtonsVisible && PtInRect(ScrollForwardRect, p)) {
                if (ScrollForwardEnabled) Scroll(1);
            } else if (PressCloseButton(p)) {
                pressed_ = -1;
            } else {
                pressed_ = ButtonAt(p);
                pressPoint_ = p;
                dragging_ = false;
                // With the capture the bar still gets moves and the release outside its window,
                // which dropping far off the bar depends on.
                if (pressed_ >= 0) SetCapture(Handle());
            }
            message.Result = 0;
            return;
        }
        case WM_MOUSEMOVE: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // The band's bar that holds this one drops the overflow bar out
            // when the pointer rests on it.
            if (Embedded() && !IsOverflowBar && !dragging_ && Parent() != nullptr && Parent()->HandleAllocated())
                SendMessage(Parent()->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x + Left(), p.y + Top()));
            // A move of 4 pixels is still a click and 5 start a drag. It stays a drag until the
            // release, even if the pointer comes back.
            if (pressed_ >= 0 && !dragging_ &&
                (std::abs(p.x - pressPoint_.x) > ButtonDragThreshold ||
                 std::abs(p.y - pressPoint_.y) > ButtonDragThreshold))
                dragging_ = true;
            HoverAt(p, (message.WParam & MK_LBUTTON) != 0);
            if (dragging_) {
                const TDropFeedback feedback = DropFeedbackAt(pressed_, p);
                ShowDragFeedback(feedback);
                const Byte cursor = feedback.Cursor;
                // The document window's cursors by number: the program's
                // cursor table.
                const HCURSOR handle = App != nullptr ? App->GetCursorHandle(cursor) : 0;
                SetCursor(handle != 0 ? handle : LoadSystemCursor(IDC_ARROW));
                message.Result = 0;
                return;
            }
            break;
        }
        case WM_LBUTTONUP: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // Copied and cleared before the capture is released and the drop or click runs, since
            // either can bring further messages or remake the buttons.
            const Integer pressed = pressed_;
            const bool dragged = dragging_;
            pressed_ = -1;
            dragging_ = false;
            ShowDragFeedback(TDropFeedback{});
            if (pressed >= 0) ReleaseCapture();
            if (dragged) {
                DropButton(pressed, p);
            } else if (pressed >= 0 && ButtonAt(p) == pressed) {
                ClickButton(pressed, (message.WParam & MK_SHIFT) != 0, (message.WParam & MK_CONTROL) != 0);
            }
            message.Result = 0;
            return;
        }
        case WM_LBUTTONDBLCLK: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            const Integer index = ButtonAt(p);
            if (index >= 0) {
                TDoc* doc = buttons_[static_cast<std::size_t>(index)].Document;
                // The first press of the double click has already gone through ClickButton;
                // activating here makes sure that the document is in front for saving.
                GetDocDispatcher().Activate(doc);
                TCommandTargetScope target(doc);
                CommandRunner().Execute(cmSave);
            }
            message.Result = 0;
            return;
        }
        case WM_RBUTTONUP: {
            POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            ::ClientToScreen(Handle(), p);
            ShowContextMenu(p);
            message.Result = 0;
            return;
        }
        case WM_CANCELMODE:
            // The system ends any capture here, so a drag under way is forgotten without a drop,
            // and its marks go from both bars.
            edgeDrag_ = false;
            pressed_ = -1;
            dragging_ = false;
            ShowDragFeedback(TDropFeedback{});
            SetCursor(LoadSystemCursor(IDC_ARROW));
            break;
        default: break;
    }
    TWinControl::WndProc(message);
}

// Paints in layers: background, buttons, drop mark, "More...", close button and scroll buttons,
// each able to cover what was drawn before.
void TDocBar::PaintBar() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), ps);
    const RECT r = ClientRect();
    HBRUSH edge = CreateSolidBrush(GuiColors().Edge);
    if (Embedded()) {
        // In the band: the band's background, no edge line.
        HBRUSH background = CreateSolidBrush(embedding_.Background);
        FillRect(dc, r, background);
        DeleteObject(background);
    } else {
        FillSysColor(dc, r, COLOR_BTNFACE);
        FillRect(dc, RECT{0, 0, r.right, 1}, edge);
    }
    HBRUSH down = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HBRUSH selected = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const TDocDispatcher& d = GetDocDispatcher();
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // A button drawn lying, into the rectangle of the target.
    const auto paintButton = [&](HDC target, std::size_t i, const RECT& rect) {
        const TButton& b = buttons_[i];
        RECT box{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        // The active button is filled with the window colour; the others let the bar's background
        // show through.
        if (static_cast<Integer>(i) == ActiveIndex) FillRect(target, box, down);
        if (d.SelectedDocuments.IndexOf(b.Document) >= 0)
            FillRect(target, RECT{box.left, box.bottom - 3, box.right, box.bottom}, selected);
        FrameRect(target, box, edge);
        // The picture of the document's file type before the caption (the
        // Rizuda Zida has no file: its toolbar picture), centred in the
        // row's height.
        const int icon = S(IconSize);
        // The same distance is used on the left as above, so the icon sits in a square at the
        // start of the button.
        const int inset = std::max(0, (static_cast<int>(rect.bottom - rect.top) - icon) / 2);
        // The caption starts here if no picture can be drawn, and moves right past the picture
        // otherwise.
        int captionX = box.left + S(8);
        if (IsClippyBank(b.Document)) {
            // The picture is blended with a solid colour, so it needs the one that really lies
            // behind it: the active button, the band or the plain bar.
            const COLORREF face = static_cast<Integer>(i) == ActiveIndex ? GetSysColor(COLOR_WINDOW)
                                  : Embedded()                          ? embedding_.Background
                                                                        : GetSysColor(COLOR_BTNFACE);
            PaintClipBankPicture(target, rect, face, captionX);
        } else if (DrawFileTypeIcon(target, b.Hint, rect.left + inset, rect.top + inset, icon)) {
            captionX = rect.left + 2 * inset + icon;
        }
        SetTextColor(target, b.Document->Modified ? ModifiedColor : GetSysColor(COLOR_WINDOWTEXT));
        const int y = box.top + (box.bottom - box.top - tm.tmHeight) / 2;
        DrawUiText(target, captionX, y, b.Caption);
    };
    const bool rotated = IsRotated();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const TButton& b = buttons_[i];
        if (!b.Visible) continue;
        if (!rotated) {
            paintButton(dc, i, b.Rect);
            continue;
        }
        // Drawn lying on the bar's colour, then turned a quarter clockwise
        // into the button, so that the caption reads from top to bottom.
        const int across = static_cast<int>(b.Rect.right - b.Rect.left);
        const int length = static_cast<int>(b.Rect.bottom - b.Rect.top);
        // A button clipped to nothing by the bar's end cannot have a bitmap.
        if (across <= 0 || length <= 0) continue;
        TBitmap lying;
        lying.SetSize(length, across);
        HDC flat = lying.Canvas().Handle();
        FillSysColor(flat, RECT{0, 0, length, across}, COLOR_BTNFACE);
        // The bitmap has a DC of its own, so the font and the transparent text mode set above have
        // to be set again.
        SelectObject(flat, GetDialogFont());
        SetBkMode(flat, TRANSPARENT);
        paintButton(flat, i, RECT{0, 0, length, across});
        TBitmap standing;
        standing.SetSize(across, length);
        for (int y = 0; y < across; ++y) {
            // Row y of the lying picture becomes column across - 1 - y of the standing one. With
            // 22 rows the top one goes to column 21, at the right, which is a quarter turn
            // clockwise.
            const auto* from = static_cast<const std::uint32_t*>(lying.ScanLine(y));
            for (int x = 0; x < length; ++x)
                static_cast<std::uint32_t*>(standing.ScanLine(x))[across - 1 - y] = from[x];
        }
        BitBlt(dc, b.Rect.left, b.Rect.top, across, length, standing.Canvas().Handle(), 0, 0, SRCCOPY);
    }
    {
        HBRUSH mark = CreateSolidBrush(0x00000000);
        PaintDropMark(dc, mark);
        DeleteObject(mark);
    }
    if (MoreVisible) {
        const AnsiString more = "More...";
        FrameRect(dc, MoreRect, edge);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const int x = (MoreRect.left + MoreRect.right - TextWidth(more)) / 2;
        ExtTextOut(dc, x, MoreRect.top + (MoreRect.bottom - MoreRect.top - tm.tmHeight) / 2, 0, nullptr, more.data(),
                   static_cast<int>(more.size()), nullptr);
    }
    const RECT close = CloseButtonRect();
    if (close.right > close.left) {
        // A small box with a cross.
        FillRect(dc, close, down);
        FrameRect(dc, close, edge);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        const int inset = S(3);
        MoveToEx(dc, close.left + inset, close.top + inset, nullptr);
        LineTo(dc, close.right - inset, close.bottom - inset);
        // LineTo leaves out its end point, so this line starts and ends one pixel further left. In
        // a box from 0 to 12 with inset 3 both strokes cover the columns 3 to 8.
        MoveToEx(dc, close.right - inset - 1, close.top + inset, nullptr);
        LineTo(dc, close.left + inset - 1, close.bottom - inset);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if (ScrollButtonsVisible) {
        for (const RECT* s : {&ScrollBackRect, &ScrollForwardRect}) FrameRect(dc, *s, edge);
        SetTextColor(dc, GetSysColor(ScrollBackEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        const AnsiString back = IsHorizontal() ? "<" : "^";
        ExtTextOut(dc, ScrollBackRect.left + 4, ScrollBackRect.top + 4, 0, nullptr, back.data(), 1, nullptr);
        SetTextColor(dc, GetSysColor(ScrollForwardEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        const AnsiString forward = IsHorizontal() ? ">" : "v";
        ExtTextOut(dc, ScrollForwardRect.left + 4, ScrollForwardRect.top + 4, 0, nullptr, forward.data(), 1, nullptr);
    }
    // The brushes were made for this one paint and passed straight to the fill calls, not selected
    // into the DC, so they can be deleted here.
    DeleteObject(selected);
    DeleteObject(down);
    DeleteObject(edge);
    if (PersonalizeBlink) PaintPersonalizeFrame(dc, r);
    EndPaint(Handle(), ps);
}

// Draws the picture on the button's face and moves captionX behind it. If there is no picture to
// draw, captionX stays as the caller set it.
void TDocBar::PaintClipBankPicture(HDC dc, const RECT& button, COLORREF face, int& captionX) {
    const int height = static_cast<int>(button.bottom - button.top);
    // Inside the button's frame, a pixel off it.
    const int size = ToolbarImageSizeAtMost(height - 4);
    if (size <= 0) return;
    if (size != clipBankPictureSize_) {
        // Another picture size (the toolbars' buttons changed size): the
        // picture is loaded again from the strips drawn at it.
        clipBankPictureSize_ = size;
        clipBankPicture_ = std::make_unique<TBitmap>();
        // A failed load is remembered through the size, so it is not tried again at every paint,
        // only when the size changes.
        if (!GetToolbarImage(ClipBankPicture, size, *clipBankPicture_)) clipBankPicture_.reset();
    }
    if (!clipBankPicture_) return;
    // The picture is laid on white: on the button's face its white is the
    // face and its greys darken the face as they darken white.
    const std::uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
    TBitmap laid;
    laid.SetSize(size, size);
    for (int y = 0; y < size; ++y) {
        const auto* from = static_cast<const std::uint32_t*>(clipBankPicture_->ScanLine(y));
        auto* to = static_cast<std::uint32_t*>(laid.ScanLine(y));
        for (int x = 0; x < size; ++x) {
            // Each channel is multiplied by the face and divided by 255: white gives the face
            // itself, black stays black, and a grey of 128 on 240 gives 120.
            std::uint32_t pixel = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                pixel |= ((from[x] >> shift & 0xFF) * (faceRgb >> shift & 0xFF) / 255) << shift;
            to[x] = pixel;
        }
    }
    const int inset = std::max(0, (height - size) / 2);
    BitBlt(dc, button.left + inset, button.top + inset, size, size, laid.Canvas().Handle(), 0, 0, SRCCOPY);
    captionX = button.left + 2 * inset + size;
}

// Gives the bar its strip along one side of the area and returns the rest. A bottom bar 50 thick
// in an area 800 high gets 750 to 800 and leaves 0 to 750. A hidden bar takes nothing.
RECT PlaceDocBar(TDocBar& bar, const RECT& area) {
    if (TDocBar::Position() == TDocBar::dpEmbedded) {
        // The toolbar band holds it (and shows it with the toolbars only);
        // it takes none of the area.
        bar.SetVisible(Options.View.DocBar && GetDocDispatcher().Docs.Count() > 0);
        return area;
    }
    // Needed when the position has just changed from the band; for a bar that is not embedded it
    // does nothing.
    bar.Unembed();
    const bool shown = Options.View.DocBar && GetDocDispatcher().Docs.Count() > 0 && !FullScreenHides(fsDocBar);
    if (bar.HandleAllocated()) bar.SetVisible(shown);
    if (!shown) return area;
    const int t = TDocBar::Thickness();
    RECT place = area;
    RECT rest = area;
    switch (TDocBar::Position()) {
        case TDocBar::dpBottom:
            // In an area smaller than the bar, the bar takes all of it and the rest is empty, not
            // negative.
            place.top = std::max(area.top, area.bottom - t);
            rest.bottom = place.top;
            break;
        case TDocBar::dpLeft:
            place.right = std::min(area.right, area.left + t);
            rest.left = place.right;
            break;
        case TDocBar::dpRight:
            place.left = std::max(area.left, area.right - t);
            rest.right = place.left;
            break;
        default:
            place.bottom = std::min(area.bottom, area.top + t);
            rest.top = place.bottom;
            break;
    }
    if (bar.HandleAllocated())
        bar.SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
    // Called directly as well, so the buttons get their places even if the bar has no window yet
    // or its size stayed the same.
    bar.Layout(place.right - place.left, place.bottom - place.top, true);
    return rest;
}
