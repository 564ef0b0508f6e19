#include "panels/board/RevealPage.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

constexpr int TitleHeight = 20;
constexpr Integer CategoryLinkLast = 7;
constexpr Integer WholeDocumentLink = 51;
constexpr Integer FragmentLink = 200;
constexpr Integer FontFormatLink = 4900;
constexpr Integer ParagraphFormatLink = 6250;
constexpr Integer LanguageLink = 11000;
constexpr Integer RecordFragmentLink = 20000;
constexpr Integer EndComparisonLink = 20001;
constexpr Integer ApplyComparedLink = 20005;
// The kind of the operations that give one compared fragment the other's
// formats ("paste all formatting").
constexpr Byte PasteAllFormattingKind = 14;

std::vector<TDocRange> SelectedRanges(const TDoc& doc) {
    std::vector<TDocRange> ranges;
    for (Integer k = 0; k < doc.Selection->GetCount(); ++k) ranges.push_back(*doc.Selection->GetItem(k));
    return ranges;
}

const char* ScopeCaption(Byte scope) {
    switch (scope) {
        case rsDocument: return "of whole document";
        case rsSelection: return "of current selection";
        default: return "at current cursor position";
    }
}

}  // namespace

TRevealPanel::TRevealPanel() : box_(std::make_unique<THyperBox>()) {
    box_->SetParent(this);
    box_->BackColor = GetSysColor(COLOR_WINDOW);
    box_->OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT, bool) {
        LinkClicked(link.Id, link.SubId);
    };
}

TRevealPanel::~TRevealPanel() = default;

void TRevealPanel::Forget() {
    doc_ = nullptr;
    state_ = nullptr;
    lastUndoIndex_ = -2;
}

void TRevealPanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) Forget();
}

void TRevealPanel::Layout() {
    const int m = ScaleByDpi(2);
    const int top = ScaleByDpi(TitleHeight);
    box_->SetBounds(m, top, std::max(0, Width() - 2 * m), std::max(0, Height() - top - m));
    if (box_->Width() > 0) box_->LayoutText(0, state_ ? &BoardStateOf(*doc_).RevealTopLine : nullptr);
}

void TRevealPanel::Fill(TDoc& doc) {
    const bool otherDocument = doc_ != &doc;
    doc_ = &doc;
    TBoardDocState& state = BoardStateOf(doc);
    state_ = &state;
    const Cardinal operation = doc.GetLastOperationId();
    const bool changed = otherDocument || operation != lastOperation_ || doc.UndoIndex != lastUndoIndex_;
    lastOperation_ = operation;
    lastUndoIndex_ = doc.UndoIndex;
    BuildRevealReport(doc, changed, report_);
    const Byte scope = RevealScope(doc);
    if (scope != scope_) {
        scope_ = scope;
        Invalidate();
    }
    if (report_.Text == box_->Text && !otherDocument) return;
    box_->Text = report_.Text;
    box_->LayoutText(0, &state.RevealTopLine);
}

void TRevealPanel::LinkClicked(Integer action, Integer argument) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    if (action >= 0 && action <= CategoryLinkLast) {
        Options.Internal.RevealCategories = static_cast<Byte>(Options.Internal.RevealCategories ^ (1 << action));
    } else if (action == WholeDocumentLink) {
        Options.Internal.Flags ^= RevealWholeDocumentFlag;
    } else if (action == RecordFragmentLink) {
        if (!RecordComparedFragment(doc)) return;
    } else if (action == EndComparisonLink) {
        BoardStateOf(doc).CompareState = 0;
    } else if (action == ApplyComparedLink) {
        ApplyComparedFormats(doc, argument);
    } else if (action == FontFormatLink || action == ParagraphFormatLink || action == LanguageLink) {
        EditScopeFormat(doc, action);
    } else if (action == FragmentLink && argument >= 0 &&
               argument < static_cast<Integer>(report_.Fragments.size())) {
        const std::vector<TDocRange>& ranges = report_.Fragments[std::size_t(argument)];
        if (ranges.empty()) return;
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const TDocRange& r = ranges[i];
            // Each further range joins the ranges selected so far.
            if (i > 0) doc.StoreSelectionBase();
            doc.Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, i == 0 ? 0 : slAdd);
        }
        doc.SetCaretAt(ranges.front().Start.Par, ranges.front().Start.Offset, -1, 0);
        doc.SelectionChanged();
        doc.ScrollCaretIntoView(1);
        doc.InvalidateWindow();
    } else {
        return;
    }
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

bool TRevealPanel::RecordComparedFragment(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    if ((state.CompareState != 1 && state.CompareState != 2) || !doc.HasSelection()) return false;
    const std::vector<TDocRange> selected = SelectedRanges(doc);
    const auto same = [](const TDocRange& a, const TDocRange& b) {
        return CompareDocPositions(a.Start, b.Start) == 0 && CompareDocPositions(a.End, b.End) == 0;
    };
    if (state.CompareState == 2 &&
        std::equal(selected.begin(), selected.end(), state.Compared[0].begin(), state.Compared[0].end(), same)) {
        ShowInfoMessage("Please make a selection different from the first recorded selection.");
        return false;
    }
    state.Compared[state.CompareState - 1] = selected;
    ++state.CompareState;
    doc.Deselect(0);
    doc.SetCaretAt(selected.front().Start.Par, selected.front().Start.Offset, -1, 0);
    doc.InvalidateWindow();
    return true;
}

void TRevealPanel::ApplyComparedFormats(TDoc& doc, Integer source) {
    TBoardDocState& state = BoardStateOf(doc);
    if (state.CompareState != 3 || (source != 1 && source != 2)) return;
    const std::vector<TDocRange>& from = state.Compared[source - 1];
    const std::vector<TDocRange>& to = state.Compared[2 - source];
    if (from.empty() || to.empty()) return;
    TCharFormat chars;
    TParFormat pars;
    ComparedFormats(doc, from, chars, pars);
    // The paragraphs keep their style.
    pars[psStyle] = UndefinedAttr;
    TPooledFragment target;
    target->SetCount(static_cast<Integer>(to.size()));
    std::copy(to.begin(), to.end(), target->GetItem(0));
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    const Cardinal before = doc.GetLastOperationId();
    if (!IsCharFormatUndefined(chars)) {
        Byte flags = 0;
        doc.NextOperationKind = PasteAllFormattingKind;
        doc.PerformOperation(otFormatFont, {target.get(), nullptr, &chars, &flags});
    }
    const Cardinal afterFont = doc.GetLastOperationId();
    if (!IsParFormatUndefined(pars)) {
        doc.NextOperationKind = PasteAllFormattingKind;
        doc.PerformOperation(otFormatParagraphs, {target.get(), nullptr, &pars});
        // Both steps undo together.
        if (afterFont != before && doc.GetLastOperationId() != afterFont) doc.ChainFollowUp();
    }
    doc.SetCaretAt(to.front().Start.Par, to.front().Start.Offset, -1, 0);
}

void TRevealPanel::EditScopeFormat(TDoc& doc, Integer action) {
    const TBoardShell& shell = BoardShell();
    // The whole document's formats go to its main text, the others to the
    // selection (at the caret: what a format command there changes).
    TPooledFragment target;
    if (RevealScope(doc) == rsDocument) {
        TDocRange text{};
        doc.GetMainTextRange(text);
        target->SetSingleRange(text.Start.Par, text.Start.Offset, text.End.Par, text.End.Offset);
    } else if (action == ParagraphFormatLink) {
        const TPooledFragment pars(doc.GetSelectionOrCaretPar());
        target->Assign(*pars);
    } else {
        target->Assign(*doc.Selection);
    }
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    if (action == ParagraphFormatLink) {
        TParFormat change = report_.CommonPar;
        change[psStyle] = UndefinedAttr;
        const TParFormat before = change;
        if (!shell.EditParFormat || !shell.EditParFormat(doc, change)) return;
        ClearParAttrsEqualTo(change, before);
        if (!IsParFormatUndefined(change)) doc.PerformOperation(otFormatParagraphs, {target.get(), nullptr, &change});
        return;
    }
    TCharFormat change = UndefinedCharFormat;
    if (action == FontFormatLink) {
        change = report_.CommonChar;
        change[csLanguage] = UndefinedAttr;
        const TCharFormat before = change;
        if (!shell.EditCharFormat || !shell.EditCharFormat(doc, change)) return;
        ClearCharAttrsEqualTo(change, before);
        change[csLanguage] = UndefinedAttr;
    } else {
        Integer language = report_.CommonChar[csLanguage];
        if (!shell.ChooseLanguage || !shell.ChooseLanguage(language) || language == report_.CommonChar[csLanguage])
            return;
        change[csLanguage] = language;
    }
    Byte flags = 0;
    if (!IsCharFormatUndefined(change)) doc.PerformOperation(otFormatFont, {target.get(), nullptr, &change, &flags});
}

void TRevealPanel::Paint(HDC dc) {
    FillSysColor(dc, ClientRect(), COLOR_BTNFACE);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const AnsiString caption = ScopeCaption(scope_);
    ExtTextOut(dc, ScaleByDpi(4), ScaleByDpi(3), 0, nullptr, caption.data(), static_cast<int>(caption.size()),
               nullptr);
}

void TRevealPanel::WndProc(TMessage& message) {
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
