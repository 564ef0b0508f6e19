/*
 * Lists a document's styles as a tree of derivation or as a list sorted by name, each row drawn as
 * a sample, and lets the user apply, fold and rebase them. Each row's object is the style's index
 * in the document's style list, and tree_ runs parallel to the rows in both views. Fill rebuilds
 * the rows from the document; the handlers mostly change the options, the board state or the
 * document and then request an update of the board. The chosen style is stored together with the
 * caret position at that moment, and counts only while the caret is still there. The list also
 * holds a pointer into the board state for its scroll position, which must be withdrawn before
 * that state goes.
 */
#include "panels/board/StylePage.h"

#include <algorithm>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/text/KeyCodes.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/BoardShell.h"
#include "panels/board/FormatSample.h"
#include "panels/board/StyleSample.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"

namespace {

// Compares without regard to case, and a name that is the start of another comes first: "Heading"
// goes before "heading 1" because 7 is less than 9. Equal names give false both ways, as sorting
// requires. The cast to unsigned char is needed because tolower is undefined for negative values
// other than EOF.
bool NameBefore(const TBoardListBox::TRow& a, const TBoardListBox::TRow& b) {
    const std::size_t n = std::min(a.Text.size(), b.Text.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a.Text[i])));
        const char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b.Text[i])));
        if (x != y) return x < y;
    }
    return a.Text.size() < b.Text.size();
}

}  // namespace

TStylePanel::TStylePanel() : list_(std::make_unique<TBoardListBox>()) {
    viewGroup_ = {&TreeBtn, &ListBtn};
    TreeBtn.SetCaption("tree");
    ListBtn.SetCaption("list");
    for (TRadioButton* button : viewGroup_) {
        button->SetParent(this);
        button->SetGroup(&viewGroup_);
        // Both buttons share this handler, and the sender tells which view is wanted.
        button->OnClick = [this](TCheckBox& sender) { SetView(&sender == &TreeBtn); };
    }
    list_->SetParent(this);
    list_->OnKey = [this](TBoardListBox&, WPARAM key) {
        // Left folds and Right unfolds. The key counts as handled only when Fold had a row with
        // children to act on.
        return (key == VK_LEFT || key == VK_RIGHT) && Fold(key == VK_LEFT);
    };
    list_->OnClick = [this](TListBox&) {
        if (!doc_) return;
        TBoardDocState& state = BoardStateOf(*doc_);
        state.CurrentStyle = list_->ItemIndex() < 0 ? -1 : static_cast<Integer>(list_->SelectedObject());
        // Fill compares this position with the caret's to decide whether the choice still holds.
        state.StyleCaret = doc_->Caret;
        BoardRequestUIUpdate();
    };
    list_->TypeAhead = true;
    // With "Popup descriptions" on, the style under the pointer describes
    // itself in a hint.
    list_->OnHint = [this](TBoardListBox&, std::intptr_t object) {
        // The object is checked against the current style list, which may have become shorter
        // since the rows were built.
        if ((Options.Internal.Flags & StylePopupDescriptionsFlag) == 0 || !doc_ || !doc_->Styles || object < 0 ||
            object >= doc_->Styles->Count())
            return WideString();
        const TStyle& style = *doc_->Styles->Get(static_cast<Integer>(object));
        return Utf8ToWide(style.GetDescription(true) + StyleHotKeySuffix(style));
    };
    DescriptionsBox.SetParent(this);
    DescriptionsBox.SetCaption("Popup descriptions");
    DescriptionsBox.SetChecked((Options.Internal.Flags & StylePopupDescriptionsFlag) != 0);
    DescriptionsBox.OnClick = [](TCheckBox& box) {
        if (box.Checked()) Options.Internal.Flags |= StylePopupDescriptionsFlag;
        else Options.Internal.Flags &= ~StylePopupDescriptionsFlag;
    };
    list_->OnActivate = [this](TBoardListBox&) { ApplySelected(); };
    list_->OnDragOver = [this](TBoardListBox&, std::intptr_t dragged, std::intptr_t target) {
        // Rebase makes the same check again at the drop, so the two cannot disagree about what is
        // allowed.
        return CanRebase(dragged, target);
    };
    list_->OnDrop = [this](TBoardListBox&, std::intptr_t dragged, std::intptr_t target) {
        Rebase(static_cast<Integer>(dragged), static_cast<Integer>(target));
    };
    // Each style's name is a sample of its format: in the list the first
    // line of a paragraph in the style, in the tree the name in its
    // character format.
    list_->OnDrawItem = [this](TListBox& list, HDC dc, int index, const RECT& rect, bool selected) {
        const std::vector<TBoardListBox::TRow>& rows = list_->RowData();
        const TStyle* style = nullptr;
        // The style stays null for the placeholder row, and for a row whose object no longer names
        // a style.
        if (doc_ && doc_->Styles && index >= 0 && index < static_cast<int>(rows.size()) && rows[std::size_t(index)].Object >= 0 &&
            rows[std::size_t(index)].Object < doc_->Styles->Count())
            style = doc_->Styles->Get(static_cast<Integer>(rows[std::size_t(index)].Object));
        if (style == nullptr) {
            // The placeholder of an empty list.
            SetTextColor(dc, GuiColors().DisabledText);
            const AnsiString& text = list.Item(index);
            ExtTextOut(dc, rect.left + ScaleByDpi(4), rect.top + ScaleByDpi(2), 0, nullptr, text.data(),
                       static_cast<int>(text.size()), nullptr);
            return;
        }
        if (!ShowsTree()) {
            DrawStyleSample(dc, rect, *doc_, *style, selected);
            return;
        }
        // A tree row: the name in its style's character format after its
        // depth's indent and the folding mark of a style others derive from.
        TCharFormat format;
        style->GetEffectiveFormats(&format, nullptr, 0);
        RECT sample = rect;
        if (index < static_cast<int>(tree_.size())) {
            const TStyleTreeRow& node = tree_[std::size_t(index)];
            // Depth 0 is indented by 12 units and depth 2 by 36. The folding mark goes 10 units
            // left of the name, so it falls inside the indent and names of one depth line up with
            // or without it.
            sample.left += ScaleByDpi(12) * (node.Depth + 1);
            if (node.HasChildren) {
                const char* mark = node.Collapsed ? "+" : "-";
                SetTextColor(dc, selected ? GuiColors().SelectedText : GuiColors().Text);
                ExtTextOut(dc, sample.left - ScaleByDpi(10), rect.top + ScaleByDpi(8), 0, nullptr, mark, 1, nullptr);
            }
        }
        DrawFormatSample(dc, sample, format, style->DisplayName + StyleHotKeySuffix(*style), selected);
    };
}

TStylePanel::~TStylePanel() = default;

void TStylePanel::Forget() {
    // The list would otherwise go on using the scroll slot of a document that the page no longer
    // shows. state_ is kept, so StateGone can still recognise that state.
    list_->KeepTopRowIn(nullptr);
    doc_ = nullptr;
}

void TStylePanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) {
        // The slot given to the list in Fill lies inside the state that is going, so the pointer
        // to it must be dropped now.
        list_->KeepTopRowIn(nullptr);
        doc_ = nullptr;
        state_ = nullptr;
    }
}

void TStylePanel::Fill(TDoc& doc) {
    doc_ = &doc;
    TBoardDocState& state = BoardStateOf(doc);
    state_ = &state;
    TreeBtn.SetChecked(ShowsTree());
    ListBtn.SetChecked(!ShowsTree());
    std::vector<TBoardListBox::TRow> rows;
    std::vector<TStyleTreeRow> tree;
    if (doc.Styles && ShowsTree()) {
        // A folded style's name is in CollapsedStyles, and the tree is built with that set.
        tree = BuildStyleTree(*doc.Styles, state.CollapsedStyles);
        for (const TStyleTreeRow& node : tree) rows.push_back({doc.Styles->Get(node.Style)->DisplayName, node.Style});
    } else if (doc.Styles) {
        // The style's index travels with its name as the row's object, so sorting does not lose
        // which style a row stands for.
        for (Integer i = 0; i < doc.Styles->Count(); ++i) rows.push_back({doc.Styles->Get(i)->DisplayName, i});
        std::stable_sort(rows.begin(), rows.end(), NameBefore);
        // The list view fills the tree too, with depth 0 throughout, so that a change in order
        // shows in the comparison below.
        for (const TBoardListBox::TRow& row : rows) tree.push_back({static_cast<Integer>(row.Object), 0});
    }
    const int height = ScaleByDpi(ShowsTree() ? FormatSampleRowHeight : StyleSampleRowHeight);
    // A changed style list (a style redefined keeps its name and its row)
    // is a new list object: its samples are drawn again.
    if (tree != tree_ || height != list_->ItemHeight || doc.Styles.get() != shownStyles_) {
        list_->ItemHeight = height;
        tree_ = std::move(tree);
        shownStyles_ = doc.Styles.get();
        list_->Invalidate();
    }
    list_->SetRows(rows, "<No style in document>");
    // The slot belongs to the document's board state and is keyed by this list, so each document
    // keeps its own scroll position.
    list_->KeepTopRowIn(&state.TopRows[list_.get()]);
    if (rows.empty()) return;
    // A choice made on the page holds while the caret has not moved since. After that the
    // paragraph style common to the selection is shown, or no row when that is UndefinedAttr.
    Integer current = CompareDocPositions(state.StyleCaret, doc.Caret) == 0 ? state.CurrentStyle : -1;
    if (current < 0) {
        const Integer style = doc.CommonParFormat[psStyle];
        current = style == UndefinedAttr ? -1 : style;
    }
    // Stays -1 when the current style has no row, and the list then shows none selected.
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Object == current) row = static_cast<int>(i);
    }
    if (row != list_->ItemIndex()) list_->SelectRow(row);
}

void TStylePanel::ApplySelected() {
    if (!doc_ || list_->ItemIndex() < 0) return;
    TDoc& doc = *doc_;
    Integer style = static_cast<Integer>(list_->SelectedObject());
    if (!doc.Styles || style < 0 || style >= doc.Styles->Count()) return;
    Byte useFormats = 1;
    // The operation gets the addresses of these local values, so they must live until it returns.
    doc.PerformOperation(otApplyStyle, {&style, &useFormats});
    TBoardDocState& state = BoardStateOf(doc);
    state.CurrentStyle = style;
    // Taken after the operation, so that it matches the caret Fill will see. A position from
    // before could make the choice look outdated.
    state.StyleCaret = doc.Caret;
    doc.InvalidateWindow();
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

bool TStylePanel::ShowsTree() const {
    // The flag stands for the list, so the tree is shown while it is clear.
    return (Options.Internal.Flags & StylesAsListFlag) == 0;
}

void TStylePanel::SetView(bool tree) {
    // Choosing the view already shown changes nothing and requests no update.
    if (tree == ShowsTree()) return;
    if (tree) Options.Internal.Flags &= ~StylesAsListFlag;
    else Options.Internal.Flags |= StylesAsListFlag;
    BoardRequestUIUpdate();
}

// Returns false when there is nothing to fold: in the list view, without a selected row, or on a
// style without children. A row already in the wanted state still returns true.
bool TStylePanel::Fold(bool collapse) {
    const int row = list_->ItemIndex();
    if (!doc_ || !ShowsTree() || row < 0 || row >= static_cast<int>(tree_.size()) || !tree_[std::size_t(row)].HasChildren)
        return false;
    // Folding is remembered by stored name rather than by index, so it does not depend on a
    // style's place in the list.
    std::set<AnsiString>& collapsed = BoardStateOf(*doc_).CollapsedStyles;
    const AnsiString& name = doc_->Styles->Get(tree_[std::size_t(row)].Style)->StoredName;
    if (collapse) collapsed.insert(name);
    else collapsed.erase(name);
    // Refills at once, since the rows and tree_ must both reflect the changed set before the next
    // key is handled.
    Fill(*doc_);
    return true;
}

namespace {

// Whether style derives from base at any depth (the chain of bases is
// followed at most as many steps as there are styles).
bool DerivesFrom(const TStyleList& styles, Integer style, Integer base) {
    // Each step moves to the base before comparing, so a style does not count as derived from
    // itself. If style 2 is based on 1 and 1 on 0, asking for 2 and 0 visits 1, then finds 0. The
    // step limit ends the walk should the bases form a loop.
    for (Integer steps = 0; style >= 0 && style < styles.Count() && steps <= styles.Count(); ++steps) {
        style = styles.Get(style)->BaseStyle;
        if (style == base) return true;
    }
    return false;
}

}  // namespace

bool TStylePanel::CanRebase(std::intptr_t dragged, std::intptr_t target) const {
    if (!doc_ || !doc_->Styles || !ShowsTree()) return false;
    const TStyleList& styles = *doc_->Styles;
    if (dragged < 0 || dragged >= styles.Count() || target < 0 || target >= styles.Count() || dragged == target)
        return false;
    const auto style = static_cast<Integer>(dragged);
    const auto base = static_cast<Integer>(target);
    // Refuses the base the style already has, as nothing would change, and any style derived from
    // the dragged one, as that would close a loop. If 2 is based on 1, then 1 cannot be dropped on
    // 2.
    return styles.Get(style)->BaseStyle != base && !DerivesFrom(styles, base, style);
}

void TStylePanel::Rebase(Integer dragged, Integer target) {
    if (!CanRebase(dragged, target)) return;
    TDoc& doc = *doc_;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::make_unique<TStyleList>(&doc);
    // The change is made on a copy. The document's own list is not touched here and is replaced
    // only through the operation, which gets the complete new list.
    info->NewStyles->Assign(*doc.Styles);
    TStyleList& styles = *info->NewStyles;
    // Keeps the rule that each style's paragraph format names the style itself by its index.
    for (Integer i = 0; i < styles.Count(); ++i) styles.Get(i)->ParFormat[psStyle] = i;
    styles.Get(dragged)->BaseStyle = target;
    // The style and every style derived from it look different now.
    for (Integer i = 0; i < styles.Count(); ++i) {
        // Runs after the new base is set and searches the new list. With 3 based on 2 and 2
        // dragged to another base, both 2 and 3 are recorded, while the target is not.
        if (i == dragged || DerivesFrom(styles, i, dragged)) info->ChangedStyles.push_back(i);
    }
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(styles);
    // The operation gets the address of the owning pointer and may take the object over, so
    // neither info nor the styles reference may be used after this call.
    doc.PerformOperation(otChangeStyleList, {&info});
    // The index still names the same style, because rebasing neither adds, removes nor moves any.
    HighlightStyle(dragged);
}

// Returns -1 for no document, no style list, no selected row, or a row whose object is outside the
// current list, so callers need just one test.
Integer TStylePanel::SelectedStyle() const {
    if (!doc_ || !doc_->Styles || list_->ItemIndex() < 0) return -1;
    const Integer style = static_cast<Integer>(list_->SelectedObject());
    return style >= 0 && style < doc_->Styles->Count() ? style : -1;
}

// Only records the choice. The row itself is selected by the Fill that follows the requested
// update.
void TStylePanel::HighlightStyle(Integer style) {
    if (!doc_) return;
    TBoardDocState& state = BoardStateOf(*doc_);
    state.CurrentStyle = style;
    state.StyleCaret = doc_->Caret;
    BoardRequestUIUpdate();
}

// Returns the number of paragraphs in the selected style, notes included. With countOnly, or when
// none is found, the document's selection is left as it is.
Integer TStylePanel::SelectStyleParagraphs(bool countOnly) {
    const Integer style = SelectedStyle();
    if (style < 0) return 0;
    TDoc& doc = *doc_;
    TDocRange whole{};
    doc.GetTextAndNotesRange(whole);
    TPooledFragment ranges;
    Integer count = 0;
    for (Integer i = whole.Start.Par; i <= whole.End.Par && i < doc.ParCount(); ++i) {
        // Paragraphs that end a table row are neither counted nor selected.
        if (doc.Par(i)->Format[psStyle] != style || doc.IsRowEndPar(i)) continue;
        ++count;
        if (countOnly) continue;
        TDocRange range{};
        MakeDocRange(i, 0, i, doc.GetParLength(i), range);
        // Paragraphs are visited in ascending order and each range goes at the end, so the
        // fragment is built in document order.
        ranges->InsertItem(ranges->GetCount(), range);
    }
    if (countOnly || count == 0) return count;
    doc.ExpandCollapsedInRanges(*ranges);
    // Normalizing comes after the collapsed parts are expanded and before the ranges become the
    // selection, so it works on the final ranges.
    doc.NormalizeFragment(*ranges);
    SelectRanges(doc, *ranges);
    doc.ActivateWindow();
    BoardRequestUIUpdate();
    return count;
}

void TStylePanel::WndProc(TMessage& message) {
    if (message.Msg == WM_SIZE) {
        TBoardPage::WndProc(message);
        const int m = ScaleByDpi(2);
        const int h = ScaleByDpi(17);
        TreeBtn.SetBounds(Width() - ScaleByDpi(85), 0, ScaleByDpi(40), h);
        ListBtn.SetBounds(Width() - ScaleByDpi(40), 0, ScaleByDpi(35), h);
        // Leaves room for the buttons above and the check box below. With a margin of 2, a row of
        // 17 and a page 200 high, the list runs from 19 to 177 and the box from 179 to 196. The
        // maximum keeps a very small page from giving a negative size.
        list_->SetBounds(m, m + h, std::max(0, Width() - 2 * m), std::max(0, Height() - 4 * m - 2 * h));
        // The screen's device context serves only to measure the caption in the dialog font. The
        // box is then made wider than the text by twice its height, for the check mark and
        // spacing.
        HDC dc = GetDC(0);
        SelectObject(dc, GetDialogFont());
        const AnsiString& caption = DescriptionsBox.Caption();
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, caption.data(), static_cast<int>(caption.size()), size);
        ReleaseDC(0, dc);
        DescriptionsBox.SetBounds(m, list_->Top() + list_->Height() + m, static_cast<int>(size.cx) + 2 * h, h);
        return;
    }
    if (message.Msg == WM_PAINT) {
        PaintMessage(message, [this](HDC dc) { FillRectColor(dc, ClientRect(), GuiColors().PanelFace); });
        return;
    }
    TBoardPage::WndProc(message);
}
