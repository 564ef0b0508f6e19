/*
 * Answers text-measuring calls by passing the selected font handle to the functions of Fonts.h,
 * keeping no metrics of its own. The resolution takes no part in any result here: sizes come back
 * in the pixels the font was created with.
 */
#include "platform/fonts/InfoContext.h"

#include <algorithm>

TInfoContext::TInfoContext(Integer pixelsPerInchX, Integer pixelsPerInchY)
    : pixelsPerInchX_(pixelsPerInchX), pixelsPerInchY_(pixelsPerInchY) {}

TInfoContext::~TInfoContext() = default;

// Ownership stays with the caller: the replaced font is returned, not deleted, so it can be
// selected again later.
HFONT TInfoContext::SelectFont(HFONT font) {
    HFONT previous = font_;
    font_ = font;
    return previous;
}

bool TInfoContext::GetTextMetrics(TEXTMETRIC& metrics) const {
    return GetFontTextMetrics(font_, metrics);
}

AnsiString TInfoContext::GetTextFace() const { return GetFontFaceName(font_); }

bool TInfoContext::GetCharWidth32(Cardinal first, Cardinal last, Integer* widths) const {
    return GetFontCharWidths(font_, first, last, widths);
}

bool TInfoContext::GetCharWidth32W(Cardinal first, Cardinal last, Integer* widths) const {
    return GetFontCharWidthsW(font_, first, last, widths);
}

bool TInfoContext::GetCharABCWidthsW(WideChar ch, ABC& abc) const {
    return GetFontCharABCWidthW(font_, ch, abc);
}

bool TInfoContext::GetTextExtentPoint32(const AnsiString& text, Integer& cx, Integer& cy) const {
    TEXTMETRIC tm;
    // Checked before either output is written, so cx and cy keep their old values on failure.
    if (!GetFontTextMetrics(font_, tm)) return false;
    cx = GetFontTextWidth(font_, text.data(), Integer(text.size()));
    cy = tm.tmHeight;
    return true;
}

bool TInfoContext::GetTextExtentPoint32W(const WideString& text, Integer& cx, Integer& cy) const {
    TEXTMETRIC tm;
    if (!GetFontTextMetrics(font_, tm)) return false;
    cx = GetFontTextWidthW(font_, text.data(), Integer(text.size()));
    cy = tm.tmHeight;
    return true;
}

Cardinal TInfoContext::GetKerningPairs(Cardinal count, KERNINGPAIR* pairs) const {
    if (!IsFontHandle(font_)) return 0;
    std::vector<KERNINGPAIR> all = GetFontKerningPairs(font_);
    if (pairs == nullptr) return Cardinal(all.size());
    // With 5 pairs, a count of 3 copies the first 3, while a count of 10 copies 5 and leaves the
    // other entries untouched.
    Cardinal n = std::min<Cardinal>(count, Cardinal(all.size()));
    std::copy_n(all.begin(), n, pairs);
    return n;
}

// A missing table yields GDI_ERROR, which must not be taken for a size.
LongWord TInfoContext::GetFontData(LongWord tag, LongWord offset, void* buffer, LongWord size) const {
    return GetFontTableData(font_, tag, offset, buffer, size);
}
