#pragma once
// The information context: a device context that measures and never draws.
// It holds a resolution and a selected font and answers the text calls of a
// device context from that font, without any window, so the model and the
// layout measure text in plain unit tests. A window layer's device context
// can derive from it and also select the font for drawing.

#include <vector>

#include "platform/fonts/Fonts.h"
#include "platform/rtl/SysTypes.h"

class TInfoContext {
public:
    explicit TInfoContext(Integer pixelsPerInchX = 96, Integer pixelsPerInchY = 96);
    virtual ~TInfoContext();
    TInfoContext(const TInfoContext&) = delete;
    TInfoContext& operator=(const TInfoContext&) = delete;

    // Selects a font; returns the one selected before (0 for none).
    virtual HFONT SelectFont(HFONT font);
    HFONT SelectedFont() const { return font_; }

    Integer LogPixelsX() const { return pixelsPerInchX_; }
    Integer LogPixelsY() const { return pixelsPerInchY_; }

    // The calls below work on the selected font and fail (false, 0 or an
    // empty result) when none is selected.
    bool GetTextMetrics(TEXTMETRIC& metrics) const;
    AnsiString GetTextFace() const;
    bool GetCharWidth32(Cardinal first, Cardinal last, Integer* widths) const;
    bool GetCharWidth32W(Cardinal first, Cardinal last, Integer* widths) const;
    bool GetCharABCWidthsW(WideChar ch, ABC& abc) const;
    // Width and height of a text (the height is the font's cell height).
    bool GetTextExtentPoint32(const AnsiString& text, Integer& cx, Integer& cy) const;
    bool GetTextExtentPoint32W(const WideString& text, Integer& cx, Integer& cy) const;
    // With a null `pairs` the number of pairs; otherwise copies at most
    // `count` pairs and returns how many.
    Cardinal GetKerningPairs(Cardinal count, KERNINGPAIR* pairs) const;
    LongWord GetFontData(LongWord tag, LongWord offset, void* buffer, LongWord size) const;

private:
    Integer pixelsPerInchX_;
    Integer pixelsPerInchY_;
    HFONT font_ = 0;
};
