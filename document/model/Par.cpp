/*
 * Recycles paragraphs through one program-wide pool and keeps their lines, content, spelling marks
 * and list labels consistent while in use. NormalizeContent and BuildUnicodeText return at once
 * while their flag is set, so code that changes the content stream has to call ResetLines, which
 * drops the lines and clears the flags for lines and normal form. Line breaking and the UTF-16
 * copy both start from the normalised stream. The spelling state hangs on a generation number
 * instead, and a new number empties it.
 */
#include "document/model/Par.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"

namespace {

constexpr std::size_t PoolStartCapacity = 32768;

// A program-wide pool of reusable objects: it owns every object it ever
// made and hands out the most recently returned one first. Never freed
// while the program runs.
template <class T>
class TRecyclePool {
public:
    TRecyclePool() {
        free_.reserve(PoolStartCapacity);
        all_.reserve(PoolStartCapacity);
    }

    // The item comes back as its last user left it; resetting is up to AcquirePar and ReleasePar.
    // Growing all_ moves only the owning pointers, so addresses already handed out stay valid.
    T* Take() {
        if (!free_.empty()) {
            T* item = free_.back();
            free_.pop_back();
            return item;
        }
        if (all_.size() == all_.capacity()) all_.reserve(all_.capacity() * 2);
        all_.push_back(std::make_unique<T>());
        return all_.back().get();
    }

    // Duplicates are not detected: an item returned twice would later be handed to two users, so
    // match each Take with at most one Return.
    void Return(T* item) {
        if (free_.size() == free_.capacity()) free_.reserve(free_.capacity() * 2);
        free_.push_back(item);
    }

private:
    std::vector<std::unique_ptr<T>> all_;
    std::vector<T*> free_;
};

TRecyclePool<TPar>& ParPool() {
    static TRecyclePool<TPar> pool;
    return pool;
}

void ReleaseLines(TLineList& lines) {
    for (TLine* line : lines) ReleaseLine(line);
    lines.Clear();
}

void ZeroFill(TMemory& m) {
    if (m.Size() > 0) std::memset(m.Data(), 0, static_cast<std::size_t>(m.Size()));
}

}  // namespace

// Paragraphs are only destroyed with their pool when the program ends; the
// line pool, which owns the lines, may be gone by then.
TPar::~TPar() = default;

void TPar::ResetLines(bool rebreak, Integer width) {
    if (Lines) ReleaseLines(*Lines);
    if (!rebreak) {
        Flags &= static_cast<Word>(~(pfLinesValid | pfNormalized));
        return;
    }
    // This path does not clear pfNormalized itself; after a content change the flag must already
    // be clear, or the lines are broken from the stream as it stands.
    NormalizeContent();
    Integer right = Format[psRightIndent];
    // A negative right indent widens the line beyond the column, except in the draft views: width
    // 9000 with indent -300 gives 9300, but 9000 in a draft view.
    if (right < 0 && Owner != nullptr && (Owner->ViewMode == vmDraft || Owner->ViewMode == vmDraftWrapped)) right = 0;
    BreakLines(0, width - right, nullptr);
    Flags |= pfLinesValid;
}

void TPar::SaveState(TParSavedState& state) {
    if (state.Lines) ReleaseLines(*state.Lines);
    state.Lines = std::move(Lines);
    if (!state.Content) state.Content = std::make_unique<TMemory>();
    if (!state.Codes) state.Codes = std::make_unique<TMemory>();
    state.Content->Assign(Content);
    state.Codes->Assign(Codes);
    // The flags are recorded before pfLinesValid is cleared, so that RestoreState brings back the
    // lines together with the flag that matches them.
    state.Flags = Flags;
    Flags &= static_cast<Word>(~pfLinesValid);
}

// The flags are overwritten as a whole, so changes made to them since SaveState are lost. A state
// that holds no content or codes leaves the paragraph empty.
void TPar::RestoreState(TParSavedState& state) {
    if (Lines) ReleaseLines(*Lines);
    Lines = std::move(state.Lines);
    if (state.Content) Content.Assign(*state.Content);
    else Content.Clear();
    if (state.Codes) Codes.Assign(*state.Codes);
    else Codes.Clear();
    state.Content.reset();
    state.Codes.reset();
    Flags = state.Flags;
}

TAutoList* TPar::GetList() const {
    if (!Owner) return nullptr;
    return Owner->Objects.FindAs<TAutoList>(static_cast<Cardinal>(Format[psList]));
}

bool TPar::HasNumberedLabel() const {
    const TAutoList* list = GetList();
    return list && list->IsLevelNumbered(Format[psListLevel]);
}

WideString TPar::GetListLabelText() const {
    if (!HasNumberedLabel() || !LabelPar) return {};
    // GetList cannot be null here, because HasNumberedLabel has just found the list.
    const TListLevel& level = GetList()->UsedLevel(Format[psListLevel]);
    const TContentStream stream(LabelPar->Content);
    WideString text(static_cast<std::size_t>(stream.CharacterCount()), u'\0');
    stream.DecodeUnicode(text.data());
    // The follower is the label's last character. A label of "3." and a tab gives "3. " for a
    // paragraph with text and "3." for one with only its mark.
    if (level.Follower != lfNothing) {
        if (!text.empty()) text.pop_back();
        if (Codes.Size() > 1) text.push_back(u' ');
    }
    return text;
}

void TPar::ValidateSpellState(Cardinal generation) {
    // The Marks buffer is kept for reuse; MarkCount alone decides how many of its entries count.
    if (SpellGeneration == generation) return;
    SpellGeneration = generation;
    CheckedStart = 0;
    CheckedEnd = 0;
    MarkCount = 0;
    HasOrdinaryMarks = 0;
    HasSecondKindMarks = 0;
    ZeroFill(CheckerWordsA);
    ZeroFill(CheckerWordsB);
}

void TPar::AddCheckedSpan(Cardinal generation, Integer start, Integer end) {
    if (start == end) return;
    ValidateSpellState(generation);
    const bool endInside = end >= CheckedStart && end <= CheckedEnd;
    const bool startInside = start >= CheckedStart && start <= CheckedEnd;
    const bool covers = start <= CheckedStart && end >= CheckedEnd;
    // Bounds are inclusive, so touching spans merge: 0..10 and 10..20 give 0..20, while 15..20 is
    // dropped because a single span cannot express the gap.
    if (endInside || startInside || covers) {
        CheckedStart = std::min(CheckedStart, start);
        CheckedEnd = std::max(CheckedEnd, end);
    } else if (CheckedStart == 0 && CheckedEnd == 0) {
        CheckedStart = start;
        CheckedEnd = end;
    }
}

void TPar::AddSpellMark(Cardinal generation, Integer start, Integer end, Integer color) {
    ValidateSpellState(generation);
    for (Integer i = 0; i < MarkCount; ++i) {
        const TSpellMark m = GetSpellMark(i);
        // The first mark on a span wins; a later one with another colour is ignored.
        if (m.Start == start && m.End == end) return;
    }
    if (!Marks) Marks = std::make_unique<TMemory>();
    const TSpellMark mark{start, end, color};
    const Integer offset = MarkCount * static_cast<Integer>(sizeof(TSpellMark));
    // The buffer only grows. With two marks the new one goes to offset 24 and needs 36 bytes,
    // which may still be there from an earlier generation.
    if (Marks->Size() < offset + static_cast<Integer>(sizeof(TSpellMark))) {
        Marks->SetSize(offset + static_cast<Integer>(sizeof(TSpellMark)));
    }
    std::memcpy(Marks->Data() + offset, &mark, sizeof mark);
    ++MarkCount;
    if (color == SecondKindSpellMarkColor) HasSecondKindMarks = 1;
    else HasOrdinaryMarks = 1;
}

// Only compares the generation and does not take it over, so a stale paragraph simply answers
// false.
bool TPar::IsRangeSpellChecked(Cardinal generation, Integer start, Integer end) const {
    return SpellGeneration == generation && start >= CheckedStart && end <= CheckedEnd;
}

// The index is not checked, and Marks is null until the first mark is added, so callers stay below
// MarkCount.
TSpellMark TPar::GetSpellMark(Integer index) const {
    TSpellMark mark;
    std::memcpy(&mark, Marks->Data() + index * static_cast<Integer>(sizeof(TSpellMark)), sizeof mark);
    return mark;
}

TPar* AcquirePar(TDoc* doc) {
    TPar* par = ParPool().Take();
    par->Owner = doc;
    par->Flags = 0;
    par->ChangeWord = 0;
    par->ListLevelInUse = 0;
    par->ListNumber = 0;
    return par;
}

// The paragraph must not be null and must no longer be referenced by its document, as the next
// AcquirePar may hand it out again. Index and Format keep their old values.
void ReleasePar(TPar* par) {
    par->Content.Clear();
    par->Codes.Clear();
    if (par->UnicodeText) par->UnicodeText->Clear();
    par->ResetLines();
    // Nothing of this use may show in the next one: spelling state, label
    // data, table and word-list caches.
    par->SpellGeneration = 0;
    par->CheckedStart = 0;
    par->CheckedEnd = 0;
    par->MarkCount = 0;
    par->HasOrdinaryMarks = 0;
    par->HasSecondKindMarks = 0;
    ZeroFill(par->CheckerWordsA);
    ZeroFill(par->CheckerWordsB);
    if (par->LabelPar) {
        // The label is itself a pooled paragraph, so it goes through the same reset; it is
        // returned before its owner.
        ReleasePar(par->LabelPar);
        par->LabelPar = nullptr;
    }
    par->LabelShift = 0;
    par->BulletOffsets[0] = par->BulletOffsets[1] = 0;
    par->LabelAlignment = 0;
    par->LabelOwner = nullptr;
    par->LabelLinesDue = lldNone;
    par->TableRowValue = 0;
    par->SpaceBefore = 0;
    par->SpaceAfter = 0;
    if (par->Words) par->Words->Clear();
    if (par->WordIndex) par->WordIndex->Clear();
    par->WordRecords.Clear();
    par->AnchoredObjects.reset();
    par->Owner = nullptr;
    par->Flags = 0;
    ParPool().Return(par);
}

namespace {

const TDocObjectTable* ObjectsOf(const TPar& par) { return par.Owner ? &par.Owner->Objects : nullptr; }

}  // namespace

void TPar::NormalizeContent() {
    if (Flags & pfNormalized) return;
    // Emptied first because the loop below adds each floating shape again.
    if (AnchoredObjects) AnchoredObjects->Clear();
    std::vector<TShapePlacement> placements;
    TContentStream::Normalize(Content, Flags, ObjectsOf(*this), placements);
    // Each shape learns where it stands; horizontal rules mark the
    // paragraph apart from other inline shapes.
    Flags &= static_cast<Word>(~pfHasInlineShape);
    for (const TShapePlacement& p : placements) {
        TShape* shape = Owner ? Owner->Objects.FindAs<TShape>(p.Shape) : nullptr;
        // A zero AnchorField means an inline shape. One whose object cannot be found still counts
        // as an ordinary inline shape, which is why this comes before the null check.
        if (p.AnchorField == 0) Flags |= shape && shape->IsHorizontalRule() ? pfHasHorizontalRule : pfHasInlineShape;
        if (!shape) continue;
        shape->AnchorPar = this;
        shape->AnchorOffset = p.CharIndex;
        if (p.AnchorField == 0) continue;
        shape->AnchorField = Owner->Objects.FindAs<TField>(p.AnchorField);
        if (!AnchoredObjects) AnchoredObjects = std::make_unique<TList<TShape>>();
        AnchoredObjects->Add(shape);
    }
}

Integer TPar::StreamOffsetOfChar(Integer charIndex) const {
    return TContentStream(Content).OffsetOfChar(charIndex, Codes.Size());
}

// Unlike StreamOffsetOfChar, this stops ahead of the tags in between: with "a", one tag and "b",
// index 1 gives 1 here, but 1 + ContentTagSize there.
Integer TPar::StreamOffsetAfterCharBefore(Integer charIndex) const {
    if (charIndex <= 0) return 0;
    const Integer at = StreamOffsetOfChar(charIndex - 1);
    TContentItem item;
    if (!TContentStream(Content).ItemAt(at, item)) return at;
    return at + (item.IsTag ? ContentTagSize : 1);
}

void TPar::BuildUnicodeText() {
    if (Flags & pfUnicodeValid) return;
    // Has to precede the count, since normalising may rewrite the stream that is counted and
    // decoded.
    NormalizeContent();
    const TContentStream stream(Content);
    const Integer count = stream.CharacterCount();
    if (!UnicodeText) UnicodeText = std::make_unique<TMemory>();
    UnicodeText->SetSize(count * static_cast<Integer>(sizeof(WideChar)));
    if (count > 0) stream.DecodeUnicode(reinterpret_cast<WideChar*>(UnicodeText->Data()));
    Flags |= pfUnicodeValid;
}

TDocObject* TPar::GetSectionBreak() const { return TContentStream(Content).GetSectionBreak(ObjectsOf(*this)); }

std::vector<Integer> TPar::GetSymbolCharIndexes() {
    NormalizeContent();
    // The flag is only reliable once the content has been normalised.
    if (!(Flags & pfNeedsUnicode)) return {};
    return TContentStream(Content).GetSymbolCharIndexes(ObjectsOf(*this));
}

bool TPar::HasAutoNoteMark() const { return TContentStream::HasAutoNoteMark(Codes.Data(), Codes.Size()); }

bool TPar::OnlyBreaksBefore(Integer charIndex) const {
    return TContentStream::OnlyBreaksBefore(Codes.Data(), Codes.Size(), charIndex);
}
