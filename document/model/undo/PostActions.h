#pragma once
// TPostActions: what an operation leaves to be done once it has finished:
// the first page whose layout is stale, where the caret and selection go,
// a point to bring into view and the one range to repaint. Sub-operations
// only write these notes; TDoc::ApplyPostActions acts on them once per
// operation, undo step or redo step and resets them.

#include "document/model/DocPosition.h"
#include "platform/rtl/SysTypes.h"

class TCompoundFragment;

// "No page" and "no scroll point".
constexpr Integer NoPostActionValue = static_cast<Integer>(0x80000000);

class TPostActions {
public:
    // Takes the selection fragment from the pool and resets.
    TPostActions();
    TPostActions(const TPostActions&) = delete;
    TPostActions& operator=(const TPostActions&) = delete;
    // Gives the selection fragment back to the pool.
    ~TPostActions();

    // No stale page, no repaint range, an empty selection, no scroll point
    // and no caret target.
    void Reset();
    bool HasCaretTarget() const { return CaretTarget.Par != NoPostActionValue; }
    bool HasRepaintRange() const;
    // Nothing was noted since the last reset: no stale page, no changed
    // paragraph, no repaint range, no caret target, no selection and no
    // scroll point.
    bool Untouched() const;

    // Lowest page index whose layout is stale; NoPostActionValue for none.
    Integer FirstChangedPage = NoPostActionValue;
    // Every change was to the text of main-story paragraphs (typing,
    // deleting, pasting), no section, list, note or header changed: the
    // pages after the text the edit moved may stay as they are.
    bool TextChangesOnly = true;
    // The one range to repaint; all zero repaints everything that changed.
    TDocRange RepaintRange{};
    // The first paragraph whose lines the edit changes (a paragraph kept
    // with it or a table row's first taken in), and the document-pixel top
    // of its first line before the change; the last changed paragraph and
    // the bottom of its last line before the change; NoPostActionValue for
    // none or not known. The view is repainted from the first down to the
    // last, or to its bottom when the last one's bottom moved.
    Integer FirstChangedPar = NoPostActionValue;
    Integer FirstChangedTop = NoPostActionValue;
    Integer LastChangedPar = NoPostActionValue;
    Integer LastChangedBottom = NoPostActionValue;
    // Where the caret goes; paragraph NoPostActionValue leaves it alone.
    TDocPosition CaretTarget{NoPostActionValue, 0, 0, 0};
    // The selection after the operation (owned); empty: only the caret.
    TCompoundFragment* Selection = nullptr;
    // A point in twips to bring into view, relative to the line of
    // ScrollPar that holds ScrollOffset; ScrollPointX NoPostActionValue
    // scrolls to the caret instead.
    Integer ScrollPointX = NoPostActionValue;
    Integer ScrollPointY = 0;
    Integer ScrollPar = 0;
    Integer ScrollOffset = 0;
    // Carried with the scroll target by the table-row change; not read by
    // the document.
    Integer ScrollTarget[2] = {0, 0};
};
