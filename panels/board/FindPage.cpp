/*
 * Searches the open documents step by step for the dialog's pattern and lists the matches as links
 * that preview, select or replace them. Fill drives it: it copies the dialog's state into the
 * page, settles which documents are in scope, gives one search step to the first unfinished one,
 * then brings highlights, caption, result text and buttons up to date. Results are kept in each
 * document's board state under a search number, and Restart raises that number to make them all
 * stale at once. The one-shot timer asks for the next refresh while a search or an edit pause is
 * running. Links name their document by its place in linkDocs_, so that list and the text must be
 * made together.
 */
#include "panels/board/FindPage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "find/FindServices.h"
#include "find/SearchPattern.h"
#include "find/SpecialSymbolMenu.h"
#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "panels/board/RevealReport.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Ticks.h"

namespace {

// The more/less button's face: two grey chevrons on white, pointing up in
// the more state (the page can fold) and down in the less state.
std::unique_ptr<TBitmap> ChevronsPicture(bool up, int side) {
    // The tip lies above the wings for an upward chevron and below them for a downward one. With
    // side 21 at 96 dots per inch the size is 15, half 7 and depth 3: the upward tips are at 3 and
    // 6 with wings at 6 and 9, the downward tips at 12 and 9 with wings at 9 and 6.
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(TPixelFormat::pf32bit);
    const int size = std::max(8, side - ScaleByDpi(6));
    picture->SetSize(size, size);
    TCanvas& canvas = picture->Canvas();
    canvas.Brush.Color = RGB(255, 255, 255);
    canvas.FillRect(RECT{0, 0, size, size});
    HDC dc = canvas.Handle();
    HPEN pen = CreatePen(PS_SOLID, std::max<int>(1, ScaleByDpi(1)), RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, pen);
    const int half = size / 2, depth = std::max(2, size / 4);
    for (int k = 0; k < 2; ++k) {
        const int tip = up ? size / 4 + k * depth : size - size / 4 - k * depth;
        const int wing = up ? tip + depth : tip - depth;
        MoveToEx(dc, half - depth - 1, wing, nullptr);
        LineTo(dc, half, tip);
        // LineTo leaves out its end point, so the target lies one pixel further out and down (or
        // up) for the right arm to end level with the left one.
        LineTo(dc, half + depth + 1, wing + (up ? 1 : -1));
    }
    // A pen can't be deleted while it is selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(pen);
    return picture;
}


// Design sizes at 96 dots per inch.
constexpr int FindPageMargin = 2;
constexpr int FindCaptionHeight = 17;
constexpr int FindBoxHeight = 21;
constexpr int FindButtonHeight = 22;
constexpr int FindOptionsButtonSize = 16;
constexpr int FindSymbolButtonSize = 20;
// Select All takes at most this many matches.
constexpr std::size_t MaxSelectedMatches = 32767;
constexpr UINT FindStepInterval = 1;
// How long the search waits after an edit of the boxes, in milliseconds.
constexpr Cardinal EditPause = 1000;

constexpr int FindFormatBoxWidth = 60;
constexpr int FindFormatBarHeight = 20;
// The picture on a format button.
constexpr int FindFormatPicture = 16;

constexpr int FindScopeMinWidth = 120;
// The result box's links.
constexpr Integer DocumentFoldLink = 50;
// The document's index is added to these bases, so match links run from 1000 to 9999 and replace
// links from 10000. An index of 9000 or more would make a match link read as a replace link.
constexpr Integer FirstMatchLink = 1000;
constexpr Integer FirstReplaceLink = 10000;
// The picture of a "Replace" link in the shared glyph strip.
constexpr Integer ReplacePicture = 21;
// The result box's frame and margins around its lines.
constexpr int ResultBoxFrame = 8;

const char* const FindScopeCaption = "Search:";
const char* const FindBoxCaption = "Find what:";
const char* const ReplaceBoxCaption = "Replace with:";

// "Replace All" searches forward from the document's start, whatever the
// direction option says.
class TForwardSearch {
public:
    // The direction bit is cleared in the global flags for the life of the object, and the
    // destructor puts the old flags back however the scope is left. Fill compares these flags with
    // those of the last Restart, so a lasting change would start the search again.
    TForwardSearch() : flags_(FindTextFlags) { FindTextFlags = static_cast<Byte>(FindTextFlags & ~foBackward); }
    ~TForwardSearch() { FindTextFlags = flags_; }
    TForwardSearch(const TForwardSearch&) = delete;
    TForwardSearch& operator=(const TForwardSearch&) = delete;

private:
    Byte flags_;
};

// The running search's caption ends in three dots that move.
const char* RunningDots() {
    // The tick count picks the frame, a new one every 300 ms: at tick 950 it is 950 / 300 = 3, the
    // last entry. All entries are five characters long, so the caption's length does not change
    // with the frame.
    static const char* const dots[] = {"...  ", " ... ", "  ...", " ... "};
    return dots[(GetTickCount() / 300) % 4];
}

// The part after the last path delimiter; a name without a delimiter is returned whole.
AnsiString DocumentName(const TDoc& doc) {
    const std::size_t slash = doc.FileName.find_last_of(PathDelim);
    return slash == AnsiString::npos ? doc.FileName : doc.FileName.substr(slash + 1);
}

// A match's face in the result box: the found text in bold, the text
// before and after it in the highlight (grey). Codes in the document's
// text other than the paragraph break become spaces, so that none is
// taken for one of the box's.
WideString SnippetFace(const TFindSnippet& snippet) {
    // The text is taken by value, so the snippet stays as it was. A stray code in it, such as
    // \014, would otherwise switch the bold on or off in the middle of the line.
    const auto clean = [](WideString text) {
        for (char16_t& c : text)
            if (c < 32 && c != u'\r') c = u' ';
        return text;
    };
    // Each code is written in pairs, one to switch its face on and one to switch it off: \017 for
    // the highlight, \014 for bold. The highlight is closed before the bold opens, so the found
    // text is not grey.
    return u"\017" + clean(snippet.Before) + u"\017\014" + clean(snippet.Found) + u"\014\017" + clean(snippet.After) +
           u"\017";
}

// For strings built with Format, which hold bytes in UTF-8. The box's control codes are below 128
// and pass through the conversion unchanged.
WideString Coded(const AnsiString& text) { return Utf8ToWide(text); }

}  // namespace

// Wires the controls without placing them; Layout does that when a size arrives. The scope box
// needs its handler and parent before UpdateScopeItems fills it. Most handlers only change the
// dialog's or the page's state and ask for a refresh, leaving the search itself to Fill.
TFindPanel::TFindPanel()
    : findBox_(std::make_unique<TEditW>()),
      replaceBox_(std::make_unique<TEditW>()),
      box_(std::make_unique<THyperBox>()),
      selectAll_(std::make_unique<TButton>()),
      replaceAll_(std::make_unique<TButton>()),
      options_(std::make_unique<TButton>()),
      findSymbol_(std::make_unique<TButton>()),
      replaceSymbol_(std::make_unique<TButton>()),
      moreLess_(std::make_unique<TButton>()),
      scopeBox_(std::make_unique<TComboBox>()),
      stepTimer_(std::make_unique<TTimer>()) {
    scopeBox_->Style = TComboBoxStyle::csDropDownList;
    scopeBox_->SetParent(this);
    scopeBox_->OnChange = [this](TComboBox&) { ScopeChosen(); };
    UpdateScopeItems();
    for (TEdit* box : {findBox_.get(), replaceBox_.get()}) {
        box->SetParent(this);
        box->OnChange = [this](TEdit& sender) { BoxChanged(sender); };
        box->OnKeyPress = [this](TEdit& sender, char16_t& key) { BoxKey(sender, key); };
    }
    box_->SetParent(this);
    box_->ApplyGuiColors();
    box_->OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT, bool) { LinkClicked(link); };
    box_->OnLinkHint = [this](THintInfo& hint, Integer id, Integer subId) { hint.HintStr = LinkHint(id, subId); };
    box_->OnHoverChange = [this](THyperBox& box) { HoverMatch(box.HoverLink); };
    // A document's fold box and name fold its matches in the box; a match
    // or its "Replace" link acts in the document.
    box_->OnLinkCursor = [](Integer id) {
        return id == DocumentFoldLink ? THyperBox::ArrowCursor : THyperBox::HandCursor;
    };
    selectAll_->SetParent(this);
    selectAll_->SetCaption("Select All");
    selectAll_->OnClick = [this](TButton&) { SelectAll(); };
    replaceAll_->SetParent(this);
    replaceAll_->SetCaption("Replace All");
    replaceAll_->OnClick = [this](TButton&) { ReplaceAll(); };
    options_->SetParent(this);
    options_->SetCaption("...");
    options_->Hint = "Search options";
    // The menu comes from a hook of the board's shell that may be unset, in which case the button
    // does nothing. It opens at the button's lower left corner.
    options_->OnClick = [](TButton& button) {
        if (BoardShell().ShowMenu) BoardShell().ShowMenu("FINDPANEL", button.ClientToScreen(POINT{0, button.Height()}));
    };
    for (TButton* button : {findSymbol_.get(), replaceSymbol_.get()}) {
        button->SetParent(this);
        button->SetCaption("^");
        button->Hint = "Add special symbol";
    }
    findSymbol_->OnClick = [this](TButton& button) { AddSpecialSymbol(*findBox_, button); };
    moreLess_->SetParent(this);
    moreLess_->OnClick = [this](TButton&) { ToggleMore(); };
    // Box 0 belongs to the text to find and box 1 to the replacement. The same numbers index
    // formatBars_ and go to TickFormat, EditFindFormat and FormatPatternHint, so they must stay in
    // step. The lambdas capture box and part by value, since the loop variables are gone when a
    // click comes.
    for (Byte box = 0; box < 2; ++box) {
        formatBoxes_[box] = std::make_unique<TCheckBox>();
        formatBoxes_[box]->SetParent(this);
        formatBoxes_[box]->SetCaption("Format");
        formatBoxes_[box]->OnClick = [this, box](TCheckBox&) { FormatBoxClicked(box); };
        for (int part = 0; part < FormatPatternPartCount; ++part) {
            auto& button = formatBars_[box][std::size_t(part)];
            button = std::make_unique<TButton>();
            button->SetParent(this);
            SetFormatPatternFace(*button, box, part, ScaleByDpi(FindFormatPicture));
            button->OnClick = [this, box, part](TButton&) {
                if (BoardShell().EditFindFormat) BoardShell().EditFindFormat(box, part);
                // The pattern changed: the search starts again.
                Restart();
                BoardRequestUIUpdate();
            };
        }
    }
    replaceSymbol_->OnClick = [this](TButton& button) { AddSpecialSymbol(*replaceBox_, button); };
    stepTimer_->SetEnabled(false);
    stepTimer_->SetInterval(FindStepInterval);
    // Fires once per start: it switches itself off and asks for a refresh, and Fill switches it on
    // again only while a search is unfinished or an edit pause is running. With nothing left to
    // do, the timer therefore stays off.
    stepTimer_->SetOnTimer([](TTimer& timer) {
        timer.SetEnabled(false);
        BoardRequestUIUpdate();
    });
}

TFindPanel::~TFindPanel() = default;

// Drops every document pointer the page holds. The timer stops first, so that no further step is
// asked for, and Restart raises the search number, so results still kept in a document's state are
// not taken for current ones. Once linkDocs_ is empty, any link left in the box leads to no
// document.
void TFindPanel::Forget() {
    stepTimer_->SetEnabled(false);
    Restart();
    // Only the documents still open: the one that goes may be in the list.
    for (TDoc* d : BoardOpenDocuments()) d->ClearFindHighlights();
    docs_.clear();
    doc_ = nullptr;
    linkDocs_.clear();
    shown_.clear();
    searching_ = false;
    // The box's first line may be kept in a document that goes.
    box_->Text.clear();
    // A box without a width has not been placed yet and has nothing to lay out; Layout does it
    // when the box gets its size.
    if (box_->Width() > 0) box_->LayoutText(0, nullptr);
}

void TFindPanel::StateGone(const TBoardDocState&) {
    // The results live in the documents' states; the links to the one that
    // goes must not be used again.
    Forget();
}

// Results stamped with an older search number count as none, which lets Restart discard those of
// every document without visiting them. The reference points into the document's state and changes
// when Fill empties it, so callers that go on to change the document copy what they need first.
const TFindPageResults& TFindPanel::Results(TDoc& doc) const {
    static const TFindPageResults none;
    const TBoardDocState& state = BoardStateOf(doc);
    return state.FindSearch == search_ ? state.FindResults : none;
}

// Scope 1 with fewer than two selected documents falls back to the active one, in agreement with
// what UpdateScopeItems shows. The result is never empty for scopes 0 and 1.
std::vector<TDoc*> TFindPanel::DocumentsToSearch(TDoc& active) const {
    if (scope_ == 2) return BoardOpenDocuments();
    if (scope_ == 1) {
        std::vector<TDoc*> selected = BoardSelectedDocuments();
        if (selected.size() >= 2) return selected;
    }
    return {&active};
}

// Each item carries its scope number, because its index shifts: without several selected documents
// "all documents" stands at index 1 but still means scope 2. The list is rebuilt only when these
// numbers differ from the wanted ones. scope_ itself is not changed here, so a choice of "selected
// documents" comes back once two are selected again.
void TFindPanel::UpdateScopeItems() {
    const bool several = BoardSelectedDocuments().size() >= 2;
    std::vector<std::pair<const char*, Byte>> items{{"current document", 0}};
    if (several) items.push_back({"selected documents", 1});
    items.push_back({"all documents", 2});
    bool same = scopeBox_->Count() == static_cast<int>(items.size());
    for (int i = 0; same && i < scopeBox_->Count(); ++i)
        same = scopeBox_->Object(i) == items[std::size_t(i)].second;
    if (!same) {
        scopeBox_->Clear();
        for (const auto& [text, number] : items) scopeBox_->AddItem(text, number);
    }
    // Without two selected documents "selected documents" is the current
    // one.
    const Byte shown = scope_ == 1 && !several ? 0 : scope_;
    for (int i = 0; i < scopeBox_->Count(); ++i)
        if (scopeBox_->Object(i) == shown && scopeBox_->ItemIndex() != i) scopeBox_->SetItemIndex(i);
}

// Reads the number stored with the item, not its index. No Restart is needed: documents already
// searched for the same pattern keep their results, and the next Fill searches only those newly in
// scope.
void TFindPanel::ScopeChosen() {
    const int index = scopeBox_->ItemIndex();
    if (index < 0) return;
    scope_ = static_cast<Byte>(scopeBox_->Object(index));
    BoardRequestUIUpdate();
}

// Places everything from top to bottom with y as the running edge. Above each captioned box one
// caption height is left free, because Paint draws the captions relative to the boxes' tops; a
// changed gap here must still leave that room. It runs on a resize and whenever the more state or
// a format tick changes.
void TFindPanel::Layout() {
    const TFindReplaceForm& form = GetFindReplaceForm();
    const bool more = form.MoreState;
    laidOutMore_ = more;
    const int m = ScaleByDpi(FindPageMargin);
    const int w = std::max(0, Width() - 2 * m);
    const int caption = ScaleByDpi(FindCaptionHeight);
    const int box = ScaleByDpi(FindBoxHeight);
    const int options = ScaleByDpi(FindOptionsButtonSize);
    // "Search:", the scope box and the options button share the top row;
    // on a narrow page the box goes on its own row below the caption and
    // the button to the top right.
    HDC measure = CreateCompatibleDC(0);
    // The label is measured in the font Paint draws it with, so the room left for the scope box
    // agrees with what is on screen.
    SelectObject(measure, GetDialogFont());
    const int label = TextWidthW(measure, Utf8ToWide(FindScopeCaption));
    DeleteDC(measure);
    // The width left for the scope box beside the label. At 96 dots per inch with a label of 40, a
    // page 200 wide leaves 200 - 40 - 16 - 10 = 134, enough for the minimum of 120; one 180 wide
    // leaves 114, and the box moves to its own row.
    const int room = Width() - label - options - 5 * m;
    int y = 0;
    if (room < ScaleByDpi(FindScopeMinWidth)) {
        scopeLabelTop_ = 0;
        options_->SetBounds(std::max(m, Width() - m - options), std::max(0, (caption - options) / 2), options, options);
        scopeBox_->SetBounds(m, caption, w, box);
        y = caption + box;
    } else {
        scopeLabelTop_ = (box - caption) / 2 + ScaleByDpi(1);
        scopeBox_->SetBounds(2 * m + label, 0, std::max(0, room), box);
        options_->SetBounds(std::max(m, Width() - m - options), (box - options) / 2, options, options);
        y = box;
    }
    y += 6 * m + caption;
    // The Find box leaves room for two square buttons (its special symbol
    // and more/less), the Replace box for its special symbol's: both as
    // wide.
    const int symbol = std::max(ScaleByDpi(FindSymbolButtonSize), box);
    // For a page 200 wide at 96 dots per inch, w is 196 and symbol 21, so the box is 196 - 42 - 2
    // = 152 wide. The symbol button then starts at 156 and the more/less button at 177, which ends
    // at 198, one margin from the edge.
    const int boxWidth = std::max(0, w - 2 * symbol - m);
    const bool ticked[2] = {form.FormatTicked, form.ReplaceFormatTicked};
    // A "Format" box at the left of its row, its bar (while ticked) of
    // square buttons right-aligned beside it, or on a row of its own under
    // it where the board is too narrow beside it.
    const auto placeFormatRow = [&](Byte which, int top) {
        // Returns the bottom edge of what it placed, so the caller can go on below it. The bar
        // counts only while it is shown; a hidden bar still gets its bounds but adds no height.
        const int row = ScaleByDpi(FindFormatBarHeight);
        const int formatWidth = ScaleByDpi(FindFormatBoxWidth);
        formatBoxes_[which]->SetBounds(m, top, formatWidth, row);
        formatBoxes_[which]->SetVisible(more);
        const bool shown = more && ticked[which];
        const bool below = FormatPatternPartCount * row > w - formatWidth - m;
        const int barTop = below ? top + row + m : top;
        // The buttons are placed from the last part to the first, moving left from the right
        // margin, so part 0 ends up leftmost.
        int right = Width() - m;
        for (int part = FormatPatternPartCount - 1; part >= 0; --part) {
            TButton& button = *formatBars_[which][std::size_t(part)];
            right -= row;
            button.SetBounds(right, barTop, row, row);
            button.SetVisible(shown);
        }
        return shown ? barTop + row : top + row;
    };
    findBox_->SetBounds(m, y, boxWidth, box);
    findSymbol_->SetBounds(2 * m + boxWidth, y + (box - symbol) / 2, symbol, symbol);
    moreLess_->SetBounds(2 * m + boxWidth + symbol, y + (box - symbol) / 2, symbol, symbol);
    moreLess_->SetPicture(ChevronsPicture(more, symbol));
    moreLess_->Hint = more ? "Less" : "More";
    y += box;
    for (TControl* c : {static_cast<TControl*>(replaceBox_.get()), static_cast<TControl*>(replaceSymbol_.get()),
                        static_cast<TControl*>(replaceAll_.get())})
        c->SetVisible(more);
    if (more) {
        y = placeFormatRow(0, y + 2 * m);
        y += 5 * m + caption;
        replaceBox_->SetBounds(m, y, boxWidth, box);
        replaceSymbol_->SetBounds(2 * m + boxWidth, y + (box - symbol) / 2, symbol, symbol);
        y = placeFormatRow(1, y + box + 2 * m);
    } else {
        // In the less state these calls only hide the rows. Their results are ignored, so y does
        // not move and the result box gains the space.
        placeFormatRow(0, y);
        placeFormatRow(1, y);
    }
    y += 5 * m + caption;
    const int buttons = ScaleByDpi(FindButtonHeight);
    const int buttonTop = std::max(y, Height() - m - buttons);
    // As many whole lines as fit above the buttons, at least one.
    const int line = box_->GetLineHeight();
    const int lines = std::max(1, (buttonTop - m - y - ResultBoxFrame) / line);
    const int boxHeight = lines * line + ResultBoxFrame;
    // Compared before the new values are stored, since afterwards nothing would differ. The new
    // layout passes the box's own TopLine on, so the results keep their scroll place through a
    // resize.
    const bool resized = box_->Width() != w || box_->Height() != boxHeight || box_->VisibleLines != lines;
    box_->VisibleLines = lines;
    box_->SetBounds(m, y, w, boxHeight);
    if (resized && box_->Width() > 0) box_->LayoutText(0, box_->TopLine);
    const int half = std::max(0, (w - m) / 2);
    selectAll_->SetBounds(m, buttonTop, half, buttons);
    replaceAll_->SetBounds(2 * m + half, buttonTop, half, buttons);
    Invalidate();
}

void TFindPanel::ToggleMore() {
    GetFindReplaceForm().SetMoreState(!GetFindReplaceForm().MoreState);
    // Zero in lastEdit_ means that no edit is waiting, and the tick count can itself be 0 when it
    // wraps, so the stamp is at least 1. Switching the state counts as an edit and puts the next
    // search step off by the edit pause.
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    Layout();
    BoardRequestUIUpdate();
}

// Changes that MirrorDialog makes to the box are not clicks. Without this test they would be
// written back to the dialog and would start the edit pause anew.
void TFindPanel::FormatBoxClicked(Byte box) {
    if (mirroring_) return;
    GetFindReplaceForm().TickFormat(box, formatBoxes_[box]->Checked());
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    Layout();
    BoardRequestUIUpdate();
}

// Brings the page in line with the dialog, which owns the texts, ticks and more state. A box with
// the focus keeps its own text, so typing is not overwritten. That is also why a typed tab, which
// BoxChanged stores as ^t, stays a tab in the box until the focus leaves it.
void TFindPanel::MirrorDialog() {
    const TFindReplaceForm& form = GetFindReplaceForm();
    mirroring_ = true;
    if (!findBox_->Focused()) findBox_->SetWideText(form.FindText);
    if (!replaceBox_->Focused()) replaceBox_->SetWideText(form.ReplaceText);
    formatBoxes_[0]->SetChecked(form.FormatTicked);
    formatBoxes_[1]->SetChecked(form.ReplaceFormatTicked);
    mirroring_ = false;
    // The first button stands for its whole bar, since Layout shows or hides all parts alike. The
    // page is laid out again only if the bars or the more state differ from what the dialog now
    // says.
    const bool shown[2] = {formatBars_[0][0]->Visible(), formatBars_[1][0]->Visible()};
    if (form.MoreState != laidOutMore_ || shown[0] != (form.MoreState && form.FormatTicked) ||
        shown[1] != (form.MoreState && form.ReplaceFormatTicked))
        Layout();
    // The hints tell what the patterns hold, which the dialog changes too.
    for (Byte box = 0; box < 2; ++box)
        for (int part = 0; part < FormatPatternPartCount; ++part)
            formatBars_[box][std::size_t(part)]->Hint = FormatPatternHint(box, part);
}

// Starts a new search by number and records the pattern, flags and format it is for, which Fill
// later compares with the current ones. Every input that decides what matches must be recorded
// here and compared there, or a change of it would leave old matches standing. Clearing shown_
// makes ShowResults build its text again.
void TFindPanel::Restart() {
    const TFindReplaceForm& form = GetFindReplaceForm();
    ++search_;
    pattern_ = form.FindText;
    flags_ = FindTextFlags;
    formatTicked_ = form.FormatTicked;
    findFormat_ = FindFormat;
    shown_.clear();
}

void TFindPanel::ApplyColors() {
    box_->ApplyGuiColors();
    TBoardPage::ApplyColors();
}

// Each call makes at most one search step, so a long search advances from refresh to refresh. It
// returns early in three cases: while the dialog is open, while an edit is waiting, and when the
// pattern has a problem. The first and last of these also empty docs_, which removes the
// highlights and disables the links.
void TFindPanel::Fill(TDoc& doc) {
    TFindReplaceForm& form = GetFindReplaceForm();
    MirrorDialog();
    UpdateScopeItems();
    const bool dialogShows = form.Visible;
    // An Enabled state equal to dialogShows is the opposite of the wanted one, so a control is
    // touched only when its state has to change.
    for (TWinControl* control : {static_cast<TWinControl*>(findBox_.get()), static_cast<TWinControl*>(replaceBox_.get()),
                                 static_cast<TWinControl*>(findSymbol_.get()), static_cast<TWinControl*>(replaceSymbol_.get()),
                                 static_cast<TWinControl*>(scopeBox_.get())})
        if (control->Enabled() == dialogShows) control->SetEnabled(!dialogShows);
    doc_ = &doc;
    if (dialogShows) {
        stepTimer_->SetEnabled(false);
        // The search number rises on each refresh while the dialog is open, so after it closes
        // every document is searched anew, even for the same text.
        Restart();
        docs_.clear();
        searching_ = false;
        ShowHighlights();
        ShowResults("This tool is unavailable because the \"Find/Replace\" dialog is diplaying.");
        return;
    }
    // The search starts again only a second after the last edit of the
    // boxes, not on every keystroke.
    if (lastEdit_ != 0) {
        // The unsigned difference stays right when the tick count wraps: an edit at 4294967000 and
        // a refresh at 200 give 496 ms, and the timer is set for the remaining 504. Until then the
        // old list stays in the box, but its links refuse clicks because of EditPending.
        const Cardinal since = GetTickCount() - lastEdit_;
        if (since < EditPause) {
            stepTimer_->SetInterval(static_cast<UINT>(EditPause - since));
            stepTimer_->SetEnabled(true);
            return;
        }
        lastEdit_ = 0;
    }
    // Back to the short interval, as the edit pause may have left a long one that would slow each
    // search step.
    stepTimer_->SetInterval(FindStepInterval);
    if (form.FindText != pattern_ || FindTextFlags != flags_ || form.FormatTicked != formatTicked_ ||
        FindFormat != findFormat_)
        Restart();
    docs_ = DocumentsToSearch(doc);
    // The problem is shown in place of the results. The search number is not raised here; an edit
    // of the pattern does that through the comparison above.
    if (const AnsiString problem = form.FindPatternProblem(); !problem.empty()) {
        stepTimer_->SetEnabled(false);
        searching_ = false;
        docs_.clear();
        ShowHighlights();
        ShowResults(problem);
        return;
    }
    // Each document is searched again once it was edited; one step of
    // about 100 ms per refresh goes to the first one not searched to its
    // end.
    bool stepped = false;
    searching_ = false;
    for (TDoc* d : docs_) {
        TBoardDocState& state = BoardStateOf(*d);
        // The three stamps tell whether the stored results still belong to this pattern and this
        // text. If any one differs, the results are emptied and stamped before the step, so the
        // search of this document begins again from nothing.
        if (state.FindSearch != search_ || d->GetLastOperationId() != state.FindOperation ||
            d->UndoIndex != state.FindUndoIndex) {
            state.FindResults = TFindPageResults{};
            state.FindSearch = search_;
            state.FindOperation = d->GetLastOperationId();
            state.FindUndoIndex = d->UndoIndex;
        }
        if (state.FindResults.Finished) continue;
        if (!stepped) {
            form.SearchDocumentForPage(*d, state.FindResults);
            stepped = true;
        }
        // Also counts documents that got no step this time. With three documents, the first
        // finished and the second ending in this step, the waiting third keeps searching_ true and
        // the timer brings its turn.
        searching_ = searching_ || !state.FindResults.Finished;
    }
    stepTimer_->SetEnabled(searching_);
    ShowHighlights();
    ShowResults(AnsiString());
}

// Walks all open documents, not just those in scope, so one that has left the scope loses its
// highlights. A layer that already equals the matches is left alone; otherwise every refresh would
// repaint every document.
void TFindPanel::ShowHighlights() {
    static const std::vector<TDocRange> none;
    for (TDoc* d : BoardOpenDocuments()) {
        const bool listed = std::find(docs_.begin(), docs_.end(), d) != docs_.end();
        const std::vector<TDocRange>& matches = listed ? Results(*d).Matches : none;
        TCompoundFragment& layer = d->FindHighlightRanges;
        bool same = d->FindHighlightShown == !matches.empty() && layer.GetCount() == Integer(matches.size());
        for (Integer i = 0; same && i < layer.GetCount(); ++i)
            same = CompareDocPositions(layer.GetItem(i)->Start, matches[std::size_t(i)].Start) == 0 &&
                   CompareDocPositions(layer.GetItem(i)->End, matches[std::size_t(i)].End) == 0;
        if (same) continue;
        if (matches.empty()) {
            d->ClearFindHighlights();
            continue;
        }
        layer.SetCount(0);
        for (const TDocRange& match : matches) layer.InsertItem(layer.GetCount(), match);
        d->FindHighlightShown = true;
        d->ScheduleRepaint(100);
    }
}

// Updates the caption, the result text and the two buttons, each only when it differs. A message
// replaces the results: no matches are counted then, and both buttons go off.
void TFindPanel::ShowResults(const AnsiString& message) {
    // "selected documents" and "all documents" group the matches under
    // each document's name, even when only one is open.
    const bool several = scope_ == 2 || (scope_ == 1 && BoardSelectedDocuments().size() >= 2);
    std::size_t count = 0;
    if (message.empty())
        for (TDoc* d : docs_) count += Results(*d).Matches.size();
    // With 12 matches so far a running search shows the number followed by the moving dots, and
    // with none so far just the dots. A finished search shows "Results (12):", or plain "Results:"
    // when nothing was found.
    AnsiString caption = "Results:";
    if (message.empty() && searching_)
        caption = Format("Results (%s%s):", count > 0 ? Format("%d", static_cast<Integer>(count)) : AnsiString(),
                         AnsiString(RunningDots()));
    else if (count > 0)
        caption = Format("Results (%d):", static_cast<Integer>(count));
    if (caption != caption_) {
        caption_ = caption;
        Invalidate();
    }
    // The text is made again only when a search ended (of another pattern
    // or after an edit of a document), a document was folded, the documents
    // or the more state changed; while a search runs the box keeps what it
    // showed.
    std::vector<std::size_t> key;
    if (message.empty()) {
        key.insert(key.end(), {std::size_t(several ? 1 : 0), std::size_t(GetFindReplaceForm().MoreState ? 1 : 0),
                               std::size_t(search_)});
        for (TDoc* d : docs_) {
            const TBoardDocState& state = BoardStateOf(*d);
            key.insert(key.end(), {reinterpret_cast<std::size_t>(d), Results(*d).Matches.size(),
                                   std::size_t(Results(*d).Finished), std::size_t(state.FindCollapsed),
                                   std::size_t(state.FindOperation), std::size_t(state.FindUndoIndex)});
        }
        // Links hold positions in the list of open documents, so opening or closing any document,
        // even one out of scope, must cause a new text with new numbers. The pointers in the key
        // are only compared, never followed.
        for (TDoc* d : BoardOpenDocuments()) key.push_back(reinterpret_cast<std::size_t>(d));
    }
    // A message leaves the key empty, which passes this test every time; the comparison of the
    // texts below then spares an unchanged message a new layout.
    if ((!searching_ || !message.empty()) && (key != shown_ || key.empty())) {
        // Must be set before ResultText, which numbers the links by this list. Clicks are resolved
        // through the same list, whatever is opened or closed in the meantime.
        linkDocs_ = BoardOpenDocuments();
        const WideString text = ResultText(message, several);
        shown_ = key;
        // The matches of the document alone keep its own scroll place;
        // those of several documents share the page's.
        int* top = several || doc_ == nullptr ? &severalTopLine_ : &BoardStateOf(*doc_).FindTopLine;
        // The scroll place is compared as well as the text: two documents may give the same text,
        // such as "No matches.", and each needs the box to point at its own place.
        if (text != box_->Text || top != box_->TopLine) {
            box_->Text = text;
            if (box_->Width() > 0) box_->LayoutText(0, top);
        }
    }
    bool selectable = false;
    for (TDoc* d : docs_) {
        // One document with 1 to 32767 matches is enough for Select All, and matches found so far
        // count while the search runs. Replace All waits for the end of the search, because it
        // passes over documents without known matches.
        const std::size_t n = message.empty() ? Results(*d).Matches.size() : 0;
        selectable = selectable || (n > 0 && n <= MaxSelectedMatches);
    }
    if (selectAll_->Enabled() != selectable) selectAll_->SetEnabled(selectable);
    const bool replaceable = message.empty() && !searching_ && count > 0;
    if (replaceAll_->Enabled() != replaceable) replaceAll_->SetEnabled(replaceable);
}

// Builds the box's text with its links. A match link's id is a base plus the document's index and
// its sub-id is the match counted from 0: the fifth match of the document at index 2 has link 1002
// and replace link 10002, both with sub-id 4. The fold link is the other way round, with a fixed
// id and the document's index as sub-id.
WideString TFindPanel::ResultText(const AnsiString& message, bool several) const {
    if (!message.empty()) return Coded(message);
    const COLORREF panel = box_->BackColor;
    const std::vector<TDoc*>& open = linkDocs_;
    // A document that is not in the list gets the list's size as its index, which DocumentOfLink
    // turns down.
    const auto indexOf = [&open](const TDoc* d) {
        return static_cast<Integer>(std::find(open.begin(), open.end(), d) - open.begin());
    };
    const bool replaceLinks = GetFindReplaceForm().MoreState;
    std::size_t total = 0;
    for (TDoc* d : docs_) total += Results(*d).Matches.size();
    // A single document gets just this line. In a grouped list each document reports its own lack
    // of matches under its name.
    if (!several && total == 0) return Coded("No matches.");
    WideString text;
    bool first = true;
    for (TDoc* d : docs_) {
        const TFindPageResults& results = Results(*d);
        const Integer index = indexOf(d);
        const bool folded = several && BoardStateOf(*d).FindCollapsed;
        if (several) {
            // The document's name in bold with its count, after its fold
            // box.
            if (!first) text += u"\021";
            first = false;
            // The fold box and the name after it are two links with the same ids, so a click on
            // either folds the document.
            text += u"\r" + MakeHyperLink2(DocumentFoldLink, index, folded ? u"\a" : u"\006") +
                    Coded(Format("\005\002%d:%d\003\f%s\f \016%u\016(%d)\016\016", DocumentFoldLink, index,
                                 DocumentName(*d).c_str(), static_cast<unsigned>(ReportEmphasisColor),
                                 static_cast<Integer>(results.Matches.size())));
            text += folded ? u"\005\r" : u":\005\r\r";
        }
        if (folded) continue;
        if (results.Matches.empty()) text += Coded("No matches.\r");
        else if (results.Matches.size() > MaxSelectedMatches) text += Coded("Too many matches.\r");
        else
            for (std::size_t n = 1; n <= results.Matches.size(); ++n) {
                const Integer match = static_cast<Integer>(n - 1);
                // Odd rows are shaded and even ones take the panel's colour, so match 1 starts
                // with a shaded band. Counting begins again with each document.
                const COLORREF band = n % 2 == 1 ? GetRevealShadeColor(panel) : panel;
                // The no-break space keeps the number on the same line as the start of its match.
                text += Coded(Format("\020%u\020\r%d.", static_cast<unsigned>(band), static_cast<Integer>(n))) +
                        u"\u00a0" +
                        MakeHyperLink2(FirstMatchLink + index, match,
                                       SnippetFace(FindPageSnippet(*d, results.Matches[n - 1])));
                if (replaceLinks)
                    text += u" " + MakeHyperLink2(FirstReplaceLink + index, match,
                                                  Coded(Format("\022%d\022", ReplacePicture)));
                text += u"\r";
            }
        text += u"\r";
    }
    // The last match may have left the shaded band on, so the grouped list ends in the panel's own
    // colour.
    if (several) text += Coded(Format("\r\020%u\020 ", static_cast<unsigned>(panel)));
    return text;
}

// The list dates from when the text was made, while docs_ may have changed since, so a document no
// longer in scope gives null. So does an index out of range, including the -1 that MatchOf passes
// for other links.
TDoc* TFindPanel::DocumentOfLink(Integer index) const {
    if (index < 0 || index >= static_cast<Integer>(linkDocs_.size())) return nullptr;
    TDoc* doc = linkDocs_[std::size_t(index)];
    return std::find(docs_.begin(), docs_.end(), doc) != docs_.end() ? doc : nullptr;
}

// Resolves a link against the current results, which may be fewer than when the text was made, so
// the index is checked again here. The replace range is tested first, since its ids also lie above
// FirstMatchLink. doc can be set even when the result is false; use doc and match only after true.
bool TFindPanel::MatchOf(const THyperBoxHLink& link, TDoc*& doc, std::size_t& match) const {
    Integer index = -1;
    if (link.Id >= FirstReplaceLink) index = link.Id - FirstReplaceLink;
    else if (link.Id >= FirstMatchLink) index = link.Id - FirstMatchLink;
    doc = DocumentOfLink(index);
    if (doc == nullptr || link.SubId < 0) return false;
    match = static_cast<std::size_t>(link.SubId);
    return match < Results(*doc).Matches.size();
}

void TFindPanel::LinkClicked(const THyperBoxHLink& link) {
    // Folding needs no matches, so it is allowed while a search runs or an edit waits. During a
    // search the new state shows in the box when the search ends.
    if (link.Id == DocumentFoldLink) {
        if (TDoc* doc = DocumentOfLink(link.SubId)) ToggleFolded(*doc);
        return;
    }
    // A match is taken only from finished results with no edit waiting (as
    // its hint says).
    TDoc* doc = nullptr;
    std::size_t match = 0;
    if (searching_ || EditPending() || !MatchOf(link, doc, match)) return;
    if (link.Id >= FirstReplaceLink) ReplaceMatch(*doc, match);
    else GoToMatch(*doc, match);
}

// The fold state is part of the key in ShowResults, so changing it is enough to have the text
// built again.
void TFindPanel::ToggleFolded(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    state.FindCollapsed = !state.FindCollapsed;
    ShowResults(AnsiString());
}

// Makes the match the document's real selection. The range is copied first, as the calls below may
// change the results. Passing previews end before the selection is set, both in the document last
// shown and in this one. The window is activated before the header and footer command runs,
// because that command is given no document.
void TFindPanel::GoToMatch(TDoc& doc, std::size_t match) {
    const TDocRange r = Results(doc).Matches[match];
    if (doc_ && doc_ != &doc && doc_->PreviewActive) doc_->CancelSelectionPreview();
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    if (&doc != BoardActiveDoc()) doc.ActivateWindow();
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    doc.Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, 0);
    doc.SetCaretAt(r.Start.Par, r.Start.Offset, -1, 0);
    doc.SelectionChanged();
    SetSelectionFromSearch(doc, true);
    doc.ScrollCaretIntoView(1);
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

// Selects the match first and then lets the dialog's own Replace do the work, with its scope
// prepared for this document. In the less state nothing is replaced, even if an older text with
// replace links is still in the box.
void TFindPanel::ReplaceMatch(TDoc& doc, std::size_t match) {
    if (!GetFindReplaceForm().MoreState) return;
    GoToMatch(doc, match);
    TFindReplaceForm& form = GetFindReplaceForm();
    form.PrepareScope(doc);
    form.Replace(true);
    BoardRequestUIUpdate();
}

// Clearing lastEdit_ ends any edit pause, so the next Fill goes on without waiting. The document
// shown at the start is kept in a local, since the loop can bring others forward and this one has
// to end up in front.
void TFindPanel::SelectAll() {
    lastEdit_ = 0;
    if (!doc_) return;
    TDoc* active = doc_;
    bool selected = false;
    // Each document of the scope, the last first, takes its matches as
    // its selection (one with none or too many keeps none).
    for (auto it = docs_.rbegin(); it != docs_.rend(); ++it) {
        TDoc& doc = **it;
        // A copy, because the calls below act on the document whose state holds the results.
        const std::vector<TDocRange> matches = Results(doc).Matches;
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        if (matches.empty() || matches.size() > MaxSelectedMatches) {
            if (doc.HasSelection()) doc.Deselect(0);
            continue;
        }
        if (doc.EditedHeaderFooter) {
            doc.ActivateWindow();
            BoardExecute(board::HeaderFooterCommand);
        }
        // The count is set first so that the ranges can be copied straight over the items, which
        // lie one after another from item 0. matches is not empty here, as the test above has
        // passed over that case.
        doc.Selection->SetCount(static_cast<Integer>(matches.size()));
        std::copy(matches.begin(), matches.end(), doc.Selection->GetItem(0));
        doc.SelectionChanged();
        SetSelectionFromSearch(doc, true);
        doc.SetCaretAt(matches.front().Start.Par, matches.front().Start.Offset, -1, 0);
        doc.ScrollCaretIntoView(4);
        doc.InvalidateWindow();
        selected = true;
    }
    active->ActivateWindow();
    if (selected) GetFindReplaceForm().RememberFindText();
    BoardRequestUIUpdate();
}

void TFindPanel::ReplaceAll() {
    lastEdit_ = 0;
    if (!doc_ || searching_) return;
    // The documents with matches, the last first, each in its window from
    // its start; Esc in one stops the rest.
    const std::vector<TDoc*> docs = docs_;
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        TDoc& doc = **it;
        if (Results(doc).Matches.empty()) continue;
        doc.ActivateWindow();
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
        if (doc.HasSelection()) doc.Deselect(0);
        // The caret goes to the very start, so that the forward search covers the whole text. The
        // selection was dropped just before, so it does not limit the replacing.
        doc.SetCaretAt(0, 0, -1, 0);
        const TForwardSearch forward;
        // A false result ends the loop, and the documents not yet reached stay unchanged. The
        // direction flag is put back on this way out too.
        if (!GetFindReplaceForm().ReplaceOrSelectAll(true, true)) break;
    }
    BoardRequestUIUpdate();
}

void TFindPanel::BoxChanged(TEdit& box) {
    if (mirroring_) return;
    // Turns a typed tab into two characters, "a", tab, "b" becoming "a^tb", and goes on searching
    // after the inserted pair. Only the stored pattern changes, not the text in the box.
    WideString text = box.WideText();
    // A tab typed into the box is the pattern's tab code.
    for (std::size_t at = text.find(u'\t'); at != WideString::npos; at = text.find(u'\t', at + 2))
        text.replace(at, 1, u"^t");
    TFindReplaceForm& form = GetFindReplaceForm();
    WideString& pattern = &box == findBox_.get() ? form.FindText : form.ReplaceText;
    // Has to be worked out before the pattern is overwritten. An edit of the replacement leaves
    // the highlights alone, as it does not change what is found.
    const bool newFindText = &pattern == &form.FindText && pattern != text;
    pattern = text;
    // The old text's matches are no longer highlighted while the search
    // waits for the typing to pause.
    if (newFindText) RestartFindHighlights();
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    BoardRequestUIUpdate();
}

// Setting the key to 0 keeps the edit box from handling it as well. Enter in the find box goes to
// the next match, in the replace box it stores the text in the dialog's list; Esc returns to the
// document.
void TFindPanel::BoxKey(TEdit& box, char16_t& key) {
    if (key == u'\r') {
        key = 0;
        if (&box == findBox_.get() && doc_) GetFindReplaceForm().FindNext();
        else if (&box == replaceBox_.get()) GetFindReplaceForm().RememberReplaceText();
        BoardRequestUIUpdate();
    } else if (key == 27) {
        key = 0;
        if (doc_) doc_->ActivateWindow();
    }
}

// Shows the match under the mouse as a passing selection. doc_ follows the document that was
// brought forward, so the next call ends the preview in the right one: after pointing from a match
// in one document to a match in another, leaving the list cancels the preview in the second.
void TFindPanel::HoverMatch(const THyperBoxHLink* link) {
    if (!doc_) return;
    // A match previews in its document, which comes forward first when it
    // is another one; pointing elsewhere ends the preview. While a search
    // runs the links still show the last results, which the new ones do not
    // match.
    TDoc& doc = *doc_;
    TDoc* shown = nullptr;
    std::size_t match = 0;
    if (!link || link->Id < FirstMatchLink || searching_ || !MatchOf(*link, shown, match) || !HoverPreviewsWanted()) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        return;
    }
    if (shown != &doc) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        shown->ActivateWindow();
        doc_ = shown;
    }
    PreviewRange(*shown, Results(*shown).Matches[match]);
}

// Gives no hint in the cases where LinkClicked would refuse the click, so a hint never promises an
// action that is not available. The link is put together from the two numbers just to ask MatchOf.
WideString TFindPanel::LinkHint(Integer id, Integer subId) const {
    TDoc* found = nullptr;
    std::size_t match = 0;
    THyperBoxHLink link;
    link.Id = id;
    link.SubId = subId;
    if (id < FirstMatchLink || searching_ || EditPending() || !MatchOf(link, found, match)) return WideString();
    if (id >= FirstReplaceLink) return u"Replace";
    TDoc& doc = *found;
    TDocPosition pos = Results(doc).Matches[match].Start;
    if (doc.ViewMode != vmPrintLayout) {
        // A view without pages counts the lines of the match's story.
        doc.EnsurePosPaginated(pos, false);
        Integer line = 1;
        for (Integer p = doc.GetStoryFirstPar(doc.GetStoryOfPar(pos.Par)); p >= 0 && p < pos.Par; ++p)
            line += doc.Par(p)->GetLineCount();
        line += std::max<Integer>(0, doc.Par(pos.Par)->FindLineOfChar(pos.Offset, 0, false));
        return Utf8ToWide(Format("Line %d\r\rClick to select item in the document", line));
    }
    // Pages count from 0, so page 0 is shown as "Page 1"; a negative number means that no page is
    // known, and no hint appears.
    const Integer page = doc.GetParPage(pos.Par);
    if (page < 0) return WideString();
    return Utf8ToWide(Format("Page %d\r\rClick to select item in the document", page + 1));
}

// An empty code means that nothing was chosen. The box takes the focus before the code is
// inserted, which also keeps MirrorDialog from replacing its text while the user goes on typing.
void TFindPanel::AddSpecialSymbol(TEdit& box, TButton& button) {
    const WideString code =
        ChooseSpecialSymbol(&box == findBox_.get() ? ssFind : ssReplace, button.ClientToScreen(POINT{button.Width(), 0}));
    if (code.empty()) return;
    box.SetFocus();
    box.ReplaceSelection(code);
}

void TFindPanel::Paint(HDC dc) {
    FillRectColor(dc, ClientRect(), GuiColors().PanelFace);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GuiColors().Text);
    const int m = ScaleByDpi(FindPageMargin);
    const int caption = ScaleByDpi(FindCaptionHeight);
    ExtTextOut(dc, m, scopeLabelTop_, 0, nullptr, FindScopeCaption, static_cast<int>(std::strlen(FindScopeCaption)), nullptr);
    // Places a caption by the top of its box, so it follows whatever Layout decided: for a box at
    // 50 and 96 dots per inch the text starts at 50 - 17 + 2 = 35.
    auto draw = [&](const AnsiString& text, int boxTop) {
        ExtTextOut(dc, m, boxTop - caption + ScaleByDpi(2), 0, nullptr, text.data(), static_cast<int>(text.size()),
                   nullptr);
    };
    draw(FindBoxCaption, findBox_->Top());
    if (replaceBox_->Visible()) draw(ReplaceBoxCaption, replaceBox_->Top());
    draw(caption_, box_->Top());
}

void TFindPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_SIZE:
            // The base class handles the new size first; Layout then works from the page's width
            // and height.
            TBoardPage::WndProc(message);
            Layout();
            return;
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
