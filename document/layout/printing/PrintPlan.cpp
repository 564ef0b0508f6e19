// The sheet plan of a print job: page ranges, page lists, grids, booklet
// cell order and the passes of manual two-sided printing.

#include "document/layout/printing/PrintPlan.h"

#include <algorithm>

#include "platform/rtl/NumberText.h"

// Works out which pages and sheet sides a print job puts where, from plain numbers and without any
// printer. Typed ranges become pairs of 0-based indexes, and such pairs expand into the ordered
// page list. The grid choice picks columns, rows and sheet orientation for several pages per side.
// The booklet order arranges positions in the page list, not page numbers, and manual two-sided
// printing splits the sheet sides into two passes by face code. Nothing is remembered between
// calls.
const std::array<TPagesPerSheet, PagesPerSheetCount> PagesPerSheetTable = {{
    {"1 page", 1, {{{1, 1}}}, 1, false},
    {"2 pages", 2, {{{1, 2}, {2, 1}}}, 2, true},
    {"4 pages", 4, {{{2, 2}}}, 1, true},
    {"6 pages", 6, {{{2, 3}, {3, 2}}}, 2, false},
    {"8 pages", 8, {{{2, 4}, {4, 2}}}, 2, true},
    {"16 pages", 16, {{{2, 8}, {4, 4}, {8, 2}}}, 3, true},
}};

namespace {

// Bad text gives 0, which ParsePageRanges rejects as either end of a range. The limit of nine
// digits keeps the value within a 32-bit Integer.
Integer PageNumber(const AnsiString& text) {
    // Digits only: a sign or anything else is not a page number.
    if (text.empty() || text.size() > 9) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return StrToIntDef(text, 0);
}

Integer RoundUpTo4(Integer v) { return (v + 3) / 4 * 4; }

}  // namespace

bool ParsePageRanges(const AnsiString& text, Integer pageCount, std::vector<Integer>& pairs) {
    AnsiString compact;
    // Spaces go before the text is split, so "1 2" reads as page 12.
    for (char c : text)
        if (c != ' ') compact += c == ';' ? ',' : c;
    if (compact.empty()) return true;
    std::vector<Integer> found;
    std::size_t start = 0;
    // The <= also runs the empty item after a trailing comma: "3," is invalid because that item
    // counts as 0.
    while (start <= compact.size()) {
        std::size_t end = compact.find(',', start);
        if (end == AnsiString::npos) end = compact.size();
        const AnsiString item = compact.substr(start, end - start);
        start = end + 1;
        const std::size_t dash = item.find('-');
        const Integer first = PageNumber(item.substr(0, dash));
        Integer last = first;
        if (dash != AnsiString::npos) {
            const AnsiString rest = item.substr(dash + 1);
            // Text after a second dash is ignored, so "3-5-9" means 3 to 5. An open "3-" gives
            // last = 0 and fails the check below.
            last = PageNumber(rest.substr(0, rest.find('-')));
        }
        if (first < 1 || first > last || last > pageCount) return false;
        found.push_back(first - 1);
        found.push_back(last - 1);
    }
    // The caller's list changes only here, once every item has passed, so a failed parse leaves it
    // as it was.
    pairs.insert(pairs.end(), found.begin(), found.end());
    return true;
}

std::vector<Integer> ExpandPageList(const std::vector<Integer>& pairs, Byte filter, bool reverse) {
    std::vector<Integer> list;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        for (Integer page = pairs[i]; page <= pairs[i + 1]; ++page) {
            // Page 1 is index 0, so the odd-page filter drops the odd indexes.
            if (filter == pfOddPages && page % 2 != 0) continue;
            if (filter == pfEvenPages && page % 2 == 0) continue;
            list.push_back(page);
        }
    if (reverse) std::reverse(list.begin(), list.end());
    return list;
}

TSheetChoice ChooseSheetGrid(Integer index, Integer maxWidth, Integer maxHeight, Integer sheetWidth, Integer sheetHeight) {
    const TPagesPerSheet& entry = PagesPerSheetTable[static_cast<std::size_t>(std::clamp<Integer>(index, 0, PagesPerSheetCount - 1))];
    const Integer shorter = std::min(sheetWidth, sheetHeight), longer = std::max(sheetWidth, sheetHeight);
    TSheetChoice best;
    best.SheetWidth = shorter;
    best.SheetHeight = longer;
    double bestScale = -1;
    for (Byte o = 0; o <= 1; ++o) {
        const Integer w = o == 0 ? shorter : longer, h = o == 0 ? longer : shorter;
        for (Integer g = 0; g < entry.GridCount; ++g) {
            const TSheetGrid grid = entry.Grids[static_cast<std::size_t>(g)];
            // The tighter direction limits the scale. For 100 x 140 pages, two per side on a 100 x
            // 140 sheet, portrait reaches 0.5 with either grid, while landscape with 2 columns and
            // 1 row reaches min(0.7, 0.71) = 0.7 and wins.
            const double scale = std::min(double(w) / std::max<Integer>(maxWidth, 1) / grid.Columns,
                                          double(h) / std::max<Integer>(maxHeight, 1) / grid.Rows);
            if (scale > bestScale) {
                bestScale = scale;
                best = TSheetChoice{grid, o, w, h};
            }
        }
    }
    return best;
}

std::vector<Integer> BookletSheetOrder(Integer pageCount, Integer bookletSize, Integer n, Integer columns) {
    // 64 bits are needed because UnlimitedBooklet plus the page count would overflow an Integer in
    // the next line.
    const Int64 size = std::max<Integer>(bookletSize, 4);
    const Int64 booklets = (pageCount + size - 1) / size;
    // Spreads: pairs of positions, the left cell first.
    std::vector<Integer> spreads;
    for (Int64 q = 0; q < booklets; ++q) {
        const Int64 base = q * size;
        // The last booklet shrinks to the pages left, rounded up to whole folded sheets of four: 6
        // pages in booklets of 8 still make m = 8, and positions 6 and 7 come out blank.
        const Integer m = q == booklets - 1 ? RoundUpTo4(static_cast<Integer>(pageCount - base)) : static_cast<Integer>(size);
        for (Integer i = 0; i < m / 2; ++i) {
            const Integer outer = static_cast<Integer>(base + m - 1 - i), inner = static_cast<Integer>(base + i);
            // Outer and inner swap on every other spread because it lies on the back of the sheet.
            // For m = 8 the list is 7,0, 1,6, 5,2, 3,4.
            spreads.push_back(i % 2 == 0 ? outer : inner);
            spreads.push_back(i % 2 == 0 ? inner : outer);
        }
    }
    while (spreads.size() % static_cast<std::size_t>(2 * n) != 0) spreads.push_back(BlankCell);
    const Integer half = n / 2;
    const Integer rounded = RoundUpTo4(pageCount);
    // The spread list is divided into one stack per spread on a side, each stride entries long.
    // With 8 pages and n = 4, stride is 4: the front takes 7,0 and 5,2, the back 1,6 and 3,4.
    const Integer stride = RoundUpTo4(std::max<Integer>(4, (rounded + half - 1) / half));
    // Spreads per row, used for mirroring: with 4 columns c is 2, and the backs take k as 1,0,3,2.
    const Integer c = std::max<Integer>(columns / 2, 1);
    const Integer sides = static_cast<Integer>(spreads.size()) / n;
    std::vector<Integer> order;
    auto at = [&](Int64 i) { return i < static_cast<Int64>(spreads.size()) ? spreads[static_cast<std::size_t>(i)] : BlankCell; };
    for (Integer q = 0; q < sides; ++q)
        for (Integer i = 0; i < half; ++i) {
            // The spreads of each row are mirrored on the back of a sheet.
            const Integer k = q % 2 == 0 ? i : i + c - 1 - 2 * (i % c);
            const Int64 slot = 2 * static_cast<Int64>(q) + static_cast<Int64>(k) * stride;
            order.push_back(at(slot));
            order.push_back(at(slot + 1));
        }
    return order;
}

// For four sides the passes are 2,0 then 3,1 with code 0; 0,2 then 3,1 with code 1; 1,3 then 2,0
// with code 2; 3,1 then 2,0 with code 3.
std::vector<Integer> TwoSidedPassSides(Integer sideCount, Byte faceCode, Integer pass) {
    // Fronts are the even sides. Face code 0: fronts, then backs; 1:
    // fronts in order, then backs; 2: backs in order, then fronts; 3:
    // backs, then fronts. The second pass always runs last to first.
    const bool frontsFirst = (faceCode & 3) <= 1;
    const bool takeFronts = pass == 0 ? frontsFirst : !frontsFirst;
    const bool forward = pass == 0 && ((faceCode & 3) == 1 || (faceCode & 3) == 2);
    std::vector<Integer> sides;
    for (Integer q = takeFronts ? 0 : 1; q < sideCount; q += 2) sides.push_back(q);
    if (!forward) std::reverse(sides.begin(), sides.end());
    return sides;
}

// These are the codes whose first pass runs last to first in TwoSidedPassSides; the two functions
// must keep agreeing.
bool BlankBeforeFirstPass(Byte faceCode) { return (faceCode & 3) == 0 || (faceCode & 3) == 3; }
