/*
 * Scans the main story for outline paragraphs, turns each into a list item and compares, searches
 * and merges such lists. A caller builds a fresh list, asks SameHeadings whether it differs from
 * the list in use and, if it does, calls TakeOverFrom while the old list still exists. The
 * searches depend on the items ascending by paragraph number, which the forward scan in
 * BuildHeadingList gives them.
 */
#include "panels/board/DocMapItems.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Par.h"

namespace {

constexpr std::size_t MaxHeadingText = 128;

bool IsBlank(WideChar c) { return c == u' ' || c == u'\t' || c == 0xA0; }

void Trim(WideString& text) {
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);
}

// Copies the raw bytes with an explicit length, so a zero byte among the codes does not end the
// string.
AnsiString CodesOf(const TPar& par) {
    return AnsiString(reinterpret_cast<const char*>(par.Codes.Data()), static_cast<std::size_t>(par.Codes.Size()));
}

}  // namespace

WideString HeadingItemText(const TDoc& doc, Integer par) {
    WideString text = doc.GetParDisplayText(par);
    // Control characters become blanks before trimming, so a heading made only of tabs or breaks
    // ends up empty and gets the placeholder.
    for (WideChar& c : text) {
        if (c < 32) c = u' ';
    }
    // Cut first, trim second: a blank left at the cut goes too. A text of 130 blanks followed by
    // words therefore shows the placeholder.
    if (text.size() > MaxHeadingText) text.resize(MaxHeadingText);
    Trim(text);
    if (text.empty()) text = u"_textless heading_";
    return text;
}

std::unique_ptr<TDocMapItems> BuildHeadingList(const TDoc& doc) {
    auto list = std::make_unique<TDocMapItems>();
    const Integer last = doc.GetStoryLastPar(stMain);
    for (Integer i = doc.GetStoryFirstPar(stMain); i <= last; ++i) {
        const TPar* par = doc.Par(i);
        const Integer level = par->Format[psOutlineLevel];
        if (level < 0 || level > 8) continue;
        TDocMapItem item;
        item.Paragraph = i;
        item.Par = par;
        item.Level = level;
        item.Collapsed = par->Format[psCollapsed] > 0;
        item.Text = HeadingItemText(doc, i);
        item.Codes = CodesOf(*par);
        list->Items.push_back(std::move(item));
    }
    return list;
}

Integer TDocMapItems::FindCurrent(Integer paragraph, Integer shownLevels) const {
    Integer found = -1;
    for (Integer i = 0; i < Count(); ++i) {
        const TDocMapItem& item = Items[static_cast<std::size_t>(i)];
        // Items ascend by paragraph, so nothing after this one can qualify.
        if (item.Paragraph > paragraph) break;
        if (item.Level <= shownLevels) found = i;
    }
    if (found < 0 && !Items.empty() && Items.front().Paragraph > paragraph && Items.front().Level <= shownLevels)
        found = 0;
    return found;
}

Integer TDocMapItems::IndexOfParagraph(const TPar* par) const {
    for (Integer i = 0; i < Count(); ++i) {
        if (Items[static_cast<std::size_t>(i)].Par == par) return i;
    }
    return -1;
}

Integer TDocMapItems::SelectedCount() const {
    return static_cast<Integer>(std::count_if(Items.begin(), Items.end(), [](const TDocMapItem& i) { return i.Selected; }));
}

void TDocMapItems::ClearSelection() {
    for (TDocMapItem& item : Items) item.Selected = false;
}

bool TDocMapItems::SameHeadings(const TDocMapItems& other) const {
    if (Items.size() != other.Items.size()) return false;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TDocMapItem& a = Items[i];
        const TDocMapItem& b = other.Items[i];
        if (a.Paragraph != b.Paragraph || a.Level != b.Level || a.Collapsed != b.Collapsed) return false;
    }
    // Texts are compared in a second pass, after the cheap number checks have passed for the whole
    // list.
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Text != other.Items[i].Text) return false;
    }
    return true;
}

void TDocMapItems::TakeOverFrom(const TDocMapItems& old) {
    for (TDocMapItem& item : Items) {
        const Integer at = old.IndexOfParagraph(item.Par);
        if (at < 0) continue;
        const TDocMapItem& before = old.Items[static_cast<std::size_t>(at)];
        // The same paragraph object is not enough: a heading whose codes were edited loses its
        // selection. Current is not carried over and stays -1 until the map sets it.
        if (before.Codes == item.Codes) item.Selected = before.Selected;
    }
    TopRow = old.TopRow;
    HScroll = old.HScroll;
}
