// The list preview renderer.

#include "dialogs/styles/ListPreview.h"

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/Bitmap.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Gdi.h"
#include "platform/text/Locale.h"

namespace {

// Grey of the paragraph bars; the first bar of the highlighted level is drawn in black instead.
constexpr COLORREF kPreviewBar = RGB(192, 192, 192);
constexpr COLORREF kPreviewText = RGB(0, 0, 0);
// Text labels in larger sizes are drawn at this size, so a 72 half-point label appears as 36.
constexpr Integer kLabelSizeLimit = 36;  // half-points

// What a level's label inherits: the format at the end of the level's
// first paragraph, or that of the style tied to the level.
TCharFormat ParagraphEndFormat(const TAutoList& list, Integer level, const TDoc& doc,
                               const TGenerateListPreviewOptions* options) {
    // This default is what remains when no paragraph and no tied style supplies anything.
    TCharFormat format = DefaultCharFormat;
    const TAutoList* used = options ? options->List : nullptr;
    // Paragraphs are searched only while no style is being edited; with one, its unsaved formats
    // must decide, and the document does not have them yet.
    if (used && !options->Style) {
        const Integer handle = Integer(used->Handle());
        for (Integer p = 0; p < doc.ParCount(); ++p) {
            const TPar* par = doc.Par(p);
            if (par->Format[psList] != handle) continue;
            // A single-level list accepts a paragraph whatever level it carries.
            if (!used->SingleLevel && par->Format[psListLevel] != level) continue;
            // Reads at the last code of the paragraph, or at position 0 when it is empty. The
            // first matching paragraph settles it.
            doc.GetCharFormatAtPos(p, std::max<Integer>(Integer(par->Codes.Size()) - 1, 0), format);
            break;
        }
    }
    if (!options) return format;
    // StyleNames ties the style of a single-level list to level 0, whatever level is asked for.
    const Integer shown = list.SingleLevel ? 0 : level;
    for (const auto& [name, tied] : options->StyleNames) {
        if (tied != shown) continue;
        const TStyle* style = nullptr;
        if (options->Style) {
            const TStyleList* styles = options->Style->Owner();
            const Integer found = styles ? styles->IndexOfDisplayName(name) : -1;
            // The edited style replaces its stored counterpart, recognised by StoredName, so that
            // unsaved changes show in the preview. It also stands in when the name is not found in
            // its list, as when the edit has changed the display name.
            style = found < 0 || styles->Get(found)->StoredName == options->Style->StoredName ? options->Style
                                                                                                : styles->Get(found);
        } else if (doc.Styles) {
            const Integer found = doc.Styles->IndexOfDisplayName(name);
            if (found >= 0) style = doc.Styles->Get(found);
        }
        if (style) style->GetEffectiveFormats(&format, nullptr, 0);
        break;
    }
    return format;
}

// The level's own label overrides over what the paragraph end gives; a
// bullet drops the emphasis its paragraph has.
TCharFormat LabelFormat(const TAutoList& list, Integer level, const TDoc& doc,
                        const TGenerateListPreviewOptions* options) {
    // Three sources are merged slot by slot: a value set in the level itself wins, then the bullet
    // rule, then the paragraph end.
    const TListLevel& own = list.UsedLevel(level);
    const TCharFormat end = ParagraphEndFormat(list, level, doc, options);
    TCharFormat format = own.CharFormat;
    const bool bullet = list.IsLevelBullet(level);
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (format[slot] != UndefinedAttr) continue;
        const bool plain = slot == csBold || slot == csItalic || slot == csStrike || slot == csDoubleStrike ||
                           slot == csSmallCaps || slot == csAllCaps || slot == csScript || slot == csSpacing ||
                           slot == csKerning;
        // With bold unset in the level and 1 at the paragraph end, a number becomes bold while a
        // bullet gets 0. A bold value set in the level was already kept above, for bullets too.
        format[slot] = bullet && plain ? 0 : end[slot];
    }
    return format;
}

// Leaves the chosen face in canvas.Font.Name, which the renderer then passes to LabelText; the
// font must therefore be selected before the text is built. Arial stays when there is no font
// manager or no valid font index.
void SelectLabelFont(TCanvas& canvas, const TCharFormat& format) {
    canvas.Font.Name = "Arial";
    if (FontManager && format[csFont] != UndefinedAttr && format[csFont] >= 0)
        canvas.Font.Name = FontManager->Entry(format[csFont]).GetName(FontManager->Families());
    // An undefined size counts as 24 half-points, that is 12 points.
    const Integer size = std::min<Integer>(format[csSize] == UndefinedAttr ? 24 : format[csSize], kLabelSizeLimit);
    // Negative, because GDI takes a negative height as the character height and a positive one as
    // the cell height.
    canvas.Font.Height = -std::abs(HalfPointsToFontHeight(size));
    canvas.Font.Weight = format[csBold] == 1 ? FW_BOLD : FW_NORMAL;
    canvas.Font.Italic = format[csItalic] == 1;
    canvas.Font.Underline = false;
    canvas.Font.StrikeOut = false;
}

// Builds the label and then makes it drawable: symbol codes become Unicode characters first,
// capitals are applied last. Small capitals are shown as full capitals.
WideString LabelText(const TAutoList& list, Integer level, const TDoc& doc, const TCharFormat& format,
                     const AnsiString& face) {
    WideString text;
    doc.BuildListLabelPreview(list, level, text, nullptr);
    // A symbol font's codes (also as U+F0xx) stand for the characters it
    // draws.
    for (char16_t& c : text) {
        // U+F0B7 becomes 0xB7, while a character already below 0x100 is looked up as it stands.
        // Codes above 0xFF are left alone, and so are those for which the face has no mapping.
        const unsigned code = c >= 0xF000 && c <= 0xF0FF ? c - 0xF000u : c;
        if (code > 0xFF) continue;
        if (const WideChar mapped = SymbolFontCodeToUnicode(face, Byte(code))) c = mapped;
    }
    if (format[csAllCaps] == 1 || format[csSmallCaps] == 1) text = qrv::LocaleUpperCase(qrv::GetComparisonLocale(), text);
    return text;
}

// The picture bullet's size in the preview at a label size: 85 % of the
// font's pixel height, the picture's aspect kept, scaled down to fit the
// limit; each side at least 2 pixels.
SIZE PictureBulletSize(const TShape& picture, Integer labelSize, SIZE limit) {
    // A font height of 20 pixels gives 17. A picture of 200 by 100 then measures 34 by 17, which
    // fits a limit of 60 by 60 unchanged.
    const Integer height = std::abs(HalfPointsToFontHeight(labelSize)) * 85 / 100;
    // Missing or zero dimensions count as 1, which keeps the division by h below valid.
    const Integer w = std::max<Integer>(picture.Props ? picture.Props->Width : 0, 1);
    const Integer h = std::max<Integer>(picture.Props ? picture.Props->Height : 0, 1);
    double cx = double(height) * w / h, cy = double(height);
    // The 1.0 in the list means that a picture is shrunk to the limit but never enlarged to it.
    const double scale = std::min({1.0, limit.cx / std::max(cx, 1.0), limit.cy / std::max(cy, 1.0)});
    cx *= scale;
    cy *= scale;
    return {std::max<std::int32_t>(std::int32_t(cx), 2), std::max<std::int32_t>(std::int32_t(cy), 2)};
}

// A value with anything in its top byte is not a plain RGB colour and falls back to black, as an
// undefined one does.
COLORREF LabelColor(const TCharFormat& format) {
    const Integer color = format[csColor];
    return color == UndefinedAttr || (color & 0xFF000000) != 0 ? kPreviewText : COLORREF(color);
}

}  // namespace

// Each level takes two line heights, and 14 pixels go to the margins. A height of 200 with lines
// of 16 gives 186 / 32 = 5 levels. At least 2 are reported even when fewer fit, and Cramped tells
// the caller so.
TListPreviewFit FitListPreview(Integer listLevels, Integer height, Integer lineHeight, Integer highlighted) {
    TListPreviewFit fit;
    const Integer n = lineHeight > 0 ? (height - 14) / (2 * lineHeight) : 2;
    fit.Cramped = n <= 1;
    fit.Count = std::clamp<Integer>(n, 2, 9);
    if (listLevels > 1 && highlighted != NoHighlightedLevel && highlighted > 0) {
        // Centres the highlighted level where possible: with 5 rows and level 4 highlighted, First
        // is 2 and levels 2 to 6 show. Near the end it stops at 9 - Count, so that the rows stay
        // filled. A cramped preview starts at the highlighted level itself.
        fit.First = fit.Cramped ? highlighted
                                : std::min<Integer>(9 - fit.Count, std::max<Integer>(0, highlighted - fit.Count / 2));
        fit.First = std::clamp<Integer>(fit.First, 0, 8);
    }
    return fit;
}

// Works in two passes: the first resolves every level's label format and finds the tallest line,
// the second places the rows using both. The result is drawn off-screen and copied to dc at the
// end.
void RenderListPreview(const TAutoList* list, Integer highlighted, const TDoc& doc, COLORREF back,
                       TListPreviewMetrics* metrics, const TGenerateListPreviewOptions* options, Byte mode,
                       Integer levels, const RECT& rect, HDC dc) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty rectangle leaves metrics unwritten, as does the path without a list below, so the
    // caller must give it sensible values beforehand.
    if (width <= 0 || height <= 0) return;
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = back;
    canvas.FillRect({0, 0, width, height});
    // The null brush is the resting state: each solid fill below sets it back afterwards.
    canvas.Brush.Style = BS_NULL;
    canvas.Font = TCanvasFont();
    canvas.Font.SetSize(10);

    if (!list) {
        const AnsiString text = (mode & lpSeveralLists) ? "(None)" : "(No list)";
        canvas.Font.Color = kPreviewText;
        const SIZE extent = canvas.TextExtent(text);
        canvas.TextOut((width - extent.cx) / 2, (height - extent.cy) / 2, text);
        BitBlt(dc, rect.left, rect.top, width, height, canvas.Handle(), 0, 0, SRCCOPY);
        return;
    }

    // The line height: Arial 10 raised to the tallest label.
    const Integer listLevels = list->SingleLevel ? 1 : ListLevelCount;
    const bool glyphOnly = (mode & lpGlyphOnly) != 0;
    // A lone label may fill nine tenths of the box; in rows a picture is held to 60 pixels a side.
    const SIZE pictureLimit = glyphOnly ? SIZE{width * 9 / 10, height * 9 / 10} : SIZE{60, 60};
    Integer lineHeight = canvas.TextHeight("Ag");
    // Indexed by level, so all levels are resolved here, including those that will not be shown.
    std::vector<TCharFormat> labelFormats;
    for (Integer level = 0; level < listLevels; ++level) {
        labelFormats.push_back(LabelFormat(*list, level, doc, options));
        const TListLevel& own = list->UsedLevel(level);
        if (own.PictureBullet) {
            lineHeight = std::max<Integer>(
                lineHeight, PictureBulletSize(*own.PictureBullet, labelFormats.back()[csSize], pictureLimit).cy);
        } else {
            SelectLabelFont(canvas, labelFormats.back());
            lineHeight = std::max<Integer>(lineHeight, canvas.TextExtentW(u"Ag").cy);
        }
    }

    TListPreviewFit fit = FitListPreview(listLevels, height, lineHeight, highlighted);
    // A fixed number of levels overrides the fit. With 3 levels and level 8 highlighted, First is
    // clamped to 6 and levels 6 to 8 show.
    if (levels != AllFittingLevels) {
        fit.Count = std::clamp<Integer>(levels, 1, 9);
        fit.Cramped = false;
        fit.First = list->SingleLevel || highlighted == NoHighlightedLevel || levels >= 9
                        ? 0
                        : std::clamp<Integer>(highlighted, 0, 9 - fit.Count);
    }
    if (list->SingleLevel) fit.First = 0;
    const Integer n = glyphOnly ? 1 : fit.Count;
    // Spreads the unused height over both lines of every level. With height 200, lines of 16 and 5
    // levels, 26 pixels remain, giving 2 extra per line and a pitch of 18.
    const Integer extra = std::max<Integer>(0, (height - 2 * lineHeight * n - 14) / (2 * n));
    const Integer pitch = lineHeight + extra;
    Integer fullWidth = 0;

    // The limit of 9 matters when a cramped preview starts at level 8 with a count of 2: only one
    // row is drawn.
    for (Integer k = fit.First; k < fit.First + n && k < 9; ++k) {
        // A single-level list shows its one level on every row, numbered on.
        const Integer level = list->SingleLevel ? 0 : (glyphOnly && highlighted != NoHighlightedLevel ? highlighted : k);
        const TListLevel& own = list->UsedLevel(level);
        const TCharFormat& format = labelFormats[size_t(list->SingleLevel ? 0 : level)];
        // A level occupies two pitches, one for the label line and one for the second bar, below a
        // top margin of 7.
        const Integer top = 2 * pitch * (k - fit.First) + 7;
        const auto indent = [](Integer v) { return v == UndefinedAttr ? 0 : v; };
        const Integer left = indent(own.ParFormat[psLeftIndent]);
        const Integer first = indent(own.ParFormat[psFirstIndent]);
        // Indents are drawn at a fifth of their size. At 96 dpi, 720 twips are 48 pixels, so the
        // text starts at 9 + 7 = 16; a first-line indent of -360 puts the label at 4 + 7 = 11.
        const Integer textX = TwipsToPixels(left) / 5 + 7;
        const Integer labelX = TwipsToPixels(left + first) / 5 + 7;
        const Integer lineTop = top + extra - extra / 2;
        const COLORREF color = LabelColor(format);

        SIZE label{0, 0};
        WideString text;
        if (own.PictureBullet) {
            label = PictureBulletSize(*own.PictureBullet, format[csSize], pictureLimit);
        } else {
            SelectLabelFont(canvas, format);
            text = LabelText(*list, list->SingleLevel ? k : level, doc, format, canvas.Font.Name);
            label = canvas.TextExtentW(text);
        }
        const Integer x = glyphOnly ? (width - label.cx) / 2 : labelX;
        const Integer y = glyphOnly ? (height - label.cy) / 2 : lineTop + (lineHeight - label.cy) / 2;
        if (own.PictureBullet) {
            // The picture at its preview size (a shape without one keeps its
            // place in the label colour).
            const RECT place{int(x), int(y), int(x + label.cx), int(y + label.cy)};
            if (own.PictureBullet->Graphic) {
                TPictureRequest request;
                request.DC = canvas.Handle();
                request.Rect = place;
                request.Background = back;
                own.PictureBullet->Graphic->Paint(request);
            } else {
                canvas.Brush.Style = BS_SOLID;
                canvas.Brush.Color = color;
                canvas.FillRect(place);
                canvas.Brush.Style = BS_NULL;
            }
        } else {
            canvas.Font.Color = color;
            canvas.TextOutW(x, y, text);
        }
        // A lone label needs no bars or style names, and fullWidth stays 0.
        if (glyphOnly) break;

        // The first text line's bar, after the label (and its follower),
        // with the style names tied to the level at its start.
        Integer barX = labelX + label.cx + 7 + (own.Follower == lfNothing ? 0 : 7);
        const bool highlight = !list->SingleLevel && level == highlighted;
        AnsiString names;
        if (options && !options->HideStyleNames)
            for (const auto& [name, tied] : options->StyleNames)
                if (tied == (list->SingleLevel ? 0 : level)) names += (names.empty() ? "" : ", ") + name;
        Integer namesWidth = 0;
        if (!names.empty()) {
            // Replacing the font here does not disturb later rows, since every text label selects
            // its own font and colour again.
            canvas.Font = TCanvasFont();
            canvas.Font.SetSize(8);
            canvas.Font.Color = RGB(128, 128, 128);
            namesWidth = canvas.TextWidth(names) + 8;
            canvas.TextOut(barX, top + (pitch - canvas.TextHeight(names)) / 2, names);
            barX += canvas.TextWidth(names) + 3;
        }
        fullWidth = std::max<Integer>(fullWidth, labelX + 14 + label.cx + namesWidth);
        canvas.Brush.Style = BS_SOLID;
        canvas.Brush.Color = highlight ? RGB(0, 0, 0) : kPreviewBar;
        const Integer barTop = top + (pitch - 3) / 2;
        // A bar that would start within 7 pixels of the right edge is left out, as its rectangle
        // would be empty or reversed.
        if (barX < width - 7) canvas.FillRect({int(barX), int(barTop), width - 7, int(barTop + 3)});
        canvas.Brush.Color = kPreviewBar;
        // The second bar stands for the wrapped lines and so starts at the left indent, not after
        // the label.
        if (textX < width - 7) canvas.FillRect({int(textX), int(barTop + pitch), width - 7, int(barTop + pitch + 3)});
        canvas.Brush.Style = BS_NULL;
    }

    if (metrics) {
        metrics->Width = fullWidth;
        // The full height covers all nine levels, however many were drawn: a pitch of 18 gives 9 *
        // 36 + 14 = 338. Offset is where the first drawn level lies in that full picture.
        const Integer shownLevels = list->SingleLevel ? std::max<Integer>(n, 2) : 9;
        metrics->Height = std::max<Integer>(height, shownLevels * 2 * pitch + 14);
        metrics->Offset = 2 * pitch * fit.First;
        // Set when the drawn preview leaves something out: it is too narrow, cramped, or shows
        // fewer than nine levels of a multi-level list.
        metrics->FullPreview = fullWidth > width || fit.Cramped || (!list->SingleLevel && n < 9);
        if (metrics->FullPreview) metrics->Width += 20;
    }

    // Drawn after the rows so that the mark lies on top of them; its colour tells the list kind.
    if (mode & lpDefaultMark) {
        canvas.Font = TCanvasFont();
        canvas.Font.Name = "Times New Roman";
        canvas.Font.Weight = FW_BOLD;
        canvas.Font.SetSize(height < 120 ? 7 : 8);
        const Integer kind = list->GetListKind();
        canvas.Font.Color = kind == 0 ? RGB(255, 0, 0) : kind == 1 ? RGB(0, 128, 0) : RGB(0, 0, 255);
        canvas.TextOut(width - 3 - canvas.TextWidth("D"), 1, "D");
    }
    BitBlt(dc, rect.left, rect.top, width, height, canvas.Handle(), 0, 0, SRCCOPY);
}
