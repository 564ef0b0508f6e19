/*
 * Turns a stretch of the box's coded text into one line and paints it. Build walks the text from a
 * start index, measures it, stops at a line break, a rule or the available width, and returns
 * where the next line starts; the style passed by reference carries bold, colours, indents and
 * centring over to that line. Draw walks the same units again from the saved StartStyle and takes
 * its positions from Widths, which holds one entry per code unit. Both index into Box.Text, so a
 * changed text needs a new Build before the next Draw, and both must skip each code by the same
 * length.
 */
#include "foundation/controls/HyperBoxLine.h"

#include <algorithm>
#include <climits>

#include "foundation/graphics/DrawUtils.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The index of the next code equal to c after i, or the text's end.
int NextCode(const WideString& text, int i, WideChar c) {
    // The search starts behind i, as the opening and closing codes are the same unit for most
    // pairs. An unclosed code gives the text's size, so callers limit close + 1 to the end before
    // moving there.
    const std::size_t at = text.find(c, static_cast<std::size_t>(i) + 1);
    return at == WideString::npos ? static_cast<int>(text.size()) : static_cast<int>(at);
}

// The number between an opening code at i and its closing twin; none when
// empty or not a number.
bool NumberBetween(const WideString& text, int i, int close, Integer& value) {
    if (close <= i + 1) return false;
    Int64 v = 0;
    for (int k = i + 1; k < close; ++k) {
        const WideChar c = text[static_cast<std::size_t>(k)];
        if (c < u'0' || c > u'9') return false;
        // Capping at each digit keeps a long run of digits from overflowing v.
        v = std::min<Int64>(v * 10 + (c - u'0'), 0xFFFFFFFF);
    }
    // The cast through LongWord keeps all 32 bits, so a large value comes back unchanged when the
    // caller casts it to COLORREF.
    value = static_cast<Integer>(static_cast<LongWord>(v));
    return true;
}

// 16 pixels at 96 dots per inch, so 24 at 144. Build reserves this width for glyphs and swatches
// alike.
int GlyphSize() { return MulDiv(16, ScreenPixelsPerInch(), 96); }

// The codes that mean something; other code units below 32 are text.
bool IsCode(WideChar c) { return c >= 1 && c <= 22 && c != 3 && c != 10; }

}  // namespace

THyperBoxLine::THyperBoxLine(THyperBox& box) : Box(box) {}

// Indent1 wins when both indents are on, as in Build's indentBase; the two must agree, or the text
// would be wrapped for another width than it is drawn in. Centring comes on top of the indent:
// with LayoutWidth 300, Width 100 and an indent of 12, the offset is 12 + 100 = 112. A line wider
// than the layout is not shifted left.
int THyperBoxLine::Offset() const {
    int x = Indent1 ? THyperBox::Indent1Width : Indent2 ? THyperBox::Indent2Width : 0;
    if (Centred) x += std::max(0, (Box.LayoutWidth - Width) / 2);
    return x;
}

// Returns the index behind the line, which is greater than start as long as start lies inside the
// text, so a caller looping over the text moves on each time. On return, style is the state at
// that index and has to be passed on unchanged to the next call.
int THyperBoxLine::Build(int start, int width, THyperInlineStyle& style) {
    const WideString& text = Box.Text;
    const int n = static_cast<int>(text.size());
    HDC dc = CreateCompatibleDC(0);
    Start = start;
    StartStyle = style;
    Widths.clear();
    Rule = false;
    bool visible = false;
    auto indentBase = [&] {
        return style.Indent1 ? THyperBox::Indent1Width : style.Indent2 ? THyperBox::Indent2Width : 0;
    };
    // The line's width counts from its indent; the indent is added when
    // drawing, so only the text's own width is kept in Width.
    int w = 0;
    int avail = width;
    auto takeLineSettings = [&] {
        BackColor = style.BackColor;
        Indent1 = style.Indent1;
        Indent2 = style.Indent2;
        Centred = style.Centred;
        // INT_MAX stands for no wrapping and is kept whole rather than reduced by the indent.
        avail = width == INT_MAX ? width : width - indentBase();
    };
    takeLineSettings();
    int breakAt = -1;
    int breakWidth = 0;
    THyperInlineStyle breakStyle;
    auto zero = [&](int count) { Widths.insert(Widths.end(), static_cast<std::size_t>(count), 0); };
    int i = start;
    while (i < n) {
        const WideChar c = text[static_cast<std::size_t>(i)];
        int itemWidth = -1;  // a visible item's width, else handled here
        int itemLength = 1;
        switch (c) {
            case 13:
                zero(1);
                ++i;
                goto done;
            case 17:
                // A rule met further on ends the line without being consumed, so the next line
                // starts with it. For "ab", code 17, "cd" the calls return 2, 3 and 5: text, rule,
                // text.
                if (i == start) {
                    zero(1);
                    ++i;
                    Rule = true;
                }
                goto done;
            case 1:
            case 5:
                zero(1);
                ++i;
                continue;
            case 12:
                style.Bold = !style.Bold;
                zero(1);
                ++i;
                continue;
            case 15:
                // Whether the highlight is on is read from the colour itself. Switching it off
                // goes to Box.TextColor, whatever colour a code 14 had set before.
                style.TextColor = style.TextColor == Box.HighlightColor ? Box.TextColor : Box.HighlightColor;
                zero(1);
                ++i;
                continue;
            case 14:
            case 16: {
                const int close = NextCode(text, i, c);
                Integer value = 0;
                const bool has = NumberBetween(text, i, close, value);
                if (c == 14) style.TextColor = has ? static_cast<COLORREF>(value) : Box.TextColor;
                else style.BackColor = has ? static_cast<COLORREF>(value) : Box.BackColor;
                const int end = std::min(close + 1, n);
                zero(end - i);
                i = end;
                // Line settings count only until the first visible item. A later change stays in
                // style and takes effect on the next line, whose Build picks it up at its start.
                // Spaces do not count as visible.
                if (!visible) takeLineSettings();
                continue;
            }
            case 20:
            case 21:
            case 22:
                if (c == 20) style.Indent1 = !style.Indent1;
                else if (c == 21) style.Indent2 = !style.Indent2;
                else style.Centred = !style.Centred;
                zero(1);
                ++i;
                if (!visible) takeLineSettings();
                continue;
            case 2:
            case 4: {
                // Ids and hints take entries of width 0, so that Widths stays in step with the
                // text.
                const int end = std::min(NextCode(text, i, c == 2 ? 3 : 4) + 1, n);
                zero(end - i);
                i = end;
                continue;
            }
            case 32: {
                SelectObject(dc, Box.Font(style.Bold, false));
                SIZE size;
                GetTextExtentPoint32W(dc, u" ", 1, size);
                // The width before the space is remembered, so a line broken here does not count
                // that space in Width and centres on its words, though the space still belongs to
                // the line. A space itself is never tested against avail; the next item that does
                // not fit causes the break.
                breakWidth = w;
                w += size.cx;
                Widths.push_back(size.cx);
                ++i;
                breakAt = i;
                breakStyle = style;
                continue;
            }
            case 6:
            case 7:
            case 11: itemWidth = THyperBox::TreeBoxSize + ScaleByDpi(4); break;
            case 8:
            case 9: itemWidth = THyperBox::CheckBoxSize + ScaleByDpi(5); break;
            case 18:
            case 19:
                itemWidth = GlyphSize();
                itemLength = std::min(NextCode(text, i, c) + 1, n) - i;
                break;
            default: {
                // Measured without the underline, which depends only on the hot link at drawing
                // time, so hovering needs no new layout.
                SelectObject(dc, Box.Font(style.Bold, false));
                // A surrogate pair is one item, measured as a whole.
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[static_cast<std::size_t>(i) + 1] >= 0xDC00 &&
                    text[static_cast<std::size_t>(i) + 1] < 0xE000)
                    itemLength = 2;
                const WideChar shown = c == 160 ? u' ' : c;
                SIZE size;
                if (itemLength == 2) GetTextExtentPoint32W(dc, text.data() + i, 2, size);
                else GetTextExtentPoint32W(dc, &shown, 1, size);
                itemWidth = size.cx;
                break;
            }
        }
        // With items 10 wide, spaces 5 and avail 40, "ab cd" reaches 25 after the space and 35
        // after "c"; "d" would make 45, so the line goes back to "ab " with Width 20 and the next
        // one starts at "c". Without a space to go back to, the line breaks right before the item,
        // inside the word.
        if (w + itemWidth > avail && (breakAt > start || visible)) {
            if (breakAt > start) {
                Widths.resize(static_cast<std::size_t>(breakAt - start));
                w = breakWidth;
                // The codes behind the break will be read again by the next line, so their effect
                // has to be undone here, or a toggle such as bold would be applied twice.
                style = breakStyle;
                i = breakAt;
            }
            break;
        }
        // An item too wide for an empty line still takes the line, so that
        // the layout goes on.
        Widths.push_back(itemWidth);
        // The first unit of a longer item carries the whole width and the rest carry 0, which is
        // why Draw asks only for the width at the item's first index.
        zero(itemLength - 1);
        w += itemWidth;
        i += itemLength;
        visible = true;
        if (w > avail) break;
    }
done:
    // Each way out of the loop passes here, so the measuring DC is released once and Length
    // matches the number of entries in Widths.
    DeleteDC(dc);
    Length = i - start;
    Width = w;
    return i;
}

// Sets font and text colour for what follows at index. An inactive link counts as plain text. With
// HotTrack off, links keep the text's colour, and a hot one changes only if that colour equals
// LinkColor; the underline and the owner's OnLinkColor belong to HotTrack alone, and OnLinkColor
// is not asked for the hot link.
void THyperBoxLine::SetLinkFont(HDC dc, int index, const THyperInlineStyle& style) {
    const THyperBoxHLink* link = Box.LinkByIndex(index);
    if (link != nullptr && link->Inactive) link = nullptr;
    const THyperBoxHLink* hot = Box.HotLink();
    // Without the null test, text outside links would match a HotLink of null and be drawn as hot.
    const bool isHot = link != nullptr && link == hot;
    SelectObject(dc, Box.Font(style.Bold, Box.HotTrack && isHot));
    COLORREF color = style.TextColor;
    if (isHot) {
        if (Box.HotTrack || style.TextColor == Box.LinkColor) color = Box.HotColor;
    } else if (link != nullptr && Box.HotTrack) {
        // Highlighted text inside a link (the context around a found
        // match) keeps the highlight colour until the link is hot.
        color = style.TextColor == Box.HighlightColor ? Box.HighlightColor : Box.LinkColor;
        if (Box.OnLinkColor) Box.OnLinkColor(*link, color);
    }
    SetTextColor(dc, color);
}

// Draws a minus for code 6 and adds the upright bar that makes it a plus for code 7. With the size
// of 9, the bars are 5 long and cross at the middle pixel, offset 4. A hot link gets a second
// frame one pixel further out.
void THyperBoxLine::DrawTreeBox(HDC dc, int x, int y, WideChar code, int index, COLORREF color) {
    const int s = THyperBox::TreeBoxSize;
    const int top = y + (Box.GetLineHeight() - s) / 2;
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, RECT{x, top, x + s, top + s}, brush);
    const THyperBoxHLink* link = Box.LinkByIndex(index);
    if (link != nullptr && link == Box.HotLink()) FrameRect(dc, RECT{x - 1, top - 1, x + s + 1, top + s + 1}, brush);
    FillRect(dc, RECT{x + 2, top + s / 2, x + s - 2, top + s / 2 + 1}, brush);
    if (code == 7) FillRect(dc, RECT{x + s / 2, top + 2, x + s / 2 + 1, top + s - 2}, brush);
    DeleteObject(brush);
}

void THyperBoxLine::DrawCheckBox(HDC dc, int x, int y, bool ticked, int index, COLORREF color) {
    const int s = THyperBox::CheckBoxSize;
    const int top = y + (Box.GetLineHeight() - s) / 2;
    const THyperBoxHLink* link = Box.LinkByIndex(index);
    const bool flat = link != nullptr && link == Box.HotLink();
    FillSysColor(dc, RECT{x, top, x + s, top + s}, COLOR_WINDOW);
    HBRUSH frame = CreateSolidBrush(flat ? color : GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, RECT{x, top, x + s, top + s}, frame);
    DeleteObject(frame);
    if (!ticked) return;
    HPEN pen = CreatePen(0, 2, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    // For a size of 13 the tick runs through (3, 6), (5, 9) and (10, 3), counted from the box's
    // corner.
    const POINT tick[3] = {{x + 3, top + s / 2}, {x + s / 2 - 1, top + s - 4}, {x + s - 3, top + 3}};
    Polyline(dc, tick, 3);
    // The pen must leave the DC before it is deleted, as GDI does not delete a selected pen.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void THyperBoxLine::Draw(HDC dc, int x, int y) {
    THyperInlineStyle style = StartStyle;
    const WideString& text = Box.Text;
    const int lineHeight = Box.GetLineHeight();
    x += Offset();
    SetBkMode(dc, TRANSPARENT);
    // A wrapped line may begin in the middle of a link, so font and colour are set before any code
    // is met.
    SetLinkFont(dc, Start, style);
    const int end = Start + Length;
    int i = Start;
    auto width = [&](int k) { return Widths[static_cast<std::size_t>(k - Start)]; };
    while (i < end) {
        const WideChar c = text[static_cast<std::size_t>(i)];
        switch (c) {
            case 1:
                // Looks at the index behind the code, so one call serves both an opening and a
                // closing code.
                SetLinkFont(dc, i + 1, style);
                ++i;
                continue;
            case 5:
            // Build has already taken the indents and centring into the line's fields, and Offset
            // has added them to x.
            case 20:
            case 21:
            case 22:
                ++i;
                continue;
            case 2:
            case 4:
                i = std::min(NextCode(text, i, c == 2 ? 3 : 4) + 1, end);
                continue;
            case 6:
            case 7:
                DrawTreeBox(dc, x, y, c, i, style.TextColor);
                x += width(i);
                ++i;
                continue;
            case 11:
                x += width(i);
                ++i;
                continue;
            case 8:
            case 9:
                DrawCheckBox(dc, x, y, c == 9, i, style.TextColor);
                x += width(i);
                ++i;
                continue;
            case 12:
            case 15:
                if (c == 12) style.Bold = !style.Bold;
                else style.TextColor = style.TextColor == Box.HighlightColor ? Box.TextColor : Box.HighlightColor;
                SetLinkFont(dc, i + 1, style);
                ++i;
                continue;
            case 14: {
                const int close = NextCode(text, i, 14);
                Integer value = 0;
                style.TextColor = NumberBetween(text, i, close, value) ? static_cast<COLORREF>(value) : Box.TextColor;
                i = std::min(close + 1, end);
                SetLinkFont(dc, i, style);
                continue;
            }
            case 16: {
                const int close = NextCode(text, i, 16);
                Integer value = 0;
                // Within Draw this colour serves only as the background handed to DrawStripGlyph.
                style.BackColor = NumberBetween(text, i, close, value) ? static_cast<COLORREF>(value) : Box.BackColor;
                i = std::min(close + 1, end);
                continue;
            }
            case 13: return;
            case 17: {
                const int mid = y + lineHeight / 2;
                // The rule ignores x, and with it indent and centring, and spans the whole layout
                // width, moving with the horizontal scroll.
                const int left = THyperBox::LeftMargin + Box.HScroll;
                HBRUSH band = CreateSolidBrush(RGB(192, 192, 255));
                FillRect(dc, RECT{left, mid - 1, left + Box.LayoutWidth, mid + 1}, band);
                DeleteObject(band);
                HBRUSH line = CreateSolidBrush(RGB(224, 224, 224));
                FillRect(dc, RECT{left + 1, mid + 1, left + Box.LayoutWidth + 1, mid + 2}, line);
                DeleteObject(line);
                return;
            }
            case 18:
            case 19: {
                const int close = NextCode(text, i, c);
                Integer value = 0;
                const bool has = NumberBetween(text, i, close, value);
                const int size = width(i);
                if (c == 18 && has) {
                    TBitmap glyph;
                    DrawStripGlyph(static_cast<int>(value), glyph, style.BackColor);
                    if (glyph.Width() > 0)
                        BitBlt(dc, x, y + (lineHeight - glyph.Height()) / 2, glyph.Width(), glyph.Height(),
                               glyph.Canvas().Handle(), 0, 0, SRCCOPY);
                } else if (c == 19 && has) {
                    // The swatch is 12 pixels in a cell of 16 at 96 dots per inch, which leaves a
                    // gap of 4 before the next item.
                    const int s = MulDiv(12, ScreenPixelsPerInch(), 96);
                    const int top = y + (lineHeight - s) / 2;
                    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(value));
                    FillRect(dc, RECT{x, top, x + s, top + s}, fill);
                    DeleteObject(fill);
                    HBRUSH frame = CreateSolidBrush(Box.TextColor);
                    FrameRect(dc, RECT{x, top, x + s, top + s}, frame);
                    DeleteObject(frame);
                }
                // The cell's width is added even when no number was found and nothing was drawn,
                // as the layout has reserved it.
                x += size;
                i = std::min(close + 1, end);
                continue;
            }
            default: break;
        }
        // A run of text: code units from 32 up (and other codes, drawn as
        // characters); no-break spaces show as spaces, trailing spaces go.
        int j = i;
        int runWidth = 0;
        WideString run;
        // The first unit is taken whatever it is, so the outer loop always advances.
        while (j < end && (j == i || !IsCode(text[static_cast<std::size_t>(j)]))) {
            const WideChar d = text[static_cast<std::size_t>(j)];
            run += d == 160 ? u' ' : d;
            runWidth += width(j);
            ++j;
        }
        WideString shown = run;
        // Only at the line's end, where a hot link's underline would otherwise run on behind the
        // last word. No-break spaces have become plain ones by now and are cut as well.
        if (j >= end || text[static_cast<std::size_t>(j)] == 13)
            while (!shown.empty() && shown.back() == u' ') shown.pop_back();
        ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), static_cast<int>(shown.size()), nullptr);
        // Moves by the widths Build stored rather than by the extent of the drawn string, so that
        // the following items stand where the layout put them.
        x += runWidth;
        i = j;
    }
}
