// The replacement builder: one found range becomes the replacement
// pattern's text, moving, keeping or copying the found groups and putting
// the literal parts in between, then the replace format.

#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/editing/DocMoveFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/PostActions.h"
#include "document/model/operations/NullOperation.h"
#include "find/FindFormat.h"
#include "find/FindReplaceForm.h"
#include "find/SearchPattern.h"
#include "foundation/system/Memory.h"

namespace {

// The UTF-16 unit a pattern code is inserted as.
WideChar InsertionUnit(Word code) {
    switch (code) {
        case fcParEnd: return 13;
        case fcColumnBreak: return 15;
        case fcLineBreak: return 11;
        case fcPageBreak: return 12;
        case fcNoBreakSpace: return 160;
        case fcNoBreakHyphen: return 16;
        case fcEmDash: return 151;
        case fcEnDash: return 150;
        case fcOptionalHyphen: return 31;
        case fcEnSpace: return 8194;
        case fcEmSpace: return 8195;
        case fcQuarterEmSpace: return 8197;
        default: return WideChar(code);
    }
}

// After [from, to) was replaced by [from, now): a later place follows the
// text, a place inside the replaced text goes to its start.
void Shift(TDocPosition& p, const TDocPosition& from, const TDocPosition& to, const TDocPosition& now) {
    if (CompareDocPositions(p, from) < 0) return;
    if (CompareDocPositions(p, to) < 0) {
        p = from;
        return;
    }
    if (p.Par == to.Par) MakeDocPosition(now.Par, now.Offset + p.Offset - to.Offset, p);
    else MakeDocPosition(p.Par + now.Par - to.Par, p.Offset, p);
}

// One item of the find pattern with its found text, followed through the
// changes.
struct TFoundItem {
    TToken* Token;
    TDocRange Range;
    bool Placed = false;
};

class TReplacementBuilder {
public:
    TReplacementBuilder(TDoc& doc, const TDocRange& range) : doc_(doc), range_(range) {}
    // Builds the replacement; the new text runs from the range's start to
    // the returned position.
    TDocPosition Build();

private:
    void CollectFoundItems();
    // Where the last change left its end: the post actions' caret target,
    // else the caret.
    TDocPosition ChangeEnd() const;
    // After [from, to) became [from, now): the items not yet placed follow.
    void Track(const TDocPosition& from, const TDocPosition& to, const TDocPosition& now);
    bool ReferencedLater(std::size_t tokenIndex, const TToken* token) const;
    void PlaceGroup(const TToken& reference);
    void InsertLiteral(const WideString& text, std::size_t nextToken);
    void PasteClipboard();
    std::size_t NextUnplaced() const;

    TDoc& doc_;
    TDocRange range_;
    TDocPosition caret_;
    TCharFormat common_{};
    std::vector<TFoundItem> items_;
};

void TReplacementBuilder::CollectFoundItems() {
    if (FindToken.Referenced) {
        items_.push_back({&FindToken, range_});
        return;
    }
    const Integer n = Integer(FindToken.Items.size());
    const Integer first = FindToken.FirstBar == NoBar ? 0 : FindToken.FirstBar;
    const Integer last = FindToken.SecondBar == NoBar ? n : FindToken.SecondBar;
    for (Integer i = first; i < last && i < n; ++i) {
        TToken* t = FindToken.Items[std::size_t(i)].get();
        if (!t->Matched || CompareDocPositions(t->MatchStart, t->MatchEnd) >= 0) continue;
        TDocRange r{t->MatchStart, t->MatchEnd};
        // The found part may leave out optional hyphens at its edges.
        if (CompareDocPositions(r.Start, range_.Start) < 0) r.Start = range_.Start;
        if (CompareDocPositions(r.End, range_.End) > 0) r.End = range_.End;
        if (CompareDocPositions(r.Start, r.End) < 0) items_.push_back({t, r});
    }
}

TDocPosition TReplacementBuilder::ChangeEnd() const {
    const TPostActions& post = doc_.GetPostActions();
    return post.HasCaretTarget() ? post.CaretTarget : doc_.Caret;
}

void TReplacementBuilder::Track(const TDocPosition& from, const TDocPosition& to, const TDocPosition& now) {
    for (TFoundItem& item : items_) {
        if (item.Placed) continue;
        Shift(item.Range.Start, from, to, now);
        Shift(item.Range.End, from, to, now);
    }
}

std::size_t TReplacementBuilder::NextUnplaced() const {
    std::size_t k = 0;
    while (k < items_.size() && items_[k].Placed) ++k;
    return k;
}

bool TReplacementBuilder::ReferencedLater(std::size_t tokenIndex, const TToken* token) const {
    for (std::size_t i = tokenIndex; i < ReplaceToken.Items.size(); ++i) {
        const TToken& r = *ReplaceToken.Items[i];
        if (r.Kind != tkBackReference) continue;
        const TToken* target = r.GroupNumber < 0 ? &FindToken : FindToken.Groups[std::size_t(r.GroupNumber)];
        if (target == token) return true;
    }
    return false;
}

void TReplacementBuilder::PlaceGroup(const TToken& reference) {
    const TToken* target = reference.GroupNumber < 0 ? &FindToken : FindToken.Groups[std::size_t(reference.GroupNumber)];
    std::size_t k = 0;
    while (k < items_.size() && items_[k].Token != target) ++k;
    // A group that matched nothing adds nothing.
    if (k == items_.size()) return;
    TFoundItem& item = items_[k];
    TPooledFragment source;
    source->SetSingleRange(item.Range.Start.Par, item.Range.Start.Offset, item.Range.End.Par, item.Range.End.Offset);
    if (item.Placed) {
        // Placed already: a copy of its text as it is now.
        const TDocPosition at = caret_;
        doc_.GetPostActions().CaretTarget.Par = NoPostActionValue;
        MoveOrCopyFragment(doc_, *source, at, 0);
        const TDocPosition end = ChangeEnd();
        Track(at, at, end);
        caret_ = end;
        return;
    }
    if (k == NextUnplaced()) {
        // The next text in place stays where it is.
        caret_ = item.Range.End;
        item.Placed = true;
        return;
    }
    const TDocRange moved = item.Range;
    doc_.GetPostActions().CaretTarget.Par = NoPostActionValue;
    MoveOrCopyFragment(doc_, *source, caret_, mfMove);
    // The move deleted the text, then put it in at the caret.
    item.Placed = true;
    Track(moved.Start, moved.End, moved.Start);
    TDocPosition at = caret_;
    Shift(at, moved.Start, moved.End, moved.Start);
    const TDocPosition end = ChangeEnd();
    Track(at, at, end);
    item.Range = TDocRange{at, end};
    caret_ = end;
}

void TReplacementBuilder::InsertLiteral(const WideString& text, std::size_t nextToken) {
    // The literal text takes the place of the following items that nothing
    // still to come refers to.
    std::size_t k = NextUnplaced();
    TDocPosition end = caret_;
    while (k < items_.size() && !items_[k].Placed && !ReferencedLater(nextToken, items_[k].Token)) {
        end = items_[k].Range.End;
        items_[k].Placed = true;
        ++k;
    }
    TMemory units;
    units.SetSize(Integer(text.size() * sizeof(WideChar)));
    std::copy(text.begin(), text.end(), reinterpret_cast<WideChar*>(units.Data()));
    const TDocPosition start = caret_;
    doc_.GetPostActions().CaretTarget.Par = NoPostActionValue;
    if (CompareDocPositions(start, end) >= 0) {
        doc_.UpdateTypingFormat(start, true);
        doc_.InsertPlainText(units, start, TDoc::iptWideText);
    } else {
        doc_.ReplaceRangeWithText(start, end, units, TDoc::iptWideText);
    }
    const TDocPosition now = ChangeEnd();
    Track(start, CompareDocPositions(start, end) >= 0 ? start : end, now);
    TDocRange inserted{start, now};
    if (CompareDocPositions(start, now) < 0) doc_.FormatFont(nullptr, &inserted, fnNoReselect, common_);
    caret_ = now;
}

void TReplacementBuilder::PasteClipboard() {
    const TDocPosition at = caret_;
    doc_.Deselect(slNoUIUpdate);
    doc_.Caret = at;
    doc_.GetPostActions().CaretTarget.Par = NoPostActionValue;
    TPasteData data;
    data.Source = psClipboard;
    data.CommandId = pmPaste;
    data.Flags = pfAtCaret;
    doc_.Paste(data);
    const TDocPosition end = ChangeEnd();
    Track(at, at, end);
    caret_ = end;
}

TDocPosition TReplacementBuilder::Build() {
    caret_ = range_.Start;
    if (caret_.Offset >= doc_.GetParLength(caret_.Par) && caret_.Par + 1 < doc_.ParCount())
        MakeDocPosition(caret_.Par + 1, 0, caret_);
    doc_.Deselect(slNoUIUpdate);
    doc_.Caret = caret_;
    doc_.GetFragmentCharFormat(nullptr, range_, common_);
    CollectFoundItems();
    const auto& tokens = ReplaceToken.Items;
    for (std::size_t i = 0; i < tokens.size();) {
        const TToken& t = *tokens[i];
        if (t.Kind == tkBackReference) {
            PlaceGroup(t);
            ++i;
        } else if (t.Kind == tkChar && t.Code == fcClipboard) {
            PasteClipboard();
            ++i;
        } else {
            WideString text;
            while (i < tokens.size() && tokens[i]->Kind == tkChar && tokens[i]->Code != fcClipboard)
                text += InsertionUnit(tokens[i++]->Code);
            InsertLiteral(text, i);
        }
    }
    // What is left of the found text goes.
    const std::size_t k = NextUnplaced();
    if (k < items_.size()) {
        TDocPosition from = items_[k].Range.Start, to = items_[k].Range.End;
        for (std::size_t j = k; j < items_.size(); ++j)
            if (!items_[j].Placed && CompareDocPositions(items_[j].Range.End, to) > 0) to = items_[j].Range.End;
        if (CompareDocPositions(from, caret_) < 0) from = caret_;
        if (CompareDocPositions(from, to) < 0) doc_.DeleteRanges(nullptr, from, to, 0);
    }
    return caret_;
}

}  // namespace

void TFindReplaceForm::BuildReplacement(TDoc& doc, const TDocRange& range) {
    const Integer before = doc.CurrentOperation ? doc.CurrentOperation->SubOperations.Count() : 0;
    // An exception leaves the mark raised: the document is then closed with
    // an emergency copy offered.
    doc.BeginSensitiveOperation();
    TDocRange changed = range;
    if (!(ReplaceToken.Items.empty() && !ReplaceFormat.IsEmpty())) {
        TReplacementBuilder builder(doc, range);
        changed.End = builder.Build();
        changed.Start = range.Start;
        // The scope and the anchor follow the change.
        doc.FindScope->AdjustForDeleteInsert(range, changed);
        doc.FindScope->Normalize();
        doc.SearchAnchor->AdjustForDeleteInsert(range, changed);
        TDocRange bounds;
        doc.GetTextAndNotesRange(bounds);
        TDocRange& last = *doc.FindScope->GetLast();
        if (CompareDocPositions(last.End, bounds.End) > 0) last.End = bounds.End;
    }
    TDocPosition caret = changed.End;
    if (!ReplaceFormat.IsEmpty() && !IsDocRangeEmpty(changed)) {
        const Integer style = ReplaceFormat.StyleName.empty() ? -1 : doc.Styles->IndexOfDisplayName(ReplaceFormat.StyleName);
        if (style >= 0) doc.ApplyStyle(nullptr, &changed, nullptr, nullptr, true, style);
        if (ReplaceFormat.HasParPart()) doc.FormatParagraphs(nullptr, &changed, ReplaceFormat.ParPattern);
        if (ReplaceFormat.HasCharPart()) doc.FormatFont(nullptr, &changed, fnNoReselect, ReplaceFormat.CharPattern);
    }
    const Integer after = doc.CurrentOperation ? doc.CurrentOperation->SubOperations.Count() : 0;
    if (doc.CurrentOperation && after == before) {
        // Nothing changed, yet the step repaginates and undoes as a unit.
        auto null = std::make_unique<TNullOperation>(&doc);
        null->Page = std::max<Integer>(0, doc.GetParPage(caret.Par));
        doc.AddSubOperation(std::move(null));
    }
    doc.Caret = caret;
    TPostActions& post = doc.GetPostActions();
    post.Selection->SetSingleRange(caret.Par, caret.Offset, caret.Par, caret.Offset);
    post.CaretTarget = caret;
    doc.EndSensitiveOperation();
}
