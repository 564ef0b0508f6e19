/*
 * Holds what a page needs while it is laid out and the geometry derived from it. Checkpoints form
 * a stack: saving pushes a snapshot of the box tree, note numbers, pending notes and shapes,
 * restoring returns the page to the newest one, and dropping discards that one. The header and
 * footer boxes push the text area inwards, and shapes are placed against that area. Shapes placed
 * relative to a box are later turned into page coordinates. The anchor mark of selected shapes is
 * worked out from the finished lines and shape rectangles.
 */
#include "document/layout/Page.h"

#include <algorithm>
#include <unordered_set>

#include "document/layout/BoxPool.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Gdi.h"

TPage::TPage(TDoc* doc)
    : TBox(doc, bkPage), PendingFootnotes(AcquireCompoundFragment()), PendingEndnotes(AcquireCompoundFragment()) {}

// The pending-note fragments, like those in the checkpoints, are held by raw pointers and have to
// be given back by hand.
TPage::~TPage() {
    ClearCheckpoints();
    ReleaseCompoundFragment(PendingFootnotes);
    ReleaseCompoundFragment(PendingEndnotes);
}

namespace {

// A box before its children, the children from last to first.
template <class Visit>
void WalkTree(TBox* box, Visit& visit) {
    visit(box);
    for (Integer i = box->Children.Count() - 1; i >= 0; --i) WalkTree(box->Children[i], visit);
}

// The caller owns the copy and must hand it to ReleaseCompoundFragment.
TCompoundFragment* CopyFragment(const TCompoundFragment& source) {
    TCompoundFragment* copy = AcquireCompoundFragment();
    copy->Assign(source);
    return copy;
}

}  // namespace

// Only the number of lines in each box is kept, not the lines, so a restore can undo lines added
// at the end but cannot bring back removed ones.
void TPage::SaveCheckpoint() {
    auto c = std::make_unique<TCheckpoint>();
    auto record = [&c](TBox* box) {
        c->Boxes.push_back(TBoxState{box, box->Lines.Count(), box->Rect.bottom, box->UsedHeight});
    };
    WalkTree(this, record);
    c->NextFootnoteNumber = NextFootnoteNumber;
    c->NextEndnoteNumber = NextEndnoteNumber;
    c->PendingFootnotes = CopyFragment(*PendingFootnotes);
    c->PendingEndnotes = CopyFragment(*PendingEndnotes);
    c->Shapes.assign(Shapes.begin(), Shapes.end());
    checkpoints_.push_back(std::move(c));
}

// The checkpoint stays on the stack, so the page can be laid out and restored from it repeatedly
// until DropCheckpoint is called.
void TPage::RestoreCheckpoint() {
    if (checkpoints_.empty()) return;
    const TCheckpoint& c = *checkpoints_.back();
    NextFootnoteNumber = c.NextFootnoteNumber;
    NextEndnoteNumber = c.NextEndnoteNumber;
    PendingFootnotes->Assign(*c.PendingFootnotes);
    PendingEndnotes->Assign(*c.PendingEndnotes);
    // With bfKeepShapes set, shapes added since the checkpoint survive the restore.
    if (!(Flags & bfKeepShapes)) {
        Shapes.Clear();
        for (TShape* shape : c.Shapes) Shapes.Add(shape);
    }
    std::unordered_set<const TBox*> saved;
    // The tree was recorded parents first, so going backwards trims inner boxes before those that
    // contain them. The box pointers must still be alive, which is why pruning comes afterwards.
    for (auto it = c.Boxes.rbegin(); it != c.Boxes.rend(); ++it) {
        TBox* box = it->Box;
        saved.insert(box);
        while (box->Lines.Count() > it->LineCount) {
            TLine* line = box->Lines.Last();
            // A line may have been placed in another box meanwhile; its link is cleared only if it
            // still points here.
            if (line && line->Box == box) line->Box = nullptr;
            box->Lines.Delete(box->Lines.Count() - 1);
        }
        box->Rect.bottom = it->Bottom;
        box->UsedHeight = it->UsedHeight;
    }
    // Boxes made since the checkpoint go back to the pools.
    auto prune = [&](auto& self, TBox* box) -> void {
        // Backwards, so that deleting a child does not shift those still to be visited.
        for (Integer i = box->Children.Count() - 1; i >= 0; --i) {
            TBox* child = box->Children[i];
            if (saved.count(child)) {
                // A box that existed at the checkpoint stays, but new boxes may have been put
                // inside it.
                self(self, child);
                continue;
            }
            // HeaderBox is let go when the box being released is the header or lies inside it, and
            // must be cleared before the release so that it does not point to a pooled box. The
            // footer is treated alike.
            if (child == HeaderBox || child->HasAncestor(HeaderBox)) HeaderBox = nullptr;
            if (child == FooterBox || child->HasAncestor(FooterBox)) FooterBox = nullptr;
            box->Children.Delete(i);
            ReleaseBox(child);
        }
    };
    prune(prune, this);
}

// Leaves the page as it stands and discards only the newest snapshot.
void TPage::DropCheckpoint() {
    if (checkpoints_.empty()) return;
    ReleaseCompoundFragment(checkpoints_.back()->PendingFootnotes);
    ReleaseCompoundFragment(checkpoints_.back()->PendingEndnotes);
    checkpoints_.pop_back();
}

void TPage::ClearCheckpoints() {
    while (!checkpoints_.empty()) DropCheckpoint();
}

// A tall header pushes the text down: with a margin of 1440 and a header ending at 1800 the result
// is 1800. A low header never reduces the margin.
Integer TPage::GetHeaderBottom() const {
    const Integer margin = Section ? Section->PageParams.TopMargin : 0;
    return HeaderBox ? std::max(margin, HeaderBox->Rect.bottom) : margin;
}

// A distance up from the page's bottom edge, not a coordinate: on a page 15840 high, a footer
// starting at 14000 gives 1840, which beats a margin of 1440.
Integer TPage::GetFooterTop() const {
    const Integer margin = Section ? Section->PageParams.BottomMargin : 0;
    return FooterBox ? std::max(margin, Height() - FooterBox->Rect.top) : margin;
}

// Adds up the offsets of the boxes between a shape and the page, so a cell at 2000 in a table box
// at 1440 moves its shape by 3440. Clearing shape->Box at the end keeps a second call from adding
// them again.
void TPage::ResolveShapeRects() {
    for (TShape* shape : Shapes) {
        if (!shape->Box) continue;
        Integer dx = 0, dy = 0;
        for (const TBox* b = shape->Box; b && b != this; b = b->Parent) {
            dx += b->Rect.left;
            dy += b->Rect.top;
        }
        shape->PageRect.left += dx;
        shape->PageRect.right += dx;
        shape->PageRect.top += dy;
        shape->PageRect.bottom += dy;
        // Where the cell's text box now stands on the page, so that the
        // page rectangle can be turned back into one relative to the cell.
        shape->Frame.BoxOffsetX = dx;
        shape->Frame.BoxOffsetY = dy;
        shape->Box = nullptr;
    }
}

TShapeFrame TPage::ShapeFrameAt(const TBox& textBox, const TPar& par, Integer paragraphTop) const {
    TShapeFrame frame;
    frame.PageWidth = Width();
    frame.PageHeight = Height();
    frame.PageNumber = PageIndex + 1;
    if (Section) {
        const TPageParams& p = Section->PageParams;
        Doc->GetPageMargins(p, PageIndex, frame.MarginLeft, frame.MarginRight);
        frame.SectionMarginTop = p.TopMargin;
        frame.SectionMarginBottom = p.BottomMargin;
    }
    // Unlike the section margins above, these include the room a tall header or footer takes.
    frame.MarginTop = GetHeaderBottom();
    frame.MarginBottom = GetFooterTop();
    frame.TextWidth = textBox.GetTextWidth(&par);
    frame.ParLeftIndent = par.Format[psLeftIndent];
    frame.ParRightIndent = par.Format[psRightIndent];
    const POINT origin = textBox.OriginOnPage();
    frame.BoxOffsetX = origin.x;
    frame.BoxOffsetY = origin.y;
    frame.AnchorBoxOffsetY = textBox.Rect.top;
    frame.BoxLeftIndent = textBox.Insets.left;
    frame.BoxTopIndent = textBox.Insets.top;
    frame.ParagraphTop = paragraphTop;
    frame.InTable = par.Format[psTableLevel] != 0;
    const bool footer = textBox.HasBottomAnchoredAncestor();
    frame.Area = textBox.Area != HeaderFooterArea ? saBody : footer ? saFooter : saHeader;
    return frame;
}

// Empties the header or footer box on this page only if it shows the very object being edited.
void TPage::ClearEditedHeaderFooter() {
    const TField* edited = Doc->EditedHeaderFooter;
    if (!edited) return;
    if (HeaderBox && edited == HeaderObject) HeaderBox->FreeChildren();
    if (FooterBox && edited == FooterObject) FooterBox->FreeChildren();
}

namespace {

constexpr Integer AnchorMarkWidth = 14;
constexpr Integer AnchorMarkHeight = 15;

bool Intersects(const RECT& a, const RECT& b) {
    // Rectangles that merely share an edge do not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pixel width of the list label shown before the line.
Integer LabelWidth(const TLine& line) {
    // The caller must have checked that the line shows a label, since LabelPar and its last line
    // are used unchecked.
    TLine* label = line.Par->LabelPar->Lines->Last();
    return label->GetCharX(label->CharCount) - label->GetCharX(0);
}

}  // namespace

// Works in pixels relative to the page and moves the result by the page's own position at the end.
// When it returns false, AnchorMarkRect keeps its former value.
bool TPage::GetAnchorMarkRect() {
    TDoc& doc = *Doc;
    if (doc.SelectedShapes.Empty()) return false;
    // While a header or footer is edited, only the page it is edited on can show the mark.
    if (doc.EditedHeaderFooter && doc.EditedHeaderFooterPage != PageIndex) return false;
    // Every selected shape on this page, all with one anchoring paragraph
    // (or the one a drag of the window is moving them to).
    const TPar* par = doc.SelectedShapes.First()->AnchorPar;
    for (const TShape* shape : doc.SelectedShapes)
        if ((doc.MovedAnchorPar == nullptr && Shapes.IndexOf(shape) < 0) || shape->AnchorPar != par) return false;
    if (doc.MovedAnchorPar != nullptr) par = doc.MovedAnchorPar;
    if (!par) return false;
    const Integer index = GetFirstLineIndexOfPar(par);
    if (!par->Lines || index < 0 || index >= par->Lines->Count()) return false;
    TLine* line = par->Lines->Get(index);
    if (!line->Box) return false;

    const bool inTable = line->Box->GetTableBox() != nullptr;
    Integer x = line->GetCharX(0);
    if (line->ShowsListLabel()) x -= LabelWidth(*line);
    // 14 * 8 / 3 puts the mark 37 pixels left of the text or its label.
    x -= AnchorMarkWidth * 8 / 3;
    // In a table the mark may stand at most 4 pixels outside the box, so that it stays by its own
    // cell.
    if (inTable) x = std::max(x, -(AnchorMarkWidth / 3));
    POINT p{x, doc.TwipsToPixelsY(line->Top + line->GetSpaceBefore())};
    line->Box->OffsetToPage(p);
    const Integer width = PixelRect.right - PixelRect.left;
    const Integer height = PixelRect.bottom - PixelRect.top;
    if (!inTable) p.x = std::max(AnchorMarkWidth / 3, std::min(p.x, width - AnchorMarkWidth));
    p.y = std::max<Integer>(0, std::min<Integer>(p.y, height - AnchorMarkHeight));
    RECT mark{p.x, p.y, p.x + AnchorMarkWidth, p.y + AnchorMarkHeight};
    // Out of the way of the shapes: to the left of one it would cover.
    for (Integer i = Shapes.Count() - 1; i >= 0; --i) {
        RECT shape;
        Shapes[i]->GetScreenRect(shape);
        if (!Intersects(mark, shape)) continue;
        // This sets left to shape.left - 28, which leaves a gap as wide as the mark: a shape at
        // 100 puts it at 72 to 86. Near the page's edge it stops at 4 and may still overlap the
        // shape.
        mark.left -= mark.left - shape.left + 2 * AnchorMarkWidth;
        mark.left = std::max(mark.left, AnchorMarkWidth / 3);
        mark.right = mark.left + AnchorMarkWidth;
    }
    OffsetRect(mark, PixelRect.left, PixelRect.top);
    doc.AnchorMarkRect = mark;
    return true;
}

// The option counts only in print layout; in other views and in print preview the answer is false
// whatever it says.
bool IsWhiteSpaceHidden(const TDoc& doc) {
    return doc.ViewMode == vmPrintLayout && !doc.PrintPreview && (Options.View.Flags & 0x0008) != 0;
}
