#pragma once
// The heading list of a document as the Headings page and the document map
// show it: one item per heading paragraph of the main text, in text order.
// BuildHeadingList makes a fresh list; TakeOverFrom keeps what the person
// set in the old list (selection, scroll place) for the headings that did
// not change.

#include <memory>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TPar;

struct TDocMapItem {
    // At most 128 characters, trimmed when cut; "_textless heading_" for a
    // heading without text.
    WideString Text;
    Integer Paragraph = 0;
    const TPar* Par = nullptr;
    // The paragraph's character codes when the list was built.
    AnsiString Codes;
    Integer Level = 0;
    // Mirrors the heading's collapsed state in the document.
    bool Collapsed = false;
    bool Selected = false;
    // The text's place in map content coordinates from the last rebuild.
    RECT Bounds{0, 0, 0, 0};
};

class TDocMapItems {
public:
    std::vector<TDocMapItem> Items;
    Integer Current = -1;
    Integer TopRow = 0;
    Integer HScroll = 0;

    Integer Count() const { return static_cast<Integer>(Items.size()); }
    // The last item at or before the paragraph whose level is shown (levels
    // 0..shownLevels); the first item when the paragraph lies before it and
    // its level is shown; -1 when none qualifies.
    Integer FindCurrent(Integer paragraph, Integer shownLevels) const;
    Integer IndexOfParagraph(const TPar* par) const;
    Integer SelectedCount() const;
    void ClearSelection();
    // Same count, and per item the same paragraph, level, collapsed state
    // and text.
    bool SameHeadings(const TDocMapItems& other) const;
    // Selection and scroll place carried over from an older list: an item
    // keeps Selected when its paragraph object is the same and its codes
    // did not change.
    void TakeOverFrom(const TDocMapItems& old);
};

// Every paragraph of the main text whose outline level is 0..8.
std::unique_ptr<TDocMapItems> BuildHeadingList(const TDoc& doc);

// The text of a heading as the list shows it.
WideString HeadingItemText(const TDoc& doc, Integer par);
