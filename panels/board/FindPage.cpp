#include "panels/board/FindPage.h"

#include <algorithm>
#include <utility>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "find/DocSearchState.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "find/SearchPattern.h"
#include "find/SpecialSymbolMenu.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Timer.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Ticks.h"

namespace {

// The more/less button's face: two grey chevrons on white, pointing up in
// the more state (the page can fold) and down in the less state.
std::unique_ptr<TBitmap> ChevronsPicture(bool up, int side) {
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
        LineTo(dc, half + depth + 1, wing + (up ? 1 : -1));
    }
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

const char* const FindBoxCaption = "Find what:";
const char* const ReplaceBoxCaption = "Replace with:";

// "Replace All" searches forward from the document's start, whatever the
// direction option says.
class TForwardSearch {
public:
    TForwardSearch() : flags_(FindTextFlags) { FindTextFlags = static_cast<Byte>(FindTextFlags & ~foBackward); }
    ~TForwardSearch() { FindTextFlags = flags_; }
    TForwardSearch(const TForwardSearch&) = delete;
    TForwardSearch& operator=(const TForwardSearch&) = delete;

private:
    Byte flags_;
};

// The running search's caption ends in three dots that move.
const char* RunningDots() {
    static const char* const dots[] = {"...  ", " ... ", "  ...", " ... "};
    return dots[(GetTickCount() / 300) % 4];
}

AnsiString MatchRowText(std::size_t n, const TFindSnippet& snippet) {
    WideString text = snippet.Before + snippet.Found + snippet.After;
    std::replace(text.begin(), text.end(), u'\r', u' ');
    return Format("%d.", static_cast<Integer>(n)) + "\xC2\xA0" + WideToUtf8(text);
}

}  // namespace

TFindPanel::TFindPanel()
    : findBox_(std::make_unique<TEdit>()),
      replaceBox_(std::make_unique<TEdit>()),
      list_(std::make_unique<TBoardListBox>()),
      selectAll_(std::make_unique<TButton>()),
      replaceAll_(std::make_unique<TButton>()),
      options_(std::make_unique<TButton>()),
      findSymbol_(std::make_unique<TButton>()),
      replaceSymbol_(std::make_unique<TButton>()),
      moreLess_(std::make_unique<TButton>()),
      stepTimer_(std::make_unique<TTimer>()) {
    for (TEdit* box : {findBox_.get(), replaceBox_.get()}) {
        box->SetParent(this);
        box->OnChange = [this](TEdit& sender) { BoxChanged(sender); };
        box->OnKeyPress = [this](TEdit& sender, char16_t& key) { BoxKey(sender, key); };
    }
    list_->SetParent(this);
    list_->OnActivate = [this](TBoardListBox&) { GoToSelected(); };
    list_->OnHover = [this](TBoardListBox&, std::intptr_t row) { HoverMatch(row); };
    list_->OnHint = [this](TBoardListBox&, std::intptr_t row) { return MatchHint(row); };
    list_->Hint = " ";
    selectAll_->SetParent(this);
    selectAll_->SetCaption("Select All");
    selectAll_->OnClick = [this](TButton&) { SelectAll(); };
    replaceAll_->SetParent(this);
    replaceAll_->SetCaption("Replace All");
    replaceAll_->OnClick = [this](TButton&) { ReplaceAll(); };
    options_->SetParent(this);
    options_->SetCaption("...");
    options_->Hint = "Search options";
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
    for (Byte box = 0; box < 2; ++box) {
        formatBoxes_[box] = std::make_unique<TCheckBox>();
        formatBoxes_[box]->SetParent(this);
        formatBoxes_[box]->SetCaption("Format");
        formatBoxes_[box]->OnClick = [this, box](TCheckBox&) { FormatBoxClicked(box); };
        for (int part = 0; part < FormatPatternPartCount; ++part) {
            auto& button = formatBars_[box][std::size_t(part)];
            button = std::make_unique<TButton>();
            button->SetParent(this);
            button->SetCaption(FormatPatternPartCaptions[part]);
            button->OnClick = [this, box, part](TButton&) {
                if (BoardShell().EditFindFormat) BoardShell().EditFindFormat(box, part);
                // The pattern changed: the search starts again.
                doc_ = nullptr;
                BoardRequestUIUpdate();
            };
        }
    }
    replaceSymbol_->OnClick = [this](TButton& button) { AddSpecialSymbol(*replaceBox_, button); };
    stepTimer_->SetEnabled(false);
    stepTimer_->SetInterval(FindStepInterval);
    stepTimer_->SetOnTimer([](TTimer& timer) {
        timer.SetEnabled(false);
        BoardRequestUIUpdate();
    });
}

TFindPanel::~TFindPanel() = default;

void TFindPanel::Forget() {
    stepTimer_->SetEnabled(false);
    doc_ = nullptr;
    results_ = TFindPageResults{};
    lastUndoIndex_ = -2;
    shown_ = std::size_t(-1);
}

void TFindPanel::StateGone(const TBoardDocState&) {
    // The page keeps nothing in the documents' states; the document that
    // goes may be the one searched.
    Forget();
}

void TFindPanel::Layout() {
    const TFindReplaceForm& form = GetFindReplaceForm();
    const bool more = form.MoreState;
    laidOutMore_ = more;
    const int m = ScaleByDpi(FindPageMargin);
    const int w = std::max(0, Width() - 2 * m);
    const int caption = ScaleByDpi(FindCaptionHeight);
    const int box = ScaleByDpi(FindBoxHeight);
    // The options button at the top right, centred on the "Find what:"
    // caption's row.
    const int options = ScaleByDpi(FindOptionsButtonSize);
    options_->SetBounds(std::max(m, Width() - m - options), std::max(0, (caption - options) / 2), options, options);
    // The Find box leaves room for two square buttons (its special symbol
    // and more/less), the Replace box for its special symbol's: both as
    // wide.
    const int symbol = std::max(ScaleByDpi(FindSymbolButtonSize), box);
    const int boxWidth = std::max(0, w - 2 * symbol - m);
    const bool ticked[2] = {form.FormatTicked, form.ReplaceFormatTicked};
    // A "Format" box at the left of its row, its bar (while ticked) at the
    // right.
    const auto placeFormatRow = [&](Byte which, int top) {
        const int row = ScaleByDpi(FindFormatBarHeight);
        formatBoxes_[which]->SetBounds(m, top, ScaleByDpi(FindFormatBoxWidth), row);
        formatBoxes_[which]->SetVisible(more);
        int right = Width() - m;
        for (int part = FormatPatternPartCount - 1; part >= 0; --part) {
            TButton& button = *formatBars_[which][std::size_t(part)];
            const int bw = std::max(ScaleByDpi(24), (w - ScaleByDpi(FindFormatBoxWidth)) / FormatPatternPartCount);
            right -= bw;
            button.SetBounds(right, top, bw, row);
            button.SetVisible(more && ticked[which]);
        }
        return top + row;
    };
    int y = caption;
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
        placeFormatRow(0, y);
        placeFormatRow(1, y);
    }
    y += 5 * m + caption;
    const int buttons = ScaleByDpi(FindButtonHeight);
    const int buttonTop = std::max(y, Height() - m - buttons);
    list_->SetBounds(m, y, w, std::max(0, buttonTop - m - y));
    const int half = std::max(0, (w - m) / 2);
    selectAll_->SetBounds(m, buttonTop, half, buttons);
    replaceAll_->SetBounds(2 * m + half, buttonTop, half, buttons);
    Invalidate();
}

void TFindPanel::ToggleMore() {
    GetFindReplaceForm().SetMoreState(!GetFindReplaceForm().MoreState);
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    Layout();
    BoardRequestUIUpdate();
}

void TFindPanel::FormatBoxClicked(Byte box) {
    if (mirroring_) return;
    GetFindReplaceForm().TickFormat(box, formatBoxes_[box]->Checked());
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    Layout();
    BoardRequestUIUpdate();
}

void TFindPanel::MirrorDialog() {
    const TFindReplaceForm& form = GetFindReplaceForm();
    mirroring_ = true;
    if (!findBox_->Focused()) findBox_->SetWideText(form.FindText);
    if (!replaceBox_->Focused()) replaceBox_->SetWideText(form.ReplaceText);
    formatBoxes_[0]->SetChecked(form.FormatTicked);
    formatBoxes_[1]->SetChecked(form.ReplaceFormatTicked);
    mirroring_ = false;
    const bool shown[2] = {formatBars_[0][0]->Visible(), formatBars_[1][0]->Visible()};
    if (form.MoreState != laidOutMore_ || shown[0] != (form.MoreState && form.FormatTicked) ||
        shown[1] != (form.MoreState && form.ReplaceFormatTicked))
        Layout();
}

void TFindPanel::Restart(TDoc& doc) {
    const TFindReplaceForm& form = GetFindReplaceForm();
    doc_ = &doc;
    lastOperation_ = doc.GetLastOperationId();
    lastUndoIndex_ = doc.UndoIndex;
    pattern_ = form.FindText;
    flags_ = FindTextFlags;
    formatTicked_ = form.FormatTicked;
    results_ = TFindPageResults{};
    shown_ = std::size_t(-1);
}

void TFindPanel::Fill(TDoc& doc) {
    TFindReplaceForm& form = GetFindReplaceForm();
    MirrorDialog();
    const bool dialogShows = form.Visible;
    for (TWinControl* control : {static_cast<TWinControl*>(findBox_.get()), static_cast<TWinControl*>(replaceBox_.get()),
                                 static_cast<TWinControl*>(findSymbol_.get()), static_cast<TWinControl*>(replaceSymbol_.get())})
        if (control->Enabled() == dialogShows) control->SetEnabled(!dialogShows);
    if (dialogShows) {
        stepTimer_->SetEnabled(false);
        doc_ = nullptr;
        ShowResults("This tool is unavailable because the \"Find/Replace\" dialog is diplaying.");
        return;
    }
    // The search starts again only a second after the last edit of the
    // boxes, not on every keystroke.
    if (lastEdit_ != 0) {
        const Cardinal since = GetTickCount() - lastEdit_;
        if (since < EditPause) {
            stepTimer_->SetInterval(static_cast<UINT>(EditPause - since));
            stepTimer_->SetEnabled(true);
            return;
        }
        lastEdit_ = 0;
    }
    stepTimer_->SetInterval(FindStepInterval);
    if (&doc != doc_ || doc.GetLastOperationId() != lastOperation_ || doc.UndoIndex != lastUndoIndex_ ||
        form.FindText != pattern_ || FindTextFlags != flags_ || form.FormatTicked != formatTicked_)
        Restart(doc);
    if (const AnsiString problem = form.FindPatternProblem(); !problem.empty()) {
        stepTimer_->SetEnabled(false);
        ShowResults(problem);
        return;
    }
    if (!results_.Finished) form.SearchDocumentForPage(doc, results_);
    stepTimer_->SetEnabled(!results_.Finished);
    ShowResults(AnsiString());
}

void TFindPanel::ShowResults(const AnsiString& message) {
    const std::size_t count = message.empty() ? results_.Matches.size() : 0;
    AnsiString caption = "Results:";
    if (message.empty() && !results_.Finished)
        caption = Format("Results (%s%s):", count > 0 ? Format("%d", static_cast<Integer>(count)) : AnsiString(),
                         AnsiString(RunningDots()));
    else if (count > 0)
        caption = Format("Results (%d):", static_cast<Integer>(count));
    if (caption != caption_) {
        caption_ = caption;
        Invalidate();
    }
    // The rows are made again only when matches came or the search ended.
    const std::size_t key = message.empty() ? count * 2 + (results_.Finished ? 1 : 0) : std::size_t(-1);
    if (key != shown_ || !message.empty()) {
        std::vector<TBoardListBox::TRow> rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count && doc_; ++i)
            rows.push_back({MatchRowText(i + 1, FindPageSnippet(*doc_, results_.Matches[i])), std::intptr_t(i + 1)});
        const AnsiString placeholder = !message.empty() ? message : results_.Finished ? AnsiString("No matches.") : AnsiString();
        list_->SetRows(rows, placeholder);
        shown_ = key;
    }
    const bool selectable = message.empty() && count > 0 && count <= MaxSelectedMatches;
    if (selectAll_->Enabled() != selectable) selectAll_->SetEnabled(selectable);
    const bool replaceable = message.empty() && results_.Finished && count > 0;
    if (replaceAll_->Enabled() != replaceable) replaceAll_->SetEnabled(replaceable);
}

void TFindPanel::GoToSelected() {
    const std::intptr_t row = list_->SelectedObject();
    if (!doc_ || row <= 0 || static_cast<std::size_t>(row) > results_.Matches.size()) return;
    TDoc& doc = *doc_;
    const TDocRange r = results_.Matches[std::size_t(row - 1)];
    if (doc.PreviewActive) doc.CancelSelectionPreview();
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

void TFindPanel::SelectAll() {
    lastEdit_ = 0;
    if (!doc_ || results_.Matches.empty() || results_.Matches.size() > MaxSelectedMatches) return;
    TDoc& doc = *doc_;
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    const std::vector<TDocRange> matches = results_.Matches;
    doc.Selection->SetCount(static_cast<Integer>(matches.size()));
    std::copy(matches.begin(), matches.end(), doc.Selection->GetItem(0));
    doc.SelectionChanged();
    SetSelectionFromSearch(doc, true);
    doc.SetCaretAt(matches.front().Start.Par, matches.front().Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(4);
    doc.InvalidateWindow();
    doc.ActivateWindow();
    GetFindReplaceForm().RememberFindText();
    BoardRequestUIUpdate();
}

void TFindPanel::ReplaceAll() {
    lastEdit_ = 0;
    if (!doc_ || !results_.Finished || results_.Matches.empty()) return;
    TDoc& doc = *doc_;
    doc.ActivateWindow();
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    if (doc.EditedHeaderFooter) BoardExecute(board::HeaderFooterCommand);
    if (doc.HasSelection()) doc.Deselect(0);
    doc.SetCaretAt(0, 0, -1, 0);
    {
        const TForwardSearch forward;
        GetFindReplaceForm().ReplaceOrSelectAll(true, true);
    }
    BoardRequestUIUpdate();
}

void TFindPanel::BoxChanged(TEdit& box) {
    if (mirroring_) return;
    WideString text = box.WideText();
    // A tab typed into the box is the pattern's tab code.
    for (std::size_t at = text.find(u'\t'); at != WideString::npos; at = text.find(u'\t', at + 2))
        text.replace(at, 1, u"^t");
    TFindReplaceForm& form = GetFindReplaceForm();
    (&box == findBox_.get() ? form.FindText : form.ReplaceText) = text;
    lastEdit_ = std::max<Cardinal>(GetTickCount(), 1);
    BoardRequestUIUpdate();
}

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

void TFindPanel::HoverMatch(std::intptr_t row) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    if (row <= 0 || static_cast<std::size_t>(row) > results_.Matches.size() || !HoverPreviewsWanted()) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        return;
    }
    PreviewRange(doc, results_.Matches[std::size_t(row - 1)]);
}

WideString TFindPanel::MatchHint(std::intptr_t row) const {
    if (!doc_ || !results_.Finished || row <= 0 || static_cast<std::size_t>(row) > results_.Matches.size())
        return WideString();
    TDoc& doc = *doc_;
    TDocPosition at = results_.Matches[std::size_t(row - 1)].Start;
    if (doc.ViewMode != vmPrintLayout) {
        // A view without pages counts the lines of the match's story.
        doc.EnsurePosPaginated(at, false);
        Integer line = 1;
        for (Integer p = doc.GetStoryFirstPar(doc.GetStoryOfPar(at.Par)); p >= 0 && p < at.Par; ++p)
            line += doc.Par(p)->GetLineCount();
        line += std::max<Integer>(0, doc.Par(at.Par)->FindLineOfChar(at.Offset, 0, false));
        return Utf8ToWide(Format("Line %d\r\rClick to select item in the document", line));
    }
    const Integer page = doc.GetParPage(at.Par);
    if (page < 0) return WideString();
    return Utf8ToWide(Format("Page %d\r\rClick to select item in the document", page + 1));
}

void TFindPanel::AddSpecialSymbol(TEdit& box, TButton& button) {
    const WideString code =
        ChooseSpecialSymbol(&box == findBox_.get() ? ssFind : ssReplace, button.ClientToScreen(POINT{button.Width(), 0}));
    if (code.empty()) return;
    box.SetFocus();
    box.ReplaceSelection(code);
}

void TFindPanel::Paint(HDC dc) {
    FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int m = ScaleByDpi(FindPageMargin);
    const int caption = ScaleByDpi(FindCaptionHeight);
    auto draw = [&](const AnsiString& text, int boxTop) {
        ExtTextOut(dc, m, boxTop - caption + ScaleByDpi(2), 0, nullptr, text.data(), static_cast<int>(text.size()),
                   nullptr);
    };
    draw(FindBoxCaption, findBox_->Top());
    if (replaceBox_->Visible()) draw(ReplaceBoxCaption, replaceBox_->Top());
    draw(caption_, list_->Top());
}

void TFindPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        case WM_SIZE:
            TBoardPage::WndProc(message);
            Layout();
            return;
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
