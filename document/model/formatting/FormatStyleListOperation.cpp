/*
 * Swaps the document's style list with the one held in the info and, on the first Redo only,
 * restyles the affected paragraphs inside a nested operation. Later runs replay that operation
 * instead of working out the paragraphs again. Redo swaps the lists before it touches paragraphs
 * and Undo takes the paragraphs back before it swaps, so the recorded changes run in both
 * directions with the new list in place.
 */
#include "document/model/formatting/FormatStyleListOperation.h"

#include <utility>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"

namespace {

constexpr Byte StyleListOperationKind = 8;

enum : int { smKept = -1, smDeleted = 0, smChanged = 1 };

}  // namespace

TFormatStyleListOperation::TFormatStyleListOperation(TDoc* doc, std::unique_ptr<TFormatStyleListInfo> info)
    : TSubOperation(doc), Info(std::move(info)) {}

TFormatStyleListOperation::~TFormatStyleListOperation() = default;

void TFormatStyleListOperation::RestyleParagraphs(const TStyleList& old) {
    const Integer count = old.Count();
    std::vector<int> mark(static_cast<size_t>(count), smKept);
    auto valid = [count](Integer i) { return i >= 0 && i < count; };
    for (Integer i : Info->DeletedStyles)
        if (valid(i)) mark[size_t(i)] = smDeleted;
    // Deletion wins when a style is listed as both, because a dropped style needs a replacement
    // and not just a shifted index.
    for (Integer i : Info->ChangedStyles)
        if (valid(i) && mark[size_t(i)] != smDeleted) mark[size_t(i)] = smChanged;

    // Every dropped style moves the styles after it down by one.
    std::vector<Integer> newIndex(static_cast<size_t>(count));
    std::vector<bool> reapply(static_cast<size_t>(count));
    Integer dropped = 0;
    // The shift relies on the new list keeping the surviving styles in their old order. Of styles
    // 0 to 4 with 1 and 3 dropped, 0 stays 0, 2 becomes 1 and 4 becomes 2.
    for (Integer i = 0; i < count; ++i) {
        if (mark[size_t(i)] == smDeleted) ++dropped;
        else newIndex[size_t(i)] = i - dropped;
        reapply[size_t(i)] = mark[size_t(i)] != smKept;
    }
    const TStyleList& styles = *Doc->Styles;
    for (Integer i = 0; i < count; ++i) {
        if (mark[size_t(i)] != smDeleted) continue;
        // A style of the same name in the new list takes precedence over the base chain, even
        // though the old index counts as dropped.
        Integer target = styles.IndexOfName(old[i]->StoredName);
        if (target < 0) {
            // The nearest base that stays; a chain that loops ends at the
            // default style.
            Integer base = old[i]->BaseStyle;
            for (Integer steps = 0; valid(base) && mark[size_t(base)] == smDeleted && steps < count; ++steps)
                base = old[base]->BaseStyle;
            target = valid(base) && mark[size_t(base)] != smDeleted ? newIndex[size_t(base)] : 0;
        }
        newIndex[size_t(i)] = target;
    }

    auto mapped = [&](Integer style, bool& again) {
        again = reapply[size_t(style)];
        const Integer n = newIndex[size_t(style)];
        // An index the new list does not have falls back to style 0.
        return n >= 0 && n < styles.Count() ? n : 0;
    };
    // Neighbouring paragraphs with the same new style and the same need for restyling form one
    // range, so ApplyStyle is called once per run and not once per paragraph.
    for (Integer p = 0; p < Doc->ParCount();) {
        // A paragraph whose style the old list does not have keeps it.
        if (!valid(Doc->Par(p)->Format[psStyle])) {
            ++p;
            continue;
        }
        bool again = false;
        const Integer style = mapped(Doc->Par(p)->Format[psStyle], again);
        bool differs = false;
        Integer last = p;
        for (Integer q = p; q < Doc->ParCount(); ++q) {
            bool qAgain = false;
            const Integer own = Doc->Par(q)->Format[psStyle];
            if (!valid(own) || mapped(own, qAgain) != style || qAgain != again) break;
            if (Doc->Par(q)->Format[psStyle] != style) differs = true;
            last = q;
        }
        // Paragraphs store a style index, so a run whose style merely moved is rewritten too. With
        // KeepDirectFormatting set, a changed style that keeps its index is not applied again.
        if (differs || (again && !Info->KeepDirectFormatting)) {
            TDocRange range;
            MakeDocRange(p, 0, last, Doc->Par(last)->Codes.Size(), range);
            Doc->ApplyStyle(nullptr, &range, nullptr, nullptr, true, style);
        }
        p = last + 1;
    }
}

void TFormatStyleListOperation::Redo() {
    // From here on Info->NewStyles holds the old list, which is what RestyleParagraphs is given
    // below.
    std::swap(Doc->Styles, Info->NewStyles);
    Doc->NoteStyleListChanged();
    Doc->RequestUIUpdate();
    if (Performed) {
        if (Nested) Nested->Redo();
        return;
    }
    Nested = std::make_unique<TOperation>(Doc, StyleListOperationKind);
    Doc->OpenOperation(Nested.get());
    if (!Info->DeletedStyles.empty() || !Info->ChangedStyles.empty()) RestyleParagraphs(*Info->NewStyles);
    if (Info->Apply && Info->Style >= 0) {
        Doc->CommonParFormat[psStyle] = Info->Style;
        Doc->ApplyStyle(Doc->Selection, nullptr, nullptr, nullptr, true, Info->Style);
    }
    Doc->CloseOperation();
    Performed = 1;
}

void TFormatStyleListOperation::Undo() {
    if (Nested) Nested->Undo();
    std::swap(Doc->Styles, Info->NewStyles);
    Doc->NoteStyleListChanged();
    Doc->RequestUIUpdate();
}
