#pragma once
// The Lists page of the Control Board: one row per automatic list of the
// document, "List %d (kind)", in the order the paragraphs first use them
// and then the lists only styles carry; the list of the selection's
// paragraphs (when they share one) current. A double click or Enter
// selects the list's paragraphs of the main text. The box beside the
// caption shows one kind of list or all ("View" "LstMan_ShowLists": 0
// simple bulleted, 1 simple numbered, 2 outline, 3 all); only with all
// shown does a row name its kind. With the board's hover previews on,
// pointing at a row previews its paragraphs as the document's selection.
// Each row shows its heading over a preview of the list, as many rows of
// up to 150 pixels as fit below the box; a preview too small to read gets
// the main window's "Full preview" button in the row's bottom-right corner
// under the pointer, which shows the list at full size with the style names
// of its levels.

#include <memory>
#include <vector>

#include "foundation/forms/ListPreviewSource.h"
#include "platform/gui/WinTypes.h"

#include "panels/board/ListPage.h"

class TAutoList;
class TComboBox;
class TCompoundFragment;

class TListsPanel : public TListPage {
public:
    TListsPanel();
    ~TListsPanel() override;

    TComboBox& Filter() { return *filter_; }

    // The paragraphs of the main text and the notes (of the edited header
    // or footer while one is edited) that belong to the list, each as a
    // range over the whole paragraph, less a cell's end mark where the
    // cell holds paragraphs of another list or of none; false when there
    // are none.
    static bool CollectListParagraphs(TDoc& doc, const TAutoList& list, TCompoundFragment& out);

    // Where a row draws its heading and its list's preview.
    struct TPreviewRow {
        RECT Heading{};
        RECT Preview{};
    };
    static TPreviewRow RowLayout(const RECT& rect);

    // The row of the list under the screen point when its preview is worth
    // a full one: where the button goes and where the full preview opens.
    bool FullPreviewHit(POINT screen, TListPreviewSource::THit& hit) const;

protected:
    std::vector<TBoardListBox::TRow> RowsOf(TDoc& doc) override;
    int CaretRow(TDoc& doc, const std::vector<TBoardListBox::TRow>& rows) override;
    void Activate(TDoc& doc, std::intptr_t object) override;
    void Arrange() override;

private:
    void FilterChosen();
    // A list's row: its heading over a preview of the list.
    void DrawRow(HDC dc, int index, const RECT& rect, bool selected);
    // The pointer over a list's row: its paragraphs preview as the
    // selection while the board's hover previews are on (0: none).
    void Hover(std::intptr_t object);

    std::unique_ptr<TComboBox> filter_;
    // What each row's preview reported when it was last drawn.
    std::vector<TListPreviewMetrics> metrics_;
};
