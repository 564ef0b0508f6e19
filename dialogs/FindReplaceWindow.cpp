// The "Find/Replace" window over the program-wide find and replace state.

#include "dialogs/FindReplaceWindow.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/FntFormat.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/styles/StyleNameFrm.h"
#include "document/model/Document.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "find/FindServices.h"
#include "find/SearchPattern.h"
#include "find/SpecialSymbolMenu.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "language/LangPickers.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/FindPage.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CodePage.h"

namespace {

// The longest selected text that goes into the Find box on opening.
constexpr Integer MaxTakenSelection = 64;
// "Edit" "Flags": Find/Replace goes to the Control Board's page (3675).
constexpr Integer FindOnBoardFlag = 0x200000;
// "Edit" "Flags": "&Find word at cursor": opening fills the Find box from
// the document.
constexpr Integer FindWordAtCursorFlag = 0x08;
// Only its enabled state is asked here, by ShowOnControlBoard; the showing itself goes through
// ShowBoardPage.
constexpr Integer cmShowControlBoard = 6500;
// The extra height of the more state, in design pixels.
constexpr int MoreHeight = 80;
// The width of the Find and Replace boxes, which leaves room for their
// special-symbol buttons.
constexpr int BoxWidth = 196;

// The format bars' square buttons and their pictures, in design pixels.
constexpr int FormatButtonSide = 22;
constexpr int FormatButtonPicture = 16;
constexpr int HelpTopicId = 6000;

// The lists take their entries as AnsiString in the CP_UI code page, while the text of the box
// itself stays wide through WideText and SetWideText.
AnsiString Ui(const WideString& text) { return qrv::FromWide(text, CP_UI); }

// Refills the list around the text in the box: it is read before Clear and set again afterwards,
// so a pattern not yet searched for outlives the refill.
void ShowHistory(TComboBox& box, const std::vector<WideString>& history) {
    const WideString text = box.WideText();
    box.Clear();
    for (const WideString& entry : history) box.AddItem(Ui(entry));
    box.SetWideText(text);
}

}  // namespace

// The chevrons are painted from more_ and not from the caption, so the button asks for a repaint
// of its own.
void TMoreLessButton::SetMore(bool more) {
    more_ = more;
    SetCaption(more ? "Less" : "More");
    Invalidate();
}

RECT TMoreLessButton::GlyphRect(HDC dc, const RECT& client) const {
    // Rounded up to an even number so that the square has two equal halves and a chevron's tip
    // sits in the middle: 10 stays 10, 13 becomes 14, 15 becomes 16.
    const int side = (ScaleByDpi(10) + 1) / 2 * 2;
    // The caption's font must be in the DC before the text is measured, and the access key marks
    // are stripped so that they add no width.
    SelectObject(dc, CaptionFontOrDefault());
    SIZE text{};
    const AnsiString shown = StripAccessKeyMarks(Caption());
    GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), text);
    // Left of the centred caption, a quarter of the square apart.
    const int left = (client.right - text.cx) / 2 - side - side / 4;
    // With a client area of 80 by 23, a caption 24 wide and a side of 10, left is 28 - 10 - 2 = 16
    // and top is 6, which gives the square from (16, 6) to (26, 16).
    const int top = (client.bottom - side) / 2;
    return RECT{left, top, left + side, top + side};
}

void TMoreLessButton::PaintWithGlyph(HDC dc) {
    // The button paints itself first, because the square and its chevrons lie on top of it.
    Paint(dc);
    const RECT glyph = GlyphRect(dc, ClientRect());
    FillRect(dc, glyph, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int side = glyph.right - glyph.left, half = side / 2;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // Each chevron a tip and two arms of half the square's height; the
    // second under the first, both mirrored to point down.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < half - 1; ++i) {
            // For a side of 10, half is 5: the first chevron takes rows 1 to 4 and the second rows
            // 5 to 8. In each, the two pixels start side by side at columns 4 and 5 and move apart
            // to columns 1 and 8.
            const int row = side / 10 + k * (half - 1) + i;
            // Counting rows from the bottom turns both chevrons over: row 1, a tip, lands on row 8
            // of the square.
            const int y = glyph.top + (more_ ? side - 1 - row : row);
            SetPixel(dc, glyph.left + half - 1 - i, y, ink);
            SetPixel(dc, glyph.left + half + i, y, ink);
        }
}

void TMoreLessButton::WndProc(TMessage& message) {
    // WM_PAINT ends here, since PaintWithGlyph already runs the button's own Paint; other messages
    // keep the button's behaviour.
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { PaintWithGlyph(dc); });
        return;
    }
    TButton::WndProc(message);
}

namespace {

// Kept until the process ends once made: the window is only ever hidden.
TFindReplaceWindow* findReplaceWindow = nullptr;

}  // namespace

// Makes the window at first use. The constructor reads the saved position from Options, so the
// settings must be loaded before the first call for that position to count.
TFindReplaceWindow& GetFindReplaceWindow() {
    if (findReplaceWindow == nullptr) findReplaceWindow = new TFindReplaceWindow;
    return *findReplaceWindow;
}

// Gives nullptr until the window has been made, so a caller can look for it without making it.
TFindReplaceWindow* ExistingFindReplaceWindow() { return findReplaceWindow; }

// The settings go into the shared form and not into the window, so find commands can use them
// before the window exists.
void LoadFindReplaceSettings() { GetFindReplaceForm().LoadSettings(Options.Internal.FindReplace); }

void SaveFindReplaceSettings() {
    TFindReplaceOptions& kept = Options.Internal.FindReplace;
    GetFindReplaceForm().SaveSettings(kept);
    // A window not yet shown has only the place the constructor gave it, so the stored position is
    // kept until there has been a showing.
    if (findReplaceWindow != nullptr && findReplaceWindow->ShowCount > 0) {
        kept.X = findReplaceWindow->Left();
        kept.Y = findReplaceWindow->Top();
    }
}

// Creates the controls, ties them to the shared find state and lays them out. ready_ turns true
// only in the last line; until then the handlers that test it ignore changes the constructor
// causes itself.
TFindReplaceWindow::TFindReplaceWindow() : state_(GetFindReplaceForm()) {
    SetCaption("Find/Replace");
    SetHelpTopic(HelpTopicId);
    // Unset (0x80000000) the main window places it at its first showing.
    SavedLeft = Options.Internal.FindReplace.X;
    SavedTop = Options.Internal.FindReplace.Y;
    struct TCaptioned {
        TWinControl& Control;
        const char* Caption;
    };
    // First, so that the boxes and buttons lie in front of the tabs.
    PageControl.SetParent(this);
    FindTab.SetCaption("Find");
    ReplaceTab.SetCaption("Replace");
    PageControl.AddPage(FindTab);
    PageControl.AddPage(ReplaceTab);
    PageControl.OnChange = [this](TPageControl& sender) {
        // A page change while ready_ is false comes from code, such as RefreshLayout selecting the
        // page, and must not start another layout.
        if (!ready_) return;
        Page = static_cast<Byte>(sender.ActivePageIndex());
        RefreshLayout(false);
    };
    SearchScopeLbl.SetParent(this);
    SearchScopeLbl2.SetParent(this);
    SearchScopeLbl2.SetCaption("Search:");
    SearchScopeLbl2.CaptionFont = GetBoldDialogFont();
    for (TRadioButton* b : {&SelRadBtn, &WholeDocRadBtn}) {
        b->SetParent(this);
        scopeGroup_.push_back(b);
        b->SetGroup(&scopeGroup_);
        b->OnClick = [this](TCheckBox& sender) {
            // Only the button that has become checked stores its scope; the one being cleared
            // returns here, so the order of the two notices does not matter.
            if (!ready_ || !sender.Checked()) return;
            state_.ScopeChoice = &sender == &SelRadBtn ? smSelection : smWholeDocument;
        };
    }
    SelRadBtn.SetCaption("se&lection");
    WholeDocRadBtn.SetCaption("w&hole document");
    SearchScopeLbl.CaptionFont = SelRadBtn.CaptionFont = WholeDocRadBtn.CaptionFont = GetBoldDialogFont();
    FindLbl.SetParent(this);
    FindLbl.SetCaption("&Find what:");
    FindCmbBx.SetParent(this);
    ReplaceLbl.SetParent(this);
    ReplaceLbl.SetCaption("&Replace with:");
    ReplaceCmbBx.SetParent(this);
    FindFmtChkBx.SetParent(this);
    FindFmtChkBx.SetCaption("For&mat");
    RplcFmtChkBx.SetParent(this);
    RplcFmtChkBx.SetCaption("Forma&t");
    for (Byte box = 0; box < 2; ++box) {
        const std::array<TButton*, 4> bar = FormatBar(box);
        for (int part = 0; part < 4; ++part) {
            bar[part]->SetParent(this);
            SetFormatPatternFace(*bar[part], box, part, ScaleDesign(FormatButtonPicture));
            // box and part are captured by value, because the loop variables are gone by the time
            // of a click. Box 0 is the Find box and box 1 the Replace box.
            bar[part]->OnClick = [this, box, part](TButton&) { EditFormat(box, part); };
        }
    }
    WholeWordsChkBx.SetParent(this);
    WholeWordsChkBx.SetCaption("&Whole words");
    MatchChkBx.SetParent(this);
    MatchChkBx.SetCaption("&Exact match");
    WildcardChkBx.SetParent(this);
    WildcardChkBx.SetCaption("&Use wildcards");
    DirectionLbl.SetParent(this);
    DirectionLbl.SetCaption("Search &direction:");
    DirectionCmbBx.SetParent(this);
    DirectionCmbBx.Style = TComboBoxStyle::csDropDownList;
    DirectionCmbBx.AddItem("Backward");
    DirectionCmbBx.AddItem("Forward");
    const TCaptioned buttons[] = {{FindNextBtn, "Find &Next"},     {FindAllBtn, "Find && &Select All"},
                                  {RplcBtn, "Re&place"},           {RplcAllBtn, "Replace &All"},
                                  {CloseBtn, "Close"},             {MoreLessBtn, "More"}};
    for (const TCaptioned& b : buttons) {
        b.Control.SetParent(this);
        // The table holds plain TWinControl references and this cast is not checked, so only
        // controls derived from TButton may be listed there.
        static_cast<TButton&>(b.Control).SetCaption(b.Caption);
    }
    // Enter runs Find Next, and Esc runs Close, which hides the window through OnClose.
    FindNextBtn.Default = true;
    CloseBtn.Cancel = true;
    for (TButton* b : {&FindSymbolBtn, &RplcSymbolBtn}) {
        b->SetParent(this);
        b->SetCaption("^");
        b->Hint = "Add special symbol";
    }
    FindSymbolBtn.OnClick = [this](TButton&) { ShowSpecialSymbolMenu(0); };
    RplcSymbolBtn.OnClick = [this](TButton&) { ShowSpecialSymbolMenu(1); };

    FindLbl.SetBounds(ScaleDesign(10), ScaleDesign(27), ScaleDesign(90), ScaleDesign(16));
    FindCmbBx.SetBounds(ScaleDesign(100), ScaleDesign(24), ScaleDesign(BoxWidth), ScaleDesign(21));
    SearchScopeLbl.SetBounds(ScaleDesign(130), ScaleDesign(4), ScaleDesign(190), ScaleDesign(16));
    // Wide enough for the bold captions, clear of the tabs and of the
    // button column.
    SearchScopeLbl2.SetBounds(ScaleDesign(104), ScaleDesign(5), ScaleDesign(42), ScaleDesign(16));
    SelRadBtn.SetBounds(ScaleDesign(146), ScaleDesign(3), ScaleDesign(68), ScaleDesign(18));
    WholeDocRadBtn.SetBounds(ScaleDesign(214), ScaleDesign(3), ScaleDesign(110), ScaleDesign(18));
    // The button column spans 335 to 455 in design pixels, its buttons 26 apart. It is placed
    // once, here, because RefreshLayout changes only whether the two replace buttons show.
    const int right = 335;
    const int width = 120;
    FindNextBtn.SetBounds(ScaleDesign(right), ScaleDesign(8), ScaleDesign(width), ScaleDesign(23));
    FindAllBtn.SetBounds(ScaleDesign(right), ScaleDesign(34), ScaleDesign(width), ScaleDesign(23));
    RplcBtn.SetBounds(ScaleDesign(right), ScaleDesign(60), ScaleDesign(width), ScaleDesign(23));
    RplcAllBtn.SetBounds(ScaleDesign(right), ScaleDesign(86), ScaleDesign(width), ScaleDesign(23));
    CloseBtn.SetBounds(ScaleDesign(right), ScaleDesign(112), ScaleDesign(width), ScaleDesign(23));

    FindNextBtn.OnClick = [this](TButton&) { FindNextBtnClick(); };
    FindAllBtn.OnClick = [this](TButton&) { FindAllBtnClick(); };
    RplcBtn.OnClick = [this](TButton&) { RplcBtnClick(); };
    RplcAllBtn.OnClick = [this](TButton&) { RplcAllBtnClick(); };
    CloseBtn.OnClick = [this](TButton&) { Close(); };
    MoreLessBtn.OnClick = [this](TButton& b) { ControlChange(b); };
    for (TCheckBox* box : {&FindFmtChkBx, &RplcFmtChkBx, &WholeWordsChkBx, &MatchChkBx, &WildcardChkBx})
        box->OnClick = [this](TCheckBox& sender) { ControlChange(sender); };
    DirectionCmbBx.OnChange = [this](TComboBox& sender) { ControlChange(sender); };
    // Tabs pasted into a box become the caret code of a tab; the caret
    // keeps its place after them. A new Find text ends the highlighting of
    // the old one's matches.
    for (TComboBox* box : {&FindCmbBx, &ReplaceCmbBx}) {
        box->OnChange = [this](TComboBox& sender) {
            // Text that RefreshLayout puts back while ready_ is false is no new pattern and leaves
            // the highlights alone.
            if (ready_ && &sender == &FindCmbBx) RestartFindHighlights();
            const WideString text = sender.WideText();
            // Text without a tab is left as it is. The rewritten text holds none either, so a
            // change notice caused by setting it would end here.
            if (text.find(u'\t') == WideString::npos) return;
            const int caret = sender.SelStart() + sender.SelLength();
            WideString out;
            // Each tab before the caret grows from one character to two and moves the caret on by
            // one: "a", tab, "b" with the caret at 2 becomes "a^tb" with the caret at 3.
            int moved = caret;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] != u'\t') {
                    out += text[i];
                    continue;
                }
                out += u"^t";
                if (static_cast<int>(i) < caret) ++moved;
            }
            sender.SetWideText(out);
            // Set after the text, because the position counts characters of the rewritten text.
            sender.SetSelection(moved, 0);
        };
    }
    // Closing hides the window; every open search starts again from the
    // caret.
    OnClose = [](TForm&, TCloseAction& action) {
        action = TCloseAction::caHide;
        TDoc::ResetOpenDocumentsSearchAnchors();
        if (TDoc* doc = CommandTargetDoc()) doc->ResetSearchAnchor();
    };
    // Gives the window a first size, from which RefreshLayout can measure how much its frame adds
    // to the client area.
    SetBounds(0, 0, ScaleDesign(470), ScaleDesign(145));
    RefreshLayout(true);
    // Placed only after the layout has settled the height: centred across, with a third of the
    // spare height above. A window 168 high on a screen 768 high gets its top at 200.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 3,
              Width(), Height());
    ready_ = true;
}

void TFindReplaceWindow::CreateParams(TCreateParams& params) {
    TFloatingNonModalForm::CreateParams(params);
    // Added to the styles the base class chose, which must therefore run first.
    params.ExStyle |= WS_EX_TOPMOST;
}

void TFindReplaceWindow::SetVisible(bool visible) {
    // Hidden while it is the active window (Close, Esc), the window hands
    // the keys back to the document, whose found text is selected there.
    const bool handBack = !visible && Visible() && HandleAllocated() && GetActiveWindow() == Handle();
    // handBack has to be worked out before this call, since hiding changes the answers of
    // Visible() and GetActiveWindow().
    TFloatingNonModalForm::SetVisible(visible);
    // The shared form learns of each showing and hiding here; FindAllBtnClick reads this flag
    // after its search to see whether the window should go.
    state_.Visible = visible;
    // The "Search:" choice rules the scope only while it can be seen.
    if (visible) UpdateScopeCaption();
    else state_.ScopeChoice = TFindReplaceForm::NoScopeChoice;
    if (handBack) {
        if (TDoc* doc = CommandTargetDoc()) doc->ActivateWindow();
    }
}

// Settles the page and the pattern first, then offers them to the Control Board, and shows the
// window itself only when the board does not take them.
void TFindReplaceWindow::Open(Byte page) {
    // A page above 1 opens Replace, so Page stays a valid tab index.
    Page = page > 1 ? 1 : page;
    TDoc* doc = CommandTargetDoc();
    if (doc != nullptr && doc->SelectedShapes.Count() == 0 && (Options.Edit.Flags & FindWordAtCursorFlag) != 0) {
        TTextPart part;
        bool take = false;
        if (doc->HasSelection()) {
            // Only a single range inside one paragraph, 1 to 64 characters long, becomes the
            // pattern; otherwise the old one stays. Offsets 10 to 14 give a start of 10 and a
            // length of 4.
            const TDocRange& range = *doc->Selection->GetItem(0);
            if (doc->Selection->GetCount() == 1 && range.Start.Par == range.End.Par &&
                range.End.Offset > range.Start.Offset &&
                range.End.Offset - range.Start.Offset <= MaxTakenSelection) {
                part.Par = range.Start.Par;
                part.Start = range.Start.Offset;
                part.Length = range.End.Offset - range.Start.Offset;
                take = true;
            }
        } else {
            // With nothing selected, the word at the caret is taken under the same limit; a length
            // of 0 means there is no word to take.
            part = doc->GetWordAt(doc->Caret);
            take = part.Length > 0 && part.Length <= MaxTakenSelection;
        }
        if (take) {
            // Stored in the shared state as well as in the box, because ShowOnControlBoard fills
            // the board's own Find box from there.
            state_.FindText = doc->GetTextW(part, gtBlanks | gtFindEscapes);
            FindCmbBx.SetWideText(state_.FindText);
        }
    }
    // The height is worked out here only as long as the window has not been shown.
    RefreshLayout(ShowCount == 0);
    if (ShowOnControlBoard()) return;
    ShowFloating(true);
    UpdateScopeCaption();
    // Typing replaces the whole pattern, whether just taken or left from
    // the last search.
    FindCmbBx.SetFocus();
    FindCmbBx.SelectAll();
    // Only the place in front of other windows is renewed; the two flags leave position and size
    // alone.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Shows the find page of the Control Board instead of this window. On false, Open goes on to show
// the window.
bool TFindReplaceWindow::ShowOnControlBoard() {
    TCommandRunner& commands = CommandRunner();
    // The option, the command's enabled state and the page's availability must all hold, and they
    // are tested before anything is changed.
    if ((Options.Edit.Flags & FindOnBoardFlag) == 0 || !commands.IsEnabled(cmShowControlBoard) ||
        !TControlBoard::PageAvailable(board::pgFind))
        return false;
    // Hidden before the board is asked for its page; should the board give none, the false result
    // makes Open show the window again.
    if (Visible()) SetVisible(false);
    // The board turned on is laid out at once, so that its page can take
    // the keys.
    if (ShowBoardPage(board::pgFind) == nullptr) return false;
    TFindPanel* page = BoardPageObject<TFindPanel>(board::pgFind);
    if (page == nullptr) return false;
    // Opening for Replace turns the more state on. This window shares that state, so its own
    // controls are brought in line even while it is hidden.
    if (Page == 1 && !state_.MoreState) {
        state_.MoreState = true;
        RefreshLayout(false);
    }
    TEdit& box = page->FindBox();
    box.SetWideText(state_.FindText);
    // The keys go only to a box that has a window handle and is enabled.
    if (box.HandleAllocated() && box.Enabled()) box.SetFocus();
    box.SelectAll();
    RefreshCommandUI();
    return true;
}

// Derives visibility, ticks and the places that vary from Page, state_ and FindTextFlags, so
// callers change those first and then call this. With resize the window's height follows too.
void TFindReplaceWindow::RefreshLayout(bool resize) {
    const bool wasReady = ready_;
    // Silences the handlers that test it while controls are set from code. The earlier value comes
    // back at the end, and not simply true, because the constructor calls this before the window
    // is ready.
    ready_ = false;
    const bool more = state_.MoreState;
    const bool replacing = Page == 1;
    // The more state puts the Find box's format row above the Replace box, which moves from 52
    // down to 92 in design pixels.
    const int extra = more ? 40 : 0;
    const Byte flags = FindTextFlags;
    PageControl.SetActivePageIndex(Page);

    FindFmtChkBx.SetVisible(more);
    FindFmtChkBx.SetBounds(ScaleDesign(10), ScaleDesign(50), ScaleDesign(85), ScaleDesign(18));
    // Must come before PlaceFormatBar, whose last argument is read back from this check box.
    FindFmtChkBx.SetChecked(state_.FormatTicked);
    PlaceFormatBar(0, 48, more && FindFmtChkBx.Checked());

    ReplaceLbl.SetVisible(replacing);
    ReplaceCmbBx.SetVisible(replacing);
    ReplaceLbl.SetBounds(ScaleDesign(10), ScaleDesign(55 + extra), ScaleDesign(90), ScaleDesign(16));
    ReplaceCmbBx.SetBounds(ScaleDesign(100), ScaleDesign(52 + extra), ScaleDesign(BoxWidth), ScaleDesign(21));
    // Each box's special-symbol button: square, 3 pixels to its right and
    // centred on it.
    for (auto [box, button] : {std::pair{&FindCmbBx, &FindSymbolBtn}, std::pair{&ReplaceCmbBx, &RplcSymbolBtn}}) {
        // Taken from the box's actual height, so the boxes must already have their bounds.
        // Unscaled, a box 21 high gives a side of 23, and the button starts one pixel above the
        // box.
        const int side = std::max(ScaleDesign(20), box->Height() + 2);
        button->SetBounds(box->Left() + box->Width() + ScaleDesign(3), box->Top() + (box->Height() - side) / 2, side,
                          side);
    }
    RplcSymbolBtn.SetVisible(replacing);
    RplcFmtChkBx.SetVisible(replacing && more);
    RplcFmtChkBx.SetBounds(ScaleDesign(10), ScaleDesign(78 + extra), ScaleDesign(85), ScaleDesign(18));
    RplcFmtChkBx.SetChecked(state_.ReplaceFormatTicked);
    PlaceFormatBar(1, 76 + extra, replacing && more && RplcFmtChkBx.Checked());
    RefreshFormatHints();

    // The two option rows start at 145 and 169 in the more state, which keeps them above the
    // More/Less button at 193.
    const int optionsTop = 105 + extra;
    WholeWordsChkBx.SetBounds(ScaleDesign(10), ScaleDesign(optionsTop), ScaleDesign(110), ScaleDesign(18));
    MatchChkBx.SetBounds(ScaleDesign(125), ScaleDesign(optionsTop), ScaleDesign(105), ScaleDesign(18));
    WildcardChkBx.SetBounds(ScaleDesign(10), ScaleDesign(optionsTop + 24), ScaleDesign(120), ScaleDesign(18));
    DirectionLbl.SetBounds(ScaleDesign(135), ScaleDesign(optionsTop + 27), ScaleDesign(100), ScaleDesign(16));
    DirectionCmbBx.SetBounds(ScaleDesign(235), ScaleDesign(optionsTop + 24), ScaleDesign(85), ScaleDesign(21));
    const bool wildcards = (flags & foWildcards) != 0;
    // Wildcards rule out whole words, so the box shows unticked and disabled. The foWholeWords bit
    // itself is kept, and the tick returns once wildcards are turned off.
    WholeWordsChkBx.SetChecked((flags & foWholeWords) != 0 && !wildcards);
    WholeWordsChkBx.SetEnabled(!wildcards);
    MatchChkBx.SetChecked((flags & foExactMatch) != 0);
    WildcardChkBx.SetChecked(wildcards);
    // The indexes follow the order in which the constructor added the items: 0 is backward, 1
    // forward.
    DirectionCmbBx.SetItemIndex((flags & foBackward) != 0 ? 0 : 1);
    for (TWinControl* c : {static_cast<TWinControl*>(&WholeWordsChkBx), static_cast<TWinControl*>(&MatchChkBx),
                           static_cast<TWinControl*>(&WildcardChkBx), static_cast<TWinControl*>(&DirectionLbl),
                           static_cast<TWinControl*>(&DirectionCmbBx)})
        c->SetVisible(more);

    RplcBtn.SetVisible(replacing);
    RplcAllBtn.SetVisible(replacing);
    // The client height in design pixels: 145, or 225 in the more state.
    const int bottom = 145 + (more ? MoreHeight : 0);
    MoreLessBtn.SetMore(more);
    // Under the boxes on the left, clear of the button column.
    MoreLessBtn.SetBounds(ScaleDesign(10), ScaleDesign(bottom - 32), ScaleDesign(80), ScaleDesign(23));
    // The tabs hold everything left of the button column above More/Less.
    PageControl.SetBounds(ScaleDesign(4), ScaleDesign(2), ScaleDesign(324), ScaleDesign(bottom - 36));
    if (resize) {
        const RECT client = ClientRect();
        // Height() less the client height is what the frame and caption add. Unscaled, a window
        // 184 high with a client area of 145 has 39 to add, so the more state makes it 225 + 39 =
        // 264 high.
        SetBounds(Left(), Top(), Width(), ScaleDesign(bottom) + Height() - (client.bottom - client.top));
    }
    // Done while ready_ is still false, so that putting the Find text back does not end the
    // highlighting.
    ShowHistories();
    ready_ = wasReady;
}

void TFindReplaceWindow::RefreshFormatHints() {
    for (Byte box = 0; box < 2; ++box) {
        const std::array<TButton*, 4> bar = FormatBar(box);
        // FormatPatternPartCount must not exceed the four buttons that FormatBar returns, because
        // the index is not checked.
        for (int part = 0; part < FormatPatternPartCount; ++part) bar[part]->Hint = FormatPatternHint(box, part);
    }
}

// Shows the two scope buttons when the user has a choice, otherwise a caption for a search of the
// selection or the remainder, or nothing for the whole document.
void TFindReplaceWindow::UpdateScopeCaption() {
    TDoc* doc = CommandTargetDoc();
    // Asked while the last ScopeChoice still stands, since that is replaced at the end. Without a
    // document the whole-document mode leaves the caption empty and the buttons hidden.
    const Byte mode = doc != nullptr ? state_.ScopeMode(*doc) : Byte(smWholeDocument);
    // A match the search selected is offered as the scope only while the
    // search already runs inside the selection.
    const bool choice = doc != nullptr && mode != smRestOfDocument &&
                        (IsSelectionFromSearch(*doc) ? mode == smSelection : state_.SelectionCanBeScope(*doc));
    SearchScopeLbl.SetCaption(choice                  ? ""
                              : mode == smSelection ? "Searching selection"
                              : mode == smRestOfDocument ? "Searching document remainder"
                                                    : "");
    const bool wasReady = ready_;
    // Select may run the button's click handler, which would write ScopeChoice; this method stores
    // it itself, below.
    ready_ = false;
    if (choice) (mode == smSelection ? SelRadBtn : WholeDocRadBtn).Select();
    ready_ = wasReady;
    for (TWinControl* c : {static_cast<TWinControl*>(&SearchScopeLbl2), static_cast<TWinControl*>(&SelRadBtn),
                           static_cast<TWinControl*>(&WholeDocRadBtn)})
        c->SetVisible(choice);
    // Cleared first, so that no choice remains once the buttons are hidden; with the buttons
    // shown, the checked one decides.
    state_.ScopeChoice = TFindReplaceForm::NoScopeChoice;
    if (choice) state_.ScopeChoice = SelRadBtn.Checked() ? Byte(smSelection) : Byte(smWholeDocument);
}

// Carries a user's change into the shared state: More/Less and the format ticks into state_, the
// other options into single bits of FindTextFlags.
void TFindReplaceWindow::ControlChange(TControl& sender) {
    if (!ready_) return;
    if (&sender == &MoreLessBtn) {
        state_.SetMoreState(!state_.MoreState);
        // The only change here that alters the window's height, hence the resize.
        RefreshLayout(true);
    } else if (&sender == &FindFmtChkBx || &sender == &RplcFmtChkBx) {
        // Both ticks are passed on whichever box was clicked, and the layout then shows or hides
        // the format bars to match.
        state_.TickFormat(0, FindFmtChkBx.Checked());
        state_.TickFormat(1, RplcFmtChkBx.Checked());
        RefreshLayout(false);
    } else {
        const auto setBit = [](Byte bit, bool on) {
            // Changes one bit and keeps the others: for a bit worth 4, flags of 3 become 7 when on
            // and 3 again when off. The cast is needed because the operators widen a Byte to int.
            FindTextFlags = static_cast<Byte>(on ? (FindTextFlags | bit) : (FindTextFlags & ~bit));
        };
        if (&sender == &MatchChkBx) setBit(foExactMatch, MatchChkBx.Checked());
        else if (&sender == &WholeWordsChkBx) setBit(foWholeWords, WholeWordsChkBx.Checked());
        else if (&sender == &DirectionCmbBx) setBit(foBackward, DirectionCmbBx.ItemIndex() == 0);
        else if (&sender == &WildcardChkBx) {
            setBit(foWildcards, WildcardChkBx.Checked());
            // The whole-words box must be disabled or enabled again to suit the wildcards.
            RefreshLayout(false);
        }
    }
    // The matches highlighted under the old pattern go; the Find/Replace
    // page finds them again.
    if (&sender != &MoreLessBtn) RestartFindHighlights();
    RefreshCommandUI();
}

// Typing does not write into state_, so each search button calls this before it starts its search.
void TFindReplaceWindow::TakeBoxes() {
    state_.FindText = FindCmbBx.WideText();
    state_.ReplaceText = ReplaceCmbBx.WideText();
    // In the less state the check box is hidden, and a tick the user cannot see must not narrow
    // the search.
    state_.FormatTicked = state_.MoreState && FindFmtChkBx.Checked();
}

void TFindReplaceWindow::ShowHistories() {
    ShowHistory(FindCmbBx, state_.FindHistory);
    ShowHistory(ReplaceCmbBx, state_.ReplaceHistory);
}

void TFindReplaceWindow::FindNextBtnClick() {
    // busy_ is shared by the four search buttons and turns away a click that arrives while one of
    // their searches is still running.
    if (busy_) return;
    busy_ = true;
    // The order matters: the boxes go into the state, the search runs on it, and only then are the
    // lists and the scope caption renewed from the result.
    TakeBoxes();
    state_.FindNext();
    ShowHistories();
    UpdateScopeCaption();
    busy_ = false;
}

void TFindReplaceWindow::FindAllBtnClick() {
    if (busy_) return;
    busy_ = true;
    TakeBoxes();
    // The first argument tells the two uses apart: false selects the matches, true in
    // RplcAllBtnClick replaces them.
    state_.ReplaceOrSelectAll(false, false);
    // Select all hides the window, leaving the selection in view.
    if (!state_.Visible) SetVisible(false);
    ShowHistories();
    UpdateScopeCaption();
    busy_ = false;
}

void TFindReplaceWindow::RplcBtnClick() {
    if (busy_) return;
    busy_ = true;
    TakeBoxes();
    // Runs between the same steps as FindNextBtnClick, so the replacement text too is the one now
    // in the box.
    state_.Replace(false);
    ShowHistories();
    UpdateScopeCaption();
    busy_ = false;
}

void TFindReplaceWindow::RplcAllBtnClick() {
    if (busy_) return;
    busy_ = true;
    TakeBoxes();
    // Unlike FindAllBtnClick, this does not hide the window afterwards.
    state_.ReplaceOrSelectAll(true, false);
    ShowHistories();
    UpdateScopeCaption();
    busy_ = false;
}

// Opens the menu at the button's top right corner and puts the chosen code in place of the box's
// selection, or at the caret when nothing is selected. An empty code leaves the box untouched.
void TFindReplaceWindow::ShowSpecialSymbolMenu(Byte box) {
    TComboBoxW& target = box == 0 ? FindCmbBx : ReplaceCmbBx;
    TButton& button = box == 0 ? FindSymbolBtn : RplcSymbolBtn;
    const WideString code = ChooseSpecialSymbol(box == 0 ? ssFind : ssReplace, button.ClientToScreen(POINT{button.Width(), 0}));
    if (code.empty()) return;
    const WideString text = target.WideText();
    // Start and length are held within the text, because substr throws for a start beyond the end.
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(target.SelStart()), text.size());
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(target.SelLength()), text.size() - start);
    // With "ab cd", the space selected and the code "^t", start is 2 and length 1: the text
    // becomes "ab^tcd" and the caret goes to 4, just after the code.
    target.SetWideText(text.substr(0, start) + code + text.substr(start + length));
    target.SetFocus();
    target.SetSelection(static_cast<int>(start + code.size()), 0);
}

// The order of the buttons is a contract: a button's index is the part number that
// EditFindFormatPart receives, with the language button last for its default case.
std::array<TButton*, 4> TFindReplaceWindow::FormatBar(Byte box) {
    if (box == 0) return {&FindFontBtn, &FindParBtn, &FindStyleBtn, &FindLangBtn};
    return {&RplcFontBtn, &RplcParBtn, &RplcStyleBtn, &RplcLangBtn};
}

// The served box must have its bounds before this call, since the buttons are placed from its
// right edge.
void TFindReplaceWindow::PlaceFormatBar(Byte box, int top, bool shown) {
    // Right-aligned under the box it serves.
    const std::array<TButton*, 4> bar = FormatBar(box);
    const TControl& served = box == 0 ? static_cast<TControl&>(FindCmbBx) : ReplaceCmbBx;
    const int side = ScaleDesign(FormatButtonSide);
    // Unscaled, a box at 100 that is 196 wide and four buttons of 22 give x = 296 - 88 = 208, so
    // the last button ends at 296, flush with the box.
    int x = served.Left() + served.Width() - FormatPatternPartCount * side;
    for (int part = 0; part < FormatPatternPartCount; ++part) {
        bar[part]->SetBounds(x, ScaleDesign(top), side, side);
        bar[part]->SetVisible(shown);
        x += side;
    }
}

// Edits one part of the program-wide find or replace pattern through that part's dialog. changed
// stays false when the dialog is cancelled, and the highlights then stay too.
void EditFindFormatPart(Byte box, int part) {
    TFindFormat& format = box == 0 ? FindFormat : ReplaceFormat;
    // May be nullptr: the paragraph and style parts then do nothing, while the font and language
    // parts need no document.
    TDoc* doc = CommandTargetDoc();
    bool changed = false;
    switch (part) {
        case fpFont: {
            // The font dialog never sets a language; the pattern's own
            // stays (the language button sets it).
            const Integer language = format.CharPattern[csLanguage];
            changed = ExecuteFontFormatDialog(format.CharPattern, box == 0 ? ffmFindPattern : ffmReplacePattern, 9000);
            format.CharPattern[csLanguage] = language;
            break;
        }
        case fpParagraph:
            // A pattern leaves out what it does not ask for.
            changed = doc != nullptr && ExecuteParFormatDialog(*doc, format.ParPattern, pfUndefinedAllowed, 10000);
            break;
        case fpStyle:
            // The dialog works on a copy of the name, so cancelling leaves the pattern's style as
            // it was. The document is tested first, because the call dereferences it.
            if (AnsiString name = format.StyleName; doc != nullptr && ExecuteStyleNameDialog(*doc, name)) {
                format.StyleName = name;
                changed = true;
            }
            break;
        default: {
            // A copy as well, written back only when the dialog is accepted.
            Integer language = format.CharPattern[csLanguage];
            if (ExecuteChooseLangDialog(language, clOfferNone, "Language", LanguageHelpTopic)) {
                format.CharPattern[csLanguage] = language;
                changed = true;
            }
            break;
        }
    }
    // The matches of the old find pattern are no longer highlighted.
    if (changed && box == 0) RestartFindHighlights();
}

void TFindReplaceWindow::EditFormat(Byte box, int part) {
    EditFindFormatPart(box, part);
    // Renews the format buttons' hints, which describe the pattern just edited; the height does
    // not change.
    RefreshLayout(false);
}
