#include "document/layout/Paginator.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/tables/CellBox.h"
#include "document/layout/tables/TableBox.h"
#include "document/layout/BoxPool.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PageMark.h"
#include "document/model/PageParams.h"
#include "document/layout/tables/TableLayout.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "platform/rtl/MulDiv.h"

namespace qrv {

namespace {

// The height of a draft-view page (88 inches).
constexpr Integer DraftPageHeight = 126720;
// Automatic paragraph spacing (the stored value -20) where it applies.
constexpr Integer AutoSpacingValue = -20;
constexpr Integer AutoSpacing = 280;
// Room granted below the last text box of every column.
constexpr Integer ColumnExtraBottom = 48;
// Room above the notes of a column for their separator line.
constexpr Integer NoteSeparatorSpace = 270;
// Note positions: footnotes at the bottom of the page, endnotes at the end
// of the document.
constexpr Integer fpBottomOfPage = 1;
constexpr Integer epEndOfDocument = 3;
// Pages laid out beyond the last one asked for while pages set aside may
// still be met.
constexpr Integer SetAsideSearchPages = 10;
// State flags: no header and footer areas; columns are being balanced.
constexpr Byte sfNoHeaderFooter = 4;
constexpr Byte sfBalancingColumns = 32;

Integer ParEnd(const TPar& par) {
    return par.Codes.Size();
}

Byte LastCode(const TPar& par) {
    return par.Codes.Size() > 0 ? par.Codes.Data()[par.Codes.Size() - 1] : 0;
}

Byte LineLastCode(const TLine& line) {
    if (line.CharCount <= 0) return 0;
    const Integer at = line.FirstChar + line.CharCount - 1;
    return at < line.Par->Codes.Size() ? line.Par->Codes.Data()[at] : 0;
}

Integer LineEnd(const TLine& line) {
    return line.FirstChar + line.CharCount;
}

bool IsEmptyRange(const TDocRange& r) {
    return r.Start.Par > r.End.Par || (r.Start.Par == r.End.Par && r.Start.Offset >= r.End.Offset);
}

bool HasBreakChar(const TPar& par) {
    for (Integer i = 0; i < par.Codes.Size(); ++i) {
        const Byte c = par.Codes.Data()[i];
        if (c == ccPageBreak || c == ccColumnBreak || c == ccSectionBreak) return true;
    }
    return false;
}

bool KeepsWithNext(const TPar& par) {
    return par.Format[psTableLevel] == 0 && par.Format[psKeepWithNext] != 0 && !HasBreakChar(par);
}

bool SameList(const TPar& a, const TPar& b) {
    return a.Format[psList] != 0 && a.Format[psList] == b.Format[psList];
}

// A new child box of parent placed below its last child.
TBox* AppendChild(TBox* parent, Word flags, Byte area) {
    TBox* box = AcquireBox(bkBox, parent);
    box->Flags = flags;
    box->Area = area;
    const Integer top = parent->Children.Count() > 0 ? parent->Children.Last()->Rect.bottom : parent->Insets.top;
    box->Rect = RECT{0, top, parent->Width(), top};
    box->Insets.left = parent->Insets.left;
    box->Insets.right = parent->Insets.right;
    parent->Children.Add(box);
    return box;
}

// The top of the line's paragraph in the box: its first line placed there
// before this one, else where this line goes. A shape anchored on a later
// line of a paragraph stands relative to the paragraph's top, as the
// formats that keep its place mean it.
Integer ParagraphTopInBox(const TBox& box, const TLine& line) {
    const TPar& par = *line.Par;
    if (par.Lines)
        for (const TLine* earlier : *par.Lines) {
            if (earlier == &line) break;
            if (earlier->Box == &box && earlier->Top <= box.UsedHeight) return earlier->Top;
        }
    return box.UsedHeight;
}

// A lone section-break mark shares the line before it: it starts where that
// line's text ends and is at least 150 layout units wide, so that its label
// stands after the text rather than over it.
void AttachMarkLine(TLine& mark, const TLine& previous) {
    if (mark.CharCount <= 0 || mark.Positions.size() <= static_cast<std::size_t>(mark.CharCount)) return;
    const Integer shift = previous.EndX() - mark.Positions[0];
    for (Integer i = 0; i <= mark.CharCount; ++i) mark.Positions[static_cast<std::size_t>(i)] += shift;
    Integer& end = mark.Positions[static_cast<std::size_t>(mark.CharCount)];
    end = std::max<Integer>(end, previous.EndX() + 150);
    mark.ZoomKey = NoZoomKey;
}

}  // namespace

TPaginator::TPaginator(TDoc& doc) : doc_(doc) {
    doc_.GetMainTextRange(mainText_);
    mainText_.End.Offset = ParEnd(*doc_.Par(mainText_.End.Par));
}

bool TPaginator::IsPrintLayout() const {
    return doc_.ViewMode == vmPrintLayout;
}

bool TPaginator::IsParPlaced(Integer index) const {
    const TPar* par = doc_.Par(index);
    if (!par->Lines || par->Lines->Count() == 0) return false;
    const TLine* last = par->Lines->Last();
    return IsLinePlaced(last) && LineEnd(*last) >= ParEnd(*par);
}

bool TPaginator::IsAllPlaced() const {
    return IsParPlaced(mainText_.End.Par) && !NotesPending();
}

bool TPaginator::NotesPending() const {
    if (doc_.Pages.Count() == 0) return false;
    const TPage* last = doc_.Pages.Last();
    return !last->PendingFootnotes->IsEmpty() || !last->PendingEndnotes->IsEmpty();
}

Byte TPaginator::FlowNotes(TBox* column, Byte area) {
    TCompoundFragment& pending = area == stFootnotes ? *page_->PendingFootnotes : *page_->PendingEndnotes;
    if (pending.IsEmpty()) return frComplete;
    TPageMark mark(page_);
    mark.Set();
    TBox* box = column->GetAreaBox(area);
    if (!box) return frNothingPlaced;
    // Room for the separator line above the first note of the area (in
    // the draft views only above the story's first note).
    const bool storyStart = pending.GetItem(0)->Start.Par == doc_.GetStoryFirstPar(area);
    if (box->Children.Empty() && (IsPrintLayout() || storyStart)) {
        Integer granted = 0;
        if (!column->GrowChild(box, NoteSeparatorSpace, false, granted)) {
            mark.RollBack();
            return frNothingPlaced;
        }
        box->Insets.top = NoteSeparatorSpace;
    }
    bool placed = false;
    Byte result = frComplete;
    while (!pending.IsEmpty()) {
        TDocRange range = *pending.GetItem(0);
        const Byte flags = FlowRange(box, range);
        if (flags & frNothingPlaced) {
            result = frBoxFull;
            break;
        }
        placed = true;
        if (IsEmptyRange(range)) {
            // A fragment keeps one (empty) range when nothing is left.
            if (pending.GetCount() > 1) pending.DeleteItem(0);
            else pending.Clear();
        } else {
            *pending.GetItem(0) = range;
            result = frBoxFull;
            break;
        }
    }
    if (!placed) {
        mark.RollBack();
        return frNothingPlaced;
    }
    if (pending.IsEmpty()) return frComplete;
    return result;
}

void TPaginator::CollectSectionEndnotes(const TSection* section) {
    if (doc_.StoryCounts[stEndnotes] == 0) return;
    Integer first = 0;
    Integer last = mainText_.End.Par;
    if (section) {
        // A section that holds its endnotes back gives them to the next
        // one that does not (the document's last always gives them).
        const bool lastSection = section->LastPar >= mainText_.End.Par;
        if (section->PageParams.NoEndnotes && !lastSection) return;
        first = section->FirstPar;
        last = std::min(section->LastPar, mainText_.End.Par);
        while (first > 0) {
            const TSection* before = doc_.GetSectionOfPar(first - 1);
            if (!before || !before->PageParams.NoEndnotes || before->FirstPar >= first) break;
            first = before->FirstPar;
        }
    }
    for (Integer i = first; i <= last; ++i) {
        Integer collapsedFirst, collapsedLast;
        doc_.FindCollapsedRange(i, collapsedFirst, collapsedLast);
        if (collapsedFirst >= 0) {
            i = collapsedLast;
            continue;
        }
        const TPar* par = doc_.Par(i);
        if (!par->Lines) continue;
        for (const TLine* line : *par->Lines)
            if (line->EndnoteMark) line->CollectNoteRanges(nkEndnote, *page_->PendingEndnotes);
    }
}

void TPaginator::ArrangeNoteAreas(TBox* column, const TSection* section) {
    TBox* footnotes = nullptr;
    TBox* endnotes = nullptr;
    for (Integer i = column->Children.Count() - 1; i >= 0; --i) {
        TBox* child = column->Children[i];
        if (child->Area != stFootnotes && child->Area != stEndnotes) continue;
        (child->Area == stFootnotes ? footnotes : endnotes) = child;
        column->Children.Delete(i);
    }
    if (!footnotes && !endnotes) {
        column->StackChildren();
        return;
    }
    const bool atBottom = section && section->Footnotes.Position == fpBottomOfPage;
    TBox* order[2] = {footnotes, endnotes};
    if (atBottom) std::swap(order[0], order[1]);
    for (TBox* box : order)
        if (box) column->Children.Add(box);
    if (!atBottom || !footnotes) {
        column->StackChildren();
        return;
    }
    // Footnotes at the foot of the page: the box above them (the endnotes,
    // which follow the text, or else the text) takes the free room and
    // pushes them down.
    const Integer above = column->Children.IndexOf(footnotes) - 1;
    if (above < 0) {
        column->BottomAlignChildren(false);
        return;
    }
    Integer used = 0;
    for (const TBox* child : column->Children) used += child->Height();
    const Integer free = column->Height() - column->Insets.top - column->Insets.bottom - used;
    if (free > 0) column->Children[above]->Rect.bottom += free;
    column->StackChildren();
}

void TPaginator::Run(Integer fromPage, Integer lastPage, bool keepUnmoved) {
    // A header or footer being edited is laid out as stored: its
    // paragraphs' editing state is set aside and put back afterwards.
    TField* edited = doc_.EditedHeaderFooter;
    std::vector<TParSavedState> saved;
    TDocRange editedRange{};
    if (edited) {
        editedRange = doc_.GetFieldRange(edited);
        const Integer first = std::max<Integer>(0, editedRange.Start.Par);
        const Integer last = std::min(editedRange.End.Par, doc_.ParCount() - 1);
        saved.resize(static_cast<std::size_t>(std::max<Integer>(0, last - first + 1)));
        for (Integer p = first; p <= last; ++p) doc_.Par(p)->SaveState(saved[static_cast<std::size_t>(p - first)]);
        doc_.EditedHeaderFooter = nullptr;
    }
    auto restore = [&] {
        if (!edited) return;
        const Integer first = std::max<Integer>(0, editedRange.Start.Par);
        for (std::size_t i = 0; i < saved.size(); ++i)
            doc_.Par(first + static_cast<Integer>(i))->RestoreState(saved[i]);
        doc_.EditedHeaderFooter = edited;
        doc_.SetFlag(sfFieldIndexStale, true);
        doc_.UpdateFieldIndex();
        edited = nullptr;
    };
    try {
        FlowPages(fromPage, lastPage, keepUnmoved && !edited);
    } catch (...) {
        page_ = nullptr;
        ReleaseSetAside();
        restore();
        throw;
    }
    restore();
}

void TPaginator::FlowPages(Integer fromPage, Integer lastPage, bool keepUnmoved) {
    fromPage = std::clamp(fromPage, 0, doc_.Pages.Count());
    const bool setAside = keepUnmoved && (fromPage < doc_.Pages.Count() || !doc_.AsidePages.Empty()) &&
                          CanKeepUnmovedPages();
    // The pages an earlier run left set aside follow those set aside now.
    asideComplete_ = doc_.AsidePages.Empty() ? doc_.PaginationComplete : doc_.AsidePagesComplete;
    while (doc_.Pages.Count() > fromPage) {
        TPage* last = doc_.Pages.Last();
        doc_.Pages.Delete(doc_.Pages.Count() - 1);
        if (setAside) {
            last->SetAside = true;
            aside_.push_back(last);
        } else {
            ReleaseBox(last);
        }
    }
    std::reverse(aside_.begin(), aside_.end());
    for (TPage* page : doc_.AsidePages) aside_.push_back(page);
    doc_.AsidePages.Clear();
    if (!setAside) ReleaseSetAside();
    doc_.PaginationComplete = false;
    doc_.BackgroundStopped = false;
    Integer idlePages = 0;
    for (;;) {
        if (IsAllPlaced()) {
            doc_.PaginationComplete = true;
            doc_.LayoutOutdated = false;
            break;
        }
        // While pages are set aside the layout goes on a little further:
        // meeting one of them is much cheaper than releasing them all.
        if (doc_.Pages.Count() > lastPage && (aside_.empty() || doc_.Pages.Count() > lastPage + SetAsideSearchPages)) break;
        TPage* page = AcquirePage(&doc_);
        page->PageIndex = doc_.Pages.Count();
        if (page->PageIndex > 0) {
            const TPage* previous = doc_.Pages.Last();
            page->NextFootnoteNumber = previous->NextFootnoteNumber;
            page->NextEndnoteNumber = previous->NextEndnoteNumber;
            page->PendingFootnotes->Assign(*previous->PendingFootnotes);
            page->PendingEndnotes->Assign(*previous->PendingEndnotes);
        }
        doc_.Pages.Add(page);
        page_ = page;
        TResumePoint before;
        FindResumePoint(before);
        using TFragmentCopy = std::unique_ptr<TCompoundFragment, decltype(&ReleaseCompoundFragment)>;
        TFragmentCopy footnotes(AcquireCompoundFragment(), &ReleaseCompoundFragment);
        TFragmentCopy endnotes(AcquireCompoundFragment(), &ReleaseCompoundFragment);
        footnotes->Assign(*page->PendingFootnotes);
        endnotes->Assign(*page->PendingEndnotes);
        LayoutPage();
        TResumePoint after;
        FindResumePoint(after);
        // A page that only placed notes went on as well.
        if (!footnotes->SameAs(*page->PendingFootnotes) || !endnotes->SameAs(*page->PendingEndnotes)) before = {};
        // A page may stay blank once (a section that starts on an even or
        // odd page); a second page in a row that places nothing would be
        // followed by as many more: text that yields no lines (a paragraph
        // without its end mark) ends the pagination, keeping one page.
        idlePages = after.SamePlace(before) ? idlePages + 1 : 0;
        if (idlePages == 2) {
            for (Integer i = 0; i < 2 && doc_.Pages.Count() > 1; ++i) {
                ReleaseBox(doc_.Pages.Last());
                doc_.Pages.Delete(doc_.Pages.Count() - 1);
            }
            doc_.PaginationComplete = true;
            doc_.LayoutOutdated = false;
            break;
        }
        if (!aside_.empty() && KeepUnmovedPages(after)) break;
    }
    page_ = nullptr;
    if (doc_.PaginationComplete) ReleaseSetAside();
    else KeepSetAsideAhead();
}

bool TPaginator::CanKeepUnmovedPages() const {
    if (HasFloatingShapes(stMain)) return false;
    for (Integer i = 0; i < doc_.Sections.Count(); ++i) {
        const TPageParams& p = doc_.Sections[i]->PageParams;
        if (p.LineNumberCountBy > 0 && p.LineNumberRestart != lnRestartEachPage) return false;
    }
    return true;
}

bool TPaginator::PageNumbersFree() const {
    for (Integer i = 0; i < doc_.Sections.Count(); ++i) {
        const TSection* section = doc_.Sections[i];
        if (section->PageParams.MirrorMargins != 0) return false;
        if (section->Format.BreakKind == sbEvenPage || section->Format.BreakKind == sbOddPage) return false;
        for (const TField* object : section->HeaderFooters)
            if (object) return false;
    }
    return true;
}

bool TPaginator::IsIntact(const TPage& page) {
    return !page.Damaged && page.PendingFootnotes->IsEmpty() && page.PendingEndnotes->IsEmpty();
}

void TPaginator::ShiftParIndexes(TBox& box, Integer delta) {
    if (box.Kind == bkTableBox) {
        auto& table = static_cast<TTableBox&>(box);
        table.FirstPar += delta;
        table.HeaderLastPar += delta;
    } else if (box.Kind == bkCellBox) {
        auto& cell = static_cast<TCellBox&>(box);
        cell.CellRange.Start.Par += delta;
        cell.CellRange.End.Par += delta;
        cell.RowRange.Start.Par += delta;
        cell.RowRange.End.Par += delta;
    }
    for (TBox* child : box.Children) ShiftParIndexes(*child, delta);
}

bool TPaginator::KeepUnmovedPages(const TResumePoint& next) {
    // The next page starts after a line outside tables and section breaks,
    // with no notes carried over.
    if (!next.Line || next.BreakSection || next.Line->Par->Format[psTableLevel] != 0) return false;
    if (!page_->PendingFootnotes->IsEmpty() || !page_->PendingEndnotes->IsEmpty()) return false;
    // The first set-aside page that starts there, its first line still in
    // place.
    TPage* met = nullptr;
    while (asideNext_ < aside_.size()) {
        TPage* old = aside_[asideNext_];
        const TLine* first = old->GetFirstLine(AreaSetOf(MainArea));
        if (first && first->Par && first->Box && first->Box->Page == old) {
            const Integer par = first->Par->Index;
            if (par > next.Par || (par == next.Par && first->FirstChar > next.Offset)) return false;
            if (par == next.Par && first->FirstChar == next.Offset) {
                met = old;
                break;
            }
        }
        ++asideNext_;
    }
    if (!met) return false;
    const std::size_t at = asideNext_;
    if (at == 0 || static_cast<Integer>(at) <= asideBroken_) return false;
    // The set-aside page before it ended with the line this page ended
    // with (what the text before it starts from is unchanged: a paragraph
    // removed there would have left its own line last), and in the same
    // state.
    const TPage* before = aside_[at - 1];
    if (before->GetLastLine(AreaSetOf(MainArea)) != next.Line) return false;
    if (!before->PendingFootnotes->IsEmpty() || !before->PendingEndnotes->IsEmpty()) return false;
    if (before->NextFootnoteNumber != page_->NextFootnoteNumber || before->NextEndnoteNumber != page_->NextEndnoteNumber)
        return false;
    const Integer shift = page_->PageIndex + 1 - met->PageIndex;
    if (shift != 0 && !PageNumbersFree()) return false;
    for (std::size_t i = aside_.size(); i-- > at;) {
        if (!IsIntact(*aside_[i])) {
            asideBroken_ = static_cast<Integer>(i);
            return false;
        }
    }
    for (std::size_t i = 0; i < at; ++i) ReleaseBox(aside_[i]);
    // Paragraphs inserted or removed before the kept pages move their
    // paragraph indexes alike (a change among them would have damaged
    // one): by the index the last line's paragraph of the first has now
    // against the one it had when that page was laid out.
    const TLine* last = met->GetLastLine(AreaSetOf(MainArea));
    const Integer delta = last && met->LastMainPar >= 0 ? last->Par->Index - met->LastMainPar : 0;
    for (std::size_t i = at; i < aside_.size(); ++i) {
        TPage* page = aside_[i];
        page->SetAside = false;
        page->PageIndex += shift;
        if (page->LastMainPar >= 0) page->LastMainPar += delta;
        if (delta != 0 && page->HoldsTables) ShiftParIndexes(*page, delta);
        doc_.Pages.Add(page);
    }
    aside_.clear();
    doc_.PaginationComplete = asideComplete_;
    if (asideComplete_) doc_.LayoutOutdated = false;
    return true;
}

void TPaginator::ReleaseSetAside() {
    for (TPage* page : aside_) ReleaseBox(page);
    aside_.clear();
}

void TPaginator::KeepSetAsideAhead() {
    // A page whose text start the layout has passed, or whose first line
    // it placed anew, can no longer be met.
    TResumePoint resume;
    FindResumePoint(resume);
    std::size_t ahead = asideNext_;
    for (; ahead < aside_.size(); ++ahead) {
        const TPage* old = aside_[ahead];
        const TLine* first = old->GetFirstLine(AreaSetOf(MainArea));
        if (!first || !first->Par || !first->Box || first->Box->Page != old) continue;
        const Integer par = first->Par->Index;
        if (par > resume.Par || (par == resume.Par && first->FirstChar >= resume.Offset)) break;
    }
    for (std::size_t i = 0; i < ahead; ++i) ReleaseBox(aside_[i]);
    for (std::size_t i = ahead; i < aside_.size(); ++i) doc_.AsidePages.Add(aside_[i]);
    aside_.clear();
    doc_.AsidePagesComplete = asideComplete_;
    // The window's hovered table must not stay on a page that is not shown.
    if (doc_.HoverTable && doc_.HoverTable->Page && doc_.HoverTable->Page->SetAside) doc_.HoverTable = nullptr;
}

void TPaginator::FindResumePoint(TResumePoint& out) const {
    out = TResumePoint{};
    for (Integer i = doc_.Pages.Count() - 1; i >= 0 && !out.Line; --i) {
        out.Line = doc_.Pages[i]->GetLastLine(AreaSetOf(MainArea));
    }
    if (!out.Line) return;
    out.Box = out.Line->Box;
    const TPar& par = *out.Line->Par;
    out.Par = par.Index;
    out.Offset = LineEnd(*out.Line);
    if (out.Offset < ParEnd(par)) return;
    if (LastCode(par) == ccSectionBreak) out.BreakSection = doc_.GetSectionOfPar(par.Index);
    ++out.Par;
    out.Offset = 0;
    Integer first, last;
    if (out.Par <= mainText_.End.Par) {
        doc_.FindCollapsedRange(out.Par, first, last);
        if (first >= 0) out.Par = last + 1;
    }
}

TDocPosition TPaginator::ContinueAfter(const TResumePoint& resume) const {
    if (!resume.Line) return TDocPosition{0, 0};
    const TPar& par = *resume.Line->Par;
    TDocRange table;
    if (par.Format[psTableLevel] == 0 || !doc_.GetTableRange(par.Index, table)) return TDocPosition{resume.Par, resume.Offset};
    // After the table once every cell and row end is placed, else the table
    // layout continues it from its start.
    for (Integer i = table.Start.Par; i <= table.End.Par; ++i) {
        const Byte code = LastCode(*doc_.Par(i));
        if ((code == ccCellEnd || code == ccRowEnd) && !IsParPlaced(i)) return TDocPosition{table.Start.Par, 0};
    }
    return TDocPosition{table.End.Par + 1, 0};
}

TSection* TPaginator::SectionForResume(const TResumePoint& resume) const {
    if (!resume.Line) return doc_.GetSectionOfPar(0);
    const Integer par = std::min(resume.Par, mainText_.End.Par);
    return doc_.GetSectionOfPar(resume.BreakSection ? par : resume.Line->Par->Index);
}

void TPaginator::LayoutPage() {
    TResumePoint resume;
    FindResumePoint(resume);
    const Integer at = resume.Line ? std::min(resume.Par, mainText_.End.Par) : 0;
    TSection* section = doc_.GetPageGroupSection(resume.Line && !resume.BreakSection ? resume.Line->Par->Index : at);
    page_->Section = section;
    const TPageParams& p = section->PageParams;
    if (IsPrintLayout()) {
        page_->Rect = RECT{0, 0, p.PageWidth, p.PageHeight};
        page_->Insets = RECT{0, p.TopMargin, 0, p.BottomMargin};
        if (!doc_.Flag(sfNoHeaderFooter)) {
            LayoutHeaderFooter(section);
            page_->Shapes.Sort(CompareShapeZOrder);
        }
    } else {
        const TDoc::TViewTextExtent& view = doc_.GetViewTextExtent();
        page_->Rect = RECT{0, 0, 2 * view.LeftIndent + view.WidenedWidth, DraftPageHeight};
        page_->Insets = RECT{};
    }
    limit_ = mainText_.End;
    if (HasFloatingShapes(stMain)) {
        FlowPageAroundShapes();
    } else {
        // A floating shape of a paragraph first read on this page (one in
        // a table cell, whose paragraphs are read as the table is laid
        // out) was not known above: when one is placed, the page is laid
        // out again around it.
        page_->SaveCheckpoint();
        bool shapePlaced = false;
        for (;;) {
            TResumePoint before;
            FindResumePoint(before);
            const Integer result = FlowPageSection();
            shapePlaced = result == 2;
            if (result != 0) break;
            TResumePoint after;
            FindResumePoint(after);
            // A section pass that placed nothing would repeat for ever.
            if (after.SamePlace(before)) break;
        }
        if (shapePlaced) page_->RestoreCheckpoint();
        page_->DropCheckpoint();
        if (shapePlaced) FlowPageAroundShapes();
    }
    SettleCellShapes();
    page_->ResolveShapeRects();
    LayoutTextBoxes();
    // A page holding only its header and footer starts an even-page or
    // odd-page section on the right side: it stays blank.
    const Integer children = page_->Children.Count();
    bool blank = children > 0;
    for (const TBox* child : page_->Children)
        if (child->Area != HeaderFooterArea) blank = false;
    if (blank || children == 0) {
        page_->FreeChildren();
        page_->HeaderBox = page_->FooterBox = nullptr;
        page_->HeaderObject = page_->FooterObject = nullptr;
    }
    const TLine* last = page_->GetLastLine(AreaSetOf(MainArea));
    page_->LastMainPar = last ? last->Par->Index : -1;
}

bool TPaginator::HasFloatingShapes(Integer story) const {
    for (Integer i = 0; i < doc_.Shapes.Count(); ++i) {
        const TShape* shape = doc_.Shapes[i];
        if (shape->Props && shape->Props->WrapType != wtInline && !(shape->Flags & shDeleted) && shape->AnchorPar &&
            doc_.GetStoryOfPar(shape->AnchorPar->Index) == story)
            return true;
    }
    return false;
}

void TPaginator::SettleCellShapes() {
    for (Integer i = page_->Shapes.Count() - 1; i >= 0; --i) {
        TShape* shape = page_->Shapes[i];
        if (!shape->Box) continue;
        // Placed in a cell: its rectangle counts from the text box of its
        // anchor's line, which the last pass over the cell made.
        const TLine* anchor = nullptr;
        if (shape->AnchorPar && shape->AnchorPar->Lines)
            for (const TLine* line : *shape->AnchorPar->Lines)
                if (line->FirstChar <= shape->AnchorOffset) anchor = line;
        if (anchor && anchor->Box && anchor->Box->Page == page_) {
            shape->Box = anchor->Box;
        } else {
            shape->Box = nullptr;
            page_->Shapes.Delete(i);
        }
    }
}

void TPaginator::LayoutTextBoxes() {
    for (TShape* shape : page_->Shapes) {
        const TField* story = shape->TextStoryObject();
        if (story == nullptr || (shape->Flags & shDeleted)) continue;
        Integer first = 0, last = 0;
        if (!doc_.GetHeaderFooterSpan(story, first, last)) continue;
        TDocRange range{TDocPosition{first, 0}, TDocPosition{last, ParEnd(*doc_.Par(last))}};
        const RECT& r = shape->PageRect;
        TBox* area = AcquireBox(bkBox, page_);
        area->Flags = bfArea;
        area->Area = TextBoxArea;
        area->Rect = r;
        const TShapeProps& props = *shape->Props;
        const auto inset = [&props](Integer id) { return std::max<Integer>(0, props.GetProp(id) / EmuPerTwip); };
        area->Insets = RECT{inset(spTextLeft), inset(spTextTop), inset(spTextRight), inset(spTextBottom)};
        area->MaxHeight = std::max<Integer>(0, r.bottom - r.top);
        page_->Children.Add(area);
        FlowRange(area, range);
    }
}

bool TPaginator::IsAnchorOnPage(const TShape* shape) const {
    const TPar* par = shape->AnchorPar;
    if (!par || !par->Lines) return false;
    for (const TLine* line : *par->Lines)
        if (shape->AnchorOffset >= line->FirstChar && shape->AnchorOffset < LineEnd(*line))
            return line->Box && line->Box->Page == page_;
    return false;
}

void TPaginator::FlowPageAroundShapes() {
    page_->ReflowShapes = std::make_unique<TList<TShape>>();
    page_->SaveCheckpoint();
    auto restoreKeepingShapes = [this] {
        page_->Flags |= bfKeepShapes;
        page_->RestoreCheckpoint();
        page_->Flags &= static_cast<Word>(~bfKeepShapes);
    };
    // Every pass places a shape or moves the limit back; a page cannot
    // need more passes than that.
    Integer passes = 4 + 4 * static_cast<Integer>(doc_.Shapes.Count());
    for (;;) {
        TResumePoint before;
        FindResumePoint(before);
        const Integer result = FlowPageSection();
        if (result == 2 && --passes > 0) {
            // Flow again around the shape just placed.
            restoreKeepingShapes();
            continue;
        }
        if (result == 0) {
            TResumePoint after;
            FindResumePoint(after);
            if (!after.SamePlace(before)) continue;
            break;
        }
        TShape* last = page_->Shapes.Empty() ? nullptr : page_->Shapes.Last();
        if (last && last->Layer != HeaderFooterLayer && !IsAnchorOnPage(last) && --passes > 0) {
            // The shape's anchor went to the next page: the page ends
            // before the anchor's line, without the shape.
            const TPar* par = last->AnchorPar;
            Integer offset = 0;
            if (par->Lines)
                for (const TLine* line : *par->Lines)
                    if (line->FirstChar <= last->AnchorOffset) offset = line->FirstChar;
            TDocPosition at{par->Index, offset};
            if (offset == 0 && par->Index > 0) at = TDocPosition{par->Index - 1, ParEnd(*doc_.Par(par->Index - 1))};
            if (CompareDocPositions(at, limit_) < 0) {
                limit_ = at;
                page_->ReflowShapes->Add(last);
                restoreKeepingShapes();
                for (Integer i = page_->Shapes.Count() - 1; i >= 0; --i) {
                    TShape* shape = page_->Shapes[i];
                    if (shape->Layer != HeaderFooterLayer && !IsAnchorOnPage(shape)) page_->Shapes.Delete(i);
                }
                continue;
            }
        }
        break;
    }
    page_->Flags &= static_cast<Word>(~bfKeepShapes);
    page_->DropCheckpoint();
    page_->ReflowShapes.reset();
}

bool TPaginator::CollectExclusions(TBox* textBox, const TPar& par, Integer width, TWrapContext& wrap, Integer& bottom) {
    bottom = 0;
    if (page_->Shapes.Empty() || (textBox->Area != MainArea && textBox->Area != HeaderFooterArea)) return false;
    const bool inTable = par.Format[psTableLevel] != 0;
    TDocRange cell{};
    if (inTable && !doc_.GetCellRange(par.Index, cell)) return false;
    // The box's content origin: on the page, or inside a table on the text
    // box itself (where shapes of its cell are placed).
    Integer x = textBox->Insets.left;
    Integer y = textBox->Insets.top;
    if (!inTable) {
        for (const TBox* b = textBox; b && b->Kind != bkPage; b = b->Parent) {
            x += b->Rect.left;
            y += b->Rect.top;
        }
    }
    for (TShape* shape : page_->Shapes) {
        if (!shape->Props || !shape->AnchorPar) continue;
        const bool anchorInTable = shape->AnchorPar->Format[psTableLevel] != 0;
        if (anchorInTable != inTable) continue;
        if (inTable) {
            const Integer at = shape->AnchorPar->Index;
            if (at < cell.Start.Par || at > cell.End.Par) continue;
            shape->Box = textBox;
        }
        const Integer type = shape->GetEffectiveWrapType();
        if (type == wtInline || type == wtNone) continue;
        // Tight and through wrapping follow the wrap polygon: the bands of
        // the region it covers, each kept clear; the others the rectangle.
        std::vector<RECT> parts;
        if (type == wtTight || type == wtThrough) {
            const Integer count = shape->GetWrapRegion();
            const auto* bands = reinterpret_cast<const RECT*>(ShapeWrapScratch->Data());
            // The region counts in units of 8 twips from the shape's corner.
            constexpr Integer unit = 8;
            const RECT& at = shape->PageRect;
            for (Integer i = 0; i < count; ++i) {
                const RECT& b = bands[i];
                parts.push_back(RECT{at.left + b.left * unit, at.top + b.top * unit, at.left + b.right * unit,
                                     at.top + b.bottom * unit});
            }
        }
        if (parts.empty()) parts.push_back(shape->PageRect);
        for (RECT r : parts) {
            r.left -= x;
            r.right -= x;
            r.top -= y;
            r.bottom -= y;
            shape->GetWrapExclusionRect(r, width);
            if (inTable) bottom = std::max<Integer>(bottom, r.bottom + y);
            if (r.right <= 0 || r.left >= width || r.bottom <= textBox->UsedHeight) continue;
            wrap.Exclusions.push_back(r);
        }
    }
    return !wrap.Exclusions.empty();
}

bool TPaginator::PlaceAnchoredShapes(TBox* textBox, const TLine& line) {
    TPar& par = *line.Par;
    if (!par.AnchoredObjects || (textBox->Area != MainArea && textBox->Area != HeaderFooterArea)) return false;
    // In a cell a shape is placed relative to the cell's text box (page
    // coordinates follow once the page is laid out); in a footer it may
    // stand below the page's bottom margin.
    const bool inTable = par.Format[psTableLevel] != 0;
    const bool footer = textBox->HasBottomAnchoredAncestor();
    bool placed = false;
    for (TShape* shape : *par.AnchoredObjects) {
        if (!shape->Props || shape->Props->WrapType == wtInline || (shape->Flags & shDeleted)) continue;
        if (shape->AnchorOffset < line.FirstChar || shape->AnchorOffset >= LineEnd(line)) continue;
        if (page_->Shapes.IndexOf(shape) >= 0) continue;
        if (page_->ReflowShapes && page_->ReflowShapes->IndexOf(shape) >= 0) continue;
        const TShapeFrame frame = page_->ShapeFrameAt(*textBox, par, ParagraphTopInBox(*textBox, line));
        RECT relative = shape->Props->PositionRect;
        if (relative.left == UndefinedAttr) {
            Integer scaleX = 100, scaleY = 100;
            shape->GetScalePercent(scaleX, scaleY);
            relative = RECT{0, 0, MulDiv(shape->Props->Width, scaleX, 100), MulDiv(shape->Props->Height, scaleY, 100)};
        }
        RECT rect{};
        shape->RelativeToPageRect(frame, relative, rect, *shape->Props);
        const Integer w = rect.right - rect.left;
        const Integer h = rect.bottom - rect.top;
        // The draft views have no page to spread shapes over: a shape goes
        // down below every shape of its cell (or of the text outside
        // tables) that it would cover.
        if (!IsPrintLayout()) {
            const TBox* scope = inTable ? textBox : nullptr;
            for (bool moved = true; moved;) {
                moved = false;
                for (const TShape* other : page_->Shapes) {
                    const RECT& o = other->PageRect;
                    const bool covers = rect.left < o.right && o.left < rect.right && rect.top < o.bottom && o.top < rect.bottom;
                    if (other == shape || other->Box != scope || !covers) continue;
                    rect.top = other->PageRect.bottom;
                    rect.bottom = rect.top + h;
                    moved = true;
                }
            }
        }
        // Kept within the page, or within its cell's width.
        const Integer containerWidth = inTable ? textBox->Width() : frame.PageWidth;
        rect.left = std::clamp<Integer>(rect.left, 0, std::max<Integer>(0, containerWidth - w));
        if (!inTable && !footer) rect.top = std::clamp<Integer>(rect.top, 0, std::max<Integer>(0, frame.PageHeight - h));
        rect.right = rect.left + w;
        rect.bottom = rect.top + h;
        shape->PageRect = rect;
        shape->Frame = frame;
        shape->Box = inTable ? textBox : nullptr;
        // A shape of a header or footer stacks with theirs, whichever
        // reader made it.
        if (textBox->Area == HeaderFooterArea) shape->Layer = HeaderFooterLayer;
        page_->Shapes.Add(shape);
        // The marks given back on the way out of the flow keep it, up to
        // the page's own new pass.
        page_->Flags |= bfKeepShapes;
        placed = true;
    }
    return placed;
}

void TPaginator::LayoutHeaderFooter(TSection* section) {
    const TPageParams& p = section->PageParams;
    const TPar* firstPar = doc_.Par(section->FirstPar);
    const bool started = firstPar->Lines && firstPar->Lines->Count() > 0 && IsLinePlaced(firstPar->Lines->First());
    const bool first = p.DifferentFirstPage != 0 && !started;
    int header = hfOddHeader;
    int footer = hfOddFooter;
    if (first) {
        header = hfFirstHeader;
        footer = hfFirstFooter;
    } else if (p.DifferentOddEven) {
        header = (page_->PageIndex + 1) % 2 == 1 ? hfOddHeader : hfEvenHeader;
        footer = header + 2;
    }
    page_->HeaderSlot = header;
    page_->FooterSlot = footer;
    LayoutHeaderFooterArea(section, header, false);
    LayoutHeaderFooterArea(section, footer, true);
}

void TPaginator::LayoutHeaderFooterArea(TSection* section, int slot, bool footer) {
    // An empty slot takes the object of the sections before.
    TSection* s = section;
    while (s && !s->HeaderFooters[slot]) {
        if (s->FirstPar <= 0) {
            s = nullptr;
            break;
        }
        s = doc_.GetPageGroupSection(s->FirstPar - 1);
    }
    if (!s) return;
    TField* object = s->HeaderFooters[slot];
    const TPageParams& p = section->PageParams;
    Integer left = 0, right = 0;
    doc_.GetPageMargins(p, page_->PageIndex, left, right);
    TBox* area = AcquireBox(bkBox, page_);
    area->Flags = bfArea | (footer ? bfBottomAnchored : 0);
    area->Area = HeaderFooterArea;
    area->Insets.left = left;
    area->Insets.right = right;
    area->MaxHeight = (p.PageHeight - p.HeaderDistance - p.FooterDistance) / 3;
    page_->Children.Add(area);
    FillHeaderFooterArea(area, object, p, footer);
}

void TPaginator::FillHeaderFooterArea(TBox* area, TField* object, const TPageParams& p, bool footer) {
    const Integer top = footer ? p.PageHeight - p.BottomMargin : p.HeaderDistance;
    area->Rect = RECT{0, top, p.PageWidth, top};
    // The object's place comes from the field index, which an edit that
    // moved markers (a paste with notes undone) leaves to be rebuilt.
    TDocRange range = doc_.GetFieldRange(object);
    range.Start.Offset = 0;
    range.End.Offset = ParEnd(*doc_.Par(range.End.Par));
    // The story is shared by the pages: its page fields show this page.
    doc_.UpdateHeaderFooterFieldsForPage(page_->PageIndex, range);
    range = doc_.GetFieldRange(object);
    range.Start.Offset = 0;
    range.End.Offset = ParEnd(*doc_.Par(range.End.Par));
    FlowHeaderFooterStory(area, range);
    if (!footer) {
        area->Rect.bottom = std::max<Integer>(area->Rect.bottom, p.TopMargin);
        area->StackChildren();
        page_->HeaderObject = object;
        page_->HeaderBox = area;
        page_->Insets.top = p.HeaderDistance;
        return;
    }
    area->Rect.bottom = std::max<Integer>(area->Rect.bottom, p.PageHeight - p.FooterDistance);
    area->BottomAlignChildren(true);
    const Integer below = area->Rect.bottom - (p.PageHeight - p.FooterDistance);
    if (below > 0) {
        area->Rect.top -= below;
        area->Rect.bottom -= below;
        area->MoveAnchoredShapes(-below);
    }
    page_->FooterObject = object;
    page_->FooterBox = area;
    page_->Insets.bottom = p.FooterDistance;
}

void TPaginator::FlowHeaderFooterStory(TBox* area, const TDocRange& range) {
    if (!HasFloatingShapes(stHeadersFooters)) {
        TDocRange rest = range;
        FlowRange(area, rest);
        return;
    }
    // The story's text wraps around its own shapes only.
    TList<TShape> aside;
    for (TShape* shape : page_->Shapes) aside.Add(shape);
    page_->Shapes.Clear();
    page_->SaveCheckpoint();
    // Every pass places a shape of the story.
    Integer passes = 2 + doc_.Shapes.Count();
    for (;;) {
        TDocRange rest = range;
        const Byte flags = FlowRange(area, rest);
        if (!(flags & frShapePlaced) || --passes <= 0) break;
        page_->Flags |= bfKeepShapes;
        page_->RestoreCheckpoint();
        page_->Flags &= static_cast<Word>(~bfKeepShapes);
    }
    page_->Flags &= static_cast<Word>(~bfKeepShapes);
    page_->DropCheckpoint();
    // The page's shapes keep their order; those placed now join them.
    for (TShape* shape : page_->Shapes)
        if (aside.IndexOf(shape) < 0) aside.Add(shape);
    page_->Shapes.Clear();
    for (TShape* shape : aside) page_->Shapes.Add(shape);
}

void TPaginator::ReflowHeaderFooterArea(TPage& page, TBox& area) {
    const bool footer = &area == page.FooterBox;
    TField* object = footer ? page.FooterObject : page.HeaderObject;
    if (!object || (&area != page.HeaderBox && !footer) || !page.Section) return;
    page_ = &page;
    area.FreeChildren();
    area.Lines.Clear();
    area.UsedHeight = 0;
    FillHeaderFooterArea(&area, object, page.Section->PageParams, footer);
    SettleCellShapes();
    page.ResolveShapeRects();
    area.UpdatePixelRects();
    page_ = nullptr;
}

// Column balancing on a page with shapes: the same search for the
// smallest height at which the section still ends on this page, with the
// shapes the section's text places laid out anew in every trial. Shapes
// anchored in the text still to come whose position follows their column,
// character, paragraph or line are taken off the page, so that each trial
// places them where its columns put their anchors; a trial that places a
// shape flows again at the same height around it. The section is then
// flowed at the height found, its shapes placed as in the trials.
Integer TPaginator::BalanceColumnsAroundShapes(Integer h) {
    auto restoreKeepingShapes = [this] {
        page_->Flags |= bfKeepShapes;
        page_->RestoreCheckpoint();
        page_->Flags &= static_cast<Word>(~bfKeepShapes);
    };
    struct TPlace {
        TShape* Shape;
        RECT Rect;
        TShapeFrame Frame;
    };
    std::vector<TPlace> saved;
    for (TShape* shape : page_->Shapes) saved.push_back({shape, shape->PageRect, shape->Frame});
    restoreKeepingShapes();
    TResumePoint resume;
    FindResumePoint(resume);
    const Integer lastPar = lastSection_->LastPar;
    auto followsText = [](const TShape* shape) {
        const Integer h = shape->Props->GetProp(spPosRelH), v = shape->Props->GetProp(spPosRelV);
        return h == 2 || h == 3 || v == 2 || v == 3;
    };
    std::vector<TShape*> kept;
    for (TShape* shape : page_->Shapes) {
        const Integer anchor = shape->AnchorPar ? shape->AnchorPar->Index : -1;
        if (shape->Layer != HeaderFooterLayer && anchor >= resume.Par && anchor <= lastPar && followsText(shape)) continue;
        kept.push_back(shape);
    }
    auto startTrial = [&] {
        restoreKeepingShapes();
        page_->Shapes.Clear();
        for (TShape* shape : kept) page_->Shapes.Add(shape);
    };
    // Each repeat places one more shape; a trial cannot need more.
    const Integer repeats = 1 + static_cast<Integer>(saved.size());
    balancing_ = true;
    doc_.SetFlag(sfBalancingColumns, true);
    Integer low = 1;
    while (h > low) {
        const Integer mid = (low + h) / 2;
        if (mid < 1 || mid == h) break;
        startTrial();
        Integer trial = FlowSection(mid);
        for (Integer i = 0; trial == 2 && i < repeats; ++i) {
            restoreKeepingShapes();
            trial = FlowSection(mid);
        }
        if (trial == 0) h = mid;
        else low = mid + 1;
    }
    balancing_ = false;
    doc_.SetFlag(sfBalancingColumns, false);
    // The shapes that stayed on the page keep their rectangles; those taken
    // off are placed by the last flow, beside their anchors in the balanced
    // columns.
    for (const TPlace& place : saved) {
        if (std::find(kept.begin(), kept.end(), place.Shape) == kept.end()) continue;
        place.Shape->PageRect = place.Rect;
        place.Shape->Frame = place.Frame;
    }
    startTrial();
    Integer result = FlowSection(h);
    for (Integer i = 0; result == 2 && i < repeats; ++i) {
        restoreKeepingShapes();
        result = FlowSection(h);
    }
    return result;
}

Integer TPaginator::FlowPageSection() {
    page_->SaveCheckpoint();
    Integer result = FlowSection(UnlimitedHeight);
    if (result == 2) {
        // The caller flows the page again around the shape.
        page_->DropCheckpoint();
        return result;
    }
    auto sectionBox = [this]() -> TBox* {
        for (Integer i = page_->Children.Count() - 1; i >= 0; --i)
            if (page_->Children[i]->Flags & bfSection) return page_->Children[i];
        return nullptr;
    };
    TBox* box = sectionBox();
    if (result == 0 && box && lastSection_ && lastSection_->Format.ColumnCount > 1 && IsPrintLayout()) {
        // Balancing: the smallest height at which the section still ends
        // on this page.
        Integer h = box->Height();
        if (page_->Shapes.Empty()) {
            page_->RestoreCheckpoint();
            balancing_ = true;
            doc_.SetFlag(sfBalancingColumns, true);
            Integer low = 1;
            while (h > low) {
                const Integer mid = (low + h) / 2;
                if (mid < 1 || mid == h) break;
                const Integer trial = FlowSection(mid);
                page_->RestoreCheckpoint();
                if (trial == 0) h = mid;
                else low = mid + 1;
            }
            balancing_ = false;
            doc_.SetFlag(sfBalancingColumns, false);
            result = FlowSection(h);
        } else {
            result = BalanceColumnsAroundShapes(h);
        }
        box = sectionBox();
    }
    if (box && box->IsEmpty()) {
        page_->RestoreCheckpoint();
        box = nullptr;
    } else if (box) {
        Integer granted = 0;
        // Hidden white space shows the page down to its text only.
        if (result != 0 && IsPrintLayout() && !IsWhiteSpaceHidden(doc_)) {
            const Integer room = page_->Height() - page_->Insets.top - page_->Insets.bottom;
            Integer used = 0;
            for (const TBox* c : page_->Children) used += c->Height();
            if (room > used) page_->GrowChild(box, room - used, true, granted);
        }
        box->MaxHeight = box->Height();
        for (TBox* column : box->Children) {
            if (column->Height() < box->Height())
                box->GrowChild(column, box->Height() - column->Height(), true, granted);
            if (IsPrintLayout()) ArrangeNoteAreas(column, lastSection_);
            else column->StackChildren();
            for (TBox* child : column->Children) child->StackChildren();
        }
        box->MaxHeight = UnlimitedHeight;
        const TSection* section = box->GetSection();
        if (section && box->Children.Count() > 1 && section->Format.LineBetween) {
            box->ColumnLineBottom = 0;
            for (const TBox* column : box->Children) {
                if (column->Children.Count() == 0) continue;
                box->ColumnLineBottom =
                    std::max<Integer>(box->ColumnLineBottom, column->Children.Last()->Rect.bottom - column->ExtraBottom);
            }
        }
    }
    page_->DropCheckpoint();
    return result;
}

Integer TPaginator::FlowSection(Integer maxHeight) {
    TBox* section = AcquireBox(bkBox, page_);
    section->Flags = bfSection;
    Integer top = page_->Insets.top;
    Integer insertAt = page_->Children.Count();
    for (Integer i = 0; i < page_->Children.Count(); ++i) {
        TBox* child = page_->Children[i];
        if (child == page_->FooterBox) {
            insertAt = i;
            break;
        }
        top = child->Rect.bottom;
    }
    section->Rect = RECT{0, top, page_->Width(), top};
    section->MaxHeight = maxHeight;
    section->ColumnLineBottom = 0;
    page_->Children.Insert(insertAt, section);

    TResumePoint resume;
    FindResumePoint(resume);
    TSection* sec = SectionForResume(resume);
    lastSection_ = sec;
    // Note numbers go on from the page before, or start again.
    auto startOf = [](const TNoteSettings& notes) { return std::max<Integer>(1, notes.StartNumber); };
    if (!resume.Line) {
        page_->NextFootnoteNumber = startOf(sec->Footnotes);
        page_->NextEndnoteNumber = startOf(sec->Endnotes);
    } else if (IsPrintLayout()) {
        const bool newSection = resume.BreakSection != nullptr;
        if ((sec->Footnotes.Restart == nrEachSection && newSection) ||
            (sec->Footnotes.Restart == nrEachPage && resume.Box->Page != page_))
            page_->NextFootnoteNumber = startOf(sec->Footnotes);
        if (sec->Endnotes.Restart == nrEachSection && newSection) page_->NextEndnoteNumber = startOf(sec->Endnotes);
    }
    const TPageParams& p = page_->Section->PageParams;
    const Integer columns = IsPrintLayout() ? std::max<Integer>(1, sec->Format.ColumnCount) : 1;
    Integer left = 0, right = 0;
    doc_.GetPageMargins(p, page_->PageIndex, left, right);

    bool pageOrSectionBreak = false;
    bool endedBySectionBreak = false;
    Integer previousRight = 0;
    Integer previousGap = 0;
    for (Integer i = 0; i < columns && !pageOrSectionBreak; ++i) {
        if (i > 0) FindResumePoint(resume);
        TBox* column = AcquireBox(bkBox, section);
        column->Flags = bfColumn;
        column->ColumnIndex = columns == 1 ? -1 : i;
        if (columns == 1) {
            column->Rect = RECT{0, 0, section->Width(), 0};
            const Integer indent = IsPrintLayout() ? 0 : doc_.GetViewTextExtent().LeftIndent;
            column->Insets.left = IsPrintLayout() ? left : indent;
            column->Insets.right = IsPrintLayout() ? right : indent;
        } else {
            TColumnRecord rec;
            GetColumnExtent(sec->Format, p, i, rec);
            const Integer gap = rec.SpaceAfter;
            if (i == 0) {
                column->Rect = RECT{0, 0, left + rec.Width + gap / 2, 0};
                column->Insets.left = left;
                column->Insets.right = gap / 2;
            } else {
                const bool last = i == columns - 1;
                const Integer width = previousGap / 2 + rec.Width + (last ? right : gap / 2);
                column->Rect = RECT{previousRight, 0, previousRight + width, 0};
                column->Insets.left = previousGap / 2;
                column->Insets.right = last ? right : gap / 2;
            }
            previousRight = column->Rect.right;
            previousGap = gap;
        }
        section->Children.Add(column);

        // A section starting on an even (odd) page leaves an odd (even)
        // page blank.
        if (IsPrintLayout() && resume.BreakSection && !NotesPending()) {
            const Integer kind = resume.BreakSection->Format.BreakKind;
            const bool evenIndex = page_->PageIndex % 2 == 0;
            if (i == 0 && section->IsEmpty() && page_->GetLastLine(AreaSetOf(MainArea)) == nullptr &&
                ((kind == sbEvenPage && evenIndex) || (kind == sbOddPage && !evenIndex)))
                break;
        }
        // Notes left from the page before come first.
        const bool mainDone = IsParPlaced(mainText_.End.Par);
        TBox* area = column->GetAreaBox(MainArea);
        if (IsPrintLayout()) {
            FlowNotes(column, stFootnotes);
            if (page_->PendingFootnotes->IsEmpty() && (resume.BreakSection || mainDone))
                FlowNotes(column, stEndnotes);
        }
        if (mainDone || (resume.BreakSection && NotesPending())) {
            if (NotesPending()) continue;
            break;
        }
        TDocRange range;
        range.Start = ContinueAfter(resume);
        range.End = limit_;
        page_->SaveCheckpoint();
        const Byte flags = FlowRange(area, range);
        if (flags & frShapePlaced) {
            page_->DropCheckpoint();
            return 2;
        }
        if (flags & frNothingPlaced) page_->RestoreCheckpoint();
        page_->DropCheckpoint();
        if (flags & (frPageBreak | frSectionBreak)) pageOrSectionBreak = true;
        if (flags & frSectionBreak) endedBySectionBreak = true;
        if (IsPrintLayout() && (flags & frSectionBreak) && sec->Endnotes.Position != epEndOfDocument) {
            CollectSectionEndnotes(doc_.GetSectionOfPar(std::max<Integer>(0, range.Start.Par - 1)));
            FlowNotes(column, stEndnotes);
        }
        if ((flags & frComplete) && limit_.Par == mainText_.End.Par && IsParPlaced(mainText_.End.Par)) {
            if (!IsPrintLayout()) {
                // The draft views show all notes after the text.
                const Integer footFirst = doc_.GetStoryFirstPar(stFootnotes);
                const Integer endFirst = doc_.GetStoryFirstPar(stEndnotes);
                if (doc_.StoryCounts[stFootnotes] > 0)
                    page_->PendingFootnotes->SetSingleRange(footFirst, 0, doc_.GetStoryLastPar(stFootnotes),
                                                            ParEnd(*doc_.Par(doc_.GetStoryLastPar(stFootnotes))));
                if (doc_.StoryCounts[stEndnotes] > 0)
                    page_->PendingEndnotes->SetSingleRange(endFirst, 0, doc_.GetStoryLastPar(stEndnotes),
                                                           ParEnd(*doc_.Par(doc_.GetStoryLastPar(stEndnotes))));
                FlowNotes(column, stFootnotes);
                if (page_->PendingFootnotes->IsEmpty()) FlowNotes(column, stEndnotes);
            } else {
                CollectSectionEndnotes(sec->Endnotes.Position == epEndOfDocument
                                           ? nullptr
                                           : doc_.GetSectionOfPar(mainText_.End.Par));
                if (page_->PendingFootnotes->IsEmpty()) FlowNotes(column, stEndnotes);
            }
        }
        if (flags & frNothingPlaced) break;
        if (pageOrSectionBreak && !NotesPending()) break;
        if ((flags & frComplete) && !(flags & frAnyBreak) && !NotesPending()) break;
    }

    // Room below the last text box of every column.
    for (TBox* column : section->Children) {
        TBox* area = nullptr;
        for (TBox* child : column->Children)
            if (child->Flags & bfArea) area = child;
        if (!area || area->Children.Count() == 0) continue;
        Integer granted = 0;
        area->GrowChild(area->Children.Last(), ColumnExtraBottom, true, granted);
        column->ExtraBottom = granted;
    }

    // The section ended here with a continuous break: the next one may
    // follow on the same page, unless footnotes of this section stand at
    // the page's foot (the next section's would mix with them).
    if (endedBySectionBreak && sec->Format.BreakKind == sbContinuous && !section->IsEmpty() && !NotesPending() &&
        !HoldsBottomFootnotes(*section)) {
        const TLine* last = section->GetLastLine(AreaSetOf(MainArea));
        if (last && !last->EndsWithPageBreak() && sec->LastPar < limit_.Par) return 0;
    }
    return 1;
}

Integer TPaginator::EffectiveSpaceBefore(const TPar& par, const TBox& box) const {
    const Integer value = par.Format[psSpaceBefore];
    if (value == 0) return 0;
    const Integer story = doc_.GetStoryOfPar(par.Index);
    const bool firstOfStory = par.Index == doc_.GetStoryFirstPar(story);
    const TPar* previous = firstOfStory ? nullptr : doc_.Par(par.Index - 1);
    const TLine* boxLast = LastPlacedLine(box.Lines);
    Integer space = value;
    if (previous && par.Format[psContextualSpacing] != 0 && previous->Format[psStyle] == par.Format[psStyle]) {
        space = 0;
    } else if (value == AutoSpacingValue) {
        space = (!boxLast || (previous && SameList(*previous, par))) ? 0 : AutoSpacing;
    }
    if (!IsPrintLayout()) {
        if (previous) space = std::max<Integer>(0, space - previous->SpaceAfter);
        return space;
    }
    if (boxLast) return std::max<Integer>(0, space - boxLast->Par->SpaceAfter);
    // At the top of a column after a soft page end the space is dropped.
    if (box.IsAtColumnTop() && story == stMain && par.Format[psTableLevel] == 0 && previous &&
        par.Format[psPageBreakBefore] == 0) {
        const TLine* previousLast = previous->Lines && previous->Lines->Count() ? previous->Lines->Last() : nullptr;
        if (!previousLast || !previousLast->EndsWithPageBreak()) return 0;
    }
    return space;
}

Integer TPaginator::EffectiveSpaceAfter(const TPar& par) const {
    const Integer value = par.Format[psSpaceAfter];
    if (value == 0) return 0;
    const Integer story = doc_.GetStoryOfPar(par.Index);
    const bool lastOfStory = par.Index == doc_.GetStoryLastPar(story);
    const TPar* next = lastOfStory ? nullptr : doc_.Par(par.Index + 1);
    if (next && par.Format[psContextualSpacing] != 0 && next->Format[psStyle] == par.Format[psStyle]) return 0;
    if (value == AutoSpacingValue) return (!next || SameList(par, *next)) ? 0 : AutoSpacing;
    return value;
}

void TPaginator::PrepareLines(TPar& par, const TBox& box, Integer width) {
    const Integer before = EffectiveSpaceBefore(par, box);
    const Integer after = EffectiveSpaceAfter(par);
    bool rebreak = par.SpaceBefore != before || par.SpaceAfter != after || !(par.Flags & pfLinesValid) ||
                   !par.Lines || par.Lines->Count() == 0;
    if (!rebreak) {
        for (const TLine* line : *par.Lines)
            if (line->Width != width) rebreak = true;
    }
    if (!rebreak) return;
    par.SpaceBefore = before;
    par.SpaceAfter = after;
    par.NormalizeContent();
    par.BreakLines(0, width, nullptr);
    par.Flags |= pfLinesValid;
    if (par.LabelPar) par.LabelPar->Index = par.Index;
}

void TPaginator::NumberLine(TLine& line, bool markOnly) {
    line.LineNumber = 0;
    TPar& par = *line.Par;
    TSection* section = doc_.GetSectionOfPar(par.Index);
    const TPageParams& p = section->PageParams;
    if (p.LineNumberCountBy <= 0 || par.Format[psNoLineNumbers] != 0 || markOnly) return;
    // A later segment of a band beside shapes shares its row's number.
    if ((line.Flags & lfSegment) && !(line.Flags & lfFirstSegment)) return;
    if (par.Codes.Size() == 1 && LastCode(par) == ccSectionBreak) return;
    // The earlier numbered line: the previous row of the paragraph, or the
    // last line of the nearest earlier numbered paragraph.
    const TLine* earlier = nullptr;
    if (line.LineIndex > 0) {
        earlier = par.Lines->Get(line.LineIndex - 1)->GetRowFirst();
    } else {
        for (Integer i = par.Index - 1; i >= 0 && !earlier; --i) {
            const TPar* previous = doc_.Par(i);
            Integer first, last;
            doc_.FindCollapsedRange(i, first, last);
            if (previous->Format[psTableLevel] != 0 || first >= 0 || !previous->Lines || previous->Lines->Count() == 0)
                continue;
            const TLine* candidate = previous->Lines->Last();
            if (IsLinePlaced(candidate) && candidate->LineNumber > 0) earlier = candidate;
        }
    }
    bool restart = !earlier || earlier->LineNumber <= 0;
    if (!restart && p.LineNumberRestart == lnRestartEachPage) restart = earlier->Box->Page != page_;
    if (!restart && p.LineNumberRestart == lnRestartEachSection)
        restart = doc_.GetSectionOfPar(earlier->Par->Index) != section;
    line.LineNumber = restart ? p.LineNumberStart : earlier->LineNumber + 1;
}

bool TPaginator::PageHasMainText() const {
    return page_->GetFirstLine(AreaSetOf(MainArea)) != nullptr;
}

bool TPaginator::IsLastContentOfPage(const TBox* textBox) const {
    const TBox* area = textBox->Parent;
    if (!area || area->Children.Last() != textBox) return false;
    const TBox* column = area->Parent;
    if (!column || column->Children.Last() != area) return false;
    const TBox* section = column->Parent;
    if (!section || section->Children.Last() != column) return false;
    for (Integer i = page_->Children.Count() - 1; i >= 0; --i) {
        const TBox* child = page_->Children[i];
        if (child == page_->FooterBox) continue;
        return child == section;
    }
    return false;
}

Byte TPaginator::FlowRange(TBox* container, TDocRange& range) {
    Byte result = 0;
    const bool bodyArea = container->Area <= 2;
    TPageMark chain(page_);
    Integer chainLast = -1;
    bool chainAtTop = false;
    while (!IsEmptyRange(range)) {
        TPar& par = *doc_.Par(range.Start.Par);
        if (par.Format[psTableLevel] != 0 && !(container->Flags & bfCell)) {
            TTableLayout table(*this, doc_, page_);
            Byte flags = 0;
            if (table.Flow(container, range, flags)) {
                result |= flags & frShapePlaced;
                if (flags & frNothingPlaced) {
                    // The table moves on, with the keep chain before it
                    // unless that started at the column top.
                    if (chainAtTop) chain.Drop();
                    else chain.RollBack();
                    if (!(result & frBoxFull)) result |= frNothingPlaced;
                    return result;
                }
                // Part of the table is placed: the chain before it holds.
                chain.Drop();
                if (flags & frBoxFull) return static_cast<Byte>(result | frBoxFull);
                if (IsEmptyRange(range)) return static_cast<Byte>((result & ~frBoxFull) | frComplete);
                result |= frBoxFull;
                continue;
            }
        }
        // A run of paragraphs kept with their next ones moves as a whole.
        if (range.Start.Offset == 0 && bodyArea && !chain.IsSet() && KeepsWithNext(par)) {
            // chainLast: the first paragraph after the chain.
            chainLast = par.Index;
            while (chainLast < range.End.Par && KeepsWithNext(*doc_.Par(chainLast))) ++chainLast;
            chainAtTop = container->IsAtColumnTop();
            chain.Set();
        }
        TPageMark textBoxMark(page_);
        TBox* textBox = container->Children.Count() > 0 ? container->Children.Last() : nullptr;
        if (!textBox || !(textBox->Flags & bfText)) {
            textBoxMark.Set();
            textBox = AppendChild(container, bfText, container->Area);
        }
        // The paragraph's part of the range.
        TDocRange part{range.Start, range.Start};
        part.End.Offset = range.End.Par == par.Index ? range.End.Offset : ParEnd(par);
        const Byte flags = FlowLines(textBox, part);
        range.Start = part.Start;
        result |= flags & (frAnyBreak | frShapePlaced);
        if (flags & frNothingPlaced) {
            textBoxMark.RollBack();
            if (chainAtTop || (flags & frPageBreak)) chain.Drop();
            else chain.RollBack();
            if (flags & frShapePlaced) result &= static_cast<Byte>(~frBoxFull);
            if (!(result & frBoxFull)) result |= frNothingPlaced;
            return result;
        }
        textBoxMark.Drop();
        if (range.Start.Par < doc_.ParCount() && range.Start.Offset >= ParEnd(*doc_.Par(range.Start.Par))) {
            ++range.Start.Par;
            range.Start.Offset = 0;
        }
        // The chain holds until the paragraph after it has its first line.
        if (chain.IsSet() && (range.Start.Par > chainLast || (range.Start.Par == chainLast && range.Start.Offset > 0)))
            chain.Drop();
        if (flags & frBoxFull) {
            // The paragraph did not fit: a keep chain that did not start at
            // the column top goes to the next column with it.
            result |= frBoxFull;
            if (chainAtTop) chain.Drop();
            else chain.RollBack();
            return result;
        }
        if (result & frAnyBreak) return result;
        if (IsEmptyRange(range)) return static_cast<Byte>((result & ~frBoxFull) | frComplete);
        // Something is placed: a later paragraph that does not fit leaves
        // the range unfinished rather than unmoved.
        result |= frBoxFull;
        // A collapsed heading hides the paragraphs under it.
        if (container->Area == MainArea && range.Start.Offset == 0) {
            Integer first, last;
            doc_.FindCollapsedRange(range.Start.Par, first, last);
            if (first >= 0) {
                range.Start.Par = last + 1;
                if (IsEmptyRange(range)) return static_cast<Byte>((result & ~frBoxFull) | frComplete);
            }
        }
    }
    return static_cast<Byte>((result & ~frBoxFull) | frComplete);
}

Byte TPaginator::FlowLines(TBox* textBox, TDocRange& range) {
    TPar& par = *doc_.Par(range.Start.Par);
    const TDocPosition start = range.Start;
    const bool printLayout = IsPrintLayout();
    const bool bodyArea = textBox->Area <= 2;

    // Page break before.
    if (printLayout && textBox->Area == MainArea && range.Start.Offset == 0 && par.Index > 0 &&
        par.Format[psPageBreakBefore] != 0 && PageHasMainText())
        return frNothingPlaced | frPageBreak;

    Integer right = par.Format[psRightIndent];
    if (right < 0 && !printLayout) right = 0;
    const Integer width = textBox->GetTextWidth(&par) - right;
    if (range.Start.Offset == 0 || !par.Lines || par.Lines->Count() == 0) PrepareLines(par, *textBox, width);
    // Beside floating shapes the lines are broken in bands around them.
    {
        Integer from = 0;
        for (Integer i = 0; i < par.Lines->Count(); ++i)
            if (par.Lines->Get(i)->FirstChar <= range.Start.Offset) from = i;
        TWrapContext wrap;
        Integer shapesBottom = 0;
        const bool exclusions = CollectExclusions(textBox, par, width, wrap, shapesBottom);
        // A cell grows to hold the shapes placed in it.
        if (shapesBottom > textBox->Height() && textBox->Parent) {
            Integer granted = 0;
            if (!textBox->Parent->GrowChild(textBox, shapesBottom - textBox->Height(), textBox->IsAtColumnTop(), granted) &&
                textBox->Area != HeaderFooterArea)
                return frNothingPlaced;
        }
        if (exclusions) {
            wrap.Y = textBox->UsedHeight;
            wrap.Right = width;
            par.BreakLines(from, width, &wrap);
        } else {
            // Lines broken beside shapes elsewhere get the full width again.
            for (Integer i = from; i < par.Lines->Count(); ++i) {
                if (!(par.Lines->Get(i)->Flags & (lfSegment | lfExplicitTop))) continue;
                par.BreakLines(from, width, nullptr);
                break;
            }
        }
    }
    TLineList& lines = *par.Lines;

    Integer firstLine = 0;
    for (Integer i = 0; i < lines.Count(); ++i) {
        if (lines[i]->FirstChar <= range.Start.Offset) firstLine = i;
        else break;
    }
    // Automatic note numbers follow the page's count: a changed mark
    // changes the lines from here on.
    const bool noteArea = textBox->Area == stFootnotes || textBox->Area == stEndnotes;
    const bool hasNotes = doc_.StoryCounts[stFootnotes] > 0 || doc_.StoryCounts[stEndnotes] > 0;
    if (hasNotes && (noteArea ? par.SyncNoteOwnMarks()
                              : par.RenumberNoteMarks(firstLine, page_->NextFootnoteNumber, page_->NextEndnoteNumber)))
        par.BreakLines(firstLine, width, nullptr);
    Integer lastLine = lines.Count() - 1;
    if (range.End.Par == par.Index) {
        for (Integer i = firstLine; i < lines.Count(); ++i) {
            if (LineEnd(*lines[i]) >= range.End.Offset) {
                lastLine = i;
                break;
            }
        }
    }

    // Lines of a row-end mark, of a cell covered by a merged cell and of a
    // row of exact height are placed whatever room is left (the last are
    // cut at the row's bottom).
    bool unbounded = false;
    if (const TBox* cell = textBox->GetCellBox()) {
        const auto* cellBox = static_cast<const TCellBox*>(cell);
        unbounded = (cell->Flags & (bfRowEnd | bfMergedContinuation)) != 0 ||
                    (cell->Kind == bkCellBox && cellBox->Row && cellBox->Row->Record.Height < 0);
    }
    const bool widowControl = par.Format[psWidowControl] != 0;
    const bool keepTogether = par.Format[psKeepTogether] != 0;
    TPageMark orphan(page_);
    TPageMark widow(page_);
    Byte result = 0;
    bool full = false;
    Integer placedLast = -1;
    Integer widowLine = -1;
    bool stoppedByNotes = false;
    for (Integer k = firstLine; k <= lastLine; ++k) {
        TLine* line = lines[k];
        // A floating shape anchored here: the page is flowed again around it.
        if (par.AnchoredObjects && PlaceAnchoredShapes(textBox, *line)) {
            result |= frShapePlaced;
            break;
        }
        if (bodyArea && lines.Count() > 1) {
            if (k == 0 && !textBox->IsAtColumnTop() && (widowControl || keepTogether)) orphan.Set();
            if (widowControl && !keepTogether && k > 1 && k > firstLine && lines.Count() == k + 2 &&
                lastLine == lines.Count() - 1) {
                widow.Set();
                widowLine = k;
            }
        }
        // The page before a line with footnote references, to move the
        // line on when its notes find no room.
        TPageMark noteMark(page_);
        const bool footnotes = line->FootnoteMark != nullptr && textBox->Area == MainArea;
        const bool lineAtTop = footnotes && textBox->IsAtColumnTop();
        if (footnotes && printLayout) noteMark.Set();
        // A lone section-break mark after other lines takes no height.
        const bool markOnly = printLayout && par.Codes.Size() == 1 && LastCode(par) == ccSectionBreak &&
                              textBox->Lines.Count() > 0;
        const bool explicitTop = (line->Flags & lfExplicitTop) != 0;
        const Integer lineTop = explicitTop ? line->Top : textBox->UsedHeight;
        if (!markOnly) {
            const Integer bottom = lineTop + line->Height;
            const Integer room = textBox->Height() - textBox->Insets.top - textBox->Insets.bottom;
            if (bottom > room) {
                const bool onlyBreak = line->IsOnlyPageBreak();
                // Forced at the top of a column, so that a paragraph too
                // tall for any page is still placed; never while balancing.
                const bool force =
                    !balancing_ && (textBox->IsAtColumnTop() || onlyBreak || textBox->Area == HeaderFooterArea);
                Integer granted = 0;
                const bool grown = textBox->Parent->GrowChild(textBox, bottom - room, force, granted);
                if (!grown && textBox->Area != HeaderFooterArea && !unbounded && (balancing_ || !onlyBreak)) {
                    // The last line fits without its space after at the
                    // bottom of the page.
                    bool placed = false;
                    if (!balancing_ && k == lines.Count() - 1 && printLayout && textBox->Area == MainArea &&
                        par.Format[psTableLevel] == 0 && par.SpaceAfter > 0 && IsLastContentOfPage(textBox)) {
                        const Integer need = bottom - par.SpaceAfter - room;
                        Integer g = 0;
                        if (need <= 0 || textBox->Parent->GrowChild(textBox, need, false, g)) {
                            const Integer rest = lineTop + line->Height - textBox->Height();
                            if (rest > 0) textBox->Parent->GrowChild(textBox, rest, false, g);
                            placed = true;
                        }
                    }
                    if (!placed) {
                        full = true;
                        break;
                    }
                }
            }
        }
        if (line->Box != textBox) NoteLineLeavesBox(*line);
        line->Box = textBox;
        line->BoxIndex = textBox->Lines.Count();
        textBox->Lines.Add(line);
        if (markOnly) {
            const TLine* previous = textBox->Lines[textBox->Lines.Count() - 2];
            line->Top = previous ? previous->Top : textBox->UsedHeight;
            if (previous != nullptr) AttachMarkLine(*line, *previous);
        } else {
            line->Top = lineTop;
            textBox->UsedHeight = std::max<Integer>(textBox->UsedHeight, lineTop + line->Height);
        }
        if (printLayout && textBox->Area == MainArea && par.Format[psTableLevel] == 0) NumberLine(*line, markOnly);
        // The line's footnotes go to the foot of its column at once.
        bool notesLeft = false;
        if (footnotes && printLayout) {
            if (TBox* column = textBox->GetColumnBox()) {
                line->CollectNoteRanges(nkFootnote, *page_->PendingFootnotes);
                if (FlowNotes(column, stFootnotes) & frNothingPlaced) {
                    if (!lineAtTop) {
                        // The line goes to the next page with its notes.
                        noteMark.RollBack();
                        full = true;
                        break;
                    }
                    notesLeft = true;
                } else {
                    page_->NextFootnoteNumber = line->FootnoteMark->NoteNumber + 1;
                    notesLeft = !page_->PendingFootnotes->IsEmpty();
                }
            }
        } else if (footnotes) {
            page_->NextFootnoteNumber = line->FootnoteMark->NoteNumber + 1;
        }
        noteMark.Drop();
        if (line->EndnoteMark) page_->NextEndnoteNumber = line->EndnoteMark->NoteNumber + 1;
        placedLast = k;
        range.Start.Par = par.Index;
        range.Start.Offset = LineEnd(*line);
        if (printLayout && (line->Flags & lfPageBreakAtEnd)) result |= frPageBreak;
        const Byte code = LineLastCode(*line);
        if (code == ccSectionBreak) result |= frSectionBreak;
        else if (code == ccColumnBreak && printLayout) result |= frColumnBreak;
        else if (code == ccPageBreak && printLayout) result |= frPageBreak;
        if (printLayout && (line->Flags & lfFittedPicture)) result |= frPageBreak;
        if (result & frAnyBreak) break;
        if (notesLeft) {
            // Notes left for the next page end the page's text here.
            stoppedByNotes = true;
            break;
        }
    }

    if (full) {
        const bool lastPlaced = placedLast == lines.Count() - 1;
        if (widow.IsSet() && !lastPlaced) {
            widow.RollBack();
            range.Start.Par = par.Index;
            range.Start.Offset = lines[widowLine]->FirstChar;
            orphan.Drop();
        } else {
            widow.Drop();
            if (orphan.IsSet() && (placedLast <= 0 || (keepTogether && !lastPlaced))) {
                orphan.RollBack();
                range.Start.Par = par.Index;
                range.Start.Offset = 0;
            }
        }
    }
    widow.Drop();
    orphan.Drop();
    if (range.Start.Par == start.Par && range.Start.Offset == start.Offset) return static_cast<Byte>(result | frNothingPlaced);
    if (IsEmptyRange(range) && !stoppedByNotes) return static_cast<Byte>(result | frComplete);
    return static_cast<Byte>(result | frBoxFull);
}

}  // namespace qrv

bool HoldsBottomFootnotes(const TBox& sectionBox) {
    const TSection* section = sectionBox.GetSection();
    if (section == nullptr || section->Footnotes.Position != npBottomOfPage) return false;
    for (const TBox* column : sectionBox.Children)
        for (const TBox* child : column->Children)
            if (child->Area == stFootnotes && !child->IsEmpty()) return true;
    return false;
}

bool EndsWithBottomFootnotes(const TSection& section) {
    const TDoc* doc = section.Doc;
    if (doc == nullptr || section.LastPar < 0 || section.LastPar >= doc->ParCount()) return false;
    const TPar* last = doc->Par(section.LastPar);
    if (!last->Lines || last->Lines->Count() == 0 || last->Lines->Last()->Box == nullptr) return false;
    const TPage* page = last->Lines->Last()->Box->Page;
    if (page == nullptr) return false;
    for (const TBox* child : page->Children)
        if ((child->Flags & bfSection) && child->GetSection() == &section && HoldsBottomFootnotes(*child)) return true;
    return false;
}
