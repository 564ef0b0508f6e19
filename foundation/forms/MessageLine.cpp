/*
 * Wraps and draws one line of a TRichViewer. Build walks the text from a start offset, collecting
 * pieces that end after a space or before a code and measuring each in the style then in effect,
 * until the width is used up or a ^p code ends the line. Build and Draw both apply inline codes to
 * the viewer's shared CurrentStyle, so lines must be built in text order, each constructed after
 * the one before it was built.
 */
#include "foundation/forms/MessageLine.h"

#include "foundation/text/CharClasses.h"
#include "foundation/forms/RichViewer.h"
#include "platform/gui/GdiText.h"

TMessageLine::TMessageLine(TRichViewer& viewer) : StartStyle(viewer.CurrentStyle), viewer_(viewer) {}

void TMessageLine::Build(Integer start) {
    Start = start;
    Length = 0;
    const AnsiString& text = viewer_.Text();
    const Integer n = static_cast<Integer>(text.size());
    const int available = viewer_.Width() - 2 * viewer_.Margin;
    int used = 0;
    Integer placed = 0;
    Integer pendingStart = start;
    Integer pendingLength = 0;
    Integer pos = start;

    // Places the pending piece or leaves it for the next line; true when the
    // line is full.
    auto flush = [&]() -> bool {
        if (pendingLength == 0) return false;
        HDC dc = viewer_.SelectStyleFont();
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, text.data() + pendingStart, static_cast<int>(pendingLength), size);
        const int w = size.cx;
        bool full = false;
        if (used + w > available) {
            const auto first = static_cast<Byte>(text[pendingStart]);
            const bool separator = SeparatorChars[first] != 0 &&
                                   (pendingLength == 1 || (pendingLength == 2 && text[pendingStart + 1] == ' '));
            // Codes are not counted in placed, so a piece that is too wide still goes on a line
            // that holds only codes. Each line thus takes at least one byte, which SetText needs
            // to reach the end of the text.
            if (placed > 0 && !separator) {
                pos = pendingStart;  // the piece starts the next line
                pendingLength = 0;
                return true;
            }
            const Integer after = pendingStart + pendingLength;
            // A ^p right after the overflowing piece is still taken into this line; otherwise it
            // would make an empty line of its own.
            full = !(after + 1 < n && text[after] == '^' && text[after + 1] == 'p');
        }
        used += w;
        placed += pendingLength;
        Length += pendingLength;
        pendingLength = 0;
        return full;
    };

    while (pos < n) {
        const char c = text[pos];
        if (c == '^') {
            // Text before a code is measured first, while its own style is still in effect.
            if (flush()) return;
            const char code = pos + 1 < n ? text[pos + 1] : '\0';
            const Integer taken = pos + 1 < n ? 2 : 1;
            viewer_.ApplyCode(code);
            Length += taken;
            pos += taken;
            if (code == 'p') return;
            pendingStart = pos;
            continue;
        }
        if (pendingLength == 0) pendingStart = pos;
        ++pendingLength;
        ++pos;
        if (c == ' ') {
            if (flush()) return;
        } else if (pos < n && text[pos] == ' ') {
            ++pendingLength;
            ++pos;
            if (flush()) return;
        }
    }
    flush();
}

void TMessageLine::Draw(HDC dc, int y) {
    const AnsiString& text = viewer_.Text();
    HBRUSH back = CreateSolidBrush(viewer_.BackColor);
    FillRect(dc, RECT{0, y, viewer_.Width(), y + viewer_.LineHeight}, back);
    DeleteObject(back);
    // Building or drawing other lines has changed the viewer's style since, so the line's own
    // starting style is put back.
    viewer_.SetCurrentStyle(StartStyle);
    SetBkMode(dc, TRANSPARENT);
    int x = viewer_.Margin;
    const Integer end = Start + Length;
    Integer pos = Start;
    while (pos < end) {
        if (text[pos] == '^') {
            // A ^ that is the last byte has no code; pos then passes end and the loop stops.
            if (pos + 1 < end) viewer_.ApplyCode(text[pos + 1]);
            pos += 2;
            continue;
        }
        Integer runEnd = pos;
        while (runEnd < end && text[runEnd] != '^') ++runEnd;
        HDC measure = viewer_.SelectStyleFont();
        SIZE size{0, 0};
        GetTextExtentPoint32(measure, text.data() + pos, static_cast<int>(runEnd - pos), size);
        SelectObject(dc, GetCurrentObject(measure, OBJ_FONT));
        SetTextColor(dc, viewer_.StyleColor());
        ExtTextOut(dc, x, y, 0, nullptr, text.data() + pos, static_cast<int>(runEnd - pos), nullptr);
        x += size.cx;
        pos = runEnd;
    }
}
