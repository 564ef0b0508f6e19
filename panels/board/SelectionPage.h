#pragma once
// The Selection page of the Control Board: one row per range of the
// document's multi-range selection, or, when the document has locked
// fragments, per locked fragment ("Selected fragments (%d):", "Locked
// fragments (%d):", "<No selected fragments>" greyed). A row shows its
// number and, in bold, the start of its range's text (its first paragraph,
// at most 100 characters, ended with "..." where the row cuts it off).
// A double click or Enter puts the caret at the range's start. With hover
// previews on, pointing at a row shows its range alone as a passing
// selection, which goes when the mouse leaves the rows. Locked fragments'
// rows may be selected several at once (Ctrl+click, Shift+click): they are
// what the locked-fragment commands act on.

#include <memory>
#include <vector>

#include "panels/board/BoardPage.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TBoardListBox;
class TField;
struct TDocRange;

class TSelPanel : public TBoardPage {
public:
    TSelPanel();
    ~TSelPanel() override;

    void Fill(TDoc& doc) override;
    void Forget() override;
    void StateGone(const TBoardDocState& state) override;

    TBoardListBox& List() { return *list_; }
    const AnsiString& Caption() const { return caption_; }
    // Puts the caret at the start of the selected row's range.
    void GoToSelected();

    void WndProc(TMessage& message) override;

private:
    void Paint(HDC dc);
    // The range of a row: of the locked fragments when there are any,
    // else of the selection (the one a running preview keeps aside).
    bool RangeOfRow(int row, TDocRange& range) const;
    // The mouse over the row with that object (0: off the rows).
    void Hover(std::intptr_t object);
    void DrawRow(HDC dc, int index, const RECT& rect);

    std::unique_ptr<TBoardListBox> list_;
    // The rows' texts without their numbers.
    std::vector<WideString> texts_;
    AnsiString caption_;
    bool empty_ = true;
    TDoc* doc_ = nullptr;
    const TBoardDocState* state_ = nullptr;
};

// The rows of the Selection page chosen among the document's locked
// fragments (indexes into its lock markers; rows past them count as none).
std::vector<Integer>& HighlightedLockRows(TDoc& doc);
// Their lock markers, in list order; empty without locked fragments.
std::vector<TField*> HighlightedLockedFragments(const TDoc& doc);
